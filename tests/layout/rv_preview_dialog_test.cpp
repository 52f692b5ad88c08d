// The "Print Preview" dialog's form without a window: its texts, the zoom box's entries, the
// page number box, the navigation actions' states and the page setup's new pagination.
#include "layout/rv_preview_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/rv_print.h"
#include "layout_test_doc.h"
#include "platform/host/headless_window_host.h"
#include "platform/host/recording_printer.h"

namespace quillamy::test {
namespace {

// Three pages of eight 20-pixel lines (the margins are 0) on a 300 x 200 page.
struct TDialogDoc {
  // Twenty lines at eight to a page make three pages, the last holding four. The margins are set
  // and the source assigned before FormatPages, because the page count comes from both. The form's
  // callbacks are in place before ShowPagesOf, so a warning or beep raised from then on is
  // recorded.
  TDialogDoc() {
    for (int I = 0; I < 20; ++I) Doc.Data->AddTextRaw("line", 0, 0, 0);
    Print.LeftMarginMM = Print.RightMarginMM = Print.TopMarginMM = Print.BottomMarginMM = 0;
    Print.AssignSource(*Doc.Data, *Doc.Style, 0, 0, 0, 0);
    Pages = Print.FormatPages();
    Form.OnWarning = [this](const std::string& Text, const std::string& Caption) {
      Warnings.push_back(Caption + ": " + Text);
    };
    Form.OnBeep = [this] { ++Beeps; };
    Host.Attach(&Form.rvpp());
    Form.ShowPagesOf(&Print);
  }
  // Detaches while the form and the host both still exist. Members are destroyed in reverse order,
  // so Host goes before the Form whose preview it holds.
  ~TDialogDoc() { Host.Detach(); }
  TLayoutDoc Doc{96, 300};
  TRecordingPrinter Printer{TDeviceCaps::ForResolution(96, 300, 200)};
  // Keeps the address of Printer, which therefore has to be declared above it.
  TRVPrint Print{&Printer};
  int Pages = 0;
  TfrmRVPreview Form;
  THeadlessWindowHost Host{400, 300};
  std::vector<std::string> Warnings;
  int Beeps = 0;
};

TEST(PreviewDialog, TextsComeFromTheMessages) {
  TfrmRVPreview Form([](int N) { return "#" + std::to_string(N); });
  EXPECT_EQ(Form.Caption, "#545");
  EXPECT_EQ(Form.Button1Caption, "#206");
  EXPECT_EQ(Form.Label1Caption, "#548");
  EXPECT_EQ(Form.actFirst.Hint, "#551");
  EXPECT_EQ(Form.actPrior.Hint, "#552");
  EXPECT_EQ(Form.actNext.Hint, "#553");
  EXPECT_EQ(Form.actLast.Hint, "#554");
  EXPECT_EQ(Form.actPrint.Hint, "#31");
  EXPECT_EQ(Form.SpeedButton6Caption, "");
  std::vector<std::string> Items;
  for (const TRVZoomItem& I : Form.cmb1Items) Items.push_back(I.Text + "/" + std::to_string(I.ImageIndex));
  EXPECT_EQ(Items, (std::vector<std::string>{"200%/-1", "150%/-1", "100%/-1", "75%/-1", "50%/-1", "25%/-1", "10%/-1",
                                             "#546/4", "#547/5"}));
  EXPECT_EQ(Form.cmb1DropDownCount, 10);
  // The English texts until the language tables take over.
  TfrmRVPreview English;
  EXPECT_EQ(English.Caption, "Print Preview");
  EXPECT_EQ(English.actPrint.Hint, "Print|Sets print settings and prints the document");
  EXPECT_EQ(English.rvpp().MarginsPen.GetStyle(), psDot);
  EXPECT_EQ(English.rvpp().GetCursor(), crRVZoomOut);
}

TEST(PreviewDialog, ZoomBoxEntries) {
  struct TCase {
    const char* Typed;
    int32_t Zoom;  // -1: refused, the zoom stays
    TRVZoomMode Mode;
  };
  // The percent sign is optional, blanks around an entry are ignored, and both limits, 10 and 500,
  // are accepted. Just one percent sign is allowed, so "75%%" is refused like any other text that
  // is not a number. "Page width" gives (400 - 40) * 100 / 300 = 120.
  const TCase Cases[] = {
      {"75%", 75, rvzmCustom},           {"75", 75, rvzmCustom},
      {" 120% ", 120, rvzmCustom},       {"10", 10, rvzmCustom},
      {"500%", 500, rvzmCustom},         {"5%", -1, rvzmFullPage},
      {"5", -1, rvzmFullPage},           {"600", -1, rvzmFullPage},
      {"x", -1, rvzmFullPage},           {"", -1, rvzmFullPage},
      {"-50", -1, rvzmFullPage},         {"Page width", 120, rvzmPageWidth},
      {" Full page", 116, rvzmFullPage}, {"75%%", -1, rvzmFullPage},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Typed);
    // A new form for each entry, because the zoom, its mode and the collected warnings would
    // otherwise carry over into the next case.
    TDialogDoc D;
    const int32_t Before = D.Form.rvpp().GetZoomPercent();
    // The whole-page zoom in the 400 x 300 host: (404 - 17 - 40) * 100 / 300 = 115.7, rounded to
    // 116. The refused entries below are expected to leave this value in place.
    ASSERT_EQ(Before, 116);
    D.Form.cmb1Text = C.Typed;
    uint16_t Key = VK_RETURN;
    D.Form.cmb1KeyDown(Key);
    // The handler takes the key by reference and sets it to 0 once it has dealt with it, whether
    // the entry was accepted or refused.
    EXPECT_EQ(Key, 0);
    EXPECT_EQ(D.Form.rvpp().GetZoomPercent(), C.Zoom < 0 ? Before : C.Zoom);
    EXPECT_EQ(D.Form.rvpp().GetZoomMode(), C.Mode);
    EXPECT_EQ(D.Warnings, C.Zoom < 0 ? std::vector<std::string>{"Print Preview: Please enter number from 10 to 500"}
                                     : std::vector<std::string>{});
    // " Full page" gives 116 again, so the zoom does not change and the text of the box is not
    // checked for it.
    if (C.Zoom >= 0 && C.Zoom != Before) {
      EXPECT_EQ(D.Form.cmb1Text, std::to_string(C.Zoom) + "%");
    }
    if (C.Zoom < 0) {
      // The box shows the zoom that stays, so leaving it afterwards asks nothing more.
      EXPECT_EQ(D.Form.cmb1Text, std::to_string(Before) + "%");
      D.Form.cmb1Exit();
      EXPECT_EQ(D.Warnings.size(), 1u);
    }
  }
  // Another key is left to the box.
  TDialogDoc D;
  uint16_t Key = VK_DOWN;
  D.Form.cmb1KeyDown(Key);
  EXPECT_EQ(Key, VK_DOWN);
}

TEST(PreviewDialog, PageNumberEntry) {
  struct TCase {
    const char* Typed;
    int Page;
  };
  // Numbers outside the document are moved to the nearest page: 0 and -4 give 1, 999 gives 3. Text
  // that is no number leaves the page alone. The text is assigned directly, so entries that the
  // key filter would stop can be tried as well.
  const TCase Cases[] = {{"2", 2}, {"0", 1}, {"-4", 1}, {"999", 3}, {"", 2}, {"x", 2}, {"3", 3}};
  TDialogDoc D;
  ASSERT_EQ(D.Pages, 3);
  D.Form.txtPageNo = "2";
  D.Form.txtPageNoExit();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Typed);
    // Starting from the middle page tells the outcomes apart: a refused entry stays on 2, while a
    // limited one ends on 1 or 3.
    D.Form.rvpp().SetPageNo(2);
    D.Form.txtPageNo = C.Typed;
    char16_t Enter = u'\r';
    D.Form.txtPageNoKeyPress(Enter);
    EXPECT_EQ(D.Form.rvpp().GetPageNo(), C.Page);
    EXPECT_EQ(D.Form.txtPageNo, std::to_string(C.Page));
  }
  // Printable characters other than digits beep and are dropped; control keys pass.
  for (const auto& [Key, Kept] : std::vector<std::pair<char16_t, bool>>{
           {u'7', true}, {u'a', false}, {u' ', false}, {u'-', false}, {u'\b', true}, {0x0416, false}}) {
    const int Beeps = D.Beeps;
    // The handler drops a character by writing 0 into its argument, so it gets a copy and Key
    // stays usable in the messages.
    char16_t K = Key;
    D.Form.txtPageNoKeyPress(K);
    EXPECT_EQ(K != 0, Kept) << int(Key);
    EXPECT_EQ(D.Beeps, Beeps + (Kept ? 0 : 1)) << int(Key);
  }
}

