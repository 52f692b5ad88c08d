// Object properties of pictures and horizontal lines (sizes in percent rounded halves to even,
// shift, spacing, alternative text, transparency, a line's colour and width) as one undo group
// that Undo gives back exactly, and the background dialog (colour, a picture, the margins
// event, the change notification, a file that is no picture).
#include "commands/item_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "commands/color_dialog.h"
#include "commands/control_panel.h"
#include "commands/item_dialogs.h"
#include "commands/scripted_dialog_runner.h"
#include "editing/rv_undo_group_types.h"
#include "editing/rv_undo_list.h"
#include "model/rv_break_item.h"
#include "model/rv_graphic_item.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/raster_canvas.h"
#include "tests/commands/command_test_doc.h"
#include "tests/support/test_folder.h"

namespace quillamy::test {
namespace {

struct TRunner {
  TRunner() { SetDialogRunner(&R); }
  ~TRunner() { SetDialogRunner(nullptr); }
  TRVScriptedDialogRunner R;
};

using TItemActionTest = TCommandTest;

// "text", then a 201 x 120 picture with the caret at it.
struct TPictureDoc : TCommandDoc {
  TPictureDoc() {
    Text({"text"});
    D().SetCaretAtItem(0, 5, false, false);
    EXPECT_TRUE(Doc->InsertPicture("pic", std::make_unique<TBitmap>(201, 120), rvvaBaseline));
    Doc->Format();
    D().SetCaretAtItem(1, 1, false, false);
  }
  TRVGraphicItemInfo& Pic() { return *static_cast<TRVGraphicItemInfo*>(D().GetItem(1)); }
};

TEST_F(TItemActionTest, PictureSizesInPercentRoundHalvesToEven) {
  struct TCase {
    const char* Width;
    int32_t Stored;
  };
  for (const TCase& C : {TCase{"50", 100}, TCase{"150", 302}}) {
    TRunner Run;
    TPictureDoc Doc;
    const std::string Before = Doc.Doc->RVF();
    const int Groups = Doc.D().UndoList->Count();
    TrvActionItemProperties A;
    Run.R.PushForm("TfrmRVItemProp", {"cmbWType=#0", std::string("seWidth=") + C.Width, "cmbVShiftType=#1",
                                      "seVShift=4", "seSpacing=7", "txtAlt=A picture", "cbTransp=1"});
    ASSERT_TRUE(A.Execute(Doc.Doc.get()));
    EXPECT_EQ(Doc.Pic().ImageWidth, C.Stored) << C.Width;
    EXPECT_EQ(Doc.Pic().ImageHeight, 0) << "an undetermined height stays natural";
    EXPECT_EQ(Doc.Pic().VShift, 4);
    EXPECT_TRUE(Doc.Pic().VShiftAbs);
    EXPECT_EQ(Doc.Pic().Spacing, 7);
    EXPECT_EQ(Doc.Pic().Alt, "A picture");
    EXPECT_TRUE(Doc.Pic().Image->GetTransparent());
    EXPECT_EQ(Doc.Doc->GetItemText(1), "pic");
    EXPECT_EQ(Doc.D().UndoList->Count(), Groups + 1);
    EXPECT_EQ(Doc.D().UndoList->GetLastGroupType(), rvugModifyItem);
    Doc.Doc->Undo();
    Doc.Doc->Format();
    EXPECT_EQ(Doc.Doc->RVF(), Before) << C.Width;
  }
}

TEST_F(TItemActionTest, TheDialogReadsThePictureAndConvertsUnits) {
  TPictureDoc Doc;
  Doc.Pic().ImageHeight = 60;
  Doc.Pic().Spacing = 3;
  TfrmRVItemProp F;
  F.FormCreate();
  ASSERT_TRUE(F.LoadFromEditor(Doc.Doc.get()));
  EXPECT_FALSE(F.tsBreak->TabVisible);
  EXPECT_TRUE(F.tsImage->TabVisible);
  EXPECT_EQ(F.HelpContext, 90800);
  EXPECT_TRUE(F.seWidth->Indeterminate);
  EXPECT_EQ(F.seHeight->Value, 60);
  EXPECT_EQ(F.seSpacing->Value, 3);
  EXPECT_EQ(F.lblDefSize->Caption, "Default size: 201 x 120");
  EXPECT_TRUE(F.gbTransp->Visible);
  TRVScriptedDialogRunner::SetControlValue(F, "cmbHType", "#0");
  EXPECT_EQ(F.seHeight->Value, 50);
  TRVScriptedDialogRunner::SetControlValue(F, "cmbHType", "#1");
  EXPECT_EQ(F.seHeight->Value, 60);
  // Choosing a transparent colour checks "Transparent".
  EXPECT_FALSE(F.cbTransp->Checked);
  TRVScriptedDialogRunner::SetControlValue(F, "cmbColor", "$00FF00");
  EXPECT_TRUE(F.cbTransp->Checked);
}

TEST_F(TItemActionTest, ALineTakesItsColourAndWidth) {
  TRunner Run;
  TCommandDoc Doc;
  Doc.Text({"text"});
  Doc.D().SetCaretAtItem(0, 5, false, false);
  ASSERT_TRUE(Doc.Doc->InsertBreak(9, blsLine, clRed));
  Doc.Doc->Format();
  Doc.D().SetCaretAtItem(1, 1, false, false);
  const std::string Before = Doc.Doc->RVF();
  Run.R.PushForm([](TfrmRVBase& F) {
    auto& P = dynamic_cast<TfrmRVItemProp&>(F);
    EXPECT_EQ(P.cmbWidth->ItemIndex, 5) << "width 9 chooses the last item";
    EXPECT_EQ(P.cmbBreakColor->Color, clRed);
    EXPECT_FALSE(P.tsImage->TabVisible);
    TRVScriptedDialogRunner::SetControlValue(P, "cmbWidth", "#2");
    TRVScriptedDialogRunner::SetControlValue(P, "cmbBreakColor", "$FF0000");
    return static_cast<int>(mrOk);
  });
  TrvActionItemProperties A;
  ASSERT_TRUE(A.Execute(Doc.Doc.get()));
  auto& Line = *static_cast<TRVBreakItemInfo*>(Doc.D().GetItem(1));
  EXPECT_EQ(Line.LineWidth, 3);
  EXPECT_EQ(Line.Color, TColor(0xFF0000));
  EXPECT_EQ(Doc.D().UndoList->GetLastGroupType(), rvugModifyItem);
  Doc.Doc->Undo();
  Doc.Doc->Format();
  EXPECT_EQ(Doc.Doc->RVF(), Before);
}

// The line page's width list draws item i as a line i + 1 pixels thick in the line colour (the
// automatic colour while that is undetermined), the way the closed box shows its choice too.
TEST_F(TItemActionTest, TheLineWidthListDrawsEachWidthInTheLineColour) {
  TfrmRVItemProp F;
  ASSERT_TRUE(F.cmbWidth->OnDrawItem);
  ASSERT_TRUE(F.cmbBreakColor->OnChange);
  for (const bool Determined : {false, true}) {
    F.cmbBreakColor->Indeterminate = !Determined;
    F.cmbBreakColor->Color = clRed;
    const TColorRef Line = ColorToRGB(Determined ? clRed : clWindowText);
    for (int Item = 0; Item < 6; ++Item) {
      TRasterCanvas Canvas(60, 24, ScreenDeviceCaps(), 0x00FF00);
      F.cmbWidth->OnDrawItem(Canvas, TRect{0, 0, 60, 24}, Item, false);
      int Thick = 0;
      for (int Y = 0; Y < 24; ++Y) Thick += Canvas.GetDevicePixel(30, Y) == Line;
      EXPECT_EQ(Thick, Item + 1) << Item << " " << Determined;
    }
  }
}

TEST_F(TItemActionTest, OtherItemsOpenNothingAndMixedSelectionsDisable) {
  TRunner Run;
  TPictureDoc Doc;
  Doc.D().SetCaretAtItem(0, 2, false, false);
  TfrmRVItemProp F;
  F.FormCreate();
  EXPECT_FALSE(F.LoadFromEditor(Doc.Doc.get()));
  TrvActionItemProperties A;
  A.Update(Doc.Doc.get());
  EXPECT_FALSE(A.Enabled);
  // The picture alone selected: enabled; with text too: disabled.
  Doc.D().SetSelectionBounds(1, 0, 1, 1);
  A.Update(Doc.Doc.get());
  EXPECT_TRUE(A.Enabled);
  Doc.D().SetSelectionBounds(0, 3, 1, 1);
  A.Update(Doc.Doc.get());
  EXPECT_FALSE(A.Enabled);
}

TEST_F(TItemActionTest, AFileThatIsNoPictureKeepsThePreview) {
  TRunner Run;
  TPictureDoc Doc;
  const testing::TTestFolder Temp;
  const std::filesystem::path Bad = Temp / "quillamy_not_a_picture.png";
  std::ofstream(Bad) << "not a picture";
  TfrmRVItemProp F;
  F.FormCreate();
  ASSERT_TRUE(F.LoadFromEditor(Doc.Doc.get()));
  const TGraphic* Old = F.PreviewPicture();
  Run.R.PushFile(Bad.string());
  F.ClickButton(*F.btnChangeImage);
  EXPECT_EQ(F.PreviewPicture(), Old);
  ASSERT_EQ(Run.R.Messages().size(), 1u);
  EXPECT_TRUE(Run.R.Messages()[0].starts_with("Error loading image file."));
  // A double click on the preview opens a picture as the button does.
  Run.R.PushFile(Bad.string());
  F.img->OnDblClick();
  EXPECT_EQ(F.PreviewPicture(), Old);
  EXPECT_EQ(Run.R.Messages().size(), 2u);
  std::filesystem::remove(Bad);
}

TEST_F(TItemActionTest, TheBackgroundDialogAppliesColourPictureAndMargins) {
  TRunner Run;
  TCommandDoc Doc;
  Doc.Text({"text"});
  const testing::TTestFolder Temp;
  const std::filesystem::path Png = Temp / "quillamy_background.bmp";
  {
    TPicture P;
    auto B = std::make_unique<TBitmap>(8, 6);
    P.TakeGraphic(std::move(B));
    P.SaveToFile(Png);
  }
  int MarginEvents = 0;
  RVASettings().Events.OnMarginsChanged = [&](TrvAction*, TCustomViruZoviEdit* E) {
    EXPECT_EQ(E, Doc.Doc.get());
    ++MarginEvents;
  };
  TrvActionBackground A;
  // Colour only: no margins event.
  Run.R.PushForm("TfrmRVBack", {"cmbColor=$00FFFF"});
  ASSERT_TRUE(A.Execute(Doc.Doc.get()));
  EXPECT_EQ(Doc.Doc->GetColorProperty(), TColor(0x00FFFF));
  EXPECT_TRUE(Doc.Doc->GetModified()) << "the saved document holds its background";
  EXPECT_EQ(MarginEvents, 0);
  // A picture chosen while there is no picture position: tiles. (Answers in the order asked:
  // the dialog, then its file dialog.)
  Run.R.PushForm([](TfrmRVBase& F) {
    auto& B = dynamic_cast<TfrmRVBack&>(F);
    EXPECT_EQ(B.rg->ItemIndex, bsNoBitmap);
    EXPECT_FALSE(B.btnClear->Enabled);
    B.ClickButton(*B.btnOpen);
    EXPECT_EQ(B.rg->ItemIndex, bsTiled);
    EXPECT_TRUE(B.btnClear->Enabled);
    B.PreviewLeftMargin = 20;
    return static_cast<int>(mrOk);
  });
  Run.R.PushFile(Png.string());
  ASSERT_TRUE(A.Execute(Doc.Doc.get()));
  EXPECT_EQ(Doc.Doc->GetBackground()->Style, bsTiled);
  ASSERT_NE(Doc.Doc->GetBackground()->Image, nullptr);
  EXPECT_EQ(Doc.Doc->GetBackground()->Image->GetWidth(), 8);
  EXPECT_EQ(Doc.Doc->LeftMargin, 20);
  EXPECT_EQ(MarginEvents, 1);
  // A file that is no picture: the message, and the background as it was.
  std::ofstream(Png, std::ios::trunc) << "garbage";
  Run.R.PushForm([](TfrmRVBase& F) {
    auto& B = dynamic_cast<TfrmRVBack&>(F);
    B.ClickButton(*B.btnOpen);
    EXPECT_EQ(B.PreviewBitmap->GetWidth(), 8);
    B.rv->OnDblClick();  // a double click on the preview opens a picture as the button does
    EXPECT_EQ(B.PreviewBitmap->GetWidth(), 8);
    return static_cast<int>(mrOk);
  });
  Run.R.PushFile(Png.string());
  Run.R.PushFile(Png.string());
  ASSERT_TRUE(A.Execute(Doc.Doc.get()));
  EXPECT_EQ(Run.R.Messages().size(), 2u);
  EXPECT_EQ(Doc.Doc->GetBackground()->Image->GetWidth(), 8);
  std::filesystem::remove(Png);
}

TEST_F(TItemActionTest, ThePaddingButtonEditsTheMarginsInTheFourSidesDialog) {
  TRunner Run;
  TCommandDoc Doc;
  Doc.Text({"text"});
  int MarginEvents = 0;
  RVASettings().Events.OnMarginsChanged = [&](TrvAction*, TCustomViruZoviEdit*) { ++MarginEvents; };
  TrvActionBackground A;
  // Cancelled: the margins stay and nothing fires.
  Run.R.PushForm("TfrmRVBack", {"!btnMargins"});
  Run.R.PushForm("TfrmRVFourSides", {"seLeft=30"}, mrCancel);
  ASSERT_TRUE(A.Execute(Doc.Doc.get()));
  EXPECT_EQ(Doc.Doc->LeftMargin, 5);
  EXPECT_EQ(MarginEvents, 0);
  // One side blanked stays as it was; the others take their answers, and the event fires once.
  Run.R.PushForm("TfrmRVBack", {"!btnMargins"});
  Run.R.PushForm([](TfrmRVBase& F) {
    EXPECT_EQ(F.HelpContext, 90302);
    EXPECT_EQ(F.FindControl("seTop")->Value, 5) << "the preview's margins";
    // The four are equal, so the dialog first keeps them so: that is switched off.
    EXPECT_TRUE(F.FindControl("cbEqual")->Checked);
    const std::pair<const char*, const char*> Answers[] = {
        {"cbEqual", "0"}, {"seLeft", "30"}, {"seTop", ""}, {"seRight", "12"}, {"seBottom", "0"}};
    for (const auto& [Name, Value] : Answers) TRVScriptedDialogRunner::SetControlValue(F, Name, Value);
    return static_cast<int>(mrOk);
  });
  ASSERT_TRUE(A.Execute(Doc.Doc.get()));
  EXPECT_EQ(Run.R.Pending(), 0);
  EXPECT_EQ(Doc.Doc->LeftMargin, 30);
  EXPECT_EQ(Doc.Doc->TopMargin, 5);
  EXPECT_EQ(Doc.Doc->RightMargin, 12);
  EXPECT_EQ(Doc.Doc->BottomMargin, 0);
  EXPECT_EQ(MarginEvents, 1);
}

// The preview is a document in the editor's styles: sample paragraphs in the current text style
// inside the working margins, over the working colour.
TEST_F(TItemActionTest, ThePreviewShowsSampleTextOnTheWorkingBackground) {
  TCommandDoc Doc;
  Doc.Text({"text"});
  Doc.Doc->SetColor(clYellow);
  Doc.Doc->LeftMargin = 20;
  Doc.D().SetCaretAtItem(0, 1, false, false);
  TfrmRVBack F;
  F.FormCreate();
  F.Init(Doc.Doc.get(), nullptr, nullptr);
  TCustomRVData& Sample = *F.Sample.View().RVData();
  ASSERT_EQ(Sample.GetItemCount(), 51);
  EXPECT_EQ(Sample.GetItemTextA(50), "Sample text.");
  EXPECT_EQ(Sample.GetItem(0)->StyleNo, Doc.Doc->GetEffectiveCurTextStyleNo());
  EXPECT_EQ(F.Sample.Style().TextStyles().Count(), Doc.Style.TextStyles().Count());
  TBitmap B(F.rv->Bounds.Width(), F.rv->Bounds.Height());
  const TRect R{0, 0, B.GetWidth(), B.GetHeight()};
  const auto Px = [&B](int32_t X, int32_t Y) { return static_cast<uint32_t>(B.GetPixel(X, Y)) & 0xFFFFFFu; };
  const uint32_t Yellow = static_cast<uint32_t>(ColorToRGB(clYellow)) & 0xFFFFFFu;
  F.rv->OnPaint(B.Canvas(), R);
  EXPECT_EQ(Px(2, 2), Yellow) << "the margin shows the colour";
  int InMargin = 0, Written = 0;
  for (int32_t Y = 0; Y < B.GetHeight(); ++Y)
    for (int32_t X = 0; X < B.GetWidth(); ++X) (X < 20 ? InMargin : Written) += Px(X, Y) != Yellow;
  EXPECT_EQ(InMargin, 0) << "nothing is written into the left margin";
  EXPECT_GT(Written, 50) << "the sample text";
  // A new colour shows at once.
  TRVScriptedDialogRunner::SetControlValue(F, "cmbColor", "$FF0000");
  F.rv->OnPaint(B.Canvas(), R);
  EXPECT_EQ(Px(2, 2), 0xFF0000u);
}

TEST_F(TItemActionTest, AnEditorWithoutAColourOpensWithTheStyleSheets) {
  TCommandDoc Doc;
  Doc.Doc->SetColor(clNone);
  Doc.Style.Color = TColor(0x123456);
  TfrmRVBack F;
  F.FormCreate();
  F.Init(Doc.Doc.get(), nullptr, nullptr);
  EXPECT_EQ(F.cmbColor->Color, TColor(0x123456));
  EXPECT_EQ(F.PreviewColor, TColor(0x123456));
}

// The colour box takes the colour dialog the command passes (the command settings' one).
TEST_F(TItemActionTest, TheBackgroundDialogsColourBoxTakesTheGivenColourDialog) {
  TCommandDoc Doc;
  TRVColorDialog Dialog;
  TfrmRVBack F;
  F.FormCreate();
  F.Init(Doc.Doc.get(), &Dialog, nullptr);
  EXPECT_EQ(F.cmbColor->ColorDialog, &Dialog);
}

}  // namespace
}  // namespace quillamy::test
