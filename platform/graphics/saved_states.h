// The device states that SaveDC keeps and RestoreDC brings back, with one rule for the
// level every reader of metafile records uses (the player, the PDF page's converter and the
// recorder that embeds a picture), so a file restores the same state everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quillamy {

// Saved states a metafile may hold at once. Real pictures nest a handful; a file of nothing
// but SAVEDC records would otherwise make every record cost a whole device state.
inline constexpr size_t MaxSavedStates = 1024;

// How many saved states remain after RestoreDC(Level) on a stack of Depth states; the state
// brought back is the one at that index. Level > 0 names a state by the count SaveDC
// answered for it (1 is the first saved); Level < 0 counts back from the last (-1 is the
// last). nullopt when Level names no saved state (0, or beyond the stack): nothing changes.
std::optional<size_t> RestoredDepth(size_t Depth, int64_t Level);

// Raises EInvalidGraphic "Invalid metafile: more than N saved states" when Depth states are
// already saved and a record saves another.
void CheckSaveDepth(size_t Depth);

template <class TState>
class TSavedStates {
 public:
  // Saves a state; raises EInvalidGraphic when MaxSavedStates are saved already.
  void Save(TState State) {
    CheckSaveDepth(States_.size());
    States_.push_back(std::move(State));
  }
  // The state RestoreDC(Level) brings back, dropped from the stack with every later one;
  // nullopt (and no change) when Level names no saved state.
  std::optional<TState> Restore(int64_t Level) {
    const std::optional<size_t> Left = RestoredDepth(States_.size(), Level);
    if (!Left) return std::nullopt;
    TState State = std::move(States_[*Left]);
    States_.resize(*Left);
    return State;
  }
  size_t Depth() const { return States_.size(); }
  void Clear() { States_.clear(); }

 private:
  std::vector<TState> States_;
};

}  // namespace quillamy
