// Journeys through a table: inserted from its dialog, typed into, left by the keyboard and
// published, judged on the PDF and the saved project.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "commands/rv_ruler.h"
#include "layout/qt/qt_preview_dialog.h"
#include "layout/rv_print_preview.h"
#include "layout/rv_report_helper.h"
#include "platform/base/unicode_strings.h"
#include "tests/app/qt/journey_driver.h"
#include "tests/tables/table_draw_support.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

class TableJourney : public TJourney {
 protected:
  // Where a word stands in a saved document: "before" or "after" the table, or "cell R,C"; ""
  // when it is not there.
  static std::string PlaceOf(TCustomRVData& Doc, const std::string& Word) {
    std::string Place;
    bool TableSeen = false;
    for (int I = 0; I < Doc.GetItemCount() && Place.empty(); ++I) {
      if (auto* Table = dynamic_cast<TRVTableItemInfo*>(Doc.GetItem(I))) {
        TableSeen = true;
        Table->Rows().ForEachCell([&](int R, int C, TRVTableCellData& Cell) {
          if (Place.empty() && Text(Cell).find(Word) != std::string::npos)
            Place = "cell " + std::to_string(R) + "," + std::to_string(C);
        });
      } else if (Utf16ToUtf8(Doc.GetItemTextW(I)).find(Word) != std::string::npos) {
        Place = TableSeen ? "after" : "before";
      }
    }
    return Place;
  }
};

// Every position of Words in Text, in order; a word missing or out of place fails.
void ExpectInOrder(const std::string& Text, const std::vector<std::string>& Words) {
  size_t At = 0;
  for (const std::string& W : Words) {
    const size_t Found = Text.find(W, At);
    ASSERT_NE(Found, std::string::npos) << W << " missing or out of order in:\n" << Text;
    At = Found + W.size();
  }
}

// Two hundred words typed into one cell of a 3x3 table wrap many times in its narrow column;
// Enter starts a paragraph in the cell, Ctrl+End leaves the table, and what is typed there goes
// after it. The PDF reads every word in order.
TEST_F(TableJourney, TwoHundredWordsInACellThenCtrlEndAndPublish) {
  Start();
  InsertTable(3, 3);
  std::vector<std::string> Words;
  std::u16string Typed;
  for (int I = 1; I <= 200; ++I) {
    char W[16];
    std::snprintf(W, sizeof W, "word%03d", I);
    Words.push_back(W);
    if (I > 1) Typed += u' ';
    Typed += Utf8ToUtf16(W);
  }
  Type(Typed);
  Key(Qt::Key_Return);
  Type(u"second paragraph");
  Key(Qt::Key_End, Qt::ControlModifier);
  Type(u"after the table");
  Words.push_back("second paragraph");
  Words.push_back("after the table");
  ExpectInOrder(PdfText(SaveAsPdf("cell.pdf")), Words);
  ExpectInOrder(SavedText(), Words);
}

// Saved while typing in a cell, the document closes without a question; typing more in the cell
// asks, and Cancel leaves the cell being edited: what is typed next goes on in the cell.
TEST_F(TableJourney, TheCloseQuestionSeesTheCellBeingEdited) {
  Start();
  InsertTable(2, 2);
  Type(u"first");
  Key(Qt::Key_S, Qt::ControlModifier);
  QString Question;
  WhenModal([&Question](QWidget& Dialog) {
    Question = DialogText(Dialog);
    ClickButton(Dialog, "Cancel");
  });
  Type(u" more");
  Command("WindowClose1", MenuByMouse);
  EXPECT_NE(Question.indexOf("File was changed. Save it?"), -1) << Question.toStdString();
  ASSERT_EQ(Main().EditorForms().size(), 1u);
  Type(u" still");
  EXPECT_EQ(SavedText(), "first more still\n\n\n\n");
  Command("WindowClose1", MenuByMouse);
  EXPECT_TRUE(Main().EditorForms().empty());
}

