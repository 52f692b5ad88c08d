// The formatting dialogs with mixed selections: what the selection has in common shows, what
// differs shows undetermined and stays as it was on OK; the four-sides rules, the fill-colour
// targets and its refusal of OK without a colour, the border sample and side keys; and the
// colour commands (hints, hover backgrounds, padding, the document background, cells, popup).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/border_dialogs.h"
#include "commands/color_actions.h"
#include "commands/control_panel.h"
#include "commands/fill_color_dialog.h"
#include "commands/font_dialog.h"
#include "commands/four_sides_dialog.h"
#include "commands/hyperlink_dialogs.h"
#include "commands/item_dialogs.h"
#include "commands/language_registry.h"
#include "commands/para_actions.h"
#include "commands/para_dialog.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/text_actions.h"
#include "editing/rv_undo_group_types.h"
#include "platform/base/code_pages.h"
#include "platform/base/scope_guard.h"
#include "platform/fonts/font_lists.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/host/window_host.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy::test {
namespace {

class TFormatDialogTest : public TCommandTest {
 protected:
  void SetUp() override {
    TCommandTest::SetUp();
    SetDialogRunner(&Runner);
  }
  void TearDown() override {
    SetDialogRunner(nullptr);
    TCommandTest::TearDown();
  }
  TRVScriptedDialogRunner Runner;
};

const TFontInfo& TextStyleOf(TCommandDoc& Doc, int ItemNo) {
  return *Doc.Style.TextStyles().Items(Doc.D().GetItemStyle(ItemNo));
}
const TParaInfo& ParaStyleOf(TCommandDoc& Doc, int ItemNo) {
  return *Doc.Style.ParaStyles().Items(Doc.D().GetItemPara(ItemNo));
}

// "small" in style 0 (size 10) and "large" in style 1 (size 14), both condensed by 3.
struct TTwoSizes : TCommandDoc {
  TTwoSizes() {
    // Style 1 of the default sheet: made equal to style 0 but for the size.
    Style.TextStyles().Items(1)->Assign(Style.TextStyles().Items(0));
    Style.TextStyles().Items(1)->Size = 14;
    Style.TextStyles().Items(0)->CharSpacing = Style.TextStyles().Items(1)->CharSpacing = -3;
    D().AddTextTag("small ", 0, 0, 0);
    D().AddTextTag("large", 1, 0, 0);
    D().GetItem(1)->SetContinuesPara(true);
    Doc->Format();
    D().SetSelectionBounds(0, 1, 1, 6);
  }
};

TEST_F(TFormatDialogTest, FontDialogShowsWhatIsCommonAndOKKeepsWhatWasNotTouched) {
  TTwoSizes Doc;
  TrvActionFontEx FontEx;
  Runner.PushForm([](TfrmRVBase& Base) {
    auto& F = dynamic_cast<TfrmRVFont&>(Base);
    EXPECT_TRUE(F.cmbSize->Text.empty()) << "the sizes differ";
    EXPECT_EQ(F.cmbFont->Text, "Arial");
    EXPECT_EQ(F.cbB->State, cbUnchecked);
    EXPECT_FALSE(F.cmbColor->Indeterminate);
    EXPECT_TRUE(F.rbCond->Checked);
    EXPECT_FALSE(F.seSpacing->Indeterminate);
    EXPECT_EQ(F.seSpacing->Value, 3);
    // Only the colour changes.
    TRVScriptedDialogRunner::SetControlValue(F, "cmbColor", "$0000FF");
    return mrOk;
  });
  ASSERT_TRUE(FontEx.Execute(Doc.Doc.get()));
  for (int I : {0, 1}) {
    EXPECT_EQ(TextStyleOf(Doc, I).Color, 0x0000FF);
    EXPECT_EQ(TextStyleOf(Doc, I).CharSpacing, -3);
  }
  EXPECT_EQ(TextStyleOf(Doc, 0).Size, 10);
  EXPECT_EQ(TextStyleOf(Doc, 1).Size, 14);
  // A size typed as text that is no number counts as 10; Cancel changes nothing.
  Runner.PushForm("TfrmRVFont", {"cmbSize=abc"});
  FontEx.Execute(Doc.Doc.get());
  ASSERT_EQ(Doc.D().GetItemCount(), 1) << "the two runs became equal and joined";
  EXPECT_EQ(TextStyleOf(Doc, 0).Size, 10);
  const std::string Before = Doc.Doc->RVF();
  Runner.PushForm("TfrmRVFont", {"cmbSize=20"}, mrCancel);
  FontEx.Execute(Doc.Doc.get());
  EXPECT_EQ(Doc.Doc->RVF(), Before);
}

// Choosing a face refills the size list and the script list with that face's; the typed size
// and the chosen script stay chosen where the new lists have them.
TEST_F(TFormatDialogTest, FontDialogRefillsSizesAndScriptsPerFace) {
  TfrmRVFont F;
  F.FormActivate();
  EXPECT_EQ(F.cmbFont->Items, FontFamilyList());
  F.cmbSize->Text = "14";
  TRVScriptedDialogRunner::SetControlValue(F, "cmbFont", "Liberation Sans");
  ASSERT_GE(F.cmbFont->ItemIndex, 0);
  TRVScriptedDialogRunner::SetControlValue(F, "cmbCharset", "#" + std::to_string(F.ItemOfCharset(RUSSIAN_CHARSET)));
  ASSERT_EQ(F.CharsetOfItem(F.cmbCharset->ItemIndex), RUSSIAN_CHARSET);
  bool SomeFaceLacksCyrillic = false;
  for (const char* Face : {"Garuda", "Symbola", "Liberation Serif", "DejaVu Sans Mono"}) {
    SCOPED_TRACE(Face);
    TRVScriptedDialogRunner::SetControlValue(F, "cmbFont", Face);
    ASSERT_GE(F.cmbFont->ItemIndex, 0);
    const std::vector<TFontScript> Scripts = FaceScripts(Face);
    std::vector<std::string> Names = {LanguageMessage(317)};
    bool HasCyrillic = false;
    for (const TFontScript& S : Scripts) {
      Names.push_back(S.Name);
      HasCyrillic = HasCyrillic || S.Charset == RUSSIAN_CHARSET;
    }
    SomeFaceLacksCyrillic = SomeFaceLacksCyrillic || !HasCyrillic;
    EXPECT_EQ(F.cmbCharset->Items, Names);
    if (HasCyrillic) {
      EXPECT_EQ(F.CharsetOfItem(F.cmbCharset->ItemIndex), RUSSIAN_CHARSET);
    } else {
      EXPECT_EQ(F.cmbCharset->ItemIndex, -1) << "the face has no Cyrillic";
      TRVScriptedDialogRunner::SetControlValue(F, "cmbFont", "Liberation Sans");
      TRVScriptedDialogRunner::SetControlValue(F, "cmbCharset", "#" + std::to_string(F.ItemOfCharset(RUSSIAN_CHARSET)));
    }
    EXPECT_EQ(F.cmbSize->Text, "14");
    ASSERT_GE(F.cmbSize->ItemIndex, 0);
    EXPECT_EQ(F.cmbSize->Items[static_cast<size_t>(F.cmbSize->ItemIndex)], "14");
  }
  EXPECT_TRUE(SomeFaceLacksCyrillic);
}

// The four office radio buttons have pictures: Expanded and Condensed are symmetric left to
// right and differ; Up is Down upside down.
TEST_F(TFormatDialogTest, FontDialogRadioButtonsHavePictures) {
  TfrmRVFont F;
  const auto Picture = [](const TRVDlgControl& C) {
    EXPECT_TRUE(C.OnDrawItem) << C.Name;
    std::vector<std::vector<bool>> Dark(16, std::vector<bool>(16));
    if (!C.OnDrawItem) return Dark;
    TRasterCanvas Canvas(16, 16, ScreenDeviceCaps(), 0xFFFFFF);
    C.OnDrawItem(Canvas, TRect{0, 0, 16, 16}, 0, false);
    int Count = 0;
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 16; ++X) Count += Dark[Y][X] = Canvas.GetDevicePixel(X, Y) == ColorToRGB(clWindowText);
    EXPECT_GT(Count, 12) << C.Name;
    return Dark;
  };
  const auto Exp = Picture(*F.rbExp), Cond = Picture(*F.rbCond), Down = Picture(*F.rbDown), Up = Picture(*F.rbUp);
  EXPECT_NE(Exp, Cond);
  for (int Y = 0; Y < 16; ++Y) {
    for (int X = 0; X < 16; ++X) {
      EXPECT_EQ(Exp[Y][X], Exp[Y][15 - X]) << X << "," << Y;
      EXPECT_EQ(Cond[Y][X], Cond[Y][15 - X]) << X << "," << Y;
      EXPECT_EQ(Up[Y][X], Down[15 - Y][X]) << X << "," << Y;
    }
  }
}

