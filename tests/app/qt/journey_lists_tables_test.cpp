// Journeys through lists, the thesaurus after a spelling check, and table columns and tabs:
// each command works where the caret is now, and what it makes fits the page.
#include <gtest/gtest.h>

#include <QListWidget>
#include <regex>

#include "model/rv_types.h"
#include "platform/base/unicode_strings.h"
#include "platform/qt/qt_dialog_controls.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

// The paragraphs of a document (table cells not included), "* " first for a list item, a tab
// as '\t'.
std::vector<std::string> Paragraphs(TCustomRVData& Data) {
  std::vector<std::string> Paras;
  for (int I = 0; I < Data.GetItemCount(); ++I) {
    if (I == 0 || Data.IsParaStart(I)) Paras.emplace_back();
    const int32_t Style = Data.GetItemStyle(I);
    Paras.back() += Style == rvsListMarker ? "* " : Style == rvsTab ? "\t" : Utf16ToUtf8(Data.GetItemTextW(I));
  }
  return Paras;
}

std::string Joined(const std::vector<std::string>& Paras) {
  std::string S;
  for (const std::string& P : Paras) S += P + '\n';
  return S;
}

TRVTableItemInfo* FirstTable(TCustomRVData& Data) {
  for (int I = 0; I < Data.GetItemCount(); ++I)
    if (auto* T = dynamic_cast<TRVTableItemInfo*>(Data.GetItem(I))) return T;
  return nullptr;
}

// The preferred widths of a table's first row, left to right.
std::vector<int32_t> RowWidths(const TRVTableItemInfo& Table) {
  std::vector<int32_t> W;
  for (int C = 0; C < Table.Rows().GetRow(0)->Count(); ++C)
    if (const TRVTableCellData* Cell = Table.Rows().GetCell(0, C)) W.push_back(Cell->BestWidth);
  return W;
}

class ListsTablesJourney : public TJourney {};

// --- Taking a list item out of its list ----------------------------------------------------------

// The ways a person takes the caret's item out of the list.
enum TTakeOut { BulletsButton, GalleryNone };
struct TListCase {
  const char* Name;
  bool EmptyLastItem;  // Enter on the last item first: the new, empty item is taken out
  TTakeOut Way;
};
void PrintTo(const TListCase& C, std::ostream* Os) { *Os << C.Name; }

class ListTakeOutJourney : public ListsTablesJourney, public ::testing::WithParamInterface<TListCase> {};

