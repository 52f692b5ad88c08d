/*
 * Builds small sample documents from list markers and text and draws them, scaled, into a
 * rectangle.
 */
#include "commands/list_preview.h"

#include <algorithm>

#include "layout/rv_report_helper.h"
#include "model/rv_data.h"
#include "model/rv_item.h"
#include "model/rv_list_info.h"
#include "platform/base/arith.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

void HalveListIndents(TRVListInfo& List) {
  for (int I = 0; I < List.Levels().Count(); ++I) {
    TRVListLevel& L = *List.Levels().Items(I);
    L.LeftIndent = Round32(L.LeftIndent / 2.0);
    L.FirstIndent = Round32(L.FirstIndent / 2.0);
    L.MarkerIndent = Round32(L.MarkerIndent / 2.0);
  }
}

void AppendListMarker(TCustomRVData& Data, int32_t ListNo, int32_t Level) {
  // The item count is the index just past the last item, so the marker is appended.
  Data.SetListMarker(Data.GetItemCount(), ListNo, Level, 1, 0, false);
}

void AppendText(TCustomRVData& Data, const std::string& Text, int32_t StyleNo, int32_t Tag, bool LineBreak) {
  Data.AddTextTag(Text, StyleNo, -1, Tag);
  // The flag goes on the item just added, now the last one.
  if (LineBreak) Data.GetItem(Data.GetItemCount() - 1)->SetLineBreakBefore(true);
}

void DrawReportInto(TRVReportHelper& Helper, TCanvas& Canvas, const TRect& Rect) {
  const int32_t W = Rect.Width(), H = Rect.Height();
  if (W <= 0 || H <= 0) return;
  Helper.Init(Canvas, W);
  Helper.FormatNextPage(1000);
  TReportViruZovi& View = Helper.GetViruZovi();
  // LastPageEnd needs the page formatted first. Content 186 high in a 67 by 93 cell gives a view
  // of 134 by 186, drawn at half size without distortion.
  View.ClientHeight = std::max(Helper.LastPageEnd(), H);
  View.ClientWidth = MulDiv(W, View.ClientHeight, H);
  Helper.DrawPreview(1, Canvas, Rect);
}

}  // namespace quillamy
