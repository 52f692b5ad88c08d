// What the font boxes of dialogs offer: the installed families, the usual point sizes, and the
// scripts (Windows charsets) a face covers, read from the code-page bits of its OS/2 table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillamy {

struct TFontScript {
  int Charset = 0;
  std::string Name;  // English, UTF-8
};

// The families a dialog may offer (TrueType outlines), sorted, UTF-8.
std::vector<std::string> FontFamilyList();
// The usual point sizes, smallest first.
std::vector<int> StandardFontSizes();
// The scripts of the face the name resolves to, in code-page bit order; empty when no face is
// installed under that name or it has no code-page bits.
std::vector<TFontScript> FaceScripts(const std::string& FaceName);
// The scripts of the code-page bits of an OS/2 table (ulCodePageRange1).
std::vector<TFontScript> ScriptsOfCodePageBits(uint32_t Bits);

}  // namespace quillamy
