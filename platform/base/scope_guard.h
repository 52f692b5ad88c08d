// Undoing a step on every way out of a scope, so that a flag or a state set for the length of a
// call is restored also when the call raises, without a catch-and-rethrow at every site.
//
//   StateFlags |= rvstDeselecting;
//   TScopeGuard Restore([&] { StateFlags &= ~rvstDeselecting; });
//
// The undo runs once, when the guard goes out of scope; Dismiss() cancels it (for a step that
// is undone only on failure). An undo must not raise: it runs while an error is unwinding.
#pragma once

#include <utility>

namespace quillamy {

template <class F>
class TScopeGuard {
 public:
  explicit TScopeGuard(F Undo) : Undo_(std::move(Undo)) {}
  ~TScopeGuard() {
    if (Active_) Undo_();
  }
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;
  void Dismiss() { Active_ = false; }

 private:
  F Undo_;
  bool Active_ = true;
};

// A value set for the length of a scope and given its old value back on leaving it.
template <class T>
class TRestoreOnExit {
 public:
  TRestoreOnExit(T& Target, T Value) : Target_(Target), Old_(std::exchange(Target, std::move(Value))) {}
  ~TRestoreOnExit() { Target_ = std::move(Old_); }
  TRestoreOnExit(const TRestoreOnExit&) = delete;
  TRestoreOnExit& operator=(const TRestoreOnExit&) = delete;

 private:
  T& Target_;
  T Old_;
};

}  // namespace quillamy
