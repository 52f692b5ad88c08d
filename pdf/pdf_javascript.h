// Document-level JavaScript functions, written into the catalog's name dictionary. The
// application adds none, so a published file has no /Names entry.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quillamy {

class TPDFDocument;

struct TPDFJSFunction {
  int ObjectNumber = 0;
  std::string FBody, FName, FParams;
};

inline void SetEntryObjectNumber(TPDFJSFunction& Entry, int Number) { Entry.ObjectNumber = Number; }

class TPDFJSFList {
 public:
  TPDFJSFunction* Add(const std::string& Name, const std::string& Params, const std::string& Body);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TPDFJSFunction* GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }

  // The catalog's "/Names" object number (allocated here), or 0 when the list is empty.
  int NumberNames(TPDFDocument& Document);
  // The name dictionary, the name tree and one action per function, after the catalog.
  void Save(TPDFDocument& Document);

 private:
  std::vector<std::unique_ptr<TPDFJSFunction>> FItems;
  int FNamesNumber = 0;
};

}  // namespace quillamy
