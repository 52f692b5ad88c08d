/*
 * Turns one font resource into PDF objects and answers the width and glyph questions asked while
 * pages are laid out. LoadMetrics opens the face at an em of 1000, after which the Use and Shown
 * calls note what appears and fix its widths. Save then branches into a standard, a simple
 * TrueType or a composite writer. Simple fonts of one face share a TPDFFaceProgram: the first size
 * saved writes the descriptor, program and ToUnicode map, and the others refer to them by number.
 * ProgramMaker can build the subset beforehand, otherwise saving builds it, so recording must be
 * finished before either runs.
 */
#include "pdf/pdf_font.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "pdf/compression_stream.h"
#include "pdf/md5.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_strings.h"
#include "pdf/standard_fonts.h"
#include "pdf/to_unicode_cmap.h"
#include "pdf/truetype_subset.h"
#include "pdf/truetype_unicode_data.h"
#include "pdf/writer_utils.h"
#include "platform/base/arith.h"
#include "platform/base/code_pages.h"
#include "platform/fonts/sized_font.h"

namespace quillamy {

namespace {

// The generation is fixed at 0: object 12 gives "12 0 R".
std::string Ref(int Number) { return std::to_string(Number) + " 0 R"; }

}  // namespace

int DescriptorFlags(const TFontFace& Face, bool Symbolic) {
  enum { FixedPitch = 1, Serif = 2, SymbolicSet = 4, Script = 8, Nonsymbolic = 32, Italic = 64 };
  // Exactly one of the two set bits is present. An upright Latin serif face gives 32 + 2 = 34, and
  // its italic 34 + 64 = 98.
  int Flags = Symbolic ? SymbolicSet : Nonsymbolic;
  if (Face.IsFixedPitch()) Flags |= FixedPitch;
  // PANOSE tells serifs apart for Latin text faces (serif styles 2 to 10, sans 11 to 15); the
  // family class serves faces that leave it open.
  const auto& P = Face.Panose();
  // The high byte holds the class and the low byte the subclass, so 0x0805 gives class 8.
  const int Class = Face.FamilyClass() >> 8;
  // A serif style of 0 or 1 says nothing definite, so such a face falls through to the family
  // class.
  if (P[0] == 2 && P[1] >= 2 && P[1] <= 15) {
    if (P[1] <= 10) Flags |= Serif;
  } else if (Class >= 1 && Class <= 7) {
    Flags |= Serif;
  }
  if (Class == 10 || P[0] == 3) Flags |= Script;
  // Any one of the three sources is enough: a slant angle, bit 1 of the head style or bit 0 of the
  // OS/2 selection.
  if (Face.ItalicAngle() != 0 || (Face.MacStyle() & 2) || (Face.FsSelection() & 1)) Flags |= Italic;
  return Flags;
}

int DescriptorStemV(const TFontFace& Face) {
  // TrueType states no stem width; the weight class gives the usual estimate (88 for a
  // regular face, 166 for a bold one).
  const double W = Face.WeightClass() / 65.0;
  // The weight counts squared, so stems thicken faster towards the heavy end: weight 100 gives 52,
  // weight 900 gives 242.
  return static_cast<int>(std::lround(50 + W * W));
}

TPDFFont::TPDFFont() {
  static std::atomic<uint64_t> Made{0};
  // Counting starts at 1, so no font has serial 0. The counter is shared by the whole process and
  // atomic, so fonts made on different threads still get distinct numbers.
  FSerial = ++Made;
  Used = false;
}
TPDFFont::~TPDFFont() = default;

// FontName, Style, Symbolic and IsUnicode must be set before this call, as they choose the face
// and which of the width sources is filled.
void TPDFFont::LoadMetrics() {
  TLogFont L;
  // A negative height asks for the em size rather than the cell height. With an em of 1000 pixels,
  // an advance in pixels is already in thousandths of an em.
  L.lfHeight = -1000;
  L.lfWeight = Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  L.lfItalic = Style.Contains(fsItalic) ? 1 : 0;
  L.lfCharSet = Symbolic ? SYMBOL_CHARSET : ANSI_CHARSET;
  L.lfFaceName = CodePageToUnicode(FontName, 1252);
  FSized = TSizedFont::Get(L, 96);
  // Only composite fonts get this object; the glyph methods below test the pointer to tell whether
  // they have glyph data.
  if (IsUnicode) TTFData = std::make_unique<TTTFData>(FaceTableSource(FSized->SharedFace()));
  if (!IsUnicode)
    for (int C = 0; C < 256; ++C) {
      // A symbol face gives bytes its own characters, so the byte is decoded by the face and not
      // by WinAnsi.
      const char16_t U = Symbolic ? FSized->DecodeBytes(std::string(1, static_cast<char>(C)))[0]
                                  : WinAnsiToUnicode(static_cast<uint8_t>(C));
      Widths[C] = FSized->CharAdvance(U);
    }
  const TTextMetric M = FSized->GetTextMetrics();
  Ascent = M.tmAscent;
  Descent = M.tmDescent;
  FixedPitch = M.IsFixedPitch();
  OutlineMetrics = FSized->GetOutlineTextMetrics();
}

void TPDFFont::UseChars(const std::string& Text) {
  for (char C : Text) UseChar(static_cast<uint8_t>(C));
}

void TPDFFont::UseChar(uint8_t C) {
  // Standard fonts embed nothing and composite fonts record glyphs, so neither keeps a byte list.
  if (IsStandard || IsUnicode) return;
  UsedChars[C] = true;
  // Text already placed relies on this width, so a later ShownByteWidth may not replace it.
  WidthSettled[C] = true;
  // The range starts inverted at 255..0, so the first byte sets both ends: 'A' gives 65..65, and
  // 'z' after it 65..122. First > Last therefore means that nothing was shown.
  LastUsed = std::max<int>(LastUsed, C);
  FirstUsed = std::min<int>(FirstUsed, C);
}

int TPDFFont::GetAscent() const { return IsStandard ? StandardFontAscents[StandardIndex] : Ascent; }

double TPDFFont::ShownByteWidth(uint8_t C, double Wanted) {
  if (IsStandard || IsUnicode) return ByteWidth(C);
  // Only the first call can change the width: 556.4 is stored as 556, and a later 560 still gets
  // 556. A wanted value that is not finite, negative or above 10000 leaves the face's own advance,
  // yet the byte is settled all the same.
  if (!WidthSettled[C] && std::isfinite(Wanted) && Wanted >= 0 && Wanted <= 10000) Widths[C] = std::round(Wanted);
  WidthSettled[C] = true;
  return Widths[C];
}

double TPDFFont::ByteWidth(uint8_t C) const {
  if (IsStandard) return StandardFontWidths[StandardIndex][C];
  if (!IsUnicode) return Widths[C];
  return GetWidth(WinAnsiToUnicode(C));
}

uint16_t TPDFFont::GetGlyph(char32_t C) { return TTFData ? TTFData->GetGlyph(C) : 0; }

// A width fixed for the glyph takes precedence over the face's own. GlyphOf is used here because
// measuring must not mark the glyph as used, which GetGlyph does.
double TPDFFont::GetWidth(char32_t C) const {
  if (TTFData) {
    const auto& Shown = TTFData->ShownWidths();
    // Skips the glyph lookup while no glyph has a width of its own.
    if (!Shown.empty())
      if (const auto It = Shown.find(TTFData->GlyphOf(C)); It != Shown.end()) return It->second;
    return TTFData->GetWidth(C);
  }
  return FSized ? FSized->CharAdvance(C) : 0;
}

double TPDFFont::ShownGlyphWidth(char32_t C, uint16_t G, double Wanted) {
  if (!TTFData) return GetWidth(C);
  // The insertion succeeds once per glyph, so only the first wanted width counts, even when it is
  // out of range. The key is the glyph, so characters sharing one also share its width.
  if (FSettledGlyphs.insert(G).second && std::isfinite(Wanted) && Wanted >= 0 && Wanted <= 10000)
    TTFData->SetShownWidth(G, std::round(Wanted));
  const auto It = TTFData->ShownWidths().find(G);
  return It != TTFData->ShownWidths().end() ? It->second : TTFData->GetWidth(C);
}

bool TPDFFont::HasGlyph(char32_t C) const { return TTFData && TTFData->HasGlyph(C); }

// Null until LoadMetrics has opened the face.
std::shared_ptr<TFontFace> TPDFFont::SharedFace() const { return FSized ? FSized->SharedFace() : nullptr; }

std::string TPDFFont::BaseFontName() const {
  if (IsStandard) return StandardFontNames[StandardIndex];
  std::string Name = FSized ? FSized->Face().PostScriptName() : std::string();
  if (Name.empty()) {
    // A face without a PostScript name: the family name with its blanks, and the style spelled out.
    Name = FontName;
    if (Style.Contains(fsBold)) Name += " Bold";
    if (Style.Contains(fsItalic)) Name += " Italic";
  }
  return EscapeName(Name);
}

void TPDFFont::Save(TPDFDocument& Document) {
  if (!Used) return;
  if (IsStandard)
    SaveStandard(Document);
  else if (IsUnicode)
    SaveUnicode(Document);
  else
    SaveSimple(Document);
}

int TPDFFont::SaveToUnicode(TPDFDocument& D, int First, int Last, const std::array<bool, 256>* Shown) {
  std::vector<std::pair<uint32_t, char32_t>> Codes;
  for (int B = First; B <= Last; ++B) {
    if (Shown && !(*Shown)[static_cast<size_t>(B)]) continue;
    char32_t C = WinAnsiToUnicode(static_cast<uint8_t>(B));
    // The text map must follow the same decoding that LoadMetrics used for the widths.
    if (Symbolic && FSized) {
      const std::u16string U = FSized->DecodeBytes(std::string(1, static_cast<char>(B)));
      C = U.empty() ? 0 : U[0];
    }
    // A byte without a character is left out of the map instead of being mapped to zero.
    if (C != 0) Codes.emplace_back(static_cast<uint32_t>(B), C);
  }
  if (Codes.empty()) return 0;
  int Number = 0;
  D.WriteStreamObject(Number, ToUnicodeCMap(Resource, 1, Codes), true);
  return Number;
}

void TPDFFont::SaveStandard(TPDFDocument& D) {
  // The Latin faces show WinAnsi bytes; the two symbol faces have codes of their own.
  const int Map = StandardIndex < StandardSymbolIndex ? SaveToUnicode(D, 32, 255, nullptr) : 0;
  // The map was written first because it is an object of its own and cannot be started inside this
  // one.
  D.StartObject(ObjectNumber);
  D.WriteLine("/Type /Font");
  D.WriteLine("/Subtype /Type1");
  D.WriteLine("/BaseFont /" + std::string(StandardFontNames[StandardIndex]));
  if (StandardIndex < StandardSymbolIndex) D.WriteLine("/Encoding /WinAnsiEncoding");
  D.WriteLine("/FirstChar 32");
  D.WriteLine("/LastChar 255");
  if (Map) D.WriteLine("/ToUnicode " + Ref(Map));
  D.EndDictionary();
  D.EndObject();
}

std::string TPDFFont::SubsetTag(const std::string& Program) {
  const TMD5Digest Digest = MD5Buffer(Program.data(), Program.size());
  std::string Tag;
  // The remainder of 25 keeps the letters within A to Y: a digest byte of 75 gives 'A', and 255
  // gives 'F'.
  for (int I = 0; I < 6; ++I) Tag += static_cast<char>('A' + Digest[I] % 25);
  return Tag + "+";
}

void TPDFFont::MakeProgram(TPDFFontProgram& Program, std::string Bytes, bool Ahead) {
  Program.Bytes = std::move(Bytes);
  if (!Program.Bytes.empty()) {
    Program.Tag = SubsetTag(Program.Bytes);
    // Font programs are written once and read by every viewer: worth the best compression.
    if (Ahead) Program.Deflated = TDeflater(dlMax).Compress(Program.Bytes);
  }
  // Set for an empty program too, so that a face which embeds nothing is not tried again.
  Program.Made = true;
}

std::function<void()> TPDFFont::ProgramMaker() {
  if (!Used || IsStandard) return nullptr;
  if (IsUnicode) {
    if (FProgram.Made) return nullptr;
    // The task holds a bare pointer to the font, which must outlive it.
    return [this] { MakeProgram(FProgram, TTFData->CanEmbed() ? TTFData->FontFile() : std::string(), true); };
  }
  // The first size of the face saved writes the program: the first used one in the list.
  if (!FaceProgram) {
    FaceProgram = std::make_shared<TPDFFaceProgram>();
    FaceProgram->Sizes.push_back(this);
  }
  // The claim is made when the task is handed out, not when it runs, so another size asking
  // meanwhile gets none. The flag is a plain bool: calls for sizes of one face must not overlap.
  if (FaceProgram->Claimed || FaceProgram->Program.Made) return nullptr;
  FaceProgram->Claimed = true;
  return [this] { MakeProgram(FaceProgram->Program, FaceProgramBytes(), true); };
}

int TPDFFont::SaveFontFile(TPDFDocument& D, const TPDFFontProgram& Program) {
  if (Program.Bytes.empty()) return 0;
  int Number = 0;
  // Length1 is the length before compression, whichever branch writes the stream.
  const std::vector<std::string> Entries = {"/Length1 " + std::to_string(Program.Bytes.size())};
  if (!Program.Deflated.empty())
    D.WriteDeflatedStreamObject(Number, Program.Deflated, Entries);
  else
    D.WriteStreamObject(Number, Program.Bytes, true, Entries, dlMax);
  return Number;
}

int TPDFFont::SaveDescriptor(TPDFDocument& D, const std::string& Name, int FontFile) {
  const TOutlineTextMetric& M = OutlineMetrics;
  int Number = 0;
  D.StartObject(Number);
  D.WriteLine("/Type /FontDescriptor");
  D.WriteLine("/Ascent " + std::to_string(M.otmAscent));
  const TFontFace& Face = FSized->Face();
  D.WriteLine("/CapHeight " + std::to_string(M.otmsCapEmHeight));
  D.WriteLine("/Descent " + std::to_string(M.otmDescent));
  // Symbol faces map their own codes, and a composite font's glyphs reach beyond the standard
  // Latin set: both are symbolic, so viewers do not re-encode them.
  D.WriteLine("/Flags " + std::to_string(DescriptorFlags(Face, Symbolic || IsUnicode || Face.HasSymbolCmap())));
  D.WriteLine("/FontBBox [" + std::to_string(M.otmrcFontBox.Left) + " " + std::to_string(M.otmrcFontBox.Bottom) + " " +
              std::to_string(M.otmrcFontBox.Right) + " " + std::to_string(M.otmrcFontBox.Top) + "]");
  // Must equal the BaseFont of the font dictionary, subset tag included, so callers pass the
  // finished name.
  D.WriteLine("/FontName /" + Name);
  // The metrics give tenths of a degree; the file wants degrees.
  D.WriteLine("/ItalicAngle " + FormatNumber(M.ItalicAngleDegrees));
  D.WriteLine("/StemV " + std::to_string(DescriptorStemV(Face)));
  if (FontFile) D.WriteLine("/FontFile2 " + Ref(FontFile));
  D.EndDictionary();
  D.EndObject();
  return Number;
}

void TPDFFont::FaceShown(std::array<bool, 256>& Shown, int& First, int& Last) const {
  Shown.fill(false);
  // Starts inverted, so sizes that showed nothing leave the range alone. Sizes showing 65..90 and
  // 97..122 give 65..122.
  First = 255;
  Last = 0;
  for (const TPDFFont* F : FaceProgram->Sizes) {
    for (size_t B = 0; B < Shown.size(); ++B) Shown[B] = Shown[B] || F->UsedChars[B];
    First = std::min(First, F->FirstUsed);
    Last = std::max(Last, F->LastUsed);
  }
}

std::string TPDFFont::FaceProgramBytes() const {
  // The program holds the glyphs of the bytes shown, at every size. Symbol faces address
  // their glyphs by their own codes, which a WinAnsi subset cannot carry; they stay outside
  // the file.
  if (!Embedded || Symbolic || !EmbeddingAllowed(EmbeddingFlags(FaceTableSource(FSized->SharedFace())))) return {};
  std::array<bool, 256> Shown;
  int First, Last;
  FaceShown(Shown, First, Last);
  std::vector<uint16_t> Codes;
  for (size_t B = 0; B < Shown.size(); ++B)
    if (Shown[B]) Codes.push_back(WinAnsiToUnicode(static_cast<uint8_t>(B)));
  // With nothing shown there is no subset to build, and the face is only named.
  if (Codes.empty()) return {};
  return TAnsiFontSubset(FaceTableSource(FSized->SharedFace())).Build(Codes);
}

void TPDFFont::SaveFaceProgram(TPDFDocument& D) {
  if (!FaceProgram) {
    FaceProgram = std::make_shared<TPDFFaceProgram>();
    FaceProgram->Sizes.push_back(this);
  }
  // A descriptor number other than 0 marks the face as written; later sizes stop here and reuse
  // the stored name and numbers.
  if (FaceProgram->Descriptor) return;
  std::array<bool, 256> Shown;
  int First, Last;
  FaceShown(Shown, First, Last);
  TPDFFontProgram& Program = FaceProgram->Program;
  // Reached without a program when no task ran ahead; compression is then left to SaveFontFile.
  if (!Program.Made) MakeProgram(Program, FaceProgramBytes(), false);
  // The tag comes from the program's bytes, so the name can only be formed once the program is
  // made.
  FaceProgram->Name = Program.Tag + BaseFontName();
  FaceProgram->Descriptor = SaveDescriptor(D, FaceProgram->Name, SaveFontFile(D, Program));
  // The program's bytes are written: only the name and numbers are kept for the other sizes.
  Program = TPDFFontProgram();
  // Resetting the program cleared this mark; without it the subset could be built again.
  Program.Made = true;
  // One map serves every size: a code stands for the same character in each.
  if (First > Last) First = Last = 32;  // selected but never shown: one valid entry
  // Tells a single shown byte from the placeholder. If only 65 was shown, Shown[65] is true and
  // the filter applies; if nothing was, Shown[32] is false and null lets code 32 be mapped.
  const bool AnyShown = First != Last || Shown[static_cast<size_t>(First)];
  FaceProgram->ToUnicode = SaveToUnicode(D, First, Last, AnyShown ? &Shown : nullptr);
}

void TPDFFont::SaveSimple(TPDFDocument& D) {
  int First = FirstUsed, Last = LastUsed;
  if (First > Last) First = Last = 32;  // selected but never shown: one valid entry
  std::string W;
  for (int B = First; B <= Last; ++B) {
    // Unused bytes inside the range still need an entry, since widths are found by position: with
    // 65 and 67 used, 66 gets 0. First == Last keeps the real width for the placeholder 32.
    W += UsedChars[B] || First == Last ? FormatNumber(Widths[B]) + " " : "0 ";
    if (B % 16 == 0) W += "\r\n";
  }
  // Writes objects of its own, so it must run before StartObject below, and it fills the name and
  // numbers read next.
  SaveFaceProgram(D);
  const std::string& Name = FaceProgram->Name;
  const int Descriptor = FaceProgram->Descriptor;
  const int Map = FaceProgram->ToUnicode;
  D.StartObject(ObjectNumber);
  D.WriteLine("/Type /Font");
  D.WriteLine("/Subtype /TrueType");
  D.WriteLine("/BaseFont /" + Name);
  D.WriteLine("/FirstChar " + std::to_string(First));
  D.WriteLine("/LastChar " + std::to_string(Last));
  D.WriteLine(Symbolic ? "/Encoding /MacRomanEncoding" : "/Encoding /WinAnsiEncoding");
  D.WriteLine("/FontDescriptor " + Ref(Descriptor));
  D.WriteLine("/Widths [" + W + "]");
  if (Map) D.WriteLine("/ToUnicode " + Ref(Map));
  D.EndDictionary();
  D.EndObject();
}

void TPDFFont::SaveUnicode(TPDFDocument& D) {
  // A face whose licence forbids embedding is named only; viewers substitute it.
  if (!FProgram.Made) MakeProgram(FProgram, TTFData->CanEmbed() ? TTFData->FontFile() : std::string(), false);
  // Taken now because the program is emptied below, once written, while the glyph map still
  // depends on the answer.
  const bool Embeds = !FProgram.Bytes.empty();
  const std::string Name = FProgram.Tag + BaseFontName();
  const int Descriptor = SaveDescriptor(D, Name, SaveFontFile(D, FProgram));
  FProgram = TPDFFontProgram();
  FProgram.Made = true;
  // The content streams show the face's glyph numbers; the subset numbers its glyphs densely.
  int GlyphMap = 0;
  if (const std::string Map = Embeds ? TTFData->CIDToGIDMap() : std::string(); !Map.empty())
    D.WriteStreamObject(GlyphMap, Map, true);
  // The descendant and the text map come before the Type0 dictionary, which needs their object
  // numbers.
  int Descendant = 0;
  D.StartObject(Descendant);
  D.WriteLine("/Type /Font");
  D.WriteLine("/BaseFont /" + Name);
  D.WriteLine("/Subtype /CIDFontType2");
  D.WriteLine("/CIDSystemInfo <</Ordering(Identity)/Registry(Adobe)/Supplement 0>>");
  // The width of any glyph that the W array does not list.
  D.WriteLine("/DW 1000");
  D.WriteLine("/W" + TTFData->GetWidthsText());
  D.WriteLine(GlyphMap ? "/CIDToGIDMap " + Ref(GlyphMap) : std::string("/CIDToGIDMap /Identity"));
  D.WriteLine("/FontDescriptor " + Ref(Descriptor));
  D.EndDictionary();
  D.EndObject();
  int Map = 0;
  D.WriteStreamObject(Map, TTFData->ToUnicode(Resource), true);
  D.StartObject(ObjectNumber);
  D.WriteLine("/Type /Font");
  D.WriteLine("/Subtype /Type0");
  D.WriteLine("/BaseFont /" + Name);
  // Two-byte codes pass unchanged as CIDs, so the text strings can carry the face's glyph numbers
  // directly.
  D.WriteLine("/Encoding /Identity-H");
  D.WriteLine("/DescendantFonts [" + Ref(Descendant) + "]");
  D.WriteLine("/ToUnicode " + Ref(Map));
  D.EndDictionary();
  D.EndObject();
}

}  // namespace quillamy