TEST(PreviewDialog, NavigationActionsFollowThePage) {
  TDialogDoc D;
  struct TStep {
    void (TfrmRVPreview::*Action)();
    int Page;
    // One flag serves two actions: First and Prior are enabled together on pages after the first,
    // Next and Last on pages before the last.
    bool FirstPrior, NextLast;
  };
  // Next on page 3 and Prior on page 1 are both executed although their actions are disabled by
  // then; the page has to stay where it is.
  const TStep Steps[] = {
      {&TfrmRVPreview::actFirstExecute, 1, false, true}, {&TfrmRVPreview::actNextExecute, 2, true, true},
      {&TfrmRVPreview::actNextExecute, 3, true, false},  {&TfrmRVPreview::actNextExecute, 3, true, false},
      {&TfrmRVPreview::actPriorExecute, 2, true, true},  {&TfrmRVPreview::actLastExecute, 3, true, false},
      {&TfrmRVPreview::actFirstExecute, 1, false, true}, {&TfrmRVPreview::actPriorExecute, 1, false, true}};
  int N = 0;
  for (const TStep& S : Steps) {
    SCOPED_TRACE(N++);
    (D.Form.*S.Action)();
    EXPECT_EQ(D.Form.rvpp().GetPageNo(), S.Page);
    EXPECT_EQ(D.Form.txtPageNo, std::to_string(S.Page));
    EXPECT_EQ(D.Form.Label2Caption, "of 3");
    EXPECT_EQ(D.Form.actFirst.Enabled, S.FirstPrior);
    EXPECT_EQ(D.Form.actPrior.Enabled, S.FirstPrior);
    EXPECT_EQ(D.Form.actNext.Enabled, S.NextLast);
    EXPECT_EQ(D.Form.actLast.Enabled, S.NextLast);
  }
  // Moving through the pages leaves the dialog open. The print action answers through ModalResult.
  EXPECT_EQ(D.Form.ModalResult, rvmrNone);
  D.Form.actPrintExecute();
  EXPECT_EQ(D.Form.ModalResult, rvmrOk);
}

