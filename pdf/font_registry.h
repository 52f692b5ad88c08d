// TPDFFonts: the font resources of a PDF document. A request (face, style, 8-bit or UTF-16
// text) is answered by a standard font, a standard font emulating a common face, or a
// TrueType font of the system; each is created once and lives in the document's font list.
#pragma once

#include <string>

#include "platform/graphics/font.h"

namespace quillamy {

class TPDFDocument;
class TPDFFont;

class TPDFFonts {
 public:
  explicit TPDFFonts(TPDFDocument& Document) : FDocument(Document) {}

  int Count() const;
  TPDFFont* Items(int Index) const;
  void Clear();
  // Never fails: a face that is not installed is answered by Helvetica for 8-bit text and by
  // an installed Unicode-capable face for UTF-16 text. Underline and strike-out are ignored.
  // Size (points, 0 for any): a simple TrueType font holds the advances of one text size, so
  // each size of a face is a font of its own, all sharing the face's embedded program.
  TPDFFont* GetFont(const std::string& Name, TFontStyles Style, bool Unicode, double Size = 0);
  // The font GetFont answers when answering changes nothing (the font is made and the request
  // known); null when it would make a font or note an answer.
  TPDFFont* Find(const std::string& Name, TFontStyles Style, bool Unicode, double Size = 0) const;

 private:
  TPDFFont* FindTrueType(const std::string& Name, TFontStyles Style, bool Unicode, double Size) const;
  // GetFont past the fonts made for this very name: the installed face of the name.
  TPDFFont* Lookup(const std::string& Name, TFontStyles Style, bool Unicode, double Size);
  TPDFFont* Standard(int Index);
  TPDFFont* FindStandard(int Index) const;
  TPDFFont* CreateTrueType(const std::string& RequestedName, const std::string& Name, TFontStyles Style, bool Unicode,
                           double Size);

  TPDFDocument& FDocument;
};

// True when a TrueType family of that name is installed. Name may be corrected to the
// installed spelling and Style (bold and italic) to the nearest installed style.
bool FindInstalledFont(std::string& Name, TFontStyles& Style);

}  // namespace quillamy
