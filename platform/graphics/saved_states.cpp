/*
 * Resolves a RestoreDC level to a stack index and limits how many states pile up.
 */
#include "platform/graphics/saved_states.h"

#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"

namespace quillamy {

std::optional<size_t> RestoredDepth(size_t Depth, int64_t Level) {
  const int64_t Count = static_cast<int64_t>(Depth);
  if (Level == 0 || Level > Count || Level < -Count) return std::nullopt;
  // With three states saved, level -1 gives 2 and level 1 gives 0.
  return static_cast<size_t>(Level < 0 ? Count + Level : Level - 1);
}

void CheckSaveDepth(size_t Depth) {
  if (Depth >= MaxSavedStates)
    throw EInvalidGraphic(
        Format("Invalid metafile: more than %d saved states", {static_cast<int64_t>(MaxSavedStates)}));
}

}  // namespace quillamy
