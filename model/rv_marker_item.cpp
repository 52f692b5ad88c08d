/*
 * Builds the text of a list marker, measures and paints it, and writes it to RVF, HTML, plain text
 * and RTF. Most of the work starts at GetListLevel, which finds the level's settings in the style
 * sheet from ListNo and Level; without a level the marker paints nothing and exports no text.
 * Numbering has to set Counter and run UpdateDisplayString first, because measuring, painting and
 * the exports read Counter and DisplayString as they stand. MeasureMarker then fills the size
 * fields for layout and returns the glyph shift, which travels through the draw item to
 * PaintMarker.
 */
#include "model/rv_marker_item.h"

#include <algorithm>
#include <vector>

#include "model/rv_data.h"
#include "model/rv_html_bullet_image.h"
#include "model/rv_html_bullet_info.h"
#include "model/rv_image_list_rtf.h"
#include "model/rv_marker_list.h"
#include "model/rv_marker_text.h"
#include "model/rv_picture_rtf.h"
#include "model/rv_rtf_font_table.h"
#include "model/rv_rtf_writer.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "model/rvf_item_header.h"
#include "model/rvf_lines.h"
#include "platform/base/arith.h"
#include "platform/base/code_pages.h"
#include "platform/base/safe_format.h"
#include "platform/base/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/image_list.h"
#include "platform/graphics/metafile.h"

