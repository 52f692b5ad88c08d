// A document for table layout tests on a canvas of known advances: text style 0 is the
// monospaced face at 15 points, so at 96 dpi every character is 12 pixels wide; the stand-in
// control has no margins, so a table gets the whole client width.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/engine_registration.h"
#include "layout/rv_fixed_width_data.h"
#include "model/rv_style.h"
#include "platform/graphics/device_caps.h"
#include "platform/graphics/measuring_canvas.h"
#include "tables/rv_table_item.h"

namespace quillamy::test {

inline std::unique_ptr<TRVStyle> MakeTableStyle() {
  auto S = std::make_unique<TRVStyle>();
  S->TextStyles().Clear();
  S->ParaStyles().Clear();
  TFontInfo* F = S->TextStyles().Add();
  F->FontName = "Courier New";
  F->Size = 15;
  S->ParaStyles().Add();
  // Paragraph 1 never wraps: its text is as wide as a cell's minimum.
  S->ParaStyles().Add()->Options |= rvpaoNoWrap;
  return S;
}

struct TFixedTableDoc {
  explicit TFixedTableDoc(int32_t Width, int Dpi = 96) {
    RegisterEngine();
    Style = MakeTableStyle();
    Canvas = std::make_unique<TMeasuringCanvas>(TDeviceCaps::ForResolution(Dpi));
    Data = std::make_unique<TRVFixedWidthData>(Style.get(), Canvas.get());
    Data->ClientWidth = Width;
    Data->ClientHeight = 100000;
    Data->LeftMargin = Data->RightMargin = Data->TopMargin = Data->BottomMargin = 0;
  }
  ~TFixedTableDoc() { Data->Clear(); }
  // A table of Rows x Cols at the end of Into (the document by default).
  TRVTableItemInfo* Table(int Rows, int Cols, TCustomRVData* Into = nullptr) {
    TCustomRVData* D = Into ? Into : Data.get();
    auto T = TRVTableItemInfo::CreateSized(Rows, Cols, D);
    Last = T.get();
    T->ParaNo = 0;
    D->AddItem(std::string(), std::move(T));
    return Last;
  }
  // The cell's document becomes one line of text that never wraps (12 pixels a character).
  static void Text(TRVTableItemInfo* T, int Row, int Col, const std::string& S) {
    TRVTableCellData* C = T->GetCell(Row, Col);
    C->Clear();
    C->AddText(S, 0, 1);
  }
  // A cell document with no items at all (height 0).
  static void Empty(TRVTableItemInfo* T, int Row, int Col) { T->GetCell(Row, Col)->Clear(); }
  void AddText(const std::string& S) { Data->AddText(S, 0, 0); }
  void Format() { Data->FormatAll(); }

  std::unique_ptr<TRVStyle> Style;
  std::unique_ptr<TMeasuringCanvas> Canvas;
  std::unique_ptr<TRVFixedWidthData> Data;
  TRVTableItemInfo* Last = nullptr;
};

}  // namespace quillamy::test
