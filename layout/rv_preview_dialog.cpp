/*
 * Turns what the user does in the print preview dialog into calls on the preview control, and
 * copies the outcome back into plain text and flag fields. The constructor settles the message
 * source, hooks the zoom event and then fills the zoom list and captions. Page handlers move the
 * control's page and then call UpdatePageControls, while zoom changes come back through
 * rvppZoomChanged. ShowPagesOf attaches a print component and starts at its first page.
 */
#include "layout/rv_preview_dialog.h"

#include <algorithm>
#include <string_view>

#include "layout/rv_print.h"
#include "layout/rv_report_helper.h"
#include "platform/base/int_text.h"
#include "platform/base/safe_format.h"
#include "platform/host/window_host.h"

namespace quillamy {

std::string PreviewDialogEnglish(int MessageNo) {
  // The dialog's English texts; the language tables replace this table as a whole.
  switch (MessageNo) {
    case rvmPrint:
      return "Print|Sets print settings and prints the document";
    case rvmClose:
      return "Close";
    case rvmPrintPreview:
      return "Print Preview";
    case rvmPageWidth:
      return "Page width";
    case rvmFullPage:
      return "Full page";
    case rvmPages:
      return "Pages:";
    case rvmZoomRange:
      return "Please enter number from 10 to 500";
    case rvmOfPages:
      return "of %d";
    case rvmFirstPage:
      return "First Page";
    case rvmPriorPage:
      return "Prior Page";
    case rvmNextPage:
      return "Next Page";
    case rvmLastPage:
      return "Last Page";
    default:
      return {};
  }
}

namespace {

std::string Trimmed(std::string_view S) {
  // Blanks and control characters at either end, as the toolkit's trim does.
  while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ') S.remove_prefix(1);
  while (!S.empty() && static_cast<unsigned char>(S.back()) <= ' ') S.remove_suffix(1);
  return std::string(S);
}

}  // namespace

TfrmRVPreview::TfrmRVPreview(TRVMessageSource Messages)
    : Messages_(std::move(Messages)), Preview_(std::make_unique<TRVPrintPreview>()) {
  // Calling an empty std::function throws, so the fallback must be in place before FormCreate asks
  // for the first text.
  if (!Messages_) Messages_ = PreviewDialogEnglish;
  TRVPrintPreview& P = *Preview_;
  P.SetCursor(crRVZoomOut);
  P.MarginsPen.SetStyle(psDot);
  // Capturing this is sound because the dialog owns the control and cannot be copied.
  P.OnZoomChanged = [this](TObject*) { rvppZoomChanged(); };
  actFirst.ShortCut = "Ctrl+Home";
  actPrior.ShortCut = "PgUp";
  actNext.ShortCut = "PgDown";
  actLast.ShortCut = "Ctrl+End";
  actPrint.ShortCut = "Ctrl+P";
  FormCreate();
}

TfrmRVPreview::~TfrmRVPreview() = default;

void TfrmRVPreview::FormCreate() {
  // Clearing first lets a repeated call rebuild the list without doubling its entries.
  cmb1Items.clear();
  for (const char* Zoom : {"200%", "150%", "100%", "75%", "50%", "25%", "10%"}) cmb1Items.push_back({Zoom, -1});
  // cmb1Exit recognises this entry and the next by comparing text, so both places must take the
  // same message.
  cmb1Items.push_back({Messages_(rvmPageWidth), 4});
  cmb1Items.push_back({Messages_(rvmFullPage), 5});
  cmb1DropDownCount = 10;
  Localize();
}

void TfrmRVPreview::Localize() {
  Caption = Messages_(rvmPrintPreview);
  Button1Caption = Messages_(rvmClose);
  Label1Caption = Messages_(rvmPages);
  actFirst.Hint = Messages_(rvmFirstPage);
  actPrior.Hint = Messages_(rvmPriorPage);
  actNext.Hint = Messages_(rvmNextPage);
  actLast.Hint = Messages_(rvmLastPage);
  actPrint.Hint = Messages_(rvmPrint);
  // The page-setup button shows its glyph only.
  SpeedButton6Caption.clear();
}

void TfrmRVPreview::cmb1Exit() {
  const std::string Text = Trimmed(cmb1Text);
  TRVPrintPreview& P = *Preview_;
  if (Text == Messages_(rvmPageWidth)) {
    P.SetZoomMode(rvzmPageWidth);
    return;
  }
  if (Text == Messages_(rvmFullPage)) {
    P.SetZoomMode(rvzmFullPage);
    return;
  }
  // "150%" and "150" both give 150. Text that is no number becomes 0, which the range check
  // refuses like any other value outside 10 to 500.
  std::string_view Number = Text;
  if (!Number.empty() && Number.back() == '%') Number.remove_suffix(1);
  const int32_t Percent = TryStrToInt(Number).value_or(0);
  if (Percent < 10 || Percent > 500) {
    if (OnWarning) OnWarning(Messages_(rvmZoomRange), Messages_(rvmPrintPreview));
    // The box shows the zoom that stays: left with the refused text, the next exit from it (the
    // click that closes the dialog) would refuse it again.
    rvppZoomChanged();
    return;
  }
  P.SetZoomPercent(Percent);
}

void TfrmRVPreview::cmb1KeyDown(uint16_t& Key) {
  if (Key != VK_RETURN) return;
  cmb1Exit();
  // The zeroed key marks Enter as handled; other keys pass through unchanged.
  Key = 0;
}

void TfrmRVPreview::txtPageNoKeyPress(char16_t& Key) {
  if (Key == u'\r') {
    txtPageNoExit();
    return;
  }
  // Only digits go into the page number; other printable characters beep.
  if (Key >= u' ' && Key != 0x7F && (Key < u'0' || Key > u'9')) {
    if (OnBeep) OnBeep();
    Key = 0;
  }
}

void TfrmRVPreview::txtPageNoExit() {
  TRVPrintPreview& P = *Preview_;
  // Text that is no number falls back to the current page. Numbers are then held between 1 and the
  // page count: of 12 pages, "0" gives 1 and "40" gives 12.
  int32_t Page = TryStrToInt(Trimmed(txtPageNo)).value_or(P.GetPageNo());
  Page = std::max(Page, 1);
  Page = std::min(Page, std::max(P.GetPageCount(), 1));
  P.SetPageNo(Page);
  UpdatePageControls();
}

void TfrmRVPreview::actFirstExecute() {
  Preview_->FirstPage();
  UpdatePageControls();
}

void TfrmRVPreview::actPriorExecute() {
  Preview_->PrevPage();
  UpdatePageControls();
}

void TfrmRVPreview::actNextExecute() {
  Preview_->NextPage();
  UpdatePageControls();
}

void TfrmRVPreview::actLastExecute() {
  Preview_->LastPage();
  UpdatePageControls();
}

// Only records the choice; this handler sends nothing to the printer.
void TfrmRVPreview::actPrintExecute() { ModalResult = rvmrOk; }

void TfrmRVPreview::rvActionPageSetup1Execute() {
  if (OnPageSetup && OnPageSetup()) rvActionPageSetup1Change();
}

void TfrmRVPreview::rvActionPageSetup1Change() {
  TRVPrintPreview& P = *Preview_;
  // Formatting comes before UpdateZoom, which needs ready pages and reads the page size that the
  // new settings may have changed.
  if (auto* Print = dynamic_cast<TRVPrint*>(P.GetRVPrint())) Print->FormatPages();
  P.UpdateZoom();
  // The new pagination may have fewer pages: the page shown and the page controls follow it.
  if (P.CanDrawContent() && P.GetPageNo() > std::max(P.GetPageCount(), 1)) P.SetPageNo(std::max(P.GetPageCount(), 1));
  P.Invalidate();
  UpdatePageControls();
}

void TfrmRVPreview::rvppZoomChanged() { cmb1Text = IntToStr(Preview_->GetZoomPercent()) + "%"; }

void TfrmRVPreview::UpdatePageControls() {
  TRVPrintPreview& P = *Preview_;
  const int Page = P.GetPageNo(), Count = P.GetPageCount();
  // On page 1 of 3 only next and last are enabled, on page 3 only first and prior, and a single
  // page disables all four.
  actFirst.Enabled = actPrior.Enabled = Page > 1;
  actNext.Enabled = actLast.Enabled = Page < Count;
  Label2Caption = Format(Messages_(rvmOfPages), {int64_t{Count}});
  txtPageNo = IntToStr(Page);
}

void TfrmRVPreview::ShowPagesOf(TCustomRVPrint* Print) {
  // SetRVPrint keeps the control's old page number, so the jump to page one must follow; it also
  // refreshes the page controls.
  Preview_->SetRVPrint(Print);
  actFirstExecute();
}

}  // namespace quillamy
