// The print commands with their header and footer, against a printer host that reports an
// installed printer (and none), and the page setup dialog's round trip.
#include "commands/print_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/scripted_dialog_runner.h"
#include "layout/rv_preview_dialog.h"
#include "layout/rv_print.h"
#include "layout/rv_print_preview.h"
#include "platform/base/scope_guard.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/host/headless_window_host.h"
#include "platform/host/message_beep.h"
#include "platform/host/recording_printer.h"
#include "tables/rv_table_item.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy::test {
namespace {

class TTestPrinterHost : public TRVPrinterHost {
 public:
  int InstalledPrinterCount() override { return Installed; }
  TRVPrinter* Printer() override { return &Recording; }
  bool ReadSetup(TRVPrinterSetup& S) override {
    if (!Installed) return false;
    S = Setup;
    return true;
  }
  void WriteSetup(const TRVPrinterSetup& S) override { Setup = S; }
  int Installed = 1;
  TRecordingPrinter Recording{TDeviceCaps::ForResolution(96, 500, 300)};
  TRVPrinterSetup Setup;
};

// The texts drawn on a recorded page with their reference points.
struct TDrawnText {
  int32_t X, Y;
  std::u16string Text;
};
std::vector<TDrawnText> TextsOf(const TMetafile& Page) {
  std::vector<TDrawnText> Out;
  const std::string& Data = Page.Data();
  TEmfReader::Enumerate(Data.data(), Data.size(), [&](const TEmfRecord& R) {
    if (R.Type != EMR_EXTTEXTOUTW) return true;
    const uint32_t Count = R.UInt(44), Offset = R.UInt(48);
    std::u16string S;
    for (uint32_t I = 0; I < Count; ++I) S += static_cast<char16_t>(R.UShort(Offset + 2 * I));
    Out.push_back({R.Int(36), R.Int(40), S});
    return true;
  });
  return Out;
}

class PrintActionsTest : public TCommandTest {
 protected:
  void SetUp() override {
    TCommandTest::SetUp();
    ResetHeaderFooterInfo();
    SetDialogRunner(&Runner);
    SetPrinterHost(&Host);
    SetMessageBeepHandler([this](unsigned) { ++Beeps; });
  }
  void TearDown() override {
    SetMessageBeepHandler(nullptr);
    SetPrinterHost(nullptr);
    SetDialogRunner(nullptr);
    ResetHeaderFooterInfo();
    TCommandTest::TearDown();
  }
  // A document of Lines paragraphs.
  static void Lines(TCommandDoc& C, int Count) {
    std::vector<std::string> P;
    for (int I = 0; I < Count; ++I) C.D().AddTextTag("line " + std::to_string(I + 1), 0, 0, 0);
    C.Doc->Format();
  }
  TRVScriptedDialogRunner Runner;
  TTestPrinterHost Host;
  int Beeps = 0;
};

TEST_F(PrintActionsTest, MacrosExpand) {
  struct TCase {
    const char* Text;
    int PageNo, First;
    const char* Out;
  };
  const TCase Cases[] = {
      {"- &p -", 1, 1, "- 1 -"},
      {"Page &p of &P", 2, 1, "Page 2 of 3"},
      {"&&p", 1, 1, "&p"},
      {"&x", 1, 1, "&x"},
      {"- &p -", 1, 5, "- 5 -"},
      {"end&", 1, 1, "end&"},
      {"&p&P!", 3, 0, "23!"},
      {"a&&&p", 2, 1, "a&2"},
      {"&d, &t", 2, 1, "17.12.26, 21:40"},
  };
  // The date and time are the run's, whatever the page.
  const THFMoment Run{"17.12.26", "21:40"};
  for (const TCase& K : Cases) EXPECT_EQ(ExpandMacros(K.Text, K.PageNo, 3, K.First, Run), K.Out) << K.Text;
  // Date and time in the locale's short forms: something, and no macro left.
  const THFMoment Now = TakeHFMoment();
  EXPECT_FALSE(Now.Date.empty());
  EXPECT_EQ(ExpandMacros("&d &t", 1, 1, 1, Now).find('&'), std::string::npos);
  EXPECT_NE(ExpandMacros("&t", 1, 1, 1, Now).find(':'), std::string::npos);
}

TEST_F(PrintActionsTest, QuickPrintDrawsTheHeaderAboveThePrintArea) {
  TCommandDoc C;
  Lines(C, 40);
  TRVPrint Print(&Host.Recording);
  RVASettings().RVPrint.Set(&Print);
  TRect Area;
  int32_t Expected = 0;
  // The application's own prepaint runs first and stays the component's afterwards.
  int AppCalls = 0;
  Print.OnPagePrepaint = [&](TRVPrint*, int, TCanvas& Canvas, bool, const TRect&, const TRect& A) {
    ++AppCalls;
    Area = A;
    TFont Saved;
    Saved.Assign(Canvas.Font());
    const int PPI = Canvas.Font().GetPixelsPerInch();
    Canvas.Font().Assign(GetHeaderInfo().Font);
    Canvas.Font().SetPixelsPerInch(PPI);
    Canvas.Font().SetSize(10);
    Expected = A.Top - Canvas.TextHeight("- 1 -") - PPI / 20;
    Canvas.Font().Assign(Saved);
  };
  TrvActionQuickPrint Quick;
  ASSERT_TRUE(Quick.Execute(C.Doc.get()));
  const int Pages = static_cast<int>(Host.Recording.Pages().size());
  ASSERT_GE(Pages, 2);
  EXPECT_EQ(AppCalls, Pages);
  for (int P = 0; P < Pages; ++P) {
    bool Found = false;
    for (const TDrawnText& T : TextsOf(*Host.Recording.Pages()[P]))
      if (T.Text == u"- " + std::u16string(1, char16_t(u'1' + P)) + u" -") {
        Found = true;
        EXPECT_EQ(T.Y, Expected);
        EXPECT_LT(T.Y, Area.Top);
      }
    EXPECT_TRUE(Found) << "page " << P + 1;
  }
  EXPECT_TRUE(static_cast<bool>(Print.OnPagePrepaint));
  // Without the first page's header, and with a footer.
  GetHeaderInfo().PrintOnFirstPage = false;
  GetFooterInfo().Text = "Page &p of &P";
  Quick.Execute(C.Doc.get());
  for (const TDrawnText& T : TextsOf(*Host.Recording.Pages()[0])) EXPECT_NE(T.Text, u"- 1 -");
  bool Footer = false;
  for (const TDrawnText& T : TextsOf(*Host.Recording.Pages()[1]))
    if (T.Text == u"Page 2 of " + std::u16string(1, char16_t(u'0' + Pages))) Footer = T.Y > Area.Bottom;
  EXPECT_TRUE(Footer);
  RVASettings().RVPrint.Set(nullptr);
}

TEST_F(PrintActionsTest, PrintAsksForPagesAndCopies) {
  TCommandDoc C;
  Lines(C, 60);
  TrvActionPrint PrintCommand;
  Runner.PushPrint(2, 2, 2, true);
  ASSERT_TRUE(PrintCommand.Execute(C.Doc.get()));
  ASSERT_EQ(Runner.Log().size(), 1u);
  EXPECT_EQ(Runner.Log()[0].rfind("print 1-", 0), 0u);
  EXPECT_EQ(Host.Recording.Pages().size(), 2u);  // page 2, twice
  // Cancel prints nothing.
  Host.Recording.Log.clear();
  PrintCommand.Execute(C.Doc.get());
  EXPECT_EQ(Host.Recording.Log.find("begin"), std::string::npos);
  // A print component made for the run does not outlive it; none is left with the panel.
  EXPECT_EQ(RVASettings().RVPrint.Get(), nullptr);
}

TEST_F(PrintActionsTest, PreviewPrintsThroughThePrintCommandOnOk) {
  TCommandDoc C;
  Lines(C, 10);
  TRVComponentOwner Owner;
  auto* Preview = Owner.AddComponent(std::make_unique<TrvActionPrintPreview>());
  Owner.AddComponent(std::make_unique<TrvActionPrint>());
  Preview->Owner = &Owner;
  Runner.PushPreview(mrOk);
  Runner.PushPrint(0, 0);
  Preview->Execute(C.Doc.get());
  ASSERT_EQ(Runner.Log().size(), 2u);
  EXPECT_EQ(Runner.Log()[0], "preview 2 pages -> ok");
  EXPECT_EQ(Host.Recording.Pages().size(), 2u);
}

// A runner whose preview draws the first page as the preview control does, into a metafile.
class TDrawingPreviewRunner : public TRVScriptedDialogRunner {
 public:
  int ShowPreview(TfrmRVPreview& Form) override {
    auto* Print = dynamic_cast<TRVPrint*>(Form.rvpp().GetRVPrint());
    if (Print) {
      Page.SetWidth(500);
      Page.SetHeight(300);
      TMetafileCanvas Canvas(Page, TDeviceCaps::ForResolution(96));
      Print->DrawPage(1, Canvas, true);
      Canvas.Finish();
    }
    return mrCancel;
  }
  TMetafile Page;
};

TEST_F(PrintActionsTest, PreviewShowsTheHeaderToo) {
  TCommandDoc C;
  Lines(C, 10);
  TDrawingPreviewRunner Drawing;
  SetDialogRunner(&Drawing);
  TrvActionPrintPreview Preview;
  Preview.Execute(C.Doc.get());
  bool Found = false;
  for (const TDrawnText& T : TextsOf(Drawing.Page)) Found = Found || T.Text == u"- 1 -";
  EXPECT_TRUE(Found);
  SetDialogRunner(&Runner);
}

// Without a printer queue the preview still lays the pages out on the printer device's page;
// only its Print button is off.
TEST_F(PrintActionsTest, PreviewWithoutAPrinterQueueShowsThePagesButDoesNotPrint) {
  class TPrintButtonRunner : public TRVScriptedDialogRunner {
   public:
    int ShowPreview(TfrmRVPreview& Form) override {
      PrintEnabled = Form.actPrint.Enabled;
      Pages = Form.rvpp().GetRVPrint() ? Form.rvpp().GetRVPrint()->GetPagesCount() : 0;
      return mrOk;
    }
    bool PrintEnabled = true;
    int Pages = 0;
  } Seen;
  SetDialogRunner(&Seen);
  TCommandDoc C;
  Lines(C, 10);
  TRVComponentOwner Owner;
  auto* Preview = Owner.AddComponent(std::make_unique<TrvActionPrintPreview>());
  auto* PrintCommand = Owner.AddComponent(std::make_unique<TrvActionPrint>());
  Preview->Owner = &Owner;
  Host.Installed = 0;
  Preview->Update(C.Doc.get());
  PrintCommand->Update(C.Doc.get());
  EXPECT_TRUE(Preview->Enabled);
  EXPECT_FALSE(PrintCommand->Enabled);
  Preview->Execute(C.Doc.get());
  EXPECT_EQ(Seen.Pages, 2);
  EXPECT_FALSE(Seen.PrintEnabled);
  EXPECT_TRUE(Host.Recording.Pages().empty());
  Host.Installed = 1;
  SetDialogRunner(&Runner);
}

// A table cell being edited (spell check stopped in it, or the caret is in it) prints with its
// text: the editor gives the text back to the cell first.
TEST_F(PrintActionsTest, ACellBeingEditedPrintsWithItsText) {
  TCommandDoc C;
  TRVTableItemInfo& T = C.Table(2, 2);
  THeadlessWindowHost Window(600, 400);
  Window.Attach(C.Doc.get());
  TScopeGuard Detach([&] { Window.Attach(nullptr); });
  T.EditCell(1, 1);
  ASSERT_NE(T.GetInplaceEditor(), nullptr);
  TDrawingPreviewRunner Drawing;
  SetDialogRunner(&Drawing);
  TrvActionPrintPreview Preview;
  Preview.Execute(C.Doc.get());
  SetDialogRunner(&Runner);
  std::u16string All;
  for (const TDrawnText& D : TextsOf(Drawing.Page)) All += D.Text + u"|";
  for (const char16_t* Cell : {u"r0c0", u"r1c1"}) EXPECT_NE(All.find(Cell), std::u16string::npos) << Utf16ToUtf8(All);
}

TEST_F(PrintActionsTest, NoPrinterNoPageNoPrinting) {
  TCommandDoc C;
  Lines(C, 3);
  TrvActionQuickPrint Quick;
  TrvActionPageSetup Setup;
  TRVPrint Print(&Host.Recording);
  RVASettings().RVPrint.Set(&Print);
  Quick.Update(C.Doc.get());
  Setup.Update(C.Doc.get());
  EXPECT_TRUE(Quick.Enabled);
  EXPECT_TRUE(Setup.Enabled);
  Host.Installed = 0;
  Quick.Update(C.Doc.get());
  Setup.Update(C.Doc.get());
  EXPECT_FALSE(Quick.Enabled);
  EXPECT_FALSE(Setup.Enabled);
  // With no printer the dialog is not shown at all.
  Setup.ExecuteTarget(C.Doc.get());
  EXPECT_TRUE(Runner.Log().empty());
  Host.Installed = 1;
  // An empty document: a beep, nothing printed.
  TCommandDoc Empty;
  Quick.ExecuteTarget(Empty.Doc.get());
  EXPECT_EQ(Beeps, 1);
  EXPECT_TRUE(Host.Recording.Pages().empty());
  RVASettings().RVPrint.Set(nullptr);
}

TEST_F(PrintActionsTest, PageSetupRoundTrip) {
  TRVPrint Print(&Host.Recording);
  RVASettings().RVPrint.Set(&Print);
  Print.LeftMarginMM = 20;
  Host.Setup.Papers = {{"A4", 9}, {"Letter", 1}};
  // A print server names its slots in UTF-8; the dialog shows them in its code page.
  Host.Setup.Sources = {{"Tray 1", 15}, {"Manual", 4}, {"Bac \xC3\xA0 papier", 7}};
  Host.Setup.Paper = 9;
  Host.Setup.Source = -1;  // not flagged: nothing chosen, nothing written
  {
    TfrmRVPageSetup Form;
    EXPECT_EQ(Form.FindControl("pc")->ItemIndex, 1);  // opens on the header and footer page
    Form.UseInches();
    ASSERT_TRUE(Form.ReadSettings());
    EXPECT_EQ(Form.FindControl("seLeft")->Text, "0.787");
    EXPECT_EQ(Form.FindControl("gbMargins")->Caption, " Margins (inches) ");
    EXPECT_EQ(Form.FindControl("cmbSize")->ItemIndex, 0);
    EXPECT_EQ(Form.FindControl("cmbSource")->ItemIndex, -1);
    EXPECT_EQ(Form.FindControl("cmbSource")->Items.back(), "Bac \xE0 papier");
    TRVScriptedDialogRunner::SetControlValue(Form, "seTop", "1");
    TRVScriptedDialogRunner::SetControlValue(Form, "seBottom", "");
    Form.WriteSettings();
    EXPECT_EQ(Print.LeftMarginMM, 20);
    EXPECT_EQ(Print.TopMarginMM, 25);
    EXPECT_EQ(Print.BottomMarginMM, 20);  // undetermined: not written
    EXPECT_EQ(Host.Setup.Source, -1);
  }
  TrvActionPageSetup Command;
  int Changes = 0;
  Command.OnChange = [&](TObject*) { ++Changes; };
  Runner.PushForm("TfrmRVPageSetup",
                  {"seLeft=12", "cbMirrorMargins=1", "rgOrientation=#1", "cmbSize=Letter", "cmbSource=Manual",
                   "txtHText=Page &p", "rbHLeft=1", "cbHOnFirstPage=0", "txtFText=&d", "rbFRight=1", "seStartFrom=5"});
  Command.Execute(nullptr);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Print.LeftMarginMM, 12);
  EXPECT_TRUE(Print.MirrorMargins);
  EXPECT_EQ(Host.Setup.Orientation, 1);
  EXPECT_EQ(Host.Setup.Paper, 1);
  EXPECT_EQ(Host.Setup.Source, 4);
  EXPECT_EQ(GetHeaderInfo().Text, "Page &p");
  EXPECT_EQ(GetHeaderInfo().Alignment, taLeftJustify);
  EXPECT_FALSE(GetHeaderInfo().PrintOnFirstPage);
  EXPECT_EQ(GetFooterInfo().Text, "&d");
  EXPECT_EQ(GetFooterInfo().Alignment, taRightJustify);
  EXPECT_EQ(RVASettings().FirstPageNumber, 5);
  // Read back as written.
  TfrmRVPageSetup Again;
  ASSERT_TRUE(Again.ReadSettings());
  EXPECT_TRUE(Again.FindControl("rbHLeft")->Checked);
  EXPECT_EQ(Again.FindControl("seStartFrom")->Value, 5);
  EXPECT_EQ(Again.FindControl("cmbSource")->ItemIndex, 1);
  RVASettings().RVPrint.Set(nullptr);
}

