// The formatted data: a document container laid out into draw items (the pieces of items
// placed on lines, in device units of the canvas formatted for), with its hyperlink areas,
// its document size and its selection in draw items. Format lays the items out; placing
// items into lines, fitting text, breaking, aligning, justifying, line spacing and the
// visual order of right-to-left lines are its steps. Conversions between item and draw-item
// positions, vertical searches and minimum widths live in rv_formatted_coords.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/rv_items_change.h"
#include "layout/rv_selecting_info.h"
#include "layout/rv_soft_page_breaks.h"
#include "layout/rv_text_widths.h"
#include "model/rv_data.h"
#include "model/rv_draw_lines.h"
#include "model/rv_font_info.h"
#include "model/rv_para_info.h"
#include "platform/base/colors.h"
#include "platform/base/geometry.h"
#include "platform/fonts/text_metrics.h"
#include "platform/host/window_host.h"

namespace quillamy {

class TCanvas;
class TControl;
class TObject;
class TRVBackground;
class TRVCPInfo;
struct TRect;
struct TRVSoftPageBreakInfo;
class TCustomMainPtblRVData;
class TCustomRVPrint;

// Bits of the owning control's flags word (GetFlags) that layout reads.
constexpr uint16_t rvflUseJumps = 0x0001;            // build hyperlink areas and number hyperlinks
constexpr uint16_t rvflTrim = 0x0002;                // a space at a wrap is absorbed
constexpr uint16_t rvflShareContents = 0x0004;       // the items belong to another document
constexpr uint16_t rvflUseExternalLeading = 0x0008;  // external leading joins the text ascent
constexpr uint16_t rvflPrintingLayout = 0x0020;      // non-text draw items from CreatePrintLineInfo
constexpr uint16_t rvflPrintingMeasure = 0x0040;     // text fitted with extents (printing path)
constexpr uint16_t rvflRoot = 0x0100;                // top-level control
constexpr uint16_t rvflCanUseStylePPI = 0x0400;      // fonts sized by the style sheet's resolution

// One hyperlink area.
struct TRVJumpInfo {
  class TCustomRVFormattedData* RVData = nullptr;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Id = 0;
  int32_t DrawItemNo = 0;
  TCursor Cursor = crDefault;
};

// The running state of one formatting pass (full or partial).
struct TRVFormatState {
  int32_t X = 0;
  int32_t BaseLine = 0;
  int32_t Descent = 0;
  int32_t Ascent = 0;
  bool ExplicitBreak = true;
  int32_t LineWidth = -1;
  int32_t LineLeft = 0;
  int32_t DrawItemCount = 0;
  int32_t VShiftOffset = 0;
  int32_t LeftIndent = 0;
  int32_t RightIndent = 0;
  int32_t LastTextStyleNo = -1;
  TTextMetric TextMetric;
  int32_t ParaStartItemNo = -1;
  bool NestedFlag = false;
  bool SkipFinish = true;
  int32_t PendingTab = -1;
  TRVTabAlign PendingTabAlign = rvtaLeft;
  int32_t PendingTabPos = 0;
  bool SpaceAbsorbed = false;
  // Extra spacing of the line closed last, added to BaseLine when the next line opens.
  int32_t ExtraSpace = 0;
  // The last item whose placement completed (kept honest when a pass fails).
  int32_t LastCompleteItemNo = -1;
};

// The figure drawn over the document by an inverting pen (a table's sizing line): Sender is
// the data that draws it, X and Y the last mouse position (client coordinates).
using TRVXorDrawEvent =
    std::function<void(class TCustomRVFormattedData* Sender, TShiftState Shift, int32_t X, int32_t Y)>;

// When OnCheckpointVisible fires.
enum TCPEventKind : uint8_t { cpeNone = 0, cpeAsSectionStart = 1, cpeWhenVisible = 2 };

// Where a dragged selection would be dropped: the caret line (document coordinates of RVData)
// and the position; the editor's data keeps one while a drag is over it.
struct TRVDragDropCaretInfo {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Height = 0;
  int ItemNo = -1;
  int ItemOffs = 0;
  class TCustomRVFormattedData* RVData = nullptr;
};

// Whether the system clipboard makes 8-bit text out of Unicode text by itself (so a copy with
// both text formats enabled puts only the Unicode text). True on every desktop Linux clipboard.
extern bool RVClipboardDerivesAnsiText;

// How a layout pass runs. Every member off is a full pass that forgets the selection.
struct TRVFormatRequest {
  bool KeepSelection = false;    // keep the selection (and, unless NoScrollRestore, the top item in view)
  bool Force = false;            // lay out again even when the widths have not changed
  bool NoScrollRestore = false;  // with KeepSelection: leave the scroll position alone
  int Depth = 0;                 // 1 for the second pass after a scroll bar came or went
  TCanvas* Canvas = nullptr;     // null: GetCanvas
  bool OnlyTail = false;         // lay out only the items after the last one laid out
  bool NestedFlag = false;       // a nested document formatted by its table
};

class TCustomRVFormattedData : public TCustomRVData {
 public:
  TCustomRVFormattedData();
  ~TCustomRVFormattedData() override;
  std::string ClassName() const override { return "TCustomRVFormattedData"; }
  // The floors above tables/ (commands/, app/) see the class through its face, TRVDocumentFace
  // (layout/rv_document_face.h): the selection and its text, painting into a canvas, the
  // reformat after a change, the soft page breaks, the in-place editor, a few sizes. They hold
  // the face, never the class, and scripts/check_layers.py refuses them, on anything that
  // yields the class or a descendant, every other public member the class declares itself.
  // The rest of the public part serves layout/, editing/ and tables/ (and tests and tools);
  // what only the class and its descendants call is protected, so the compiler refuses it
  // everywhere else.

