// The list commands: the switches' checked state, the lists they add or reuse, one undo step
// each; the gallery's cell mapping and results; Customize List's levels, types, number formats
// and memories, and the formats it refuses.
#include "commands/list_actions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "commands/list_customize_dialog.h"
#include "commands/list_gallery_dialog.h"
#include "commands/picture_dialog_helpers.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/symbol_dialog.h"
#include "editing/rv_undo_group_types.h"
#include "platform/base/exceptions.h"
#include "platform/base/random.h"
#include "platform/graphics/bitmap.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

// Customize List on the default levels of the switch TSwitch (changed first by Change).
template <class TSwitch>
void InitOnDefaults(TfrmRVParaList& F, const std::function<void(TRVListInfo&)>& Change = nullptr) {
  TSwitch Switch;
  TRVListInfo Style;
  Style.SetLevels(Switch.ListLevels());
  if (Change) Change(Style);
  F.Init(Style);
}

class ListActionsTest : public TCommandTest {
 protected:
  void SetUp() override {
    TCommandTest::SetUp();
    SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(63));
    SetDialogRunner(&Runner);
    ResetListGalleryTemplates();
    ResetBulletPresets();
  }
  void TearDown() override {
    SetDialogRunner(nullptr);
    ResetListGalleryTemplates();
    ResetBulletPresets();
    SetRandomGenerator(nullptr);
    TCommandTest::TearDown();
  }
  // The list of the paragraph that starts at ItemNo (-1: none).
  static int32_t ListOf(TCommandDoc& C, int ItemNo) {
    int32_t ListNo = -1, Level = 0, Start = 0;
    bool Reset = false;
    if (C.D().GetListMarkerInfo(ItemNo, ListNo, Level, Start, Reset) < 0) return -1;
    return ListNo;
  }
  // The first item of each paragraph.
  static std::vector<int> ParaStarts(TCommandDoc& C) {
    std::vector<int> Starts;
    for (int I = 0; I < C.D().GetItemCount(); ++I)
      if (C.D().IsParaStart(I)) Starts.push_back(I);
    return Starts;
  }
  // Selects paragraphs First..Last (by index) whole.
  static void SelectParas(TCommandDoc& C, int First, int Last) {
    const std::vector<int> S = ParaStarts(C);
    const int LastItem =
        Last + 1 < static_cast<int>(S.size()) ? S[static_cast<size_t>(Last) + 1] - 1 : C.D().GetItemCount() - 1;
    C.D().SetSelectionBounds(S[static_cast<size_t>(First)], C.D().GetOffsBeforeItem(S[static_cast<size_t>(First)]),
                             LastItem, C.D().GetOffsAfterItem(LastItem));
  }
  // Puts paragraphs First..Last into a new list style named Name with Levels.
  static int32_t PutInList(TCommandDoc& C, int First, int Last, const TRVListLevelCollection& Levels,
                           const std::string& Name, int32_t StartFrom = 1, bool UseStart = false) {
    TRVListInfo& L = *C.Style.ListStyles().Add();
    L.SetLevels(Levels);
    L.SetStyleName(Name);
    const int32_t No = C.Style.ListStyles().Count() - 1;
    SelectParas(C, First, Last);
    C.Doc->ApplyListStyle(No, -1, StartFrom, UseStart, false);
    return No;
  }
  TRVScriptedDialogRunner Runner;
};

TEST_F(ListActionsTest, DefaultLevelsOfTheSwitches) {
  TrvActionParaBullets Bullets;
  TrvActionParaNumbering Numbering;
  ASSERT_EQ(Bullets.ListLevels().Count(), 9);
  ASSERT_EQ(Numbering.ListLevels().Count(), 9);
  struct TBullet {
    const char* Face;
    uint8_t Charset;
    const char* Char;
  };
  const TBullet Expected[3] = {{"Symbol", 2, "\xB7"}, {"Courier New", 0, "o"}, {"Wingdings", 2, "\xA7"}};
  for (int I = 0; I < 9; ++I) {
    const TRVListLevel& B = *Bullets.ListLevels().Items(I);
    const TBullet& E = Expected[I % 3];
    EXPECT_EQ(B.ListType, rvlstBullet) << I;
    EXPECT_EQ(B.FirstIndent, 0) << I;
    EXPECT_EQ(B.LeftIndent, 24 + 48 * I) << I;
    EXPECT_EQ(B.MarkerIndent, 48 * I) << I;
    ASSERT_TRUE(B.FontOrNull());
    EXPECT_EQ(B.FontOrNull()->GetName(), E.Face) << I;
    EXPECT_EQ(B.FontOrNull()->GetSize(), 12) << I;
    EXPECT_EQ(B.FontOrNull()->GetCharset(), E.Charset) << I;
    EXPECT_EQ(B.FormatString, E.Char) << I;
    const TRVListLevel& N = *Numbering.ListLevels().Items(I);
    EXPECT_EQ(N.ListType, rvlstDecimal) << I;
    EXPECT_EQ(N.FirstIndent, 0) << I;
    EXPECT_EQ(N.LeftIndent, 24 + 48 * I) << I;
    EXPECT_EQ(N.MarkerIndent, 48 * I) << I;
    EXPECT_EQ(N.FontOrNull()->GetSize(), 10) << I;
    EXPECT_EQ(N.FontOrNull()->GetName(), TRVMarkerFont().GetName()) << I;
    EXPECT_EQ(N.FormatString, "%" + std::to_string(I) + ":s.") << I;
  }
}

