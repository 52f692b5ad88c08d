// Printing the target editor's document: print preview, print through the print dialog, quick
// print and page setup. The print commands hook the print component's page prepaint to draw one
// header line above and one footer line below the printable area of every page; the header and
// footer are two process-wide records whose text may hold macros (page number, page count,
// date, time).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/action.h"
#include "commands/dialog_base.h"
#include "platform/base/geometry.h"
#include "platform/graphics/font.h"

namespace quillamy {

class TCanvas;
class TRVPrint;
class TRVPrinter;

class THFInfo {
 public:
  THFInfo();
  TFont Font;  // "Arial", 10 points
  std::string Text;
  TAlignment Alignment = taCenter;
  bool PrintOnFirstPage = true;
};

// The process-wide records: the header starts as "- &p -", the footer empty.
THFInfo& GetHeaderInfo();
THFInfo& GetFooterInfo();
// Both records back to their start values (tests).
// Test seam: each test starts from the state the program starts in.
void ResetHeaderFooterInfo();

// The date and the time "&d" and "&t" stand for: the short date and the hours and minutes in
// the system locale. A print or export takes them once, so that every page shows the same.
struct THFMoment {
  std::string Date;
  std::string Time;
};
// Now, as the system locale writes it.
THFMoment TakeHFMoment();

// "&p" page number (PageNo + FirstPageNumber - 1), "&P" page count, "&d" Moment's date and
// "&t" its time, "&&" one "&"; any other "&x" stays.
std::string ExpandMacros(const std::string& Text, int PageNo, int PageCount, int FirstPageNumber,
                         const THFMoment& Moment);
// One line above (header) or below (footer) PrintAreaRect in the record's font at the canvas's
// resolution, 1/20 inch away from it.
void DrawHeaderFooter(const THFInfo& Info, bool IsHeader, TCanvas& Canvas, int PageNo, int PageCount,
                      int FirstPageNumber, const TRect& PrintAreaRect, const THFMoment& Moment);

// The printers the system has, and the page settings of the current one. The desktop installs
// the Qt one; tests install their own. Without a host there is no printer.
struct TRVPrinterSetup {
  // Paper sizes and sources: name (UTF-8) and number, as the driver lists them.
  std::vector<std::pair<std::string, int>> Papers;
  std::vector<std::pair<std::string, int>> Sources;
  int Paper = -1;  // the number of the current paper (-1: none flagged)
  int Source = -1;
  int Orientation = 0;  // 0 portrait, 1 landscape
};

class TRVPrinterHost {
 public:
  virtual ~TRVPrinterHost() = default;
  // Installed printers (a PDF writer does not count).
  virtual int InstalledPrinterCount() = 0;
  // The printer the print components print on.
  virtual TRVPrinter* Printer() = 0;
  // False when the printer offers no settings (no printer).
  virtual bool ReadSetup(TRVPrinterSetup& Setup) = 0;
  virtual void WriteSetup(const TRVPrinterSetup& Setup) = 0;
};

// Not owned; null: no printer.
void SetPrinterHost(TRVPrinterHost* Host);
TRVPrinterHost* GetPrinterHost();

class TrvCustomPrintAction : public TrvAction {
 public:
  TrvCustomPrintAction();
  ~TrvCustomPrintAction() override;
  std::string ClassName() const override { return "TrvCustomPrintAction"; }
  // A document with items and a printer the command can run with (CanRunWithoutQueue).
  void UpdateTarget(TControl* Target) override;
  // The panel's print component, else one made for this run (Created); the page prepaint
  // belongs to this command until EndPrint.
  void BeginPrint(TRVPrint*& Print, bool& Created);
  void EndPrint(TRVPrint* Print, bool Created);
  void PagePrepaint(TRVPrint* Sender, int PageNo, TCanvas& Canvas, bool Preview, const TRect& PageRect,
                    const TRect& PrintAreaRect);

