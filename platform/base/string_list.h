// TStringList: 8-bit strings in the order added, each with an optional object (not owned),
// case-insensitive find and update brackets with change events.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/object.h"

namespace quillamy {

class TStream;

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
  // Test seam: the tests read state that the program keeps for its own use.
  TObject* Objects(int Index) const;

  int Add(const std::string& S);
  int AddObject(const std::string& S, TObject* Obj);
  void Insert(int Index, const std::string& S);
  void InsertObject(int Index, const std::string& S, TObject* Obj);
  void Delete(int Index);
  void Clear();
  void Move(int From, int To);

  // Strings and names compare without regard to ASCII case.
  int IndexOf(const std::string& S) const;
  int IndexOfName(const std::string& Name) const;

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

 private:
  struct TEntry {
    std::string S;
    TObject* Obj = nullptr;
  };
  void Check(int Index) const;
  void Changing();
  void Changed();
  void InsertItem(int Index, const std::string& S, TObject* Obj);

  std::vector<TEntry> Items_;
  int UpdateCount_ = 0;
};

// ASCII case-insensitive comparison (<0, 0, >0; letters compared as upper case, so "_" sorts
// after them) and equality, used wherever names compare without regard to case.
int CompareText(const std::string& A, const std::string& B);
bool SameText(const std::string& A, const std::string& B);

}  // namespace quillamy
