// Metafiles built to hurt: frames at the 32-bit limits, endless saved states, fonts larger
// than any glyph can be drawn, pictures that leave states saved. Each must be refused with a
// clear error or drawn calmly, and leave the canvas as it was.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/emf_writer.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/saved_states.h"
#include "tests/platform/graphics/emf_test_util.h"

namespace quillamy {
namespace {

constexpr int Side = 64;

std::string Rec(uint32_t Type, std::vector<int32_t> Values = {}) {
  TEmfRecordBuilder B(Type);
  for (int32_t V : Values) B.I32(V);
  return B.Finish();
}

// A picture of Side x Side pixels at 96 dpi holding these records.
std::string Emf(const std::vector<std::string>& Records, TRect Frame = {0, 0, 1692, 1692}) {
  TEmfWriter W;
  for (const std::string& R : Records) W.AddRaw(R);
  return W.Finish({0, 0, Side - 1, Side - 1}, Frame, 1, {Side, Side}, {17, 17});
}

TMetafile Picture(const std::vector<std::string>& Records) {
  TMetafile M;
  M.SetData(Emf(Records));
  return M;
}

TPixelBuffer Played(const TMetafile& M) {
  TRasterCanvas C(Side, Side);
  C.StretchDraw(Rect(0, 0, Side, Side), M);
  return C.Snapshot();
}

bool Same(const TPixelBuffer& A, const TPixelBuffer& B) {
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      if (A.GetPixel(X, Y) != B.GetPixel(X, Y)) return false;
  return true;
}

const std::string BlackBox = Rec(EMR_RECTANGLE, {2, 2, 12, 12});
const std::string BlackBrush = Rec(EMR_SELECTOBJECT, {static_cast<int32_t>(0x80000000u | BLACK_BRUSH)});
std::string ViewportAt(int32_t X) { return Rec(EMR_SETVIEWPORTORGEX, {X, 0}); }
std::string RestoreDC(int32_t Level) { return Rec(EMR_RESTOREDC, {Level}); }
const std::string SaveDC = Rec(EMR_SAVEDC);

TEST(SavedStates, OneRuleForRestoreLevels) {
  struct TCase {
    size_t Depth;
    int64_t Level;
    std::optional<size_t> Left;
  };
  const TCase Cases[] = {
      {3, -1, 2},
      {3, -3, 0},
      {3, -4, std::nullopt},
      {3, 1, 0},
      {3, 3, 2},
      {3, 4, std::nullopt},
      {3, 0, std::nullopt},
      {0, -1, std::nullopt},
      {3, INT32_MIN, std::nullopt},
  };
  for (const TCase& C : Cases) EXPECT_EQ(RestoredDepth(C.Depth, C.Level), C.Left) << C.Depth << " " << C.Level;
  TSavedStates<int> S;
  for (int I = 1; I <= 3; ++I) S.Save(I);
  EXPECT_EQ(S.Restore(2), 2);  // the state the second save kept
  EXPECT_EQ(S.Depth(), 1u);
  EXPECT_EQ(S.Restore(5), std::nullopt);
  EXPECT_EQ(S.Depth(), 1u);
}

TEST(MetafileLimits, EveryReaderRestoresAPositiveLevelAsThatSavedState) {
  // Level 1 is the state before the first save: the box comes back to the origin.
  const std::vector<std::string> Restored = {SaveDC,       ViewportAt(20), SaveDC,  ViewportAt(40),
                                             RestoreDC(1), BlackBrush,     BlackBox};
  const TPixelBuffer Expected = Played(Picture({BlackBrush, BlackBox}));
  ASSERT_FALSE(Same(Expected, Played(Picture({ViewportAt(40), BlackBrush, BlackBox}))));
  EXPECT_TRUE(Same(Played(Picture(Restored)), Expected));
  // The recorder writes the picture into a page with levels of its own: the same box again.
  auto Page = [](const TMetafile& Inner) {
    TMetafile M;
    M.SetWidth(Side);
    M.SetHeight(Side);
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, Side, Side));
    C.SaveDC();
    C.StretchDraw(Rect(0, 0, Side, Side), Inner);
    C.Finish();
    return M;
  };
  EXPECT_TRUE(Same(Played(Page(Picture(Restored))), Expected));
}

