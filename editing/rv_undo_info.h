// Undo records: one step of an undo group each. A record keeps what a recording primitive of
// the editing data needs to restore the document, answers the history's questions (items
// touched, items inserted, reformat needed) and performs itself by calling that primitive,
// which records the opposite step into the opposite history. Objects a record holds (items,
// checkpoints) belong to it until it gives them back to the document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/rv_data.h"
#include "model/rv_item.h"
#include "model/rv_lists.h"
#include "model/rv_tag.h"
#include "platform/base/object.h"

namespace quillamy {

class TRVEditRVData;
class TRVIntPropHolder;
class TRVUndoList;

// Record kinds; 11 marks the two typing records, which the history treats specially.
constexpr uint8_t rvuk_ReformatRange = 0;
constexpr uint8_t rvuk_DeleteItem = 1;
constexpr uint8_t rvuk_DeleteItems = 2;
constexpr uint8_t rvuk_DeleteSubstring = 3;
constexpr uint8_t rvuk_InsertItem = 4;
constexpr uint8_t rvuk_InsertItems = 5;
constexpr uint8_t rvuk_InsertSubstring = 6;
constexpr uint8_t rvuk_NewLine = 7;
constexpr uint8_t rvuk_BR = 8;
constexpr uint8_t rvuk_Para = 9;
constexpr uint8_t rvuk_PageBreak = 10;
constexpr uint8_t rvuk_Typing = 11;
constexpr uint8_t rvuk_Tag = 12;
constexpr uint8_t rvuk_StyleNo = 13;
constexpr uint8_t rvuk_CP = 14;
constexpr uint8_t rvuk_ModifyItem = 15;
constexpr uint8_t rvuk_ChangeText = 16;

// Frees an item a record still holds: the data's destroying notifications first.
void FreeUndoItem(std::unique_ptr<TCustomRVItemInfo> Item, TCustomRVData* RVData);

class TRVUndoInfo : public TObject {
 public:
  std::string ClassName() const override { return "TRVUndoInfo"; }
  uint8_t Kind = 0;
  TRVUndoList* OwnerList = nullptr;

