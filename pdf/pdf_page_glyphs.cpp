// Shaped text on a PDF page: glyph numbers in the font's composite (Identity) form, each
// placed where the layout put it, with the characters they stand for.
#include <algorithm>
#include <cmath>

#include "pdf/pdf_font.h"
#include "pdf/pdf_font_ledger.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_page_text.h"
#include "pdf/pdf_strings.h"
#include "pdf/truetype_unicode_data.h"
#include "pdf/writer_utils.h"

namespace quillamy {

void TPDFPageText::GlyphTextOut(const std::vector<uint16_t>& Glyphs, const std::vector<float>& XAdvances,
                                const std::vector<float>& YAdvances, const TGlyphSource* Source, double X, double Y,
                                double Angle) {
  if (Glyphs.empty()) return;
  const double Off = GetBaselineOffset();
  const double XP = FPage.ToPdfX(X), YP = FPage.ToPdfY(Y);
  const double A = Angle * 3.14159265358979323846 / 180.0;
  DropRun();
  if (Angle != 0)
    SetTextPosition(XP + Off * std::sin(A), YP - Off * std::cos(A));
  else
    SetTextPosition(XP, YP - Off);
  if (Angle != FTextAngle) SetTextAngle(Angle);
  FTextAngle = Angle;
  SelectFont(true);
  TTTFData* Data = FFont->IsUnicode ? FFont->TTFData.get() : nullptr;
  if (!Data || !(FSize > 0)) {
    // A face without glyph outlines to address: the characters, as plain text.
    if (Source && !Source->Text.empty()) WideTextOut(Source->Text, X, Y, Angle);
    return;
  }
  // The advances are exact: no scaling but the font's own narrowing or widening, and the
  // character spacing is in them already.
  const double Scaling = std::round(FGlyphWidthScale * 1e6) / 1e4;
  const double Widths = Scaling / 100.0;  // what the scaling does to widths and adjustments
  if (Stale(FWrittenScaling, Scaling)) Write(FWrittenScaling, Scaling, " Tz");
  if (FCharSpacing != 0) {
    FPage.AppendOperator("0 Tc");
    FCharSpacing = 0;
  }
  // Glyphs that stand for one character each map back to it through the font's ToUnicode
  // map. A cluster of several characters or glyphs (a ligature, a letter with its marks, a
  // conjunct, a vowel drawn before its consonant) is marked with its characters as they are
  // written, which readers take in place of its glyphs.
  const double Scale = FPage.Scale();
  std::string Array;
  double Pen = 0, Target = 0, Rise = 0, WantedRise = 0;
  auto Flush = [&] {
    if (Array.empty()) return;
    FPage.AppendOperator("[" + Array + "] TJ");
    Array.clear();
  };
  auto Show = [&](size_t I) {
    const uint16_t G = Glyphs[I];
    if (WantedRise != Rise) {
      Flush();
      FPage.AppendOperator(FormatNumber(WantedRise) + " Ts");
      Rise = WantedRise;
    }
    const double Gap = Target - Pen;
    if (std::fabs(Gap) > 0.0005) {
      Array += FormatNumber(-Gap * 1000.0 / (FSize * Widths));
      Pen = Target;
    }
    Array += "<" + WordToHex(G) + ">";
    Pen += FUse->GlyphWidth(G) * FSize * Widths / 1000.0;
    Target += (I < XAdvances.size() ? XAdvances[I] : 0) / Scale;
    WantedRise -= (I < YAdvances.size() ? YAdvances[I] : 0) / Scale;
  };
  // Marks drawn over their letters (vowel points, accents) look to readers like text that
  // overlaps or leaves the line, and would split the word. Their letters carry the whole
  // cluster's text, and the marks are drawn after the word, as text of their own that says
  // nothing.
  struct TMark {
    size_t Glyph;
    double Target, Rise;
  };
  std::vector<TMark> Marks;
  auto Defer = [&](size_t I) {
    Marks.push_back({I, Target, WantedRise});
    Target += (I < XAdvances.size() ? XAdvances[I] : 0) / Scale;
    WantedRise -= (I < YAdvances.size() ? YAdvances[I] : 0) / Scale;
  };
  auto ShowMarks = [&] {
    if (Marks.empty()) return;
    const double KeepTarget = Target, KeepRise = WantedRise;
    Flush();
    FPage.AppendOperator("/Span <</ActualText ()>> BDC");
    for (const TMark& M : Marks) {
      Target = M.Target;
      WantedRise = M.Rise;
      Show(M.Glyph);
    }
    Flush();
    FPage.AppendOperator("EMC");
    Target = KeepTarget;
    WantedRise = KeepRise;
    Marks.clear();
  };
  // A mark is a glyph of no width of its own.
  auto Spans = [&](size_t I) { return FUse->GlyphWidth(Glyphs[I]) != 0; };
  const size_t Known = Source ? std::min(Source->Clusters.size(), Glyphs.size()) : 0;
  for (size_t I = 0; I < Glyphs.size();) {
    if (I >= Known) {
      FUse->UseGlyph(Glyphs[I], u"");
      FUse->SettleGlyph(Glyphs[I]);
      Show(I++);
      continue;
    }
    const auto Cluster = Source->Clusters[I];
    size_t E = I + 1;
    while (E < Known && Source->Clusters[E] == Cluster) ++E;
    const std::u16string Chars = Source->Text.substr(Cluster.first, Cluster.second - Cluster.first);
    if (Chars.find(u' ') != std::u16string::npos) ShowMarks();
    // Where each glyph of the cluster is the face's own glyph of one of its characters (a
    // letter and its marks), each maps to that character; otherwise the first glyph maps to
    // them all and the cluster is marked with its text.
    std::vector<char16_t> Own(E - I, 0);
    std::u16string Left = Chars;
    bool Each = Chars.size() == E - I;
    for (size_t K = I; K < E && Each; ++K) {
      Each = false;
      for (char16_t& C : Left)
        if (C && FUse->HasGlyph(C) && FUse->GlyphOf(C) == Glyphs[K]) {
          Own[K - I] = C;
          C = 0;
          Each = true;
          break;
        }
    }
    const bool RightToLeft =
        !Chars.empty() && Chars[0] >= 0x0590 && (Chars[0] < 0x0900 || (Chars[0] >= 0xFB1D && Chars[0] < 0xFF00));
    if (Each) {
      // Readers put such glyphs in reading order by their places: they must stand in the
      // characters' order, reversed in right-to-left writing.
      const std::u16string Seen(Own.begin(), Own.end());
      Each = Seen == (RightToLeft ? std::u16string(Chars.rbegin(), Chars.rend()) : Chars);
    }
    // Readers take right-to-left text from the page from the left and turn it around one
    // character at a time, so a right-to-left ligature maps to its letters as seen: reversed.
    const std::u16string Mapped = RightToLeft ? std::u16string(Chars.rbegin(), Chars.rend()) : Chars;
    for (size_t K = I; K < E; ++K) {
      FUse->UseGlyph(Glyphs[K], Each ? std::u16string(1, Own[K - I]) : K == I ? Mapped : std::u16string());
      FUse->SettleGlyph(Glyphs[K]);
    }
    size_t Spacing = 0;
    for (size_t K = I; K < E; ++K) Spacing += Spans(K) ? 1 : 0;
    const bool WithMarks = Spacing > 0 && Spacing < E - I && !Chars.empty();
    const bool Marked = WithMarks || (!Each && !Chars.empty() && !RightToLeft);
    if (Marked) {
      Flush();
      FPage.AppendOperator("/Span <</ActualText <" + UnicodeToHex(Mapped) + ">>> BDC");
    }
    for (size_t K = I; K < E; ++K) {
      if (WithMarks && !Spans(K))
        Defer(K);
      else
        Show(K);
    }
    if (Marked) {
      Flush();
      FPage.AppendOperator("EMC");
    }
    I = E;
  }
  ShowMarks();
  Flush();
  if (Rise != 0) FPage.AppendOperator("0 Ts");
  if (FStyle.Contains(fsUnderline) || FStyle.Contains(fsStrikeOut)) Decorate(Target);
}

}  // namespace quillamy
