/*
 * Builds link annotations and writes them as PDF objects. Create numbers one and gives it to its
 * page, SetBox and SetAction fill it in, and Save writes its entries, taking the text Prepare made
 * when there is one. The document owns the action, and the annotation refers to it by object
 * number.
 */
#include "pdf/pdf_annotation.h"

#include <cmath>

#include "pdf/pdf_action.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_geometry.h"
#include "pdf/pdf_page.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"

namespace quillamy {

TPDFCustomAnnotation::TPDFCustomAnnotation(TPDFPage* Page) : FPage(Page) {}

TPDFActionAnnotation::TPDFActionAnnotation(TPDFPage* Page) : TPDFCustomAnnotation(Page) {
  FBorder = "[0 0 1]";
  FColor = static_cast<TColorRef>(RGB(255, 255, 0));
}

TPDFActionAnnotation* TPDFActionAnnotation::Create(TPDFPage* Page) {
  if (Page == nullptr) throw TPDFException("Annotation must have TPDFPage as owner");
  auto A = std::make_unique<TPDFActionAnnotation>(Page);
  A->ObjectNumber = Page->Document()->NewObjectNumber();
  // Taken before the move below, which empties A.
  TPDFActionAnnotation* Raw = A.get();
  Page->Annotations().Add(std::move(A));
  return Raw;
}

void TPDFActionAnnotation::SetBox(const TRect& Rect) {
  int X1 = Rect.Left, Y1 = Rect.Top, X2 = Rect.Right, Y2 = Rect.Bottom;
  NormalizeRect(X1, Y1, X2, Y2);
  FLeft = Round32(FPage->ToPdfX(X1));
  FRight = Round32(FPage->ToPdfX(X2));
  FTop = Round32(FPage->ToPdfY(Y1));
  FBottom = Round32(FPage->ToPdfY(Y2));
}

void TPDFActionAnnotation::SetAction(std::unique_ptr<TPDFAction> Action) {
  // AddAction also numbers the action, so Entries can refer to it; it throws when no generation is
  // running.
  FAction = FPage->Document()->AddAction(std::move(Action));
}

std::string TPDFActionAnnotation::Entries() const {
  std::string E = "/Type /Annot\r\n/Subtype /Link\r\n/Border ";
  E += FBorder;
  E += "\r\n/F " + std::to_string(FlagsValue());
  // Channels of 0 to 255 become fractions of 1: the constructor's yellow gives 1, 1 and 0.
  E += "\r\n/C [" + FormatNumber(GetRValue(FColor) / 255.0) + " " + FormatNumber(GetGValue(FColor) / 255.0) + " " +
       FormatNumber(GetBValue(FColor) / 255.0) + " ]";
  E += "\r\n/Rect [" + std::to_string(FLeft) + " " + std::to_string(FBottom) + " " + std::to_string(FRight) + " " +
       std::to_string(FTop) + "]\r\n";
  if (FAction) E += "/A " + std::to_string(FAction->ObjectNumber) + " 0 R\r\n";
  return E;
}

void TPDFActionAnnotation::Prepare() {
  // Changes to the box, colour or action after this no longer reach the file.
  FPrepared = Entries();
  if (FAction) FAction->Prepare();
}

void TPDFActionAnnotation::Save() {
  TPDFDocument& D = *FPage->Document();
  D.StartObject(ObjectNumber);
  D.WriteString(FPrepared.empty() ? Entries() : FPrepared);
  D.EndDictionary();
  D.EndObject();
}

}  // namespace quillamy
