/*
 * Holds the throw for TObjectList's index checks, so the template needs no exception headers.
 */
#include "platform/base/exceptions.h"
#include "platform/base/object_list.h"
#include "platform/base/safe_format.h"

namespace quillamy {

void RaiseListIndexError(int64_t Index) { throw EListError(Format(SListIndexError, {Index})); }

}  // namespace quillamy
