// TStringList: 8-bit strings, each with an optional object, sorting, case-insensitive find
// (unless CaseSensitive), duplicates control and update brackets with change events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/object.h"

namespace quillamy {

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TPersistent {
 public:
  TStringList() = default;
  ~TStringList() override;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;
  std::string ClassName() const override { return "TStringList"; }
  void Assign(const TPersistent* Source) override;

  int Count() const { return static_cast<int>(Items_.size()); }
  const std::string& Strings(int Index) const;
  void SetStrings(int Index, const std::string& S);
  // Test seam: the tests read state that the program keeps for its own use.
  TObject* Objects(int Index) const;
  // With OwnsObjects the list frees objects it removes or replaces.
  void SetObjects(int Index, TObject* Obj);
  void SetOwnsObjects(bool Value) { OwnsObjects_ = Value; }

  // In a sorted list Add inserts in order and honours Duplicates (dupError raises
  // EStringListError "String list does not allow duplicates"; dupIgnore answers the old index).
  int Add(const std::string& S);
  int AddObject(const std::string& S, TObject* Obj);
  void AddStrings(const TStringList& Other);
  // Insert into a sorted list raises EStringListError "Operation not allowed on sorted list".
  void Insert(int Index, const std::string& S);
  void InsertObject(int Index, const std::string& S, TObject* Obj);
  void Delete(int Index);
  void Clear();
  void Move(int From, int To);

  int IndexOf(const std::string& S) const;
  int IndexOfName(const std::string& Name) const;
  // Binary search of a sorted list: true when found; Index is the position found or the
  // insertion point.
  bool Find(const std::string& S, int& Index) const;

  bool Sorted() const { return Sorted_; }
  void SetSorted(bool Value);
  void SetCaseSensitive(bool Value);
  void SetDuplicates(TDuplicates Value) { Duplicates_ = Value; }
  void Sort();

  // "Name=Value" access.
  std::string Names(int Index) const;
  std::string ValueFromIndex(int Index) const;
  std::string Values(const std::string& Name) const;
  void SetValues(const std::string& Name, const std::string& Value);

  // Lines joined with CR LF (each line ends with one); SetText splits at CR LF, CR or LF.
  std::string Text() const;
  void SetText(const std::string& Value);
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;

  void BeginUpdate();
  void EndUpdate();
  std::function<void(TStringList*)> OnChanging;
  std::function<void(TStringList*)> OnChange;

  // Compares two strings as this list does (ASCII letters fold unless CaseSensitive).
  int CompareStrings(const std::string& A, const std::string& B) const;

 private:
  struct TEntry {
    std::string S;
    TObject* Obj = nullptr;
  };
  void Check(int Index) const;
  void Changing();
  void Changed();
  void FreeObject(TObject* Obj);
  void InsertItem(int Index, const std::string& S, TObject* Obj);

  std::vector<TEntry> Items_;
  bool Sorted_ = false;
  bool CaseSensitive_ = false;
  bool OwnsObjects_ = false;
  TDuplicates Duplicates_ = dupIgnore;
  int UpdateCount_ = 0;
};

// ASCII case-insensitive comparison (<0, 0, >0; letters compared as upper case, so "_" sorts
// after them) and equality, used wherever names compare without regard to case.
int CompareText(const std::string& A, const std::string& B);
bool SameText(const std::string& A, const std::string& B);

}  // namespace quillamy
