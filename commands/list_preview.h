// What the list dialogs share to show list styles: the halved indents of a preview, a scratch
// document drawn by the report helper scaled into a picture cell, and the text of a list style
// shown in the program's own terms.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/geometry.h"

namespace quillamy {

class TCanvas;
class TCustomRVData;
class TRVListInfo;
class TRVReportHelper;
class TRVStyle;

// Every level gets half its left, first-line and marker indents (halves to even).
void HalveListIndents(TRVListInfo& List);
// Appends a paragraph that starts with a marker of list ListNo at Level (start value 1,
// paragraph style 0, no explicit start).
void AppendListMarker(TCustomRVData& Data, int32_t ListNo, int32_t Level);
// Appends Text to the current paragraph; after a line break within it when LineBreak.
void AppendText(TCustomRVData& Data, const std::string& Text, int32_t StyleNo, int32_t Tag, bool LineBreak);
// Formats the helper's document for a page Rect's width on Canvas's device, one page of height
// 1000, and draws it scaled into Rect: the page's height is the content's or Rect's, whichever is
// larger, and its width grows in proportion.
void DrawReportInto(TRVReportHelper& Helper, TCanvas& Canvas, const TRect& Rect);

}  // namespace quillamy