  virtual bool RequiresFullReformatBefore(TRVEditRVData& RVData) {
    (void)RVData;
    return false;
  }
  virtual bool RequiresFullReformatAfter(TRVEditRVData& RVData) {
    (void)RVData;
    return false;
  }
  virtual bool RequiresFormat() const { return true; }
  virtual bool RequiresRootFormat() const { return false; }
  virtual void Undo(TRVEditRVData& RVData) { (void)RVData; }
  // Leaves First and Last alone when the record has no range.
  virtual void GetItemRange(int& First, int& Last, TRVEditRVData& RVData) { (void)First, (void)Last, (void)RVData; }
  virtual int GetInsertedItemCount() const { return 0; }
  // The root document through which held items are freed.
  TCustomRVData* GetRVData() const;
};

// Whether the paragraph of ItemNo now needs a full reformat, given its width before.
bool WidthChangeNeedsFullReformat(TRVEditRVData& RVData, int ItemNo, int32_t WidthBefore);

class TRVUndoItemNoInfo : public TRVUndoInfo {
 public:
  int ItemNo = 0;
  int LastItemNo = -1;
  void GetItemRange(int& First, int& Last, TRVEditRVData& RVData) override;
};

class TRVUndoStringInfo : public TRVUndoItemNoInfo {
 public:
  std::string s;
};

class TRVUndoSubStringInfo : public TRVUndoStringInfo {
 public:
  int Index = 0;
};

class TRVUndoItemInfo : public TRVUndoStringInfo {
 public:
  ~TRVUndoItemInfo() override;
  std::unique_ptr<TCustomRVItemInfo> Item;
};

class TRVUndoStringItemListInfo : public TRVUndoInfo {
 public:
  ~TRVUndoStringItemListInfo() override;
  std::vector<TRVItemList::TEntry> Items;
};

class TRVUndoItemRangeInfo : public TRVUndoStringItemListInfo {
 public:
  int StartItemNo = 0;
  int LastItemNo = -1;
  void GetItemRange(int& First, int& Last, TRVEditRVData& RVData) override;
};

class TRVUndoListInfo : public TRVUndoInfo {
 public:
  TRVIntegerList List;
};

// ---- items ----

class TRVUndoDeleteItemInfo : public TRVUndoItemInfo {
 public:
  TRVUndoDeleteItemInfo() { Kind = rvuk_DeleteItem; }
  bool FullReformat = false;
  void Undo(TRVEditRVData& RVData) override;
  int GetInsertedItemCount() const override { return 1; }
  bool RequiresFullReformatAfter(TRVEditRVData& RVData) override;
};

class TRVUndoDeleteItemsInfo : public TRVUndoItemRangeInfo {
 public:
  TRVUndoDeleteItemsInfo() { Kind = rvuk_DeleteItems; }
  int EndItemNo = 0;
  bool FullReformat = false;
  void Undo(TRVEditRVData& RVData) override;
  int GetInsertedItemCount() const override { return static_cast<int>(Items.size()); }
  bool RequiresFullReformatAfter(TRVEditRVData& RVData) override;
};

class TRVUndoInsertItemInfo : public TRVUndoItemNoInfo {
 public:
  TRVUndoInsertItemInfo() { Kind = rvuk_InsertItem; }
  bool FullReformat = false;
  void Undo(TRVEditRVData& RVData) override;
  int GetInsertedItemCount() const override { return -1; }
  bool RequiresFullReformatBefore(TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData&) override { return FullReformat; }
};

class TRVUndoInsertItemsInfo : public TRVUndoItemNoInfo {
 public:
  TRVUndoInsertItemsInfo() { Kind = rvuk_InsertItems; }
  int Count = 0;
  bool FullReformat = false;
  void Undo(TRVEditRVData& RVData) override;
  int GetInsertedItemCount() const override { return -Count; }
  bool RequiresFullReformatBefore(TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData&) override { return FullReformat; }
};

class TRVUndoModifyItemInfo : public TRVUndoItemInfo {
 public:
  TRVUndoModifyItemInfo() { Kind = rvuk_ModifyItem; }
  void Undo(TRVEditRVData& RVData) override;
  bool RequiresFullReformatBefore(TRVEditRVData& RVData) override;
};

// Turning a picture into a hot picture and back: the item's size stays, but its paragraph is
// laid out again so that the hyperlink areas follow the change.
class TRVUndoReplaceItemInfo : public TRVUndoItemInfo {
 public:
  TRVUndoReplaceItemInfo() { Kind = rvuk_ModifyItem; }
  // A picture and its hypertext twin take the same room: nothing to lay out again.
  bool RequiresFormat() const override { return false; }
  void Undo(TRVEditRVData& RVData) override;
};

// ---- text ----

class TRVUndoDeleteSubstringInfo : public TRVUndoSubStringInfo {
 public:
  TRVUndoDeleteSubstringInfo() { Kind = rvuk_DeleteSubstring; }
  int32_t WidthBefore = 0;
  void Undo(TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData& RVData) override;
};

class TRVUndoInsertSubstringInfo : public TRVUndoItemNoInfo {
 public:
  TRVUndoInsertSubstringInfo() { Kind = rvuk_InsertSubstring; }
  int Index = 0;
  int Length = 0;
  int32_t WidthBefore = 0;
  void Undo(TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData& RVData) override;
};

class TRVUndoChangeTextInfo : public TRVUndoStringInfo {
 public:
  TRVUndoChangeTextInfo() { Kind = rvuk_ChangeText; }
  int32_t WidthBefore = 0;
  void Undo(TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData& RVData) override;
};

// Characters typed one after another into one text item: Index is the offset of the first,
// Length how many are left to undo.
class TRVUndoTypingInfo : public TRVUndoInsertSubstringInfo {
 public:
  TRVUndoTypingInfo() { Kind = rvuk_Typing; }
  bool Unicode = false;
  void Undo(TRVEditRVData& RVData) override;
};

// Characters an undo removed, for retyping: s holds them, last removed last; Index is the
// caret offset after them.
class TRVRedoTypingInfo : public TRVUndoSubStringInfo {
 public:
  TRVRedoTypingInfo() { Kind = rvuk_Typing; }
  bool Unicode = false;
  int32_t WidthBefore = 0;
  int CharCount() const { return static_cast<int>(Unicode ? s.size() / 2 : s.size()); }
  void Undo(TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData& RVData) override;
};

// ---- paragraphs and flags ----

class TRVUndoNewLineInfo : public TRVUndoItemNoInfo {
 public:
  TRVUndoNewLineInfo() { Kind = rvuk_NewLine; }
  bool FullReformat = false;
  bool WasContinuesPara = false;
  int32_t OldParaNo = 0;
  void Undo(TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData&) override { return FullReformat; }
};

class TRVUndoBRInfo : public TRVUndoItemNoInfo {
 public:
  TRVUndoBRInfo() { Kind = rvuk_BR; }
  bool WasBR = false;
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoPageBreakInfo : public TRVUndoItemNoInfo {
 public:
  TRVUndoPageBreakInfo() { Kind = rvuk_PageBreak; }
  bool WasPageBreak = false;
  // Setting a page break clears the line break; an item read from a file may have had both.
  bool WasLineBreak = false;
  void Undo(TRVEditRVData& RVData) override;
};

// The paragraph numbers of a range, one each.
class TRVUndoParaListInfo : public TRVUndoListInfo {
 public:
  TRVUndoParaListInfo() { Kind = rvuk_Para; }
  int StartItemNo = 0;
  bool FullReformat = false;
  void Undo(TRVEditRVData& RVData) override;
  void GetItemRange(int& First, int& Last, TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData&) override { return FullReformat; }
};

// One paragraph number for a range.
class TRVUndoParaInfo : public TRVUndoItemNoInfo {
 public:
  TRVUndoParaInfo() { Kind = rvuk_Para; }
  int32_t ParaNo = 0;
  int Count = 0;
  bool FullReformat = false;
  void Undo(TRVEditRVData& RVData) override;
  void GetItemRange(int& First, int& Last, TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData&) override { return FullReformat; }
};

class TRVUndoStyleNoInfo : public TRVUndoItemNoInfo {
 public:
  TRVUndoStyleNoInfo() { Kind = rvuk_StyleNo; }
  int32_t WidthBefore = 0;
  int32_t WasStyleNo = 0;
  void Undo(TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData& RVData) override;
};

class TRVUndoAssociatedTextStyleNoInfo : public TRVUndoStyleNoInfo {
 public:
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoTagInfo : public TRVUndoItemNoInfo {
 public:
  TRVUndoTagInfo() { Kind = rvuk_Tag; }
  TRVTag WasTag;
  bool TagsArePChars = false;
  void Undo(TRVEditRVData& RVData) override;
  bool RequiresFormat() const override { return false; }
};

// ---- checkpoints ----

class TRVUndoAddCPInfo : public TRVUndoItemNoInfo {
 public:
  TRVUndoAddCPInfo() { Kind = rvuk_CP; }
  void Undo(TRVEditRVData& RVData) override;
};

class TRVUndoDeleteCPInfo : public TRVUndoItemNoInfo {
 public:
  TRVUndoDeleteCPInfo() { Kind = rvuk_CP; }
  std::unique_ptr<TRVCPInfo> Checkpoint;
  bool TagsArePChars = false;
  void Undo(TRVEditRVData& RVData) override;
};

// ---- item properties ----

class TRVUndoResizeInfo : public TRVUndoItemNoInfo {
 public:
  TRVUndoResizeInfo() { Kind = rvuk_ModifyItem; }
  int32_t WidthBefore = 0;
  int32_t OldWidth = 0;
  int32_t OldHeight = 0;
  void Undo(TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData& RVData) override;
};

class TRVUndoExtraIntProperty : public TRVUndoItemNoInfo {
 public:
  TRVUndoExtraIntProperty() { Kind = rvuk_ModifyItem; }
  int32_t WidthBefore = 0;
  int32_t OldValue = 0;
  TRVItemIntPropId Prop = rvipUnknown;
  void Undo(TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData& RVData) override;
};

class TRVUndoExtraStrProperty : public TRVUndoItemNoInfo {
 public:
  TRVUndoExtraStrProperty() { Kind = rvuk_ModifyItem; }
  std::string OldValue;
  TRVItemStrPropId Prop = rvspUnknown;
  void Undo(TRVEditRVData& RVData) override;
  bool RequiresFormat() const override { return false; }
};

class TRVUndoModifyItemProps;
// Makes the record of a property change (the opposite direction included).
using TRVUndoPropsClass = std::unique_ptr<TRVUndoModifyItemProps> (*)();

// The base of property records (the table records extend it).
class TRVUndoModifyItemProps : public TRVUndoItemNoInfo {
 public:
  TRVUndoModifyItemProps() { Kind = rvuk_ModifyItem; }
  int32_t WidthBefore = 0;
  bool ChangesWidth = false;
  bool ChangesSize = false;
  // The object whose property changed; null: the item itself.
  TRVIntPropHolder* Target = nullptr;
  // The class of the record for the opposite direction: its own by default.
  virtual TRVUndoPropsClass GetOppositeClass() const = 0;
  // Copies a descendant's extra fields into the opposite record (null when none was made).
  virtual void InitOppositeInfo(TRVUndoModifyItemProps* Record) { (void)Record; }
  bool RequiresFormat() const override { return ChangesSize; }
  bool RequiresFullReformatBefore(TRVEditRVData& RVData) override;
  bool RequiresFullReformatAfter(TRVEditRVData& RVData) override;
};

class TRVUndoModifyItemIntProperty : public TRVUndoModifyItemProps {
 public:
  static std::unique_ptr<TRVUndoModifyItemProps> Make() { return std::make_unique<TRVUndoModifyItemIntProperty>(); }
  std::string PropName;
  int64_t OldValue = 0;
  TRVUndoPropsClass GetOppositeClass() const override { return &Make; }
  void Undo(TRVEditRVData& RVData) override;
};

// Names with values, in order.
using TRVPropValues = std::vector<std::pair<std::string, int64_t>>;

class TRVUndoModifyItemIntProperties : public TRVUndoModifyItemProps {
 public:
  static std::unique_ptr<TRVUndoModifyItemProps> Make() { return std::make_unique<TRVUndoModifyItemIntProperties>(); }
  TRVPropValues Values;
  TRVUndoPropsClass GetOppositeClass() const override { return &Make; }
  void Undo(TRVEditRVData& RVData) override;
};

// Brackets a series of records that change one item (a table): the history judges the
// series as one change of the item's width.
class TRVUndoModifyItemTerminator : public TRVUndoModifyItemProps {
 public:
  static std::unique_ptr<TRVUndoModifyItemProps> Make() { return std::make_unique<TRVUndoModifyItemTerminator>(); }
  TRVUndoModifyItemTerminator() { ChangesWidth = ChangesSize = true; }
  bool IsOpening = false;
  TRVUndoPropsClass GetOppositeClass() const override { return &Make; }
  void Undo(TRVEditRVData& RVData) override;
};

// Reformats a range (or the root document) when performed; performing records itself again.
class TRVUndoReformateRange : public TRVUndoItemNoInfo {
 public:
  TRVUndoReformateRange() { Kind = rvuk_ReformatRange; }
  bool ReformatRoot = false;
  void Undo(TRVEditRVData& RVData) override;
  bool RequiresRootFormat() const override { return ReformatRoot; }
};

// A nested history (a table cell's) kept as one record.
class TRVCompositeUndo : public TRVUndoInfo {
 public:
  TRVCompositeUndo();
  ~TRVCompositeUndo() override;
  int ItemNo = 0;
  bool IsRedo = false;
  std::unique_ptr<TRVUndoList> NestedList;
  bool RequiresFormat() const override { return false; }
  void GetItemRange(int& First, int& Last, TRVEditRVData& RVData) override;
  void Undo(TRVEditRVData& RVData) override;
};

}  // namespace quillamy
