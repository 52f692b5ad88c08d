// A paragraph that states its reading order (\ltrpar, which other writers put on every
// paragraph, or \rtlpar) shows every property of its text: a left-to-right paragraph paints
// the same pixels with and without \ltrpar, on the screen and on a printed page, and a
// right-to-left one shows its backgrounds and spacing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/rv_report_helper.h"
#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "platform/base/colors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/measuring_canvas.h"
#include "platform/host/headless_window_host.h"
#include "tests/import/rtf_import_helpers.h"

namespace quillamy::rtf_test {
namespace {

constexpr int Width = 360, Height = 90;

// One paragraph of Body with the paragraph words Para (a stated direction or none).
std::string Document(const std::string& Para, const std::string& Body) {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fswiss DejaVu Sans;}}"
         "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red255\\green0\\blue0;"
         "\\red255\\green255\\blue0;\\red0\\green128\\blue0;}"
         "\\pard" +
         Para + "\\plain\\fs24 " + Body + "\\par}";
}

struct TPicture {
  std::vector<TColor> Pixels;
  int Differing(const TPicture& Other) const {
    int N = 0;
    for (size_t I = 0; I < Pixels.size() && I < Other.Pixels.size(); ++I) N += Pixels[I] != Other.Pixels[I];
    return N;
  }
  int Count(TColor Color) const {
    int N = 0;
    for (TColor C : Pixels) N += ColorToRGB(C) == ColorToRGB(Color);
    return N;
  }
};

// The document as the viewer paints it on its window.
TPicture OnScreen(const std::string& Rtf, TColor* Back = nullptr) {
  auto Style = NewStyle();
  TViruZovi Viewer;
  Viewer.SetStyle(Style.get());
  EXPECT_GE(Load(*Viewer.RVData(), Rtf), 0);
  Viewer.Format();
  if (Back) *Back = StyleOf(*Viewer.RVData(), Viewer.GetItemCount() - 1).BackColor;
  THeadlessWindowHost Host(Width, Height);
  Host.Attach(&Viewer);
  Host.Update();
  TPicture P;
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) P.Pixels.push_back(static_cast<TColor>(Host.Canvas().GetDevicePixel(X, Y)));
  Host.Detach();
  return P;
}

// The document as the report helper (the PDF export's) prints its first page.
TPicture Printed(const std::string& Rtf) {
  auto Style = NewStyle();
  TRVReportHelper Helper;
  TReportViruZovi& V = Helper.GetViruZovi();
  V.Style = Style.get();
  V.LeftMargin = V.RightMargin = V.TopMargin = V.BottomMargin = 0;
  EXPECT_GE(Load(V.RVData(), Rtf), 0);
  TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(96));
  Helper.Init(Canvas, Width);
  while (Helper.FormatNextPage(Height)) {
  }
  TBitmap Page(Width, Height);
  Page.Canvas().Brush().SetColor(clWhite);
  Page.Canvas().FillRect(TRect{0, 0, Width, Height});
  Helper.DrawPage(1, Page.Canvas(), false, Height);
  TPicture P;
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) P.Pixels.push_back(Page.GetPixel(X, Y));
  return P;
}

struct TCase {
  const char* Name;
  const char* Body;
};

// Every character property the reader takes, alone and together, in one paragraph.
const TCase Cases[] = {
    {"plain", "The quick brown fox jumps over"},
    {"colour", "\\cf3 The quick brown fox jumps over"},
    {"background", "\\chcbpat4 The quick brown fox jumps over"},
    {"white on black", "\\cf2\\chcbpat1 The quick brown fox jumps over"},
    {"highlight", "\\highlight4 The quick brown fox jumps over"},
    {"spacing", "\\expndtw60 The quick brown fox jumps over"},
    {"narrowed spacing", "\\expndtw-15 The quick brown fox jumps over"},
    {"widened letters", "\\charscalex150 The quick brown fox"},
    {"narrowed letters", "\\charscalex60 The quick brown fox jumps over"},
    {"underline", "\\ul The quick brown fox jumps over"},
    {"underline none", "\\ul\\ulnone The quick brown fox jumps over"},
    {"strike", "\\strike The quick brown fox jumps over"},
    {"subscript", "H{\\sub 2}O and x{\\super 2} and y{\\up6 3} and z{\\dn6 4}"},
    {"bold italic", "\\b\\i The quick brown fox jumps over"},
    {"size and face", "\\f1\\fs36 The quick brown fox"},
    {"caps", "\\caps The quick brown fox jumps"},
    {"hidden", "The quick {\\v hidden }brown fox"},
    {"language", "\\lang1031 Der schnelle braune Fuchs"},
    {"runs", "plain {\\b bold} {\\highlight4 marked} {\\expndtw40 wide} {\\cf2\\chcbpat1 dark} end"},
    {"spaced underline on a background", "\\ul\\expndtw40\\chcbpat5 The quick brown"},
    {"justified lines",
     "\\qj The quick brown fox jumps over the lazy dog and {\\highlight4 runs} {\\expndtw30 away} over the "
     "hills and far away again"},
};

TEST(StatedDirection, ALeftToRightParagraphPaintsAsOneWithoutADirection) {
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Without = Document("", C.Body), With = Document("\\ltrpar", C.Body);
    EXPECT_EQ(OnScreen(With).Differing(OnScreen(Without)), 0) << "on the screen";
    EXPECT_EQ(Printed(With).Differing(Printed(Without)), 0) << "printed";
  }
}

// Hebrew, right to left, highlighted and spaced: both roads fill its background and spread
// its letters, as they do for the same paragraph without spacing, which is narrower.
TEST(StatedDirection, ARightToLeftParagraphShowsItsBackgroundAndSpacing) {
  const std::string Hebrew = "\\f1 \\u1513?\\u1500?\\u1493?\\u1501? \\u1506?\\u1493?\\u1500?\\u1501?";
  const std::string Spaced = Document("\\rtlpar", "\\highlight4\\expndtw80 " + Hebrew);
  const std::string Close = Document("\\rtlpar", "\\highlight4 " + Hebrew);
  TColor Back = clNone;
  const TPicture Screen = OnScreen(Spaced, &Back), ScreenClose = OnScreen(Close);
  ASSERT_EQ(ColorToRGB(Back), ColorToRGB(clYellow));
  const TPicture Print = Printed(Spaced), PrintClose = Printed(Close);
  // A line of 12-point text is some 18 pixels high; eight letters spaced by 4 pixels each.
  EXPECT_GT(ScreenClose.Count(clYellow), 500);
  EXPECT_GT(PrintClose.Count(clYellow), 500);
  EXPECT_GT(Screen.Count(clYellow), ScreenClose.Count(clYellow) + 8 * 4 * 15);
  EXPECT_GT(Print.Count(clYellow), PrintClose.Count(clYellow) + 8 * 4 * 15);
  // The screen and the page agree on how much is highlighted.
  EXPECT_NEAR(Print.Count(clYellow), Screen.Count(clYellow), Screen.Count(clYellow) / 10);
}

}  // namespace
}  // namespace quillamy::rtf_test
