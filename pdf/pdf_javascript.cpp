/*
 * Writes the functions in the list as JavaScript actions that readers find through a name tree.
 * NumberNames must come before Save: without a number Save writes nothing, and it resets the
 * number at its end, so saving again needs a new one.
 */
#include "pdf/pdf_javascript.h"

#include <algorithm>

#include "pdf/pdf_document.h"
#include "pdf/pdf_strings.h"

namespace quillamy {

TPDFJSFunction* TPDFJSFList::Add(const std::string& Name, const std::string& Params, const std::string& Body) {
  auto F = std::make_unique<TPDFJSFunction>();
  F->FName = Name;
  F->FParams = Params;
  F->FBody = Body;
  FItems.push_back(std::move(F));
  return FItems.back().get();
}

int TPDFJSFList::NumberNames(TPDFDocument& Document) {
  FNamesNumber = FItems.empty() ? 0 : Document.NewObjectNumber();
  return FNamesNumber;
}

void TPDFJSFList::Save(TPDFDocument& D) {
  if (FItems.empty() || FNamesNumber == 0) return;
  D.StartObject(FNamesNumber);
  int Tree = D.NewObjectNumber();
  D.WriteLine("/JavaScript " + std::to_string(Tree) + " 0 R");
  D.EndDictionary();
  D.EndObject();
  // The tree refers to the actions before they are written, so their numbers are given out first.
  for (const auto& F : FItems) SetEntryObjectNumber(*F, D.NewObjectNumber());

  // Readers look names up by binary search, so the tree's keys must be in byte order.
  std::vector<const TPDFJSFunction*> Sorted;
  for (const auto& F : FItems) Sorted.push_back(F.get());
  // Names are compared before encryption: "b", "B", "a" come out as "B", "a", "b". Equal names
  // keep the order they were added in.
  std::stable_sort(Sorted.begin(), Sorted.end(),
                   [](const TPDFJSFunction* A, const TPDFJSFunction* B) { return A->FName < B->FName; });
  D.StartObject(Tree);
  D.WriteString("/Names [");
  for (const TPDFJSFunction* F : Sorted)
    D.WriteString(" (" + EscapeString(D.EncryptString(F->FName, Tree)) + ") " + std::to_string(F->ObjectNumber) +
                  " 0 R");
  D.WriteLine("]");
  D.EndDictionary();
  D.EndObject();

  for (const auto& F : FItems) {
    D.StartObject(F->ObjectNumber);
    const std::string JS = "function " + F->FName + "(" + F->FParams + "){" + F->FBody + "}";
    D.WriteLine("/S /JavaScript /JS (" + EscapeString(D.EncryptString(JS, F->ObjectNumber)) + ")");
    D.EndDictionary();
    D.EndObject();
  }
  FNamesNumber = 0;
}

}  // namespace quillamy
