// Finds the installed face for a font request through fontconfig. Windows face names resolve
// to their metric-compatible stand-ins ("Arial" -> Liberation Sans, "Times New Roman" ->
// Liberation Serif, "Courier New" -> Liberation Mono); "Symbol" and "Wingdings" resolve to a
// face that covers their characters when one is installed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillamy {

struct TFontMatch {
  bool Found = false;  // false: nothing usable is installed (see Note)
  std::filesystem::path FileName;
  int FaceIndex = 0;          // face inside a collection file
  std::u16string FamilyName;  // the installed family that was chosen
  bool IsTrueType = false;    // TrueType outlines (not Type 1 or CFF)
  bool ExactName = false;     // the requested name itself, or its Windows stand-in
  bool Bold = false;          // the chosen face is bold (weight >= 600)
  bool Italic = false;
  std::string Note;  // why a symbol request found no covering face
};

class TFontMatcher {
 public:
  // Face, weight (bold at 600 and above) and italic. The answer is cached per request.
  // Only faces with TrueType outlines are offered, the only ones the PDF writer embeds, so
  // the face text is measured with is the face it is drawn with.
  static TFontMatch Match(const std::u16string& FaceName, int Weight, bool Italic);
  // Of fontconfig's candidates for a request, best first, the index of the first with TrueType
  // outlines; the count when there is none.
  static size_t FirstEmbeddable(const std::vector<TFontMatch>& Candidates);
  // True when a face of that name (or its Windows stand-in) with TrueType outlines is installed.
  static bool IsTrueTypeFont(const std::u16string& FaceName);
  // The families with TrueType outlines, sorted, plus the Windows names whose stand-in is
  // installed. Faces in Type 1 or CFF are left out. Cached like Match.
  static std::vector<std::u16string> TrueTypeFamilies();
  // The Windows stand-in table: the installed family name used for a Windows name, or empty.
  static std::u16string StandInFor(const std::u16string& WindowsName);
  // The face that draws a character the face of a request lacks: the first TrueType face in
  // fontconfig's order of preference for the request that has it. Not found when none does.
  static TFontMatch FallbackFor(const std::u16string& FaceName, int Weight, bool Italic, char32_t Code);
  // Forgets cached answers (tests, or after fonts were installed).
  static void ResetCache();
  // Keeps the answers in File from one run of the program to the next (font_answers.h), so
  // that a run whose requests were all answered before never loads the font configuration.
  // Program (its name and version) is part of what the answers hold for. Call before any
  // request.
  static void KeepAnswersIn(const std::filesystem::path& File, const std::string& Program);
  // Writes the file of KeepAnswersIn when this run found answers it did not hold; raises what
  // writing it raised.
  static void SaveAnswers();
  // Leaves fontconfig running at exit, for processes where another library (the window toolkit)
  // holds fontconfig objects to the end.
  static void ShareFontconfig();
};

}  // namespace quillamy
