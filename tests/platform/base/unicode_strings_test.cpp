/*
 * Checks conversion between UTF-8, UTF-16 and raw little-endian bytes, in both directions for
 * valid text and with replacement characters for broken input.
 */
#include "platform/base/unicode_strings.h"

#include <gtest/gtest.h>

using namespace quillamy;

TEST(UnicodeStrings, Utf8AndUtf16) {
  // The emoji is one code point but two UTF-16 units. The last pair is built by count, since a
  // literal would end at its zero.
  const std::pair<std::string, std::u16string> Cases[] = {{"", u""},
                                                          {"abc", u"abc"},
                                                          {"\xC3\xA9", u"é"},
                                                          {"\xF0\x9F\x98\x80", u"😀"},
                                                          {std::string(1, '\0'), std::u16string(1, u'\0')}};
  for (const auto& [Utf8, Utf16] : Cases) {
    EXPECT_EQ(Utf8ToUtf16(Utf8), Utf16);
    EXPECT_EQ(Utf16ToUtf8(Utf16), Utf8);
  }
}

TEST(UnicodeStrings, IllFormedInputBecomesReplacementCharacters) {
  // The literal is split because "b" would otherwise be read as another hex digit of the escape.
  EXPECT_EQ(Utf8ToUtf16("a\xFF"
                        "b"),
            u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("\xE2\x82"), u"\uFFFD");  // truncated sequence
  // A low surrogate without its high half becomes U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(Utf16ToUtf8(u"\xDC00x"), "\xEF\xBF\xBDx");
}

TEST(UnicodeStrings, RawLittleEndian) {
  EXPECT_EQ(Utf16ToRawLE(u"A\u0416"), std::string("A\0\x16\x04", 4));
  EXPECT_EQ(RawLEToUtf16(std::string("A\0\x16\x04", 4)), u"A\u0416");
  EXPECT_EQ(RawLEToUtf16(std::string("A\0\x16", 3)), u"A");  // the odd last byte is dropped
}
