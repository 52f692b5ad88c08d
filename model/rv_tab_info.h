// Tab stops of a paragraph style: a collection kept sorted by position.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_lists.h"
#include "platform/base/collection.h"

namespace quillamy {

class TCustomIniFile;

// SaveToINI writes these numbers and LoadFromINI compares against them, so renumbering would
// change the meaning of stored settings.
enum TRVTabAlign : uint8_t { rvtaLeft = 0, rvtaRight = 1, rvtaCenter = 2 };

class TRVTabInfo : public TCollectionItem {
 public:
  std::string ClassName() const override { return "TRVTabInfo"; }
  void Assign(const TPersistent* Source) override;
  // "center at 120 (......)".
  std::string DisplayName() const override;

  int32_t GetPosition() const { return Position_; }
  // Re-sorts the owning collection when the position changes.
  void SetPosition(int32_t Value);
  bool IsEqual(const TRVTabInfo& Value) const;
  // Adds 100 for the same alignment and 50 for the same leader to a weight for how close the
  // positions are.
  int32_t SimilarityValue(const TRVTabInfo& Value) const;
  void SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const;
  void LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat);

  // Text repeated across the tab; empty means none is drawn.
  std::string Leader;
  TRVTabAlign Align = rvtaLeft;

 private:
  // Changed through SetPosition alone, so that the owning collection can re-sort.
  int32_t Position_ = 0;
};

class TRVTabInfos : public TOwnedCollection<TRVTabInfo> {
 public:
  explicit TRVTabInfos(TPersistent* Owner) : TOwnedCollection<TRVTabInfo>(Owner) {}
  std::string ClassName() const override { return "TRVTabInfos"; }

  // Index of a tab at exactly this position, or -1. Relies on ascending order.
  int Find(int32_t Position) const;
  bool IsEqual(const TRVTabInfos& Value) const;
  // Keeps only the tabs that Value holds with the same position, alignment and leader.
  void IntersectWith(const TRVTabInfos& Value);
  void AddFrom(const TRVTabInfos& Value);
  void DeletePositions(const TRVIntegerList& Positions);
  int32_t SimilarityValue(const TRVTabInfos& Value) const;
  void SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const;
  void LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat);
  // Stable sort by position.
  void SortTabs();
};

}  // namespace quillamy