TEST_F(TFormatDialogTest, FontDialogSampleFollowsTheControls) {
  TfrmRVFont F;
  F.FormActivate();
  F.cmbSize->Text = "250";
  F.CtlSetCheckState(*F.cbB, cbChecked);
  F.UpdateSample();
  EXPECT_EQ(F.cmbSize->Text, "100");
  const TFontInfo& S = *F.Sample.Style().TextStyles().Items(0);
  EXPECT_EQ(S.Size, 100);
  EXPECT_TRUE(S.Style.Contains(fsBold));
  EXPECT_EQ(S.FontName, "Arial") << "no font chosen in the list";
  EXPECT_EQ(F.SampleTable->GetCell(0, 0)->GetItemTextA(1), LanguageMessage(324));
  // Condensed with an undetermined spacing sets 1 and limits it to 20.
  F.CtlSetRadioChecked(*F.rbCond, true);
  F.rbExpClick();
  EXPECT_EQ(F.seSpacing->Value, 1);
  EXPECT_EQ(F.seSpacing->MaxValue, 20);
}

// The samples are built on their own items: the font sample is one line ">>>   " (grey), the
// sample words (in the dialog's font), "   <<<" (grey); the border sample one paragraph of three
// lines of text. The sample words go into the middle item.
TEST_F(TFormatDialogTest, SamplesAreBuiltOnTheirItems) {
  TfrmRVFont F;
  F.FormActivate();
  F.SampleText = "Chosen words";
  F.UpdateSample();
  const TRVTableCellData& Cell = *F.SampleTable->GetCell(0, 0);
  ASSERT_EQ(Cell.GetItemCount(), 3);
  struct TItem {
    const char* Text;
    int Style;
  };
  const TItem Expected[] = {{">>>   ", 1}, {"Chosen words", 0}, {"   <<<", 1}};
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Cell.GetItemTextA(I), Expected[I].Text) << I;
    EXPECT_EQ(Cell.GetItemStyle(I), Expected[I].Style) << I;
    EXPECT_EQ(Cell.IsParaStart(I), I == 0) << I;
  }
  TfrmRVParaBrdr B;
  const TRVTableCellData& Lines = *B.SampleTable->GetCell(0, 0);
  ASSERT_EQ(Lines.GetItemCount(), 3);
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Lines.GetItemTextA(I), LanguageMessage(500)) << I;
    EXPECT_EQ(Lines.IsParaStart(I), I == 0) << I;
    EXPECT_EQ(Lines.IsFromNewLine(I), true) << I;
  }
}

