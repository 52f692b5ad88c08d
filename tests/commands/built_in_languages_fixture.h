// Tests that switch languages start from the registry as start-up leaves it (the 19 built-in
// languages, English (US) current) and leave it so for the tests after them.
#pragma once

#include <gtest/gtest.h>

#include "commands/built_in_languages.h"

namespace quillamy::test {

inline void ResetBuiltInLanguages() {
  FreeLanguages();
  RegisterBuiltInLanguages();
}

class TBuiltInLanguagesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetBuiltInLanguages(); }
  void TearDown() override { ResetBuiltInLanguages(); }
};

}  // namespace quillamy::test
