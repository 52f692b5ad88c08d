// Link annotations: a clickable rectangle on a page that triggers an action.
#pragma once

#include <memory>
#include <string>

#include "platform/base/colors.h"
#include "platform/base/geometry.h"
#include "platform/base/object.h"

namespace quillamy {

class TPDFPage;
class TPDFAction;

class TPDFCustomAnnotation : public TObject {
 public:
  explicit TPDFCustomAnnotation(TPDFPage* Page);

  TPDFPage* FPage;
  int ObjectNumber = 0;
  // Points, y upwards.
  int FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
  uint8_t FFlags = 0;
  std::string FBorder;
  TColorRef FColor = 0;

  virtual void Save() = 0;
  // Makes the object's text now, for Save to write as it is: the annotation and what it
  // refers to change no more (a link made in its page's turn).
  virtual void Prepare() = 0;
};

class TPDFActionAnnotation : public TPDFCustomAnnotation {
 public:
  // Creates the annotation on Page (which owns it) with a new object number; TPDFException
  // "Annotation must have TPDFPage as owner" when Page is null.
  static TPDFActionAnnotation* Create(TPDFPage* Page);

  // The rectangle in drawing units, corners in any order.
  void SetBox(const TRect& Rect);
  // Registers the action with the document, which owns it from then on.
  void SetAction(std::unique_ptr<TPDFAction> Action);
  TPDFAction* Action() const { return FAction; }
  int FlagsValue() const { return FFlags & 0x7F; }
  void Save() override;
  void Prepare() override;

  explicit TPDFActionAnnotation(TPDFPage* Page);

 private:
  // The dictionary's entries, a line each.
  std::string Entries() const;
  TPDFAction* FAction = nullptr;
  std::string FPrepared;  // Entries() as Prepare made them
};

}  // namespace quillamy