namespace quillamy {

namespace {

// One pattern argument per level: levels 0 to 255 make 256 arguments.
constexpr int ArgumentCount = MaxMarkerLevel + 1;

// The range tests here and in DrawsText rely on the order of the enumerators, so a type inserted
// between the two ends joins the range.
bool IsLetterOrRoman(TRVListType T) { return T >= rvlstLowerAlpha && T <= rvlstUpperRoman; }

bool IsImageListType(TRVListType T) { return T == rvlstImageList || T == rvlstImageListCounter; }

// The image a level of an image-list type shows for a marker: the counting type steps through
// the list from ImageIndex.
int ImageOfLevel(const TRVListLevel& V, int32_t Counter) {
  // Counter 1 shows ImageIndex itself: with ImageIndex 3, Counter 4 gives image 6. The sum is made
  // in 64 bits and clamped, so extreme counters cannot overflow int.
  if (V.ListType != rvlstImageListCounter) return V.ImageIndex;
  return static_cast<int>(std::clamp<int64_t>(int64_t{V.ImageIndex} + Counter - 1, INT32_MIN, INT32_MAX));
}

bool DrawsText(TRVListType T) {
  return T == rvlstBullet || T == rvlstUnicodeBullet || (T >= rvlstDecimal && T <= rvlstUpperRoman);
}

// A level that has no font yet matches no name.
bool FontNamed(const TRVListLevel& L, const char* Name) {
  return L.FontOrNull() && SameText(L.FontOrNull()->GetName(), Name);
}

// 8-bit text of the document's code page as HTML text of the page's encoding.
std::string PageText(const std::string& S, TCustomRVData* RVData, TRVSaveOptions SaveOptions) {
  // Without rvsoUTF8 the bytes pass through unchanged. With no document to ask, the system code
  // page is taken as the source.
  return (SaveOptions & rvsoUTF8) ? AnsiToUTF8(RVData ? RVData->GetDefaultCodePage() : GetACP(), S) : S;
}

}  // namespace

// A level that is too deep shares the settings of the last one: in a style with 3 levels, Level 7
// gives Items(2). The pointer refers into the style sheet, so callers must not delete it or keep
// it past a change of the styles.
TRVListLevel* GetListLevel(const TRVStyle* RVStyle, int32_t ListNo, int32_t Level) {
  if (!RVStyle || ListNo < 0 || Level < 0 || ListNo >= RVStyle->ListStyles().Count()) return nullptr;
  const TRVListLevelCollection& Levels = RVStyle->ListStyles().Items(ListNo)->Levels();
  if (Levels.Count() == 0) return nullptr;
  return Levels.Items(std::min(Level, Levels.Count() - 1));
}

// The values set here replace the member initializers of the class: ListNo becomes 0 instead of -1
// and StartFrom 0 instead of 1. AsMarker tests StyleNo before it casts, so a marker without this
// style number would not be recognised.
TRVMarkerItemInfo::TRVMarkerItemInfo(TCustomRVData* RVData) : TRVRectItemInfo(RVData), RVData_(RVData) {
  StyleNo = rvsListMarker;
  ListNo = 0;
  Level = 0;
  StartFrom = 0;
  SetContinuesPara(false);
}

// Delegating to the short constructor sets StyleNo and the paragraph flag before the list values
// are filled in.
TRVMarkerItemInfo::TRVMarkerItemInfo(TCustomRVData* RVData, int32_t AListNo, int32_t ALevel, int32_t AStartFrom,
                                     bool AReset)
    : TRVMarkerItemInfo(RVData) {
  ListNo = AListNo;
  Level = ALevel;
  StartFrom = AStartFrom;
  Reset = AReset;
}

std::unique_ptr<TRVMarkerItemInfo> TRVMarkerItemInfo::CreateEx(TCustomRVData* RVData, int32_t ListNo, int32_t Level,
                                                               int32_t StartFrom, bool Reset) {
  return std::make_unique<TRVMarkerItemInfo>(RVData, ListNo, Level, StartFrom, Reset);
}

// The cached index is just a guess: a position counts only when the list holds this very marker
// there, so a stale cache costs time but gives no wrong answer. With 5 cached and one marker
// inserted before this one, the third guess, 6, finds it.
int TRVMarkerItemInfo::GetIndexInList(const TRVMarkerList* List) const {
  if (!List) return -1;
  // A marker inserted or removed just before this one moves it by one place.
  for (const int I : {CachedIndex_, CachedIndex_ - 1, CachedIndex_ + 1})
    if (I >= 0 && I < List->Count() && List->Items(I) == this) {
      CachedIndex_ = I;
      return I;
    }
  // A listed count of zero proves that no list holds the marker, so the full search can be
  // skipped.
  CachedIndex_ = MayBeListed() ? List->IndexOf(this) : -1;
  return CachedIndex_;
}

// Walks from this marker up through its parents and puts the number text of level N into Args[N];
// the pattern is filled in at the end. Take a level 2 marker with Counter 4 whose nearest parent
// is at level 0 with Counter 2, all decimal: Args[2] is "4", Args[1] is the StartFrom of level 1,
// and Args[0] is "2".
void TRVMarkerItemInfo::UpdateDisplayString(const TRVStyle* RVStyle, const TRVMarkerList& List, int Index,
                                            const std::vector<int>* LastAtLevel) {
  // Cleared before the early returns, so a marker whose level is gone or has become a picture does
  // not keep its old number.
  DisplayString.clear();
  const TRVListLevel* V = GetLevelInfo(RVStyle);
  if (!V) return;
  if (V->ListType == rvlstBullet) {
    DisplayString = V->FormatString;
    return;
  }
  if (!V->HasTextNumbering()) return;
  // Only the levels the pattern can name get their text.
  std::vector<std::string> Args(MarkerLevelsNamed(V->FormatString, ArgumentCount));
  // C, CList and CIndex belong together: the current marker, the list holding it and its place
  // there. The list is tracked because a parent may be found in a list other than List.
  const TRVMarkerItemInfo* C = this;
  const TRVMarkerList* CList = &List;
  int CIndex = Index;
  // Every step goes to a marker of a smaller level, so the walk ends.
  while (C) {
    // Looked up in this marker's own list style. V exists, so the result can be null only for a
    // negative level.
    const TRVListLevel* CL = GetLevelOfList(RVStyle, C->Level);
    TRVListType T = CL ? CL->ListType : rvlstBullet;
    // Under legal numbering a parent's letter or Roman number turns decimal: a Roman parent with
    // Counter 4 contributes "4" instead of "IV". The marker's own level is excluded and keeps its
    // type.
    if (C->Level < Level && IsLetterOrRoman(T) && (V->Options & rvloLegalStyleNumbering)) T = rvlstDecimal;
    if (C->Level >= 0 && static_cast<size_t>(C->Level) < Args.size())
      Args[static_cast<size_t>(C->Level)] = MarkerNumberToText(C->Counter, T);
    // Level 0 has no smaller level above it, so there is no parent to look for.
    if (C->Level <= 0) break;
    int FoundIndex = -1;
    const TRVMarkerList* FoundList = nullptr;
    bool Found = false;
    // The nearest marker before this one with a smaller level is the parent, hence the largest
    // index among the smaller levels. At level 2 with last indexes 4 (level 0) and 7 (level 1),
    // the parent is 7, and from there the next step gives 4. With 9 and 7 it is 9, and level 1
    // gets its first number below. The table describes List alone and ends at MaxMarkerLevel, so
    // other cases use the ordinary search.
    if (LastAtLevel && CList == &List && C->Level <= MaxMarkerLevel) {
      // The parents of this marker's parents lie before every marker between them and it.
      for (int32_t L = 0; L < C->Level; ++L) FoundIndex = std::max(FoundIndex, (*LastAtLevel)[static_cast<size_t>(L)]);
      // If the table shows no smaller level, the search goes on from the start of List, and the
      // answer may name another list through FoundList.
      Found = FoundIndex >= 0;
      if (Found)
        FoundList = &List;
      else
        Found = List.FindParentMarker(0, C, FoundIndex, FoundList);
    } else {
      Found = CList->FindParentMarker(CIndex, C, FoundIndex, FoundList);
    }
    const TRVMarkerItemInfo* Parent = Found ? FoundList->Items(FoundIndex) : nullptr;
    // With no parent, -1 lets the loop below fill the levels down to 0. For C at level 3 and a
    // parent at level 0 it fills 2 and 1; the parent's own level is written on the next round.
    const int32_t PL = Parent ? Parent->Level : -1;
    // Levels with no marker between the parent and C show their first number.
    for (int32_t L = std::min(C->Level - 1, MaxMarkerLevel); L > PL; --L)
      if (const TRVListLevel* LL = GetLevelOfList(RVStyle, L); LL && static_cast<size_t>(L) < Args.size())
        Args[static_cast<size_t>(L)] = MarkerNumberToText(LL->StartFrom, LL->ListType);
    C = Parent;
    CList = FoundList;
    CIndex = FoundIndex;
  }
  DisplayString = FormatMarkerPattern(V->FormatString, Args);
}

// Copies what defines the marker. Counter, DisplayString, the measured sizes and the cached index
// are left out, since they depend on where the copy ends up and are worked out again there.
void TRVMarkerItemInfo::CopyPropertiesFrom(const TCustomRVItemInfo& Source) {
  if (const auto* S = dynamic_cast<const TRVMarkerItemInfo*>(&Source)) {
    ListNo = S->ListNo;
    Level = S->Level;
    StartFrom = S->StartFrom;
    Reset = S->Reset;
    NoHTMLImageSize = S->NoHTMLImageSize;
  }
  TRVRectItemInfo::CopyPropertiesFrom(Source);
}

// Painting and measuring put the level's font on the canvas and do not restore the previous one,
// so the marker has to report itchangesFont.
bool TRVMarkerItemInfo::TestTrait(TRVItemTrait Trait) const {
  if (Trait == itChangesFont || Trait == itUnicodeText) return true;
  return TRVRectItemInfo::TestTrait(Trait);
}

// Image-list images and raster pictures ask to be printed through a bitmap; metafiles and text go
// straight to the printing canvas.
bool TRVMarkerItemInfo::TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const {
  if (Trait == stPrintAsBitmap) {
    const TRVListLevel* V = GetLevelInfo(RVStyle);
    if (!V) return false;
    if (IsImageListType(V->ListType)) return true;
    return V->ListType == rvlstPicture && V->HasPicture() && !dynamic_cast<const TMetafile*>(V->GetPicture().get());
  }
  if (Trait == stWidthDependent) return true;
  return TRVRectItemInfo::TestStyledTrait(Trait, RVStyle);
}

// ---------------------------------------------------------------------------------------------
// Measuring and drawing

void TRVMarkerItemInfo::ApplyMarkerFont(TCanvas& Canvas, const TRVStyle* RVStyle, TRVListLevel& LevelInfo) const {
  // The level's font was made for the screen: the canvas keeps its own resolution, which the
  // text styles measured after the marker size their fonts by.
  const int CanvasPPI = Canvas.Font().GetPixelsPerInch();
  // Assign brings the level font's resolution along, which is why it is read before and put back
  // after.
  Canvas.Font().Assign(LevelInfo.GetFont());
  Canvas.Font().SetPixelsPerInch(CanvasPPI);
  const int32_t StylePPI = RVStyle ? RVStyle->TextStyles().PixelsPerInch : 0;
  const int32_t Size = LevelInfo.GetFont().GetSize();
  // The height is worked out from points: size 12 at 96 pixels per inch gives 12 * 96 / 72 = 16,
  // set as -16, the GDI form for character height. A style sheet resolution of 0 means that of the
  // canvas. A size of 0 or less leaves the assigned height.
  if (Size > 0) Canvas.Font().SetHeight(-MulDiv(Size, StylePPI != 0 ? StylePPI : CanvasPPI, 72));
  // Spacing or alignment left on the canvas by earlier output would make the measured width differ
  // from the painted one and move the text away from its top left corner at X, Y.
  Canvas.SetTextCharacterExtra(0);
  Canvas.SetTextAlign(TA_LEFT | TA_TOP);
}

// Gets the glyph size W by H, splits W around the marker position into Before and After, and
// widens After to reach the start of the text. The return value has two meanings: the minimum
// width with ForMinWidth, otherwise the shift of the glyph inside its room.
int32_t TRVMarkerItemInfo::MeasureMarker(TCanvas* Canvas, TCustomRVData* RVData, const TRVScreenDeviceRes* Res,
                                         bool ForMinWidth) {
  const TRVStyle* RVStyle = RVData ? RVData->GetRVStyle() : nullptr;
  TRVListLevel* V = GetLevelInfo(RVStyle);
  // Picture sizes and indents are in screen pixels and are scaled to the device; without Res they
  // stay as they are. Text is measured on the canvas itself and is not scaled again.
  auto Dx = [Res](int32_t X) { return Res ? MulDiv(X, Res->DevicePpiX, Res->ScreenPpiX) : X; };
  auto Dy = [Res](int32_t Y) { return Res ? MulDiv(Y, Res->DevicePpiY, Res->ScreenPpiY) : Y; };
  if (ListNo < 0 || Level < 0 || !V) {
    // A minimum-width query must leave the kept sizes alone, since layout still reads them.
    if (!ForMinWidth) Width = Height = Descent = LeftHang = 0;
    return 0;
  }
  int32_t W = 0, H = 0, Desc = 0;
  if (V->ListType == rvlstPicture) {
    if (V->HasPicture()) {
      W = Dx(V->GetPicture()->GetWidth());
      H = Dy(V->GetPicture()->GetHeight());
    }
  } else if (IsImageListType(V->ListType)) {
    if (V->ImageList) {
      W = Dx(V->ImageList->GetWidth());
      H = Dy(V->ImageList->GetHeight());
    }
  } else if (Canvas) {
    // Must set up the same font as PaintMarker and choose between FormatStringW and DisplayString
    // in the same way, or the room would not fit what is painted. Without a canvas a text marker
    // measures as 0.
    ApplyMarkerFont(*Canvas, RVStyle, *V);
    const TSize Ext =
        V->ListType == rvlstUnicodeBullet ? Canvas->TextExtentW(V->FormatStringW) : Canvas->TextExtent(DisplayString);
    W = Ext.cx;
    H = Ext.cy;
    TTextMetric TM{};
    if (Canvas->GetTextMetrics(TM)) Desc = TM.tmDescent;
  }
  // Before lies ahead of the marker position and After behind it. For a centred glyph with W = 15,
  // After is 7 and Before is 8; taking Before as the remainder keeps the sum equal to W for odd
  // widths.
  int32_t Before = 0, After = W;
  if (V->MarkerAlignment == rvmaRight) {
    Before = W;
    After = 0;
  } else if (V->MarkerAlignment == rvmaCenter) {
    After = W / 2;
    Before = W - After;
  }
  // The distance from the marker to the start of the first line's text: indents 48 and 0 with the
  // marker at 24 give 24. A glyph reaching further pushes the text on, and a negative distance
  // loses to After.
  const int32_t Space = Dx(V->LeftIndent + V->FirstIndent - V->MarkerIndent);
  if (ForMinWidth) return std::max(After, Space);
  After = std::max(After, Space);
  Width = Before + After;
  Height = H;
  Descent = Desc;
  const bool RightToLeft = RVData && RVStyle && RVStyle->ParaStyles().IsValidIndex(ParaNo) &&
                           RVData->GetParaBiDiMode(ParaNo) == rvbdRightToLeft;
  // The part before the marker position hangs out to the left as a negative offset, and in
  // right-to-left paragraphs the sign is reversed.
  LeftHang = RightToLeft ? Before : -Before;
  // For a left-aligned glyph with W = 10 and Space = 24, the width is 24 and the shift 14, which
  // puts the glyph at the right end of its room.
  return RightToLeft ? Before + After - W : 0;
}

void TRVMarkerItemInfo::MeasureForWidth(int, TRVDrawLineInfo* DrawItem, bool NoControlResize, TCanvas* Canvas,
                                        TCustomRVData* RVData, const TRVScreenDeviceRes* Res, int& HShift,
                                        int& ADescent, bool) {
  // Measuring writes the kept geometry; a printing pass puts the screen values back after.
  const int32_t KeepW = Width, KeepH = Height, KeepD = Descent, KeepL = LeftHang;
  const int32_t Shift = MeasureMarker(Canvas, RVData, Res, false);
  // Two different shifts share a name: the HShift argument receives the left hang for layout,
  // while the draw item's HShift gets the glyph shift that PaintMarker adds to X.
  HShift = LeftHang;
  ADescent = Descent;
  if (DrawItem) {
    DrawItem->Width = Width;
    DrawItem->Height = Height;
    if (auto* M = dynamic_cast<TRVMarkerDrawLineInfo*>(DrawItem)) M->HShift = Shift;
  }
  // Restoring comes last, because the results handed to the caller and to the draw item are read
  // from these same fields.
  if (NoControlResize) {
    Width = KeepW;
    Height = KeepH;
    Descent = KeepD;
    LeftHang = KeepL;
  }
}

int32_t TRVMarkerItemInfo::MeasureMinWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas, TCustomRVData* RVData) {
  return MeasureMarker(Canvas, RVData, Res, true);
}

