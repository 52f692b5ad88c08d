/*
 * Keeps the fields shared by the style records and merges one table of such records into another.
 * MergeWith fills Mapping with the index here that stands for each incoming style: by mode it
 * appends copies, picks the closest existing style, or reuses an equal one and copies the rest.
 * Equality and closeness come from the records' own virtual methods. References inside the added
 * records are translated last, when Mapping is complete.
 */
#include "model/rv_custom_info.h"

#include "model/rv_ini_funcs.h"
#include "platform/base/safe_format.h"
#include "platform/base/string_list.h"
#include "platform/settings/ini_file.h"

namespace quillamy {

void TCustomRVInfo::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TCustomRVInfo*>(Source)) {
    StyleName_ = S->StyleName_;
    BaseStyleNo_ = S->BaseStyleNo_;
    Standard_ = S->Standard_;
    StyleTemplateId_ = S->StyleTemplateId_;
    return;
  }
  TCollectionItem::Assign(Source);
}

int32_t MapIndexChecked(const TRVIntegerList& Mapping, int32_t Index) {
  return Index >= 0 && Index < Mapping.Count() ? Mapping[Index] : -1;
}

// BaseStyleNo_ is an index into the incoming table and must become an index here. Appending 2
// styles to a table of 3 gives the mapping 3, 4, so a base of 1 becomes 4. A negative base stays
// as it is.
void TCustomRVInfo::MergeFixUp(const TRVIntegerList& Mapping, const TRVIntegerList*) {
  if (BaseStyleNo_ >= 0) BaseStyleNo_ = MapIndexChecked(Mapping, BaseStyleNo_);
}

void TCustomRVInfo::SaveCommonToINI(TCustomIniFile& Ini, const std::string& Section,
                                    const std::string& KeyFormat) const {
  Ini.WriteString(Section, Format(KeyFormat, {std::string("StyleName")}), StyleName_);
  IniWriteInteger(Ini, Section, Format(KeyFormat, {std::string("BaseStyleNo")}), BaseStyleNo_, -1);
  IniWriteInteger(Ini, Section, Format(KeyFormat, {std::string("Standard")}), Standard_ ? 1 : 0, 1);
}

void TCustomRVInfo::LoadCommonFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& DefName,
                                      const std::string& KeyFormat) {
  StyleName_ = Ini.ReadString(Section, Format(KeyFormat, {std::string("StyleName")}), DefName);
  BaseStyleNo_ = Ini.ReadInteger(Section, Format(KeyFormat, {std::string("BaseStyleNo")}), -1);
  Standard_ = Ini.ReadInteger(Section, Format(KeyFormat, {std::string("Standard")}), 1) != 0;
}

TCustomRVInfos::TCustomRVInfos(TPersistent* Owner, TItemFactory Factory)
    : TCollection(Owner, Factory), Factory_(std::move(Factory)) {}

std::unique_ptr<TCustomRVInfo> TCustomRVInfos::NewItem() const {
  std::unique_ptr<TCollectionItem> Item = Factory_();
  return std::unique_ptr<TCustomRVInfo>(static_cast<TCustomRVInfo*>(Item.release()));
}

void TCustomRVInfos::AssignTo(TPersistent* Dest) const {
  if (auto* L = dynamic_cast<TStringList*>(Dest)) {
    L->Clear();
    for (int I = 0; I < Count(); ++I) L->Add(Items(I)->GetStyleName());
    return;
  }
  TCollection::AssignTo(Dest);
}

void TCustomRVInfos::MergeWith(TCustomRVInfos& Styles, TRVStyleMergeMode Mode, TRVIntegerList& Mapping,
                               const TRVIntegerList* TextStyleMapping) {
  Mapping.Clear();
  Mapping.Capacity(Styles.Count());
  const int OldCount = Count();
  switch (Mode) {
    case rvmmAppend:
      for (int I = 0; I < Styles.Count(); ++I) {
        Mapping.Add(Count());
        TCollection::Add()->Assign(Styles.Items(I));
      }
      break;
    case rvmmMap:
      for (int I = 0; I < Styles.Count(); ++I) {
        const TCustomRVInfo& S = *Styles.Items(I);
        int Best = -1;
        int32_t BestScore = 0;
        // The first candidate is taken whatever its score, and a later one must score strictly
        // higher: scores 5, 8, 8 choose the second. Passes run in order until one finds a
        // candidate; pass -1 admits every style.
        auto Search = [&](int Pass) {
          for (int J = 0; J < Count(); ++J) {
            if (Pass >= 0 && !S.IsMapPassCandidate(*Items(J), Pass)) continue;
            int32_t Score = S.GetSimilarity(*Items(J));
            if (Best < 0 || Score > BestScore) {
              Best = J;
              BestScore = Score;
            }
          }
        };
        for (int Pass = 0; Pass < S.MapPassCount() && Best < 0; ++Pass) Search(Pass);
        if (Best < 0) Search(-1);
        Mapping.Add(Best);
      }
      break;
    case rvmmMerge: {
      std::vector<bool> Taken;
      auto IsTaken = [&](int J) { return J < static_cast<int>(Taken.size()) && Taken[J]; };
      for (int I = 0; I < Styles.Count(); ++I) {
        TCustomRVInfo& S = *Styles.Items(I);
        int Found = -1;
        // The same index is tried first, so duplicates in two equal tables keep their own places;
        // otherwise the lowest equal index wins.
        if (I < Count() && !IsTaken(I) && S.IsEqualStyleMapped(*Items(I), Mapping, TextStyleMapping)) Found = I;
        for (int J = 0; Found < 0 && J < Count(); ++J)
          if (!IsTaken(J) && S.IsEqualStyleMapped(*Items(J), Mapping, TextStyleMapping)) Found = J;
        if (Found < 0) {
          Found = Count();
          TCustomRVInfo* Copy = static_cast<TCustomRVInfo*>(TCollection::Add());
          Copy->Assign(&S);
          Copy->MergeCopied(S);
        }
        Mapping.Add(Found);
        // Taken grows on demand, and IsTaken treats an index beyond its end as free.
        if (S.TakesMergeTarget()) {
          if (static_cast<int>(Taken.size()) <= Found) Taken.resize(Found + 1, false);
          Taken[Found] = true;
        }
      }
      break;
    }
  }
  // Only records added by this call are changed. The translation waits for the loops to end
  // because a style can be based on a later one, whose index is not in Mapping until then.
  for (int I = OldCount; I < Count(); ++I) {
    Items(I)->Standard_ = false;
    Items(I)->MergeFixUp(Mapping, TextStyleMapping);
  }
}

}  // namespace quillamy
