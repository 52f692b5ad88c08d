// Documents read from files laid out at extreme widths and resolutions: every pass ends
// (with its layout, or with a clear exception), and the layout holds together.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "layout/rv_fixed_width_data.h"
#include "model/rv_background.h"
#include "model/rv_layout_info.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "platform/base/streams.h"
#include "platform/graphics/measuring_canvas.h"

namespace quillamy::test {
namespace {

std::string ReadFile(const std::filesystem::path& P) {
  std::ifstream F(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
}

// Each seed is loaded and laid out six times, at two resolutions by three widths; its first byte
// picks the load options and the rest is the document.
TEST(FormatFiles, ReaderSeedsLayOutAtAnyWidthAndResolution) {
  const std::filesystem::path Dir = std::filesystem::path(QUILLAMY_TEST_DATA) / "rvf_reader_fuzz";
  int Files = 0, Formatted = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(Dir)) {
    const std::string Bytes = ReadFile(Entry.path());
    if (Bytes.size() < 2) continue;
    ++Files;
    for (int Dpi : {96, 300})
      for (int32_t Width : {1, 45, 700}) {
        SCOPED_TRACE(Entry.path().filename().string() + " at " + std::to_string(Width) + " px, " + std::to_string(Dpi) +
                     " dpi");
        // Built anew for each combination, so nothing a load or a layout leaves behind reaches the
        // next one.
        TRVStyle Style;
        TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(Dpi));
        TRVFixedWidthData Data(&Style, &Canvas);
        // The seed's first byte: string tags, style names.
        Data.Options = (Bytes[0] & 1) ? rvoTagsArePChars : 0;
        // Bit 3 of the same byte turns on style names: a first byte of 9 sets both that and string
        // tags, 8 only the style names.
        Data.RVFOptions = rvfoLoadLayout | rvfoConvUnknownStylesToZero | rvfoIgnoreUnknownPicFmt |
                          rvfoIgnoreUnknownCtrls | ((Bytes[0] & 8) ? rvfoUseStyleNames : 0);
        TMemoryStream M;
        M.WriteBuffer(Bytes.data() + 1, static_cast<int64_t>(Bytes.size() - 1));
        // Writing leaves the position at the end, so the load needs it back at the start.
        M.SetPosition(0);
        TColor Color = clNone;
        TRVBackground Back(false);
        TRVLayoutInfo Layout;
        // A seed the reader refuses is skipped without failing, and does not count as formatted.
        if (!Data.LoadRVFFromStream(M, Color, &Back, &Layout)) continue;
        Data.ClientWidth = Width;
        Data.VScrollBarWidth = 17;
        Data.ClientHeight = 300;
        try {
          Data.FormatAll();
        } catch (const std::exception& E) {
          (void)E;
          // Giving up with an exception is accepted, but the formatting state must be cleared on
          // that way out too.
          EXPECT_FALSE(Data.IsFormatting());
          continue;
        }
        EXPECT_FALSE(Data.IsFormatting());
        EXPECT_EQ(Data.LastFormattedItemNo, Data.GetItemCount() - 1);
        EXPECT_GE(Data.DocumentHeight, Data.TopMargin + Data.BottomMargin);
        // Item numbers may repeat, as a wrapped item has several pieces, but never fall; starting
        // from 0 also rules out negative ones.
        int Previous = 0;
        for (int I = 0; I < Data.DrawItems.Count(); ++I) {
          const TRVDrawLineInfo* D = Data.DrawItems[I];
          ASSERT_GE(D->ItemNo, Previous);
          ASSERT_LT(D->ItemNo, Data.GetItemCount());
          EXPECT_GE(D->Width, 0);
          EXPECT_GE(D->SpaceBefore, 0);
          Previous = D->ItemNo;
        }
        if (Data.DrawItems.Count() > 0) {
          EXPECT_TRUE(Data.DrawItems[0]->FromNewLine);
        }
        ++Formatted;
      }
  }
  EXPECT_GT(Files, 5);
  // Keeps the skips above from hollowing out the test: more than half of the six runs per file
  // must finish, so 10 files need at least 31 of 60.
  EXPECT_GT(Formatted, 3 * Files);
}

}  // namespace
}  // namespace quillamy::test