 protected:
  // Gives the editor's document to Print and paginates it; the page count.
  int FormatDocument(TCustomViruZoviEdit* Editor, TRVPrint& Print);
  // Printing needs an installed printer; a command that only lays pages out on the printer
  // device's page (the preview) runs without one.
  virtual bool CanRunWithoutQueue() const { return false; }
  // A print run on the target's document: Body with the paginated print component, or a beep
  // when the document makes no page; the prepaint hook is undone in every case.
  void RunPrint(TControl* Target,
                const std::function<void(TCustomViruZoviEdit& Editor, TRVPrint& Print, int Pages)>& Body);

 private:
  std::function<void(TRVPrint*, int, TCanvas&, bool, const TRect&, const TRect&)> SavedPrepaint_;
  std::unique_ptr<TRVPrint> Own_;
  THFMoment Moment_;  // taken by BeginPrint for the whole run
};

class TrvActionPrint : public TrvCustomPrintAction {
 public:
  TrvActionPrint() { MessageID = 30; }
  std::string ClassName() const override { return "TrvActionPrint"; }
  void ExecuteTarget(TControl* Target) override;
  std::string Title;
};

class TrvActionQuickPrint : public TrvCustomPrintAction {
 public:
  TrvActionQuickPrint() { MessageID = 32; }
  std::string ClassName() const override { return "TrvActionQuickPrint"; }
  void ExecuteTarget(TControl* Target) override;
  std::string Title;
};

// The print preview's texts by message number from the current language's table, as UTF-8 (the
// preview's texts are its window's); the preview's English texts while no language is current.
std::string PreviewMessage(int MessageNo);

class TrvActionPrintPreview : public TrvCustomPrintAction {
 public:
  TrvActionPrintPreview() { MessageID = 28; }
  std::string ClassName() const override { return "TrvActionPrintPreview"; }
  void ExecuteTarget(TControl* Target) override;
  // The partner print command; null: the first one of the owner.
  TrvActionPrint* ActionPrint = nullptr;
  TrvActionPrint* GetActionPrint();

 protected:
  // The pages are shown on the printer device's default page, a queue or not; the preview's
  // Print button needs one.
  bool CanRunWithoutQueue() const override { return true; }
};

enum TrvPaperMarginsUnits : uint8_t { rvpmuMillimeters = 0, rvpmuInches = 1 };

class TfrmRVPageSetup : public TfrmRVBase {
 public:
  TfrmRVPageSetup();
  std::string ClassName() const override { return "TfrmRVPageSetup"; }
  void Localize() override;
  void UseInches();
  // From the panel's print component, the printer host and the header and footer records;
  // false without a printer.
  bool ReadSettings();
  void WriteSettings();
  void btnHFontClick();
  void btnFFontClick();

  TFont HeaderFont;
  TFont FooterFont;
  bool Inches = false;

 private:
  void ReadRecord(const THFInfo& Info, const char* Text, const char* OnFirst, const char* Left, const char* Center,
                  const char* Right, const TFont& Font);
  void WriteRecord(THFInfo& Info, const char* Text, const char* OnFirst, const char* Left, const char* Center,
                   const char* Right, const TFont& Font);
  // The font dialog on a font copy; when confirmed the copy and its edit box take the choice.
  void ChooseFont(TFont& Copy, const char* Text);
  TRVPrinterSetup Setup_;
};

class TrvActionPageSetup : public TrvCustomAction {
 public:
  TrvActionPageSetup() { MessageID = 34; }
  std::string ClassName() const override { return "TrvActionPageSetup"; }
  bool HandlesTarget(TControl* Target) override;
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
  TrvPaperMarginsUnits MarginsUnits = rvpmuMillimeters;
  std::function<void(TObject* Sender)> OnChange;
};

// Registers the print and page-setup commands by class name.
void RegisterPrintActions();

}  // namespace quillamy