// The unscaled size of the picture or image; text markers answer 0 here and in GetContentHeight.
int32_t TRVMarkerItemInfo::GetContentWidth(const TRVStyle* RVStyle) const {
  const TRVListLevel* V = GetLevelInfo(RVStyle);
  if (V && IsImageListType(V->ListType)) return V->ImageList ? V->ImageList->GetWidth() : 0;
  return V && V->ListType == rvlstPicture && V->HasPicture() ? V->GetPicture()->GetWidth() : 0;
}

int32_t TRVMarkerItemInfo::GetContentHeight(const TRVStyle* RVStyle) const {
  const TRVListLevel* V = GetLevelInfo(RVStyle);
  if (V && IsImageListType(V->ListType)) return V->ImageList ? V->ImageList->GetHeight() : 0;
  return V && V->ListType == rvlstPicture && V->HasPicture() ? V->GetPicture()->GetHeight() : 0;
}

// Shared by screen, print and bitmap output, which differ in the position, the colour mode and
// where the style sheet comes from. The sizes are not recomputed here, so the draw item must come
// from a measuring pass with the current text.
void TRVMarkerItemInfo::PaintMarker(int X, int Y, TCanvas& Canvas, const TRVStyle* RVStyle,
                                    const TRVDrawLineInfo* DrawItem, TRVColorMode ColorMode) const {
  TRVListLevel* V = GetLevelInfo(RVStyle);
  if (ListNo < 0 || Level < 0 || !V) return;
  // A draw item of another class, or none, carries no shift, and X is used as given.
  if (const auto* M = dynamic_cast<const TRVMarkerDrawLineInfo*>(DrawItem)) X += M->HShift;
  if (V->ListType == rvlstPicture) {
    if (V->HasPicture()) Canvas.Draw(X, Y, *V->GetPicture());
    return;
  }
  if (IsImageListType(V->ListType)) {
    if (V->ImageList) V->ImageList->Draw(Canvas, X, Y, ImageOfLevel(*V, Counter));
    return;
  }
  ApplyMarkerFont(Canvas, RVStyle, *V);
  // Set after ApplyMarkerFont, whose Assign would overwrite the converted colour.
  Canvas.Font().SetColor(ConvertTextColor(V->GetFont().GetColor(), ColorMode));
  // A clear brush keeps the text from painting a box over the background.
  Canvas.Brush().SetStyle(bsClear);
  if (V->ListType == rvlstUnicodeBullet)
    Canvas.TextOutW(X, Y, V->FormatStringW);
  else
    Canvas.TextOut(X, Y, DisplayString);
}

