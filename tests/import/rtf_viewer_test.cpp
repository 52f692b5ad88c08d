// The viewer control reads RTF written by other programs through its own reader settings, and
// shows it on the headless window host.
#include <gtest/gtest.h>

#include <string>

#include "import/rtf_reader_properties.h"
#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "platform/base/unicode_strings.h"
#include "platform/host/headless_window_host.h"
#include "tests/import/rtf_import_helpers.h"

namespace quillamy::rtf_test {
namespace {

TEST(ViewerRTF, TheControlLoadsAnotherProgramsRTFAndShowsIt) {
  RegisterRTFReader();
  auto Style = NewStyle();
  TViruZovi Viewer;
  Viewer.SetStyle(Style.get());
  ASSERT_TRUE(Viewer.LoadRTF(Data / "libreoffice_from_odt.rtf"));
  const std::u16string Text = DocText(*Viewer.RVData());
  EXPECT_NE(Text.find(u"Heading One"), std::u16string::npos) << Utf16ToUtf8(Text);
  THeadlessWindowHost Host(400, 300);
  Host.Attach(&Viewer);
  EXPECT_GT(Viewer.GetDocumentHeight(), 0);
  Host.Update();
  int Dark = 0;
  for (int Y = 0; Y < 300; ++Y)
    for (int X = 0; X < 380; ++X)
      if (Host.Canvas().GetDevicePixel(X, Y) == 0) ++Dark;
  EXPECT_GT(Dark, 50);
  // A file that is not there: False, and the document stays as it was.
  const int Count = Viewer.GetItemCount();
  EXPECT_FALSE(Viewer.LoadRTF(Data / "no-such-file.rtf"));
  EXPECT_EQ(Viewer.GetItemCount(), Count);
  Host.Detach();
}

}  // namespace
}  // namespace quillamy::rtf_test
