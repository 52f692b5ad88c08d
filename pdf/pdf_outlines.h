// The outline (bookmark) tree of a PDF document. The application adds no entry, so a
// published file has none; the writer stays complete for callers that do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/colors.h"
#include "platform/base/enum_set.h"

namespace quillamy {

class TPDFDocument;
class TPDFAction;
class TPDFOutlines;

enum TPDFOutlineStyle { osBold, osItalic };
using TPDFOutlineStyles = TEnumSet<TPDFOutlineStyle>;

class TPDFOutlineEntry {
 public:
  int ObjectNumber = 0;
  std::string FTitle;
  bool FExpanded = false;
  uint8_t FCharset = 0;           // 0: literal string; otherwise UTF-16 from this charset's code page
  TPDFAction* FAction = nullptr;  // owned by the document's action list
  TColorRef FColor = 0;
  TPDFOutlineStyles FStyle;

  TPDFOutlines* Owner() const { return FOwner; }
  TPDFOutlineEntry* Parent() const { return FParent; }
  TPDFOutlineEntry* Prev() const { return FPrev; }
  TPDFOutlineEntry* Next() const { return FNext; }
  // Test seam: the tests read state that the program keeps for its own use.
  int ChildCount() const { return static_cast<int>(FChildren.size()); }
  TPDFOutlineEntry* Child(int Index) const { return FChildren.at(static_cast<size_t>(Index)); }
  TPDFOutlineEntry* FirstChild() const;
  TPDFOutlineEntry* LastChild() const;
  // Items below this one that are shown once it is opened: its children and, through every
  // open child, theirs.
  int OpenCount() const;

  // Deletes the children, then unlinks and frees this entry.
  void Delete();
  void DeleteChildren();
  void Save();

 private:
  friend class TPDFOutlines;
  TPDFOutlines* FOwner = nullptr;
  TPDFOutlineEntry* FParent = nullptr;
  TPDFOutlineEntry* FPrev = nullptr;
  TPDFOutlineEntry* FNext = nullptr;
  std::vector<TPDFOutlineEntry*> FChildren;
};

class TPDFOutlines {
 public:
  explicit TPDFOutlines(TPDFDocument* Document) : FDocument(Document) {}
  ~TPDFOutlines() { Clear(); }
  TPDFOutlines(const TPDFOutlines&) = delete;
  TPDFOutlines& operator=(const TPDFOutlines&) = delete;

  int ObjectNumber = 0;
  TPDFDocument* Document() const { return FDocument; }

  // Appends an entry as the last child of Parent (top level when null).
  TPDFOutlineEntry* Add(TPDFOutlineEntry* Parent, const std::string& Title);
  void Clear();
  int Count() const { return static_cast<int>(FEntries.size()); }
  TPDFOutlineEntry* GetItem(int Index) const { return FEntries.at(static_cast<size_t>(Index)).get(); }
  int IndexOf(const TPDFOutlineEntry* Entry) const;

  // Numbers the root and the entries and writes them; nothing when empty.
  void Save();

 private:
  friend class TPDFOutlineEntry;
  TPDFDocument* FDocument;
  std::vector<std::unique_ptr<TPDFOutlineEntry>> FEntries;
};

}  // namespace quillamy
