#include "pdf/pdf_font_ledger.h"

#include <cmath>
#include <optional>

#include "pdf/font_registry.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"
#include "pdf/truetype_unicode_data.h"
#include "pdf/writer_utils.h"

namespace quillamy {

namespace {

// The advances a font takes as a width of its own (TPDFFont::ShownByteWidth's rule).
bool Acceptable(double Wanted) { return std::isfinite(Wanted) && Wanted >= 0 && Wanted <= 10000; }

bool SimpleTrueType(const TPDFFont& F) { return !F.IsStandard && !F.IsUnicode; }

}  // namespace

// A glyph settled in the document stays settled, with the width it was shown at, for good: the
// conversions on one thread keep those they found, by the font's serial, and a later page on
// the thread takes them from here instead of under the document's font lock, which every page
// thread and the turn's commits share. A composite font's glyphs are settled by the first pages,
// and the pages after look up nearly all their glyphs here.
std::shared_ptr<TPDFFontUse::TSettledGlyphs> TPDFFontUse::SettledSeen(uint64_t Font) {
  thread_local std::unordered_map<uint64_t, std::shared_ptr<TSettledGlyphs>> Seen;
  auto It = Seen.find(Font);
  if (It == Seen.end()) {
    if (Seen.size() >= 64) Seen.clear();  // a document shows a handful of fonts; keep memory bounded
    It = Seen.emplace(Font, std::make_shared<TSettledGlyphs>()).first;
  }
  return It->second;
}

TPDFFontUse::TPDFFontUse(TPDFFont& Font, std::mutex* Lock) : FFont(Font), FLock(Lock) {
  if (Through()) return;
  if (Font.TTFData) FSettledSeen = SettledSeen(Font.Serial());
  if (!SimpleTrueType(Font)) return;
  // All 256 at once: a page shows most of the characters it shows at all many times.
  FBytes = std::make_unique<TByteState>();
  {
    // One copy under the lock, which the lane's commits and every page thread share; the
    // page's own working copy is made from it after.
    std::lock_guard<std::mutex> G(*FLock);
    FBytes->Before = Font.Widths;
    FBytes->GlobalSettled = Font.WidthSettled;
  }
  FBytes->Width = FBytes->Before;
  FBytes->Settled = FBytes->GlobalSettled;
}

void TPDFFontUse::MarkUsed() {
  if (Through())
    FFont.Used = true;
  else
    FSelected = true;
}

double TPDFFontUse::ByteWidth(uint8_t C) {
  if (Through() || FFont.IsStandard) return FFont.ByteWidth(C);
  if (FFont.IsUnicode) return GetWidth(WinAnsiToUnicode(C));
  TByteState& B = *FBytes;
  if (!B.Settled[C]) B.ReadUnsettled[C] = true;
  return B.Width[C];
}

double TPDFFontUse::ShownByteWidth(uint8_t C, double Wanted) {
  if (Through()) return FFont.ShownByteWidth(C, Wanted);
  if (!SimpleTrueType(FFont)) return ByteWidth(C);
  TByteState& B = *FBytes;
  if (!B.Settled[C]) {
    if (Acceptable(Wanted)) B.Width[C] = std::round(Wanted);
    B.Settled[C] = B.LocalSettled[C] = true;
  }
  return B.Width[C];
}

void TPDFFontUse::UseChar(uint8_t C) {
  if (Through()) return FFont.UseChar(C);
  if (!SimpleTrueType(FFont)) return;
  TByteState& B = *FBytes;
  B.Used[C] = true;
  // A character shown keeps the width it has.
  if (!B.Settled[C]) B.Settled[C] = B.LocalSettled[C] = true;
}

double TPDFFontUse::ShowUnsettledByte(uint8_t C, double Wanted) {
  const double W = ShownByteWidth(C, Wanted);
  // The width just taken settled the byte: being shown is all UseChar has left to note.
  if (FBytes)
    FBytes->Used[C] = true;
  else
    UseChar(C);
  return W;
}

void TPDFFontUse::UseChars(const std::string& Text) {
  for (char C : Text) UseChar(static_cast<uint8_t>(C));
}

TPDFFontUse::TCharState& TPDFFontUse::Char(char32_t C) {
  auto [It, New] = FChars.try_emplace(C);
  if (!New) return It->second;
  TCharState& S = It->second;
  const TTTFData& Data = *FFont.TTFData;
  // Nearly every character shown is one the face's own map gives a glyph: that answer was
  // fixed when the face was loaded and needs no lock, which every page thread would
  // otherwise take for each new character of each page.
  if (const TTTFData::TCharMapEntry* E = Data.MappedUnit(C)) {
    S.Glyph = E->Glyph;
    S.Width = E->Width;
    S.Has = true;
    return S;
  }
  // The lookup may note a character beyond the BMP, or a stand-in, in the face's data.
  std::lock_guard<std::mutex> G(*FLock);
  S.Glyph = Data.GlyphOf(C);
  S.Width = static_cast<int16_t>(Data.GetWidth(C));
  S.Has = Data.HasGlyph(C);
  return S;
}

TPDFFontUse::TGlyphState& TPDFFontUse::Glyph(uint16_t G) {
  auto [It, New] = FGlyphs.try_emplace(G);
  if (!New) return It->second;
  TGlyphState& S = It->second;
  if (FSettledSeen)
    if (const auto Seen = FSettledSeen->find(G); Seen != FSettledSeen->end()) return S = Seen->second;
  std::lock_guard<std::mutex> L(*FLock);
  S.GlobalSettled = FFont.GlyphSettled(G);
  if (const TTTFData* Data = FFont.TTFData.get()) {
    const auto& Shown = Data->ShownWidths();
    if (const auto Found = Shown.find(G); Found != Shown.end()) {
      S.HasShown = true;
      S.Shown = Found->second;
    } else {
      S.Base = Data->ShownGlyphWidth(G);
    }
  }
  if (S.GlobalSettled && FSettledSeen) FSettledSeen->emplace(G, S);
  return S;
}

uint16_t TPDFFontUse::GetGlyph(char32_t C) {
  if (Through()) return FFont.GetGlyph(C);
  if (!FFont.TTFData) return 0;
  TCharState& S = Char(C);
  S.Used = true;
  return S.Glyph;
}

double TPDFFontUse::GetWidth(char32_t C) {
  if (Through() || !FFont.TTFData) return FFont.GetWidth(C);
  const TCharState& Ch = Char(C);
  TGlyphState& S = Glyph(Ch.Glyph);
  if (S.HasShown) return S.Shown;
  if (!S.Settled()) S.ReadUnsettled = true;
  return Ch.Width;
}

double TPDFFontUse::ShownGlyphWidth(char32_t C, uint16_t G, double Wanted) {
  if (Through()) return FFont.ShownGlyphWidth(C, G, Wanted);
  if (!FFont.TTFData) return GetWidth(C);
  TGlyphState& S = Glyph(G);
  if (!S.Settled()) {
    S.LocalSettled = true;
    if (Acceptable(Wanted)) {
      S.HasShown = true;
      S.Shown = std::round(Wanted);
    }
  }
  return S.HasShown ? S.Shown : Char(C).Width;
}

void TPDFFontUse::SettleGlyph(uint16_t G) {
  if (Through()) return FFont.SettleGlyph(G);
  TGlyphState& S = Glyph(G);
  if (!S.Settled()) S.LocalSettled = true;
}

bool TPDFFontUse::HasGlyph(char32_t C) {
  if (Through()) return FFont.HasGlyph(C);
  return FFont.TTFData && Char(C).Has;
}

uint16_t TPDFFontUse::GlyphOf(char32_t C) {
  if (Through()) return FFont.TTFData->GlyphOf(C);
  return Char(C).Glyph;
}

double TPDFFontUse::GlyphWidth(uint16_t G) {
  if (Through()) return FFont.TTFData->ShownGlyphWidth(G);
  TGlyphState& S = Glyph(G);
  if (S.HasShown) return S.Shown;
  if (!S.Settled()) S.ReadUnsettled = true;
  return S.Base;
}

void TPDFFontUse::UseGlyph(uint16_t G, const std::u16string& Chars) {
  if (Through()) return FFont.TTFData->UseGlyph(G, Chars);
  // The first characters given for a glyph stay: the calls are repeated in their order.
  FGlyphChars.emplace_back(G, Chars);
}

bool TPDFFontUse::Conflicts() const {
  if (FBytes) {
    const TByteState& B = *FBytes;
    for (int C = 0; C < 256; ++C) {
      if (B.GlobalSettled[C] || !(B.ReadUnsettled[C] || B.LocalSettled[C]) || !FFont.WidthSettled[C]) continue;
      const double Now = FFont.Widths[C];
      if ((B.ReadUnsettled[C] && Now != B.Before[C]) || (B.LocalSettled[C] && Now != B.Width[C])) return true;
    }
  }
  for (const auto& [G, S] : FGlyphs) {
    if (S.GlobalSettled || !(S.ReadUnsettled || S.LocalSettled) || !FFont.GlyphSettled(G)) continue;
    std::optional<double> Now;
    if (FFont.TTFData)
      if (const auto It = FFont.TTFData->ShownWidths().find(G); It != FFont.TTFData->ShownWidths().end())
        Now = It->second;
    if (S.ReadUnsettled && Now) return true;
    if (S.LocalSettled && (S.HasShown != Now.has_value() || (Now && *Now != S.Shown))) return true;
  }
  return false;
}

void TPDFFontUse::Apply() {
  if (FSelected) FFont.Used = true;
  if (FBytes) {
    const TByteState& B = *FBytes;
    for (int C = 0; C < 256; ++C) {
      if (B.LocalSettled[C] && !FFont.WidthSettled[C]) {
        FFont.Widths[C] = B.Width[C];
        FFont.WidthSettled[C] = true;
      }
      if (B.Used[C]) FFont.UseChar(static_cast<uint8_t>(C));
    }
  }
  for (const auto& [G, S] : FGlyphs) {
    if (!S.LocalSettled || FFont.GlyphSettled(G)) continue;
    FFont.SettleGlyph(G);
    if (S.HasShown) FFont.TTFData->SetShownWidth(G, S.Shown);  // only fonts with glyph data show widths
  }
  if (!FFont.TTFData) return;
  TTTFData& Data = *FFont.TTFData;
  for (const auto& [C, S] : FChars)
    if (S.Used) Data.GetGlyph(C);
  for (const auto& [G, Chars] : FGlyphChars) Data.UseGlyph(G, Chars);
}

TPDFFontLedger::TPDFFontLedger(TPDFDocument& Document, TMode Mode) : FDocument(Document), FMode(Mode) {}

TPDFFontLedger::~TPDFFontLedger() = default;

void TPDFFontLedger::RequireTurn() {
  if (!Ahead()) return;
  FMissed = true;
  throw EConvertInTurn();
}

TPDFFont* TPDFFontLedger::GetFont(TPDFFonts& Fonts, const std::string& Name, TFontStyles Style, bool Unicode,
                                  double Size) {
  if (FMode == TMode::WriteThrough) return Fonts.GetFont(Name, Style, Unicode, Size);
  for (const TAsked& A : FAsked)
    if (A.Style == Style.Bits() && A.Unicode == Unicode && A.Size == Size && A.Name == Name) return A.Font;
  // A font found for a request stays the answer for the rest of the document (a page
  // converted ahead keeps it to its commit): the pages a thread converted before this one
  // found most of what this one asks for, and it needs no lock then.
  struct TThreadAsked {
    uint64_t Document;
    TAsked Asked;
  };
  thread_local std::vector<TThreadAsked> ThreadAsked;
  const uint64_t Document = FDocument.FontsSerial();
  TPDFFont* Font = nullptr;
  for (const TThreadAsked& T : ThreadAsked) {
    const TAsked& A = T.Asked;
    if (A.Style == Style.Bits() && A.Unicode == Unicode && A.Size == Size && T.Document == Document && A.Name == Name) {
      Font = A.Font;
      break;
    }
  }
  if (!Font) {
    {
      std::lock_guard<std::mutex> G(FDocument.FontLock());
      Font = Fonts.Find(Name, Style, Unicode, Size);
      if (!Font) {
        // Making a font names it and places it among the document's: only in the page's turn.
        RequireTurn();
        Font = Fonts.GetFont(Name, Style, Unicode, Size);
      }
    }
    if (ThreadAsked.size() >= 256) ThreadAsked.clear();  // as FAsked below
    ThreadAsked.push_back({Document, {Name, Style.Bits(), Unicode, Size, Font}});
  }
  // A page asks for a handful of fonts; one that asks for a new one at every record is not
  // searched through ever longer.
  if (FAsked.size() >= 64) FAsked.clear();
  FAsked.push_back({Name, Style.Bits(), Unicode, Size, Font});
  return Font;
}

TPDFFontUse& TPDFFontLedger::Use(TPDFFont& Font) {
  if (const auto It = FUseOf.find(&Font); It != FUseOf.end()) return *FUses[It->second];
  FUses.push_back(std::make_unique<TPDFFontUse>(Font, FMode == TMode::WriteThrough ? nullptr : &FDocument.FontLock()));
  FUseOf.emplace(&Font, FUses.size() - 1);
  return *FUses.back();
}

bool TPDFFontLedger::Commit() {
  if (FMode == TMode::WriteThrough) return true;
  std::lock_guard<std::mutex> G(FDocument.FontLock());
  if (FMode == TMode::Ahead)
    for (const auto& U : FUses)
      if (U->Conflicts()) return false;
  for (const auto& U : FUses) U->Apply();
  return true;
}

}  // namespace quillamy
