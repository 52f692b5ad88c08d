// The editor's clipboard and drops through Qt on the offscreen platform: our MIME types make
// the round trip through QClipboard, RTF that LibreOffice wrote and a browser's HTML with text
// paste as the cascade says, and a file dropped from a file manager goes in at the drop point.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editing/rv_editor.h"
#include "import/rtf_reader_properties.h"
#include "model/rv_clipboard_formats.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/host/clipboard_formats.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_window_host.h"
#include "tests/layout/layout_test_doc.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

// An editor shown in the Qt window host.
struct TQtEditor {
  explicit TQtEditor(const std::string& Text) {
    RegisterRVClipboardFormats();
    RegisterRTFReader();
    Style = MakeLayoutStyle();
    auto Owned = std::make_unique<TViruZoviEdit>();
    Editor = Owned.get();
    Editor->SetStyle(Style.get());
    Editor->LeftMargin = Editor->RightMargin = Editor->TopMargin = Editor->BottomMargin = 0;
    Editor->EditData().AddText(Text, 0, 0);
    Widget.resize(400, 200);
    Widget.AttachOwned(std::move(Owned));
    Widget.show();
    QApplication::processEvents();
    Editor->Format();
    Editor->EditData().SetCaretAtItem(0, 1, false, false);
  }
  std::string Text() {
    TRVEditRVData& D = Editor->EditData();
    std::string S;
    for (int I = 0; I < D.GetItemCount(); ++I) {
      if (I > 0 && !D.GetItem(I)->GetContinuesPara()) S += "|";
      S += D.GetItemStyle(I) >= 0 ? D.GetItemTextA(I) : "[item]";
    }
    return S;
  }
  std::string RVF() {
    TMemoryStream M;
    if (!Editor->SaveRVFToStream(M, false)) return {};
    return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
  }
  // A drag from another program entering the window and dropped at P.
  bool DropAt(QMimeData& Mime, QPoint P) {
    QDragEnterEvent Enter(P, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget.viewport(), &Enter);
    if (!Enter.isAccepted()) return false;
    QDragMoveEvent Move(P, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget.viewport(), &Move);
    QDropEvent Drop(QPointF(P), Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget.viewport(), &Drop);
    return Drop.isAccepted() && Drop.dropAction() == Qt::CopyAction;
  }
  // The application comes before the widget.
  QApplication& Application = QtTestApp();
  std::unique_ptr<TRVStyle> Style;
  TViruZoviEdit* Editor = nullptr;
  TQtWindowHost Widget;
};

void Offer(QMimeData* Mime) { QGuiApplication::clipboard()->setMimeData(Mime); }  // the clipboard owns it