TEST_F(ListActionsTest, SwitchesToggleAListOnAndOffAsOneUndoStepEach) {
  for (const bool UseNumbering : {false, true}) {
    TCommandDoc C;
    C.Text({"one", "two", "three"});
    std::unique_ptr<TrvActionCustomParaListSwitcher> Switch;
    if (UseNumbering)
      Switch = std::make_unique<TrvActionParaNumbering>();
    else
      Switch = std::make_unique<TrvActionParaBullets>();
    SelectParas(C, 0, 2);
    const std::string Plain = C.Doc->RVF();
    Switch->Update(C.Doc.get());
    EXPECT_FALSE(Switch->Checked);
    ASSERT_TRUE(Switch->Execute(C.Doc.get()));
    EXPECT_EQ(C.Doc->GetUndoGroupType(), rvugList);
    ASSERT_EQ(C.Style.ListStyles().Count(), 1);
    EXPECT_EQ(C.Style.ListStyles().Items(0)->GetStyleName(), "2");
    EXPECT_TRUE(C.Style.ListStyles().Items(0)->OneLevelPreview);
    for (int P : ParaStarts(C)) EXPECT_EQ(ListOf(C, P), 0);
    SelectParas(C, 0, 2);
    Switch->Update(C.Doc.get());
    EXPECT_TRUE(Switch->Checked) << UseNumbering;
    const std::string Listed = C.Doc->RVF();
    ASSERT_TRUE(Switch->Execute(C.Doc.get()));
    EXPECT_EQ(C.Doc->GetUndoGroupType(), rvugList);
    for (int P : ParaStarts(C)) EXPECT_EQ(ListOf(C, P), -1);
    C.Doc->Undo();
    EXPECT_EQ(C.Doc->RVF(), Listed);
    C.Doc->Undo();
    EXPECT_EQ(C.Doc->RVF(), Plain);
  }
}

// Bullets, then Numbering over the bullets, then Bullets off: the caret stays where it was in
// the paragraph's text each time, so the next key lands there, not before the paragraph.
TEST_F(ListActionsTest, TheSwitchesLeaveTheCaretWhereItWas) {
  TCommandDoc C;
  C.Text({"alpha beta"});
  C.D().SetSelectionBounds(0, 8, 0, 8);  // after "alpha b"
  TrvActionParaBullets Bullets;
  TrvActionParaNumbering Numbering;
  const struct {
    TrvAction* Switch;
    bool Listed;
  } Steps[] = {{&Bullets, true}, {&Numbering, true}, {&Numbering, false}};
  for (const auto& Step : Steps) {
    ASSERT_TRUE(Step.Switch->Execute(C.Doc.get()));
    EXPECT_EQ(C.D().GetItemStyle(0) == rvsListMarker, Step.Listed);
    const int Text = Step.Listed ? 1 : 0;
    EXPECT_EQ(C.Doc->GetCaretItemNo(), Text) << Step.Switch->ClassName();
    EXPECT_EQ(C.Doc->GetCaretOffset(), 8) << Step.Switch->ClassName();
  }
  ASSERT_TRUE(Bullets.Execute(C.Doc.get()));
  C.Doc->InsertTextW(u"X");
  EXPECT_EQ(C.D().GetItemCount(), 2);
  EXPECT_EQ(C.D().GetItemTextA(1), "alpha bXeta");
}

TEST_F(ListActionsTest, CheckedOnlyWhenEverySelectedParagraphIsInOneListOfTheSwitchsLevels) {
  TCommandDoc C;
  C.Text({"a", "b", "c", "d"});
  TrvActionParaBullets Bullets;
  TRVListLevelCollection Other(nullptr);
  Other.Assign(&Bullets.ListLevels());
  Other.Items(0)->FormatString = "q";
  PutInList(C, 0, 1, Bullets.ListLevels(), "1");
  PutInList(C, 2, 2, Bullets.ListLevels(), "1");
  PutInList(C, 3, 3, Other, "1");
  struct TCase {
    int First, Last;
    bool Checked;
  };
  const TCase Cases[] = {{0, 1, true}, {0, 0, true}, {1, 2, false}, {3, 3, false}, {2, 3, false}, {2, 2, true}};
  for (const TCase& K : Cases) {
    SelectParas(C, K.First, K.Last);
    Bullets.Update(C.Doc.get());
    EXPECT_EQ(Bullets.Checked, K.Checked) << K.First << ".." << K.Last;
  }
  // Bullets on another bullet style applies the switch's own.
  SelectParas(C, 3, 3);
  ASSERT_TRUE(Bullets.Execute(C.Doc.get()));
  EXPECT_EQ(ListOf(C, ParaStarts(C)[3]), 0);
  // A failing update disables the switch.
  Bullets.SetControl(nullptr);
  C.Style.ListStyles().Clear();
  Bullets.Update(C.Doc.get());
  EXPECT_FALSE(Bullets.Checked);
}