// "Fruit list", then a bulleted "apple" and "cherry": the command taken with the caret in the
// last item takes that item out, the caret stays in it, and the other keeps its bullet. Undo
// gives the document back.
TEST_P(ListTakeOutJourney, TheCaretsItemLeavesTheList) {
  const TListCase& C = GetParam();
  Start();
  Type(u"Fruit list");
  Key(Qt::Key_Return);
  ToolButton("tbFont", "rvActionParaBullets1");
  Type(u"apple");
  Key(Qt::Key_Return);
  Type(u"cherry");
  if (C.EmptyLastItem) Key(Qt::Key_Return);
  const std::string Before = EditorRVF();
  if (C.Way == BulletsButton) {
    ToolButton("tbFont", "rvActionParaBullets1");
  } else {
    WhenModal([](QWidget& Dialog) {
      auto* Cells = Dialog.findChild<TQtRadioGroup*>("rg1");
      ASSERT_NE(Cells, nullptr) << "no bulleted page";
      QAbstractButton* None = Cells->Item(0);
      ASSERT_NE(None, nullptr);
      QTest::mouseClick(None, Qt::LeftButton, {}, None->rect().center());
      ClickButton(Dialog, "OK");
    });
    Command("rvActionParaList1", MenuByMouse);
  }
  Type(u"X");
  const std::vector<std::string> Want = C.EmptyLastItem
                                            ? std::vector<std::string>{"Fruit list", "* apple", "* cherry", "X"}
                                            : std::vector<std::string>{"Fruit list", "* apple", "cherryX"};
  EXPECT_EQ(Joined(Paragraphs(SaveAndLoad()->Document())), Joined(Want));
  EXPECT_EQ(UndoUntil(Before), 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, ListTakeOutJourney,
                         ::testing::Values(TListCase{"BulletsAgain", false, BulletsButton},
                                           TListCase{"GalleryNone", false, GalleryNone},
                                           TListCase{"EmptyLastItemThenBullets", true, BulletsButton}),
                         [](const ::testing::TestParamInfo<TListCase>& Info) { return std::string(Info.param.Name); });

// --- The thesaurus after a spelling check ----------------------------------------------------

// F7 changes the two misspelt words; then the caret goes into the last word by the keyboard,
// and Shift+F7 looks up that word, not one the check passed: Replace puts the synonym there.
TEST_F(ListsTablesJourney, ThesaurusAfterASpellCheckTakesTheWordAtTheCaret) {
  Start();
  Type(u"The quikc brown fox jumsp over a big house");
  for (int I = 0; I < 2; ++I) WhenModal(Press("Change"));
  WhenModal(Press("OK"));  // the end of the check
  Command("rvActionAddictSpell31", Shortcut);
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Left);
  const std::string Before = EditorRVF();
  QString LookedUp, Chosen;
  WhenModal([&](QWidget& D) {
    auto* Word = D.findChild<QLineEdit*>("edWord");
    auto* Synonyms = D.findChild<QListWidget*>("lstSynonyms");
    auto* Replace = D.findChild<QLineEdit*>("edReplace");
    ASSERT_TRUE(Word && Synonyms && Replace) << DialogText(D).toStdString();
    LookedUp = Word->text();
    ASSERT_GT(Synonyms->count(), 0) << DialogText(D).toStdString();
    QListWidgetItem* Item = Synonyms->item(0);
    QTest::mouseClick(Synonyms->viewport(), Qt::LeftButton, {}, Synonyms->visualItemRect(Item).center());
    Chosen = Replace->text();
    ClickButton(D, "Replace");
  });
  Key(Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(LookedUp, "house");
  ASSERT_FALSE(Chosen.isEmpty());
  const std::string Saved = SavedText();
  const std::string End = " over a big " + Chosen.toStdString();
  EXPECT_TRUE(Saved.size() > End.size() && Saved.compare(Saved.size() - End.size(), End.size(), End) == 0) << Saved;
  EXPECT_EQ(UndoUntil(Before), 1);
}

// --- Columns inserted into an autosized table ------------------------------------------------

// The words pdftotext places on the PDF's first page, with their left and right edges, and the
// page's width.
struct TPdfWord {
  std::string Text;
  double Left, Right;
};
struct TPdfWords {
  double PageWidth = 0;
  std::vector<TPdfWord> Words;
};
TPdfWords PdfWords(const fs::path& Pdf) {
  const auto R = quillamy::testing::RunTool("pdftotext -bbox " + quillamy::testing::Quote(Pdf) + " -");
  EXPECT_EQ(R.Status, 0) << R.Output;
  TPdfWords Out;
  std::smatch M;
  if (std::regex_search(R.Output, M, std::regex(R"re(<page width="([0-9.]+)")re"))) Out.PageWidth = std::stod(M[1]);
  const std::regex Word(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
  for (auto It = std::sregex_iterator(R.Output.begin(), R.Output.end(), Word); It != std::sregex_iterator(); ++It)
    Out.Words.push_back({(*It)[3], std::stod((*It)[1]), std::stod((*It)[2])});
  return Out;
}

struct TColumnCase {
  const char* Name;
  const char* Item;
  bool FromLastColumn;  // the caret in the right column (else the left one)
};
void PrintTo(const TColumnCase& C, std::ostream* Os) { *Os << C.Name; }

class ColumnJourney : public ListsTablesJourney, public ::testing::WithParamInterface<TColumnCase> {};

// A 2 x 2 table of the automatic width fills the printable width; a column inserted from the
// Table menu takes its share of that width from the others, so the table keeps its width: the
// PDF shows the new column's text inside the page. Undo gives the two columns back.
TEST_P(ColumnJourney, TheTableKeepsItsWidth) {
  const TColumnCase& C = GetParam();
  Start();
  InsertTable(2, 2);
  // From cell to cell by clicks.
  Type(u"left");
  Click(CellPoint(0, 1));
  Type(u"right");
  if (!C.FromLastColumn) Click(CellPoint(0, 0));
  TRVTableItemInfo* Table = FirstTable(*Engine().GetRVData());
  ASSERT_NE(Table, nullptr);
  const std::vector<int32_t> Old = RowWidths(*Table);
  ASSERT_EQ(Old.size(), 2u);
  ASSERT_GT(Old[0], 0);
  const std::string Before = EditorRVF();
  SubmenuItem("mTable", "mTableAdd", C.Item);
  // The new column is selected; a click into its first cell, then the typing.
  Click(CellPoint(0, C.FromLastColumn ? 2 : 0));
  Type(u"fresh");
  const fs::path Pdf = SaveAsPdf("columns.pdf");
  auto Saved = SaveAndLoad();
  TRVTableItemInfo* SavedTable = FirstTable(Saved->Document());
  ASSERT_NE(SavedTable, nullptr);
  const std::vector<int32_t> New = RowWidths(*SavedTable);
  ASSERT_EQ(New.size(), 3u);
  int64_t OldSum = 0, NewSum = 0;
  for (int32_t W : Old) OldSum += W;
  for (int32_t W : New) NewSum += W;
  EXPECT_LE(NewSum, OldSum);
  EXPECT_GE(NewSum, OldSum - 3);
  const TPdfWords Words = PdfWords(Pdf);
  ASSERT_GT(Words.PageWidth, 0);
  // The margins are equal: nothing goes further right than the leftmost word's distance from
  // the page's left edge (a little more for the cell's border and padding).
  double Margin = Words.PageWidth;
  for (const TPdfWord& W : Words.Words) Margin = std::min(Margin, W.Left);
  bool Fresh = false;
  for (const TPdfWord& W : Words.Words) {
    EXPECT_LT(W.Right, Words.PageWidth - Margin + 8) << W.Text << " lies outside the printable width";
    Fresh = Fresh || W.Text == "fresh";
  }
  EXPECT_TRUE(Fresh) << PdfText(Pdf);
  EXPECT_GT(UndoUntil(Before), 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, ColumnJourney,
                         ::testing::Values(TColumnCase{"InsertColumnRight", "rvActionTableInsertColRight1", true},
                                           TColumnCase{"InsertColumnLeft", "rvActionTableInsertColLeft1", false}),
                         [](const ::testing::TestParamInfo<TColumnCase>& Info) {
                           return std::string(Info.param.Name);
                         });

// --- Ctrl+Tab in a document --------------------------------------------------------------------

// Ctrl+Tab types a tab in a table cell and in the document's own text; the document windows
// still switch by the keyboard (Ctrl+Shift+Tab).
TEST_F(ListsTablesJourney, CtrlTabTypesATab) {
  Start();
  Type(u"before");
  Key(Qt::Key_Tab, Qt::ControlModifier);
  Type(u"text");
  Key(Qt::Key_Return);
  InsertTable(2, 2);
  Type(u"a");
  Key(Qt::Key_Tab, Qt::ControlModifier);
  Type(u"b");
  auto Saved = SaveAndLoad();
  EXPECT_EQ(Paragraphs(Saved->Document()).front(), "before\ttext");
  TRVTableItemInfo* Table = FirstTable(Saved->Document());
  ASSERT_NE(Table, nullptr);
  EXPECT_EQ(Joined(Paragraphs(*Table->Rows().GetCell(0, 0))), "a\tb\n");

  // A second document window; Ctrl+Shift+Tab goes back to the first.
  TEditorForm* First = &Doc();
  Command("NewAction", Shortcut);
  ASSERT_NE(&Doc(), First);
  Editor().setFocus();
  Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyRelease(Focused(), Qt::Key_Control);
  QtSettle();
  EXPECT_EQ(&Doc(), First);
}

}  // namespace
}  // namespace quillamy::test
