/*
 * Runs a table of texts through both integer parsers, the one that returns an optional and the one
 * that throws, and requires them to agree on each text. Accepted text is decimal or "$"
 * hexadecimal with at most one leading minus.
 */
#include "platform/base/int_text.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"

namespace quillamy {
namespace {

struct TCase {
  const char* Text;
  std::optional<int32_t> Value;
};

// Decimal text is limited to the int32_t range, but hexadecimal may fill all 32 bits, so
// "$80000000" is INT32_MIN while "2147483648" is refused.
TEST(IntText, DecimalAndDollarHexAsStoredSettingsHoldThem) {
  const TCase Cases[] = {
      {"0", 0},
      {"-7", -7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"$1FFFFFFF", 0x1FFFFFFF},  // clNone as colours are stored
      {"$ffffffff", -1},          // a 32-bit pattern
      {"$80000000", INT32_MIN},
      {"-$FFFFFFFF", 1},  // the sign applies to the pattern's value
      {"-$10", -16},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"--5", std::nullopt},
      {"-$-5", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5x", std::nullopt},
      {"$G", std::nullopt},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(TryStrToInt(C.Text), C.Value);
    if (C.Value) {
      EXPECT_EQ(StrToInt(C.Text), *C.Value);
    } else {
      EXPECT_THROW(StrToInt(C.Text), EConvertError);
    }
  }
}

}  // namespace
}  // namespace quillamy
