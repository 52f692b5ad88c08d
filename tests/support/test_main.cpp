// The main of every test binary: a handler that swallows an internal error (a command update that
// disables, a paste that beeps, a save that answers false) fails the test that caused it. A
// publisher run in a test keeps no font cache, so that no test is served the fonts another
// found (and none writes into the user's cache folder).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/swallowed.h"

int main(int Argc, char** Argv) {
  testing::InitGoogleTest(&Argc, Argv);
  ::setenv("QUILLAMY_FONT_CACHE", "off", 1);
  quillamy::SetSwallowedHook([](const quillamy::TSwallowed& S) {
    ADD_FAILURE() << "an internal error was swallowed (" << S.Where << "): " << S.Message;
  });
  return RUN_ALL_TESTS();
}
