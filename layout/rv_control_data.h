// The formatted data of a document shown directly by a control: keyboard focus on hot items
// and embedded controls with Tab navigation, the dotted focus frame, and the control's
// buffered paint, which draws the invalid rectangle off screen and shows a failure of
// painting as an error text instead of the document.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/rv_formatted_data.h"

namespace quillamy {

class TControl;

enum TRVTabNavigationType : uint8_t { rvtnNone = 0, rvtnTab = 1, rvtnCtrlTab = 2 };

class TRVControlData : public TCustomRVFormattedData {
 public:
  std::string ClassName() const override { return "TRVControlData"; }

  // The item with the keyboard focus inside FocusedData (this data or a nested document).
  int32_t FocusedDataItemNo = -1;
  TCustomRVData* FocusedData = nullptr;
  TRVTabNavigationType TabNavigation = rvtnTab;

  void SetFocusedItem(int ItemNo, TCustomRVData* Data, int DataItemNo);
  // A click focused item ItemNo of this document.
  void SetFocusedItem(int ItemNo) override { SetFocusedItem(ItemNo, this, ItemNo); }
  void ClearDrawItems() override;
  void Deselect(TCustomRVItemInfo* NewPartiallySelected, bool FireSelect) override;

  // Moves the keyboard focus to the next (Backward: previous) hot item or embedded control.
  // Control is where the focus comes from: the viewer, the control that lost it, or null.
  void DoTabNavigation(bool Backward, TControl* Control);
  // The dotted frame around the focused item's draw items (a second call erases it).
  void DrawFocusRect(TCanvas& Canvas);
  // Enter on a focused hyperlink.
  void ExecuteFocusedItem();
  // Paints Canvas's clip rectangle through an off-screen bitmap.
  void PaintBuffered(TCanvas& Canvas);

  // The next control of Form's tab order after Current (wrapping around) that is not Current
  // or inside it, can take the focus and is a tab stop; null when there is none.
  static TControl* FindNextTabControl(TControl* Form, TControl* Current, bool Forward);
  // The windowed controls of Form in tab order (depth first, children in order).
  static void GetTabOrderList(TControl* Form, std::vector<TControl*>& List);

 protected:
  // The drag-and-drop caret of the editor (drawn in XOR; a second call erases it).
  virtual void DrawDragDropCaret(TCanvas& Canvas) { (void)Canvas; }
  // The next item from ItemNo that takes the keyboard focus (descending into nested
  // documents); fills FocusedData and FocusedDataItemNo; -1 when none.
  virtual int FindNextFocusableItem(int ItemNo, bool GoForward);

 private:
  void ClearFocusOfFocusedData();
};

}  // namespace quillamy
