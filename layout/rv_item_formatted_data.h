// A laid-out document that lives inside an item of another document (a table cell is one),
// and the owning list of such documents. A sub-document has no window, margins, scroll bars
// or events of its own: questions about its place in the tree go to its list and to the
// document holding the list's item, and what a control would answer comes from the root.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "layout/rv_formatted_data.h"
#include "model/rv_lists.h"

namespace quillamy {

// While selecting with the mouse, the pointer is not limited to the document area.
constexpr uint16_t rvflMouseUnconfined = 0x0010;

inline constexpr const char* errRVItemFormattedDataFlags = "This method is not supported for TRVItemFormattedData";

class TRVDataList;

class TRVItemFormattedData : public TCustomRVFormattedData {
 public:
  explicit TRVItemFormattedData(TRVDataList* List) : List_(List) {}
  std::string ClassName() const override { return "TRVItemFormattedData"; }

  TRVDataList* GetList() const { return List_; }
  void SetList(TRVDataList* List) { List_ = List; }

  TCustomRVData* GetParentData() const override;
  TCustomRVData* GetAbsoluteParentData() const override;
  TCustomRVData* GetRootData() override;
  TCustomRVData* GetAbsoluteRootData() override;
  // The flags belong to the owning list; setting them here raises EViruZoviError.
  uint16_t GetFlags() const override;
  void SetFlags(uint16_t Value) override;

  int32_t GetLeftMargin() override { return 0; }
  int32_t GetTopMargin() override { return 0; }
  int32_t GetRightMargin() override { return 0; }
  int32_t GetBottomMargin() override { return 0; }
  int32_t GetAreaWidth() override { return 0; }
  int32_t GetMinTextWidth() override { return 0; }
  int32_t GetMaxTextWidth() override { return 0; }
  int32_t GetVSmallStep() override { return 0; }
  // Every item counts as visible.
  int GetFirstVisibleItemNo() override { return 0; }
  int GetLastVisibleItemNo() override { return GetItemCount() - 1; }

  TCursor GetNormalCursor() override;
  void DoURLNeeded(int Id, std::string& URL) override;
  // The window, the clipboard and the copy event are the root document's control's.
  TWindowHost* GetWindowHost() override;
  TClipboardHost* GetClipboard() override;
  bool IsAssignedOnCopyEvent() override;
  void FireOnCopy(TDataObject& Data) override;
  // Shown by the root document, moved by this document's origin.
  void ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;

  bool IsAssignedOnJump() override { return false; }
  bool IsAssignedOnRVMouseDown() override { return false; }
  bool IsAssignedOnRVMouseUp() override { return false; }
  bool IsAssignedOnCheckpointVisible() override { return false; }
  void DoJump(int) override {}
  void DoRVMouseMove(int) override {}
  void DoControlAction(TRVControlAction, int, TControl*&) override {}

  // No scrolling of its own.
  void ScrollTo(int32_t, bool) override {}
  void HScrollTo(int32_t) override {}
  void SetDocumentAreaSize(int32_t, int32_t, bool) override {}
  void AdjustVScrollUnits() override {}

 private:
  TRVDataList* List_;
};

// The owning list of sub-documents of one item (a table row is one); entries may be null.
class TRVDataList : public TRVList<TRVItemFormattedData> {
 public:
  TRVDataList() = default;
  // The control flags its sub-documents report.
  uint16_t Flags = rvflTrim | rvflMouseUnconfined | rvflCanUseStylePPI;
  // The document that holds the item owning this list; none in the base.
  virtual TCustomRVData* GetHolderData() const { return nullptr; }
};

}  // namespace quillamy
