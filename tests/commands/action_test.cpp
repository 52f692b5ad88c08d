// The command framework without a display: which editor a command works on, when it is
// enabled, the selected-item range, the item walker and the shared helpers.
#include "commands/action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/color_dialog.h"
#include "commands/color_palette.h"
#include "commands/control_panel.h"
#include "editing/rv_editor.h"
#include "editing/rv_undo_group_types.h"
#include "model/rv_unicode.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/host/headless_control.h"
#include "platform/host/headless_window_host.h"
#include "tables/rv_table_inplace_edit.h"
#include "tables/rv_table_item.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy::test {
namespace {

using TActionTest = TCommandTest;

// A command that remembers the editor it ran on, with an optional condition of its own.
class TProbeAction : public TrvAction {
 public:
  void UpdateTarget(TControl* Target) override {
    TrvAction::UpdateTarget(Target);
    // The base sets Enabled from the target and the settings, so it has to run first; the own
    // condition can then take the permission away but not give it.
    Enabled = Enabled && OwnCondition;
  }
  // The resolved editor is kept, not the target offered: for a cell editor RanOn is the document
  // editor around it. It stays null until the command has run.
  void ExecuteTarget(TControl* Target) override { RanOn = GetControl(Target); }
  bool OwnCondition = true;
  TCustomViruZoviEdit* RanOn = nullptr;
};

// Opens Inner as the cell editor of Outer (as a table does for the cell being edited).
void OpenCellEditor(TCustomViruZoviEdit& Outer, TCustomViruZoviEdit& Inner) {
  Inner.SetParent(&Outer);
  Outer.InplaceEditor = &Inner;
}

TEST_F(TActionTest, TheTargetIsControlThenDefaultControlThenTheFocusedEditorOutOfCellEditors) {
  TEditDocument A, B, Cell, Nested, Fixed;
  OpenCellEditor(A, Cell);
  OpenCellEditor(Cell, Nested);
  THeadlessControl TextBox;
  struct TCase {
    const char* Name;
    TCustomViruZoviEdit* Control;
    TCustomViruZoviEdit* Default;
    TControl* Focused;
    TCustomViruZoviEdit* Expected;
  };
  // Climbing goes on until the editor is no longer a cell editor: Nested leads to Cell and Cell to
  // A. The text box is a control but no editor, so nothing is found and the command does not run.
  const std::vector<TCase> Cases = {
      {"the focused editor", nullptr, nullptr, &B, &B},
      {"Control wins over the focus", &Fixed, nullptr, &B, &Fixed},
      {"Control wins over DefaultControl", &Fixed, &A, &B, &Fixed},
      {"DefaultControl wins over the focus", nullptr, &A, &B, &A},
      {"a cell editor gives its document editor", nullptr, nullptr, &Cell, &A},
      {"a cell editor inside a cell editor too", nullptr, nullptr, &Nested, &A},
      {"a cell editor as DefaultControl climbs", nullptr, &Nested, &B, &A},
      {"no candidate", nullptr, nullptr, nullptr, nullptr},
      {"a candidate that is no editor", nullptr, nullptr, &TextBox, nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TProbeAction Action;
    Action.SetControl(C.Control);
    RVASettings().DefaultControl = C.Default;
    EXPECT_EQ(Action.GetControl(C.Focused), C.Expected);
    EXPECT_EQ(Action.HandlesTarget(C.Focused), C.Expected != nullptr);
    EXPECT_EQ(Action.Execute(C.Focused), C.Expected != nullptr);
    EXPECT_EQ(Action.RanOn, C.Expected);
  }
  RVASettings().DefaultControl = nullptr;
  // The documents are destroyed in reverse order, Nested before Cell and Cell before A, so the
  // links to the inner editors are cut while both ends still exist.
  Cell.InplaceEditor = nullptr;
  A.InplaceEditor = nullptr;
}

TEST_F(TActionTest, TheRealCellEditorOfATableGivesItsDocumentEditor) {
  TCommandDoc Doc;
  TRVTableItemInfo& Table = Doc.Table(2, 2);
  THeadlessWindowHost Host(400, 400);
  Host.Attach(Doc.Doc.get());
  Doc.Doc->Format();
  Table.EditCell(1, 1);
  TRVTableInplaceEdit* Cell = Table.GetInplaceEditor();
  ASSERT_NE(Cell, nullptr);
  EXPECT_TRUE(IsCellEditor(Cell));
  for (TCustomViruZoviEdit* Default :
       {static_cast<TCustomViruZoviEdit*>(nullptr), static_cast<TCustomViruZoviEdit*>(Cell)}) {
    SCOPED_TRACE(Default ? "the cell editor as DefaultControl" : "the focused cell editor");
    RVASettings().DefaultControl = Default;
    TProbeAction Action;
    EXPECT_TRUE(Action.HandlesTarget(Cell));
    EXPECT_EQ(Action.GetControl(Cell), Doc.Doc.get());
    EXPECT_TRUE(Action.Execute(Cell));
    EXPECT_EQ(Action.RanOn, Doc.Doc.get());
  }
  // DefaultControl lets go of the cell editor before the table closes it, and the host, which is
  // destroyed before the document, is detached last.
  RVASettings().DefaultControl = nullptr;
  Table.CloseInplaceEditor(false);
  Host.Attach(nullptr);
}

TEST_F(TActionTest, AnEditorThatGoesClearsControlAndDefaultControl) {
  TProbeAction Action;
  auto Editor = std::make_unique<TEditDocument>();
  Action.SetControl(Editor.get());
  RVASettings().DefaultControl = Editor.get();
  Editor.reset();
  // Neither reference is left: the command works on the target it is offered again.
  EXPECT_EQ(RVASettings().DefaultControl.Get(), nullptr);
  // With the references cleared and no target offered there is nothing to work on; a Control left
  // over would still be handled here.
  EXPECT_FALSE(Action.HandlesTarget(nullptr));
  TEditDocument Offered;
  EXPECT_EQ(Action.GetControl(&Offered), &Offered);
  // The command goes first: the editor outlives it without a dangling notice.
  auto Second = std::make_unique<TEditDocument>();
  {
    TProbeAction Short;
    Short.SetControl(Second.get());
  }
  Second.reset();
}

TEST_F(TActionTest, TheFourEnablingConditions) {
  TEditDocument Editor;
  THeadlessControl TextBox;
  struct TCase {
    const char* Name;
    TControl* Target;
    bool ActionsEnabled, Disabled, OwnCondition, Enabled;
  };
  const std::vector<TCase> Cases = {
      {"everything holds", &Editor, true, false, true, true},
      {"no target handled", &TextBox, true, false, true, false},
      {"no target at all", nullptr, true, false, true, false},
      {"ActionsEnabled off", &Editor, false, false, true, false},
      {"Disabled", &Editor, true, true, true, false},
      {"its own condition fails", &Editor, true, false, false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TProbeAction Action;
    // ActionsEnabled is part of the shared settings, so each row writes it anew, and the last row
    // leaves it on.
    RVASettings().ActionsEnabled = C.ActionsEnabled;
    Action.Disabled = C.Disabled;
    Action.OwnCondition = C.OwnCondition;
    Action.Update(C.Target);
    EXPECT_EQ(Action.Enabled, C.Enabled);
    EXPECT_EQ(Action.Execute(C.Target), C.Enabled);
    EXPECT_EQ(Action.RanOn != nullptr, C.Enabled);
  }
}

TEST_F(TActionTest, SelectedItemRangeDropsItemsTouchedOnlyAtAnEdge) {
  TCommandDoc Doc;
  Doc.Text({"abc|def|ghi"});  // items 0, 1, 2 in one paragraph; offsets 1..4 each
  struct TCase {
    const char* Name;
    int StartItem, StartOffs, EndItem, EndOffs;
    int First, Last;
  };
  // Offset 1 is before the first letter and 4 after the last, so an end at offset 1 or a start at
  // offset 4 covers nothing of its item. In the last row First moves on to 1 and Last back to 0,
  // and the range is empty with First above Last. An empty selection is exempt and gives the caret
  // item.
  const std::vector<TCase> Cases = {
      {"empty selection: the caret item", 1, 2, 1, 2, 1, 1},
      {"inside items", 0, 2, 2, 2, 0, 2},
      {"backwards", 2, 2, 0, 2, 0, 2},
      {"starts at an item's last offset", 0, 4, 2, 2, 1, 2},
      {"ends at an item's first offset", 0, 2, 2, 1, 0, 1},
      {"from the end of one item to the start of the next", 0, 4, 1, 1, 1, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Doc.D().SetSelectionBounds(C.StartItem, C.StartOffs, C.EndItem, C.EndOffs);
    int First = -2, Last = -2;
    GetSelectedItemRange(Doc.Doc.get(), First, Last);
    EXPECT_EQ(First, C.First);
    EXPECT_EQ(Last, C.Last);
  }
}

// Counts the items the walker gives it and stops after Limit of them.
class TCountingAction : public TrvAction {
 public:
  void ProcessItem(TCustomRVData* RVData, int ItemNo, TCustomViruZoviEdit*, TRVIterationData*) override {
    Seen.push_back(RVData->GetItemCount() > ItemNo ? RVData->GetItemTextA(ItemNo) : std::string("?"));
  }
  // With Limit 3 the answer becomes false once three items are in Seen, so the walk must end
  // there, even in the middle of a cell: its second item, "more", is not visited.
  bool ContinueIteration(TRVIterationData*) override { return static_cast<int>(Seen.size()) < Limit; }
  int Limit = 1000;
  std::vector<std::string> Seen;
};

TEST_F(TActionTest, TheWalkerVisitsTheItemsOfEverySelectedCellAndStopsWhenAsked) {
  TCommandDoc Doc;
  TRVTableItemInfo& T = Doc.Table(3, 3);
  T.GetCell(1, 1)->AddTextTag("more", 0, 0, 0);
  T.Select(0, 1, 1, 1);  // rows 0-1, columns 1-2
  struct TCase {
    int Limit;
    std::vector<std::string> Seen;
  };
  const std::vector<TCase> Cases = {
      {1000, {"r0c1", "r0c2", "r1c1", "more", "r1c2"}},
      {3, {"r0c1", "r0c2", "r1c1"}},
      {1, {"r0c1"}},
  };
  for (const TCase& C : Cases) {
    TCountingAction Walker;
    Walker.Limit = C.Limit;
    // The range covers the whole document, yet only cell items are expected: while the table has
    // selected cells, the walker goes through those cells, row by row, and the text before and
    // after the table is left out.
    Walker.IterateRVData(&Doc.D(), Doc.Doc.get(), 0, Doc.D().GetItemCount() - 1, nullptr);
    EXPECT_EQ(Walker.Seen, C.Seen) << "limit " << C.Limit;
  }
  // An empty range visits nothing.
  T.DeselectCells();
  // Without selected cells the walker goes by the range it is given, and 1 to 0 holds no item.
  Doc.D().PartialSelectedItem = nullptr;
  TCountingAction Walker;
  Walker.IterateRVData(&Doc.D(), Doc.Doc.get(), 1, 0, nullptr);
  EXPECT_TRUE(Walker.Seen.empty());
}

TEST_F(TActionTest, CaptionToDialogTitle) {
  // Every ampersand goes, a doubled one too, which is not read as an escaped character. Three dots
  // at the end are removed, two are kept, and a caption may come out empty.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"&Open...", "Open"},
      {"Save &As...", "Save As"},
      {"...", ""},
      {"&..", ".."},
      {"A&b", "Ab"},
      {"&&x", "x"},
      {"", ""},
  };
  for (const auto& [In, Out] : Cases) EXPECT_EQ(CaptionToDialogTitle(In), Out) << In;
}

TEST_F(TActionTest, ColorHintNamesFollowTheLanguageOnceThePaletteIsLocalized) {
  struct TCase {
    TColor Color;
    const char* English;
    const char* German;
  };
  // A TColor has blue in its high byte, so 0x800000 is a half-bright blue. The system colours here
  // are named Auto, and a colour outside the palette is spelled out as red, green and blue
  // numbers.
  const std::vector<TCase> Cases = {
      {clNone, "Transparent", "Transparent"}, {clWindow, "Auto", "Automatisch"},
      {clBtnFace, "Auto", "Automatisch"},     {clWindowText, "Auto", "Automatisch"},
      {0x800000, "Dark Blue", "Dunkelblau"},  {RGB(1, 2, 3), "RGB(1,2,3)", "RGB(1,2,3)"},
  };
  std::string Text;
  ColorHintName(0x800000, Text);
  EXPECT_EQ(Text, "Dark blue") << "the start-up name of entry 6";
  LocalizeRVPalette();
  for (const TCase& C : Cases) {
    ColorHintName(C.Color, Text);
    EXPECT_EQ(Text, C.English);
  }
  SwitchLanguage("German");
  LocalizeRVPalette();
  for (const TCase& C : Cases) {
    ColorHintName(C.Color, Text);
    EXPECT_EQ(Text, C.German);
  }
}

TEST_F(TActionTest, LocalizeFormActionsSkipsCommandsWithoutAMessage) {
  TRVComponentOwner Form;
  TProbeAction* Undo = Form.AddComponent(std::make_unique<TProbeAction>());
  // The ID names the caption, and the hint is the message after it: 36 and 37 here.
  Undo->MessageID = 36;
  TProbeAction* Plain = Form.AddComponent(std::make_unique<TProbeAction>());
  Plain->Caption = "Insert Text";
  Plain->Hint = "Insert|Inserts text";
  // The dialog is a component but no command, so the localizing has to pass over it.
  Form.AddComponent(std::make_unique<TRVColorDialog>());
  LocalizeFormActions(Form);
  const std::string English = Undo->Caption;
  EXPECT_EQ(English, LanguageMessage(36));
  EXPECT_EQ(Undo->Hint, LanguageMessage(37));
  SwitchLanguage("German");
  LocalizeFormActions(Form);
  EXPECT_NE(Undo->Caption, English);
  EXPECT_EQ(Plain->Caption, "Insert Text");
  EXPECT_EQ(Plain->Hint, "Insert|Inserts text");
  // Both commands match the class; the first one added is returned.
  EXPECT_EQ(FindComponentByClass<TrvAction>(Form), Undo);
  EXPECT_EQ(static_cast<TObject*>(FindComponentByClass<TRVColorDialog>(Form)), Form.Components(2));
}

TEST_F(TActionTest, SelectedCellsColorIsOneUndoGroupThatUndoGivesBack) {
  TCommandDoc Doc;
  TRVTableItemInfo& T = Doc.Table(3, 3);
  const std::string Before = Doc.Doc->RVF();
  T.Select(0, 0, 1, 1);
  TColor Color = 0;
  // The result tells whether all selected cells agree, and Color is then the colour they share,
  // clNone where none has one.
  EXPECT_TRUE(GetSelectedCellsColor(&T, Color));
  EXPECT_EQ(Color, clNone);
  SetSelectedCellsColor(Doc.Doc.get(), &T, clYellow);
  EXPECT_TRUE(GetSelectedCellsColor(&T, Color));
  EXPECT_EQ(Color, clYellow);
  EXPECT_EQ(T.GetCell(2, 2)->Color, clNone);
  EXPECT_EQ(Doc.Doc->GetUndoGroupType(), rvugModifyItem);
  // Select takes the first row and column and how many more to include, so this is rows 1 and 2,
  // columns 1 and 2: one yellow cell and three without a colour.
  T.Select(1, 1, 1, 1);
  EXPECT_FALSE(GetSelectedCellsColor(&T, Color)) << "yellow and no colour differ";
  // One Undo has to bring back all four cells, which it does as they were changed in a single
  // group.
  Doc.Doc->Undo();
  EXPECT_EQ(Doc.Doc->RVF(), Before);
  EXPECT_FALSE(SelectionHasRowSpans(&T));
  // The merged cell is two columns wide and one row high, so it has a column span but no row span.
  T.MergeCells(0, 0, 2, 1, false);
  T.Select(0, 0, 1, 0);
  EXPECT_FALSE(SelectionHasRowSpans(&T));
  EXPECT_TRUE(SelectionHasColSpans(&T));
}

TEST_F(TActionTest, TheLineWidthSampleDrawsItsLineInsideItsRectangle) {
  struct TCase {
    const char* Name;
    int WidthIndex;
    bool Selected;
  };
  const TCase Cases[] = {{"one pixel", 0, false}, {"four pixels", 3, false}, {"selected", 1, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The rectangle reaches from column 5 to 34 and row 4 to 19, so its middle row is 12. The
    // black canvas around it makes anything drawn outside visible.
    TRasterCanvas Canvas(40, 24, ScreenDeviceCaps(), 0x000000);
    DrawLineWidthSample(Canvas, TRect{5, 4, 35, 20}, C.WidthIndex, C.Selected, clRed);
    EXPECT_EQ(Canvas.GetDevicePixel(20, 12), ColorToRGB(clRed));
    // The line is WidthIndex + 1 pixels thick about the middle row.
    int Thick = 0;
    for (int Y = 4; Y < 20; ++Y) Thick += Canvas.GetDevicePixel(20, Y) == ColorToRGB(clRed);
    EXPECT_EQ(Thick, C.WidthIndex + 1);
    // The line ran 3 pixels past each side, clipped away; the area is the window colour.
    EXPECT_EQ(Canvas.GetDevicePixel(3, 12), 0x000000U);
    EXPECT_EQ(Canvas.GetDevicePixel(36, 12), 0x000000U);
    EXPECT_EQ(Canvas.GetDevicePixel(20, 7), ColorToRGB(clWindow));
    EXPECT_EQ(Canvas.GetDevicePixel(5, 4) == ColorToRGB(clHighlight), C.Selected);
    // The clip is gone afterwards.
    Canvas.Brush().SetStyle(bsSolid);
    // These pixels lie outside the sample's rectangle and would stay black if its clip were still
    // in force.
    Canvas.Brush().SetColor(clLime);
    Canvas.FillRect(TRect{0, 0, 2, 2});
    EXPECT_EQ(Canvas.GetDevicePixel(0, 0), ColorToRGB(clLime));
  }
}

TEST_F(TActionTest, TheBorderWidthSampleDrawsNestedFramesLightAboveDarkBelow) {
  TRasterCanvas Canvas(40, 40, ScreenDeviceCaps(), 0x000000);
  const TColor Dark = RGB(0, 0, 128), Light = RGB(200, 200, 0);
  // Width index 1 means two frames: the outer one has its lines at 4 and 36, the inner one at 5
  // and 35, and column 6 is background again.
  DrawBorderWidthSample(Canvas, TRect{0, 0, 40, 40}, 1, false, Dark, Light);
  // Two frames from 4 pixels in: light on the left and top, dark on the right and bottom.
  EXPECT_EQ(Canvas.GetDevicePixel(4, 20), ColorToRGB(Light));
  EXPECT_EQ(Canvas.GetDevicePixel(5, 20), ColorToRGB(Light));
  EXPECT_EQ(Canvas.GetDevicePixel(6, 20), ColorToRGB(clWindow));
  EXPECT_EQ(Canvas.GetDevicePixel(20, 4), ColorToRGB(Light));
  EXPECT_EQ(Canvas.GetDevicePixel(36, 20), ColorToRGB(Dark));
  EXPECT_EQ(Canvas.GetDevicePixel(35, 20), ColorToRGB(Dark));
  EXPECT_EQ(Canvas.GetDevicePixel(20, 36), ColorToRGB(Dark));
  EXPECT_EQ(Canvas.GetDevicePixel(2, 2), ColorToRGB(clWindow));
}

TEST_F(TActionTest, InvalidatingViewersReachesEveryWindowedViewerBelowAControl) {
  TEditDocument Outer, Inner;
  THeadlessControl Box;
  THeadlessWindowHost OuterHost(200, 200), InnerHost(100, 100);
  OuterHost.Attach(&Outer);
  InnerHost.Attach(&Inner);
  Outer.Format();
  Inner.Format();
  Inner.SetParent(&Outer);
  Box.SetParent(&Outer);
  OuterHost.Invalidations.clear();
  InnerHost.Invalidations.clear();
  // A window listens for the notice and invalidates what it holds.
  const int Id = AddInvalidateAllListener([&] { InvalidateViruZovisIn(&Outer); });
  InvalidateAllViruZovis();
  // The listener refers to Outer, a local of this test, and must be gone before it.
  RemoveInvalidateAllListener(Id);
  EXPECT_FALSE(OuterHost.Invalidations.empty());
  EXPECT_FALSE(InnerHost.Invalidations.empty());
  InnerHost.Invalidations.clear();
  InvalidateViruZovisIn(&Box);
  // Inner is a sibling of Box and not below it, so nothing is invalidated.
  EXPECT_TRUE(InnerHost.Invalidations.empty());
  Inner.SetParent(nullptr);
  Box.SetParent(nullptr);
  OuterHost.Attach(nullptr);
  InnerHost.Attach(nullptr);
}

TEST_F(TActionTest, ConvertingToUnicodeGoesThroughEachStylesCodePageAndIntoCells) {
  TCommandDoc Doc;
  Doc.Style.TextStyles().Items(1)->Charset = 204;  // Cyrillic, code page 1251
  TRVTableItemInfo& Table = Doc.Table(1, 2);
  // In code page 1251 the bytes C0 and E1 are U+0410 and U+0431; the text uses style 1, whose
  // charset was set above, so its conversion has to follow that style.
  Doc.D().AddTextTag("\xC0\xE1", 1, 0, 0);
  ConvertViewToUnicode(Doc.Doc.get());
  TRVEditRVData& D = Doc.D();
  ASSERT_EQ(D.GetItemCount(), 4);
  const std::u16string Expected[] = {u"before", u"", u"after", u"\u0410\u0431"};
  // Item 1 is the table, which has no text of its own and is checked through its cell.
  for (int I : {0, 2, 3}) {
    SCOPED_TRACE(I);
    EXPECT_TRUE(D.GetItemOptions(I) & rvifUnicodeText);
    EXPECT_EQ(RawUnicodeToWideString(D.GetItemTextRaw(I)), Expected[I]);
  }
  TCustomRVData* Cell = Table.GetCell(0, 1)->GetEditingRVData();
  EXPECT_TRUE(Cell->GetItemOptions(0) & rvifUnicodeText);
  EXPECT_EQ(RawUnicodeToWideString(Cell->GetItemTextRaw(0)), u"r0c1");
  for (int I = 0; I < Doc.Style.TextStyles().Count(); ++I) EXPECT_TRUE(Doc.Style.TextStyles().Items(I)->Unicode);
  // Converting again changes nothing.
  ConvertRVDataToUnicode(&D);
  // The text already is UTF-16 and marked so; decoding it once more as 1251 would make four
  // characters out of the two.
  EXPECT_EQ(RawUnicodeToWideString(D.GetItemTextRaw(3)), Expected[3]);
}

}  // namespace
}  // namespace quillamy::test
