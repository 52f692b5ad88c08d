// TThreadScope: a value that an object holds for the length of a scope on the calling thread.
// The code the scope calls on that thread finds it (the innermost scope of that object);
// other threads never see it. Objects shared by threads that run the same code over them at
// once (the pages of one layout drawn side by side) keep what a call changes as it goes here
// rather than in their fields.
#pragma once

#include <utility>

namespace quillamy {

template <class TValue>
class TThreadScope {
 public:
  TThreadScope(const void* Owner, TValue Value) : Owner_(Owner), Value_(std::move(Value)), Outer_(Innermost_) {
    Innermost_ = this;
  }
  ~TThreadScope() { Innermost_ = Outer_; }
  TThreadScope(const TThreadScope&) = delete;
  TThreadScope& operator=(const TThreadScope&) = delete;

  TValue& Value() { return Value_; }
  // The value of Owner's innermost scope on this thread; null outside every scope of Owner.
  static TValue* Find(const void* Owner) {
    for (TThreadScope* S = Innermost_; S; S = S->Outer_)
      if (S->Owner_ == Owner) return &S->Value_;
    return nullptr;
  }

 private:
  const void* Owner_;
  TValue Value_;
  TThreadScope* Outer_;
  static inline thread_local TThreadScope* Innermost_ = nullptr;
};

}  // namespace quillamy
