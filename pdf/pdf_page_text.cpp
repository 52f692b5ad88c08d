#include "pdf/pdf_page_text.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_font_ledger.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_strings.h"
#include "pdf/writer_utils.h"
#include "platform/base/arith.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/unicode_strings.h"
#include "platform/fonts/sized_font.h"
#include "platform/fonts/symbol_encodings.h"

namespace quillamy {

namespace {

constexpr double DegToRad = 3.14159265358979323846 / 180.0;

// Links start at a word that begins with one of these (compared in ASCII lower case).
const char16_t* const LinkPrefixes[] = {u"http://", u"https://", u"ftp://", u"mailto", u"www."};

char16_t Unit(char C) { return static_cast<unsigned char>(C); }
char16_t Unit(char16_t C) { return C; }
char16_t AsciiLower(char16_t C) { return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + 32) : C; }

// The WinAnsi byte of a character, '?' for one WinAnsi lacks.
char WinAnsiByte(char16_t C) { return static_cast<char>(IsWinAnsiChar(C) ? UnicodeToWinAnsi(C) : '?'); }

}  // namespace

// The fallback family of each character asked about; the first 256 characters, nearly all
// of most text, are also found by index (the table's entries never move).
struct TPDFPageText::TFaceAnswers {
  std::unordered_map<char32_t, std::string> Families;
  std::array<const std::string*, 256> Latin{};
};

// The rooms a thread keeps between the page text outputs it ends and the next one it makes:
// a page worker converts page after page, each with a text output of its own.
struct TPDFPageText::TThreadRooms {
  std::vector<float> Advances;
  std::string Line;
  std::vector<TRunGlyph> Glyphs;
  std::vector<char> Codes;
  std::string Array;
  std::vector<std::pair<long long, int>> Counts;
};

TPDFPageText::TThreadRooms& TPDFPageText::ThreadRooms() {
  thread_local TThreadRooms Kept;
  return Kept;
}

namespace {

// The fallback answers of a face outlive the page that asked: every page has a text converter
// of its own, and a document shows the same few faces throughout.
std::shared_ptr<TPDFPageText::TFaceAnswers> FallbackCacheOf(const std::shared_ptr<const TSizedFont>& Sized) {
  thread_local std::unordered_map<
      const TSizedFont*, std::pair<std::shared_ptr<const TSizedFont>, std::shared_ptr<TPDFPageText::TFaceAnswers>>>
      Known;
  auto It = Known.find(Sized.get());
  if (It == Known.end()) {
    if (Known.size() > 64) Known.clear();  // a document uses a handful of faces; keep memory bounded
    It = Known.emplace(Sized.get(), std::make_pair(Sized, std::make_shared<TPDFPageText::TFaceAnswers>())).first;
  }
  return It->second.second;
}

template <typename TText>
size_t LinkPrefixLength(const TText& Text, size_t At) {
  for (const char16_t* P : LinkPrefixes) {
    size_t I = 0;
    while (P[I] != 0 && At + I < Text.size() && AsciiLower(Unit(Text[At + I])) == P[I]) ++I;
    if (P[I] == 0) return I;
  }
  return 0;
}

template <typename TText>
bool StartsWithPrefix(const TText& Text, size_t At) {
  return LinkPrefixLength(Text, At) != 0;
}

// Whether a word of the text begins with a link prefix; the text is converted and measured
// for links only then. In 8-bit text a word's first byte after a space is its first
// character (a space is never part of a double-byte character), and the prefixes are ASCII.
// Whether a link prefix begins with this (ASCII lower case) character.
bool BeginsLinkPrefix(char16_t Lower) {
  for (const char16_t* P : LinkPrefixes)
    if (P[0] == Lower) return true;
  return false;
}

template <typename TText>
bool MayHoldLink(const TText& Text) {
  // Every word of every text comes here: most are passed over by their first letter.
  for (size_t I = 0; I < Text.size(); ++I)
    if ((I == 0 || Text[I - 1] == ' ') && BeginsLinkPrefix(AsciiLower(Unit(Text[I]))) && StartsWithPrefix(Text, I))
      return true;
  return false;
}

// The charset that DEFAULT_CHARSET stands for: the one whose code page is the system's.
int SystemCharset() {
  static const int Charsets[] = {0, 128, 129, 130, 134, 136, 161, 162, 163, 177, 178, 186, 204, 222, 238};
  const unsigned Acp = GetACP();
  for (int C : Charsets)
    if (CharsetCodePage(C) == Acp) return C;
  return 0;
}

bool NeedsUnicode(char32_t C) { return C > 0xFFFF || !IsWinAnsiChar(static_cast<char16_t>(C)); }

// 8-bit text of a symbol font: each byte is a code of the font's own table.
std::u16string ByteCodes(const std::string& Text) {
  std::u16string R;
  R.reserve(Text.size());
  for (unsigned char C : Text) R += static_cast<char16_t>(C);
  return R;
}

}  // namespace

std::vector<TPDFPageText::TShownChar> TPDFPageText::ShownChars(const std::u16string& Text) const {
  std::vector<TShownChar> R;
  R.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); I += R.back().Units) R.push_back(ShownCharAt(Text, I));
  return R;
}

TPDFPageText::TPDFPageText(TPDFPage& Page) : FPage(Page), FFonts(*Page.Document()), FLedger(Page.FontLedger()) {
  TThreadRooms& Kept = ThreadRooms();
  TakeRoom(Kept.Advances, FAdvancesRoom);
  TakeRoom(Kept.Line, FLineRoom);
  if (!FLedger) {
    FOwnLedger = std::make_unique<TPDFFontLedger>(*Page.Document(), TPDFFontLedger::TMode::WriteThrough);
    FLedger = FOwnLedger.get();
  }
}

TPDFFont* TPDFPageText::GetFont(const std::string& Name, TFontStyles Style, bool Unicode, double Size) {
  return FLedger->GetFont(FFonts, Name, Style, Unicode, Size);
}