// After the page setup changed the margins, the pages are made again, the zoom follows the
// new page and the controls the new page count.
TEST(PreviewDialog, PageSetupPaginatesAgain) {
  TDialogDoc D;
  D.Form.actLastExecute();
  ASSERT_EQ(D.Form.rvpp().GetPageNo(), 3);
  bool Asked = false;
  D.Form.OnPageSetup = [&] {
    Asked = true;
    D.Print.TopMarginMM = D.Print.BottomMarginMM = 10;  // 38 pixels each: 6 lines a page
    return true;
  };
  const int Counter = D.Print.FormatCounter();
  D.Form.rvActionPageSetup1Execute();
  EXPECT_TRUE(Asked);
  EXPECT_EQ(D.Print.FormatCounter(), Counter + 1);
  // 200 - 2 * 38 = 124 pixels hold six lines of 20, so twenty lines need four pages: 6 + 6 + 6 +
  // 2.
  EXPECT_EQ(D.Print.GetPagesCount(), 4);
  EXPECT_EQ(D.Form.rvpp().GetPageNo(), 3);
  EXPECT_EQ(D.Form.Label2Caption, "of 4");
  // Page 3 was the last page before the setup and is followed by page 4 now, so the action has to
  // be enabled again.
  EXPECT_TRUE(D.Form.actNext.Enabled);

  // A page setup that keeps the settings paginates nothing.
  D.Form.OnPageSetup = [] { return false; };
  D.Form.rvActionPageSetup1Execute();
  EXPECT_EQ(D.Print.FormatCounter(), Counter + 1);

  // Fewer pages than the one shown: the last page is shown.
  D.Print.TopMarginMM = D.Print.BottomMarginMM = 0;
  // Goes to page 4 of the layout made with the larger margins. Without margins there are three
  // pages again, so the page shown has to move back.
  D.Form.actLastExecute();
  D.Print.LeftMarginMM = 0;
  D.Form.OnPageSetup = [] { return true; };
  D.Form.rvActionPageSetup1Execute();
  EXPECT_EQ(D.Print.GetPagesCount(), 3);
  EXPECT_EQ(D.Form.rvpp().GetPageNo(), 3);
  EXPECT_EQ(D.Form.txtPageNo, "3");
  EXPECT_FALSE(D.Form.actNext.Enabled);
}

}  // namespace
}  // namespace quillamy::test
