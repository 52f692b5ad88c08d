// Journeys of bad files through the window's doors (Open, a drop on the window, Reopen, Insert
// File, Insert Picture, Paste): each is refused with a message that says what is wrong, and
// nothing is lost. The document being edited keeps its text, its undo history and its changed
// state; the bad file stays as it was and no other file is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDropEvent>
#include <QMdiSubWindow>
#include <QUrl>
#include <array>
#include <map>

#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

const fs::path Reproducers = fs::path(QUILLAMY_TEST_DATA) / "fuzz_reproducers";

std::string ReadAll(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}
void WriteAll(const fs::path& P, const std::string& Bytes) { std::ofstream(P, std::ios::binary) << Bytes; }

std::string Repeat(const std::string& S, int Times) {
  std::string Out;
  for (int I = 0; I < Times; ++I) Out += S;
  return Out;
}

uint32_t Crc32(const std::string& Bytes) {
  uint32_t C = 0xFFFFFFFFu;
  for (unsigned char B : Bytes) {
    C ^= B;
    for (int K = 0; K < 8; ++K) C = (C >> 1) ^ (0xEDB88320u & (0u - (C & 1u)));
  }
  return ~C;
}
std::string BigEndian(uint32_t V) {
  return {char(V >> 24), char((V >> 16) & 0xFF), char((V >> 8) & 0xFF), char(V & 0xFF)};
}
// A PNG whose header declares 60000 x 60000 pixels of 32 bits, with a few bytes of image data.
std::string HugePng() {
  const std::string Header =
      "IHDR" + BigEndian(60000) + BigEndian(60000) + std::string{char(8), char(6), char(0), char(0), char(0)};
  const std::string Data = std::string("IDAT") + std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9);
  return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + Header + BigEndian(Crc32(Header)) +
         BigEndian(uint32_t(Data.size() - 4)) + Data + BigEndian(Crc32(Data)) + BigEndian(0) + "IEND" +
         BigEndian(Crc32("IEND"));
}

// The doors a file comes in by.
enum TDoor { dOpen, dDrop, dDropOnEditor, dReopen, dInsertFile, dInsertPicture, dPaste };

struct TRefusalCase {
  const char* Name;
  TDoor Door;
  const char* File;  // its name in the folder of bad files (the clipboard's type for a paste)
  // The bad bytes; a project of the window's own, when the case needs a good one to spoil.
  std::string (*Bytes)(const std::string& GoodProject);
  // A folder or a FIFO of that name instead of a file.
  enum { Regular, Folder, Fifo, Missing } Kind = Regular;
};
void PrintTo(const TRefusalCase& C, std::ostream* Os) { *Os << C.Name; }

std::string NoBytes(const std::string&) { return {}; }
std::string HalfProject(const std::string& Good) { return Good.substr(0, Good.size() / 2); }
std::string Garbage(const std::string&) { return "This is no project, only words saved under its name.\n"; }
std::string DeepRtf(const std::string&) { return "{\\rtf1\\ansi " + Repeat("{", 200000) + "deep"; }
std::string DeepHtml(const std::string&) { return "<html><body>" + Repeat("<div><table><tr><td>", 50000) + "deep"; }
// RVF of a paragraph and a table whose cells never come.
std::string TruncatedRvf(const std::string&) {
  return "-8 1 0\n0 1 0 0 0 0 2 0\n0 11 0 0 0 0 0 0 0 0 0\n-60 3 0 0 1 1 1 1 1 1 4000000 4000000";
}
std::string TallIcon(const std::string&) { return ReadAll(Reproducers / "ico_reader_fuzz" / "rle4_tall_icon.ico"); }
std::string Png(const std::string&) { return HugePng(); }
std::string TruncatedBmp(const std::string&) {
  // A device-independent bitmap header declaring 30000 x 30000 pixels, and no pixels.
  std::string H(40, '\0');
  const auto Put = [&H](int At, uint32_t V) {
    for (int I = 0; I < 4; ++I) H[size_t(At + I)] = char((V >> (8 * I)) & 0xFF);
  };
  Put(0, 40);
  Put(4, 30000);
  Put(8, 30000);
  H[12] = 1;
  H[14] = 24;
  return "BM" + std::string(12, '\0') + H;
}
std::string HtmlHeaderWithoutNumber(const std::string&) {
  // The fuzz input's first byte only chose the reader.
  return ReadAll(Reproducers / "html_import_fuzz" / "clipboard_header_without_number.bin").substr(1);
}
std::string RvfBlockGarbage(const std::string&) { return std::string("\x03\x00\x00\x00garbage-and-more", 20); }