TPDFFontUse& TPDFPageText::Use(TPDFFont& Font) { return &Font == FFont && FUse ? *FUse : FLedger->Use(Font); }

void TPDFPageText::SetActiveFont(const std::string& Name, TFontStyles Style, double Size, int Charset) {
  if (Name != FName || !(Style == FStyle) || Size != FSize) {
    if (Name != FName || !(Style == FStyle)) FFace = nullptr;
    FName = Name;
    FStyle = Style;
    FSize = Size;
    FPage.FontNeedsSelection = true;
    FFontMode = false;
  }
  FCharset = Charset == DEFAULT_CHARSET ? SystemCharset() : Charset;
}

void TPDFPageText::SetCharacterSpacing(double V) {
  V /= FPage.Scale();
  if (V == FCharSpacing) return;
  BeginText();
  FPage.AppendOperator(FormatNumber(V) + " Tc");
  FCharSpacing = V;
}

void TPDFPageText::SetGlyphWidthScale(double Scale) {
  if (!(Scale > 0) || !std::isfinite(Scale)) Scale = 1;
  if (Scale == FGlyphWidthScale) return;
  FGlyphWidthScale = Scale;
  // The run's scaling is chosen when the font is selected.
  FPage.FontNeedsSelection = true;
}

bool TPDFPageText::Known(const TWrittenValue& W) const { return W.Restores < 0 || FPage.RestoreCount() == W.Restores; }

bool TPDFPageText::Stale(const TWrittenValue& W, double V) const { return V != W.Value || !Known(W); }

void TPDFPageText::Write(TWrittenValue& W, double V, const char* Operator) {
  std::string Line;
  AppendNumber(Line, V);
  Line += Operator;
  FPage.AppendOperator(Line);
  W = {V, FPage.RestoreCount()};
}

void TPDFPageText::ApplyTextState() {
  if (Stale(FWrittenWordSpacing, FWordSpacing)) {
    BeginText();
    Write(FWrittenWordSpacing, FWordSpacing, " Tw");
  }
  if (Stale(FWrittenScaling, FScaling)) {
    BeginText();
    Write(FWrittenScaling, FScaling, " Tz");
  }
}

double TPDFPageText::RunScalingFor() const {
  // A glyph a hundredth narrower or wider: a fifth of a pixel on a 20-pixel glyph, within
  // what its outline's own rounding to the pixel grid moves; more would begin to show.
  constexpr double MostChange = 1.0;
  // A narrowed or widened font draws every glyph at that scale on top, so that the widths its
  // run settles stay the face's own and the text after it needs no adjustments.
  const double Glyphs = FGlyphWidthScale;
  const double Own = std::round(Glyphs * 1e6) / 1e4;
  if (!FFont || FFont->IsStandard || !(FSize > 0)) return Own;
  const double PerUnit = 1000.0 / (FPage.Scale() * FSize * Glyphs);  // thousandths of an em per drawing unit
  const double Whole = std::round(PerUnit);
  if (Whole < 1) return Own;
  const double Percent = std::round(PerUnit / Whole * 1e6) / 1e4;  // four decimals, as written
  if (std::fabs(Percent - 100) > MostChange) return Own;
  return Glyphs == 1 ? Percent : std::round(PerUnit / Whole * Glyphs * 1e6) / 1e4;
}

void TPDFPageText::BeginText() {
  if (FPage.InText()) return;
  FPage.AppendOperator("BT");
  FPage.SetInText(true);
  FMatrix = TPDFMatrix();
  FTextAngle = FMatrixAngle = 0;
}

void TPDFPageText::EndText() { FPage.EndText(); }

void TPDFPageText::SetTextMatrix(double A, double B, double C, double D, double E, double F) {
  BeginText();
  DropRun();
  FPage.AppendOperator(FormatNumber(A) + " " + FormatNumber(B) + " " + FormatNumber(C) + " " + FormatNumber(D) + " " +
                       FormatNumber(E) + " " + FormatNumber(F) + " Tm");
  FMatrix = {A, B, C, D, E, F};
}

void TPDFPageText::ConcatTextMatrix(double A, double B, double C, double D, double E, double F) {
  const TPDFMatrix M = FMatrix;
  SetTextMatrix(A * M.A + B * M.C, A * M.B + B * M.D, C * M.A + D * M.C, C * M.B + D * M.D, E * M.A + F * M.C + M.E,
                E * M.B + F * M.D + M.F);
}

void TPDFPageText::SetTextPosition(double X, double Y) {
  BeginText();
  if (FMatrix.A == 1 && FMatrix.B == 0 && FMatrix.C == 0 && FMatrix.D == 1) {
    // Upright text moves from the last line start, which is shorter to write. The start is
    // taken where the written (rounded) move puts it, so the rounding never adds up.
    const double DX = X - FMatrix.E, DY = Y - FMatrix.F;
    DropRun();
    std::string& Line = FLineRoom;
    Line.clear();
    AppendNumber(Line, DX);
    Line += ' ';
    AppendNumber(Line, DY);
    Line += " Td";
    FPage.AppendOperator(Line);
    FMatrix.E += std::round(DX * 10000.0) / 10000.0;
    FMatrix.F += std::round(DY * 10000.0) / 10000.0;
    return;
  }
  SetTextMatrix(FMatrix.A, FMatrix.B, FMatrix.C, FMatrix.D, X, Y);
}

void TPDFPageText::SetTextAngle(double Angle) {
  BeginText();
  FMatrixAngle = Angle;
  const double D = (Angle - FTextAngle) * DegToRad;
  ConcatTextMatrix(std::cos(D), std::sin(D), -std::sin(D), std::cos(D), 0, 0);
}