  // Operations of the owner. Margins, widths and offsets are screen pixels.
  // Called last by PaintTo with the painted draw items; the editor draws picture handles.
  virtual void DrawResizer(TCanvas& Canvas, int32_t X0, int LastDrawItemNo, int FirstDrawItemNo, int32_t Y0) {
    (void)Canvas, (void)X0, (void)LastDrawItemNo, (void)FirstDrawItemNo, (void)Y0;
  }
  virtual bool GetFirstParaListLevel(int32_t& ListNo, int32_t& Level);
  virtual void ClearDrawItems();
  virtual void GetOrigin(int32_t& X, int32_t& Y);
  // The origin in the outermost control, through the in-place editors between (whose data
  // adds the place of the document it edits); without one, the origin in the own control.
  virtual void GetOriginEx(int32_t& X, int32_t& Y) { GetOrigin(X, Y); }
  virtual int32_t GetAreaWidth() = 0;
  virtual int32_t GetLeftMargin() = 0;
  virtual int32_t GetRightMargin() = 0;
  virtual int32_t GetMaxTextWidth() = 0;
  // Device units left and right of the text width up to the paper's edges, where lines of
  // negative indents may reach; -1 where the data's own margins end it (a cell, the window).
  virtual void GetPaperRoom(int32_t& Left, int32_t& Right) { Left = Right = -1; }
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  virtual int32_t GetHOffs() { return 0; }
  virtual int32_t GetVOffs() { return 0; }
  // The offsets in this data's own units (device units of a printing canvas).
  virtual int32_t GetHOffsScaled() { return GetHOffs(); }
  virtual int32_t GetVOffsScaled() { return GetVOffs(); }
  virtual TCanvas* GetCanvas() = 0;
  virtual TColor GetColor() = 0;
  virtual void Deselect(TCustomRVItemInfo* NewPartiallySelected, bool FireSelect);
  // Item keeps a selection of its own (a table's selected cells); the text selection goes.
  virtual void SetPartialSelectedItem(TCustomRVItemInfo* Item);
  // The select event of the document's control (a nested document asks its absolute root).
  virtual void DoSelect();
  // The sub-document (a table cell) that receives searching and editing; the control's data
  // keeps it, other documents have none.
  virtual void AssignActiveSubData(TCustomRVData* RVData, TCustomRVItemInfo* Item) { (void)RVData, (void)Item; }
  // The in-place editor open on a nested document of this one (the control's data answers).
  virtual TControl* GetInplaceEditor() { return nullptr; }
  // Deleted items leave no selection behind.
  void DeleteItems(int FirstItemNo, int Count) override;

  void Clear() override;

  // Painting (rv_paint.cpp). Rect is in canvas coordinates; the document point shown at
  // the canvas origin is (Rect.Left + GetHOffsScaled, Rect.Top + GetVOffsScaled).
  void PaintTo(TCanvas& Canvas, const TRect& Rect);
  virtual void DrawBackground(TCanvas& Canvas, const TRect& Rect);
  virtual TRVBackground* GetBackground() { return nullptr; }
  // The control handed to the page-break and checkpoint drawing hooks.
  virtual TObject* GetPaintControl() { return nullptr; }
  virtual bool ControlOrEditorFocused() { return false; }
  // Page breaks found by paginating for the screen; null when there are none.
  virtual const std::vector<TRVSoftPageBreakInfo>* GetSoftPageBreaks() { return SoftPageBreaks_.get(); }
  // One record per page of Print's pagination (page 1 included), where each page begins.
  void AssignSoftPageBreaks(TCustomRVPrint& Print);
  bool ClearSoftPageBreaks();
  // The next (GoForward) or previous item from ItemNo that takes the keyboard focus: a tab stop,
  // or an item with documents of its own that finds one inside (filling FocusedData and
  // FocusedDataItemNo); -1 when none. A focused container is asked again before moving on.
  int FindNextFocusableItem(int ItemNo, bool GoForward, TCustomRVData*& FocusedData, int32_t& FocusedDataItemNo);

  // The selection as a save range, as plain text and as a picture (rv_selection_save.cpp).
  void GetSaveLimits(TRVSaveRange Range, int& StartItemNo, int& EndItemNo, int& StartOffs, int& EndOffs) override;
  // 8-bit text, or UTF-16LE bytes with Unicode; empty without a selection.
  std::string GetSelectedText(bool Unicode);
  // The picture of the one non-text item the selection covers exactly, else null.
  TGraphic* GetSelectedImage();
  bool SelectionExists();

