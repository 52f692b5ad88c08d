/*
 * Writes a document's interactive form as PDF objects: a field object per radio group, a font
 * resource dictionary and the form dictionary that refers to them. A radio group adds itself to
 * the form's list as it is saved, so groups must be saved before the form. Controls and fonts are
 * only referred to by object number here, so they need theirs by then.
 */
#include "pdf/pdf_acro_form.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_strings.h"

namespace quillamy {

namespace {
std::string RefSp(int Number) { return std::to_string(Number) + " 0 R "; }
}  // namespace

void TPDFRadioGroup::Save() {
  TPDFDocument& D = *FDocument;
  D.AcroForm().FRadioGroups.push_back(this);
  D.StartObject(ObjectNumber);
  D.WriteLine("/FT /Btn");
  D.WriteLine("/T (" + EscapeString(D.EncryptString(FName, ObjectNumber)) + ")");
  for (int I = 0; I < FControls.Count(); ++I) {
    const TPDFFormControl* C = FControls.GetItem(I);
    // The first checked control gives both the value and the default; with none checked, neither
    // entry is written.
    if (!C->Checked) continue;
    D.WriteLine("/V /" + C->ExportValue);
    D.WriteLine("/DV /" + C->ExportValue);
    break;
  }
  D.WriteString("/Kids [");
  for (int I = 0; I < FControls.Count(); ++I) D.WriteString(RefSp(FControls.GetItem(I)->ObjectNumber));
  D.WriteLine("]");
  int Flags = 32768;
  // Two controls, the first read-only but not required, give 32768 + 16384 + 1 = 49153.
  if (FControls.Count() > 1) Flags += 16384;
  if (FControls.Count() > 0) {
    if (FControls.GetItem(0)->ReadOnly) Flags += 1;
    if (FControls.GetItem(0)->Required) Flags += 2;
  }
  D.WriteLine("/Ff " + std::to_string(Flags));
  D.EndDictionary();
  D.EndObject();
}

void TPDFAcroForm::Clear() {
  FControls.Clear();
  FFonts.clear();
  FRadioGroups.clear();
  ObjectNumber = 0;
}

void TPDFAcroForm::Save() {
  if (IsEmpty()) return;
  TPDFDocument& D = *FDocument;
  // Zero makes StartObject allocate a number, which the /DR line below refers to.
  int Resources = 0;
  D.StartObject(Resources);
  D.WriteString("/Font <<");
  for (const TPDFResourceObject* F : FFonts) {
    std::string Entry = "/";
    Entry += F->ResourceName();
    Entry += ' ';
    Entry += RefSp(F->ObjectNumber);
    D.WriteString(Entry);
  }
  D.WriteLine(">>");
  D.EndDictionary();
  D.EndObject();

  D.StartObject(ObjectNumber);
  D.WriteString("/Fields [");
  for (int I = 0; I < FControls.Count(); ++I) D.WriteString(RefSp(FControls.GetItem(I)->ObjectNumber));
  for (const TPDFRadioGroup* G : FRadioGroups) D.WriteString(RefSp(G->ObjectNumber));
  D.WriteString("]");
  D.WriteLine("/DR " + std::to_string(Resources) + " 0 R");
  D.WriteString("/CO [");
  for (int I = 0; I < FControls.Count(); ++I)
    if (FControls.GetItem(I)->CalcAction) D.WriteString(RefSp(FControls.GetItem(I)->ObjectNumber));
  D.WriteString("]");
  D.EndDictionary();
  D.EndObject();
}

}  // namespace quillamy
