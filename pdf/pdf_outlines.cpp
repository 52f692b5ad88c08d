/*
 * Keeps the bookmark tree and writes it as linked PDF objects. TPDFOutlines owns the entries in
 * one flat list, in the order they were added, while the parent, sibling and child links are plain
 * pointers into it, so Add and Delete have to keep both in step. TPDFOutlines::Save numbers the
 * root and the entries, has the entries write themselves, and writes the root last.
 */
#include "pdf/pdf_outlines.h"

#include <algorithm>

#include "pdf/pdf_action.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_strings.h"
#include "pdf/writer_utils.h"

namespace quillamy {

namespace {
std::string Ref(int Number) { return std::to_string(Number) + " 0 R"; }
}  // namespace

int TPDFOutlineEntry::OpenCount() const {
  int Count = 0;
  // A closed child counts as one and hides what is below it. An open child holding two leaves,
  // followed by a closed child, gives 1 + 2 + 1 = 4.
  for (const TPDFOutlineEntry* C : FChildren) Count += 1 + (C->FExpanded ? C->OpenCount() : 0);
  return Count;
}

TPDFOutlineEntry* TPDFOutlineEntry::FirstChild() const {
  for (TPDFOutlineEntry* C : FChildren)
    if (C->FPrev == nullptr) return C;
  return nullptr;
}

TPDFOutlineEntry* TPDFOutlineEntry::LastChild() const {
  for (TPDFOutlineEntry* C : FChildren)
    if (C->FNext == nullptr) return C;
  return nullptr;
}

// Delete takes the entry out of FChildren, which is what ends the loop and why no iterator is held
// across the call.
void TPDFOutlineEntry::DeleteChildren() {
  while (!FChildren.empty()) FChildren.front()->Delete();
}

void TPDFOutlineEntry::Delete() {
  DeleteChildren();
  // Siblings close the gap, so the tree stays consistent after the removal.
  if (FPrev) FPrev->FNext = FNext;
  if (FNext) FNext->FPrev = FPrev;
  if (FParent) std::erase(FParent->FChildren, this);
  auto& Entries = FOwner->FEntries;
  // The list owns the entry, so erasing it must stay the last step: no member may be touched
  // afterwards.
  const auto It = std::find_if(Entries.begin(), Entries.end(), [this](const auto& P) { return P.get() == this; });
  if (It != Entries.end()) Entries.erase(It);  // frees this
}

void TPDFOutlineEntry::Save() {
  TPDFDocument& D = *FOwner->Document();
  D.StartObject(ObjectNumber);
  if (FCharset == 0)
    D.WriteLine("/Title (" + EscapeString(D.EncryptString(FTitle, ObjectNumber)) + ")");
  else
    D.WriteLine("/Title <" + D.EncryptHexString(StrToUnicodeHex(FTitle, FCharset), ObjectNumber) + ">");
  // /C and /F came with PDF 1.4. Black (0) is the default colour of an entry and is left out.
  if (D.Version() >= v14) {
    if (FColor != 0)
      D.WriteLine("/C [" + FormatNumber(GetRValue(FColor) / 255.0) + " " + FormatNumber(GetGValue(FColor) / 255.0) +
                  " " + FormatNumber(GetBValue(FColor) / 255.0) + " ]");
    if (!FStyle.Empty())
      D.WriteLine("/F " + std::to_string((FStyle.Contains(osBold) ? 2 : 0) + (FStyle.Contains(osItalic) ? 1 : 0)));
  }
  if (!FChildren.empty()) {
    // Readers take the count as the number of items shown below this one (when open) or that
    // opening it would show (negative, when closed), not as the number of children.
    D.WriteLine(std::string("/Count ") + (FExpanded ? "" : "-") + std::to_string(OpenCount()));
    D.WriteLine("/First " + Ref(FirstChild()->ObjectNumber));
    D.WriteLine("/Last " + Ref(LastChild()->ObjectNumber));
  }
  D.WriteLine("/Parent " + Ref(FParent ? FParent->ObjectNumber : FOwner->ObjectNumber));
  if (FNext) D.WriteLine("/Next " + Ref(FNext->ObjectNumber));
  if (FPrev) D.WriteLine("/Prev " + Ref(FPrev->ObjectNumber));
  if (FAction) D.WriteLine("/A " + Ref(FAction->ObjectNumber));
  D.EndDictionary();
  D.EndObject();
}

TPDFOutlineEntry* TPDFOutlines::Add(TPDFOutlineEntry* Parent, const std::string& Title) {
  auto E = std::make_unique<TPDFOutlineEntry>();
  E->FOwner = this;
  E->FParent = Parent;
  E->FTitle = Title;
  // The last sibling is looked up before the new entry joins the lists; later the search would
  // find the new entry itself, whose FNext is null too.
  TPDFOutlineEntry* Last = nullptr;
  if (Parent)
    Last = Parent->LastChild();
  else
    for (const auto& X : FEntries)
      if (X->FParent == nullptr && X->FNext == nullptr) Last = X.get();
  if (Last) {
    Last->FNext = E.get();
    E->FPrev = Last;
  }
  if (Parent) Parent->FChildren.push_back(E.get());
  FEntries.push_back(std::move(E));
  return FEntries.back().get();
}

void TPDFOutlines::Clear() {
  while (!FEntries.empty()) FEntries.front()->Delete();
}

int TPDFOutlines::IndexOf(const TPDFOutlineEntry* Entry) const {
  for (size_t I = 0; I < FEntries.size(); ++I)
    if (FEntries[I].get() == Entry) return static_cast<int>(I);
  return -1;
}

void TPDFOutlines::Save() {
  if (FEntries.empty()) return;
  TPDFDocument& D = *FDocument;
  ObjectNumber = D.NewObjectNumber();
  // Entries refer to parents, siblings and children by number, some of them written later, so
  // numbering is finished before the first is written.
  for (const auto& E : FEntries) E->ObjectNumber = D.NewObjectNumber();
  for (const auto& E : FEntries) E->Save();
  D.StartObject(ObjectNumber);
  D.WriteLine("/Type /Outlines");
  // Only items a reader shows at first: the top level and the children of open entries.
  int Visible = 0;
  // Two top-level entries, one of them open with three leaves, give 1 + 3 + 1 = 5.
  for (const auto& E : FEntries)
    if (E->FParent == nullptr) Visible += 1 + (E->FExpanded ? E->OpenCount() : 0);
  D.WriteLine("/Count " + std::to_string(Visible));
  for (const auto& E : FEntries) {
    if (E->FParent == nullptr && E->FPrev == nullptr) D.WriteLine("/First " + Ref(E->ObjectNumber));
    if (E->FParent == nullptr && E->FNext == nullptr) D.WriteLine("/Last " + Ref(E->ObjectNumber));
  }
  D.EndDictionary();
  D.EndObject();
}

}  // namespace quillamy
