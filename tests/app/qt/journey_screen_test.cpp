// Journeys judged by what reaches the screen and the files: the page background a person sets is
// the one saved, printed and opened again; what the window shows is what the document holds,
// without anything repainting it (a scroll over a fixed background, a table's cell after Table
// Properties, the document in front after the ruler of another was dragged).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "commands/qt/qt_color_controls.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/message_beep.h"
#include "platform/qt/qt_dialog_controls.h"
#include "tests/app/qt/journey_driver.h"

namespace fs = std::filesystem;

namespace quillamy::test {
namespace {

class ScreenJourney : public TJourney {
 protected:
  // The colour of a pixel of the PDF's first page rendered at 20 dpi (a point given in parts of
  // the page's width and height), as 0xRRGGBB, by a program we did not write.
  static uint32_t PdfPixel(const fs::path& Pdf, double AcrossPart, double DownPart) {
    const fs::path Root = Pdf.parent_path() / "probe";
    const auto R = quillamy::testing::RunTool("pdftoppm -r 20 -f 1 -l 1 -singlefile " + quillamy::testing::Quote(Pdf) +
                                              " " + quillamy::testing::Quote(Root));
    EXPECT_EQ(R.Status, 0) << R.Output;
    std::ifstream In(Root.string() + ".ppm", std::ios::binary);
    std::string Magic;
    int W = 0, H = 0, Max = 0;
    In >> Magic >> W >> H >> Max;
    In.get();
    const std::string Pixels((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    const size_t At =
        3 * (static_cast<size_t>(DownPart * H) * static_cast<size_t>(W) + static_cast<size_t>(AcrossPart * W));
    if (Magic != "P6" || Pixels.size() < At + 3) return 0xFFFFFFFF;
    const auto B = [&](size_t I) { return static_cast<uint32_t>(static_cast<uint8_t>(Pixels[At + I])); };
    return B(0) << 16 | B(1) << 8 | B(2);
  }
  // The document of that name brought to the front by its entry in the Window menu.
  void ToFront(const QString& Name) {
    QMenu& Menu = OpenMenu("mWindow", TOpen::ByMouse);
    for (QAction* A : Menu.actions())
      if (A->text().contains(Name)) {
        QTest::mouseClick(&Menu, Qt::LeftButton, {}, Menu.actionGeometry(A).center());
        BackToTheDocument();
        return;
      }
    CloseMenus();
    ADD_FAILURE() << "no window " << Name.toStdString() << " in the Window menu";
  }
  // The document's context menu, opened by a right click on its first line.
  QMenu& ContextMenu() {
    QTest::mouseClick(Editor().viewport(), Qt::RightButton, {}, QPoint(30, 10));
    QtSettle();
    auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!Menu) throw std::runtime_error("no context menu");
    return *Menu;
  }
};

// Background... from the document's context menu, a colour from the palette: the saved project
// keeps it, the PDF's page shows it (as pdftoppm renders it), and the project opens with it.
TEST_F(ScreenJourney, ABackgroundSetInTheWindowIsSavedPrintedAndOpenedAgain) {
  Start();
  Type(u"On a yellow page");
  WhenModal([](QWidget& Dialog) {
    auto* Colour = Dialog.findChild<TQtColorCombo*>("cmbColor");
    ASSERT_NE(Colour, nullptr);
    ChoosePaletteColour(*Colour, static_cast<TColor>(0x00FFFF));
    ClickButton(Dialog, "OK");
  });
  ChooseItem(ContextMenu(), "rvActionBackground1");
  BackToTheDocument();
  ASSERT_EQ(Engine().GetColorProperty(), static_cast<TColor>(0x00FFFF)) << "the window shows the colour";

  const auto Saved = SaveAndLoad();
  EXPECT_EQ(Saved->Color(), static_cast<TColor>(0x00FFFF)) << "the saved project has no background";
  const fs::path Project = Main().FileStatusText().toStdString();
  const fs::path Pdf = SaveAsPdf("yellow.pdf");
  BackToTheDocument();
  EXPECT_EQ(PdfPixel(Pdf, 0.5, 0.5), 0xFFFF00u) << "the PDF's page is not yellow";

  const fs::path Kept = Dir / "yellow.qlp";
  fs::copy_file(Project, Kept, fs::copy_options::overwrite_existing);
  Stop();
  Arguments = {Kept.string()};
  Start();
  EXPECT_EQ(Engine().GetColorProperty(), static_cast<TColor>(0x00FFFF));
}

// A project whose page has a picture fixed to the window (centred, stretched or in fixed
// tiles), made as the publisher's input is: opened, it shows the picture, and scrolling the
// text leaves the picture where it is, as a full repaint shows it.
class FixedBackgroundJourney : public ScreenJourney, public ::testing::WithParamInterface<TBackgroundStyle> {};

TEST_P(FixedBackgroundJourney, StaysInPlaceWhenTheOpenedDocumentScrolls) {
  const fs::path Project = Dir / "fixed.qlp";
  {
    TDocumentSession S;
    for (int I = 1; I <= 80; ++I) S.Rich().AddAnsiTextTag("Line " + std::to_string(I) + " of the text", 0, 0, 0);
    // Stripes across: a picture moved up or down shows them elsewhere.
    auto Picture = std::make_unique<TBitmap>(120, 90);
    for (int Y = 0; Y < 90; ++Y)
      for (int X = 0; X < 120; ++X) Picture->Pixels().SetPixel(X, Y, (Y / 6) % 2 ? 0x3060C0 : 0xC0E0FF);
    S.Background().AssignImage(std::move(Picture), &S.Rich());
    S.Background().Style = GetParam();
    S.SaveProjectFile(Project);
  }
  Arguments = {Project.string()};
  Start();
  const TRVBackground& Shown = *Engine().GetBackground();
  EXPECT_EQ(Shown.Style, GetParam()) << "the project opened without its background";
  ASSERT_NE(Shown.GetImage(), nullptr);
  for (int Page = 0; Page < 2; ++Page) Key(Qt::Key_PageDown);
  Key(Qt::Key_Down);
  EXPECT_EQ(StaleOnScreen(), 0) << "the picture moved with the text";
}

INSTANTIATE_TEST_SUITE_P(
    Styles, FixedBackgroundJourney, ::testing::Values(bsCentered, bsStretched, bsTiled), [](const auto& Info) {
      return std::string(Info.param == bsCentered ? "Centred" : Info.param == bsStretched ? "Stretched" : "Tiled");
    });

// Table Properties with a cell's height, its text in the middle and a fill: the whole cell is
// shown filled with its text in the middle at once, not only its top until a click.
TEST_F(ScreenJourney, ACellChangedByTablePropertiesIsShownWhole) {
  Start();
  InsertTable(2, 2);
  Type(u"middle");
  WhenModal([](QWidget& Dialog) {
    auto* Pages = Dialog.findChild<QTabWidget*>("pc");
    QWidget* Cells = Dialog.findChild<QWidget*>("tsCells");
    ASSERT_TRUE(Pages && Cells);
    QTest::mouseClick(Pages->tabBar(), Qt::LeftButton, {}, Pages->tabBar()->tabRect(Pages->indexOf(Cells)).center());
    QtSettle();
    ASSERT_EQ(Pages->currentWidget(), Cells);
    QWidget* Height = Dialog.findChild<QWidget*>("seCellBestHeight");
    QLineEdit* Edit = Height ? Height->findChild<QLineEdit*>() : nullptr;
    ASSERT_NE(Edit, nullptr);
    Fill(Dialog, *Edit, "90");
    auto* Align = Dialog.findChild<TQtRadioGroup*>("rgCellVAlign");
    ASSERT_NE(Align, nullptr);
    QTest::mouseClick(Align->Item(1), Qt::LeftButton, {}, QPoint(5, Align->Item(1)->height() / 2));
    auto* Colour = Dialog.findChild<TQtColorCombo*>("cmbCellColor");
    ASSERT_NE(Colour, nullptr);
    ChoosePaletteColour(*Colour, static_cast<TColor>(0x00FFFF));
    ClickButton(Dialog, "OK");
  });
  Command("rvActionTableProperties1", MenuByMouse);
  BackToTheDocument();
  ASSERT_GE(CellRect(0, 0).height(), 90);
  EXPECT_EQ(StaleOnScreen(), 0) << "the cell is not shown as it is";
}

// The left margin dragged on the ruler of one document, then the other document brought to the
// front: its window shows it, with nothing of the first one left.
TEST_F(ScreenJourney, TheDocumentInFrontAfterARulerDragShowsNothingOfTheOther) {
  Start();
  for (int I = 1; I <= 30; ++I) {
    Type(u"first document line");
    Key(Qt::Key_Return);
  }
  Key(Qt::Key_N, Qt::ControlModifier);
  Type(u"second document");
  ToFront("New document 1");
  ASSERT_NE(Text(*Engine().GetRVData()).find("first document"), std::string::npos);
  TRVRuler& Ruler = Doc().RVRuler();
  const int Y = RulerHost().viewport()->height() / 2;
  int MarginX = -1;
  for (int X = 0; X < RulerHost().viewport()->width() && MarginX < 0; ++X)
    for (int Row = 1; Row < RulerHost().viewport()->height() && MarginX < 0; ++Row)
      if (Ruler.HitTest(X, Row).Kind == rikLeftMargin) MarginX = X;
  ASSERT_GE(MarginX, 0) << "no left margin on the ruler";
  const double Was = Ruler.LeftMargin;
  DragOnRuler(MarginX, MarginX + 40, Y);
  ASSERT_NE(Ruler.LeftMargin, Was) << "the drag did not move the margin";
  ToFront("New document 2");
  ASSERT_EQ(Text(*Engine().GetRVData()), "second document");
  EXPECT_EQ(StaleOnScreen(), 0) << "the window shows pixels of the other document";
}

// The program beeps when it refuses (typing into read-only text, an undo with nothing to undo):
// the desktop's bell is installed.
TEST_F(ScreenJourney, TheProgramHasTheDesktopsBeep) {
  Start();
  EXPECT_TRUE(HasMessageBeepHandler()) << "refusals are silent";
}

}  // namespace
}  // namespace quillamy::test
