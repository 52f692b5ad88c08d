/*
 * Checks the integer and color lists, the similarity scores and the clipboard format numbers. The
 * scores are plain functions of their arguments, while the format numbers are globals already
 * filled in before the test runs.
 */
#include "model/rv_lists.h"

#include <gtest/gtest.h>

#include "model/rv_clipboard_formats.h"
#include "model/similarity_weights.h"
#include "platform/base/exceptions.h"
#include "platform/host/clipboard_formats.h"

using namespace quillamy;

TEST(RVIntegerList, SetOperations) {
  TRVIntegerList L;
  L.Add(4);
  L.Add(9);
  L.Add(4);
  EXPECT_EQ(L.AddUnique(4), 0);  // present twice: the first index, nothing added
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L.AddUnique(1), 3);
  L.SortAscending();
  EXPECT_EQ(L.Values(), (std::vector<int32_t>{1, 4, 4, 9}));

  // Fill takes the value first and the count second, the reverse of CreateEx, so this empties the
  // list.
  L.Fill(7, 0);
  EXPECT_EQ(L.Count(), 0);
  auto E = TRVIntegerList::CreateEx(3, -1);
  EXPECT_EQ(E.Values(), (std::vector<int32_t>{-1, -1, -1}));
  auto C = TRVIntegerList::CreateCopy(E);
  C.SetItem(0, 5);
  EXPECT_EQ(E[0], -1);
  EXPECT_EQ(C[0], 5);
  EXPECT_THROW(C.Items(3), EListError);
}

TEST(RVColorList, NeverAddsClNone) {
  TRVColorList L;
  L.AddUniqueColor(clNone);
  EXPECT_EQ(L.Count(), 0);
  L.AddUniqueColor(clRed);
  L.AddUniqueColor(clRed);
  L.AddUniqueColor(clWindow);
  EXPECT_EQ(L.Values(), (std::vector<int32_t>{clRed, clWindow}));
}

TEST(SimilarityWeights, ExactNearAndFarValuesAcrossSigns) {
  // The expected scores fit Weight * (1 - |New - Old| / |Old|), with 1 as the divisor when Old is
  // 0. Halves go to the even number: 10 to 15 gives 2.5 and so 2, 4 to 5 gives 7.5 and so 8.
  struct Case {
    int32_t Old, New, Weight, Want;
  } Cases[] = {{10, 10, 5, 5}, {10, 20, 5, 0},   {10, 15, 5, 2},   {0, 0, 5, 5}, {0, 2, 5, -5},
               {0, -1, 5, 0},  {-10, -15, 5, 2}, {10, 40, 5, -10}, {4, 5, 10, 8}};
  for (const auto& C : Cases) EXPECT_EQ(IntSimilarityWeight(C.Old, C.New, C.Weight), C.Want) << C.Old << "," << C.New;

  // Black against white costs three times the weight, -30. Equal grays earn just the last
  // argument, 4, but two clNone earn 3 * 10 + 4 = 34.
  EXPECT_EQ(ColorSimilarityWeight(clBlack, clWhite, 10, 4), -30);
  EXPECT_EQ(ColorSimilarityWeight(RGB(128, 128, 128), RGB(128, 128, 128), 10, 4), 4);
  EXPECT_EQ(ColorSimilarityWeight(clNone, clNone, 10, 4), 34);
  EXPECT_EQ(ColorSimilarityWeight(clNone, clBlack, 10, 4), 0);
  // System colours are resolved first: the window colour is white.
  EXPECT_EQ(ColorSimilarityWeight(clWindow, clWhite, 10, 4), 4);
}

TEST(ClipboardFormats, RegisteredAtStartUpInOrder) {
  ASSERT_NE(RVClipboardFormatRVF, 0);
  EXPECT_EQ(RVClipboardFormatRTF, RVClipboardFormatRVF + 1);
  EXPECT_EQ(RVClipboardFormatURL, RVClipboardFormatRVF + 2);
  EXPECT_EQ(RVClipboardFormatHTML, RVClipboardFormatRVF + 3);
  EXPECT_EQ(GetClipboardFormatName(RVClipboardFormatRVF).value_or(""), "ViruZovi Format");
  EXPECT_EQ(GetClipboardFormatName(RVClipboardFormatHTML).value_or(""), "HTML Format");
  const uint16_t Before = RVClipboardFormatRTF;
  RegisterRVClipboardFormats();  // idempotent
  EXPECT_EQ(RVClipboardFormatRTF, Before);
  // Registering a known name again returns its existing number, whatever the letter case.
  EXPECT_EQ(RegisterClipboardFormat("rich text format"), Before);
}