class RefusalJourney : public TJourney, public ::testing::WithParamInterface<TRefusalCase> {
 protected:
  // Every file of a folder, with its bytes (FIFOs and folders only by name).
  static std::map<fs::path, std::string> Files(const fs::path& Folder) {
    std::map<fs::path, std::string> All;
    std::error_code Ec;
    for (auto It = fs::recursive_directory_iterator(Folder, Ec); !Ec && It != fs::recursive_directory_iterator();
         It.increment(Ec))
      All[It->path()] = It->is_regular_file() ? ReadAll(It->path()) : std::string("(not a file)");
    return All;
  }
  // The window's own project of a few words, written by a session of the program.
  std::string GoodProject() {
    TDocumentSession S;
    const fs::path File = Dir / "good.qlp";
    S.SaveProjectFile(File);
    std::string Bytes = ReadAll(File);
    fs::remove(File);
    return Bytes;
  }
  // Opens the project and closes its window again, so that Reopen offers it.
  void OpenedOnce(const fs::path& Project) {
    TEditorForm* Kept = &Doc();
    TEditorForm* Opened = Main().OpenProjectFile(Project);
    ASSERT_NE(Opened, nullptr);
    Opened->SkipCloseQuery = true;
    Main().Mdi().activeSubWindow()->close();
    QtSettle();
    Main().Mdi().setActiveSubWindow(dynamic_cast<QMdiSubWindow*>(Kept->parentWidget()));
    Editor().setFocus();
    QtSettle();
  }
  // The file dragged from a file manager and dropped at a point of the widget.
  static void Drop(QWidget& Target, QPoint At, const fs::path& File) {
    QMimeData Mime;
    Mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(File.string()))});
    QDragEnterEvent Enter(At, Qt::CopyAction, &Mime, Qt::LeftButton, {});
    QApplication::sendEvent(&Target, &Enter);
    QDragMoveEvent Move(At, Qt::CopyAction, &Mime, Qt::LeftButton, {});
    QApplication::sendEvent(&Target, &Move);
    QDropEvent Dropped(QPointF(At), Qt::CopyAction, &Mime, Qt::LeftButton, {});
    QApplication::sendEvent(&Target, &Dropped);
    QtSettle();
  }
  void Reopen(const fs::path& File) {
    QMenu& Menu = OpenMenu("mFile", TOpen::ByMouse);
    auto* Recent = Main().findChild<QMenu*>("mReopen");
    ASSERT_NE(Recent, nullptr);
    QTest::mouseMove(&Menu, Menu.actionGeometry(Recent->menuAction()).center());
    QtSettle();
    if (!Recent->isVisible()) {
      Menu.setActiveAction(Recent->menuAction());
      QTest::keyClick(&Menu, Qt::Key_Right);
      QtSettle();
    }
    ASSERT_TRUE(Recent->isVisible()) << "Reopen did not open";
    for (QAction* A : Recent->actions())
      if (A->text() == QString::fromStdString(File.string())) {
        QTest::mouseClick(Recent, Qt::LeftButton, {}, Recent->actionGeometry(A).center());
        QtSettle();
        return;
      }
    ADD_FAILURE() << File << " is not offered by Reopen";
    CloseMenus();
  }
};

