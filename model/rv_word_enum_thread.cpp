/*
 * Keeps the one registered factory in a function-local static, so it is constructed on first use
 * and registration order cannot matter.
 */
#include "model/rv_word_enum_thread.h"

namespace quillamy {

namespace {
TRVWordEnumThreadFactory& Factory() {
  static TRVWordEnumThreadFactory F;
  return F;
}
}  // namespace

void SetWordEnumThreadFactory(TRVWordEnumThreadFactory F) { Factory() = std::move(F); }

std::unique_ptr<TRVWordEnumThread> CreateWordEnumThread() { return Factory() ? Factory()() : nullptr; }

}  // namespace quillamy