// The sample's words are the language's: in Russian they read as Cyrillic, not as the bytes
// of its code page taken for Western letters.
TEST_F(TFormatDialogTest, FontDialogSampleShowsTheLanguagesWords) {
  SwitchLanguage("Russian");
  const TScopeGuard Back([] { SwitchLanguage("English (US)"); });
  TfrmRVFont F;
  F.FormActivate();
  F.UpdateSample();
  const TRVTableCellData& Cell = *F.SampleTable->GetCell(0, 0);
  const std::u16string Words = CodePageToUnicode(LanguageMessage(324), 1251);
  ASSERT_FALSE(Words.empty());
  EXPECT_GE(Words[0], u'\u0400');
  EXPECT_EQ(Cell.GetItemTextW(1), Words);
}

// Three paragraphs with left indents 0, 24 and 48, each with its own tabs.
struct TThreeParas : TCommandDoc {
  TThreeParas() {
    for (int I = 0; I < 3; ++I) {
      TParaInfo* P = I == 0 ? Style.ParaStyles().Items(0) : Style.ParaStyles().Add();
      P->LeftIndent = 24 * I;
      for (int32_t Pos : {24, 48, 72 + 24 * I}) {
        TRVTabInfo* T = P->Tabs().Add();
        T->SetPosition(Pos);
      }
      D().AddTextTag("paragraph " + std::to_string(I), 0, I == 0 ? 0 : Style.ParaStyles().Count() - 1, 0);
    }
    Doc->Format();
    D().SetSelectionBounds(0, 1, 2, 3);
  }
};

TEST_F(TFormatDialogTest, ParagraphDialogLeavesDifferingIndentsAndIntersectsTabs) {
  TThreeParas Doc;
  const std::string Before = Doc.Doc->RVF();
  TrvActionParagraph Para;
  Runner.PushForm([](TfrmRVBase& Base) {
    auto& F = dynamic_cast<TfrmRVPara&>(Base);
    EXPECT_TRUE(F.seLeftIndent->Indeterminate);
    EXPECT_FALSE(F.seRightIndent->Indeterminate);
    EXPECT_EQ(F.lstTabs->Items, (std::vector<std::string>{"24", "48"}));
    EXPECT_EQ(F.cmbLineSpacing->ItemIndex, 0);
    EXPECT_EQ(F.cbKeepWithNext->State, cbUnchecked);
    return mrOk;
  });
  Para.Execute(Doc.Doc.get());
  EXPECT_EQ(Doc.Doc->RVF(), Before) << "OK without a change changes nothing";
  for (int I = 0; I < 3; ++I) EXPECT_EQ(ParaStyleOf(Doc, I).LeftIndent, 24 * I);

  // Deleting 24 and 48 lists them, and every paragraph keeps its own other tab.
  Runner.PushForm([](TfrmRVBase& Base) {
    auto& F = dynamic_cast<TfrmRVPara&>(Base);
    EXPECT_EQ(F.lblDelTabList->Caption, "(None)");
    for (const char* Pos : {"48", "24"}) {
      TRVScriptedDialogRunner::SetControlValue(F, "seTabPos", Pos);
      F.ClickButton(*F.btnDelete);
    }
    EXPECT_EQ(F.lblDelTabList->Caption, "24; 48.");
    return mrOk;
  });
  Para.Execute(Doc.Doc.get());
  for (int I = 0; I < 3; ++I) {
    ASSERT_EQ(ParaStyleOf(Doc, I).Tabs().Count(), 1);
    EXPECT_EQ(ParaStyleOf(Doc, I).Tabs().Items(0)->GetPosition(), 72 + 24 * I);
  }
  Runner.PushForm([](TfrmRVBase& Base) {
    auto& F = dynamic_cast<TfrmRVPara&>(Base);
    F.ClickButton(*F.btnDeleteAll);
    EXPECT_EQ(F.lblDelTabList->Caption, "All.");
    return mrOk;
  });
  Para.Execute(Doc.Doc.get());
  for (int I = 0; I < 3; ++I) EXPECT_EQ(ParaStyleOf(Doc, I).Tabs().Count(), 0);
}

