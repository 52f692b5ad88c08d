// The main of every test binary: a handler that swallows an internal error (a command update that
// disables, a paste that beeps, a save that answers false) fails the test that caused it.
#include <gtest/gtest.h>

#include "platform/base/swallowed.h"

int main(int Argc, char** Argv) {
  testing::InitGoogleTest(&Argc, Argv);
  quillamy::SetSwallowedHook([](const quillamy::TSwallowed& S) {
    ADD_FAILURE() << "an internal error was swallowed (" << S.Where << "): " << S.Message;
  });
  return RUN_ALL_TESTS();
}
