#include "model/rv_draw_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/rv_data.h"
#include "model/rv_item.h"
#include "platform/base/exceptions.h"

namespace quillamy {
namespace {

// A line at a place and of a size, as the formatting makes one.
std::unique_ptr<TRVDrawLineInfo> LineAt(int32_t Left, int32_t Top, int32_t Width, int32_t Height, int32_t ItemNo,
                                        bool FromNewLine) {
  auto D = std::make_unique<TRVDrawLineInfo>();
  D->InitAt(Left, Top, Width, Height, ItemNo, FromNewLine);
  return D;
}

std::unique_ptr<TRVDrawLineInfo> Line(int ItemNo) { return LineAt(0, ItemNo * 10, 5, 10, ItemNo, true); }

TRVDrawLines MakeLines(int Count) {
  TRVDrawLines L;
  for (int I = 0; I < Count; ++I) L.Add(Line(I));
  return L;
}

TEST(DrawLines, ReusedSlotsKeepTheLength) {
  TRVDrawLines L = MakeLines(10);
  L.FreeRangeForReuse(5, 7);
  EXPECT_EQ(L.DeletedStart(), 5);
  EXPECT_EQ(L.DeletedCount(), 3);
  EXPECT_EQ(L.GetLine(6), nullptr);  // freed slots hold nothing
  for (int I = 5; I <= 7; ++I) L.InsertLine(I, Line(100 + I));
  L.DropUnusedSlots();
  ASSERT_EQ(L.Count(), 10);
  EXPECT_EQ(L.GetLine(7)->ItemNo, 107);
  EXPECT_EQ(L.GetLine(8)->ItemNo, 8);
}

TEST(DrawLines, UnusedSlotsAreDroppedInOneMove) {
  TRVDrawLines L = MakeLines(10);
  L.FreeRangeForReuse(5, 7);
  L.InsertLine(5, Line(50));
  L.DropUnusedSlots();
  ASSERT_EQ(L.Count(), 8);
  EXPECT_EQ(L.GetLine(5)->ItemNo, 50);
  EXPECT_EQ(L.GetLine(6)->ItemNo, 8);
  EXPECT_EQ(L.DeletedCount(), 0);
}

TEST(DrawLines, InsertionsBeyondTheRunAddSlotsAndDeletionsJoinIt) {
  TRVDrawLines L = MakeLines(4);
  L.FreeRangeForReuse(1, 1);
  L.InsertLine(1, Line(11));
  L.InsertLine(2, Line(12));  // run used up: a real insertion
  EXPECT_EQ(L.Count(), 5);
  L.FreeRangeForReuse(2, 2);
  L.DeleteLine(1);  // the slot before the run joins it
  EXPECT_EQ(L.DeletedStart(), 1);
  EXPECT_EQ(L.DeletedCount(), 2);
  L.DropUnusedSlots();
  EXPECT_EQ(L.Count(), 3);
}

// A range laid out again into many more lines than it had: the run grows as it runs out,
// the lines keep their order, and the unused slots go at the end.
TEST(DrawLines, ARangeGrowingByManyLinesKeepsItsOrder) {
  for (int Added : {1, 2, 3, 7, 40}) {
    TRVDrawLines L = MakeLines(6);
    L.FreeRangeForReuse(2, 3);
    for (int I = 0; I < 2 + Added; ++I) L.InsertLine(2 + I, Line(100 + I));
    L.DropUnusedSlots();
    ASSERT_EQ(L.Count(), 6 + Added) << Added;
    for (int I = 0; I < L.Count(); ++I) {
      const int Expected = I < 2 ? I : I < 4 + Added ? 100 + I - 2 : I - Added;
      ASSERT_NE(L.GetLine(I), nullptr) << Added << " at " << I;
      EXPECT_EQ(L.GetLine(I)->ItemNo, Expected) << Added << " at " << I;
    }
    EXPECT_EQ(L.DeletedCount(), 0);
    // Outside a pass an insertion adds one slot only.
    L.InsertLine(1, Line(99));
    EXPECT_EQ(L.Count(), 7 + Added);
    EXPECT_EQ(L.DeletedCount(), 0);
  }
}

// The text a piece shows, and a part of it: a part that runs past the piece is cut at its end;
// Unicode items are cut in whole two-byte characters.
TEST(DrawLines, TextOfAPieceAndOfAPartOfIt) {
  TRVItemList Items;
  Items.Add("hello world", std::make_unique<TRVTextItemInfo>(nullptr));
  auto Wide = std::make_unique<TRVTextItemInfo>(nullptr);
  Wide->ItemOptions = rvifUnicodeText;
  Items.Add(std::string("a\0b\0c\0d\0e\0f\0g\0", 14), std::move(Wide));
  TRVDrawLines L;
  for (int ItemNo : {0, 1}) {
    auto Piece = Line(ItemNo);
    Piece->Offs = 3;
    Piece->Length = 5;
    L.Add(std::move(Piece));
  }
  EXPECT_EQ(L.GetLineText(0, Items), "llo w");
  struct TCase {
    int Index, From, Count;
    std::string Expected;
  };
  const TCase Cases[] = {
      {0, 3, 10, "o w"},
      {0, 1, 2, "ll"},
      {0, 5, 1, "w"},
      {0, 6, 1, ""},
      {0, 0, 2, ""},
      {1, 3, 10, std::string("e\0f\0g\0", 6)},
      {1, 2, 1, std::string("d\0", 2)},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(L.GetLineTextPart(C.Index, Items, C.From, C.Count), C.Expected)
        << C.Index << " from " << C.From << " count " << C.Count;
}

TEST(DrawLines, IndexPreconditionsAreChecked) {
  TRVDrawLines L = MakeLines(6);
  L.FreeRangeForReuse(2, 3);
  EXPECT_THROW(L.InsertLine(4, Line(9)), EListError);  // must be DeletedStart
  EXPECT_THROW(L.DeleteLine(3), EListError);           // must be DeletedStart - 1
  L.DropUnusedSlots();
  EXPECT_THROW(L.InsertLine(9, Line(9)), EListError);
  EXPECT_THROW(L.FreeRangeForReuse(3, 7), EListError);
  L.FreeRangeForReuse(2, 1);  // an empty run frees nothing
  EXPECT_EQ(L.DeletedCount(), 0);
  EXPECT_NE(L.GetLine(2), nullptr);
}

// A long list edited like a document: blocks of lines moved by ShiftFrom, lines inserted,
// deleted and laid out again at scattered places, read back at others. Every read must give
// what moving every line at once would give.
TEST(DrawLines, LazyMovesReadLikeEagerOnes) {
  struct TRef {
    int32_t Top, ItemNo;
  };
  std::mt19937 R(7);
  TRVDrawLines L;
  std::vector<TRef> Ref;
  for (int I = 0; I < 3000; ++I) {
    L.Add(LineAt(0, I * 10, 5, 10, I, true));
    Ref.push_back({I * 10, I});
  }
  auto Check = [&](int Index) {
    ASSERT_EQ(L.TopOf(Index), Ref[static_cast<size_t>(Index)].Top) << Index;
    ASSERT_EQ(L.ItemNoOf(Index), Ref[static_cast<size_t>(Index)].ItemNo) << Index;
    ASSERT_EQ(L[Index]->Top, Ref[static_cast<size_t>(Index)].Top) << Index;
    ASSERT_EQ(L[Index]->ItemNo, Ref[static_cast<size_t>(Index)].ItemNo) << Index;
  };
  for (int Step = 0; Step < 400; ++Step) {
    const int N = L.Count();
    const int At = static_cast<int>(R() % static_cast<unsigned>(N));
    switch (R() % 4) {
      case 0: {  // a block moves
        const int32_t DTop = static_cast<int32_t>(R() % 41) - 20, DItem = static_cast<int32_t>(R() % 3) - 1;
        L.ShiftFrom(At, DTop, DItem);
        for (size_t I = static_cast<size_t>(At); I < Ref.size(); ++I) {
          Ref[I].Top += DTop;
          Ref[I].ItemNo += DItem;
        }
        break;
      }
      case 1:  // a line inserted
        L.InsertLine(At, LineAt(1, -Step, 5, 10, -Step, false));
        Ref.insert(Ref.begin() + At, TRef{-Step, -Step});
        break;
      case 2:  // a line deleted
        L.DeleteLine(At);
        Ref.erase(Ref.begin() + At);
        break;
      default: {  // a range laid out again into one more line
        const int Last = std::min(N - 1, At + static_cast<int>(R() % 3));
        L.FreeRangeForReuse(At, Last);
        for (int I = At; I <= Last + 1; ++I) {
          TRVDrawLineInfo Values;
          Values.Top = 7 * I;
          Values.ItemNo = I;
          L.InsertLine(I, Values);
        }
        L.DropUnusedSlots();
        Ref.erase(Ref.begin() + At, Ref.begin() + Last + 1);
        for (int I = At; I <= Last + 1; ++I) Ref.insert(Ref.begin() + I, TRef{7 * I, I});
        break;
      }
    }
    ASSERT_EQ(L.Count(), static_cast<int>(Ref.size()));
    for (int K = 0; K < 3; ++K) Check(static_cast<int>(R() % Ref.size()));
  }
  for (int I = 0; I < L.Count(); ++I) Check(I);
}

// The first line of an item, found by halving over lines in item order, with moves pending.
TEST(DrawLines, FirstLineOfAnItem) {
  TRVDrawLines L;
  // Items 0..999 with two lines each except every tenth item, which has three.
  std::vector<int> First;
  for (int Item = 0; Item < 1000; ++Item) {
    First.push_back(L.Count());
    for (int K = 0; K < (Item % 10 == 0 ? 3 : 2); ++K) L.Add(LineAt(0, Item, 1, 1, Item, K == 0));
  }
  L.ShiftFrom(First[10], 5, 1);  // items from 10 on are renumbered 11..1000
  EXPECT_EQ(L.FindFirstOfItem(10), -1);
  EXPECT_EQ(L.FindFirstOfItem(9), First[9]);
  EXPECT_EQ(L.FindFirstOfItem(11), First[10]);
  EXPECT_EQ(L.FindFirstOfItem(1000), First[999]);
  EXPECT_EQ(L.FindFirstOfItem(1001), -1);
  EXPECT_EQ(L.FindFirstOfItem(-1), -1);
  EXPECT_EQ(L[First[500]]->ItemNo, 501);
  EXPECT_EQ(L[First[500]]->Top, 505);
}

// A move that would take a line past the coordinate range is refused before anything moves.
TEST(DrawLines, AMoveOutOfRangeIsReportedAtOnce) {
  for (int N : {10, 2000}) {
    TRVDrawLines L;
    for (int I = 0; I < N; ++I) L.Add(LineAt(0, 2147483000 + I / 10, 1, 1, I, true));
    EXPECT_THROW(L.ShiftFrom(N / 2, 1000, 0), EIntOverflow) << N;
    EXPECT_EQ(L[N - 1]->Top, 2147483000 + (N - 1) / 10) << N;
    EXPECT_EQ(L.TopOf(N / 2), 2147483000 + N / 20) << N;
  }
}

// Lines freed inside a range whose move is still pending (a line of a class of its own among
// them) leave the lines around them with their true values.
TEST(DrawLines, FreeingLinesWhoseMoveIsPending) {
  for (const bool Reuse : {true, false}) {
    TRVDrawLines L;
    for (int I = 0; I < 2000; ++I)
      if (I == 1500)
        L.Add(std::make_unique<TRVMultiDrawItemInfo>());
      else
        L.Add(Line(I));
    L.ShiftFrom(600, 7, 0);  // later segments keep the move pending
    if (Reuse) {
      L.FreeRangeForReuse(1500, 1502);
      L.DropUnusedSlots();
    } else {
      L.RemoveRange(1500, 1502);
    }
    ASSERT_EQ(L.Count(), 1997) << Reuse;
    EXPECT_EQ(L[1499]->Top, 14990 + 7) << Reuse;
    EXPECT_EQ(L[1500]->Top, 15030 + 7) << Reuse;
  }
}

// Replacing a line hands the old one back with its values, whoever stored it.
TEST(DrawLines, PutLineHandsTheOldLineBack) {
  TRVDrawLines L = MakeLines(100);
  for (int Index : {3, 90}) {
    auto Old = L.PutLine(Index, Line(500 + Index));
    ASSERT_NE(Old, nullptr);
    EXPECT_EQ(Old->ItemNo, Index);
    EXPECT_EQ(Old->Top, Index * 10);
    EXPECT_EQ(L[Index]->ItemNo, 500 + Index);
  }
}

// A picture-like item whose content height and printing mode the tests choose.
class TTallItem : public TRVRectItemInfo {
 public:
  TTallItem(int32_t H, int32_t Min) : TRVRectItemInfo(nullptr), H_(H) { MinHeightOnPage = Min; }
  TRVItemClass ItemClass() const override { return nullptr; }
  int32_t GetContentHeight(const TRVStyle*) const override { return H_; }
  bool TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* S) const override {
    return Trait == stPrintAsBitmap ? true : TRVRectItemInfo::TestStyledTrait(Trait, S);
  }

 private:
  int32_t H_;
};

TEST(MultiImagePrintInfo, SplitsOnlyWhereBothPartsKeepTheMinimum) {
  TTallItem Item(1000, 100);
  TRVScreenDeviceRes Res;  // 96 on both sides
  TRVMultiImagePrintInfo Info(&Item, Res);
  EXPECT_THROW(Info.BreakAtHeight(500), EViruZoviError);
  ASSERT_TRUE(Info.StartPageSplit());
  EXPECT_FALSE(Info.CanBreakAtHeight(950));
  EXPECT_FALSE(Info.BreakAtHeight(950));
  EXPECT_TRUE(Info.CanBreakAtHeight(900));
  ASSERT_TRUE(Info.BreakAtHeight(900));
  ASSERT_EQ(Info.Parts.size(), 2u);
  EXPECT_EQ(Info.ImagePart(0)->ImgHeight, 900);
  EXPECT_EQ(Info.ImagePart(1)->ImgTop, 900);
  EXPECT_EQ(Info.ImagePart(1)->ImgHeight, 100);
  EXPECT_EQ(Info.ImagePart(1)->GetSoftPageBreakInfo(), 900);
  EXPECT_TRUE(Info.CanBreakAtHeight(1200));  // fits whole
  EXPECT_FALSE(Info.CanBreakAtHeight(50));   // below the minimum
}

TEST(MultiImagePrintInfo, DeviceHeightsAreConvertedToScreenPixels) {
  TTallItem Item(1000, 100);
  TRVScreenDeviceRes Res{96, 96, 600, 600, 0, 0};
  TRVMultiImagePrintInfo Info(&Item, Res);
  Info.SetExtent(1, 1);
  ASSERT_TRUE(Info.StartPageSplit());
  EXPECT_EQ(Info.Parts[0]->Height, 6250);
  ASSERT_TRUE(Info.BreakAtHeight(3125));  // 500 screen pixels
  EXPECT_EQ(Info.ImagePart(0)->ImgHeight, 500);
  EXPECT_EQ(Info.Parts[1]->Height, 3125);
  TTallItem NoMin(1000, 0);
  TRVMultiImagePrintInfo Plain(&NoMin, Res);
  EXPECT_FALSE(Plain.StartPageSplit());
}

}  // namespace
}  // namespace quillamy
