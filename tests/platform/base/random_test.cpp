/*
 * Checks that a seed fixes the whole stream of numbers, that bounded draws stay in range, and that
 * the generator shared by the process can be swapped and reset.
 */
#include "platform/base/random.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillamy;

TEST(Random, SeededGeneratorsRepeatTheirStream) {
  TSeededRandomGenerator A(42), B(42), C(43);
  std::vector<uint32_t> SeqA, SeqB, SeqC;
  for (int I = 0; I < 8; ++I) {
    SeqA.push_back(A.Next());
    SeqB.push_back(B.Next());
    SeqC.push_back(C.Next());
  }
  EXPECT_EQ(SeqA, SeqB);
  EXPECT_NE(SeqA, SeqC);
}

TEST(Random, RangeAndBytes) {
  TSeededRandomGenerator G(7);
  // The bound is exclusive, so a range of 1 can only give 0.
  for (int32_t Range : {1, 2, 25, 0x7FFFFFFF}) {
    for (int I = 0; I < 1000; ++I) {
      const int32_t R = G.Random(Range);
      ASSERT_GE(R, 0);
      ASSERT_LT(R, Range);
    }
  }
  EXPECT_EQ(G.Random(0), 0);
  EXPECT_EQ(G.Random(-5), 0);
  uint8_t Buffer[7] = {};
  TSeededRandomGenerator H(7), K(7);
  // Seven bytes is not a multiple of four, so the last draw is used in part. Each draw is laid out
  // low byte first.
  H.Bytes(Buffer, sizeof Buffer);
  const uint32_t First = K.Next();
  EXPECT_EQ(Buffer[0], First & 0xFF);
  EXPECT_EQ(Buffer[3], First >> 24);
}

TEST(Random, ProcessGeneratorCanBeReplaced) {
  SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(1));
  const int32_t First = RandomGenerator().Random(1000000);
  // The same seed starts the stream again, so the first draw repeats.
  SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(1));
  EXPECT_EQ(RandomGenerator().Random(1000000), First);
  SetRandomGenerator(nullptr);
  RandomGenerator().Next();  // a system-seeded one takes over
}
