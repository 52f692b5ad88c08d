/*
 * Copying is dispatched twice: Assign hands over to the source's AssignTo, whose base version ends
 * the search with an error.
 */
#include "platform/base/object.h"

#include "platform/base/exceptions.h"

namespace quillamy {

void TPersistent::Assign(const TPersistent* Source) {
  if (Source != nullptr) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest->ClassName());
}

}  // namespace quillamy