TEST_P(RefusalJourney, RefusesTheFileAndLosesNothing) {
  const TRefusalCase& C = GetParam();
  Start();
  const fs::path Bad = Dir / "bad";
  fs::create_directories(Bad);
  const fs::path File = Bad / C.File;
  const std::string Good = GoodProject();
  if (C.Door == dReopen) {
    WriteAll(File, Good);
    OpenedOnce(File);
  }
  // A changed document with a history: typed words, and a paste into their middle.
  Type(u"Words typed here");
  for (int I = 0; I < 5; ++I) Key(Qt::Key_Left);
  const std::string Typed = EditorRVF(), TypedText = Text(Engine().EditData());
  SetClipboard({{"text/plain", "pasted "}});
  Key(Qt::Key_V, Qt::ControlModifier);
  const std::string Before = EditorRVF(), BeforeText = Text(Engine().EditData());
  const int CaretItem = Engine().EditData().GetCaretItemNo(), CaretOffset = Engine().EditData().GetCaretOffset();
  ASSERT_NE(Before, Typed);
  ASSERT_TRUE(Doc().Session().HasUnsavedChanges());

  const std::string Bytes = C.Bytes(Good);
  if (C.Door != dPaste) {
    switch (C.Kind) {
      case TRefusalCase::Regular:
        WriteAll(File, Bytes);
        break;
      case TRefusalCase::Folder:
        fs::remove_all(File);
        fs::create_directories(File);
        break;
      case TRefusalCase::Fifo:
        fs::remove_all(File);
        ASSERT_EQ(mkfifo(File.c_str(), 0600), 0);
        break;
      case TRefusalCase::Missing:
        fs::remove_all(File);
        break;
    }
  }
  const auto OnDisk = Files(Dir / "bad");
  const auto Documents = Files(Docs);
  const size_t Windows = Main().EditorForms().size();

  QString Message;
  bool Answered = false;
  const TAnswer Read = [&](QWidget& Dialog) {
    Message = DialogText(Dialog);
    Answered = true;
    ClickButton(Dialog, "OK");
  };
  ::testing::internal::CaptureStderr();
  switch (C.Door) {
    case dOpen:
      WhenModal(SaveFileAs(File));
      WhenModal(Read);
      Command("OpenAction", Shortcut);
      break;
    case dDrop:
      WhenModal(Read);
      Drop(Main(), Main().rect().center(), File);
      break;
    case dDropOnEditor:
      Drop(*Editor().viewport(), CaretPoint(), File);
      break;
    case dReopen:
      WhenModal(Read);
      Reopen(File);
      break;
    case dInsertFile:
      WhenModal(SaveFileAs(File));
      WhenModal(Read);
      Key(Qt::Key_F5);
      break;
    case dInsertPicture:
      WhenModal(SaveFileAs(File));
      WhenModal(Read);
      Command("rvActionInsertPicture1", Shortcut);
      break;
    case dPaste:
      // Data the editor cannot read is refused as any unusable clipboard is: a beep, no box.
      SetClipboard({{C.File, QByteArray(Bytes.data(), qsizetype(Bytes.size()))}});
      Key(Qt::Key_V, Qt::ControlModifier);
      break;
  }
  BackToTheWindow();
  const std::string Errors = ::testing::internal::GetCapturedStderr();

  if (C.Door != dPaste && C.Door != dDropOnEditor) {
    EXPECT_TRUE(Answered) << "no message";
    EXPECT_FALSE(Message.trimmed().isEmpty());
  }
  // A project that cannot be opened is named, as the publisher names it.
  if (C.Door == dOpen || C.Door == dDrop || C.Door == dReopen) {
    EXPECT_NE(Message.indexOf(QString::fromStdString(File.string())), -1) << Message.toStdString();
  }
  EXPECT_EQ(Message.indexOf("internal error", 0, Qt::CaseInsensitive), -1) << Message.toStdString();
  EXPECT_EQ(Errors.find("internal error"), std::string::npos) << Errors;
  EXPECT_EQ(Main().EditorForms().size(), Windows);
  if (C.Door == dDropOnEditor) {
    // The text cannot come in: the file comes as its address, one step that Undo takes back.
    // (The link's text style stays in the style table after the Undo, so the text is compared.)
    const std::string Now = Text(Engine().EditData());
    EXPECT_NE(Now.find(File.filename().string()), std::string::npos) << Now;
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(Engine().EditData()), BeforeText);
  } else {
    EXPECT_TRUE(EditorRVF() == Before) << "the document changed";
    // The person's place stays where it was.
    EXPECT_EQ(Engine().EditData().GetCaretItemNo(), CaretItem);
    EXPECT_EQ(Engine().EditData().GetCaretOffset(), CaretOffset);
  }
  EXPECT_TRUE(Doc().Session().HasUnsavedChanges());
  EXPECT_EQ(Files(Dir / "bad"), OnDisk);
  EXPECT_EQ(Files(Docs), Documents);
  Key(Qt::Key_Z, Qt::ControlModifier);
  if (C.Door == dDropOnEditor)
    EXPECT_EQ(Text(Engine().EditData()), TypedText);
  else
    EXPECT_TRUE(EditorRVF() == Typed) << "Undo did not give the step before";
}