void TRVMarkerItemInfo::DrawAt(int X, int Y, int, TCanvas& Canvas, TRVItemPaintState, TRVStyle* RVStyle,
                               TRVDrawLineInfo* DrawItem) {
  PaintMarker(X, Y, Canvas, RVStyle, DrawItem, rvcmColor);
}

void TRVMarkerItemInfo::RenderForPrint(TCanvas& Canvas, int X, int Y, TCustomRVData* RVData, const TRVScreenDeviceRes&,
                                       TRVColorMode ColorMode, TRVDrawLineInfo* DrawItem, int) {
  PaintMarker(X, Y, Canvas, RVData ? RVData->GetRVStyle() : nullptr, DrawItem, ColorMode);
}

bool TRVMarkerItemInfo::RenderToBitmap(TBitmap& Bitmap, bool, TCustomRVData*, TRVDrawLineInfo* DrawItem, int,
                                       TRVColorMode ColorMode) {
  // Uses the document kept since construction, not the unnamed parameter, so that document must
  // still exist. The glyph goes to the bitmap's corner, plus the shift of the draw item.
  PaintMarker(0, 0, Bitmap.Canvas(), RVData_ ? RVData_->GetRVStyle() : nullptr, DrawItem, ColorMode);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Registry and style clean-up

void TRVMarkerItemInfo::NotifyMovingToUndoList(int ItemNo, TCustomRVData* RVData, TObject* ContainerUndoItem) {
  TRVRectItemInfo::NotifyMovingToUndoList(ItemNo, RVData, ContainerUndoItem);
  // A marker held for undo is no longer part of the text and must not take part in the numbering.
  if (RVData) RVData->RemoveMarkerFromList(this, false);
}

void TRVMarkerItemInfo::NotifyMovingFromUndoList(int ItemNo, TCustomRVData* RVData) {
  TRVRectItemInfo::NotifyMovingFromUndoList(ItemNo, RVData);
  // Puts the marker back into the numbering. The document gets the item number, so that number
  // must already refer to this marker.
  if (RVData) RVData->AddMarkerToList(ItemNo);
}

void TRVMarkerItemInfo::MarkUsedStyles(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                                       TRVIntegerList& UsedListStyles) {
  TRVRectItemInfo::MarkUsedStyles(UsedTextStyles, UsedParaStyles, UsedListStyles);
  if (ListNo >= 0 && ListNo < UsedListStyles.Count()) UsedListStyles.SetItem(ListNo, 1);
}

void TRVMarkerItemInfo::RemapStyleIndices(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                                          const TRVIntegerList& ListShift) {
  TRVRectItemInfo::RemapStyleIndices(TextShift, ParaShift, ListShift);
  // An entry is the distance to move down plus one, so 1 means the style stays: ListNo 5 with
  // entry 3 becomes 3. Indexes outside the table are left unchanged.
  if (ListNo >= 0 && ListNo < ListShift.Count()) ListNo -= ListShift[ListNo] - 1;
}

bool TRVMarkerItemInfo::GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const {
  if (PropId == rvipNoHTMLImageSize) {
    Value = NoHTMLImageSize ? 1 : 0;
    return true;
  }
  return TRVRectItemInfo::GetExtraIntProperty(PropId, Value);
}

bool TRVMarkerItemInfo::SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value) {
  if (PropId == rvipNoHTMLImageSize) {
    NoHTMLImageSize = Value != 0;
    return true;
  }
  return TRVRectItemInfo::SetExtraIntProperty(PropId, Value);
}

