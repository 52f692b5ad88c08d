#include "platform/base/exceptions.h"
#include "platform/base/object_list.h"

namespace quillamy {

void RaiseListIndexError(int64_t Index) { throw EListError(Format(SListIndexError, {Index})); }

}  // namespace quillamy
