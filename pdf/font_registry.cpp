#include "pdf/font_registry.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"
#include "pdf/truetype_tables.h"
#include "pdf/writer_utils.h"
#include "platform/base/ascii_case.h"
#include "platform/base/code_pages.h"
#include "platform/base/string_list.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_matcher.h"

namespace quillamy {

namespace {

TFontStyles BoldItalic(TFontStyles S) { return TFontStyles::FromBits(S.Bits() & (fsBold | fsItalic).Bits()); }

int Variant(TFontStyles Style) { return (Style.Contains(fsBold) ? 1 : 0) + (Style.Contains(fsItalic) ? 2 : 0); }

// The standard font of an 8-bit request by its upper-case name, -1 for none.
int StandardIndex(const std::string& U, TFontStyles Style) {
  if (U == "HELVETICA") return Variant(Style);
  if (U == "TIMES") return 4 + Variant(Style);
  if (U == "COURIER") return 8 + Variant(Style);
  if (U == "SYMBOL") return 12;
  if (U == "ZAPFDINGBATS") return 13;
  return -1;
}

// The standard font a common face stands for when the document emulates them, else null.
const char* EmulatedStandard(const std::string& U, bool Emulate) {
  if (!Emulate) return nullptr;
  if (U == "ARIAL") return "Helvetica";
  if (U == "TIMES NEW ROMAN") return "Times";
  if (U == "COURIER NEW") return "Courier";
  return nullptr;
}

std::string AnswerKey(const std::string& U, TFontStyles Style, bool Unicode, double Size) {
  std::string Key = U;
  Key += '\0';
  Key += static_cast<char>('0' + Variant(Style) + (Unicode ? 4 : 0));
  Key += FormatNumber(Size);
  return Key;
}

// Faces that cover more than WinAnsi, for UTF-16 text in a face that is not installed.
const char* const UnicodeFallbacks[] = {"DejaVu Sans", "Arial"};

}  // namespace

bool FindInstalledFont(std::string& Name, TFontStyles& Style) {
  // The lookup record holds 31 characters.
  const std::string Wanted = Name.substr(0, 31);
  const std::u16string Face = CodePageToUnicode(Wanted, 1252);
  if (!TFontMatcher::IsTrueTypeFont(Face)) return false;
  for (const std::u16string& F : TFontMatcher::TrueTypeFamilies())
    if (F.size() == Face.size() && SameText(UnicodeToCodePage(F, 1252), Wanted)) Name = UnicodeToCodePage(F, 1252);
  const bool B = Style.Contains(fsBold), I = Style.Contains(fsItalic);
  // The style of the file that answers, not of the request (a synthesised bold is no bold face).
  auto FaceStyle = [](const TFontFace& F, bool& Bold, bool& Italic) {
    Bold = F.WeightClass() >= 600 || (F.MacStyle() & 1) != 0;
    Italic = (F.MacStyle() & 2) != 0 || (F.FsSelection() & 0x201) != 0;
  };
  auto Try = [&](bool Bold, bool Italic) {
    // Whether the name was found is this request's answer: a face is shared by every request
    // that ends in its file, and keeps the match of the first one.
    const TFontMatch M = TFontMatcher::Match(Face, Bold ? FW_BOLD : FW_NORMAL, Italic);
    if (!M.Found || !M.ExactName || !M.IsTrueType) return false;
    const auto F = TFontFace::ForMatch(M);
    bool B2 = false, I2 = false;
    if (F) FaceStyle(*F, B2, I2);
    return F && B2 == Bold && I2 == Italic;
  };
  auto Accept = [&](bool Bold, bool Italic) {
    Style.Exclude(fsBold).Exclude(fsItalic);
    if (Bold) Style.Include(fsBold);
    if (Italic) Style.Include(fsItalic);
    return true;
  };
  if (Try(B, I)) return Accept(B, I);
  if (I && Try(B, false)) return Accept(B, false);
  if (B && Try(false, false)) return Accept(false, false);
  if (Try(false, false)) {
    Style = TFontStyles();
    return true;
  }
  const auto First = TFontFace::ForRequest(Face, FW_NORMAL, false);
  if (!First->IsTrueType()) return false;
  bool B2 = false, I2 = false;
  FaceStyle(*First, B2, I2);
  return Accept(B2, I2);
}

int TPDFFonts::Count() const { return FDocument.Fonts().Count(); }

TPDFFont* TPDFFonts::Items(int Index) const { return dynamic_cast<TPDFFont*>(FDocument.Fonts()[Index]); }

void TPDFFonts::Clear() { FDocument.Fonts().Clear(); }

TPDFFont* TPDFFonts::FindStandard(int Index) const {
  for (int I = 0; I < Count(); ++I) {
    TPDFFont* F = Items(I);
    if (F && F->IsStandard && F->StandardIndex == Index) return F;
  }
  return nullptr;
}

TPDFFont* TPDFFonts::Standard(int Index) {
  if (TPDFFont* F = FindStandard(Index)) return F;
  auto Font = std::make_unique<TPDFFont>();
  Font->IsStandard = true;
  Font->StandardIndex = Index;
  Font->Resource = "F" + std::to_string(Index);
  TPDFFont* Result = Font.get();
  FDocument.Fonts().Add(std::move(Font));
  return Result;
}

TPDFFont* TPDFFonts::FindTrueType(const std::string& Name, TFontStyles Style, bool Unicode, double Size) const {
  for (int I = 0; I < Count(); ++I) {
    TPDFFont* F = Items(I);
    if (F && !F->IsStandard && F->IsUnicode == Unicode && F->Style == Style && F->Size == Size &&
        SameText(F->FontName, Name))
      return F;
  }
  return nullptr;
}

TPDFFont* TPDFFonts::CreateTrueType(const std::string& RequestedName, const std::string& Name, TFontStyles Style,
                                    bool Unicode, double Size) {
  // Names that resolve to one face (a Windows name and its stand-in, names that are not
  // installed) share one font resource per size, and one program for all sizes.
  const std::shared_ptr<TFontFace> Face = FaceForStyle(Name, Style);
  const bool Symbolic = AsciiUpper(RequestedName) == "WINGDINGS";
  auto SameFace = [&](const TPDFFont& F, const std::shared_ptr<TFontFace>& Of) {
    return !F.IsStandard && F.IsUnicode == Unicode && F.Style == Style && F.Symbolic == Symbolic &&
           F.SharedFace() == Of;
  };
  for (int I = 0; I < Count(); ++I)
    if (TPDFFont* F = Items(I); F && SameFace(*F, Face) && F->Size == Size) return F;
  bool Embedded = true;
  for (int I = 0; I < FDocument.NonEmbeddedFont().Count() && Embedded; ++I)
    if (SameText(FDocument.NonEmbeddedFont().Strings(I), RequestedName)) Embedded = false;
  auto Font = std::make_unique<TPDFFont>();
  Font->IsUnicode = Unicode;
  Font->FontName = Name;
  Font->Style = Style;
  Font->Symbolic = Symbolic;
  Font->Size = Size;
  Font->Embedded = Embedded;
  Font->LoadMetrics();
  // The face's other sizes, found by the face asked for or the one the metrics opened: the
  // two can be distinct objects for one file.
  for (int I = 0; I < Count() && !Font->FaceProgram; ++I)
    if (TPDFFont* F = Items(I);
        F && (SameFace(*F, Face) || SameFace(*F, Font->SharedFace())) && F->Embedded == Embedded && F->FaceProgram)
      Font->FaceProgram = F->FaceProgram;
  if (!Font->FaceProgram) Font->FaceProgram = std::make_shared<TPDFFaceProgram>();
  Font->FaceProgram->Sizes.push_back(Font.get());
  TPDFFont* Result = Font.get();
  FDocument.Fonts().Add(std::move(Font));
  int TrueTypeCount = 0;
  for (int I = 0; I < Count(); ++I)
    if (Items(I) && !Items(I)->IsStandard) ++TrueTypeCount;
  Result->Resource = "TT" + std::to_string(TrueTypeCount);
  return Result;
}

TPDFFont* TPDFFonts::GetFont(const std::string& Name, TFontStyles Style, bool Unicode, double Size) {
  const std::string U = AsciiUpper(Name);
  Style = BoldItalic(Style);
  if (!Unicode) {
    if (const int Index = StandardIndex(U, Style); Index >= 0) return Standard(Index);
    if (const char* Standard = EmulatedStandard(U, FDocument.EmulateStandardFont()))
      return GetFont(Standard, Style, false);
  }
  if (Unicode) Size = 0;  // a composite font keeps the widths of the first size for all
  if (TPDFFont* F = FindTrueType(Name, Style, Unicode, Size)) return F;
  // The same request gets the same font: the installed faces are looked up once per request.
  std::string Key = AnswerKey(U, Style, Unicode, Size);
  auto& Answers = FDocument.FontAnswers();
  if (const auto It = Answers.find(Key); It != Answers.end()) return dynamic_cast<TPDFFont*>(It->second);
  TPDFFont* Answer = Lookup(Name, Style, Unicode, Size);
  Answers.emplace(std::move(Key), Answer);
  return Answer;
}

TPDFFont* TPDFFonts::Find(const std::string& Name, TFontStyles Style, bool Unicode, double Size) const {
  const std::string U = AsciiUpper(Name);
  Style = BoldItalic(Style);
  if (!Unicode) {
    if (const int Index = StandardIndex(U, Style); Index >= 0) return FindStandard(Index);
    if (const char* Standard = EmulatedStandard(U, FDocument.EmulateStandardFont()))
      return Find(Standard, Style, false);
  }
  if (Unicode) Size = 0;
  if (TPDFFont* F = FindTrueType(Name, Style, Unicode, Size)) return F;
  const auto& Answers = FDocument.FontAnswers();
  const auto It = Answers.find(AnswerKey(U, Style, Unicode, Size));
  return It != Answers.end() ? dynamic_cast<TPDFFont*>(It->second) : nullptr;
}

TPDFFont* TPDFFonts::Lookup(const std::string& Name, TFontStyles Style, bool Unicode, double Size) {
  std::string Installed = Name;
  TFontStyles Found = Style;
  if (!FindInstalledFont(Installed, Found)) {
    if (!Unicode) return GetFont("Helvetica", Style, false);
    // A Unicode run in Helvetica could not show what WinAnsi lacks; an installed face can.
    for (const char* Fallback : UnicodeFallbacks)
      if (!SameText(Name, Fallback) && IsTrueTypeFont(Fallback)) return GetFont(Fallback, Style, true);
    return GetFont("Helvetica", Style, false);
  }
  if (!(Found == Style))
    if (TPDFFont* F = FindTrueType(Name, Found, Unicode, Size)) return F;
  return CreateTrueType(Name, Installed, Found, Unicode, Size);
}

}  // namespace quillamy