void TPDFPageText::SelectFont(bool Unicode, const std::string& Fallback) {
  if (!FPage.FontNeedsSelection && FFontMode == Unicode && FFallback == Fallback && FFont) return;
  BeginText();
  FPage.ProcSetText = true;
  // Text switches between a few fonts all the time (a word in bold, a character the simple
  // font lacks): what a selection settles is kept for the ones made last.
  const std::string& Name = Fallback.empty() ? FName : Fallback;
  TSelection* S = nullptr;
  for (TSelection& K : FSelections)
    if (K.Font && K.Unicode == Unicode && K.Size == FSize && K.GlyphWidthScale == FGlyphWidthScale &&
        K.Style == FStyle && K.Name == Name)
      S = &K;
  if (!S) {
    TPDFFont* Font = GetFont(Name, FStyle, Unicode, FSize);
    S = &FSelections[FNextSelection];
    FNextSelection = (FNextSelection + 1) % FSelections.size();
    *S = TSelection{Name, FStyle, Unicode, FSize, FGlyphWidthScale, Font, &FLedger->Use(*Font), 0, {}};
    FFont = Font;
    S->RunScaling = RunScalingFor();
    S->Tf += '/';
    S->Tf += Font->ResourceName();
    S->Tf += ' ';
    AppendNumber(S->Tf, FSize);
    S->Tf += " Tf";
  }
  FFont = S->Font;
  FUse = S->Use;
  FFallback = Fallback;
  FRunScaling = S->RunScaling;
  FPage.UseFont(FFont);
  if (S->Tf != FPage.WrittenFont) {
    FPage.AppendOperator(S->Tf);
    FPage.WrittenFont = S->Tf;
  }
  FUse->MarkUsed();
  FPage.FontNeedsSelection = false;
  FFontMode = Unicode;
  FPage.FontDepth = FPage.GraphicsDepth();
}

inline const std::string& TPDFPageText::FallbackFamily(char32_t C) {
  // Asked for every character shown: one of the first 256 already answered for the current
  // face, nearly all of most text, is found by index here without a call.
  if (FFace && C < 256)
    if (const std::string* Known = FFace->Answers->Latin[C]) return *Known;
  return AskFallbackFamily(C);
}

const std::string& TPDFPageText::AskFallbackFamily(char32_t C) {
  // The answers are kept for the face, and the faces this page showed are kept too, as text
  // switches between a few of them all the time.
  if (!FFace) {
    for (TKnownFace& F : FFaces)
      if (F.Name == FName && F.Style == FStyle) FFace = &F;
    if (!FFace) {
      TLogFont L;
      L.lfHeight = -1000;
      L.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
      L.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
      L.lfFaceName = CodePageToUnicode(FName, 1252);
      std::shared_ptr<const TSizedFont> Sized = TSizedFont::Get(L, 96);
      std::shared_ptr<TFaceAnswers> Answers = FallbackCacheOf(Sized);
      FFace = &FFaces.emplace_back(TKnownFace{FName, FStyle, std::move(Sized), std::move(Answers)});
    }
  }
  TFaceAnswers& Answers = *FFace->Answers;
  const std::string** Latin = C < Answers.Latin.size() ? &Answers.Latin[C] : nullptr;
  if (Latin && *Latin) return **Latin;
  auto Known = Answers.Families.find(C);
  if (Known == Answers.Families.end()) {
    const TSizedFont& Sized = *FFace->Sized;
    const TSizedFont::TGlyphRef R = Sized.GlyphFor(C);
    std::string Family;
    if (R.Face != Sized.SharedFace() && R.Face->IsTrueType()) Family = UnicodeToCodePage(R.Face->FamilyName(), 1252);
    Known = Answers.Families.emplace(C, std::move(Family)).first;
  }
  if (Latin) *Latin = &Known->second;
  return Known->second;
}

void TPDFPageText::SelectFontFor(char32_t C) {
  const std::string& Fallback = FallbackFamily(C);
  SelectFont(Fallback.empty() ? NeedsUnicode(C) : true, Fallback);
}

TPDFFont* TPDFPageText::SimpleFont() {
  if (!FPage.FontNeedsSelection && !FFontMode && FFallback.empty() && FFont) return FFont;
  return GetFont(FName, FStyle, false, FSize);
}

TPDFFont* TPDFPageText::UnicodeFont() {
  if (!FPage.FontNeedsSelection && FFontMode && FFallback.empty() && FFont) return FFont;
  return GetFont(FName, FStyle, true);
}

double TPDFPageText::GetBaselineOffset() {
  if (TextAtBaseline) return 0;
  return SimpleFont()->GetAscent() * FSize / 1000.0;
}

std::u16string TPDFPageText::ConvertText(const std::string& Text) const {
  std::u16string W = CodePageToUnicode(Text, CharsetCodePage(FCharset));
  if (W.empty() && !Text.empty()) throw TPDFException("Cannot convert text to unicode");
  return W;
}

void TPDFPageText::WriteRun(const std::u32string& Run, bool Unicode) {
  if (Unicode && FFont->IsUnicode) {
    std::string Hex = "<";
    Hex.reserve(Run.size() * 4 + 6);
    for (char32_t C : Run) {
      uint16_t G = FUse->GetGlyph(C);
      if (G == 0) G = FUse->GetGlyph(u' ');
      FUse->SettleGlyph(G);
      Hex += WordToHex(G);
    }
    FPage.AppendOperator(Hex + "> Tj");
    return;
  }
  std::string Bytes;
  Bytes.reserve(Run.size());
  for (char32_t C : Run) Bytes += WinAnsiByte(static_cast<char16_t>(C));
  FUse->UseChars(Bytes);
  FPage.AppendOperator("(" + EscapeString(Bytes) + ") Tj");
}