std::string Fixture(const std::string& Name) {
  std::ifstream In(std::string(QUILLAMY_TEST_DATA) + "/" + Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

}  // namespace

TEST(QtClipboard, OurFormatsMakeTheRoundTripThroughQClipboard) {
  TQtEditor A("round trip"), B("");
  A.Editor->EditData().SetSelectionBounds(0, 1, 0, 11);
  ASSERT_TRUE(A.Editor->CopyDefault());
  const QMimeData* Mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(Mime, nullptr);
  EXPECT_TRUE(Mime->hasFormat(QStringLiteral("application/x-quillamy-viruzovi-format")));
  EXPECT_TRUE(Mime->hasFormat(QStringLiteral("text/rtf")));
  EXPECT_EQ(Mime->text(), QStringLiteral("round trip"));
  EXPECT_TRUE(B.Editor->CanPaste());
  B.Editor->Paste();
  EXPECT_EQ(B.Text(), "round trip");
  EXPECT_EQ(B.RVF(), A.RVF());
}

TEST(QtClipboard, RTFThatLibreOfficeWrotePastesAheadOfItsText) {
  TQtEditor E("");
  auto* Mime = new QMimeData;
  const std::string Rtf = Fixture("import/rtf/libreoffice_from_odt.rtf");
  ASSERT_FALSE(Rtf.empty());
  Mime->setData(QStringLiteral("text/rtf"), QByteArray(Rtf.data(), qsizetype(Rtf.size())));
  Mime->setText(QStringLiteral("plain fallback"));
  Offer(Mime);
  E.Editor->Paste();
  const std::string Text = E.Text();
  EXPECT_NE(Text.find("Heading One"), std::string::npos) << Text;
  EXPECT_NE(Text.find("Plain text with"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("plain fallback"), std::string::npos) << Text;
  EXPECT_EQ(E.Editor->GetUndoGroupType(), rvugInsert);
}

TEST(QtClipboard, ABrowsersHTMLWithTextPastesTheText) {
  TQtEditor E("");
  auto* Mime = new QMimeData;
  Mime->setHtml(
      QStringLiteral("<meta charset='utf-8'><p>Hello <b>web</b><img src='http://example.invalid/x.png'></p>"));
  Mime->setText(QStringLiteral("Hello web"));
  Offer(Mime);
  E.Editor->Paste();
  EXPECT_EQ(E.Text(), "Hello web");

  // HTML alone is nothing a paste inserts.
  TQtEditor F("abc");
  const std::string Before = F.RVF();
  auto* Html = new QMimeData;
  Html->setHtml(QStringLiteral("<p>only html</p>"));
  Offer(Html);
  EXPECT_FALSE(F.Editor->CanPaste());
  F.Editor->Paste();
  EXPECT_EQ(F.RVF(), Before);
}

TEST(QtDrop, AFileURIDroppedGoesInAtTheDropPoint) {
  const std::filesystem::path Dir =
      std::filesystem::temp_directory_path() / ("quillamy_qtdrop_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  const std::filesystem::path File = Dir / "dropped file.txt";
  std::ofstream(File) << "dropped";
  TQtEditor E("abcdef");
  QMimeData Mime;
  // A file manager offers the file as a URI and its name as text: the file wins.
  Mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(File.string()))});
  Mime.setText(QString::fromStdString(File.string()));
  EXPECT_TRUE(E.DropAt(Mime, QPoint(36, 5)));
  EXPECT_EQ(E.Text(), "abcdroppeddef");

  // A URI list that is no list inserts nothing.
  TQtEditor F("abcdef");
  const std::string Before = F.RVF();
  QMimeData Bad;
  Bad.setData(QStringLiteral("text/uri-list"), QByteArray("not a uri\r\n"));
  EXPECT_FALSE(F.DropAt(Bad, QPoint(36, 5)));
  EXPECT_EQ(F.RVF(), Before);
  std::filesystem::remove_all(Dir);
}

// Our drag lists its formats without rendering any; a target that asks for one format gets
// that one rendered, and a drop onto an editor renders only the format the editor takes.
TEST(QtDrop, OurDragRendersOnlyTheFormatAskedFor) {
  TQtEditor E("abcdef");
  const uint32_t Rtf = RegisterClipboardFormat("Rich Text Format");
  std::vector<uint32_t> Rendered;
  TDataObject Data;
  Data.Offer(Rtf);
  Data.Offer(CF_UNICODETEXT);
  Data.Render = [&](uint32_t Format) -> std::optional<std::string> {
    Rendered.push_back(Format);
    if (Format == Rtf) return std::string("{\\rtf1\\ansi dragged}");
    return Utf16ToRawLE(u"plain") + std::string(2, '\0');
  };
  TQtDragMimeData Mime(Data);
  EXPECT_TRUE(Mime.hasFormat(QStringLiteral("text/rtf")));
  EXPECT_TRUE(Mime.hasText());
  EXPECT_TRUE(Rendered.empty());
  EXPECT_TRUE(E.DropAt(Mime, QPoint(36, 5)));
  EXPECT_EQ(E.Text(), "abcdraggeddef");
  EXPECT_EQ(Rendered, std::vector<uint32_t>{Rtf});
  Rendered.clear();
  EXPECT_EQ(Mime.text(), QStringLiteral("plain"));
  EXPECT_EQ(Rendered, std::vector<uint32_t>{CF_UNICODETEXT});
}

}  // namespace quillamy::test