TEST_F(ListActionsTest, NumberingContinuesItsNeighbourReusesUnusedStylesAndReportsNewOnes) {
  TCommandDoc C;
  C.Text({"p0", "p1", "p2", "p3", "p4", "p5"});
  std::vector<std::string> Added;
  RVASettings().Events.OnAddStyle = [&](TrvAction*, TCustomRVInfo* S) { Added.push_back(S->GetStyleName()); };
  TrvActionParaNumbering Numbering;
  SelectParas(C, 0, 0);
  ASSERT_TRUE(Numbering.Execute(C.Doc.get()));
  SelectParas(C, 4, 4);
  ASSERT_TRUE(Numbering.Execute(C.Doc.get()));
  // Far apart: a style each, both numbered from 1.
  ASSERT_EQ(C.Style.ListStyles().Count(), 2);
  EXPECT_EQ(ListOf(C, ParaStarts(C)[0]), 0);
  EXPECT_EQ(ListOf(C, ParaStarts(C)[4]), 1);
  for (int I = 0; I < 2; ++I) {
    const TRVListInfo& L = *C.Style.ListStyles().Items(I);
    EXPECT_EQ(L.GetStyleName(), "2");
    EXPECT_FALSE(L.GetStandard());
    EXPECT_TRUE(L.OneLevelPreview);
  }
  EXPECT_EQ(Added, (std::vector<std::string>{"2", "2"}));
  // Directly below a numbered paragraph: that list goes on.
  SelectParas(C, 1, 1);
  ASSERT_TRUE(Numbering.Execute(C.Doc.get()));
  EXPECT_EQ(ListOf(C, ParaStarts(C)[1]), 0);
  EXPECT_EQ(C.Style.ListStyles().Count(), 2);
  // Every numbered paragraph out of its list: the next numbering reuses a style nobody uses.
  SelectParas(C, 0, 5);
  C.Doc->RemoveLists(false);
  SelectParas(C, 3, 3);
  ASSERT_TRUE(Numbering.Execute(C.Doc.get()));
  EXPECT_EQ(ListOf(C, ParaStarts(C)[3]), 0);
  EXPECT_EQ(C.Style.ListStyles().Count(), 2);
  EXPECT_EQ(Added.size(), 2u);
}

// ---- the gallery ----

TEST_F(ListActionsTest, GalleryMapsTheListsAroundTheSelectionOntoCells) {
  TrvActionParaNumbering Numbering;
  TrvActionParaBullets Bullets;
  {
    // The caret in plain text: the bulleted page, "None", Customize disabled.
    TCommandDoc C;
    C.Text({"plain"});
    TfrmRVListGallery G;
    G.ScanSelection(C.Doc.get());
    EXPECT_EQ(G.Page(), 0);
    EXPECT_EQ(G.Cell(0), 0);
    EXPECT_FALSE(G.btnEdit1->Enabled);
  }
  {
    // Inside a numbered list named "3": cell 3 of the numbered page, continue numbering.
    TCommandDoc C;
    C.Text({"a", "b"});
    const int32_t No = PutInList(C, 0, 1, Numbering.ListLevels(), "3", 4, true);
    const int Second = ParaStarts(C)[1];
    C.D().SetSelectionBounds(Second + 1, 2, Second + 1, 2);
    TfrmRVListGallery G;
    G.ScanSelection(C.Doc.get());
    EXPECT_EQ(G.Page(), 1);
    EXPECT_EQ(G.Cell(1), 3);
    EXPECT_EQ(G.CellLists[1][2], No);
    EXPECT_EQ(G.cmbNumbering->ItemIndex, 0);
    EXPECT_EQ(G.cmbNumbering->Items.size(), 3u);
    EXPECT_FALSE(G.seStartFrom->Enabled);
  }
  {
    // A selection from an earlier paragraph to one whose marker restarts at 5.
    TCommandDoc C;
    C.Text({"a", "b"});
    PutInList(C, 1, 1, Numbering.ListLevels(), "2", 5, true);
    SelectParas(C, 0, 1);
    TfrmRVListGallery G;
    G.ScanSelection(C.Doc.get());
    EXPECT_EQ(G.Page(), 1);
    EXPECT_EQ(G.Cell(1), 2);
    EXPECT_EQ(G.cmbNumbering->ItemIndex, 1);
    EXPECT_EQ(G.seStartFrom->Value, 5);
    EXPECT_TRUE(G.seStartFrom->Enabled);
  }
  {
    // The selection's last list is placed first. Two lists named "1" take cell 1 and the highest
    // free cell; "12" and "Heading" go to 7 (or the highest free cell when 7 is taken).
    struct TCase {
      std::vector<std::string> Names;
      std::vector<int> Cells;
    };
    const TCase Cases[] = {{{"1", "1"}, {7, 1}}, {{"12"}, {7}}, {{"Heading"}, {7}}, {{"7", "Heading", "x"}, {6, 5, 7}}};
    for (const TCase& K : Cases) {
      TCommandDoc C;
      std::vector<std::string> Paras(K.Names.size(), "p");
      Paras.push_back("end");
      for (const std::string& P : Paras) C.Text({P});
      std::vector<int32_t> Lists;
      for (size_t I = 0; I < K.Names.size(); ++I)
        Lists.push_back(PutInList(C, static_cast<int>(I), static_cast<int>(I), Bullets.ListLevels(), K.Names[I]));
      SelectParas(C, 0, static_cast<int>(K.Names.size()) - 1);
      TfrmRVListGallery G;
      G.ScanSelection(C.Doc.get());
      for (size_t I = 0; I < K.Names.size(); ++I)
        EXPECT_EQ(G.CellLists[0][static_cast<size_t>(K.Cells[I] - 1)], Lists[I]) << K.Names[I];
    }
  }
}

