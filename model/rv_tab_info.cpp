/*
 * Orders, looks up, merges, compares and stores tab stops. A tab whose position changes has its
 * collection put it in place through SortTabs, and Find is a binary search over that order.
 * IntersectWith, AddFrom and DeletePositions build on Find, so the collections they search must be
 * in ascending order first.
 */
#include "model/rv_tab_info.h"

#include <algorithm>

#include "model/rv_ini_funcs.h"
#include "model/similarity_weights.h"
#include "platform/base/safe_format.h"
#include "platform/settings/ini_file.h"

namespace quillamy {

namespace {
constexpr int32_t MaxTabCount = 10000;
std::string Key(const std::string& KeyFormat, const char* Name) { return Format(KeyFormat, {std::string(Name)}); }
const char* AlignName(TRVTabAlign A) { return A == rvtaRight ? "right" : A == rvtaCenter ? "center" : "left"; }
}  // namespace

void TRVTabInfo::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TRVTabInfo*>(Source)) {
    // Goes through the setter, which may move this tab inside its collection, so an index the
    // caller holds can be stale afterwards.
    SetPosition(S->Position_);
    Align = S->Align;
    Leader = S->Leader;
    return;
  }
  TCollectionItem::Assign(Source);
}

std::string TRVTabInfo::DisplayName() const {
  std::string S = std::string(AlignName(Align)) + " at " + std::to_string(Position_);
  if (!Leader.empty()) {
    S += " (";
    for (int I = 0; I < 6; ++I) S += Leader;
    S += ")";
  }
  return S;
}

void TRVTabInfo::SetPosition(int32_t Value) {
  if (Value == Position_) return;
  Position_ = Value;
  if (auto* C = dynamic_cast<TRVTabInfos*>(Collection())) {
    C->BeginUpdate();
    C->SortTabs();
    C->EndUpdate();
  }
}

bool TRVTabInfo::IsEqual(const TRVTabInfo& V) const {
  return Position_ == V.Position_ && Align == V.Align && Leader == V.Leader;
}

int32_t TRVTabInfo::SimilarityValue(const TRVTabInfo& V) const {
  return IntSimilarityWeight(Position_, V.Position_, 200) + (Align == V.Align ? 100 : 0) +
         (Leader == V.Leader ? 50 : 0);
}

void TRVTabInfo::SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const {
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Pos"), Position_, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Align"), Align, 0);
  if (!Leader.empty()) Ini.WriteString(Section, Key(KeyFormat, "Leader"), Leader);
}

void TRVTabInfo::LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) {
  SetPosition(Ini.ReadInteger(Section, Key(KeyFormat, "Pos"), 0));
  const int32_t A = Ini.ReadInteger(Section, Key(KeyFormat, "Align"), 0);
  // Numbers other than 1 and 2, such as 7 from a damaged file, become left alignment.
  Align = A == rvtaRight ? rvtaRight : A == rvtaCenter ? rvtaCenter : rvtaLeft;
  Leader = Ini.ReadString(Section, Key(KeyFormat, "Leader"), "");
}

void TRVTabInfos::SortTabs() {
  // Insertion sort through Move keeps the items (and their ids) and equal positions in order.
  for (int I = 1; I < Count(); ++I) {
    int J = I;
    while (J > 0 && Items(J - 1)->GetPosition() > Items(I)->GetPosition()) --J;
    if (J != I) Move(I, J);
  }
}

// Narrows until Low and High are adjacent, then tests both. In 10, 20, 30, 40 a search for 30
// moves Low to 1 and High to 2 and answers 2. Among equal positions the first index is found; an
// absent one gives -1.
int TRVTabInfos::Find(int32_t Position) const {
  if (Count() == 0) return -1;
  int Low = 0, High = Count() - 1;
  while (High - Low > 1) {
    const int Mid = (Low + High) / 2;
    if (Items(Mid)->GetPosition() < Position)
      Low = Mid;
    else
      High = Mid;
  }
  if (Items(Low)->GetPosition() == Position) return Low;
  if (Items(High)->GetPosition() == Position) return High;
  return -1;
}

bool TRVTabInfos::IsEqual(const TRVTabInfos& V) const {
  if (Count() != V.Count()) return false;
  for (int I = 0; I < Count(); ++I)
    if (!Items(I)->IsEqual(*V.Items(I))) return false;
  return true;
}

void TRVTabInfos::IntersectWith(const TRVTabInfos& V) {
  // Runs backwards, so that a deletion does not shift the tabs still to be checked.
  for (int I = Count() - 1; I >= 0; --I) {
    const int J = V.Find(Items(I)->GetPosition());
    if (J < 0 || !Items(I)->IsEqual(*V.Items(J))) Delete(I);
  }
}

void TRVTabInfos::AddFrom(const TRVTabInfos& V) {
  for (int I = 0; I < V.Count(); ++I) {
    const int J = Find(V.Items(I)->GetPosition());
    // A tab of V replaces the one at the same position, alignment and leader included; otherwise
    // it is added.
    TRVTabInfo* T = J >= 0 ? Items(J) : Add();
    T->Assign(V.Items(I));
  }
}

void TRVTabInfos::DeletePositions(const TRVIntegerList& Positions) {
  for (int I = 0; I < Positions.Count(); ++I) {
    const int J = Find(Positions[I]);
    if (J >= 0) Delete(J);
  }
}

int32_t TRVTabInfos::SimilarityValue(const TRVTabInfos& V) const {
  const int N = std::min(Count(), V.Count());
  int32_t R = 0;
  for (int I = 0; I < N; ++I) R += Items(I)->SimilarityValue(*V.Items(I));
  // Tabs are paired by index and each unpaired one costs 400: 3 tabs against 1 gives N = 1 and a
  // penalty of 800.
  R -= 400 * (Count() - N + V.Count() - N);
  return R;
}

void TRVTabInfos::SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const {
  IniWriteInteger(Ini, Section, Key(KeyFormat, "TabCount"), Count(), 0);
  // Builds the key pattern for one tab: KeyFormat "P%s" and index 0 give "PTab%s0", from which the
  // tab makes "PTabPos0". LoadFromINI must build the same pattern.
  for (int I = 0; I < Count(); ++I) Items(I)->SaveToINI(Ini, Section, Key(KeyFormat, "") + "Tab%s" + std::to_string(I));
}

void TRVTabInfos::LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) {
  Clear();
  // A hostile count must not make us build millions of tabs.
  const int32_t N = std::min(Ini.ReadInteger(Section, Key(KeyFormat, "TabCount"), 0), MaxTabCount);
  // A negative count passes the cap but runs no loop, leaving the collection empty.
  for (int32_t I = 0; I < N; ++I) {
    const std::string KF = Key(KeyFormat, "") + "Tab%s" + std::to_string(I);
    Add()->LoadFromINI(Ini, Section, KF);
  }
}

}  // namespace quillamy