  // Mouse, hyperlinks and selection (rv_mouse.cpp). Mouse coordinates are client pixels;
  // document points add GetHOffs/GetVOffs.
  bool SelectionExists(bool AllowReset, bool UsePartial);
  void GetSelectionBoundsNoCaret(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs,
                                 bool Normalize);
  // Where a mouse selection is anchored: the stored start (the editor answers its caret when
  // nothing is selected).
  virtual void GetSelectionStartDrawItem(int& DrawItemNo, int& Offs);
  // Item numbers outside the items (other than -1, no selection) raise ERangeError-like errors.
  void SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs);
  void DoSetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs);
  bool IsItemPosSelected(int ItemNo, int Offs);
  virtual void AfterSelectionChanged(bool MakeVisible) { (void)MakeVisible; }
  // Lets live spelling check the word the caret leaves; a nested document asks its absolute
  // root, whose editor does it.
  virtual void LiveSpellingCheckCurrentWord();
  // The associated text style of a non-text item converted through the editor's conversion
  // event: nested documents pass it to their root, the outermost data does nothing (the
  // editor's data converts).
  virtual void DoItemStyleConversion(int32_t StyleNo, int UserData, int32_t& NewStyleNo);
  void InvalidateControl();
  void UnhighlightLastJump();
  void SetControlCursor(TCursor Cursor);
  // Test seam: the tests read state that the program keeps for its own use.
  int GetJumpItemNo(int JumpNo);
  // The same, with the document that holds the hyperlink (null and -1 when there is none).
  void GetJumpItemAndData(int JumpNo, TCustomRVFormattedData*& RVData, int& ItemNo);
  // Called by the control after each auto-scroll step.
  virtual void AfterAutoScroll() {}
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void DblClick();
  // Events of the control (the viewer's data fires them; a nested document asks its absolute
  // root for the double and right click).
  virtual bool IsAssignedOnRVDblClick();
  virtual bool IsAssignedOnRVRightClick();
  virtual void DoRVDblClick(const std::string& ClickedWord, int32_t StyleNo);
  virtual void DoRVRightClick(const std::string& ClickedWord, int32_t StyleNo, int32_t X, int32_t Y);
  // Dragging the selection out: the absolute root's control data answers (a nested document
  // asks it). InitDragging is True when it made the drop source now.
  virtual bool CanStartDrag();
  virtual bool IsDragging();
  virtual bool InitDragging(std::shared_ptr<TObject>& DropSource, int& OkEffects);
  virtual void DoneDragging(bool DeleteSource);
  virtual TWindowHost* GetWindowHost() { return nullptr; }

  int32_t MouseDrawItemNo = -1;
  int32_t ClickedDrawItemNo = -1;
  int32_t PressedJumpId = -1;
  TCustomRVFormattedData* LastJumpData = nullptr;

  // Checkpoints coming into view (rv_mouse.cpp); the control calls it after scrolling.
  void UpdateVisibleCheckpoint();
  // The hint of the item under the mouse (empty: none), shown through the root's host.
  void SetControlHint(const std::string& Hint) override;

  // The figure drawn with an inverting pen over the document (rv_xor_capture.cpp); drawing
  // it twice erases it.
  void AssignXorDrawing(TRVXorDrawEvent Callback, const void* Owner);
  void UnassignXorDrawing(const void* Owner);
  bool UsesXorDrawing(const void* Owner) const {
    return XorDrawing_ && XorDrawing_->Callback && XorDrawing_->Owner == Owner;
  }
  virtual void XorDraw();
  void UpdateXorDrawing(int32_t X, int32_t Y);
  bool ClearXorDrawing();
  bool IsXorDrawingVisible() const { return XorDrawing_ && XorDrawing_->Visible; }
  // Runs Draw on the control's window picture now, outside painting (nothing without a host).
  void DrawOnWindow(const std::function<void(TCanvas&)>& Draw);
  // Mouse events go to Item (relative to its first draw item) until it releases them.
  void SetMouseCapture(TCustomRVItemInfo* Item, int32_t& Left, int32_t& Top);
  void ReleaseMouseCapture(TCustomRVItemInfo* Item);
  void FreeItem(std::unique_ptr<TCustomRVItemInfo> Item, bool Clearing) override;

  // The caret showing where a dragged selection would be dropped (rv_xor_capture.cpp).
  void SetDragDropCaretFromPoint(int32_t X, int32_t Y);
  void DrawDragDropCaretOnOwnCanvas();

  // Hit testing, words, lines, protection (rv_hit_test.cpp).
  bool HitTestItem(std::string& ClickedWord, int32_t X, int32_t Y, TCustomRVFormattedData*& RVData, int& WordOffs,
                   int& ItemNo, int32_t& StyleNo);
  void FindItemAtPos(int32_t X, int32_t Y, bool& OnSubDocBorder, bool Strict, int& ItemOffs, int& ItemNo,
                     TCustomRVFormattedData*& RVData);
  bool IsInsideWord(int DrawItemNo, int Offs) const;
  void GetWordBounds(int DrawItemNo, int Offs, int& WordStart, int& WordEnd) const;
  bool IsMultiParaSelection() const;
  bool IsProtected(int ItemNo, TRVProtectOptions Option) const;
  bool IsStickingAt(int ItemNo, bool Silent) const;
  bool CanInsertAt(int ItemNo, int ItemOffs) const;

  // Text search and clipboard copy (rv_search_copy.cpp).
  bool SearchText(bool Down, bool MatchCase, bool WholeWord, const std::u16string& S);
  // A document a find lies in, with the item that chooses it.
  struct TSubChoice;
  bool CopyByOptions(TColor Color, const TRVBackground* Background);
  // Drags the selection out through the host; a press without a real drag places the caret.
  // Answers whether a drag ran.
  bool DoOleDragDrop();
  virtual bool IsAssignedOnCopyEvent() { return false; }
  // The application may add formats of its own to Data.
  virtual void FireOnCopy(TDataObject& Data) { (void)Data; }
  virtual TClipboardHost* GetClipboard() { return nullptr; }

  // Lays the items out (see rv_formatted_data.cpp), as Request says. The editor's data keeps
  // its caret around it.
  virtual void Format(const TRVFormatRequest& Request);
  void ReformatAll(bool NestedFlag = false);
  bool IsFormatting() const { return (StateFlags & rvstFormatting) != 0; }
  // The one way an edit, by a key or a command, reaches the layout: lays out what Change
  // touched (a partial reformat, or the whole document when the change asks or needs it) and
  // invalidates what the window must paint again, from the change's repaint hint and from
  // what its passes invalidated. The caller only paints what is invalid.
  virtual void ReformatAfterChange(const TRVItemsChange& Change);
  // Whether the change being laid out repaints only the lines that came out differently (its
  // hint is rvrhChangedLines); false between changes. Read-only: the change record sets it.
  const bool& RepaintChangedLinesOnly = ChangedLinesOnly_;

  void ClearJumps();
  void SelectAll();
  int GetOffsBeforeDrawItem(int DrawItemNo) const;

  // Positions (rv_formatted_coords.cpp).
  void GetDrawItemSelBounds(int& StartNo, int& EndNo, bool Normalize, int& StartOffs, int& EndOffs) const;
  void GetItemSelBounds(int& StartItemNo, int& StartItemOffs, bool Normalize, int& EndItemNo, int& EndItemOffs) const;
  void StoreSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs);
  virtual void GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs,
                                  bool Normalize);
  void DrawItemToItem(int DrawItemNo, int DrawItemOffs, int& ItemNo, int& ItemOffs) const;
  void ItemToDrawItem(int ItemNo, int ItemOffs, int& DrawItemOffs, int& DrawItemNo) const;
  int FindFirstDrawItemOfItem(int ItemNo) const;
  // The first draw item of item ItemNo (-1 when it has none). An item's own record of it is a
  // hint that a partial reformat may leave behind; it is checked, and renewed when stale.
  int FirstDrawItemOf(int ItemNo) const;
  // Mode 1: a draw item at or somewhat above Y; mode 3: the first whose Top is at or below Y.
  int FindDrawItemByY(int32_t Y, int Mode) const;
  int FindDrawItemAboveY(int32_t Y) const { return FindDrawItemByY(Y, 1); }
  void GetScreenLineBounds(int DrawItemNo, int& First, int& Last) const;
  virtual int GetFirstVisibleItemNo();
  virtual int GetLastVisibleItemNo();
  // Where the item's first draw item is: document coordinates (client ones subtract the
  // scroll offsets); False when the item has none.
  bool GetItemCoords(int ItemNo, int32_t& Left, int32_t& Top) const;
  bool GetItemClientCoords(int ItemNo, int32_t& Left, int32_t& Top);
  // Makes the hyperlink areas (List, or Jumps when null) numbered from FirstNo, those of
  // documents inside items included; FirstNo ends after the last number given.
  void BuildJumpList(int& FirstNo, TRVJumpList* List);

  // Minimum widths: device units with a resolution record, else screen pixels.
  int32_t CalculateMinDocWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas);
  int32_t CalculateMinParaWidth(int ItemNo, int& ParaStartItemNo, TCanvas* Canvas, const TRVScreenDeviceRes* Res);
  int32_t GetMinParaWidth(int ItemNo);
  // The width the widest paragraph (or part between line breaks) takes laid out on one line,
  // its indents included (device units with a resolution record): what the text needs not to
  // wrap. Non-text items count their minimum widths.
  int32_t CalculateUnwrappedDocWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas);

  int32_t GetMinParasWidth(int First, int Last);
  int32_t GetMinParaWidthOnOwnCanvas(int ItemNo);
  int32_t GetMinItemsRangeWidth(int First, int Last);

  // Searches by point (document coordinates of this data's own units).
  void FindDrawItemAtPos(int32_t X, int32_t Y, bool Strict, int& DrawItemNo, int& Offs);
  int GetDrawItemAtPoint(int32_t X, int32_t Y) const;
  void InvalidateDrawItem(int DrawItemNo, int32_t Grow);

  // Partial reformatting (rv_format_paras.cpp), behind ReformatAfterChange. ItemsAdded: items
  // inserted (positive) or deleted (negative) since the draw items were made.
  void ExpandDrawItemsToParas(int StartDrawItemNo, int EndDrawItemNo, int& NewEnd, int& NewStart) const;
  void FormatParas(int StartDrawItemNo, int EndDrawItemNo, int ItemsAdded);

  // What the control showing the document does; nothing without one.
  virtual void InvalidateControlRect(const TRect& R) { (void)R; }
  // Scrolls so that the rectangle (document coordinates) is in view.
  virtual void ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
  virtual TCursor GetNormalCursor() { return crDefault; }

  // Hyperlink areas, owned.
  std::vector<std::unique_ptr<TRVJumpInfo>> Jumps;
  int32_t JumpCount = 0;
  int32_t LastFormattedItemNo = -1;
  int32_t LastJumpMovedAbove = -1;
  TCustomRVItemInfo* PartialSelectedItem = nullptr;
  TCustomRVItemInfo* CurrentItem = nullptr;
  TCustomRVItemInfo* CaptureMouseItem = nullptr;
  TRVCPInfo* LastRaisedCP = nullptr;
  int32_t DocumentWidth = -1;
  int32_t DocumentHeight = 0;
  int32_t TextWidth = -1;
  int32_t FocusedItemNo = -1;
  TRVDrawLines DrawItems;
  int32_t StartDrawItemNo = -1;
  int32_t EndDrawItemNo = -1;
  int32_t StartDrawItemOffs = 0;
  int32_t EndDrawItemOffs = 0;

 protected:
  // Behind the face: what only the class and its descendants call.
  virtual void GetScreenAndDeviceInfo(TCanvas& Canvas, TRVScreenDeviceRes& Res);
  virtual int32_t GetVAlignShift() { return 0; }
  virtual int32_t GetTopMargin() = 0;
  virtual int32_t GetBottomMargin() = 0;
  virtual int32_t GetMinTextWidth() = 0;
  virtual void SetDocumentAreaSize(int32_t Width, int32_t Height, bool UpdateScrollBars) = 0;
  virtual void AdjustVScrollUnits() = 0;
  virtual void ScrollTo(int32_t Y, bool Redraw) = 0;
  virtual void HScrollTo(int32_t X) = 0;
  virtual int32_t GetVSmallStep() = 0;
  // Notification after Format (the whole item range) and after a partial reformat (the
  // items that were laid out again, Partial true).
  virtual void DoAfterFormat(int FirstItemNo, int LastItemNo, bool Partial) {
    (void)FirstItemNo;
    (void)LastItemNo;
    (void)Partial;
  }
  virtual void DeselectPartialSelectedItem(TCustomRVItemInfo* NewPartiallySelected);
  // Leaving a sub-document makes the editor report its next style change.
  virtual void UnassignActiveSubData(TCustomRVData* RVData) {
    (void)RVData;
    StateFlags |= rvstForceStyleNotify;
  }
  virtual void SilentReplaceActiveSubData(TCustomRVData* RVData) { (void)RVData; }
  virtual void DestroyInplaceEditor() {}
  void NormalizeSelectionOffsets();
  bool IsSelectionForward() const;
  bool IsDrawItemPosSelected(int DrawItemNo, int Offs);
  virtual void AdjustMouseUpSelection() {}
  void RefreshControl();
  void InvalidateJump(int Id);
  // Mouse-move between erasing and drawing again the inverted figure.
  void HandleMouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void DoRVMouseDown(TMouseButton Button, TShiftState Shift, int ItemNo, int32_t X, int32_t Y) {
    (void)Button, (void)Shift, (void)ItemNo, (void)X, (void)Y;
  }
  virtual void DoRVMouseUp(TMouseButton Button, TShiftState Shift, int ItemNo, int32_t X, int32_t Y) {
    (void)Button, (void)Shift, (void)ItemNo, (void)X, (void)Y;
  }
  // Asks the host to start dragging the selection out (after the mouse-down returns).
  virtual void PostDragStart() {}
  // The item with the keyboard focus (a click on a hot item gives it the focus with Tab
  // navigation on).
  virtual void SetFocusedItem(int ItemNo) { FocusedItemNo = ItemNo; }
  virtual TCPEventKind GetCPEventKind();
  virtual void DoCheckpointVisible(TRVCPInfo* Checkpoint) { (void)Checkpoint; }
  // The caret showing where a dragged selection would be dropped (rv_xor_capture.cpp).
  virtual TRVDragDropCaretInfo* GetDragDropCaretInfo();
  void SetDragDropCaret(int ItemNo, int ItemOffs);
  void DrawDragDropCaret(TCanvas& Canvas, bool Delegated);
  bool ExtendSelectionWordMode(int32_t X, int32_t Y);
  bool ExtendSelectionLineMode(int32_t X, int32_t Y);
  void ExpandSelectionToLines(bool CollapseToStart);
  bool ExpandSelectionToParas(bool OnlyMultiPara);
  bool IsDrawItemItemStart(int DrawItemNo) const;
  bool IsDrawItemParaStart(int DrawItemNo) const;
  bool IsDrawItemFromNewLine(int DrawItemNo) const;
  bool IsDrawItemParaEnd(int DrawItemNo) const;
  bool IsDrawItemLineWrapEnd(int DrawItemNo) const;
  bool HasParaOption(int32_t ParaNo, TRVParaOptions Option) const;
  bool IsItemParaReadOnly(int ItemNo) const;
  // Searches the documents of item ItemNo from the one at Position (GetSubRVData) on, going
  // through the next (previous) ones; the documents of a find are added to Chain, innermost
  // first.
  bool SearchSubDocuments(int ItemNo, int Position, bool Down, bool MatchCase, bool WholeWord, const std::u16string& S,
                          std::vector<TSubChoice>& Chain);
  bool SearchTextIn(bool Down, bool MatchCase, bool WholeWord, const std::u16string& S, std::vector<TSubChoice>& Chain);
  virtual void GetSearchStart(bool Down, int& ItemNo, int& Offs);
  virtual void SelectTextInItem(int ItemNo, int Offs, int Len, bool Backward);
  // The formats the options enable, in clipboard order (also what a drag carries).
  void AddSelectionFormats(TDataObject& Data, TColor Color, const TRVBackground* Background);
  virtual void DoneDragOut(uint32_t Effect) { (void)Effect; }
  // Each adds one format to Data.
  void CopyTextToClipboard(TDataObject& Data);
  void CopyUnicodeTextToClipboard(TDataObject& Data);
  void CopyImageToClipboard(TDataObject& Data);
  static uint32_t ImageClipboardFormat(const TGraphic* Graphic);
  void CopyRVFToClipboard(TDataObject& Data, TColor Color, const TRVBackground* Background);
  void CopyRTFToClipboard(TDataObject& Data, TColor Color, const TRVBackground* Background);
  void StartFormatting() { StateFlags |= rvstFormatting; }
  void EndFormatting() { StateFlags &= ~rvstFormatting; }
  // The steps of a pass. DisplayText and RawText are null for non-text items; StartOffs is
  // the 0-based first character and Length the number of characters to place.
  void FormatItem(const std::string* DisplayText, const std::string* RawText, int32_t StartOffs, int32_t Length,
                  int ItemNo, TCanvas& Canvas, const TRVScreenDeviceRes& Res, TRVFormatState& State);
  void FormatJustifiedItem(int ItemNo, TCanvas& Canvas, TRVFormatState& State, const TRVScreenDeviceRes& Res);
  // Aligns, spaces and orders the screen line ending with draw item DrawItemCount - 1.
  void FinishScreenLine(const TRVScreenDeviceRes& Res, int32_t LineRight, TCanvas& Canvas, bool& SkipFinish,
                        int32_t& ExtraSpace, bool IsLastLineOfPara, int32_t DrawItemCount);
  void FinishPendingTab(TRVFormatState& State);
  int GetOffsAfterDrawItem(int DrawItemNo) const;
  void GetItemDrawItemNo(int ItemNo, int& DrawItemNo) const;
  void AdjustJumpsCoords();
  // Places the controls of the draw items FirstDrawItemNo..LastDrawItemNo (-1: to the end).
  void AdjustControlsCoords(int FirstDrawItemNo = 0, int LastDrawItemNo = -1);
  int32_t CalculateMinParasWidth(int First, int Last, TCanvas* Canvas, const TRVScreenDeviceRes* Res,
                                 int& ParaStartItemNo);
  int32_t CalculateMinItemsWidth(int First, int Last, TCanvas* Canvas, const TRVScreenDeviceRes* Res,
                                 int& ParaStartItemNo);
  // The paragraph section First..Last on one line: its indents and the widths of its items.
  int64_t CalculateOneLineWidth(int First, int Last, TCanvas* Canvas, const TRVScreenDeviceRes* Res,
                                int& ParaStartItemNo);
  void FormatParasByDrawItems(int StartDrawItemNo, int EndDrawItemNo, bool NestedFlag, int ItemsAdded);
  // Hashes what draw items First..Last show (their PaintKey): text with its style, paragraph,
  // paragraph ends and misspelling marks. Pieces that are not text get 0, never equal.
  void SetPaintKeys(int First, int Last);
  // Whether an edit repaints this layout line by line (by its paint keys); a layout that is
  // only paginated and drawn whole (printing) has no use for them.
  virtual bool KeepsPaintKeys() const { return true; }

  // What the control showing the document does; nothing without one.
  virtual void UpdateCoords() {}
  // The selection's rectangle in the client area of the control showing this data (the
  // active sub-document's when one is active); the whole visible area when nothing is
  // selected (rv_selection_rect.cpp).
  virtual TRect GetSelectionRect();
  // The same on the screen; an open in-place editor's selection first.
  virtual TRect GetSelectionScreenRect();
  // Moves the control's picture inside Clip (client pixels) down by Dy (up when negative; 0:
  // nothing moves) and marks what the move uncovers, when what is drawn there moves with the
  // text and nothing else; false: nothing was moved and the caller invalidates the area.
  virtual bool MoveControlPicture(const TRect& Clip, int32_t Dy) {
    (void)Clip, (void)Dy;
    return false;
  }
  // Repaints what was invalidated, now (through the window host, when there is one).
  virtual void UpdateControl();
  // Whether the bands a partial pass invalidates show all an edit changed in the control:
  // not while hyperlinks react to the mouse (a reformat forgets the hovered one unpainted).
  virtual bool BandsShowWholeChange();
  virtual bool IsAssignedOnJump() { return false; }
  virtual bool IsAssignedOnRVMouseDown() { return false; }
  virtual bool IsAssignedOnRVMouseUp() { return false; }
  virtual bool IsAssignedOnCheckpointVisible() { return false; }
  virtual void DoJump(int JumpNo) { (void)JumpNo; }
  virtual void DoRVMouseMove(int Id) { (void)Id; }
  bool InAreaResize = false;
  // A mouse selection in progress (made and read by the mouse handling).
  std::unique_ptr<TRVSelectingInfo> SelectingInfo;

  // Steps of FormatItem (rv_format_item.cpp) and of the line decisions (rv_format_line.cpp).
  void StartNewLine(int ItemNo, bool Wrapped, TCanvas& Canvas, const TRVScreenDeviceRes& Res, TRVFormatState& State);
  void GetIndents(int ItemNo, bool IsParaStart, int32_t& LeftIndent, int32_t& RightIndent, int32_t& LineIndent,
                  int& ParaStartItemNo);
  bool FitIndents(const TRVScreenDeviceRes& Res, int32_t Width, int32_t& LineIndent, int32_t& RightIndent);
  void RaiseLine(TRVFormatState& State, int32_t NewAscent);
  void ApplyTextStyle(int32_t StyleNo, int ItemNo, TCanvas& Canvas, const TRVScreenDeviceRes& Res,
                      TRVFormatState& State);
  void CloseWrappedLine(TCanvas& Canvas, TRVFormatState& State);
  // WholeWidth receives the width of all Count characters when the fit measured it (else -1).
  int FitChars(const std::string& DisplayText, const std::string& RawText, int32_t From, int32_t Count, bool Unicode,
               int32_t Avail, const TCustomRVParaInfo& Para, TCanvas& Canvas, int64_t& WholeWidth);
  void FormatTextItem(const std::string& DisplayText, const std::string& RawText, int32_t StartOffs, int32_t Length,
                      int ItemNo, TCanvas& Canvas, const TRVScreenDeviceRes& Res, TRVFormatState& State);
  // The text after item ItemNo that no line may separate from the item's end (readers cut one
  // word into items where its characters change form): its width and its first character.
  // Width 0 when a line may break right after the item.
  struct TGlue {
    int64_t Width = 0;
    char16_t First = 0;
  };
  TGlue GlueAfter(int ItemNo, TCanvas& Canvas, const TRVScreenDeviceRes& Res, TRVFormatState& State);
  // The text of a text item as UTF-16, whatever its storage form.
  std::u16string ItemTextW(int ItemNo, const std::string& Text);
  void FormatRectItem(int ItemNo, TCanvas& Canvas, const TRVScreenDeviceRes& Res, TRVFormatState& State);
  void FormatFullLineItem(int ItemNo, TCanvas& Canvas, const TRVScreenDeviceRes& Res, TRVFormatState& State);
  // Places every piece of item ItemNo (a step of a whole or partial pass).
  void FormatWholeItem(int ItemNo, TCanvas& Canvas, const TRVScreenDeviceRes& Res, TRVFormatState& State,
                       std::string& Display);
  // The settings a pass reads once, read for a pass on Canvas.
  void BeginPass(TRVStyle* Style, TCanvas& Canvas, TRVScreenDeviceRes& Res);
  bool IsJumpItem(int ItemNo) const;
  // The mouse cursor over hyperlink item Item: its text style's, or the item's own.
  TCursor JumpCursorOf(const TCustomRVItemInfo& Item) const;
  // Renumbers the hyperlinks of the items from ItemNo on, and remakes the hyperlink areas.
  void RenumberJumps(int ItemNo);
  // Gives hyperlink item ItemNo the next number (JumpCount) and enters it in the directory.
  void NumberJump(int ItemNo, TCustomRVItemInfo& Item);
  // Whether the directory of hyperlink items can be patched for a partial pass over the old
  // items FirstItemNo..OldLastItemNo (ItemsAdded items more now): it is whole, and the links
  // on either side of the range carry the numbers it gives them. Before: the links before the
  // range; InRange: the old links inside it.
  bool JumpDirectoryFits(int FirstItemNo, int OldLastItemNo, int ItemsAdded, size_t& Before, size_t& InRange) const;
  // With hyperlinks live and items holding documents, remakes all hyperlink areas, those of
  // the nested documents included (BuildJumpList); False (nothing done) otherwise.
  bool RebuildNestedJumps();
  // Puts the pieces of the line being finished (the pass's LinePieces) into visual order.
  void ReorderBiDiLine(const TCustomRVParaInfo& Para, const TRVScreenDeviceRes& Res, TCanvas& Canvas);
  // Stores the item's first draw item unless the items belong to another document.
  void RecordFirstDrawLine(TCustomRVItemInfo* Item, int32_t DrawItemNo);
  // Into List, or Jumps when null.
  void AddJump(int32_t DrawItemNo, int32_t Id, TCursor Cursor, TRVJumpList* List = nullptr);
  // The text as shown (capitals, soft hyphens); Raw itself when nothing changes.
  const std::string* MakeDisplayText(int ItemNo, const std::string& Raw, std::string& Buffer);
  // Applies the text style of text draw item DrawItemNo to Canvas and answers its text as
  // shown (capitals, soft hyphens), in the item's storage form.
  std::string ApplyDrawItemText(int DrawItemNo, TCanvas& Canvas, bool EndsWrappedLine);
  // The index of the caret position (GetBiDiCharPositions) nearest to X, the first of equals.
  static int NearestCaretPosition(const std::vector<int32_t>& Positions, int64_t X);
  // The width of "-" in the text style last applied.
  int32_t HyphenWidth(bool Unicode);
  TRVBiDiMode ParaBiDiMode(int32_t ParaNo) const;
  static int32_t CenterTabWidth(int32_t Width, const TRVFormatState& State, int32_t TabPos);
  static int32_t ScaleX(const TRVScreenDeviceRes& Res, int32_t V);
  static int32_t ScaleY(const TRVScreenDeviceRes& Res, int32_t V);

  std::unique_ptr<TRVSoftPageBreakList> SoftPageBreaks_;
  // What a pass reads once and measures with. It exists only while a pass runs: every table
  // cell (and each printable copy of one) is a formatted document of its own.
  struct TFormatPass {
    TRVStyle* Style = nullptr;
    uint16_t Flags = 0;
    TRVOptions Options = 0;
    TRVScreenDeviceRes Res;
    TRVTextWidths TextWidths;
    // The text style whose font TextWidths measures with now.
    int32_t WidthsStyleNo = -1;
    // The Unicode item being placed, stored and shown, as UTF-16 (kept across the words of a
    // justified item).
    std::u16string RawWide;
    std::u16string WideScratch;
    int32_t RawWideItem = -1;
    // The first unit of RawWide from ShapedFrom on that needs shaping (RawWide's size when
    // none): the rest of a long item is looked through once, not once for every line.
    int32_t ShapedFrom = -1;
    int32_t FirstShaped = 0;
    // Whether RawWide[From, From + Count) needs shaping.
    bool RawNeedsShaping(int32_t From, int32_t Count);
    int32_t CurrentTextItemNo = 0;
    // The character one byte of 8-bit text stands for on its own (0: none), learnt per code
    // page met in this pass: ordering a line reads the end characters of every piece.
    char32_t ByteChar(unsigned CodePage, char Byte);
    struct TByteChars {
      unsigned CodePage = 0;
      std::array<char32_t, 256> Chars{};
      std::array<bool, 256> Known{};
    };
    std::vector<TByteChars> ByteChars;
    // Per item of the data, whether a left-to-right paragraph's line may start a piece of it
    // right-to-left (rvltMixed) or not (rvltOnly), once a line has asked.
    enum : uint8_t { rvltUnknown, rvltOnly, rvltMixed };
    std::vector<uint8_t> LeftToRightItems;
    // The pieces of the line being finished, first to last, with their items and whether
    // each starts with a space: finishing a line walks them several times.
    std::vector<TRVDrawLineInfo*> LinePieces;
    std::vector<const TCustomRVItemInfo*> LineItems;
    std::vector<char> LineSpaces;
    // Room for ordering one line's pieces, kept from line to line.
    std::vector<TRVBiDiMode> StartDirs, EndDirs;
    std::vector<int32_t> Gaps;
    std::vector<int> Order;
  };
  // Gives a pass its storage for as long as the scope lives. A pass run inside another (once
  // more for a changed client size, or to mend a failed partial pass) has its own; the outer
  // one's comes back after it.
  class TFormatPassScope {
   public:
    explicit TFormatPassScope(std::unique_ptr<TFormatPass>& Slot) : Slot_(Slot), Outer_(std::move(Slot)) {
      Slot_ = std::make_unique<TFormatPass>();
    }
    ~TFormatPassScope() { Slot_ = std::move(Outer_); }
    TFormatPassScope(const TFormatPassScope&) = delete;
    TFormatPassScope& operator=(const TFormatPassScope&) = delete;

   private:
    std::unique_ptr<TFormatPass>& Slot_;
    std::unique_ptr<TFormatPass> Outer_;
  };
  std::unique_ptr<TFormatPass> Pass_;
  // A pass failed midway: the next tail-only pass lays everything out again.
  bool FullReformatNeeded_ = false;
  // Passes made so far: a change learns from them whether it was laid out whole.
  uint64_t WholePasses_ = 0;
  uint64_t PartialPasses_ = 0;
  // The change being laid out changed nothing on the screen but its text (RepaintChangedLinesOnly).
  bool ChangedLinesOnly_ = false;
  // The steps of a partial reformat, in order (rv_format_paras.cpp).
  struct TRangeReformat;
  void WidenRangeToWholeItems(TRangeReformat& R, int StartDrawItemNo, int EndDrawItemNo);
  // The bottom of the line before the range, the top of the line after it, the band to paint.
  void MeasureRangeEdges(TRangeReformat& R);
  void PrepareRangeJumps(TRangeReformat& R);
  // Lays the range's items out into the slots of their old draw items.
  void LayOutRange(TRangeReformat& R);
  // Moves what follows by the change in height and renumbers it; the document's height follows.
  void MoveWhatFollowsRange(TRangeReformat& R);
  void RenumberJumpsAfterRange(TRangeReformat& R);
  // Moves the picture of what followed and invalidates the band (or its changed lines).
  void RepaintRangeBand(TRangeReformat& R);
  void LayOutChange(const TRVItemsChange& Change);
  // The items that hold hyperlinks, in item order: an item's place here is its JumpIndex. A
  // whole pass makes it; a partial pass patches it, so an edit renumbers the links after it
  // only when the edited paragraphs gained or lost one. Not whole: numbered some other way.
  std::vector<int32_t> JumpItems_;
  bool JumpItemsWhole_ = true;
  // Draw items before this index belong to earlier passes and are never touched.
  int32_t PassFirstDrawItem_ = 0;
  int32_t LastCompleteItemNo_ = -1;
  // The inverted figure a window draws while it drags; made only while one is assigned, since
  // every table cell (and each printable copy of one) is a formatted document of its own.
  struct TXorDrawing {
    TRVXorDrawEvent Callback;
    const void* Owner = nullptr;
    bool Visible = false;
    int32_t X = 0;
    int32_t Y = 0;
  };
  std::unique_ptr<TXorDrawing> XorDrawing_;
};

}  // namespace quillamy
