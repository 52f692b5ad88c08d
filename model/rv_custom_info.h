// What all kinds of style records share: the base record (name, base style, standard flag,
// template id) with equality, mapped equality and closeness, and the base collection with the
// merging of one style table into another.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/rv_lists.h"
#include "platform/base/collection.h"

namespace quillamy {

class TCustomIniFile;

using TRVStyleTemplateId = int32_t;

enum TRVStyleMergeMode : uint8_t { rvmmMerge = 0, rvmmMap = 1, rvmmAppend = 2 };

class TCustomRVInfo : public TCollectionItem {
 public:
  std::string ClassName() const override { return "TCustomRVInfo"; }
  std::string DisplayName() const override { return StyleName_; }
  void Assign(const TPersistent* Source) override;

  const std::string& GetStyleName() const { return StyleName_; }
  int32_t GetBaseStyleNo() const { return BaseStyleNo_; }
  bool GetStandard() const { return Standard_; }
  TRVStyleTemplateId GetStyleTemplateId() const { return StyleTemplateId_; }
  void SetStyleName(const std::string& Value) { StyleName_ = Value; }
  void SetBaseStyleNo(int32_t Value) { BaseStyleNo_ = Value; }
  void SetStandard(bool Value) { Standard_ = Value; }
  void SetStyleTemplateId(TRVStyleTemplateId Value) { StyleTemplateId_ = Value; }

  virtual bool IsEqualStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreID) const = 0;
  // The receiver is an incoming style, Value a candidate; Mapping translates the incoming
  // indices mapped so far. TextStyleMapping (may be null) translates text style references.
  virtual bool IsEqualStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping,
                                  const TRVIntegerList* TextStyleMapping) = 0;
  // Higher is closer.
  virtual int32_t GetSimilarity(const TCustomRVInfo& Value) const = 0;

  // Merge hooks. Text styles search candidates in passes (see TCustomRVInfos::MergeWith).
  virtual int MapPassCount() const { return 0; }
  virtual bool IsMapPassCandidate(const TCustomRVInfo& /*Candidate*/, int /*Pass*/) const { return true; }
  // Incoming styles of this kind that must not share one target (numbered lists).
  virtual bool TakesMergeTarget() const { return false; }
  // Called on a copy appended by a merge in rvmmMerge mode.
  virtual void MergeCopied(const TCustomRVInfo& /*Source*/) {}
  // Translates the references of a style added by a merge. An index outside a mapping becomes
  // -1: a crafted file must not make us read outside the mapping.
  virtual void MergeFixUp(const TRVIntegerList& Mapping, const TRVIntegerList* TextStyleMapping);

  void SaveCommonToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const;
  void LoadCommonFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& DefName,
                         const std::string& KeyFormat);

 protected:
  friend class TCustomRVInfos;
  std::string StyleName_;
  int32_t BaseStyleNo_ = -1;
  bool Standard_ = true;
  TRVStyleTemplateId StyleTemplateId_ = -1;
};

// Mapping[Index] when Index is inside the mapping, else -1.
int32_t MapIndexChecked(const TRVIntegerList& Mapping, int32_t Index);

class TCustomRVInfos : public TCollection {
 public:
  TCustomRVInfos(TPersistent* Owner, TItemFactory Factory);
  std::string ClassName() const override { return "TCustomRVInfos"; }
  TCustomRVInfo* Items(int Index) const { return static_cast<TCustomRVInfo*>(TCollection::Items(Index)); }

  // Merges Styles (a collection of the same kind) into this one; Mapping receives, for every
  // index of Styles, the index here that stands for it (-1 only in rvmmMap into an empty
  // collection: callers must not store -1 as a style number).
  void MergeWith(TCustomRVInfos& Styles, TRVStyleMergeMode Mode, TRVIntegerList& Mapping,
                 const TRVIntegerList* TextStyleMapping);

  // A new, unattached item of this collection's class.
  std::unique_ptr<TCustomRVInfo> NewItem() const;

 protected:
  // Assigning to a string list fills it with the style names.
  void AssignTo(TPersistent* Dest) const override;

 private:
  TItemFactory Factory_;
};

}  // namespace quillamy
