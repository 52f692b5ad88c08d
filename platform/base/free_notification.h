// Free notification: an object that others refer to without owning it tells them when it goes,
// so that their references clear themselves instead of dangling. A TFreeNotifier keeps its
// listeners; a TFreeNotifyClient hears of every notifier it registered with; the link is
// broken from both sides, whichever goes first. TNotifiedRef is the usual client: a pointer
// that becomes null when its object is destroyed.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace quillamy {

class TFreeNotifyClient;

class TFreeNotifier {
 public:
  TFreeNotifier() = default;
  TFreeNotifier(const TFreeNotifier&) {}
  TFreeNotifier& operator=(const TFreeNotifier&) { return *this; }
  virtual ~TFreeNotifier();
  void FreeNotification(TFreeNotifyClient* Client);
  void RemoveFreeNotification(TFreeNotifyClient* Client);

 private:
  friend class TFreeNotifyClient;
  std::vector<TFreeNotifyClient*> Clients_;
};

class TFreeNotifyClient {
 public:
  TFreeNotifyClient() = default;
  TFreeNotifyClient(const TFreeNotifyClient&) = delete;
  TFreeNotifyClient& operator=(const TFreeNotifyClient&) = delete;
  virtual ~TFreeNotifyClient();
  // Called while Notifier is being destroyed: forget it, do not use it.
  virtual void FreeNotice(TFreeNotifier* Notifier) = 0;

 private:
  friend class TFreeNotifier;
  std::vector<TFreeNotifier*> Notifiers_;
};

// A non-owning pointer to a T (a TFreeNotifier) that clears itself when the object goes;
// OnFreed runs then, after the pointer is null. Only setting a new object needs T complete.
template <typename T>
class TNotifiedRef : public TFreeNotifyClient {
 public:
  TNotifiedRef() = default;
  explicit TNotifiedRef(T* Value) { Set(Value); }
  ~TNotifiedRef() override { Clear(); }
  T* Get() const { return Value_; }
  T* operator->() const { return Value_; }
  explicit operator bool() const { return Value_ != nullptr; }
  void Set(T* Value) {
    if (Value == Value_) return;
    Clear();
    if (!Value) return;
    Value_ = Value;
    Notifier_ = Value;
    Notifier_->FreeNotification(this);
  }
  void Clear() {
    if (Notifier_) Notifier_->RemoveFreeNotification(this);
    Value_ = nullptr;
    Notifier_ = nullptr;
  }
  TNotifiedRef& operator=(T* Value) {
    Set(Value);
    return *this;
  }
  TNotifiedRef& operator=(std::nullptr_t) {
    Clear();
    return *this;
  }
  void FreeNotice(TFreeNotifier* Notifier) override {
    if (Notifier_ && Notifier_ == Notifier) {
      Value_ = nullptr;
      Notifier_ = nullptr;
      if (OnFreed) OnFreed();
    }
  }
  std::function<void()> OnFreed;

 private:
  T* Value_ = nullptr;
  TFreeNotifier* Notifier_ = nullptr;
};

}  // namespace quillamy
