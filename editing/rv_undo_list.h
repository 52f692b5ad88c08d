// An undo or redo history: a list of groups (what one command undoes or redoes), each a list
// of undo records. Performing a group runs its records last to first; each records its
// opposite into the other history, so an undone group becomes a redo group and back.
//
// A group starts pending: it joins the history only when its first record arrives, so an
// operation that recorded nothing leaves no group behind and the document does not look
// changed. A pending group that another BeginGroup replaces passes on its caret and caption.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editing/rv_undo_group_types.h"
#include "editing/rv_undo_info.h"
#include "platform/base/object.h"

namespace quillamy {

class TCustomRVData;
class TRVEditRVData;

// Messages of the histories.
inline constexpr const char* errRVUndoEmpty = "Can't modify empty undo list";
inline constexpr const char* errRVUndoAdd = "Incorrect adding into undo list";
inline constexpr const char* errRVUndoEmptyBuffer = "Undo buffer is empty";

class TRVUndoInfos : public TObject {
 public:
  std::string ClassName() const override { return "TRVUndoInfos"; }
  TRVUndoGroupType GroupType = rvugNone;
  std::string GroupCaption;
  int CaretItem = -1;
  int CaretOffset = -1;

  int Count() const { return static_cast<int>(Records_.size()); }
  TRVUndoInfo* Items(int Index) const { return Records_[static_cast<size_t>(Index)].get(); }
  void Add(std::unique_ptr<TRVUndoInfo> Record) { Records_.push_back(std::move(Record)); }
  // Takes records From..Count-1 out, in order.
  std::vector<std::unique_ptr<TRVUndoInfo>> Extract(int From);
  void Delete(int Index) { Records_.erase(Records_.begin() + Index); }

  void PerformUndo(TRVEditRVData& RVData, bool Reformat);
  void PerformRedo(TRVEditRVData& RVData, bool Reformat);
  void Perform(TRVEditRVData& RVData, bool Reformat);
  bool IsExhausted() const;
  void SetOwnerList(TRVUndoList* List);

 private:
  void RollBack(TRVEditRVData& RVData, TRVUndoList* Own, std::vector<std::unique_ptr<TRVUndoInfo>> Added,
                size_t AddedByPerformed, int Performed);
  std::vector<std::unique_ptr<TRVUndoInfo>> Records_;
};

class TRVUndoList : public TObject {
 public:
  explicit TRVUndoList(TCustomRVData* ADocData) : DocData(ADocData) {}
  ~TRVUndoList() override;
  std::string ClassName() const override { return "TRVUndoList"; }

  // The root document (records free the items they hold through it). Not owned.
  TCustomRVData* DocData = nullptr;
  // -1 unlimited, 0 nothing is recorded, N at most N groups. Lowering it trims at once.
  int GetGroupLimit() const { return GroupLimit_; }
  void SetGroupLimit(int Value);
  int GroupModeLevel = 0;

  // The groups that hold records, oldest first (a pending group is not one of them).
  int Count() const { return static_cast<int>(Groups_.size()); }
  TRVUndoInfos* Items(int Index) const { return Groups_[static_cast<size_t>(Index)].get(); }
  TRVUndoInfos* LastGroup() const { return Groups_.empty() ? nullptr : Groups_.back().get(); }
  // The group that the next record goes to, whether it has joined yet or not; null when none.
  TRVUndoInfos* CurrentGroup() const { return Pending_ ? Pending_.get() : LastGroup(); }
  bool HasPendingGroup() const { return Pending_ != nullptr; }

  bool BeginGroup(TRVUndoGroupType GroupType, const std::string& Caption, int CaretItem, int CaretOffset);
  void AddInfo(std::unique_ptr<TRVUndoInfo> Record);
  void AddInfos(std::unique_ptr<TRVUndoInfos> Group);
  void AddTyping(int ItemNo, int Offset, bool Unicode);
  void AddRedoTyping(const std::string& Text, int ItemNo, int Offset);
  // Drops a group that holds no record, unless group mode is on.
  void DeleteEmptyLastGroup();
  TRVUndoGroupType GetLastGroupType() const;
  void Undo(TRVEditRVData& RVData);
  void Redo(TRVEditRVData& RVData);
  void Clear();

  // Used by a group's rollback: the group at Index and the records it took in.
  void DeleteGroup(int Index);
  int IndexOf(const TRVUndoInfos* Group) const;
  void DropPendingGroup() { Pending_.reset(); }
  // Takes the group at Index out of the history (its records keep their owner until the
  // group is added to another history).
  std::unique_ptr<TRVUndoInfos> TakeGroup(int Index) {
    std::unique_ptr<TRVUndoInfos> G = std::move(Groups_[static_cast<size_t>(Index)]);
    Groups_.erase(Groups_.begin() + Index);
    return G;
  }

 private:
  void AfterGroupPerformed();
  // The pending group joins the history (the oldest groups go beyond the limit).
  void CommitPending();
  void Trim();

  int GroupLimit_ = -1;
  std::vector<std::unique_ptr<TRVUndoInfos>> Groups_;
  std::unique_ptr<TRVUndoInfos> Pending_;
};

}  // namespace quillamy