INSTANTIATE_TEST_SUITE_P(
    Doors, RefusalJourney,
    ::testing::Values(TRefusalCase{"OpenTruncatedProject", dOpen, "cut.qlp", HalfProject},
                      TRefusalCase{"OpenEmptyProject", dOpen, "empty.qlp", NoBytes},
                      TRefusalCase{"DropFolderNamedLikeAProject", dDrop, "folder.qlp", NoBytes, TRefusalCase::Folder},
                      TRefusalCase{"DropFifoNamedLikeAProject", dDrop, "pipe.qlp", NoBytes, TRefusalCase::Fifo},
                      TRefusalCase{"DropDeepRtfOnTheText", dDropOnEditor, "deep.rtf", DeepRtf},
                      TRefusalCase{"DropFifoOnTheText", dDropOnEditor, "pipe.rtf", NoBytes, TRefusalCase::Fifo},
                      TRefusalCase{"DropTruncatedRvfOnTheText", dDropOnEditor, "cut.rvf", TruncatedRvf},
                      TRefusalCase{"ReopenProjectReplacedByGarbage", dReopen, "recent.qlp", Garbage},
                      TRefusalCase{"ReopenProjectRemoved", dReopen, "recent.qlp", NoBytes, TRefusalCase::Missing},
                      TRefusalCase{"InsertTruncatedRvf", dInsertFile, "cut.rvf", TruncatedRvf},
                      TRefusalCase{"InsertDeepRtf", dInsertFile, "deep.rtf", DeepRtf},
                      TRefusalCase{"InsertDeepHtml", dInsertFile, "deep.html", DeepHtml},
                      TRefusalCase{"InsertFifo", dInsertFile, "pipe.rtf", NoBytes, TRefusalCase::Fifo},
                      TRefusalCase{"InsertProject", dInsertFile, "cut.qlp", HalfProject},
                      TRefusalCase{"PictureHugeIcon", dInsertPicture, "tall.ico", TallIcon},
                      TRefusalCase{"PictureHugePng", dInsertPicture, "huge.png", Png},
                      TRefusalCase{"PictureEmpty", dInsertPicture, "empty.png", NoBytes},
                      TRefusalCase{"PictureFifo", dInsertPicture, "pipe.png", NoBytes, TRefusalCase::Fifo},
                      TRefusalCase{"PasteDeepRtf", dPaste, "text/rtf", DeepRtf},
                      TRefusalCase{"PasteDeepHtml", dPaste, "text/html", DeepHtml},
                      TRefusalCase{"PasteHtmlHeaderWithoutNumber", dPaste, "text/html", HtmlHeaderWithoutNumber},
                      TRefusalCase{"PasteHugePng", dPaste, "image/png", Png},
                      TRefusalCase{"PasteTruncatedBitmap", dPaste, "image/bmp", TruncatedBmp},
                      TRefusalCase{"PasteGarbageRvf", dPaste, "application/x-quillamy-viruzovi-format",
                                   RvfBlockGarbage}),
    [](const ::testing::TestParamInfo<TRefusalCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace quillamy::test
