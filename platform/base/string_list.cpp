/*
 * Keeps an ordered vector of strings, each paired with an object pointer it does not own, and
 * reads entries as plain text, as "Name=Value" pairs or as lines. Each edit is bracketed by
 * Changing and Changed, which raise the events only while UpdateCount_ is zero. BeginUpdate and
 * EndUpdate raise that count, so a bulk edit such as SetText gives one pair of events however many
 * entries it touches. Lookups scan from the front, ignore ASCII case and answer the first match.
 */
#include "platform/base/string_list.h"

#include <algorithm>

#include "platform/base/exceptions.h"
#include "platform/base/object_list.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"

namespace quillamy {

namespace {
// Lower-case letters become upper case, so "_" sorts after letters.
char FoldAscii(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }
}  // namespace

// Bytes compare as unsigned, so those from 0x80 up sort after ASCII. When the common part is equal
// the shorter string comes first: "abc" against "ABCD" gives -1.
int CompareText(const std::string& A, const std::string& B) {
  const size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    const unsigned char X = static_cast<unsigned char>(FoldAscii(A[I]));
    const unsigned char Y = static_cast<unsigned char>(FoldAscii(B[I]));
    if (X != Y) return X < Y ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool SameText(const std::string& A, const std::string& B) {
  // Mostly asked of names that are the very same bytes: no folding needed then.
  return A.size() == B.size() && (A == B || CompareText(A, B) == 0);
}

TStringList::~TStringList() {
  // The handlers are dropped first, so that Clear cannot call them with a list that is being
  // destroyed.
  OnChange = nullptr;
  OnChanging = nullptr;
  Clear();
}

void TStringList::Assign(const TPersistent* Source) {
  if (const auto* Other = dynamic_cast<const TStringList*>(Source)) {
    // Without this test, assigning a list to itself would clear the very entries about to be
    // copied.
    if (Other == this) return;
    BeginUpdate();
    Clear();
    // Objects are shared references.
    for (const auto& E : Other->Items_) AddObject(E.S, E.Obj);
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

void TStringList::Check(int Index) const {
  if (Index < 0 || Index >= Count()) throw EStringListError(Format(SListIndexError, {int64_t(Index)}));
}

void TStringList::Changing() {
  if (UpdateCount_ == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount_ == 0 && OnChange) OnChange(this);
}

const std::string& TStringList::Strings(int Index) const {
  Check(Index);
  return Items_[static_cast<size_t>(Index)].S;
}

TObject* TStringList::Objects(int Index) const {
  Check(Index);
  return Items_[static_cast<size_t>(Index)].Obj;
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* Obj) {
  const int Index = Count();
  InsertItem(Index, S, Obj);
  return Index;
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* Obj) {
  // Unlike Check, this allows Index equal to Count(), which appends.
  if (Index < 0 || Index > Count()) throw EStringListError(Format(SListIndexError, {int64_t(Index)}));
  InsertItem(Index, S, Obj);
}

// Expects an index already checked by the caller. The new entry copies S before the vector shifts
// its elements.
void TStringList::InsertItem(int Index, const std::string& S, TObject* Obj) {
  Changing();
  Items_.insert(Items_.begin() + Index, TEntry{S, Obj});
  Changed();
}

void TStringList::Delete(int Index) {
  Check(Index);
  Changing();
  Items_.erase(Items_.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  if (Items_.empty()) return;
  Changing();
  Items_.clear();
  Changed();
}

void TStringList::Move(int From, int To) {
  if (From == To) return;
  Check(From);
  Check(To);
  Changing();
  // Copied before the erase, object pointer included. To is the final index, counted after the
  // removal: moving 0 to 2 in A, B, C, D leaves B, C, D and then gives B, C, A, D.
  TEntry E = Items_[static_cast<size_t>(From)];
  Items_.erase(Items_.begin() + From);
  Items_.insert(Items_.begin() + To, E);
  Changed();
}

int TStringList::IndexOf(const std::string& S) const {
  for (int I = 0; I < Count(); ++I)
    if (SameText(Items_[static_cast<size_t>(I)].S, S)) return I;
  return -1;
}

std::string TStringList::Names(int Index) const {
  const std::string& S = Strings(Index);
  const size_t P = S.find('=');
  return P == std::string::npos ? std::string() : S.substr(0, P);
}

// Splits at the first "=", so "a=b=c" has the name "a" and the value "b=c". An entry without "="
// gives an empty string here and in Names.
std::string TStringList::ValueFromIndex(int Index) const {
  const std::string& S = Strings(Index);
  const size_t P = S.find('=');
  return P == std::string::npos ? std::string() : S.substr(P + 1);
}

int TStringList::IndexOfName(const std::string& Name) const {
  for (int I = 0; I < Count(); ++I) {
    const std::string& S = Items_[static_cast<size_t>(I)].S;
    const size_t P = S.find('=');
    // An entry with no "=" is passed over, even when its whole text equals Name.
    if (P != std::string::npos && SameText(S.substr(0, P), Name)) return I;
  }
  return -1;
}

// A missing name and an entry such as "Color=" both give an empty string; IndexOfName tells them
// apart.
std::string TStringList::Values(const std::string& Name) const {
  const int I = IndexOfName(Name);
  return I < 0 ? std::string() : ValueFromIndex(I);
}

// An empty Value removes the first entry of that name, or does nothing when there is none.
// Otherwise that entry is rewritten in place with the spelling of Name given here, keeping its
// index and object.
void TStringList::SetValues(const std::string& Name, const std::string& Value) {
  const int I = IndexOfName(Name);
  if (Value.empty()) {
    if (I >= 0) Delete(I);
    return;
  }
  if (I < 0) {
    Add(Name + "=" + Value);
  } else {
    Changing();
    Items_[static_cast<size_t>(I)].S = Name + "=" + Value;
    Changed();
  }
}

std::string TStringList::Text() const {
  std::string R;
  for (const auto& E : Items_) {
    R += E.S;
    R += "\r\n";
  }
  return R;
}

void TStringList::SetText(const std::string& Value) {
  BeginUpdate();
  Clear();
  size_t I = 0;
  while (I < Value.size()) {
    size_t J = I;
    while (J < Value.size() && Value[J] != '\r' && Value[J] != '\n') ++J;
    Add(Value.substr(I, J - I));
    // Testing CR before LF takes a CR LF pair as one break. "a\r\n\r\nb" gives "a", an empty entry
    // and "b", while a break at the very end adds no further entry.
    if (J < Value.size() && Value[J] == '\r') ++J;
    if (J < Value.size() && Value[J] == '\n') ++J;
    I = J;
  }
  EndUpdate();
}

// Takes only what lies between the stream's current position and its end.
void TStringList::LoadFromStream(TStream& Stream) {
  const int64_t Left = Stream.GetSize() - Stream.GetPosition();
  SetText(Stream.ReadString(Left));
}

void TStringList::SaveToStream(TStream& Stream) const { Stream.WriteString(Text()); }

void TStringList::BeginUpdate() {
  // Raised before the count goes up and only by the outermost call, while the list still holds its
  // old contents.
  if (UpdateCount_ == 0 && OnChanging) OnChanging(this);
  ++UpdateCount_;
}

void TStringList::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the count cannot go negative. The
  // outermost one raises OnChange even if nothing was edited.
  if (UpdateCount_ == 0) return;
  if (--UpdateCount_ == 0 && OnChange) OnChange(this);
}

}  // namespace quillamy