// The gallery draws its previews into the cells its host gives: a cell lower than the preview
// (a desktop's square picture button) gets the whole preview scaled, its first numbered line
// too, and nothing is painted outside the cell (a host's canvas of the cell's size would cut it).
TEST_F(ListActionsTest, GalleryPreviewsFitTheCellTheyAreGiven) {
  TfrmRVListGallery G;
  struct TCase {
    const char* Name;
    TRect Cell;
  } Cases[] = {{"square, lower than the preview", {40, 40, 107, 107}},
               {"larger than the preview", {40, 40, 150, 170}},
               {"narrow and tall", {40, 40, 70, 180}},
               {"wide and low", {40, 40, 180, 80}}};
  for (const TCase& C : Cases) {
    for (int Page = 0; Page < 2; ++Page) {
      for (int Index = 1; Index <= TfrmRVListGallery::CellCount; ++Index) {
        SCOPED_TRACE(std::string(C.Name) + ", page " + std::to_string(Page) + ", cell " + std::to_string(Index));
        TBitmap B(220, 220);
        B.Canvas().Brush().SetStyle(bsSolid);
        B.Canvas().Brush().SetColor(clRed);
        B.Canvas().FillRect(TRect{0, 0, 220, 220});
        (Page == 0 ? G.rg1 : G.rg2)->OnDrawItem(B.Canvas(), C.Cell, Index, false);
        int Outside = 0, Ink = 0;
        for (int Y = 0; Y < 220; ++Y) {
          for (int X = 0; X < 220; ++X) {
            const TColor P = B.GetPixel(X, Y);
            const bool In = X >= C.Cell.Left && X < C.Cell.Right && Y >= C.Cell.Top && Y < C.Cell.Bottom;
            if (!In && P != clRed) ++Outside;
            if (In && P != clRed && P != clWhite) ++Ink;
          }
        }
        EXPECT_EQ(Outside, 0);
        EXPECT_GT(Ink, 0);
      }
    }
  }
}

TEST_F(ListActionsTest, GalleryResultsForContinueRestartAndNewLists) {
  TCommandDoc C;
  C.Text({"a", "b"});
  TrvActionParaNumbering Numbering;
  const int32_t No = PutInList(C, 0, 1, Numbering.ListLevels(), "2");
  TfrmRVListGallery G;
  G.ScanSelection(C.Doc.get());
  ASSERT_EQ(G.Cell(1), 2);
  struct TCase {
    int Item;
    int32_t Spin;
    int32_t ListNo;
    bool UseStart;
    int32_t Start;
  };
  const TCase Cases[] = {{0, 9, No, false, 1}, {1, 7, No, true, 7}, {2, 1, -1, false, 1}, {2, 5, -1, true, 5}};
  for (const TCase& K : Cases) {
    G.CtlSetItemIndex(*G.cmbNumbering, K.Item);
    G.cmbNumberingClick();
    SetSpinValue(*G.seStartFrom, K.Spin);
    const TRVListInfo* Style = nullptr;
    int32_t ListNo = 99, Start = 99;
    bool UseStart = true;
    G.GetResult(Style, ListNo, UseStart, Start);
    ASSERT_TRUE(Style);
    EXPECT_EQ(ListNo, K.ListNo) << K.Item << " " << K.Spin;
    EXPECT_EQ(UseStart, K.UseStart) << K.Item << " " << K.Spin;
    EXPECT_EQ(Start, K.Start) << K.Item << " " << K.Spin;
  }
  // "None" gives no list style.
  G.CtlSetItemIndex(*G.rg2, 0);
  G.rg2Click();
  const TRVListInfo* Style = &G.CellStyle(1, 1);
  int32_t ListNo = 0, Start = 0;
  bool UseStart = false;
  G.GetResult(Style, ListNo, UseStart, Start);
  EXPECT_EQ(Style, nullptr);
}