TEST_F(TFormatDialogTest, ParagraphDialogValuesAndCoupling) {
  TfrmRVPara F;
  F.FormActivate();
  // Hanging 30 with the left indent at 10 and a minimum of 0 raises the left indent to 30.
  F.seLeftIndent->MinValue = 0;
  TRVScriptedDialogRunner::SetControlValue(F, "seLeftIndent", "10");
  TRVScriptedDialogRunner::SetControlValue(F, "rbNegative", "1");
  TRVScriptedDialogRunner::SetControlValue(F, "seFirstLineIndent", "30");
  EXPECT_EQ(F.seLeftIndent->Value, 30);
  // Multiple: "by" 3 when it was empty; another item empties it.
  TRVScriptedDialogRunner::SetControlValue(F, "cmbLineSpacing", "#2");
  EXPECT_TRUE(F.seLineSpacingValue->Indeterminate);
  TRVScriptedDialogRunner::SetControlValue(F, "cmbLineSpacing", "#3");
  double By = 0;
  ASSERT_TRUE(F.LineSpacingValue(By));
  EXPECT_EQ(By, 3);
  // A stop set at 100 with a dashed leader and deleted again.
  TRVScriptedDialogRunner::SetControlValue(F, "seTabPos", "100");
  TRVScriptedDialogRunner::SetControlValue(F, "rgLeader", "#2");
  F.ClickButton(*F.btnSet);
  ASSERT_EQ(F.Tabs().Count(), 1);
  EXPECT_EQ(F.Tabs().Items(0)->Leader, "-");
  F.ClickButton(*F.btnDelete);
  EXPECT_EQ(F.Tabs().Count(), 0);
  EXPECT_EQ(F.lblDelTabList->Caption, "100.");
  EXPECT_TRUE(F.TabsModified);
}

// Each tab stop of the list shows the small icon of its alignment, the one the alignment group
// shows for that alignment.
TEST_F(TFormatDialogTest, TheTabListShowsEachStopsAlignmentIcon) {
  TfrmRVPara F;
  F.FormActivate();
  for (const auto& [Pos, Align] : {std::pair{"100", "#2"}, std::pair{"40", "#1"}, std::pair{"70", "#0"}}) {
    TRVScriptedDialogRunner::SetControlValue(F, "seTabPos", Pos);
    TRVScriptedDialogRunner::SetControlValue(F, "rgTabAlign", Align);
    F.ClickButton(*F.btnSet);
  }
  EXPECT_EQ(F.lstTabs->Items, (std::vector<std::string>{"40", "70", "100"}));
  EXPECT_EQ(F.lstTabs->ItemIcons, (std::vector<std::string>{"#1", "#0", "#2"}));
  ASSERT_TRUE(F.lstTabs->OnDrawItemIcon && F.rgTabAlign->OnDrawItem);
  for (int Align = 0; Align < 3; ++Align) {
    TRasterCanvas Icon(16, 16, ScreenDeviceCaps(), 0xFFFFFF), Item(16, 16, ScreenDeviceCaps(), 0xFFFFFF);
    F.lstTabs->OnDrawItemIcon(Icon, TRect{0, 0, 16, 16}, Align);
    F.rgTabAlign->OnDrawItem(Item, TRect{0, 0, 16, 16}, Align, false);
    int Dark = 0;
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 16; ++X) {
        EXPECT_EQ(Icon.GetDevicePixel(X, Y), Item.GetDevicePixel(X, Y)) << Align << " " << X << "," << Y;
        Dark += Icon.GetDevicePixel(X, Y) == ColorToRGB(clWindowText);
      }
    EXPECT_GT(Dark, 20) << Align;
  }
}

TEST_F(TFormatDialogTest, FourSidesAverageAndTheEqualSwitch) {
  struct TCase {
    int32_t L, T, R, B;
    int32_t Average;
  };
  for (const TCase& C : {TCase{1, 2, 3, 5, 2}, TCase{-50, -50, -50, -1, -37}}) {
    TfrmRVFourSides F;
    F.SetValues(C.L, C.T, C.R, C.B, true, true, true, true);
    EXPECT_FALSE(F.cbEqual->Checked);
    F.Visible = true;  // the user's click: the dialog shows
    TRVScriptedDialogRunner::SetControlValue(F, "cbEqual", "1");
    for (TRVDlgControl* S : {F.seLeft, F.seTop, F.seRight, F.seBottom}) EXPECT_EQ(S->Value, C.Average);
  }
  TfrmRVFourSides F;
  F.SetValues(5, 5, 5, 5, true, true, true, true);
  F.Visible = true;
  EXPECT_TRUE(F.cbEqual->Checked);
  TRVScriptedDialogRunner::SetControlValue(F, "seLeft", "7");
  for (TRVDlgControl* S : {F.seTop, F.seRight, F.seBottom}) EXPECT_EQ(S->Value, 7);
  F.SetValues(0, 0, 0, 0, false, false, false, false);
  EXPECT_TRUE(F.cbEqual->Checked) << "four undetermined sides are equal";
  int32_t L, T, R, B;
  bool DL, DT, DR, DB;
  F.GetValues(L, T, R, B, DL, DT, DR, DB);
  EXPECT_FALSE(DL || DT || DR || DB);
  TfrmRVSpacing S;
  EXPECT_EQ(S.seTop->MinValue, -1);
  EXPECT_EQ(S.seTop->MaxValue, 30);
  EXPECT_EQ(S.Caption, "Cell Spacing");
}