// ---------------------------------------------------------------------------------------------
// RVF

std::string TRVMarkerItemInfo::GetRVFHeaderTail(const TCustomRVData*) const {
  // ParseRVFHeaderTail reads these four numbers in the same order, so the two must change
  // together.
  return Format("%d %d %d %d", {int64_t{ListNo}, int64_t{Level}, int64_t{StartFrom}, int64_t{Reset ? 1 : 0}});
}

bool TRVMarkerItemInfo::ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData*) {
  int32_t L = 0, Lv = 0, S = 0, R = 0;
  // The numbers go into locals first, so a line that breaks off leaves the marker's fields as they
  // were, though Cursor may have advanced.
  if (!RVFReadInteger(Line, Cursor, L) || !RVFReadInteger(Line, Cursor, Lv) || !RVFReadInteger(Line, Cursor, S) ||
      !RVFReadInteger(Line, Cursor, R))
    return false;
  ListNo = L;
  // Deeper levels than the number pattern has arguments for are read as the deepest one.
  Level = std::min(Lv, MaxMarkerLevel);
  StartFrom = S;
  Reset = R != 0;
  return true;
}

int TRVMarkerItemInfo::CountRVFPropLines() const {
  // Has to agree with what WriteRVFPropLines writes, because WriteRVF puts this count into the
  // header before the lines follow.
  return TRVRectItemInfo::CountRVFPropLines() + (NoHTMLImageSize ? 1 : 0);
}

