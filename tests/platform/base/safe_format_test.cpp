/*
 * Checks a format function that takes its arguments as typed values and raises EConvertError when
 * a directive and its argument do not fit. One table lists what is formatted, another what is
 * refused, and the wide form is held to the same rules.
 */
#include "platform/base/safe_format.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"

using namespace quillamy;

TEST(SafeFormat, FormatsTheDirectivesItKnows) {
  struct Case {
    const char* Fmt;
    std::vector<TFormatArg> Args;
    const char* Want;
  } Cases[] = {
      {"plain", {}, "plain"},
      {"%s-%d", {std::string("a"), int64_t(-5)}, "a--5"},
      {"%x", {int64_t(255)}, "FF"},
      {"%x", {int64_t(-1)}, "FFFFFFFF"},
      {"%u", {int64_t(-1)}, "4294967295"},
      {"%0:s.%1:s.", {std::string("1"), std::string("2")}, "1.2."},
      {"%1:s %s %0:s", {std::string("a"), std::string("b"), std::string("c")}, "b c a"},
      {"100%%", {}, "100%"},
      {"[%5d]", {int64_t(42)}, "[   42]"},
      {"[%-5d]", {int64_t(42)}, "[42   ]"},
      {"[%.3d]", {int64_t(7)}, "[007]"},
      {"[%.2s]", {std::string("abc")}, "[ab]"},
      {"%S%D", {std::string("x"), int64_t(1)}, "x1"},
      {"%s", {std::string("%s%d%n")}, "%s%d%n"},  // an argument is never interpreted
  };
  // An explicit index also moves the place where the next plain directive reads: in "%1:s %s %0:s"
  // the plain one takes argument 2, giving "b c a". Hexadecimal and unsigned output of -1 show 32
  // bits.
  for (const auto& C : Cases) EXPECT_EQ(Format(C.Fmt, C.Args), C.Want) << C.Fmt;
}

TEST(SafeFormat, HostileFormatsRaiseTheDefinedError) {
  struct Case {
    const char* Fmt;
    std::vector<TFormatArg> Args;
  } Cases[] = {
      {"%s%s%s", {std::string("one")}},
      {"%9:s", {std::string("a")}},
      {"%", {}},
      {"abc%", {int64_t(1)}},
      {"%n", {int64_t(1)}},
      {"%p", {int64_t(1)}},
      {"%d", {std::string("text")}},
      {"%s", {int64_t(3)}},
      {"%99999999999d", {int64_t(3)}},
      {"%.d", {int64_t(3)}},
      {"%2000s", {std::string("a")}},
      {"%4294967296:s", {std::string("a")}},
  };
  // The index 4294967296 is 2 to the power 32, which would wrap to 0 in 32 bits and wrongly find
  // the argument.
  for (const auto& C : Cases) EXPECT_THROW(Format(C.Fmt, C.Args), EConvertError) << C.Fmt;
}

TEST(SafeFormat, WideFormatsBehaveTheSame) {
  EXPECT_EQ(FormatW(u"%0:s) %d", {std::u16string(u"\u0416"), int64_t(3)}), u"\u0416) 3");
  EXPECT_THROW(FormatW(u"%s%s", {std::u16string(u"x")}), EConvertError);
}

TEST(SafeFormat, IntHelpers) {
  EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
  EXPECT_EQ(IntToHex(0xAB, 4), "00AB");
  // A width of 0 still yields one digit.
  EXPECT_EQ(IntToHex(0, 0), "0");
}
