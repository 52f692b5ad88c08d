// The advance tables give the canvas's own numbers: for every face, charset and character
// extra, the width of a run is what the canvas measures for it.
#include "layout/rv_text_widths.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/unicode_strings.h"
#include "platform/graphics/measuring_canvas.h"

namespace quillamy::test {
namespace {

TEST(TextWidths, MatchTheCanvasForEveryFontCharsetAndExtra) {
  struct {
    const char* Face;
    int Size;
    uint8_t Charset;
    int32_t Extra;
    int Dpi;
  } Fonts[] = {
      {"Times New Roman", 11, 0, 0, 96},     {"Arial", 10, 0, 0, 150},
      {"Courier New", 15, 0, 3, 96},         {"Arial", 9, 204, 0, 96},
      {"Times New Roman", 12, 161, -1, 300}, {"Arial", 10, 128, 0, 96},  // a double-byte code page: the canvas measures
  };
  const std::u16string Wide = u"Wrap\u00ADped \u200Bwords \u05D0\u05D1 \U0001F600 \u0436\u0436 fi";
  const std::string Bytes = "Plain text, \xC0\xE1\xE2 \xA9 with bytes \x82\xA0";
  TRVTextWidths W;
  for (const auto& F : Fonts) {
    SCOPED_TRACE(std::string(F.Face) + " " + std::to_string(F.Charset) + " " + std::to_string(F.Dpi));
    TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(F.Dpi));
    Canvas.Font().SetName(F.Face);
    Canvas.Font().SetSize(F.Size);
    Canvas.Font().SetCharset(F.Charset);
    Canvas.SetTextCharacterExtra(F.Extra);
    W.Select(Canvas);
    for (size_t N = 0; N <= Wide.size(); ++N) {
      std::u16string Part = Wide.substr(0, N);
      TSize S;
      Canvas.GetTextExtentPoint32W(Part, S);
      // Zero-width spaces take no room.
      for (char16_t C : Part)
        if (C == 0x200B) S.cx -= Canvas.TextWidthW(std::u16string(1, C));
      EXPECT_EQ(W.WidthW(Part.data(), static_cast<int>(N)), S.cx) << N;
    }
    for (size_t N = 0; N <= Bytes.size(); ++N) {
      TSize S;
      Canvas.GetTextExtentPoint32A(Bytes.substr(0, N), S);
      EXPECT_EQ(W.WidthA(Bytes.data(), static_cast<int>(N)), S.cx) << N;
    }
    EXPECT_EQ(W.Height(), Canvas.TextHeight("x"));
  }
}

}  // namespace
}  // namespace quillamy::test
