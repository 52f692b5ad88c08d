/*
 * Checks how mixed left-to-right and right-to-left text is laid out on a line. Order is indexed by
 * character and gives its visual position, whereas Dx is indexed by visual position.
 */
#include "platform/fonts/char_placement.h"

#include <gtest/gtest.h>

namespace quillamy {
namespace {

std::shared_ptr<const TSizedFont> Sans() {
  TLogFont F;
  F.lfFaceName = u"DejaVu Sans";
  // A negative height asks for the size of the characters themselves, without the internal
  // leading.
  F.lfHeight = -16;
  return TSizedFont::Get(F);
}

TEST(CharPlacement, RightToLeftRunIsReversed) {
  struct TCase {
    std::u16string Text;
    bool RightToLeft;
    std::vector<uint32_t> Order;
  };
  const TCase Cases[] = {
      {u"\u05D0\u05D1\u05D2", false, {2, 1, 0}},  // alef bet gimel
      {u"abc", true, {0, 1, 2}},
      // Left-to-right word inside a right-to-left paragraph keeps its letters in order.
      {u"\u05D0 ab", true, {3, 2, 0, 1}},
  };
  auto F = Sans();
  for (const TCase& C : Cases) {
    TGCPResults R;
    ASSERT_TRUE(GetCharacterPlacement(*F, C.Text, GCP_REORDER, C.RightToLeft, 0, R));
    // In the last case the alef goes to the far right at 3, the space to 2, and "ab" keeps 0 and
    // 1.
    EXPECT_EQ(R.Order, C.Order) << C.RightToLeft;
  }
}

TEST(CharPlacement, AdvancesFollowVisualOrder) {
  auto F = Sans();
  const std::u16string Text = u"a\u05D0\u05D1";
  TGCPResults R;
  ASSERT_TRUE(GetCharacterPlacement(*F, Text, GCP_REORDER | GCP_USEKERNING, false, 2, R));
  EXPECT_EQ(R.Order, (std::vector<uint32_t>{0, 2, 1}));
  ASSERT_EQ(R.Dx.size(), 3u);
  EXPECT_EQ(R.Dx[0], F->CharAdvance(u'a') + 2);
  // The second place from the left holds the last character, because the Hebrew pair is reversed.
  // The 2 is the extra spacing passed in the call.
  EXPECT_EQ(R.Dx[1], F->CharAdvance(0x05D1) + 2);
  EXPECT_EQ(R.Dx[2], F->CharAdvance(0x05D0) + 2);
  EXPECT_EQ(R.Width, static_cast<uint32_t>(R.Dx[0] + R.Dx[1] + R.Dx[2]));
  EXPECT_EQ(R.Glyphs[0], F->GlyphIndex(u'a'));
  EXPECT_EQ(R.CaretPos[0], 0);

  // Without the reorder flag the characters stay in logical order.
  ASSERT_TRUE(GetCharacterPlacement(*F, Text, 0, false, 0, R));
  EXPECT_EQ(R.Order, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_FALSE(GetCharacterPlacement(*F, u"", GCP_REORDER, false, 0, R));
}

}  // namespace
}  // namespace quillamy