void TPDFPageText::ShowText(const std::string& Text) {
  if (FSymbolSet != TSymbolSet::None) {
    ShowWideText(ByteCodes(Text));
    return;
  }
  if (FCharset != 0) {
    ShowWideText(ConvertText(Text));
    return;
  }
  SelectFont(false);
  DropRun();  // Tj moves the pen without the run knowing
  ApplyTextState();
  FUse->UseChars(Text);
  FPage.AppendOperator("(" + EscapeString(Text) + ") Tj");
  if (FStyle.Contains(fsUnderline) || FStyle.Contains(fsStrikeOut)) Decorate(TextWidthPt(Text));
}

void TPDFPageText::ShowWideText(const std::u16string& Text) {
  if (Text.empty()) return;
  DropRun();  // Tj moves the pen without the run knowing
  ApplyTextState();
  const std::vector<TShownChar> Chars = ShownChars(Text);
  SelectFontFor(Chars[0].Code);
  std::u32string Run(1, Chars[0].Code);
  for (size_t I = 1; I < Chars.size(); ++I) {
    const char32_t C = Chars[I].Code;
    const std::string& Fallback = FallbackFamily(C);
    if ((Fallback.empty() ? NeedsUnicode(C) : true) == FFontMode && Fallback == FFallback) {
      Run += C;
      continue;
    }
    WriteRun(Run, FFontMode);
    SelectFontFor(C);
    Run.assign(1, C);
  }
  WriteRun(Run, FFontMode);
  if (FStyle.Contains(fsUnderline) || FStyle.Contains(fsStrikeOut)) Decorate(WideTextWidthPt(Text));
}

// One TJ array: glyphs shown one after another, each moved to the place its advance gives by
// an adjustment in thousandths of the font size. Adjustments are whole numbers computed from
// where the earlier ones really left the pen, so their rounding never adds up along a run:
// every glyph lands within Tolerance (or half a thousandth of an em, when that is more) of
// its place. Later text on the same line continues the run, the gap becoming one more
// adjustment; the page writes the array before anything else.
// A justified line widens its spaces: where most spaces of a simple font follow the same gap,
// the array is written with that gap as word spacing, which draws the space where the gap
// began (nothing to see) and puts the next glyph where it belongs without an adjustment.
class TPDFPageText::TPositionedRun : public TPDFPendingText {
 public:
  // One run object serves all the runs of a page one after the other, so that the room its
  // glyphs and array take is kept from one run to the next.
  explicit TPositionedRun(TPDFPageText& Owner) : FOwner(Owner) {
    TThreadRooms& Kept = ThreadRooms();
    TakeRoom(Kept.Glyphs, FGlyphs);
    TakeRoom(Kept.Codes, FCodes);
    TakeRoom(Kept.Array, FArray);
    TakeRoom(Kept.Counts, FCounts);
  }
  ~TPositionedRun() override {
    End();
    TThreadRooms& Kept = ThreadRooms();
    KeepRoom(Kept.Glyphs, FGlyphs);
    KeepRoom(Kept.Codes, FCodes);
    KeepRoom(Kept.Array, FArray);
    KeepRoom(Kept.Counts, FCounts);
  }
  // OriginX, BaselineY: where the run starts in points (NaN: a run that is not continued);
  // TextObject: the page's count of ended text objects, which must not change meanwhile.
  void Start(double Origin, double Baseline, int Object) {
    End();
    OriginX = Origin;
    BaselineY = Baseline;
    TextObject = Object;
    FPen = FTarget = FGap = 0;
    FOpen = true;
  }
  // Leaves the run; what it still holds back is dropped (its owner writes it first).
  void End() {
    if (FOwner.FPage.PendingText() == this) FOwner.FPage.SetPendingText(nullptr);
    FGlyphs.clear();
    FCodes.clear();
    FOpen = false;
  }
  bool Open() const { return FOpen; }
  double OriginX = 0, BaselineY = 0;
  int TextObject = 0;
  static constexpr double Tolerance = 0.008;  // points: about a hundredth of a pixel at 96 dpi
  // Code: the bytes of a simple font (Hex false) or the hexadecimal glyph number of a
  // composite one; Width in thousandths of an em as scaled; Advance and Size in points;
  // Scaling: the horizontal scaling to draw it with, in percent.
  // Char: the character a composite font's glyph shows.
  void Glyph(std::string_view Code, bool Hex, double Width, double Advance, double Size, double Scaling,
             char32_t Char = 0) {
    Add(Code.size(), Hex, !Hex && Code.size() == 1 && Code[0] == ' ', Width, Advance, Size, Scaling, Char);
    FCodes.insert(FCodes.end(), Code.begin(), Code.end());
  }
  // Glyph for one byte of a simple font, as the characters of most text are shown.
  void Byte(char B, double Width, double Advance, double Size, double Scaling) {
    Add(1, false, B == ' ', Width, Advance, Size, Scaling);
    FCodes.push_back(B);
  }
  // A character with nothing to show still moves the next one by its advance.
  void Skip(double Advance) { FTarget += Advance; }
  // The next glyph's place, in points from the origin.
  void MoveTo(double X) {
    FGap += X - FTarget;
    FTarget = X;
  }
  // Writes what is collected; the pen stays where it is, so a font change can come between.
  void WritePending() override {
    if (FGlyphs.empty()) return;
    // One font and size since the last writing, so one scaling.
    const double Scaling = FGlyphs.front().Scaling;
    if (FOwner.Stale(FOwner.FWrittenScaling, Scaling)) FOwner.Write(FOwner.FWrittenScaling, Scaling, " Tz");
    bool Spaces = false;
    const double Written = ChooseWordSpacing(Spaces, Scaling / 100.0);
    // Word spacing changes only the spaces of simple fonts: without them any will do.
    if (Spaces && FOwner.Stale(FOwner.FWrittenWordSpacing, Written))
      FOwner.Write(FOwner.FWrittenWordSpacing, Written, " Tw");
    const double Spacing = Written * Scaling / 100.0;  // how far it moves a space on, scaled
    std::string& Array = FArray;
    Array.assign("[");
    bool Open = false, OpenHex = false;
    auto Close = [&] {
      if (Open) Array += OpenHex ? '>' : ')';
      Open = false;
    };
    // The array so far, when it shows anything, as an operator of its own.
    auto Emit = [&] {
      Close();
      if (Array.size() > 1) {
        Array += "] TJ";
        FOwner.FPage.AppendOperator(Array);
      }
      Array.assign("[");
    };
    size_t WordEnd = 0;  // while in a word whose text is marked: the glyph after it
    for (size_t I = 0; I < FGlyphs.size(); ++I) {
      const TItem& G = FGlyphs[I];
      if (I >= WordEnd && !G.Space && (I == 0 || FGlyphs[I - 1].Space)) {
        std::u16string Text;
        const size_t End = WordToMark(I, Text);
        if (End > I) {
          Emit();
          FOwner.FPage.AppendOperator("/Span <</ActualText <" + UnicodeToHex(Text) + ">>> BDC");
          WordEnd = End;
        }
      }
      const std::string_view Code(FCodes.data() + G.Code, G.Length);
      const bool Space = G.Space;
      // A widened space starts where the gap before it begins.
      const double Start = Space ? G.Target - Spacing : G.Target;
      // A glyph is moved only when the pen is further than Tolerance from its place: widths
      // are whole thousandths of an em and pixel advances are not, so correcting every
      // rounding remainder would cost an adjustment every few glyphs.
      if (G.Size != 0 && std::fabs(FPen - Start) > std::max(Tolerance, G.Size / 2000.0)) {
        const double N = std::round((FPen - Start) * 1000.0 / G.Size);
        if (N != 0 && std::isfinite(N)) {
          Close();
          AppendNumber(Array, N);
          FPen -= N * G.Size / 1000.0;
        }
      }
      if (Open && OpenHex != G.Hex) Close();
      if (!Open) {
        Array += G.Hex ? '<' : '(';
        Open = true;
        OpenHex = G.Hex;
      }
      if (G.Hex)
        Array.append(Code);
      else if (Code.size() == 1 && Code[0] != '(' && Code[0] != ')' && Code[0] != '\\' && Code[0] >= ' ')
        Array += Code[0];  // nearly every byte of a simple font
      else
        AppendEscaped(Array, Code);
      FPen += G.Width * G.Size / 1000.0 + (Space ? Spacing : 0);
      if (I + 1 == WordEnd) {
        Emit();
        FOwner.FPage.AppendOperator("EMC");
      }
    }
    Emit();
    FGlyphs.clear();
    FCodes.clear();
  }

