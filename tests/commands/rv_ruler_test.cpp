// The ruler and its binding to an editor: the conversions both ways (pixels in a plain editor,
// millimetres where the PDF export reads the margins), indents and tabs through a paragraph
// style conversion, the table columns of the edited row, column drags with undo, the guide
// line while an item is dragged, and the checks before anything is written.
#include "commands/rv_ruler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/language_hooks.h"
#include "commands/language_registry.h"
#include "editing/rv_undo_group_types.h"
#include "editing/rv_undo_list.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/host/headless_window_host.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_rows.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy::test {
namespace {

constexpr double Cm = 96 / 2.54;  // pixels per centimetre at 96 dpi

// A plain editor in a window, with the ruler bound to it in a window of its own.
struct TRulerRig {
  TRulerRig() : EditorHost(600, 400), RulerHost(600, 25) {
    EditorHost.Attach(Doc.Doc.get());
    RulerHost.Attach(&Ruler);
    Ruler.ScreenPixelsPerInch = 96;
    Ruler.OnIndentChanged = [this](TRuler*) { ++IndentEvents; };
    Ruler.OnTabChanged = [this](TRuler*) { ++TabEvents; };
  }
  ~TRulerRig() {
    RulerHost.Attach(nullptr);
    EditorHost.Attach(nullptr);
  }
  void Bind() {
    Ruler.SetViruZoviEdit(Doc.Doc.get());
    Ruler.UpdateAll();
  }
  // A paragraph style with these indents and tabs (position, alignment), appended.
  int32_t Para(int32_t Left, int32_t First, int32_t Right, std::vector<std::pair<int32_t, TRVTabAlign>> Tabs = {},
               TRVBiDiMode BiDi = rvbdUnspecified) {
    TParaInfo* P = Doc.Style.ParaStyles().Add();
    P->LeftIndent = Left;
    P->FirstIndent = First;
    P->RightIndent = Right;
    P->BiDiMode = BiDi;
    for (auto [Pos, Align] : Tabs) {
      TRVTabInfo* T = P->Tabs().Add();
      T->SetPosition(Pos);
      T->Align = Align;
    }
    return Doc.Style.ParaStyles().Count() - 1;
  }
  const TParaInfo& ParaOf(int ItemNo) { return *Doc.Style.ParaStyles().Items(Doc.D().GetItemPara(ItemNo)); }
  // Drags a ruler item from one client point to another.
  void Drag(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
    RulerHost.SendMouseDown(mbLeft, ssLeft, X0, Y0);
    RulerHost.SendMouseMove(ssLeft, X1, Y1);
    RulerHost.SendMouseUp(mbLeft, 0, X1, Y1);
  }
  TCommandDoc Doc;
  THeadlessWindowHost EditorHost;
  THeadlessWindowHost RulerHost;
  TRVRuler Ruler;
  int IndentEvents = 0;
  int TabEvents = 0;
};

using TRulerTest = TCommandTest;

TEST_F(TRulerTest, TheBindingsEdgeCases) {
  struct TCase {
    const char* Name;
    std::function<void()> Run;
  };
  const std::vector<TCase> Cases = {
      {"margins in pixels: 5 px shows 0.132 cm, 2 cm gives 76 px",
       [] {
         TRulerRig R;
         R.Doc.Doc->LeftMargin = 5;
         R.Doc.Text({"one"});
         R.Bind();
         EXPECT_NEAR(R.Ruler.LeftMargin, 0.132, 0.0005);
         R.Ruler.LeftMargin = 2;
         R.Ruler.DoMarginChanged();
         EXPECT_EQ(R.Doc.Doc->LeftMargin, 76);
       }},
      {"a margin dragged lays the document out again and leaves the selection where it was",
       [] {
         TRulerRig R;
         R.Doc.Text({"one two", "three four"});
         R.Doc.D().SetSelectionBounds(1, 2, 1, 5);
         R.Bind();
         R.Ruler.LeftMargin = 2;
         R.Ruler.DoMarginChanged();
         EXPECT_EQ(R.Doc.D().DrawItems[0]->Left, 76);
         int SI = 0, SO = 0, EI = 0, EO = 0;
         R.Doc.D().GetSelectionBounds(SI, SO, EI, EO, true);
         EXPECT_EQ(std::vector<int>({SI, SO, EI, EO}), std::vector<int>({1, 2, 1, 5}));
       }},
      {"with the layout saved, a margin changes while an item holds the mouse",
       [] {
         TRulerRig R;
         R.Doc.Text({"one"});
         R.Doc.Doc->SetRVFOptions(R.Doc.Doc->GetRVFOptions() | rvfoSaveLayout);
         R.Bind();
         R.Doc.D().CaptureMouseItem = R.Doc.D().GetItem(0);
         R.Ruler.LeftMargin = 2;
         R.Ruler.DoMarginChanged();
         R.Doc.D().CaptureMouseItem = nullptr;
         EXPECT_EQ(R.Doc.Doc->LeftMargin, 76);
       }},
      {"margins in millimetres: 10 shows 1 cm, 2 cm stores 20",
       [] {
         TRulerRig R;
         R.Doc.Doc->LeftMargin = 10;
         R.Doc.Doc->RightMargin = 10;
         R.Doc.Text({"one"});
         R.Ruler.MarginsInMM = true;
         R.Bind();
         EXPECT_NEAR(R.Ruler.LeftMargin, 1.0, 1e-9);
         EXPECT_NEAR(R.Ruler.RightMargin, 1.0, 1e-9);
         R.Ruler.LeftMargin = 2;
         R.Ruler.DoMarginChanged();
         EXPECT_EQ(R.Doc.Doc->LeftMargin, 20);
         EXPECT_EQ(R.Doc.Doc->RightMargin, 10);
       }},
      {"left 48 and first -24 show as 24/F and 24/F and come back unchanged",
       [] {
         TRulerRig R;
         const int32_t P = R.Para(48, -24, 0);
         R.Doc.Text({"one"});
         R.Doc.D().GetItem(0)->ParaNo = P;
         R.Doc.Doc->Format();
         R.Doc.D().SetCaretAtItem(0, 1, false, false);
         R.Bind();
         EXPECT_NEAR(R.Ruler.FirstIndent, 24 / Cm, 1e-9);
         EXPECT_NEAR(R.Ruler.LeftIndent, 24 / Cm, 1e-9);
         const int32_t X = R.Ruler.ValueToX(R.Ruler.LeftMargin + R.Ruler.FirstIndent);
         R.Drag(X, 2, X, 2);
         EXPECT_EQ(R.ParaOf(0).LeftIndent, 48);
         EXPECT_EQ(R.ParaOf(0).FirstIndent, -24);
         EXPECT_EQ(R.Doc.D().GetItemPara(0), P) << "the same style is found again";
       }},
      {"three selected paragraphs with different tabs get the current one's",
       [] {
         TRulerRig R;
         const int32_t A = R.Para(0, 0, 0, {{40, rvtaLeft}});
         const int32_t B = R.Para(0, 0, 0, {{80, rvtaRight}, {120, rvtaCenter}});
         const int32_t C = R.Para(0, 0, 0, {});
         R.Doc.Text({"one", "two", "three"});
         R.Doc.D().GetItem(0)->ParaNo = A;
         R.Doc.D().GetItem(1)->ParaNo = B;
         R.Doc.D().GetItem(2)->ParaNo = C;
         R.Doc.Doc->Format();
         R.Doc.D().SetSelectionBounds(2, 3, 0, 1);
         R.Doc.D().SetCaretAtItem(0, 1, false, false);
         R.Doc.D().SetSelectionBounds(2, 3, 0, 1);
         R.Bind();
         ASSERT_EQ(R.Ruler.Tabs.size(), 1u);
         const int32_t X = R.Ruler.ValueToX(R.Ruler.LeftMargin + R.Ruler.FirstIndent);
         R.Drag(X, 2, X + 20, 2);
         for (int I = 0; I < 3; ++I) {
           const TParaInfo& P = R.ParaOf(I);
           ASSERT_EQ(P.Tabs().Count(), 1) << I;
           EXPECT_EQ(P.Tabs().Items(0)->GetPosition(), 40) << I;
           EXPECT_EQ(P.FirstIndent, 20) << I;
         }
         EXPECT_EQ(R.Doc.D().UndoList->GetLastGroupType(), rvugParaStyle);
       }},
      {"in a right-to-left paragraph the left marker edits the right indent",
       [] {
         TRulerRig R;
         const int32_t P = R.Para(0, 0, 0, {}, rvbdRightToLeft);
         R.Doc.Text({"one"});
         R.Doc.D().GetItem(0)->ParaNo = P;
         R.Doc.Doc->Format();
         R.Doc.D().SetCaretAtItem(0, 1, false, false);
         R.Bind();
         R.Doc.Doc->OnCurParaStyleChanged(R.Doc.Doc.get());
         EXPECT_EQ(R.Ruler.BiDiModeRuler, bmRightToLeft);
         const int32_t X = R.Ruler.ValueToX(R.Ruler.LeftMargin + R.Ruler.FirstIndent + R.Ruler.LeftIndent);
         R.Drag(X, 23, X - 30, 23);
         EXPECT_EQ(R.ParaOf(0).RightIndent, 30);
         EXPECT_EQ(R.ParaOf(0).LeftIndent, 0);
       }},
      {"a tab dragged off goes, with the indent event and without the tab event",
       [] {
         TRulerRig R;
         const int32_t P = R.Para(0, 0, 0, {{40, rvtaLeft}, {100, rvtaLeft}});
         R.Doc.Text({"one"});
         R.Doc.D().GetItem(0)->ParaNo = P;
         R.Doc.Doc->Format();
         R.Doc.D().SetCaretAtItem(0, 1, false, false);
         R.Bind();
         const int32_t X = R.Ruler.ValueToX(R.Ruler.LeftMargin + R.Ruler.Tabs[0].Position);
         R.RulerHost.SendMouseDown(mbLeft, ssLeft, X, 20);
         EXPECT_TRUE(R.EditorHost.GuideLine.has_value());
         R.RulerHost.SendMouseMove(ssLeft, X + 5, 60);
         EXPECT_FALSE(R.EditorHost.GuideLine.has_value()) << "no guide line while off the ruler";
         R.RulerHost.SendMouseUp(mbLeft, 0, X + 5, 60);
         ASSERT_EQ(R.ParaOf(0).Tabs().Count(), 1);
         EXPECT_EQ(R.ParaOf(0).Tabs().Items(0)->GetPosition(), 100);
         EXPECT_EQ(R.IndentEvents, 1);
         EXPECT_EQ(R.TabEvents, 0);
         EXPECT_FALSE(R.EditorHost.GuideLine.has_value());
       }},
      {"a column drag in a table of -50 percent stores the share in one step with the resize",
       [] {
         TRulerRig R;
         TRVTableItemInfo& T = R.Doc.Table(1, 3);
         T.BestWidth = -50;
         R.Doc.Doc->Format();
         T.EditCell(0, 0);
         R.Bind();
         ASSERT_TRUE(R.Ruler.TableEditor.Active);
         const std::string Before = R.Doc.Doc->RVF();
         const int Groups = R.Doc.D().UndoList->Count();
         const int32_t X = R.Ruler.ValueToX(R.Ruler.TableEditor.ColumnBorder(0));
         const int64_t W = std::llround(R.Ruler.TableEditor.TableWidth * R.Ruler.Factor()) + 2 * int64_t(T.BorderWidth);
         const int64_t DocWidth = R.Doc.Doc->RVData()->DocumentWidth;
         const int32_t Col0 = T.GetCell(0, 0)->BestWidth;
         R.Drag(X, 12, X + 30, 12);
         EXPECT_EQ(T.BestWidth, (-100 * W) / DocWidth - 1);
         EXPECT_NE(T.GetCell(0, 0)->BestWidth, Col0) << "the column was resized";
         EXPECT_EQ(R.Doc.D().UndoList->Count(), Groups + 1);
         EXPECT_EQ(R.Doc.D().UndoList->GetLastGroupType(), rvugModifyItem);
         // With the cell editor open, Undo closes it first (a posted step).
         R.Doc.Doc->Undo();
         R.EditorHost.DispatchDeferredEvents();
         R.Doc.Doc->Format();
         EXPECT_EQ(T.BestWidth, -50);
         EXPECT_EQ(R.Doc.Doc->RVF(), Before);
       }},
      {"with the caret outside a table column notifications do nothing",
       [] {
         TRulerRig R;
         R.Doc.Table(2, 2);
         R.Doc.D().SetCaretAtItem(0, 1, false, false);
         R.Bind();
         EXPECT_FALSE(R.Ruler.TableEditor.Active);
         const std::string Before = R.Doc.Doc->RVF();
         R.Ruler.TableEditor.DragOffset = 1;
         R.Ruler.TableEditor.DraggedColumn = 0;
         R.Ruler.DoTableColumnChanged();
         EXPECT_EQ(R.Doc.Doc->RVF(), Before);
         EXPECT_EQ(R.Doc.D().UndoList->Count(), 0);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Run();
  }
}

// The percentage of a column drag: (-100 x W) div the document width - 1, kept within -1 to
// -100, and nothing at all without a document width.
TEST_F(TRulerTest, TheTablePercentageStaysInRange) {
  TRulerRig R;
  TRVTableItemInfo& T = R.Doc.Table(1, 2);
  T.BestWidth = -50;
  R.Doc.Doc->Format();
  T.EditCell(0, 0);
  R.Bind();
  ASSERT_TRUE(R.Ruler.TableEditor.Active);
  const int32_t DocWidth = R.Doc.Doc->RVData()->DocumentWidth;
  ASSERT_GT(DocWidth, 0);
  // A table as wide as the document would give -101.
  R.Ruler.TableEditor.TableWidth = (DocWidth - 2.0 * T.BorderWidth) / R.Ruler.Factor();
  R.Ruler.TableEditor.DragOffset = -0.5;
  R.Ruler.TableEditor.DraggedColumn = 0;
  R.Ruler.DoTableColumnChanged();
  EXPECT_EQ(T.BestWidth, -100);
  // A narrow one keeps the Part's formula.
  T.EditCell(0, 0);
  R.Ruler.UpdateTable();
  R.Ruler.TableEditor.TableWidth = (DocWidth / 4 - 2.0 * T.BorderWidth) / R.Ruler.Factor();
  R.Ruler.TableEditor.DragOffset = -0.2;
  R.Ruler.TableEditor.DraggedColumn = 0;
  R.Ruler.DoTableColumnChanged();
  EXPECT_EQ(T.BestWidth, (-100 * (DocWidth / 4)) / DocWidth - 1);
}

TEST_F(TRulerTest, AZeroDocumentWidthChangesNothing) {
  TRulerRig R;
  TRVTableItemInfo& T = R.Doc.Table(1, 2);
  T.BestWidth = -50;
  R.Doc.Doc->Format();
  T.EditCell(0, 0);
  R.Bind();
  ASSERT_TRUE(R.Ruler.TableEditor.Active);
  const std::string Before = R.Doc.Doc->RVF();
  const int Groups = R.Doc.D().UndoList->Count();
  R.Doc.Doc->RVData()->DocumentWidth = 0;
  R.Ruler.TableEditor.DragOffset = 0.5;
  R.Ruler.TableEditor.DraggedColumn = 0;
  R.Ruler.DoTableColumnChanged();
  EXPECT_EQ(T.BestWidth, -50);
  EXPECT_EQ(R.Doc.D().UndoList->Count(), Groups);
  EXPECT_EQ(R.Doc.Doc->RVF(), Before);
}

// A value that does not fit 32 bits after conversion stops the change before anything is
// written: the other margin and the text width keep their values.
TEST_F(TRulerTest, ValuesAreCheckedBeforeAnyIsWritten) {
  TRulerRig R;
  R.Doc.Text({"one"});
  R.Bind();
  const int32_t Left = R.Doc.Doc->LeftMargin, Right = R.Doc.Doc->RightMargin, Min = R.Doc.Doc->MinTextWidth;
  R.Ruler.LeftMargin = 3;
  R.Ruler.RightMargin = 1e9;
  EXPECT_THROW(R.Ruler.DoMarginChanged(), ERangeError);
  EXPECT_EQ(R.Doc.Doc->LeftMargin, Left);
  EXPECT_EQ(R.Doc.Doc->RightMargin, Right);
  EXPECT_EQ(R.Doc.Doc->MinTextWidth, Min);

  // Indents: the first line fits, the right indent does not; the paragraph keeps its style.
  R.Ruler.UpdateAll();
  const std::string Before = R.Doc.Doc->RVF();
  R.Ruler.FirstIndent = 1;
  R.Ruler.RightIndent = 1e9;
  EXPECT_THROW(R.Ruler.DoIndentChanged(), ERangeError);
  EXPECT_EQ(R.Doc.Doc->RVF(), Before);
}

// The edited row r0 = [A spanning two columns][B]; row r1 = [C][D][E]. The continuation slot of
// A shows -1; the columns take their widths from row 1's single cells.
TEST_F(TRulerTest, UpdateTableOnARowWithASpanningCell) {
  TRulerRig R;
  TRVTableItemInfo& T = R.Doc.Table(2, 3);
  ASSERT_TRUE(T.Rows().MergeCells(0, 0, 2, 1, true, false));
  R.Doc.Doc->Format();
  T.EditCell(0, 2);
  R.Bind();
  const TRulerTableEditor& TE = R.Ruler.TableEditor;
  ASSERT_TRUE(TE.Active);
  ASSERT_EQ(TE.Cells.size(), 3u);
  const double F = R.Ruler.Factor();
  EXPECT_EQ(TE.CellIndex, 2);
  EXPECT_NEAR(TE.Cells[0].CellWidth, T.GetCell(0, 0)->Width / F, 1e-9);
  EXPECT_EQ(TE.Cells[1].CellWidth, -1);
  EXPECT_NEAR(TE.Cells[2].CellWidth, T.GetCell(0, 2)->Width / F, 1e-9);
  for (int C = 0; C < 3; ++C) EXPECT_NEAR(TE.Cells[C].PositionWidth, T.GetCell(1, C)->Width / F, 1e-9) << C;
  EXPECT_TRUE(TE.CellsFilled);

  // Without a single cell in column 1 the merged cell gives it: its width less column 0's.
  TRulerRig R2;
  TRVTableItemInfo& T2 = R2.Doc.Table(1, 3);
  ASSERT_TRUE(T2.Rows().MergeCells(0, 0, 2, 1, true, false));
  R2.Doc.Doc->Format();
  T2.EditCell(0, 2);
  R2.Bind();
  const TRulerTableEditor& TE2 = R2.Ruler.TableEditor;
  ASSERT_EQ(TE2.Cells.size(), 3u);
  // No column has a single cell: column 0 holds the merged cell itself, so it keeps -1; column 1
  // is covered by it and takes its width less column 0's positioning width and spacing.
  const double M = T2.GetCell(0, 0)->Width / R2.Ruler.Factor();
  EXPECT_EQ(TE2.Cells[0].PositionWidth, -1);
  EXPECT_NEAR(TE2.Cells[1].PositionWidth, M - (-1 + 2 * TE2.CellBorderWidth + TE2.CellHSpacing), 1e-9);
  EXPECT_NEAR(TE2.Cells[2].PositionWidth, T2.GetCell(0, 2)->Width / R2.Ruler.Factor(), 1e-9);
  EXPECT_NEAR(TE2.TableLeft * R2.Ruler.Factor(), T2.BorderWidth + R2.Doc.Doc->LeftMargin, 1.0);
}

// The ruler is repainted when what it shows changes, not with every key: Enter grows the
// document and resizes the editor's area each time, and moving into a paragraph of the same
// layout changes nothing on the ruler.
TEST_F(TRulerTest, RepaintsOnlyWhenWhatItShowsChanges) {
  TRulerRig R;
  const int32_t Indented = R.Para(40, 10, 20, {{100, rvtaLeft}});
  R.Doc.Text({"first paragraph", "second paragraph", "third paragraph"});
  R.Doc.D().GetItem(2)->ParaNo = Indented;
  R.Doc.Doc->Format();
  R.Bind();
  R.Doc.D().SetCaretAtItem(0, 4, true, false);
  struct TCase {
    const char* What;
    std::function<void()> Act;
    bool Repaints;
  };
  const TCase Cases[] = {
      {"Enter", [&] { R.EditorHost.PressKey(VK_RETURN, 0, u"\r"); }, false},
      {"a letter", [&] { R.EditorHost.PressKey(0, 0, u"x"); }, false},
      {"down into a paragraph of the same layout", [&] { R.EditorHost.PressKey(VK_DOWN); }, false},
      {"down into the indented paragraph", [&] { R.EditorHost.PressKey(VK_DOWN); }, true},
      {"back up", [&] { R.EditorHost.PressKey(VK_UP); }, true},
      {"the same margins again", [&] { R.Ruler.UpdateMargins(); }, false},
      {"another left margin",
       [&] {
         R.Doc.Doc->LeftMargin += 10;
         R.Ruler.UpdateMargins();
       },
       true},
  };
  for (const TCase& C : Cases) {
    R.RulerHost.Update();
    R.RulerHost.Invalidations.clear();
    C.Act();
    EXPECT_EQ(!R.RulerHost.Invalidations.empty(), C.Repaints) << C.What;
  }
  EXPECT_EQ(R.Doc.D().GetItemCount(), 4);
}

// The guide line: shown dotted from the press, following the mouse, gone on release.
TEST_F(TRulerTest, TheGuideLineFollowsOnlyWhileDragging) {
  TRulerRig R;
  R.Doc.Text({"one"});
  R.Bind();
  EXPECT_FALSE(R.EditorHost.GuideLine.has_value());
  const int32_t X = R.Ruler.ValueToX(R.Ruler.LeftMargin + R.Ruler.FirstIndent);
  R.RulerHost.SendMouseDown(mbLeft, ssLeft, X, 2);
  ASSERT_TRUE(R.EditorHost.GuideLine.has_value());
  EXPECT_EQ(*R.EditorHost.GuideLine, X);
  EXPECT_TRUE(R.EditorHost.GuideLineDotted);
  R.RulerHost.SendMouseMove(ssLeft, X + 17, 2);
  EXPECT_EQ(*R.EditorHost.GuideLine, X + 17);
  R.RulerHost.SendMouseUp(mbLeft, 0, X + 17, 2);
  EXPECT_FALSE(R.EditorHost.GuideLine.has_value());
}

// The control: units, hints in the current language, and a picture with the page drawn.
TEST_F(TRulerTest, TheControlsUnitsHintsAndPicture) {
  struct TUnitCase {
    TRulerUnits Units;
    double Factor;
  };
  for (const TUnitCase& C : {TUnitCase{ruInches, 96}, TUnitCase{ruCentimeters, Cm}, TUnitCase{ruMillimeters, Cm / 10},
                             TUnitCase{ruPicas, 16}, TUnitCase{ruPoints, 96 / 72.0}, TUnitCase{ruPixels, 1}}) {
    TRuler R;
    R.UnitsProgram = C.Units;
    EXPECT_NEAR(R.Factor(), C.Factor, 1e-9) << int(C.Units);
  }
  THeadlessWindowHost Host(400, 25);
  TRuler R;
  Host.Attach(&R);
  LocalizeRulerTexts(R.RulerTexts);
  const int32_t XF = R.ValueToX(R.LeftMargin + R.FirstIndent);
  R.HostMouseMove(0, XF, 2);
  ASSERT_FALSE(Host.Hints.empty());
  EXPECT_EQ(Host.Hints.back(), "First Line Indent");
  SwitchLanguage("German");
  LocalizeRulerTexts(R.RulerTexts);
  R.HostMouseMove(0, 0, 2);
  R.HostMouseMove(0, XF, 2);
  EXPECT_EQ(Host.Hints.back(), LanguageMessage(616));
  EXPECT_NE(Host.Hints.back(), "First Line Indent");
  Host.Update();
  // The page between the margins is white, outside it grey.
  const int32_t Mid = R.ValueToX((R.LeftMargin + R.PageWidth - R.RightMargin) / 2);
  EXPECT_EQ(Host.Canvas().GetDevicePixel(Mid, 18) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NE(Host.Canvas().GetDevicePixel(R.ValueToX(R.LeftMargin / 2), 18) & 0xFFFFFF, 0xFFFFFFu);
  Host.Attach(nullptr);
}

}  // namespace
}  // namespace quillamy::test
