// The "Print Preview" dialog without its window: the preview control, the state of the
// dialog's controls (captions, hints, enabled actions, the page number and zoom boxes) and the
// handlers that the window's events call. The Qt window (layout/qt) shows this state and
// forwards its events here, so everything the dialog decides is reachable without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/rv_print_preview.h"

namespace quillamy {

// The texts of the dialog by message number, as UTF-8. The command layer gives the language
// table's texts; without it the dialog's own English texts (PreviewDialogEnglish) serve.
using TRVMessageSource = std::function<std::string(int MessageNo)>;
std::string PreviewDialogEnglish(int MessageNo);

// Message numbers of the dialog's texts.
enum : int {
  rvmPrint = 31,
  rvmClose = 206,
  rvmPrintPreview = 545,
  rvmPageWidth = 546,
  rvmFullPage = 547,
  rvmPages = 548,
  rvmZoomRange = 549,
  rvmOfPages = 550,
  rvmFirstPage = 551,
  rvmPriorPage = 552,
  rvmNextPage = 553,
  rvmLastPage = 554
};

enum TRVModalResult : uint8_t { rvmrNone = 0, rvmrOk = 1, rvmrCancel = 2 };

// An action of the dialog: its hint, shortcut (as the toolkit writes it) and state.
struct TRVPreviewAction {
  std::string Hint;
  std::string ShortCut;
  bool Enabled = true;
};

// An item of the zoom box: its text and image (-1: none).
struct TRVZoomItem {
  std::string Text;
  int ImageIndex = -1;
};

class TfrmRVPreview {
 public:
  explicit TfrmRVPreview(TRVMessageSource Messages = PreviewDialogEnglish);
  ~TfrmRVPreview();
  TfrmRVPreview(const TfrmRVPreview&) = delete;
  TfrmRVPreview& operator=(const TfrmRVPreview&) = delete;

  TRVPrintPreview& rvpp() { return *Preview_; }
  // Where the texts come from, for a window that shows the pages on a form of its own.
  const TRVMessageSource& Messages() const { return Messages_; }

  // What the dialog shows.
  std::string Caption;
  std::string Button1Caption;
  std::string Label1Caption;
  std::string Label2Caption;
  std::string SpeedButton6Caption;
  std::string txtPageNo;
  // The text of the zoom box (also what the user typed into it).
  std::string cmb1Text;
  std::vector<TRVZoomItem> cmb1Items;
  int cmb1DropDownCount = 10;
  TRVPreviewAction actFirst, actPrior, actNext, actLast, actPrint, rvActionPageSetup1;
  TRVModalResult ModalResult = rvmrNone;

  // The window's services: a warning box (text, caption), the error beep, and the page setup
  // of the print component (true when the settings changed). The command layer fills the
  // page setup with its command; until then the window runs the toolkit's page setup.
  std::function<void(const std::string& Text, const std::string& Caption)> OnWarning;
  std::function<void()> OnBeep;
  std::function<bool()> OnPageSetup;

  // The handlers.
  void FormCreate();
  void Localize();
  // The zoom box lost the focus or a zoom was chosen from its list.
  void cmb1Exit();
  void cmb1KeyDown(uint16_t& Key);
  void txtPageNoKeyPress(char16_t& Key);
  void txtPageNoExit();
  void actFirstExecute();
  void actPriorExecute();
  void actNextExecute();
  void actLastExecute();
  void actPrintExecute();
  // The page-setup button: the page setup, then its change handler when something changed.
  void rvActionPageSetup1Execute();
  void rvActionPageSetup1Change();
  void rvppZoomChanged();
  void UpdatePageControls();

  // Shows the pages of Print (formatted) from the first page, as a caller does before it
  // shows the dialog.
  void ShowPagesOf(TCustomRVPrint* Print);

 private:
  TRVMessageSource Messages_;
  std::unique_ptr<TRVPrintPreview> Preview_;
};

}  // namespace quillamy