 private:
  using TItem = TRunGlyph;
  // A glyph whose code of Length bytes is appended to FCodes next.
  void Add(size_t Length, bool Hex, bool Space, double Width, double Advance, double Size, double Scaling,
           char32_t Char = 0) {
    // The collected glyphs are written with one scaling: a run of a narrowed font on the
    // same line goes out apart.
    if (!FGlyphs.empty() && FGlyphs.back().Scaling != Scaling && FOwner.FPage.PendingText() == this)
      FOwner.FPage.FlushPendingText();
    FGlyphs.push_back({FCodes.size(), Length, Hex, Space, Width, Size * Scaling / 100.0, Scaling, FTarget, FGap, Char});
    FGap = 0;
    FTarget += Advance;
    FOwner.FPage.SetPendingText(this);
  }
  // Letters drawn narrower than this part of the font's height (a narrowed font, letters
  // condensed together) are closer to each other than readers of the text allow two letters
  // of one word: they take the second for a copy of the first drawn over it (a way of making
  // text look bold), and drop it and break the word there.
  static constexpr double CloseLetters = 0.15;
  // The glyph after the word that starts at glyph First and the space after it, when the
  // word's text must be given with it (Text) because its letters are that close; else First.
  // Such a word's space is as narrow, too narrow for readers to see a space in it: the text
  // given says it.
  size_t WordToMark(size_t First, std::u16string& Text) const {
    size_t End = First;
    bool Close = false;
    while (End < FGlyphs.size() && !FGlyphs[End].Space) {
      const TItem& G = FGlyphs[End];
      const double Height = G.Scaling > 0 ? G.Size * 100.0 / G.Scaling : 0;  // the font's size, not narrowed
      // From this glyph's place to the next one's: the layout's, or its own width at the end.
      const double Step = End + 1 < FGlyphs.size() && !FGlyphs[End + 1].Space ? FGlyphs[End + 1].Target - G.Target
                                                                              : G.Width * G.Size / 1000.0;
      if (Height > 0 && Step < CloseLetters * Height) Close = true;
      ++End;
    }
    if (!Close || End - First < 2) return First;
    Text.clear();
    for (size_t I = First; I < End; ++I) {
      const TItem& G = FGlyphs[I];
      if (G.Hex) {
        if (G.Char == 0) return First;  // a glyph whose character is not known: the glyphs' own map says it
        Text += CharToUtf16(G.Char);
      } else {
        for (size_t K = 0; K < G.Length; ++K)
          Text += static_cast<char16_t>(WinAnsiToUnicode(static_cast<uint8_t>(FCodes[G.Code + K])));
      }
    }
    if (End < FGlyphs.size()) {
      Text += u' ';
      ++End;
    }
    return End;
  }
  // The word spacing to write for the collected glyphs (Scale: the horizontal scaling they
  // are drawn with, which scales word spacing too): the gap most spaces follow, at four
  // decimals. The one in effect stays unless another saves more than writing it costs.
  double ChooseWordSpacing(bool& Spaces, double Scale) const {
    const double Current = FOwner.Known(FOwner.FWrittenWordSpacing) ? FOwner.FWrittenWordSpacing.Value : 0;
    std::vector<std::pair<long long, int>>& Counts = FCounts;  // gaps in ten-thousandths of a point
    Counts.clear();
    for (const TItem& G : FGlyphs) {
      if (!G.Space) continue;
      const long long Key = std::llround(std::clamp(G.Gap, -1e6, 1e6) * 10000.0);
      auto It = std::find_if(Counts.begin(), Counts.end(), [&](const auto& C) { return C.first == Key; });
      if (It == Counts.end())
        Counts.emplace_back(Key, 1);
      else
        ++It->second;
    }
    Spaces = !Counts.empty();
    const long long CurrentKey = std::llround(Current * Scale * 10000.0);
    int Best = 0, Kept = 0;
    long long BestKey = CurrentKey;
    for (const auto& [Key, Count] : Counts) {
      if (Key == CurrentKey) Kept = Count;
      if (Key > 0 && Count > Best) Best = Count, BestKey = Key;
    }
    // Spaces without a gap want none.
    if (Kept == 0 && CurrentKey != 0) {
      const auto Zero = std::find_if(Counts.begin(), Counts.end(), [](const auto& C) { return C.first == 0; });
      if (Zero != Counts.end() && Zero->second >= Best) return 0;
      if (Best == 0) return Current;
    }
    if (Best <= Kept + 1) return Current;
    return std::round(static_cast<double>(BestKey) / Scale) / 10000.0;
  }
  TPDFPageText& FOwner;
  bool FOpen = false;
  double FPen = 0, FTarget = 0, FGap = 0;  // points from the origin
  std::vector<TItem> FGlyphs;
  std::vector<char> FCodes;  // the glyphs' codes one after another (a vector: a byte is added inline)
  std::string FArray;
  mutable std::vector<std::pair<long long, int>> FCounts;  // ChooseWordSpacing's room
};