void TRVMarkerItemInfo::WriteRVFPropLines(TStream& Stream) const {
  TRVRectItemInfo::WriteRVFPropLines(Stream);
  // Written when set; a missing line stands for false.
  if (NoHTMLImageSize) WriteRVFIntPropLine(Stream, rvipNoHTMLImageSize, 1);
}

void TRVMarkerItemInfo::WriteRVF(TStream& Stream, TCustomRVData* RVData, int, int ParaNoField, const std::string&, int,
                                 bool ForceSameAsPrev) {
  // Header and property lines are the whole record. Counter and DisplayString are not saved, so
  // numbering has to run after loading.
  RVFWriteItemHeader(Stream, *this, RVData, CountRVFPropLines(), ParaNoField, 0, ForceSameAsPrev);
  WriteRVFPropLines(Stream);
}

// ---------------------------------------------------------------------------------------------
// HTML

void TRVMarkerItemInfo::WriteListTagsBetweenLevels(TStream& Stream, int OldLevel, int NewLevel, const TRVStyle* RVStyle,
                                                   bool UseCSS, TRVSaveOptions SaveOptions) const {
  // At most one of the two loops runs, and -1 stands for no open list. From 2 to 0 it closes
  // levels 2 and 1 and leaves 0 open; from 0 to 2 it opens 1 and 2. Levels deeper than the style
  // resolve to its last one for opening and closing alike, so the tags pair up.
  OldLevel = std::min(OldLevel, MaxMarkerLevel);
  NewLevel = std::min(NewLevel, MaxMarkerLevel);
  for (int L = OldLevel; L > NewLevel; --L)
    if (const TRVListLevel* LL = GetLevelOfList(RVStyle, L)) LL->WriteHTMLCloseTag(Stream);
  for (int L = OldLevel + 1; L <= NewLevel; ++L)
    if (const TRVListLevel* LL = GetLevelOfList(RVStyle, L)) LL->WriteHTMLOpenTag(Stream, UseCSS, SaveOptions);
  if (OldLevel != NewLevel) RVFWriteLine(Stream, std::string());
}

void TRVMarkerItemInfo::WriteListTagsFromPrevious(TStream& Stream, const TRVMarkerItemInfo* Prev,
                                                  const TRVStyle* RVStyle, bool UseCSS,
                                                  TRVSaveOptions SaveOptions) const {
  if (!Prev) {
    WriteListTagsBetweenLevels(Stream, -1, Level, RVStyle, UseCSS, SaveOptions);
  } else if (Prev->ListNo == ListNo) {
    Prev->WriteListTagsBetweenLevels(Stream, Prev->Level, Level, RVStyle, UseCSS, SaveOptions);
  } else {
    // The old lists are closed through Prev, since the closing tags depend on the levels of the
    // list style that opened them.
    Prev->WriteListTagsBetweenLevels(Stream, Prev->Level, -1, RVStyle, UseCSS, SaveOptions);
    WriteListTagsBetweenLevels(Stream, -1, Level, RVStyle, UseCSS, SaveOptions);
  }
}

std::string TRVMarkerItemInfo::HTMLImageLocation(TCustomRVData* RVData, int ItemNo, const std::string& Path,
                                                 const std::string& ImagesPrefix, int& ImageSaveNo,
                                                 TColor CurrentFileColor, TRVSaveOptions SaveOptions,
                                                 TRVList<TRVHTMLBulletInfo>* Bullets) {
  const TRVListLevel* V = GetLevelInfo(RVData ? RVData->GetRVStyle() : nullptr);
  if (!RVData || !V) return std::string();
  std::string Location;
  bool DoDefault = true;
  RVData->DoHTMLSaveImage(RVData, ItemNo, Path, CurrentFileColor, Location, DoDefault);
  // A handler that clears DoDefault decides the location alone, even an empty one, and no image is
  // saved here.
  if (!DoDefault) return Location;
  if (IsImageListType(V->ListType))
    return V->ImageList ? SaveHTMLBulletImage(V->ImageList, ImageOfLevel(*V, Counter), nullptr, Bullets, SaveOptions,
                                              CurrentFileColor, ImagesPrefix, Path, ImageSaveNo, RVData)
                        : std::string();
  if (V->ListType != rvlstPicture || !V->HasPicture()) return Location;
  return SaveHTMLBulletImage(nullptr, 0, V->GetPicture().get(), Bullets, SaveOptions, CurrentFileColor, ImagesPrefix,
                             Path, ImageSaveNo, RVData);
}

std::string TRVMarkerItemInfo::GetLIStyleAttribute(TCustomRVData* RVData, int ItemNo, const std::string& Path,
                                                   const std::string& ImagesPrefix, int& ImageSaveNo,
                                                   TColor CurrentFileColor, TRVSaveOptions SaveOptions,
                                                   TRVList<TRVHTMLBulletInfo>* Bullets) {
  const TRVStyle* RVStyle = RVData ? RVData->GetRVStyle() : nullptr;
  const TRVListLevel* V = GetLevelInfo(RVStyle);
  std::string Text;
  if (V && (V->ListType == rvlstPicture || IsImageListType(V->ListType))) {
    const std::string Location =
        HTMLImageLocation(RVData, ItemNo, Path, ImagesPrefix, ImageSaveNo, CurrentFileColor, SaveOptions, Bullets);
    if (!Location.empty()) Text = Format("list-style-image: url('%s')", {MakeHTMLText(Location, false, true)});
  }
  // The margin joins an image declaration with a semicolon: an image "a.png" in an indented
  // paragraph gives list-style-image: url('a.png'); margin-left: 0.
  if (RVStyle && RVStyle->ParaStyles().IsValidIndex(ParaNo) && RVStyle->ParaStyles().GetItem(ParaNo)->LeftIndent != 0)
    Text += Text.empty() ? "margin-left: 0" : "; margin-left: 0";
  // A style attribute holds bare declarations: braces there make the whole attribute invalid.
  return Text.empty() ? std::string() : " style=\"" + Text + "\"";
}