// The handlers that keep the four sides equal and take the grid's colour answer the user only:
// before the dialog shows (an opener still filling it in) they change nothing; while ShowModal
// shows it they work.
TEST_F(TFormatDialogTest, EqualSidesAndTheGridAnswerOnlyWhileTheDialogShows) {
  TfrmRVFourSides F;
  F.SetValues(1, 2, 3, 5, true, true, true, true);
  F.CtlSetChecked(*F.cbEqual, true);
  F.cbEqualClick();
  F.seTopChange(*F.seLeft);
  EXPECT_EQ(F.seTop->Value, 2);
  EXPECT_EQ(F.seBottom->Value, 5);
  EXPECT_FALSE(F.Visible);
  Runner.PushForm([](TfrmRVBase& Base) {
    auto& Shown = static_cast<TfrmRVFourSides&>(Base);
    EXPECT_TRUE(Shown.Visible);
    Shown.cbEqualClick();
    return static_cast<int>(mrOk);
  });
  EXPECT_EQ(ShowModal(F), mrOk);
  EXPECT_FALSE(F.Visible);
  for (TRVDlgControl* S : {F.seLeft, F.seTop, F.seRight, F.seBottom}) EXPECT_EQ(S->Value, 2);

  TfrmRVFillColor Fill;
  Fill.rvcg->Color = 0x00FF00;
  Fill.rvcg->Indeterminate = false;
  Fill.rvcgColorChange();
  EXPECT_TRUE(Fill.ColorIndeterminate());
  Fill.Visible = true;
  Fill.rvcgColorChange();
  EXPECT_FALSE(Fill.ColorIndeterminate());
  EXPECT_EQ(Fill.ChosenColor(), 0x00FF00);
}

// The colour combos of the formatting dialogs take the colour dialog the command settings give,
// for their "More Colors...".
TEST_F(TFormatDialogTest, ColourCombosTakeTheCommandSettingsColourDialog) {
  TRVColorDialog Dialog;
  RVASettings().ColorDialog = &Dialog;
  const TScopeGuard Back([] { RVASettings().ColorDialog = nullptr; });
  TfrmRVParaBrdr Border;
  Border.ExternalColorDialog = &Dialog;
  Border.FormActivate();
  TfrmRVItemProp Item;
  Item.ExternalColorDialog = &Dialog;
  Item.FormActivate();
  TfrmRVHypProp Link;
  TfrmRVFont Font;
  Font.ColorDialog = &Dialog;
  Font.FormActivate();
  for (const TRVDlgControl* C :
       {Border.cmbColor, Item.cmbColor, Item.cmbBreakColor, Item.cmbTableColor, Item.cmbCellColor, Link.cmbText,
        Link.cmbTextBack, Link.cmbHoverText, Link.cmbHoverTextBack, Font.cmbColor})
    EXPECT_EQ(C->ColorDialog, &Dialog) << C->Name;
}

// The column headings of the spacing dialog sit in a row of their own: under the group box's
// caption (its first 16 pixels) and above the boxes and labels they head, inside the box.
TEST_F(TFormatDialogTest, CellSpacingHeadingsClearTheGroupCaptionAndTheBoxes) {
  TfrmRVSpacing S;
  const auto Overlap = [](const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
  };
  for (TRVDlgControl* Heading : {S.Label5, S.Label6}) {
    EXPECT_GE(Heading->Bounds.Top, 16) << Heading->Name;
    EXPECT_LE(Heading->Bounds.Bottom, S.gb->Bounds.Height()) << Heading->Name;
    for (int I = 0; I < S.ControlCount(); ++I) {
      const TRVDlgControl& C = S.Controls(I);
      if (&C == Heading || C.Parent != S.gb || C.Name == "Bevel1") continue;
      EXPECT_FALSE(Overlap(Heading->Bounds, C.Bounds)) << Heading->Name << " over " << C.Name;
    }
  }
  // The buttons stay inside the dialog, below the group box.
  EXPECT_GE(S.btnOk->Bounds.Top, S.gb->Bounds.Bottom);
  EXPECT_LE(S.btnOk->Bounds.Bottom, S.ClientHeight);
}

TEST_F(TFormatDialogTest, FillColorDialogNamesColoursAndRefusesOKWithoutOne) {
  TfrmRVFillColor F;
  F.SetColorIndeterminate(false);
  F.SetColor(static_cast<TColor>(RGB(12, 34, 56)));
  EXPECT_EQ(F.lblColor->Caption, "RGB(12,34,56)");
  EXPECT_TRUE(F.rvcg->Indeterminate);
  F.SetColor(clNone);
  EXPECT_EQ(F.lblColor->Caption, LanguageMessage(241));
  F.AddTarget(303, rvfctText);
  F.AddTarget(304, rvfctParagraph);
  F.CtlSetItemIndex(*F.cmb, 0);
  F.FormActivate();
  EXPECT_FALSE(F.btnPadding->Enabled);
  TRVScriptedDialogRunner::SetControlValue(F, "cmb", "#1");
  EXPECT_TRUE(F.btnPadding->Enabled);

  TfrmRVFillColor Empty;
  Runner.PushForm("TfrmRVFillColor", {});
  Runner.PushForm("TfrmRVFillColor", {"rvcg=$00FF00"});
  EXPECT_EQ(ShowModal(Empty), mrOk);
  EXPECT_EQ(Runner.Messages(), std::vector<std::string>{LanguageMessage(302)});
  EXPECT_EQ(Empty.ChosenColor(), 0x00FF00);
}

