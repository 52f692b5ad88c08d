// For a test that makes a mandated handler swallow an internal error on purpose: the errors
// are kept here for the test to judge instead of failing it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/base/swallowed.h"

namespace quillamy::test {

class TSwallowedCapture {
 public:
  TSwallowedCapture()
      : Previous_(SetSwallowedHook([this](const TSwallowed& S) {
          std::lock_guard<std::mutex> Lock(Lock_);
          Seen_.push_back(S);
        })) {}
  ~TSwallowedCapture() { SetSwallowedHook(std::move(Previous_)); }
  TSwallowedCapture(const TSwallowedCapture&) = delete;
  TSwallowedCapture& operator=(const TSwallowedCapture&) = delete;

  std::vector<TSwallowed> Seen() {
    std::lock_guard<std::mutex> Lock(Lock_);
    return Seen_;
  }

 private:
  std::mutex Lock_;
  std::vector<TSwallowed> Seen_;
  TSwallowedHook Previous_;
};

}  // namespace quillamy::test