// The pointer over a table of the document: on the table's left edge it is the row selection
// arrow (pointing right, drawn, its hot spot at the tip), on its top edge the column's (pointing
// down), inside a cell the text cursor.
TEST_F(TableJourney, TheTableEdgesShowTheRowAndColumnSelectionArrows) {
  Start();
  Type(u"above");
  Key(Qt::Key_Return);
  InsertTable(3, 2);
  Key(Qt::Key_Home, Qt::ControlModifier);
  // The table's own corner: the first cell less its place in the table.
  TCustomRVData& Data = *Engine().GetRVData();
  const TRVTableCellData* First = nullptr;
  for (int I = 0; I < Data.GetItemCount() && !First; ++I)
    if (auto* Table = dynamic_cast<TRVTableItemInfo*>(Data.GetItem(I))) First = Table->Rows().GetCell(0, 0);
  ASSERT_NE(First, nullptr);
  const QPoint Corner = CellRect(0, 0).topLeft() - QPoint(First->Left, First->Top);
  const QPoint Middle = CellPoint(0, 1);
  QWidget* V = Editor().viewport();
  const auto PointerAt = [V](QPoint P) {
    QMouseEvent Move(QEvent::MouseMove, P, V->mapToGlobal(P), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(V, &Move);
    QtSettle();
    return V->cursor();
  };
  struct TEdge {
    const char* Name;
    QPoint At;
    QPoint HotSpot;  // where the arrow's tip is
  };
  for (const TEdge& E : {TEdge{"left edge", QPoint(Corner.x() + 1, Middle.y()), QPoint(16, 11)},
                         TEdge{"top edge", QPoint(Middle.x(), Corner.y() + 1), QPoint(11, 16)}}) {
    SCOPED_TRACE(E.Name);
    const QCursor Arrow = PointerAt(E.At);
    ASSERT_EQ(Arrow.shape(), Qt::BitmapCursor) << "the pointer is Qt's shape " << Arrow.shape();
    EXPECT_EQ(Arrow.hotSpot(), E.HotSpot);
    const QImage Picture = Arrow.pixmap().toImage();
    ASSERT_FALSE(Picture.isNull());
    // The tip is painted, and the arrow's tail across from it is too.
    EXPECT_GT(qAlpha(Picture.pixel(E.HotSpot - (E.HotSpot.x() > E.HotSpot.y() ? QPoint(1, 0) : QPoint(0, 1)))), 0);
    EXPECT_GT(qAlpha(Picture.pixel(E.HotSpot.x() > E.HotSpot.y() ? QPoint(3, 11) : QPoint(11, 3))), 0);
  }
  EXPECT_EQ(PointerAt(Middle).shape(), Qt::IBeamCursor);
}

// The caret leaves a cell that has a word in it by a key (or a click), with live spelling on and
// the pauses a person makes: after typing in the cell, after leaving it, after typing there. The
// word typed next lands where the key went; the program goes on; the PDF and the saved project
// hold both words; the misspelt word of the cell is marked once the check has gone over it.
struct TLeaving {
  const char* Name;
  std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> Keys;  // none: a click on "above"
  const char* Place;                                            // where the next typing lands
};
void PrintTo(const TLeaving& L, std::ostream* Os) { *Os << L.Name; }

class LeavingTableJourney : public TableJourney, public ::testing::WithParamInterface<TLeaving> {};

TEST_P(LeavingTableJourney, ThenTypingLandsWhereTheKeyWent) {
  const TLeaving& C = GetParam();
  Start();
  Type(u"above");
  const QPoint AfterAbove = CaretPoint();
  Key(Qt::Key_Return);
  InsertTable(2, 2);
  Type(u"celll");
  WaitForSpelling();
  if (C.Keys.empty()) Click(AfterAbove);
  for (const auto& [K, Mods] : C.Keys) Key(K, Mods);
  WaitForSpelling();
  Type(u"typed");
  WaitForSpelling();
  Key(Qt::Key_Backspace);
  WaitForSpelling();
  // The cell's misspelt word is marked, in the cell or in its editor if the caret stayed there.
  auto* Table = [&]() -> TRVTableItemInfo* {
    for (int I = 0; I < Engine().GetRVData()->GetItemCount(); ++I)
      if (auto* T = dynamic_cast<TRVTableItemInfo*>(Engine().GetRVData()->GetItem(I))) return T;
    return nullptr;
  }();
  ASSERT_NE(Table, nullptr);
  TCustomRVData* Cell = Table->GetCell(0, 0)->GetEditingRVData();
  ASSERT_GT(Cell->GetItemCount(), 0);
  const TCustomRVItemInfo* Word = Cell->GetItem(0);
  EXPECT_TRUE(Word->WordPainters && Word->WordPainters->Count() > 0) << "\"celll\" is not marked";

  const std::string Pdf = PdfText(SaveAsPdf("leave.pdf"));
  const auto Saved = SaveAndLoad();
  EXPECT_EQ(PlaceOf(Saved->Document(), "type"), C.Place);
  EXPECT_EQ(PlaceOf(Saved->Document(), "celll"), "cell 0,0");
  EXPECT_EQ(Text(Saved->Document()).find("typed"), std::string::npos) << "Backspace took the last letter back";
  ASSERT_NE(Pdf.find("celll"), std::string::npos) << Pdf;
  ASSERT_NE(Pdf.find("type"), std::string::npos) << Pdf;
  if (const std::string Place = C.Place; Place == "before" || Place == "after") {
    EXPECT_EQ(Pdf.find("type") < Pdf.find("celll"), Place == "before") << Pdf;
  }
}

using TKeys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
constexpr Qt::KeyboardModifiers None = Qt::NoModifier, Ctrl = Qt::ControlModifier, Shift = Qt::ShiftModifier;
INSTANTIATE_TEST_SUITE_P(
    Keys, LeavingTableJourney,
    ::testing::Values(TLeaving{"CtrlHome", TKeys{{Qt::Key_Home, Ctrl}}, "before"},
                      TLeaving{"CtrlEnd", TKeys{{Qt::Key_End, Ctrl}}, "after"},
                      TLeaving{"UpFromTheFirstRow", TKeys{{Qt::Key_Up, None}}, "before"},
                      TLeaving{"DownTwice", TKeys{{Qt::Key_Down, None}, {Qt::Key_Down, None}}, "after"},
                      TLeaving{"LeftFromTheFirstCell", TKeys{{Qt::Key_Home, None}, {Qt::Key_Left, None}}, "before"},
                      TLeaving{"RightThroughEveryCell", TKeys(4, {Qt::Key_Right, None}), "after"},
                      TLeaving{"RightIntoTheNextCell", TKeys{{Qt::Key_Right, None}}, "cell 0,1"},
                      TLeaving{"DownIntoTheNextRow", TKeys{{Qt::Key_Down, None}}, "cell 1,0"},
                      // A page key moves within the cell's own document: to its end or its start.
                      TLeaving{"PageDown", TKeys{{Qt::Key_PageDown, None}}, "cell 0,0"},
                      TLeaving{"PageUp", TKeys{{Qt::Key_PageUp, None}}, "cell 0,0"},
                      TLeaving{"Tab", TKeys{{Qt::Key_Tab, None}}, "cell 0,1"},
                      TLeaving{"TabFromTheLastCell", TKeys(4, {Qt::Key_Tab, None}), "cell 1,1"},
                      TLeaving{"ShiftTabFromTheFirstCell", TKeys{{Qt::Key_Backtab, Shift}}, "cell 0,0"},
                      TLeaving{"Escape", TKeys{{Qt::Key_Escape, None}}, "cell 0,0"},
                      TLeaving{"ClickOutside", TKeys{}, "before"}),
    [](const ::testing::TestParamInfo<TLeaving>& Info) { return std::string(Info.param.Name); });

// A block of cells selected: dragged over with the mouse, or the row or column that Insert Row
// Below and Insert Column Right leave selected (also beside a merged cell, where the block
// widens). What is typed over it is refused: the cells keep their text, no letter lands
// anywhere, and no empty undo step is left, so the first Ctrl+Z takes back the change before.
enum TCellBlock { DraggedOver, InsertRowBelow, InsertColumnRightBesideAMergedCell };
std::string NameOf(const ::testing::TestParamInfo<TCellBlock>& Info) {
  const char* const Names[] = {"DraggedOver", "InsertRowBelow", "InsertColumnRightBesideAMergedCell"};
  return Names[Info.param];
}

class CellBlockJourney : public TableJourney, public ::testing::WithParamInterface<TCellBlock> {};

TEST_P(CellBlockJourney, TypingOverItErasesNothing) {
  Start();
  InsertTable(2, 2);
  for (const char16_t* Cell : {u"alpha", u"beta", u"gamma"}) {
    Type(Cell);
    Key(Qt::Key_Tab);
  }
  Type(u"delta");
  // The document before the insertion.
  std::string Earlier;
  switch (GetParam()) {
    case DraggedOver:
      MouseDrag(CellPoint(0, 0), CellPoint(1, 1));
      break;
    case InsertRowBelow:
      Click(CellPoint(0, 0));
      Earlier = EditorRVF();
      SubmenuItem("mTable", "mTableAdd", "rvActionTableInsertRowsBelow1");
      break;
    case InsertColumnRightBesideAMergedCell:
      MouseDrag(CellPoint(0, 0), CellPoint(0, 1));
      MenuItem("mTable", "rvActionTableMergeCells1");
      Click(CellPoint(1, 0));
      Earlier = EditorRVF();
      SubmenuItem("mTable", "mTableAdd", "rvActionTableInsertColRight1");
      break;
  }
  auto* Table = dynamic_cast<TRVTableItemInfo*>(Engine().GetRVData()->GetItem(0));
  ASSERT_TRUE(Table && Table->CellsSelected) << "no block of cells is selected";
  const std::string Selected = EditorRVF();
  Type(u"NEWCOL");
  Key(Qt::Key_Return);
  EXPECT_TRUE(EditorRVF() == Selected) << "typing over the block changed the document";
  Key(Qt::Key_Z, Qt::ControlModifier);
  const std::string Undone = EditorRVF();
  EXPECT_FALSE(Undone == Selected) << "the first Ctrl+Z did nothing: typing left an empty undo step";
  if (GetParam() != DraggedOver) {
    EXPECT_TRUE(Undone == Earlier) << "the first Ctrl+Z did not take back the insertion";
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, CellBlockJourney,
                         ::testing::Values(DraggedOver, InsertRowBelow, InsertColumnRightBesideAMergedCell), NameOf);

// The ruler of a table of three columns, Insert Table's layouts: the automatic one (its columns
// in pixels), the window's width and a share of it (percent), in the document or in a cell of
// another table (where the window is the cell). Each column marker stands over the real border;
// dragged by the mouse, the border follows it, the other column and the table's width stay, one
// Ctrl+Z gives the document back byte for byte, and the saved project keeps what the drag made.
struct TRulerLayout {
  const char* Name;
  const char* Radio;
  int Percent;  // for a manual width
  bool InACell = false;
};
void PrintTo(const TRulerLayout& L, std::ostream* Os) { *Os << L.Name; }

class RulerTableJourney : public TableJourney, public ::testing::WithParamInterface<TRulerLayout> {
 protected:
  // Insert Table with 3 columns and 2 rows, the layout's button clicked (and its width typed).
  void InsertLaidTable(const TRulerLayout& L) {
    WhenModal([L](QWidget& Dialog) {
      auto* Radio = Dialog.findChild<QAbstractButton*>(L.Radio);
      ASSERT_NE(Radio, nullptr) << L.Radio;
      QTest::mouseClick(Radio, Qt::LeftButton, {}, QPoint(5, Radio->height() / 2));
      QtSettle();
      ASSERT_TRUE(Radio->isChecked()) << L.Radio;
      for (const auto& [Name, Value] :
           {std::pair{"seColumns", 3}, std::pair{"seRows", 2}, std::pair{"seWidth", L.Percent}}) {
        if (Value == 0) continue;
        QWidget* Box = Dialog.findChild<QWidget*>(Name);
        QLineEdit* Edit = Box ? Box->findChild<QLineEdit*>() : nullptr;
        ASSERT_NE(Edit, nullptr) << Name;
        Fill(Dialog, *Edit, QString::number(Value));
      }
      ClickButton(Dialog, "OK");
    });
    Command("rvActionInsertTable1", Shortcut);
  }
  // A cell of the table the caret is in (in a cell of another table too), in the editor's
  // viewport.
  QRect EditedCellRect(int Row, int Col) {
    TCustomViruZoviEdit* Holder = nullptr;
    TRVTableItemInfo* Table = nullptr;
    const TRVTableCellData* Cell = nullptr;
    int32_t Left = 0, Top = 0;
    if (!Engine().FindCaretItemOfClass(Holder, Table) || !(Cell = Table->Rows().GetCell(Row, Col)) ||
        !Holder->EditData().GetItemClientCoords(Holder->EditData().GetItemNo(Table), Left, Top)) {
      ADD_FAILURE() << "no cell " << Row << "," << Col << " of a table at the caret";
      return {};
    }
    // A cell editor stands in the client area of the editor of its table.
    for (TControl* C = Holder; C && C != &Engine(); C = C->GetParent()) {
      Left += C->GetLeft();
      Top += C->GetTop();
    }
    return QRect(Left + Cell->Left, Top + Cell->Top, Cell->Width, Cell->Height);
  }
  // The border between columns C and C + 1 of the first row, in the ruler's picture.
  int BorderOnRuler(int C) {
    const QRect Cell = EditedCellRect(0, C);
    const int X = (Cell.x() + Cell.width() + EditedCellRect(0, C + 1).x()) / 2;
    return RulerHost().viewport()->mapFromGlobal(Editor().viewport()->mapToGlobal(QPoint(X, 0))).x();
  }
  int TableWidth() { return EditedCellRect(0, 2).x() + EditedCellRect(0, 2).width() - EditedCellRect(0, 0).x(); }
};

TEST_P(RulerTableJourney, EachColumnMarkerStandsOnItsBorderAndDragsIt) {
  const TRulerLayout& L = GetParam();
  Start();
  if (L.InACell) InsertTable(2, 1);
  InsertLaidTable(L);
  Type(u"one");
  TRVRuler& Ruler = Doc().RVRuler();
  ASSERT_TRUE(Ruler.TableEditor.Active);
  const QPoint FirstCell = EditedCellRect(0, 0).center();
  const int Y = RulerHost().viewport()->height() / 2;
  // The marker before the last column first: the drag that gives the table its width.
  for (const int C : {1, 0}) {
    SCOPED_TRACE("marker " + std::to_string(C));
    const int Width = TableWidth();
    const int Other = EditedCellRect(0, 2 - 2 * C).width();  // the column the drag leaves alone
    const int X = BorderOnRuler(C);
    const TRulerHit Hit = Ruler.HitTest(X, Y);
    EXPECT_TRUE(Hit.Kind == rikColumn && Hit.Index == C) << "no marker at the border, x " << X;
    const std::string Before = EditorRVF();
    const int Delta = C == 0 ? 40 : -40;
    DragOnRuler(X, X + Delta, Y);
    EXPECT_NEAR(BorderOnRuler(C), X + Delta, 2);
    // In a cell a percentage step is a few pixels: a column stored in percent may round to one.
    EXPECT_NEAR(TableWidth(), Width, L.InACell ? std::max(2, Width / 50) : 2);
    EXPECT_NEAR(EditedCellRect(0, 2 - 2 * C).width(), Other, 2);
    const std::string After = EditorRVF();
    ASSERT_TRUE(After != Before) << "the drag changed nothing";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(EditorRVF() == Before) << "one Ctrl+Z does not give the document back";
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(EditorRVF() == After) << "Ctrl+Y does not make the drag again";
    // Undo leaves the table; back into it for the next column.
    Click(FirstCell);
  }
  // What the window shows is what the saved project holds.
  const std::string Shown = EditorRVF();
  const auto Saved = SaveAndLoad();
  TMemoryStream Stream;
  Saved->SaveRVFToStream(Stream);
  EXPECT_TRUE(Stream.DataString() == Shown) << "the saved project differs from the window";
}

INSTANTIATE_TEST_SUITE_P(Layouts, RulerTableJourney,
                         ::testing::Values(TRulerLayout{"Automatic", "rbFitContents", 0},
                                           TRulerLayout{"WindowWidth", "rbFitWindow", 0},
                                           TRulerLayout{"EightyPercent", "rbFitManual", 80},
                                           TRulerLayout{"AutomaticInACell", "rbFitContents", 0, true},
                                           TRulerLayout{"WindowWidthInACell", "rbFitWindow", 0, true},
                                           TRulerLayout{"EightyPercentInACell", "rbFitManual", 80, true}),
                         [](const ::testing::TestParamInfo<TRulerLayout>& Info) {
                           return std::string(Info.param.Name);
                         });

// The texts the Print Preview shows, page by page, each page ended by a form feed: the preview's
// Next button walks through the pages, and each is drawn as the preview draws it.
std::string PreviewTexts(TQtPreviewDialog& Dialog) {
  TCustomRVPrint* Print = Dialog.Form().rvpp().GetRVPrint();
  if (!Print) {
    ADD_FAILURE() << "the preview has no print component";
    return std::string();
  }
  const int Pages = Print->GetPagesCount();
  EXPECT_NE(Dialog.PagesLabel()->text().indexOf(QString::number(Pages)), -1)
      << Dialog.PagesLabel()->text().toStdString() << " for " << Pages << " pages";
  std::string Texts;
  for (int P = 1; P <= Pages; ++P) {
    EXPECT_EQ(Dialog.PageNoEdit()->text().toStdString(), std::to_string(P));
    TMetafile M;
    M.SetWidth(600);
    M.SetHeight(850);
    {
      TMetafileCanvas Canvas(M, TDeviceCaps::ForResolution(96, 600, 850));
      Print->DrawPreview(P, Canvas, TRect{0, 0, 600, 850});
      Canvas.Finish();
    }
    // The page number the printed page carries ("- 2 -") aside.
    for (auto [Text, Y] : DrawnTexts(M)) {
      std::string Bare = Text;
      std::erase(Bare, ' ');
      if (Bare != "-" + std::to_string(P) + "-") Texts += Text + "\n";
    }
    Texts += '\f';
    if (P < Pages) QTest::mouseClick(Dialog.NextButton(), Qt::LeftButton);
  }
  return Texts;
}

// Rows taller than a page, brought in by Import (F5): F9's PDF (read by pdftotext) and the Print
// Preview's pages show every line of the row once and in order over three pages or more, the
// heading row above every piece of the row, and the text after the table at the end.
TEST_F(TableJourney, RowsTallerThanAPageGoOnOverPagesInThePdfAndThePreview) {
  std::string Lines, Rtf, Html, Word;
  for (int I = 1; I <= 150; ++I) {
    Lines += "line" + std::to_string(I);
    Rtf += (I > 1 ? "\\par line " : "line ") + std::to_string(I);
    Html += (I > 1 ? "<br>line " : "line ") + std::to_string(I);
  }
  for (int I = 0; I < 1000; ++I) Word += "abcdefghij";
  struct TCase {
    const char* File;
    const char* Type;
    std::string Content;
    std::string Want;  // the text without spaces and heading rows
  } Cases[] = {
      {"lines.rtf", "RTF Files",
       "{\\rtf1\\ansi\\trowd\\cellx4000\\pard\\intbl " + Rtf + "\\cell\\row\\pard After\\par}", Lines + "After"},
      {"word.rtf", "RTF Files",
       "{\\rtf1\\ansi\\trowd\\cellx4000\\pard\\intbl " + Word + "\\cell\\row\\pard After\\par}", Word + "After"},
      {"nested.html", "HTML Files",
       "<html><body><table border=\"1\"><tr><td>Outer<table border=\"1\"><tr><td>" + Html +
           "</td></tr></table></td></tr></table><p>After</p></body></html>",
       "Outer" + Lines + "After"},
      {"heading.rtf", "RTF Files",
       "{\\rtf1\\ansi\\trowd\\trhdr\\cellx4000\\pard\\intbl Heading\\cell\\row\\trowd\\cellx4000\\pard\\intbl " + Rtf +
           "\\cell\\row\\pard After\\par}",
       Lines + "After"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    Start();
    const fs::path File = Docs / C.File;
    std::ofstream(File, std::ios::binary) << C.Content;
    ImportFile(File, C.Type);
    // F9 asks whether to open the file only the first time.
    if (&C == Cases) {
      SaveAsPdf("tall.pdf");
    } else {
      WhenModal(SaveFileAs(Docs / "tall.pdf"));
      WhenModal(Press("OK"));
      Command("SavePDFAction", Shortcut);
    }
    const std::string Pdf = PdfText(Docs / "tall.pdf");
    std::string Preview;
    WhenModal([&Preview](QWidget& W) {
      auto* Dialog = dynamic_cast<TQtPreviewDialog*>(&W);
      ASSERT_NE(Dialog, nullptr) << W.metaObject()->className();
      Preview = PreviewTexts(*Dialog);
      QTest::mouseClick(Dialog->CloseButton(), Qt::LeftButton);
    });
    Command("rvActionPrintPreview1", MenuByMouse);
    for (const auto& [Where, Texts] : {std::pair{"F9", Pdf}, std::pair{"the preview", Preview}}) {
      SCOPED_TRACE(Where);
      EXPECT_GE(std::count(Texts.begin(), Texts.end(), '\f'), 3);
      std::string Kept;
      size_t From = 0;
      for (size_t End; (End = Texts.find('\f', From)) != std::string::npos; From = End + 1) {
        std::string Page = Texts.substr(From, End - From);
        if (Page.find("line") != std::string::npos && std::string(C.File) == "heading.rtf") {
          EXPECT_EQ(Page.substr(Page.find_first_not_of(" \n"), 7), "Heading") << Page.substr(0, 200);
        }
        for (size_t H; (H = Page.find("Heading")) != std::string::npos;) Page.erase(H, 7);
        std::erase_if(Page, [](char Ch) { return Ch == ' ' || Ch == '\n' || Ch == '\r'; });
        Kept += Page;
      }
      EXPECT_EQ(Kept, C.Want);
    }
    Stop();
  }
}

}  // namespace
}  // namespace quillamy::test