// What is typed into the page setup is read whole, in the same form whatever the locale: text
// that is no number leaves the value it replaces.
TEST_F(PrintActionsTest, PageSetupReadsTypedNumbersWhole) {
  TRVPrint Print(&Host.Recording);
  RVASettings().RVPrint.Set(&Print);
  Print.LeftMarginMM = 20;
  Print.TopMarginMM = 20;
  const int32_t FirstPage = RVASettings().FirstPageNumber;
  {
    TfrmRVPageSetup Form;
    Form.UseInches();
    ASSERT_TRUE(Form.ReadSettings());
    Form.FindControl("seLeft")->Text = "1.5in";
    Form.FindControl("seTop")->Text = "0.5";
    TRVDlgControl& Start = *Form.FindControl("seStartFrom");
    Start.Value = 3;
    Start.Text = "12abc";
    Form.WriteSettings();
  }
  EXPECT_EQ(Print.LeftMarginMM, 20);
  EXPECT_EQ(Print.TopMarginMM, 13);  // 12.7 mm
  EXPECT_EQ(RVASettings().FirstPageNumber, 3);
  RVASettings().FirstPageNumber = FirstPage;
  RVASettings().RVPrint.Set(nullptr);
}

// The header's and footer's alignments are buttons with a picture each: lines set left, centred
// or right, the same for both records and different from each other.
TEST_F(PrintActionsTest, PageSetupAlignmentsShowPictures) {
  TfrmRVPageSetup Form;
  const auto Picture = [&Form](const char* Name) {
    const TRVDlgControl& C = *Form.FindControl(Name);
    EXPECT_EQ(C.Kind, ckOfficeRadioButton) << Name;
    std::vector<TColorRef> Pixels;
    EXPECT_TRUE(C.OnDrawItem) << Name;
    if (!C.OnDrawItem) return Pixels;
    TRasterCanvas Canvas(16, 16, ScreenDeviceCaps(), 0xFFFFFF);
    C.OnDrawItem(Canvas, TRect{0, 0, 16, 16}, 0, false);
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 16; ++X) Pixels.push_back(Canvas.GetDevicePixel(X, Y));
    return Pixels;
  };
  const auto Left = Picture("rbHLeft"), Center = Picture("rbHCenter"), Right = Picture("rbHRight");
  EXPECT_NE(Left, Center);
  EXPECT_NE(Left, Right);
  EXPECT_NE(Center, Right);
  EXPECT_GT(std::count(Left.begin(), Left.end(), ColorToRGB(clWindowText)), 20);
  EXPECT_EQ(Picture("rbFLeft"), Left);
  EXPECT_EQ(Picture("rbFCenter"), Center);
  EXPECT_EQ(Picture("rbFRight"), Right);
}

}  // namespace
}  // namespace quillamy::test