void TRVMarkerItemInfo::WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string&,
                                  const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo,
                                  TColor CurrentFileColor, TRVSaveOptions SaveOptions, bool UseCSS,
                                  TRVList<TRVHTMLBulletInfo>* Bullets) {
  if (!(SaveOptions & rvsoMarkersAsText)) return;
  const TRVStyle* RVStyle = RVData ? RVData->GetRVStyle() : nullptr;
  TRVListLevel* V = GetLevelInfo(RVStyle);
  if (!V) return;
  // A fixed width is given when the marker starts at or right of the left indent. With both at 24
  // and a first-line indent of 24, the span is 24 + 24 - 24 = 24 pixels wide, which keeps the text
  // at its distance.
  const bool Room = UseCSS && V->MarkerIndent >= V->LeftIndent;
  const int32_t RoomWidth = V->LeftIndent + V->FirstIndent - V->MarkerIndent;
  if (DrawsText(V->ListType)) {
    // The opening and closing font tags are both worked out against this first text style, so they
    // match; without text styles neither is written.
    const TFontInfo* Base = RVStyle->TextStyles().Count() > 0 ? RVStyle->TextStyles().GetItem(0) : nullptr;
    const TFont& Font = V->GetFont();
    if (!UseCSS) {
      if (Base) RVFWriteString(Stream, PageText(HTMLOpenMarkerFontTags(Font, *Base, true), RVData, SaveOptions));
    } else {
      std::string Css = PageText(MarkerFontToCSS(Font, true), RVData, SaveOptions);
      if (Room) Css += Format(" width: %dpx;", {int64_t{RoomWidth}});
      RVFWriteString(Stream, Format("<span style=\"%s\">", {Css}));
    }
    std::string Text;
    if (V->ListType == rvlstUnicodeBullet) {
      const std::string Raw = WideToRawUnicode(V->FormatStringW);
      Text = (SaveOptions & rvsoUTF8) ? RawUnicodeToUTF8HTML(Raw, false) : RawUnicodeToHTML(Raw, false);
    } else if (FontNamed(*V, "Wingdings")) {
      // The cast to uint8_t matters where char is signed: a byte of 0x80 or above would otherwise
      // reach the table as a negative number.
      for (char C : DisplayString) Text += Format("&#%d;", {int64_t{WingdingsToUnicode(static_cast<uint8_t>(C))}});
    } else if (FontNamed(*V, "Symbol")) {
      Text = SymbolToHTML(DisplayString);
    } else {
      // The marker text comes from the document's list pattern: it is escaped like any text.
      Text = PageText(MakeHTMLText(DisplayString, false), RVData, SaveOptions);
    }
    RVFWriteString(Stream, Text);
    if (!UseCSS)
      RVFWriteLine(Stream, Base ? PageText(HTMLCloseMarkerFontTags(Font, *Base, true), RVData, SaveOptions) : "");
    else
      RVFWriteLine(Stream, "</span>");
    return;
  }
  const std::string Location =
      HTMLImageLocation(RVData, ItemNo, Path, ImagesPrefix, ImageSaveNo, CurrentFileColor, SaveOptions, Bullets);
  const std::string End = HTMLEmptyTagEnd(SaveOptions, UseCSS);
  if (V->ListType == rvlstPicture) {
    if (Location.empty()) return;
    // The graphic can be missing although there is a location, because a handler may have supplied
    // one; the size is then passed as 0.
    const TGraphic* G = V->GetPicture().get();
    RVFWriteLine(Stream,
                 Format("<img%ssrc=\"%s\"%s>", {GetHTMLBorderAndSize(SaveOptions, G ? G->GetWidth() : 0,
                                                                     G ? G->GetHeight() : 0, NoHTMLImageSize, UseCSS),
                                                Location, End}));
    return;
  }
  // Written even when there is no image, so the text after the marker keeps its distance.
  if (Room) RVFWriteString(Stream, Format("<span style=\"width:%dpx\">", {int64_t{RoomWidth}}));
  if (!Location.empty())
    RVFWriteLine(Stream, Format("<img%ssrc=\"%s\"%s>",
                                {GetHTMLBorderAndSize(SaveOptions, V->ImageList ? V->ImageList->GetWidth() : 0,
                                                      V->ImageList ? V->ImageList->GetHeight() : 0,
                                                      NoHTMLImageSize || !V->ImageList, UseCSS),
                                 Location, End}));
  if (Room) RVFWriteString(Stream, "</span>");
}

// ---------------------------------------------------------------------------------------------
// Plain text