TEST_F(ListActionsTest, ResetIsEnabledOnlyForACellThatDiffersFromItsTemplate) {
  TfrmRVListGallery G;
  G.CtlSetItemIndex(*G.rg1, 2);
  G.rg1Click();
  EXPECT_FALSE(G.btnReset->Enabled);
  EXPECT_TRUE(G.btnEdit1->Enabled);
  // Customize changes the cell (and the copy every later gallery shows); Reset gives it back.
  Runner.PushForm("TfrmRVParaList", {"seLeftIndent=100"});
  G.ClickButton(*G.btnEdit1);
  EXPECT_EQ(G.ModalResult, mrOk);
  EXPECT_EQ(G.CellStyle(0, 2).Levels().Items(0)->LeftIndent, 100);
  G.ModalResult = mrNone;
  G.rg1Click();
  EXPECT_TRUE(G.btnReset->Enabled);
  {
    TfrmRVListGallery Later;
    EXPECT_EQ(Later.CellStyle(0, 2).Levels().Items(0)->LeftIndent, 100);
  }
  G.ClickButton(*G.btnReset);
  EXPECT_FALSE(G.btnReset->Enabled);
  EXPECT_EQ(G.CellStyle(0, 2).Levels().Items(0)->LeftIndent, 24);
  TfrmRVListGallery After;
  EXPECT_EQ(After.CellStyle(0, 2).Levels().Items(0)->LeftIndent, 24);
}

TEST_F(ListActionsTest, CustomizingABulletedCellIntoNumbersMovesToTheNumberedPage) {
  TfrmRVListGallery G;
  G.CtlSetItemIndex(*G.rg1, 4);
  G.rg1Click();
  Runner.PushForm([](TfrmRVBase& Form) {
    auto& F = static_cast<TfrmRVParaList&>(Form);
    for (int I = 0; I < 9; ++I) {
      F.CtlSetItemIndex(*F.lstLevels, I);
      F.lstLevelsClick();
      F.CtlSetItemIndex(*F.cmbNumbers, 1);
      F.cmbNumbersClick();
    }
    return static_cast<int>(mrOk);
  });
  G.ClickButton(*G.btnEdit1);
  EXPECT_EQ(G.ModalResult, mrOk);
  EXPECT_EQ(G.Page(), 1);
  EXPECT_EQ(G.Cell(1), 4);
}

TEST_F(ListActionsTest, GalleryTemplatesAndCellPictures) {
  const std::unique_ptr<TRVStyle> Bulleted = MakeListGalleryTemplates(false);
  const std::unique_ptr<TRVStyle> Numbered = MakeListGalleryTemplates(true);
  ASSERT_EQ(Bulleted->ListStyles().Count(), 7);
  ASSERT_EQ(Numbered->ListStyles().Count(), 7);
  EXPECT_EQ(Bulleted->ListStyles().Items(5)->Levels().Count(), 3);
  EXPECT_EQ(Bulleted->ListStyles().Items(6)->Levels().Count(), 8);
  EXPECT_TRUE(Bulleted->ListStyles().Items(5)->Levels().Items(0)->HasPicture());
  EXPECT_TRUE(Bulleted->ListStyles().Items(6)->Levels().Items(7)->HasPicture());
  EXPECT_EQ(Bulleted->ListStyles().Items(6)->Levels().Items(7)->LeftIndent, 216);
  EXPECT_EQ(Numbered->ListStyles().Items(0)->Levels().Items(2)->FormatString, "%0:s.%1:s.%2:s.");
  EXPECT_EQ(Numbered->ListStyles().Items(3)->Levels().Items(4)->FormatString, "(%4:s)");
  EXPECT_EQ(Numbered->ListStyles().Items(4)->Levels().Items(0)->ListType, rvlstUpperRoman);
  EXPECT_EQ(Numbered->ListStyles().Items(2)->Levels().Items(1)->FirstIndent, 24);
  for (int I = 0; I < 7; ++I) EXPECT_TRUE(Numbered->ListStyles().Items(I)->AllNumbered()) << I;
  // Every cell has a picture of 67 x 93 with something drawn on it.
  TfrmRVListGallery G;
  for (int Page = 0; Page < 2; ++Page)
    for (int Cell = 0; Cell <= 7; ++Cell) {
      const TBitmap& B = G.CellPicture(Page, Cell);
      EXPECT_EQ(B.GetWidth(), 67);
      EXPECT_EQ(B.GetHeight(), 93);
    }
}