TPDFPageText::~TPDFPageText() {
  try {
    DropRun();
  } catch (...) {
    // Only a failing allocation gets here, and the page it was for is abandoned with it.
  }
  TThreadRooms& Kept = ThreadRooms();
  KeepRoom(Kept.Advances, FAdvancesRoom);
  KeepRoom(Kept.Line, FLineRoom);
}

bool TPDFPageText::RunValid() const {
  return FRun && FRun->Open() && FPage.InText() && FRun->TextObject == FPage.TextObjectsEnded();
}

TPDFPageText::TPositionedRun& TPDFPageText::StartRun(double OriginX, double BaselineY) {
  if (!FRun) FRun = std::make_unique<TPositionedRun>(*this);
  FRun->Start(OriginX, BaselineY, FPage.TextObjectsEnded());
  return *FRun;
}

TPDFPageText::TPositionedRun& TPDFPageText::CurrentRun() {
  if (!RunValid()) {
    DropRun();
    StartRun(std::nan(""), std::nan(""));
  }
  return *FRun;
}

void TPDFPageText::DropRun() {
  if (!FRun || !FRun->Open()) return;
  if (FPage.PendingText() == FRun.get()) FPage.FlushPendingText();
  FRun->End();
}

double TPDFPageText::RunThousandthsOf(double Points) const {
  // A narrowed or widened font's advances are whole pixels of its scaled glyphs: taken as
  // widths they would be off by up to a pixel over the scale, and every later use of those
  // letters at the face's own width would need an adjustment per glyph (which readers of the
  // text take for gaps between letters). Its glyphs show at the face's widths, scaled.
  if (FSize == 0 || FGlyphWidthScale != 1) return std::nan("");
  return Points * 1000.0 / FSize * 100.0 / FRunScaling;
}

bool TPDFPageText::FontChanges(bool Unicode, const std::string& Fallback) const {
  return FPage.FontNeedsSelection || FFontMode != Unicode || FFallback != Fallback || !FFont;
}

void TPDFPageText::ShowTextSpaced(const std::string& Text, const std::vector<float>& Advances) {
  if (Text.empty()) return;
  // The run writes the word spacing and scaling it draws with.
  FScaling = 100;
  FWordSpacing = 0;
  SetCharacterSpacing(0);
  if (FSymbolSet != TSymbolSet::None) {
    ShowWideTextSpaced(ByteCodes(Text), Advances);
    return;
  }
  if (FCharset != 0) {
    ShowWideTextSpaced(ConvertText(Text), Advances);
    return;
  }
  SelectFont(false);
  double W = 0;
  TPositionedRun& Run = CurrentRun();
  for (size_t I = 0; I < Text.size(); ++I) {
    const double A = I < Advances.size() ? Advances[I] : 0;
    Run.Glyph(std::string_view(Text).substr(I, 1), false,
              FUse->ShownByteWidth(static_cast<uint8_t>(Text[I]), RunThousandthsOf(A)), A, FSize, FRunScaling);
    W += A;
  }
  FUse->UseChars(Text);
  if (FStyle.Contains(fsUnderline) || FStyle.Contains(fsStrikeOut)) Decorate(W);
}

