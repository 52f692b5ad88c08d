// Copying the viewer's selection through the Qt clipboard on the offscreen platform: the text
// and RTF MIME types carry the selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_style.h"
#include "platform/host/clipboard_formats.h"
#include "platform/host/headless_window_host.h"
#include "platform/qt/qt_clipboard.h"
#include "tests/support/qt_test_app.h"

namespace quillamy {
namespace {

// A headless window whose clipboard is the Qt one.
class TQtClipboardHost : public THeadlessWindowHost {
 public:
  using THeadlessWindowHost::THeadlessWindowHost;
  TClipboardHost& Clipboard() override { return Qt_; }

 private:
  TQtClipboard Qt_;
};

TEST(QtCopy, TextAndRtfMimeTypesCarryTheSelection) {
  test::QtTestApp();
  RegisterRVClipboardFormats();
  TRVStyle Style;
  TViruZovi Viewer;
  TQtClipboardHost Host(300, 200);
  Viewer.SetStyle(&Style);
  Viewer.AddText("copy me please", 0, 0);
  Host.Attach(&Viewer);
  Viewer.SetOptions(rvoAllowSelection | rvoAutoCopyUnicodeText | rvoAutoCopyText | rvoAutoCopyRTF | rvoAutoCopyRVF);
  Viewer.RVData()->SetSelectionBounds(0, 1, 0, 8);
  ASSERT_TRUE(Viewer.CopyDefault());
  const QMimeData* Mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(Mime, nullptr);
  EXPECT_EQ(Mime->text(), QStringLiteral("copy me"));
  const QByteArray Rtf = Mime->data(QStringLiteral("text/rtf"));
  EXPECT_TRUE(Rtf.startsWith("{\\rtf"));
  EXPECT_TRUE(Rtf.contains("copy me"));
  EXPECT_FALSE(Rtf.contains("please"));
  // Read back through the same clipboard, the engine's formats come home.
  const TDataObject Back = Host.Clipboard().GetData();
  EXPECT_TRUE(Back.Has(RVClipboardFormatRTF));
  EXPECT_TRUE(Back.Has(RVClipboardFormatRVF));
  Host.Detach();
}

// What the clipboard holds is read once per change of its contents: a change made elsewhere
// (another program, another window's clipboard) shows at once.
TEST(QtCopy, TheClipboardsFormatsFollowEveryChange) {
  test::QtTestApp();
  const uint32_t Rtf = RegisterClipboardFormat("Rich Text Format");
  TQtClipboard Mine, Other;
  Mine.Clear();
  EXPECT_FALSE(Mine.HasFormat(CF_UNICODETEXT));
  EXPECT_FALSE(Mine.HasFormat(Rtf));
  TDataObject Text;
  Text.Set(CF_UNICODETEXT, std::string("h\0i\0\0\0", 6));
  Other.SetData(Text);
  EXPECT_TRUE(Mine.HasFormat(CF_UNICODETEXT));
  EXPECT_FALSE(Mine.HasFormat(Rtf));
  auto* Elsewhere = new QMimeData;
  Elsewhere->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1 x}"));
  QApplication::clipboard()->setMimeData(Elsewhere);
  EXPECT_FALSE(Mine.HasFormat(CF_UNICODETEXT));
  EXPECT_TRUE(Mine.HasFormat(Rtf));
  QApplication::clipboard()->clear();
  EXPECT_FALSE(Mine.HasFormat(Rtf));
}

}  // namespace
}  // namespace quillamy