TEST_F(ListActionsTest, GalleryOkAppliesTheChosenListAndTheSwitchesTakeItsLevels) {
  TRVComponentOwner Owner;
  auto* Bullets = Owner.AddComponent(std::make_unique<TrvActionParaBullets>());
  auto* Numbering = Owner.AddComponent(std::make_unique<TrvActionParaNumbering>());
  auto* List = Owner.AddComponent(std::make_unique<TrvActionParaList>());
  Bullets->Owner = Numbering->Owner = List->Owner = &Owner;
  TCommandDoc C;
  C.Text({"a", "b", "c"});
  SelectParas(C, 0, 1);
  const std::string Plain = C.Doc->RVF();
  Runner.PushForm("TfrmRVListGallery", {"rg1=#4"});
  ASSERT_TRUE(List->Execute(C.Doc.get()));
  EXPECT_EQ(C.Doc->GetUndoGroupType(), rvugList);
  const TRVListInfo& Template = *ListGalleryTemplateCopies(false).ListStyles().Items(3);
  EXPECT_TRUE(Bullets->ListLevels().IsEqual(Template.Levels()));
  SelectParas(C, 0, 1);
  Bullets->Update(C.Doc.get());
  EXPECT_TRUE(Bullets->Checked);
  // A numbered template, new list from 5.
  SelectParas(C, 2, 2);
  Runner.PushForm("TfrmRVListGallery", {"pc=#1", "rg2=#5", "cmbNumbering=#0", "seStartFrom=5"});
  ASSERT_TRUE(List->Execute(C.Doc.get()));
  int32_t ListNo = -1, Level = 0, Start = 0;
  bool Reset = false;
  C.D().GetListMarkerInfo(ParaStarts(C)[2], ListNo, Level, Start, Reset);
  EXPECT_TRUE(Reset);
  EXPECT_EQ(Start, 5);
  EXPECT_TRUE(Numbering->ListLevels().IsEqual(ListGalleryTemplateCopies(true).ListStyles().Items(4)->Levels()));
  // "None" removes the lists; Undo of each step gives back the document as it was.
  SelectParas(C, 0, 2);
  Runner.PushForm("TfrmRVListGallery", {"pc=#0", "rg1=#0"});
  ASSERT_TRUE(List->Execute(C.Doc.get()));
  for (int P : ParaStarts(C)) EXPECT_EQ(ListOf(C, P), -1);
  C.Doc->Undo();
  C.Doc->Undo();
  C.Doc->Undo();
  EXPECT_EQ(C.Doc->RVF(), Plain);
  // Cancel changes nothing.
  const std::string Before = C.Doc->RVF();
  Runner.PushForm("TfrmRVListGallery", {"rg1=#2"}, mrCancel);
  List->Execute(C.Doc.get());
  EXPECT_EQ(C.Doc->RVF(), Before);
}

// ---- Customize List ----

TEST_F(ListActionsTest, CustomizeShowsLevelsOneToNineAndEveryListType) {
  TfrmRVParaList F;
  InitOnDefaults<TrvActionParaNumbering>(F);
  EXPECT_EQ(F.lstLevels->Items.size(), 9u);
  EXPECT_EQ(F.seLevels->Value, 9);
  EXPECT_EQ(F.seLevels->MaxValue, 9);
  struct TCase {
    int Item;
    TRVListType Type;
    int Page;
  };
  const TCase Cases[] = {{1, rvlstDecimal, 1},    {2, rvlstUpperRoman, 1}, {3, rvlstLowerRoman, 1},
                         {4, rvlstUpperAlpha, 1}, {5, rvlstLowerAlpha, 1}, {6, rvlstPicture, 2},
                         {0, rvlstBullet, 0}};
  for (const TCase& K : Cases) {
    F.CtlSetItemIndex(*F.cmbNumbers, K.Item);
    F.cmbNumbersClick();
    EXPECT_EQ(F.Edited().Levels().Items(0)->ListType, K.Type) << K.Item;
    EXPECT_EQ(F.nb->ItemIndex, K.Page) << K.Item;
  }
  // Count from 3 to 5 adds two levels; down to 2 hides them but keeps them.
  TRVListInfo Three;
  for (int I = 0; I < 3; ++I) Three.Levels().Add();
  F.Init(Three);
  SetSpinValue(*F.seLevels, 5);
  F.seLevelsChange();
  EXPECT_EQ(F.Edited().Levels().Count(), 5);
  EXPECT_EQ(F.lstLevels->Items.size(), 5u);
  SetSpinValue(*F.seLevels, 2);
  F.seLevelsChange();
  EXPECT_EQ(F.lstLevels->Items.size(), 2u);
  TRVListInfo Out;
  F.GetListStyle(Out);
  EXPECT_EQ(Out.Levels().Count(), 5);
}

