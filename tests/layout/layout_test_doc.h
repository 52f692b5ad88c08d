// A laid-out test document on a canvas of fixed, known advances: every text style is the
// monospaced face at 15 points, so at 96 dpi each character is 12 pixels wide (24 at 192 dpi),
// and lines of the stand-in owner wrap at exactly known character counts.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "layout/rv_fixed_width_data.h"
#include "model/rv_style.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/measuring_canvas.h"

namespace quillamy::test {

// Text styles: 0 plain, 1 Unicode, 2 hyperlink, 3 twice as large. Paragraph style 0 plain.
inline std::unique_ptr<TRVStyle> MakeLayoutStyle() {
  auto S = std::make_unique<TRVStyle>();
  S->TextStyles().Clear();
  S->ParaStyles().Clear();
  for (int I = 0; I < 4; ++I) {
    TFontInfo* F = S->TextStyles().Add();
    F->FontName = "Courier New";
    F->Size = I == 3 ? 30 : 15;
    F->Unicode = I == 1;
    F->Jump = I == 2;
  }
  S->ParaStyles().Add();
  return S;
}

struct TLayoutDoc {
  explicit TLayoutDoc(int Dpi = 96, int32_t Width = 120) {
    Style = MakeLayoutStyle();
    Canvas = std::make_unique<TMeasuringCanvas>(TDeviceCaps::ForResolution(Dpi));
    Data = std::make_unique<TRVFixedWidthData>(Style.get(), Canvas.get());
    Data->ClientWidth = Width;
    Data->ClientHeight = 10000;
    Data->LeftMargin = Data->RightMargin = Data->TopMargin = Data->BottomMargin = 0;
  }
  // Adds a paragraph style and answers its number.
  TParaInfo& AddPara(int& No) {
    No = Style->ParaStyles().Count();
    return *Style->ParaStyles().Add();
  }
  std::unique_ptr<TRVStyle> Style;
  std::unique_ptr<TMeasuringCanvas> Canvas;
  std::unique_ptr<TRVFixedWidthData> Data;
};

inline std::string U(const std::u16string& S) { return Utf16ToRawLE(S); }

// "item:offs+length left,top widthxheight", "*" in front for a piece that starts a line,
// then " sb=N" (justification) and " x=N" (line spacing) when not 0; the document height last.
inline std::string DumpLayout(const TCustomRVFormattedData& D) {
  std::ostringstream S;
  for (int I = 0; I < D.DrawItems.Count(); ++I) {
    const TRVDrawLineInfo* L = D.DrawItems[I];
    S << (L->FromNewLine ? "*" : "") << L->ItemNo << ":" << L->Offs << "+" << L->Length << " " << L->Left << ","
      << L->Top << " " << L->Width << "x" << L->Height;
    if (L->SpaceBefore) S << " sb=" << L->SpaceBefore;
    if (L->ExtraSpaceBelow) S << " x=" << L->ExtraSpaceBelow;
    S << " | ";
  }
  S << "h=" << D.DocumentHeight;
  if (!D.Jumps.empty()) {
    S << " jumps";
    for (const auto& J : D.Jumps) S << " " << J->Id << "@" << J->DrawItemNo;
  }
  return S.str();
}

}  // namespace quillamy::test