void TRVMarkerItemInfo::GetPlainText(int, TCustomRVData* RVData, const std::string&, const std::string&, bool,
                                     bool Unicode, std::string& Text) {
  Text.clear();
  const TRVListLevel* V = GetLevelInfo(RVData ? RVData->GetRVStyle() : nullptr);
  if (!V) return;
  if (V->ListType == rvlstUnicodeBullet) {
    const std::u16string W = V->FormatStringW + u" ";
    if (Unicode) {
      Text = WideToRawUnicode(W);
      return;
    }
    // A character the code page lacks becomes "*" rather than "?".
    for (size_t I = 0; I < W.size(); ++I) {
      size_t N = 1;
      // A surrogate pair is converted as one character. U+1F600 is D83D DE00, so N is 2 and a code
      // page lacking it yields one "*", not two.
      if (W[I] >= 0xD800 && W[I] < 0xDC00 && I + 1 < W.size() && W[I + 1] >= 0xDC00 && W[I + 1] < 0xE000) N = 2;
      bool UsedDefault = false;
      const std::string A = UnicodeToCodePage(W.substr(I, N), GetACP(), &UsedDefault);
      // A real question mark is kept as it is and not turned into "*".
      Text += UsedDefault && W[I] != u'?' ? std::string("*") : A;
      // Skips the second half of a pair; the loop adds the other step.
      I += N - 1;
    }
    return;
  }
  std::string S;
  if (V->ListType == rvlstPicture || IsImageListType(V->ListType))
    S = "* ";
  else
    S = (FontNamed(*V, "Symbol") ? SymbolBulletToPlainText(DisplayString) : DisplayString) + " ";
  Text = Unicode ? AnsiToRawUnicode(GetACP(), S) : S;
}

// ---------------------------------------------------------------------------------------------
// RTF

void TRVMarkerItemInfo::CollectRTFColors(TRVColorList&, TRVIntegerList* ListOverrideCounts, TCustomRVData* RVData) {
  // Adds no colours. It counts, per list style, the markers that restart text numbering, which are
  // the ones WriteRTF gives a new override number. The two conditions must stay the same, or the
  // numbers taken would not match the count.
  if (!ListOverrideCounts || !Reset || ListNo < 0 || Level < 0 || ListNo >= ListOverrideCounts->Count()) return;
  const TRVListLevel* V = GetLevelInfo(RVData ? RVData->GetRVStyle() : nullptr);
  if (V && V->HasTextNumbering()) ListOverrideCounts->SetItem(ListNo, (*ListOverrideCounts)[ListNo] + 1);
}

void TRVMarkerItemInfo::WriteRTF(TStream& Stream, const std::string&, TCustomRVData* RVData, int, const std::string&,
                                 double TwipsPerPixel, int, TRVColorList& ColorList, TRVIntegerList*,
                                 TRVIntegerList* RunningOverrideNumbers, TRVIntegerList* FirstOverrideNumbers,
                                 TRVRTFFontTable* FontTable) {
  const TRVStyle* RVStyle = RVData ? RVData->GetRVStyle() : nullptr;
  TRVListLevel* V = GetLevelInfo(RVStyle);
  // A level can only come from a document's style sheet, so RVData is not null below this point.
  if (!V) return;
  if (V->ListType == rvlstPicture) {
    if (V->HasPicture()) WritePictureRTF(Stream, V->GetPicture().get(), 0, 0, RVData->GetRTFOptions(), TwipsPerPixel);
    return;
  }
  if (IsImageListType(V->ListType)) {
    WriteImageListPictureRTF(Stream, V->ImageList, ImageOfLevel(*V, Counter), RVData->GetRTFOptions());
    return;
  }
  if (!DrawsText(V->ListType)) return;
  // The \listtext group carries the marker as ready text for readers that do not number lists
  // themselves; \ls and \ilvl after it tie the paragraph to the list tables.
  RVFWriteString(Stream, "{\\listtext\\pard\\plain");
  WriteRTFMarkerFontProps(Stream, V->GetFont(), ColorList, RVStyle, FontTable);
  RVFWriteString(Stream, " ");
  if (V->ListType == rvlstUnicodeBullet)
    WriteRTFUnicodeText(Stream, WideToRawUnicode(V->FormatStringW), RVStyle ? RVStyle->DefCodePage : 0,
                        (RVData->GetRTFOptions() & rvrtfDuplicateUnicode) != 0, false);
  else
    RVFWriteString(Stream, MakeRTFText(DisplayString, false));
  // Outside a whole-document save there are no override tables: the plain entries number the
  // lists from 1.
  int32_t N = ListNo + 1;
  // Testing the upper bound is enough: a negative ListNo has no level and has already returned.
  auto Inside = [this](const TRVIntegerList* L) { return L && ListNo < L->Count(); };
  if (Reset && V->HasTextNumbering() && Inside(RunningOverrideNumbers)) {
    // The running table keeps the last number taken for the list: 4 becomes 5, which is stored and
    // written as \ls5, so the next restart gets 6.
    N = (*RunningOverrideNumbers)[ListNo] + 1;
    RunningOverrideNumbers->SetItem(ListNo, N);
  } else if (Inside(FirstOverrideNumbers)) {
    N = (*FirstOverrideNumbers)[ListNo];
  }
  // Without tables, ListNo 2 at Level 1 ends in \ls3\ilvl1.
  RVFWriteString(Stream, Format("\\tab}\\ls%d\\ilvl%d ", {int64_t{N}, int64_t{Level}}));
}

}  // namespace quillamy