TEST_F(ListActionsTest, NumberFormatsShowMarkersAndStorePlaceholders) {
  struct TCase {
    const char* Format;
    int Level;
    const char* Shown;
  };
  const TCase Shown[] = {{"%0:s.%1:s.%2:s.", 2, "<L1>.<L2>.<L3>."},
                         {"%0:s.%1:s.", 0, "<L1>.."},
                         {"(%4:s)", 4, "(<L5>)"},
                         {"100%%", 0, "100%%"},
                         {"%d", 0, "%d"}};
  for (const TCase& K : Shown) EXPECT_EQ(ListFormatToMarkers(K.Format, K.Level), K.Shown) << K.Format;
  struct TBack {
    const char* Text;
    int Level;
    const char* Format;
  };
  const TBack Back[] = {
      {"<L1>.<L2>.<L3>)", 2, "%0:s.%1:s.%2:s)"}, {"<L1>-<L2>", 0, "%0:s-<L2>"}, {"100%%", 0, "100%%"}};
  for (const TBack& K : Back) EXPECT_EQ(ListMarkersToFormat(K.Text, K.Level), K.Format) << K.Text;

  // Through the dialog, level 3 of a decimal list.
  TfrmRVParaList F;
  InitOnDefaults<TrvActionParaNumbering>(F,
                                         [](TRVListInfo& S) { S.Levels().Items(2)->FormatString = "%0:s.%1:s.%2:s."; });
  F.CtlSetItemIndex(*F.lstLevels, 2);
  F.lstLevelsClick();
  EXPECT_EQ(F.txtNumbers->Text, "<L1>.<L2>.<L3>.");
  EXPECT_EQ(F.cmbLevel->Items.size(), 3u);
  EXPECT_FALSE(F.btnInsert->Enabled);
  F.CtlSetText(*F.txtNumbers, "<L3>)");
  F.txtNumbersChange();
  EXPECT_EQ(F.Edited().Levels().Items(2)->FormatString, "%2:s)");
  // Insert puts the chosen level's marker at the caret.
  F.CtlSetItemIndex(*F.cmbLevel, 0);
  F.cmbLevelClick();
  EXPECT_TRUE(F.btnInsert->Enabled);
  F.CtlSetSelStart(*F.txtNumbers, 0);
  F.ClickButton(*F.btnInsert);
  EXPECT_EQ(F.Edited().Levels().Items(2)->FormatString, "%0:s%2:s)");
  // The marker put in is selected.
  EXPECT_EQ(F.txtNumbers->Text, "<L1><L3>)");
  EXPECT_EQ(F.txtNumbers->SelStart, 0);
  EXPECT_EQ(F.txtNumbers->SelLength, 4);
  // At level 1 the level-2 marker stays literal.
  F.CtlSetItemIndex(*F.lstLevels, 0);
  F.lstLevelsClick();
  F.CtlSetText(*F.txtNumbers, "<L1>/<L2>");
  F.txtNumbersChange();
  EXPECT_EQ(F.Edited().Levels().Items(0)->FormatString, "%0:s/<L2>");
}

// A click on a sample line of the preview shows that line's level; lines run top to bottom by
// level, and the shown level's own lines (highlighted, not links) take no click.
TEST_F(ListActionsTest, AClickOnAPreviewLineShowsItsLevel) {
  TfrmRVParaList F;
  InitOnDefaults<TrvActionParaNumbering>(F);
  const int Levels = static_cast<int>(F.lstLevels->Items.size());
  ASSERT_GE(Levels, 3);
  const int32_t W = F.rv->Bounds.Width(), H = F.rv->Bounds.Height();
  TBitmap Screen(W, H);
  F.rv->OnPaint(Screen.Canvas(), TRect{0, 0, W, H});
  // The level each line shows, top to bottom, once each (a click anywhere along the line; deep
  // levels begin past the preview's right edge).
  std::vector<int> Shown;
  for (int32_t Y = 0; Y < H; ++Y) {
    int Now = -1;
    for (int32_t X = 0; X < W && Now < 0; X += 4) {
      F.CtlSetItemIndex(*F.lstLevels, -1);
      F.rv->OnMouseDown(X, Y, TRect{0, 0, W, H});
      Now = F.lstLevels->ItemIndex;
    }
    if (Now >= 0 && (Shown.empty() || Shown.back() != Now)) Shown.push_back(Now);
  }
  ASSERT_GE(Shown.size(), 3u);
  for (size_t I = 0; I < Shown.size(); ++I) EXPECT_EQ(Shown[I], static_cast<int>(I) + 1);
  // A click below the last line changes nothing.
  F.CtlSetItemIndex(*F.lstLevels, 2);
  F.rv->OnMouseDown(W / 2, H - 1, TRect{0, 0, W, H});
  EXPECT_EQ(F.lstLevels->ItemIndex, 2);
}

TEST_F(ListActionsTest, HostileNumberFormatsAreRefusedAndTheLevelKeepsItsFormat) {
  for (const char* Typed : {"%d", "%x", "%999:s", "50%", "%s", "%5:d", "%9:s", "%-300:s"}) {
    TfrmRVParaList F;
    InitOnDefaults<TrvActionParaNumbering>(F);
    F.CtlSetText(*F.txtNumbers, Typed);
    F.txtNumbersChange();
    EXPECT_EQ(F.Edited().Levels().Items(0)->FormatString, "%0:s.") << Typed;
    EXPECT_FALSE(F.FormatError.empty()) << Typed;
    // OK tells why and keeps the dialog open.
    Runner.PushMessage(mrOk);
    F.ModalResult = mrNone;
    F.ClickButton(*F.btnOk);
    EXPECT_EQ(F.ModalResult, mrNone) << Typed;
    ASSERT_FALSE(Runner.Messages().empty());
    EXPECT_NE(Runner.Messages().back().find("ormat"), std::string::npos) << Runner.Messages().back();
  }
  EXPECT_THROW(CheckListNumberFormat("%3:s", 3), EConvertError);
  EXPECT_NO_THROW(CheckListNumberFormat("%2:s.%%", 3));
}