TEST_F(TFormatDialogTest, FillColorPreselectsItsTargetAndAppliesThere) {
  struct TCase {
    const char* Name;
    std::function<void(TCommandDoc&, TRVTableItemInfo&)> Select;
    std::vector<std::string> Targets;
    int Preselected;
  };
  const std::vector<TCase> Cases = {
      {"caret in text",
       [](TCommandDoc& D, TRVTableItemInfo&) { D.D().SetSelectionBounds(0, 2, 0, 2); },
       {"text", "paragraph"},
       1},
      {"selected text",
       [](TCommandDoc& D, TRVTableItemInfo&) { D.D().SetSelectionBounds(0, 2, 0, 4); },
       {"text", "paragraph"},
       0},
      {"selected cells",
       [](TCommandDoc&, TRVTableItemInfo& T) { T.Select(0, 0, 0, 1); },
       {"text", "paragraph", "cell", "table"},
       2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCommandDoc Doc;
    TRVTableItemInfo& T = Doc.Table(2, 2);
    T.GetCell(0, 0)->Color = T.GetCell(0, 1)->Color = 0x123456;
    C.Select(Doc, T);
    TrvActionFillColor Fill;
    Runner.PushForm([&C](TfrmRVBase& Base) {
      auto& F = dynamic_cast<TfrmRVFillColor&>(Base);
      EXPECT_EQ(F.cmb->Items, C.Targets);
      EXPECT_EQ(F.cmb->ItemIndex, C.Preselected);
      if (C.Preselected == 2) {
        EXPECT_EQ(F.ChosenColor(), 0x123456);
      }
      TRVScriptedDialogRunner::SetControlValue(F, "rvcg", "$0000FF");
      F.ClickButton(*F.btnOk);
      return F.ModalResult;
    });
    Fill.Execute(Doc.Doc.get());
    if (C.Preselected == 2) {
      EXPECT_EQ(T.GetCell(0, 0)->Color, 0x0000FF);
      EXPECT_EQ(T.GetCell(1, 0)->Color, clNone);
      EXPECT_EQ(Doc.Doc->GetUndoGroupType(), rvugModifyItem);
    } else if (C.Preselected == 0) {
      EXPECT_EQ(TextStyleOf(Doc, 0).BackColor, clNone);
      EXPECT_EQ(Doc.Style.TextStyles().Items(Doc.D().GetItemStyle(1))->BackColor, 0x0000FF);
    } else {
      EXPECT_EQ(ParaStyleOf(Doc, 0).Background().Color, 0x0000FF);
    }
  }
}

// The width list draws item i as a line i + 1 pixels thick in the border colour (the automatic
// colour while that is undetermined).
TEST_F(TFormatDialogTest, TheParagraphBorderWidthListDrawsLinesInTheBorderColour) {
  TfrmRVParaBrdr F;
  ASSERT_TRUE(F.cmbWidth->OnDrawItem);
  for (const bool Determined : {false, true}) {
    F.cmbColor->Indeterminate = !Determined;
    F.cmbColor->Color = clRed;
    const TColorRef Line = ColorToRGB(Determined ? clRed : clWindowText);
    for (int Item = 0; Item < 6; ++Item) {
      TRasterCanvas Canvas(60, 24, ScreenDeviceCaps(), 0x00FF00);
      F.cmbWidth->OnDrawItem(Canvas, TRect{0, 0, 60, 24}, Item, false);
      int Thick = 0;
      for (int Y = 0; Y < 24; ++Y) Thick += Canvas.GetDevicePixel(30, Y) == Line;
      EXPECT_EQ(Thick, Item + 1) << Item << " " << Determined;
      EXPECT_EQ(Canvas.GetDevicePixel(30, 1), ColorToRGB(clWindow));
    }
  }
}

TEST_F(TFormatDialogTest, ParagraphBorderSampleAndSides) {
  TfrmRVParaBrdr F;
  F.FormActivate();
  TRVRect Offsets;
  Offsets.SetAll(5);
  F.SetBorderOffsets(Offsets, TRVBooleanRect(true));
  TRVScriptedDialogRunner::SetControlValue(F, "rgBorderType", "#1");
  TRVScriptedDialogRunner::SetControlValue(F, "cmbWidth", "#1");
  const TParaInfo& P = *F.Sample.Style().ParaStyles().Items(0);
  EXPECT_EQ(P.LeftIndent, 7);
  EXPECT_EQ(P.SpaceBefore, 7);
  EXPECT_EQ(P.RightIndent, 7);
  EXPECT_EQ(P.SpaceAfter, 7);
  EXPECT_FALSE(F.seIW->Enabled);
  TRVScriptedDialogRunner::SetControlValue(F, "rgBorderType", "#2");
  EXPECT_TRUE(F.seIW->Enabled);
  for (TRVDlgControl* B : {F.btnLeft, F.btnTop, F.btnRight, F.btnBottom}) EXPECT_TRUE(B->Down && !B->Flat);
  // Ctrl+L, T, R, B toggle the sides.
  struct TKey {
    char Key;
    TRVDlgControl* Button;
  };
  for (const TKey K : {TKey{'L', F.btnLeft}, TKey{'T', F.btnTop}, TKey{'R', F.btnRight}, TKey{'B', F.btnBottom}}) {
    EXPECT_TRUE(F.FormKeyDown(static_cast<uint16_t>(K.Key), true));
    EXPECT_FALSE(K.Button->Down);
    F.FormKeyDown(static_cast<uint16_t>(K.Key), true);
    EXPECT_TRUE(K.Button->Down);
  }
  // From no border, pressing a side switches to a single border.
  TRVScriptedDialogRunner::SetControlValue(F, "rgBorderType", "#0");
  F.ToggleSideButton(*F.btnLeft);
  F.ToggleSideButton(*F.btnLeft);
  EXPECT_EQ(F.rgBorderType->ItemIndex, rvbSingle);
}

TEST_F(TFormatDialogTest, ParagraphBorderDialogOnDisagreeingParagraphsChangesNothingOnOK) {
  TCommandDoc Doc;
  TParaInfo& Bordered = *Doc.Style.ParaStyles().Items(1);
  Bordered.Border().Style = rvbDouble;
  Bordered.Background().Color = clRed;
  // Indents that already clear the border.
  Bordered.LeftIndent = Bordered.RightIndent = Bordered.SpaceBefore = Bordered.SpaceAfter = 10;
  Doc.D().AddTextTag("plain", 0, 0, 0);
  Doc.D().AddTextTag("bordered", 0, 1, 0);
  Doc.Doc->Format();
  Doc.D().SetSelectionBounds(0, 1, 1, 3);
  const std::string Before = Doc.Doc->RVF();
  TrvActionParaBorder Border;
  Runner.PushForm([](TfrmRVBase& Base) {
    auto& F = dynamic_cast<TfrmRVParaBrdr&>(Base);
    EXPECT_EQ(F.rgBorderType->ItemIndex, -1);
    EXPECT_TRUE(F.BackColorIndeterminate);
    EXPECT_TRUE(F.lblBackColor->Caption.empty());
    return mrOk;
  });
  Border.Execute(Doc.Doc.get());
  EXPECT_EQ(Doc.Doc->RVF(), Before);
  // A width of 2 for both makes both bordered paragraphs clear their border.
  Runner.PushForm("TfrmRVParaBrdr", {"rgBorderType=#1", "cmbWidth=#1"});
  Border.Execute(Doc.Doc.get());
  EXPECT_EQ(ParaStyleOf(Doc, 0).Border().Style, rvbSingle);
  EXPECT_EQ(ParaStyleOf(Doc, 1).Border().Width, 2);
  EXPECT_EQ(ParaStyleOf(Doc, 1).Background().Color, clRed);
  EXPECT_GE(ParaStyleOf(Doc, 0).LeftIndent, 1);
}

// Paints a dialog's sample control into a white bitmap; the number of pixels that are not white.
int PaintedPixels(TRVDlgControl& Control) {
  TBitmap B(Control.Bounds.Width(), Control.Bounds.Height());
  B.Canvas().Brush().SetColor(clWhite);
  B.Canvas().FillRect(TRect{0, 0, B.GetWidth(), B.GetHeight()});
  Control.OnPaint(B.Canvas(), TRect{0, 0, B.GetWidth(), B.GetHeight()});
  int Count = 0;
  for (int32_t Y = 0; Y < B.GetHeight(); ++Y)
    for (int32_t X = 0; X < B.GetWidth(); ++X) Count += (B.GetPixel(X, Y) & 0xFFFFFF) != 0xFFFFFF;
  return Count;
}

TEST_F(TFormatDialogTest, TheSamplesAreEngineDocumentsThatPaintHeadless) {
  TfrmRVFont Font;
  Font.FormActivate();
  TfrmRVPara Para;
  Para.FormActivate();
  TfrmRVParaBrdr Border;
  Border.FormActivate();
  for (TRVDlgControl* C : {Font.rv, Para.rv, Border.rv}) {
    ASSERT_TRUE(C->OnPaint);
    EXPECT_GT(PaintedPixels(*C), 50) << C->Name;
  }
  // The font sample's baseline runs across the whole view.
  TBitmap B(Font.rv->Bounds.Width(), Font.rv->Bounds.Height());
  B.Canvas().Brush().SetColor(clWhite);
  B.Canvas().FillRect(TRect{0, 0, B.GetWidth(), B.GetHeight()});
  Font.rv->OnPaint(B.Canvas(), TRect{0, 0, B.GetWidth(), B.GetHeight()});
  bool Line = false;
  for (int32_t Y = 0; Y < B.GetHeight() && !Line; ++Y)
    Line = (B.GetPixel(1, Y) & 0xFFFFFF) != 0xFFFFFF && (B.GetPixel(B.GetWidth() - 2, Y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_TRUE(Line);
  // Esc closes the font dialog with Cancel.
  EXPECT_TRUE(Font.FormKeyDown(VK_ESCAPE));
  EXPECT_EQ(Font.ModalResult, mrCancel);
}

TEST_F(TFormatDialogTest, WithTabsTypedAsSpacesTheParagraphDialogHasNoTabPage) {
  TThreeParas Doc;
  Doc.Style.SpacesInTab = 4;
  const std::string Before = Doc.Doc->RVF();
  TrvActionParagraph Para;
  Runner.PushForm([](TfrmRVBase& Base) {
    auto& F = dynamic_cast<TfrmRVPara&>(Base);
    EXPECT_FALSE(F.ts2->TabVisible);
    return mrOk;
  });
  Para.Execute(Doc.Doc.get());
  EXPECT_EQ(Doc.Doc->RVF(), Before);
}

TEST_F(TFormatDialogTest, ColourHintsNameTheColourOnlyWithoutUserInterface) {
  TrvActionFontBackColor Back;
  Back.UserInterface = rvacNone;
  Back.SetColor(clNone);
  const std::string Long = LanguageMessage(187);
  const size_t Bar = Long.find('|');
  EXPECT_EQ(Back.Hint, Long.substr(0, Bar) + " (" + LanguageMessage(241) + ")|" + Long.substr(Bar + 1));
  Back.UserInterface = rvacAdvanced;
  Back.Localize();
  EXPECT_EQ(Back.Hint, Long);
  RVASettings().AddColorNameToHints = false;
  Back.UserInterface = rvacNone;
  Back.SetColor(clRed);
  EXPECT_EQ(Back.Hint, Long);
}

TEST_F(TFormatDialogTest, ColourCommandsChangeWhatTheySay) {
  TCommandDoc Doc;
  TFontInfo* Link = Doc.Style.TextStyles().Add();  // a link whose hover keeps its background
  Link->Jump = true;
  const int32_t LinkNo = Doc.Style.TextStyles().Count() - 1;
  TFontInfo* Other = Doc.Style.TextStyles().Add();  // a link with a hover background of its own
  Other->Jump = true;
  Other->HoverBackColor = clYellow;
  Doc.D().AddTextTag("link", LinkNo, 0, 0);
  Doc.D().AddTextTag("other", LinkNo + 1, 0, 0);
  Doc.D().GetItem(1)->SetContinuesPara(true);
  Doc.Doc->Format();
  Doc.D().SetSelectionBounds(0, 1, 1, 6);
  TrvActionFontBackColor Back;
  Back.UserInterface = rvacNone;
  Back.SetColor(clLime);
  Back.Execute(Doc.Doc.get());
  EXPECT_EQ(TextStyleOf(Doc, 0).HoverBackColor, clLime);
  EXPECT_EQ(TextStyleOf(Doc, 1).HoverBackColor, clYellow);
  EXPECT_EQ(TextStyleOf(Doc, 1).BackColor, clLime);

  TrvActionParaColorAndPadding Padding;
  Padding.UserInterface = rvacNone;
  Padding.SetColor(clAqua);
  Padding.Padding.Top = 10;
  Padding.UsePadding.SetValues(false, true, false, false);
  Padding.Execute(Doc.Doc.get());
  EXPECT_EQ(ParaStyleOf(Doc, 0).Background().Color, clAqua);
  EXPECT_EQ(ParaStyleOf(Doc, 0).SpaceBefore, 10);
  EXPECT_EQ(ParaStyleOf(Doc, 0).Background().BorderOffsets().Top, 10);

  // The document background marks the document modified only when backgrounds are saved.
  TrvActionColor Background;
  Background.UserInterface = rvacNone;
  Background.SetColor(clSilver);
  Doc.Doc->SetModified(false);
  Doc.Doc->SetRVFOptions(Doc.Doc->GetRVFOptions() & ~rvfoSaveBack);
  Background.Execute(Doc.Doc.get());
  EXPECT_FALSE(Doc.Doc->GetModified());
  Doc.Doc->SetRVFOptions(Doc.Doc->GetRVFOptions() | rvfoSaveBack);
  Background.Execute(Doc.Doc.get());
  EXPECT_TRUE(Doc.Doc->GetModified());
  EXPECT_EQ(Doc.Doc->GetColorProperty(), clSilver);

  // The system colour dialog starts at yellow for no colour.
  TrvActionFontBackColor Dialog;
  Dialog.UserInterface = rvacColorDialog;
  Doc.D().SetSelectionBounds(0, 1, 0, 1);
  Runner.PushColor(clNavy);
  Dialog.Execute(Doc.Doc.get());
  EXPECT_EQ(Dialog.GetColor(), clNavy);
}

TEST_F(TFormatDialogTest, APopupColourIsAppliedAndDroppedWhenItsEditorIsGone) {
  TCommandDoc Doc;
  Doc.Text({"abcdef"});
  Doc.D().SetSelectionBounds(0, 1, 0, 3);
  TrvActionFontColor Color;
  int Shown = 0, Hidden = 0;
  Color.OnShowColorPicker = [&Shown](TrvCustomAction*) { ++Shown; };
  Color.OnHideColorPicker = [&Hidden](TrvCustomAction*) { ++Hidden; };
  Runner.PushColor(clBlue);
  Color.Execute(Doc.Doc.get());
  EXPECT_EQ(TextStyleOf(Doc, 0).Color, clBlue);
  EXPECT_EQ(Color.GetColor(), clBlue);
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(Hidden, 1);
  EXPECT_EQ(Color.Popup(), nullptr);

  // A popup left open: its editor goes, then the user chooses.
  class TKeepOpen : public TRVScriptedDialogRunner {
   public:
    void PopupColor(std::unique_ptr<TfrmColor> P, const TRect*) override { Kept = std::move(P); }
    std::unique_ptr<TfrmColor> Kept;
  } Keep;
  SetDialogRunner(&Keep);
  auto Gone = std::make_unique<TCommandDoc>();
  Gone->Text({"soon gone"});
  Color.Execute(Gone->Doc.get());
  ASSERT_TRUE(Keep.Kept);
  Gone.reset();
  Keep.Kept->ChosenColor = clRed;
  Keep.Kept->Chosen = true;
  Keep.Kept->Close();
  EXPECT_EQ(Color.GetColor(), clBlue) << "the colour had nowhere to go";
  EXPECT_EQ(Hidden, 2);
  Keep.Kept.reset();
  EXPECT_EQ(Color.Popup(), nullptr);
  SetDialogRunner(&Runner);
}

}  // namespace
}  // namespace quillamy::test