void TPDFPageText::ShowWideTextSpaced(const std::u16string& Text, const std::vector<float>& Advances) {
  if (Text.empty()) return;
  // The run writes the word spacing and scaling it draws with.
  FScaling = 100;
  FWordSpacing = 0;
  SetCharacterSpacing(0);
  double W = 0;
  // The run the glyphs go to: looked up again only after a font selection, which may begin
  // a text object; nothing else here leaves the run.
  TPositionedRun* Run = nullptr;
  // Character by character as the text has them, without a list of them made first: nearly
  // every text here is a word or two, and every character is looked at once.
  for (size_t I = 0; I < Text.size();) {
    // While the page's simple font is selected, the characters that the font's face has among
    // its first 256 and WinAnsi holds go on in it: nearly all of most text. What the steps
    // below would find for each of them is settled for the run.
    if (FFace && FSymbolSet == TSymbolSet::None && !FFontMode && FFallback.empty() && !FPage.FontNeedsSelection &&
        FFont && !FFont->IsUnicode) {
      const std::array<const std::string*, 256>& Latin = FFace->Answers->Latin;
      for (; I < Text.size(); ++I) {
        const char16_t C = Text[I];
        if (C >= 256 || !Latin[C] || !Latin[C]->empty()) break;
        const uint8_t Ansi = UnicodeToWinAnsi(C);
        if (Ansi == 0 && C != 0) break;
        // The font stays: the run is found as the steps below find it.
        if (!Run) Run = &CurrentRun();
        const double A = I < Advances.size() ? Advances[I] : 0;
        W += A;
        if (Ansi >= 32)
          Run->Byte(static_cast<char>(Ansi), FUse->ShowByte(Ansi, [&] { return RunThousandthsOf(A); }), A, FSize,
                    FRunScaling);
        else
          Run->Skip(A);
      }
      if (I == Text.size()) break;
    }
    const TShownChar Ch = ShownCharAt(Text, I);
    I += Ch.Units;
    const char32_t C = Ch.Code;
    // A character made of two units moves on by both their advances.
    double A = 0;
    for (size_t K = Ch.First; K < I; ++K) A += K < Advances.size() ? Advances[K] : 0;
    W += A;
    const std::string& Fallback = FallbackFamily(C);
    // Its WinAnsi byte, looked up once for the choice of font and the byte shown.
    const uint8_t Ansi = C <= 0xFFFF ? UnicodeToWinAnsi(static_cast<char16_t>(C)) : 0;
    const bool InAnsi = C <= 0xFFFF && (Ansi != 0 || C == 0);
    // Each character in the font its need asks for: a character the simple font can show
    // leaves the Unicode font (one byte of content instead of four hexadecimal digits).
    const bool Unicode = Fallback.empty() ? !InAnsi : true;
    if (FontChanges(Unicode, Fallback)) {
      SelectFont(Unicode, Fallback);
      Run = nullptr;
    }
    if (!Run) Run = &CurrentRun();
    if (Unicode && FFont->IsUnicode) {
      const uint16_t G = FUse->GetGlyph(C);
      if (G != 0)
        Run->Glyph(WordToHex(G), true, FUse->ShownGlyphWidth(C, G, RunThousandthsOf(A)), A, FSize, FRunScaling, C);
      else
        Run->Skip(A);
    } else {
      // A character beyond 16 bits has no WinAnsi byte, as WinAnsiByte of its low unit.
      const char B = C <= 0xFFFF ? static_cast<char>(InAnsi ? Ansi : '?') : WinAnsiByte(static_cast<char16_t>(C));
      if (static_cast<uint8_t>(B) >= 32) {
        Run->Glyph(std::string_view(&B, 1), false,
                   FUse->ShowByte(static_cast<uint8_t>(B), [&] { return RunThousandthsOf(A); }), A, FSize, FRunScaling);
      } else {
        Run->Skip(A);
      }
    }
  }
  if (FStyle.Contains(fsUnderline) || FStyle.Contains(fsStrikeOut)) Decorate(W);
}

double TPDFPageText::WidthRule(double Thousandths, const std::u16string& Text) const {
  double W = Thousandths * FSize / 1000.0;
  if (FScaling != 100) W = W * FScaling / 100.0;
  if (FWordSpacing > 0)
    for (size_t I = 0; I + 1 < Text.size(); ++I)
      if (Text[I] == u' ') W += FWordSpacing;
  if (FCharSpacing > 0) W += FCharSpacing * static_cast<double>(Text.size());
  return W;
}

double TPDFPageText::TextWidthPt(const std::string& Text) {
  if (FScaling <= 0 || Text.empty()) return 0;
  if (FSymbolSet != TSymbolSet::None) return WideTextWidthPt(ByteCodes(Text));
  if (FCharset != 0) return WideTextWidthPt(ConvertText(Text));
  TPDFFontUse& F = Use(*SimpleFont());
  double Sum = 0;
  for (char C : Text) Sum += F.ByteWidth(static_cast<uint8_t>(C));
  return WidthRule(Sum, CodePageToUnicode(Text, 1252));
}

double TPDFPageText::WideTextWidthPt(const std::u16string& Text) {
  if (FScaling <= 0 || Text.empty()) return 0;
  TPDFFontUse& Simple = Use(*SimpleFont());
  TPDFFontUse* Wide = nullptr;
  double Sum = 0;
  for (const TShownChar& Ch : ShownChars(Text)) {
    const char32_t C = Ch.Code;
    if (const std::string& Fallback = FallbackFamily(C); !Fallback.empty()) {
      Sum += Use(*GetFont(Fallback, FStyle, true)).GetWidth(C);
    } else if (!NeedsUnicode(C)) {
      Sum += Simple.ByteWidth(UnicodeToWinAnsi(static_cast<char16_t>(C)));
    } else {
      if (!Wide) Wide = &Use(*UnicodeFont());
      Sum += Wide->Font().IsUnicode ? Wide->GetWidth(C) : Wide->ByteWidth('?');
    }
  }
  return WidthRule(Sum, Text);
}

double TPDFPageText::TextWidth(const std::string& Text) { return TextWidthPt(Text) * FPage.Scale(); }
double TPDFPageText::WideTextWidth(const std::u16string& Text) { return WideTextWidthPt(Text) * FPage.Scale(); }

void TPDFPageText::RotatedRectanglePt(double X, double Y, double W, double H, double Angle) {
  const double A = Angle * DegToRad, C = std::cos(A), S = std::sin(A);
  auto Pt = [&](double DX, double DY, bool Move) {
    const double PX = X + DX * C - DY * S, PY = Y + DX * S + DY * C;
    if (Move)
      FPage.MoveToPt(PX, PY);
    else
      FPage.LineToPt(PX, PY);
  };
  Pt(0, 0, true);
  Pt(W, 0, false);
  Pt(W, H, false);
  Pt(0, H, false);
}