TEST(MetafileLimits, APictureLeavingStatesSavedDoesNotMoveThePage) {
  auto Page = [](const TMetafile& Inner) {
    TMetafile M;
    M.SetWidth(Side);
    M.SetHeight(Side);
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96, Side, Side));
    C.StretchDraw(Rect(30, 30, 40, 40), Inner);
    C.Brush().SetColor(clBlack);
    C.Rectangle(2, 2, 12, 12);
    C.Finish();
    return M;
  };
  const TPixelBuffer Expected = Played(Page(Picture({})));
  EXPECT_TRUE(Same(Played(Page(Picture({SaveDC, SaveDC, ViewportAt(40)}))), Expected));
}

TEST(MetafileLimits, SavedStatesAreCappedWithAClearError) {
  std::vector<std::string> Most(MaxSavedStates, SaveDC), TooMany(MaxSavedStates + 1, SaveDC);
  Most.push_back(BlackBrush);
  Most.push_back(BlackBox);
  EXPECT_TRUE(Same(Played(Picture(Most)), Played(Picture({BlackBrush, BlackBox}))));

  const TMetafile Hostile = Picture(TooMany);
  TRasterCanvas C(Side, Side);
  try {
    C.StretchDraw(Rect(0, 0, Side, Side), Hostile);
    FAIL() << "played";
  } catch (const EInvalidGraphic& E) {
    EXPECT_NE(std::string(E.what()).find("saved states"), std::string::npos) << E.what();
  }
  EXPECT_EQ(C.SaveDC(), 1);  // nothing the picture saved is left on the canvas

  // The recorder refuses it too, and the page stays whole.
  TMetafile M;
  M.SetWidth(Side);
  M.SetHeight(Side);
  TMetafileCanvas Page(M, TDeviceCaps::ForResolution(96, Side, Side));
  EXPECT_THROW(Page.StretchDraw(Rect(0, 0, Side, Side), Hostile), EInvalidGraphic);
  Page.Brush().SetColor(clBlack);
  Page.Rectangle(2, 2, 12, 12);
  Page.Finish();
  EXPECT_TRUE(Same(Played(M), Played(Picture({BlackBrush, BlackBox}))));
}

TEST(MetafileLimits, FramesAtTheIntegerLimitsAreRefused) {
  struct TCase {
    TRect Frame;
    bool Loads;
  };
  const TCase Cases[] = {
      {{INT_MIN, 0, 100, 100}, false}, {{0, INT_MIN, 100, 100}, false},
      {{0, 0, INT_MAX, 100}, false},   {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false},
      {{-10, 0, 1000, 1000}, true},
  };
  for (const TCase& C : Cases) {
    TMemoryStream In(Emf({BlackBox}, C.Frame));
    TMetafile M;
    if (C.Loads) {
      M.LoadFromStream(In);
      EXPECT_EQ(M.GetWidth(), 38);  // 1011 hundredths of a millimetre at 96 dpi
    } else {
      EXPECT_THROW(M.LoadFromStream(In), EInvalidGraphic) << C.Frame.Left << " " << C.Frame.Right;
    }
  }
}

TEST(MetafileLimits, CanvasForADeclaredFrameIsCapped) {
  EXPECT_NO_THROW(CheckMetafileCanvasSize(4096, 4096));
  EXPECT_NO_THROW(CheckMetafileCanvasSize(3179, 4494));  // A0 at 96 dpi
  EXPECT_THROW(CheckMetafileCanvasSize(7975, 7975), EInvalidGraphic);
  EXPECT_THROW(CheckMetafileCanvasSize(40000, 10), EInvalidGraphic);
  EXPECT_THROW(CheckMetafileCanvasSize(0, 10), EInvalidGraphic);
}

TEST(MetafileLimits, FontsTooLargeForAnyGlyphDrawNothingAndKeepNothing) {
  const auto Text = [](int32_t Height) {
    TMetafile M;
    M.SetData(Record(
        96,
        [Height](TMetafileCanvas& C) {
          C.Font().SetHeight(Height);
          C.TextOutW(0, 0, u"Ag");
        },
        Side, Side));
    return M;
  };
  const TPixelBuffer Blank = Played(Picture({}));
  // A font of a drawable size leaves its text in the picture.
  EXPECT_FALSE(Same(Played(Text(-40)), Blank));
  // Under the leak checker: cairo used to keep memory for each such font.
  for (int32_t Height : {-(1 << 27) + 5, -(1 << 27), -70000, -65536}) {
    SCOPED_TRACE(Height);
    std::optional<TPixelBuffer> Drawn;
    EXPECT_NO_THROW(Drawn = Played(Text(Height)));
    ASSERT_TRUE(Drawn);
    EXPECT_TRUE(Same(*Drawn, Blank));
  }
}

}  // namespace
}  // namespace quillamy
