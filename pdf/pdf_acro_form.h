// The interactive form of a PDF document and its radio-button groups. The application creates
// no form control, so a published file has no form; the writer stays complete for callers
// that do.
#pragma once

#include <string>
#include <vector>

namespace quillamy {

class TPDFDocument;
class TPDFResourceObject;
class TPDFAction;

// A form control as the writers read it.
struct TPDFFormControl {
  int ObjectNumber = 0;
  bool Required = false;
  bool ReadOnly = false;
  bool Checked = false;              // radio buttons
  std::string ExportValue;           // radio buttons: the name of the "on" state
  TPDFAction* CalcAction = nullptr;  // a calculated field
};

// A list of controls it does not own.
class TPDFControls {
 public:
  void Add(TPDFFormControl* Control) { FItems.push_back(Control); }
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TPDFFormControl* GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)); }

 private:
  std::vector<TPDFFormControl*> FItems;
};

class TPDFRadioGroup {
 public:
  explicit TPDFRadioGroup(TPDFDocument* Document) : FDocument(Document) {}
  TPDFControls FControls;
  int ObjectNumber = 0;
  std::string FName;

  // Writes the group's field and registers it with the document's form.
  void Save();

 private:
  TPDFDocument* FDocument;
};

class TPDFAcroForm {
 public:
  explicit TPDFAcroForm(TPDFDocument* Document) : FDocument(Document) {}
  int ObjectNumber = 0;
  TPDFControls FControls;
  std::vector<TPDFResourceObject*> FFonts;    // not owned
  std::vector<TPDFRadioGroup*> FRadioGroups;  // registered as they are written; not owned

  void Clear();
  bool IsEmpty() const { return FControls.Count() == 0 && FRadioGroups.empty(); }
  // Writes the field resources and the form dictionary; nothing when empty.
  void Save();

 private:
  TPDFDocument* FDocument;
};

}  // namespace quillamy