void TPDFPageText::Decorate(double Width) {
  const double X = FMatrix.E, Y = FMatrix.F, S = FSize, T = FMatrixAngle;
  const double Sin = std::sin(T * DegToRad), Cos = std::cos(T * DegToRad);
  bool Drawn = false;
  if (FStyle.Contains(fsUnderline)) {
    if (T == 0)
      FPage.RectanglePt(X, Y - 0.05 * S, Width, -0.05 * S);
    else
      RotatedRectanglePt(X + 3 * Sin, Y - 3 * Cos, Width, -0.05 * S, T);
    Drawn = true;
  }
  if (FStyle.Contains(fsStrikeOut)) {
    if (T == 0)
      FPage.RectanglePt(X, Y + S / 4, Width, 0.05 * S);
    else
      RotatedRectanglePt(X - (S / 4) * Sin, Y + (S / 4) * Cos, Width, 0.05 * S, T);
    Drawn = true;
  }
  if (Drawn) FPage.Fill();
}

void TPDFPageText::DetectLinks(const std::u16string& Text, const std::vector<double>& Widths, double X, double Y,
                               double Off) {
  // Word by word: a link starts only at the text's start or after a space, and every word
  // is looked at once, so the scan always ends.
  double Before = 0;
  size_t I = 0;
  while (I < Text.size()) {
    size_t End = Text.find(u' ', I);
    if (End == std::u16string::npos) End = Text.size();
    double Word = 0;
    for (size_t K = I; K < End; ++K) Word += Widths[K];
    // The prefix alone is no address: a run that ends in "www." is followed by the rest of
    // the address in another style, and "http://www." would lead nowhere.
    const size_t Prefix = LinkPrefixLength(Text, I);
    if (Prefix != 0 && End - I > Prefix) {
      const double S = FPage.Scale();
      const int Bottom = Round32(TextAtBaseline ? Y - FSize * S : Y + Off * S);
      // A bare "www." address gets its scheme where the link action is written, which takes
      // UTF-8 as the program keeps link targets.
      const std::string URL = Utf16ToUtf8(Text.substr(I, End - I));
      FPage.AddURLLink(TRect{Round32(X + Before), Round32(Y), Round32(X + Before + Word), Bottom}, URL);
    }
    Before += Word;
    if (End < Text.size()) Before += Widths[End];
    I = End + 1;
  }
}

void TPDFPageText::DrawText(const std::u16string* Wide, const std::string* Narrow, const std::vector<float>* Advances,
                            double X, double Y, double Angle) {
  const double Off = GetBaselineOffset();
  const double XP = FPage.ToPdfX(X), YP = FPage.ToPdfY(Y);
  const double A = Angle * DegToRad;
  const bool Spaced = Advances && !Advances->empty();
  // Upright spaced text further along the baseline of the run before it continues that run
  // (a justified line is drawn word by word); decorations are drawn from the text's start,
  // which a continued run does not set.
  const bool Decorated = FStyle.Contains(fsUnderline) || FStyle.Contains(fsStrikeOut);
  if (Spaced && Angle == 0 && FTextAngle == 0 && !Decorated && RunValid() && FRun->BaselineY == YP - Off &&
      FMatrix.A == 1 && FMatrix.B == 0 && FMatrix.C == 0 && FMatrix.D == 1) {
    FRun->MoveTo(XP - FRun->OriginX);
  } else {
    if (Angle != 0)
      SetTextPosition(XP + Off * std::sin(A), YP - Off * std::cos(A));
    else
      SetTextPosition(XP, YP - Off);
    if (Angle != FTextAngle) SetTextAngle(Angle);
    if (Spaced && Angle == 0) StartRun(XP, YP - Off);
  }
  std::vector<float> Pt = std::move(FAdvancesRoom);
  Pt.clear();
  if (Spaced) {
    Pt.resize(Advances->size());
    for (size_t I = 0; I < Pt.size(); ++I) Pt[I] = static_cast<float>((*Advances)[I] / FPage.Scale());
  }
  if (Wide) {
    if (Spaced)
      ShowWideTextSpaced(*Wide, Pt);
    else
      ShowWideText(*Wide);
  } else if (Spaced) {
    ShowTextSpaced(*Narrow, Pt);
  } else {
    ShowText(*Narrow);
  }
  FAdvancesRoom = std::move(Pt);
  if (Angle == 0 && FPage.Document()->AutoCreateURL && (Wide ? MayHoldLink(*Wide) : MayHoldLink(*Narrow))) {
    const std::u16string Text = Wide ? *Wide : CodePageToUnicode(*Narrow, CharsetCodePage(FCharset));
    std::vector<double> Widths(Text.size(), 0);
    for (size_t I = 0; I < Text.size(); ++I)
      Widths[I] = Spaced ? (I < Advances->size() ? (*Advances)[I] : 0) : WideTextWidth(Text.substr(I, 1));
    DetectLinks(Text, Widths, X, Y, Off);
  }
  FTextAngle = Angle;
}

void TPDFPageText::TextOut(const std::string& Text, double X, double Y, double Angle) {
  if (!Text.empty()) DrawText(nullptr, &Text, nullptr, X, Y, Angle);
}

void TPDFPageText::WideTextOut(const std::u16string& Text, double X, double Y, double Angle) {
  if (!Text.empty()) DrawText(&Text, nullptr, nullptr, X, Y, Angle);
}

void TPDFPageText::ExtTextOut(const std::string& Text, const std::vector<float>& Advances, double X, double Y,
                              double Angle) {
  if (!Text.empty()) DrawText(nullptr, &Text, &Advances, X, Y, Angle);
}

void TPDFPageText::WideExtTextOut(const std::u16string& Text, const std::vector<float>& Advances, double X, double Y,
                                  double Angle) {
  if (!Text.empty()) DrawText(&Text, nullptr, &Advances, X, Y, Angle);
}

}  // namespace quillamy