TEST_F(ListActionsTest, CustomizeRemembersTheLastBulletAndNumberFormat) {
  TfrmRVParaList F;
  InitOnDefaults<TrvActionParaBullets>(F);
  // A bullet level switched to numbers right after it was selected: its own placeholder, "Arial".
  F.CtlSetItemIndex(*F.lstLevels, 1);
  F.lstLevelsClick();
  F.CtlSetItemIndex(*F.cmbNumbers, 1);
  F.cmbNumbersClick();
  const TRVListLevel& L = *F.Edited().Levels().Items(1);
  EXPECT_EQ(L.ListType, rvlstDecimal);
  EXPECT_EQ(L.FormatString, "%1:s.");
  EXPECT_EQ(L.FontOrNull()->GetName(), "Arial");
  // Back to "bullet": the remembered bullet and font come back.
  F.CtlSetItemIndex(*F.cmbNumbers, 0);
  F.cmbNumbersClick();
  EXPECT_EQ(L.ListType, rvlstBullet);
  EXPECT_EQ(L.FormatString, "o");
  EXPECT_EQ(L.FontOrNull()->GetName(), "Courier New");
  // And numbers again: the number format typed before.
  F.CtlSetItemIndex(*F.cmbNumbers, 1);
  F.cmbNumbersClick();
  F.CtlSetText(*F.txtNumbers, "[<L2>]");
  F.txtNumbersChange();
  F.CtlSetItemIndex(*F.cmbNumbers, 0);
  F.cmbNumbersClick();
  F.CtlSetItemIndex(*F.cmbNumbers, 4);
  F.cmbNumbersClick();
  EXPECT_EQ(L.FormatString, "[%1:s]");
  EXPECT_EQ(L.ListType, rvlstUpperAlpha);
}

TEST_F(ListActionsTest, BulletsFromPresetsTheSymbolDialogAndPictures) {
  TfrmRVParaList F;
  InitOnDefaults<TrvActionParaBullets>(F);
  TRVListLevel& L = *F.Edited().Levels().Items(0);
  F.CtlSetItemIndex(*F.rgBullet, 3);
  F.rgBulletClick();
  EXPECT_EQ(L.FormatString, "q");
  EXPECT_EQ(L.FontOrNull()->GetName(), "Wingdings");
  // The Unicode entry of the symbol dialog makes a Unicode bullet.
  Runner.PushForm([](TfrmRVBase& Form) {
    EXPECT_EQ(Form.ClassName(), "TfrmRVInsertSymbol");
    EXPECT_EQ(Form.HelpContext, 90501);
    auto& S = static_cast<TfrmRVInsertSymbol&>(Form);
    S.Init(0x2022, "DejaVu Sans", 1);
    return static_cast<int>(mrOk);
  });
  F.ClickButton(*F.btnBullet);
  EXPECT_EQ(L.ListType, rvlstUnicodeBullet);
  EXPECT_EQ(L.FormatStringW, u"\u2022");
  EXPECT_TRUE(BulletPresets()[3].Unicode);
  // A double click on a preset cell opens the same dialog.
  int SymbolShown = 0;
  Runner.PushForm([&](TfrmRVBase& Form) {
    EXPECT_EQ(Form.ClassName(), "TfrmRVInsertSymbol");
    ++SymbolShown;
    return static_cast<int>(mrCancel);
  });
  F.rgBullet->OnDblClick();
  EXPECT_EQ(SymbolShown, 1);
  // A file that is no picture: the message, and the level stays as it was.
  const fs::path Bad = fs::temp_directory_path() / ("quillamy-list-" + std::to_string(::getpid()) + ".png");
  std::ofstream(Bad) << "not a picture";
  F.CtlSetItemIndex(*F.cmbNumbers, 6);
  F.cmbNumbersClick();
  ASSERT_EQ(L.ListType, rvlstPicture);
  Runner.PushFile(Bad.string());
  Runner.PushMessage(mrOk);
  F.ClickButton(*F.btnImage);
  EXPECT_EQ(Runner.Messages().size(), 1u);
  EXPECT_FALSE(L.HasPicture());
  // A double click on the picture opens it as the button does.
  Runner.PushFile(Bad.string());
  Runner.PushMessage(mrOk);
  F.img->OnDblClick();
  EXPECT_EQ(Runner.Messages().size(), 2u);
  fs::remove(Bad);
  // A real picture goes in.
  const fs::path Good = fs::path(QUILLAMY_TEST_DATA) / "../../commands/list_pictures/square_bullet.png";
  Runner.PushFile(Good.string());
  F.ClickButton(*F.btnImage);
  EXPECT_TRUE(L.HasPicture());
}

}  // namespace
}  // namespace quillamy::test
