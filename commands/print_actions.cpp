/*
 * Prints and previews the edited document with a header and footer on its pages, and lets the user
 * change the page setup. The print commands share RunPrint, which picks a print engine, hooks the
 * header and footer drawing into it, lays out the document, runs the command's own step and then
 * unhooks again. The header and footer records and the printer host are kept once for the whole
 * program, and the page setup dialog works on the same records. That dialog must be told its unit
 * first, then read the settings, and it writes them back after OK.
 */
#include "commands/print_actions.h"

#include <cmath>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "commands/action.h"
#include "commands/action_registry.h"
#include "commands/control_panel.h"
#include "commands/dialog_runner.h"
#include "commands/language_registry.h"
#include "editing/rv_editor.h"
#include "layout/rv_document_face.h"
#include "layout/rv_preview_dialog.h"
#include "layout/rv_print.h"
#include "model/rv_para_info.h"
#include "platform/base/number_text.h"
#include "platform/base/scope_guard.h"
#include "platform/base/unicode_strings.h"
#include "platform/fonts/face_names.h"
#include "platform/graphics/canvas.h"
#include "platform/host/message_beep.h"

namespace quillamy {

namespace {

struct THeaderFooter {
  THFInfo Header;
  THFInfo Footer;
  THeaderFooter() { Header.Text = "- &p -"; }
};

// The records are made on first use rather than at program start, since building them already sets
// up fonts. The result is a reference to the pointer itself so that ResetHeaderFooterInfo can
// replace the whole pair.
std::unique_ptr<THeaderFooter>& Records() {
  static std::unique_ptr<THeaderFooter> R;
  if (!R) R = std::make_unique<THeaderFooter>();
  return R;
}

// The host is held as a plain pointer and is not deleted here, so whoever sets it must keep it
// alive until another host or null is set.
TRVPrinterHost*& CurrentHost() {
  static TRVPrinterHost* Host = nullptr;
  return Host;
}

bool HasPrinter() { return CurrentHost() && CurrentHost()->InstalledPrinterCount() > 0; }

}  // namespace

// Takes date and time in one step, so that the pages of one run carry the same moment even if
// printing lasts past a minute. The date follows the system locale through %x, while the time has
// a fixed 24-hour form such as 14:05. The locale is applied to the local stream and leaves the
// program's global locale alone.
THFMoment TakeHFMoment() {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  // The system locale is made once: making it costs milliseconds.
  std::locale System = std::locale::classic();
  try {
    System = std::locale("");
  } catch (const std::exception&) {
    // An unknown locale in the environment: the classic one.
  }
  const auto Format = [&](const char* Pattern) {
    std::ostringstream S;
    S.imbue(System);
    S << std::put_time(&Local, Pattern);
    return S.str();
  };
  return THFMoment{Format("%x"), Format("%H:%M")};
}

THFInfo::THFInfo() {
  Font.SetName("Arial");
  Font.SetSize(10);
}

THFInfo& GetHeaderInfo() { return Records()->Header; }
THFInfo& GetFooterInfo() { return Records()->Footer; }
// The old pair is destroyed here, so references obtained earlier from GetHeaderInfo or
// GetFooterInfo must not be used after a reset.
void ResetHeaderFooterInfo() { Records() = std::make_unique<THeaderFooter>(); }

void SetPrinterHost(TRVPrinterHost* Host) { CurrentHost() = Host; }
TRVPrinterHost* GetPrinterHost() { return CurrentHost(); }

// Goes through the text once and copies whatever is not a known code. With FirstPageNumber 5, page
// 2 of 8 turns "&p/&P" into "6/8": the numbering offset applies to the page number but not to the
// count. "&&" gives one "&", and a lone "&" at the end stays. Inserted text is not scanned again,
// so an "&" in it has no effect.
std::string ExpandMacros(const std::string& Text, int PageNo, int PageCount, int FirstPageNumber,
                         const THFMoment& Moment) {
  std::string Out;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '&' || I + 1 >= Text.size()) {
      Out += Text[I];
      continue;
    }
    switch (Text[I + 1]) {
      case 'p':
        Out += std::to_string(PageNo + FirstPageNumber - 1);
        break;
      case 'P':
        Out += std::to_string(PageCount);
        break;
      case 'd':
        Out += Moment.Date;
        break;
      case 't':
        Out += Moment.Time;
        break;
      case '&':
        Out += '&';
        break;
      default:
        Out += Text[I];
        continue;  // the character after "&" is copied on the next turn
    }
    // Steps over the code letter; the loop's own increment has passed the "&". An unknown code
    // skips this line, so "&x" comes out unchanged.
    ++I;
  }
  return Out;
}

void DrawHeaderFooter(const THFInfo& Info, bool IsHeader, TCanvas& Canvas, int PageNo, int PageCount,
                      int FirstPageNumber, const TRect& PrintAreaRect, const THFMoment& Moment) {
  // The first-page test uses the physical page number, so a document whose numbering starts at 5
  // still counts its first sheet as page 1 here.
  if (Info.Text.empty() || (PageNo == 1 && !Info.PrintOnFirstPage)) return;
  const std::string S = ExpandMacros(Info.Text, PageNo, PageCount, FirstPageNumber, Moment);
  // The point size realised at the device's resolution.
  const int PPI = Canvas.Font().GetPixelsPerInch();
  Canvas.Font().Assign(Info.Font);
  Canvas.Font().SetPixelsPerInch(PPI);
  Canvas.Font().SetSize(Info.Font.GetSize());
  const int32_t H = Canvas.TextHeight(S);
  // The gap to the print area is a twentieth of an inch, 30 pixels at 600 pixels per inch. A
  // header lies above the area by its own height plus this gap, and a footer starts the gap below
  // it, so neither takes room from the document's text.
  const int32_t G = PPI / 20;
  const int32_t Y = IsHeader ? PrintAreaRect.Top - H - G : PrintAreaRect.Bottom + G;
  const int32_t W = Canvas.TextWidth(S);
  int32_t X = PrintAreaRect.Left;
  if (Info.Alignment == taRightJustify)
    X = PrintAreaRect.Right - W;
  else if (Info.Alignment == taCenter)
    X = PrintAreaRect.Left + (PrintAreaRect.Width() - W) / 2;
  // A clear brush makes the text draw without a filled background, so whatever is already on the
  // page behind it stays visible.
  Canvas.Brush().SetStyle(bsClear);
  Canvas.TextOut(X, Y, S);
}

// ---- the print commands ----

TrvCustomPrintAction::TrvCustomPrintAction() = default;
TrvCustomPrintAction::~TrvCustomPrintAction() = default;

// The base class decides first, and its refusal stands. Beyond that the command needs an editor
// with at least one item and an installed printer; a command that can run without a queue needs
// just a printer host.
void TrvCustomPrintAction::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  if (!Enabled) return;
  TCustomViruZoviEdit* Editor = GetControl(Target);
  Enabled = Editor && Editor->GetItemCount() > 0 && (HasPrinter() || (CanRunWithoutQueue() && CurrentHost()));
}

// Uses the print engine from the settings when there is one, and otherwise makes one that lives in
// Own_ until EndPrint. The engine's page handler is saved before it is replaced, because a shared
// engine may have its own. The new handler captures this command, so it must not stay on the
// engine after the run: each BeginPrint needs its EndPrint.
void TrvCustomPrintAction::BeginPrint(TRVPrint*& Print, bool& Created) {
  Print = RVASettings().RVPrint.Get();
  Created = false;
  if (!Print) {
    Own_ = std::make_unique<TRVPrint>(CurrentHost() ? CurrentHost()->Printer() : nullptr);
    Print = Own_.get();
    Created = true;
  }
  Moment_ = TakeHFMoment();
  SavedPrepaint_ = Print->OnPagePrepaint;
  Print->OnPagePrepaint = [this](TRVPrint* Sender, int PageNo, TCanvas& Canvas, bool Preview, const TRect& PageRect,
                                 const TRect& PrintAreaRect) {
    PagePrepaint(Sender, PageNo, Canvas, Preview, PageRect, PrintAreaRect);
  };
}

// The handler goes back before Own_ is reset, as Print may point to the engine that Own_ holds.
void TrvCustomPrintAction::EndPrint(TRVPrint* Print, bool Created) {
  Print->OnPagePrepaint = std::move(SavedPrepaint_);
  SavedPrepaint_ = nullptr;
  if (Created) Own_.reset();
}

// The handler that was there before runs first, so the header and footer are drawn over its
// output. Page count and first number are read for each page, but the date and time are those
// taken in BeginPrint.
void TrvCustomPrintAction::PagePrepaint(TRVPrint* Sender, int PageNo, TCanvas& Canvas, bool Preview,
                                        const TRect& PageRect, const TRect& PrintAreaRect) {
  if (SavedPrepaint_) SavedPrepaint_(Sender, PageNo, Canvas, Preview, PageRect, PrintAreaRect);
  const int Count = Sender->GetPagesCount();
  const int First = RVASettings().FirstPageNumber;
  DrawHeaderFooter(GetHeaderInfo(), true, Canvas, PageNo, Count, First, PrintAreaRect, Moment_);
  DrawHeaderFooter(GetFooterInfo(), false, Canvas, PageNo, Count, First, PrintAreaRect, Moment_);
}

// Lays the document out with the editor's own margins and returns the number of pages, where 0
// means there is nothing to print. When soft page breaks are shown, the editor takes them from
// this layout and is repainted, so the screen matches the pages just made.
int TrvCustomPrintAction::FormatDocument(TCustomViruZoviEdit* Editor, TRVPrint& Print) {
  Print.AssignSource(*Editor->RVData(), *Editor->GetStyle(), Editor->LeftMargin, Editor->RightMargin, Editor->TopMargin,
                     Editor->BottomMargin);
  const int Pages = Print.FormatPages();
  if (RVASettings().ShowSoftPageBreaks && Pages > 0) {
    DocumentFace(*Editor).AssignSoftPageBreaks(Print);
    Editor->Invalidate();
  }
  return Pages;
}

void TrvCustomPrintAction::RunPrint(TControl* Target,
                                    const std::function<void(TCustomViruZoviEdit&, TRVPrint&, int)>& Body) {
  TCustomViruZoviEdit* Editor = GetControl(Target);
  if (!Editor) return;
  // The whole document prints; a table cell being edited has its text in its editor, which
  // gives it back to the cell first.
  Editor = Editor->GetRootEditor();
  Editor->DestroyInplaceEditor();
  TRVPrint* Print = nullptr;
  bool Created = false;
  BeginPrint(Print, Created);
  // Undoes BeginPrint on every way out, including the early return for an empty layout and an
  // exception from the body.
  TScopeGuard End([&] { EndPrint(Print, Created); });
  const int Pages = FormatDocument(Editor, *Print);
  if (Pages == 0) {
    MessageBeep(0);
    return;
  }
  // Body runs while the header and footer handler is still attached. Print output and previews
  // must therefore be finished inside it.
  Body(*Editor, *Print, Pages);
}

// The dialog starts with the full range, 1 to the number of pages just laid out. Cancelling it
// leaves the body early, and RunPrint still puts the engine's handler back.
void TrvActionPrint::ExecuteTarget(TControl* Target) {
  RunPrint(Target, [this](TCustomViruZoviEdit& Editor, TRVPrint& Print, int Pages) {
    TRVPrintDialog Dialog;
    Dialog.MinPage = 1;
    Dialog.MaxPage = Pages;
    Dialog.FromPage = 1;
    Dialog.ToPage = Pages;
    if (!ExecutePrintDialog(Dialog)) return;
    FormatDocument(&Editor, Print);  // the printer may have changed
    if (Dialog.AllPages)
      Print.Print(Title, Dialog.Copies, Dialog.Collate);
    else
      Print.PrintPages(Dialog.FromPage, Dialog.ToPage, Title, Dialog.Copies, Dialog.Collate);
  });
}

void TrvActionQuickPrint::ExecuteTarget(TControl* Target) {
  RunPrint(Target, [this](TCustomViruZoviEdit&, TRVPrint& Print, int) { Print.Print(Title, 1, false); });
}

// A print command set explicitly goes first; otherwise one is looked for among the owner's
// components. Null means that the preview can still open, but with its print button disabled.
TrvActionPrint* TrvActionPrintPreview::GetActionPrint() {
  if (ActionPrint) return ActionPrint;
  return Owner ? FindComponentByClass<TrvActionPrint>(*Owner) : nullptr;
}

// Without a chosen language the built-in English texts are used. Otherwise the number serves
// directly as a message id, and the text is converted from the language's code page to UTF-8 for
// the preview.
std::string PreviewMessage(int MessageNo) {
  if (CurrentLanguageName().empty()) return PreviewDialogEnglish(MessageNo);
  return LanguageToUtf8(LanguageMessage(static_cast<TRVAMessageID>(MessageNo)));
}

// The preview is shown inside the body so that its pages are drawn with the header and footer. A
// result of mrOk means the user asked to print, and the print command then runs on the same root
// editor.
void TrvActionPrintPreview::ExecuteTarget(TControl* Target) {
  TrvActionPrint* PrintCommand = GetActionPrint();
  TfrmRVPreview Form(PreviewMessage);
  Form.actPrint.Enabled = PrintCommand != nullptr && HasPrinter();
  RunPrint(Target, [&](TCustomViruZoviEdit& Editor, TRVPrint& Print, int) {
    Form.ShowPagesOf(&Print);
    if (ShowPreview(Form) == mrOk && PrintCommand) PrintCommand->Execute(&Editor);
  });
}

// ---- page setup ----

namespace {

TRVDlgControl& AddSpin(TfrmRVBase& Form, const char* Name, TRVDlgControl* Parent, int32_t Top, int32_t Max) {
  TRVDlgControl& C = Form.AddControl(ckSpinEdit, Name, Parent, TRect{80, Top, 150, Top + 22});
  C.MaxValue = Max;
  return C;
}

// The header and footer boxes show their text in the chosen face at 8 points, whatever the
// chosen size, so a large font still fits the box.
void ShowTextFont(TRVDlgControl& Box, const TFont& Font) {
  Box.FontName = Font.GetName();
  Box.FontSize = 8;
}

// One inch is 127/5 millimetres, so 25 mm gives 125/127, shown as 0.984. Three decimals are enough
// for the way back: the rounding error is at most 0.0005 inch, about 0.013 mm, and WriteSettings
// rounds to whole millimetres, so an untouched margin keeps its value.
std::string InchText(int32_t Millimetres) {
  std::ostringstream S;
  S << std::fixed << std::setprecision(3) << Millimetres * 5.0 / 127.0;
  return S.str();
}

}  // namespace

// Builds both tabs by hand. The names given to the controls are the keys by which Localize,
// ReadSettings and WriteSettings find them, so a name changed here must change there too.
// FormCreate comes after the last control has been added.
TfrmRVPageSetup::TfrmRVPageSetup() {
  Caption = "Page Setup";
  HelpContext = 91400;
  ClientWidth = 420;
  ClientHeight = 340;
  TRVDlgControl& Pc = AddControl(ckPageControl, "pc", nullptr, TRect{8, 8, 412, 296});
  TRVDlgControl& Page = AddControl(ckTabSheet, "tsPage", &Pc, TRect{0, 0, 404, 264});
  TRVDlgControl& HF = AddControl(ckTabSheet, "tsHF", &Pc, TRect{0, 0, 404, 264});
  TRVDlgControl& Orientation = AddControl(ckImageRadioGroup, "rgOrientation", &Page, TRect{8, 8, 196, 80});
  Orientation.Items = {"", ""};
  TRVDlgControl& Margins = AddControl(ckGroupBox, "gbMargins", &Page, TRect{204, 8, 396, 160});
  const char* const Labels[] = {"lblLeft", "lblTop", "lblRight", "lblBottom"};
  const char* const Boxes[] = {"seLeft", "seTop", "seRight", "seBottom"};
  // The four margin rows are 28 pixels apart, with each label 4 lower than its box: the last box
  // spans 104 to 126, just above the mirror check box at 132.
  for (int I = 0; I < 4; ++I) {
    AddControl(ckLabel, Labels[I], &Margins, TRect{8, 24 + I * 28, 76, 40 + I * 28});
    AddSpin(*this, Boxes[I], &Margins, 20 + I * 28, 100);
  }
  AddControl(ckCheckBox, "cbMirrorMargins", &Margins, TRect{8, 132, 180, 148});
  TRVDlgControl& Paper = AddControl(ckGroupBox, "gbPaper", &Page, TRect{8, 168, 396, 256});
  AddControl(ckLabel, "lblSize", &Paper, TRect{8, 24, 70, 40});
  AddControl(ckComboBox, "cmbSize", &Paper, TRect{76, 20, 380, 42});
  AddControl(ckLabel, "lblSource", &Paper, TRect{8, 56, 70, 72});
  AddControl(ckComboBox, "cmbSource", &Paper, TRect{76, 52, 380, 74});

  struct TGroup {
    const char* Box;
    const char* Label;
    const char* Text;
    const char* Left;
    const char* Center;
    const char* Right;
    const char* Font;
    const char* OnFirst;
    int32_t Top;
  };
  // Header and footer have the same layout and differ in names and top edge, so one table drives a
  // single loop. A control added to one group is thereby added to both.
  const TGroup Groups[] = {
      {"gbHeader", "lblHText", "txtHText", "rbHLeft", "rbHCenter", "rbHRight", "btnHFont", "cbHOnFirstPage", 8},
      {"gbFooter", "lblFText", "txtFText", "rbFLeft", "rbFCenter", "rbFRight", "btnFFont", "cbFOnFirstPage", 104}};
  for (const TGroup& G : Groups) {
    TRVDlgControl& Box = AddControl(ckGroupBox, G.Box, &HF, TRect{8, G.Top, 396, G.Top + 90});
    AddControl(ckLabel, G.Label, &Box, TRect{8, 20, 60, 36});
    AddControl(ckEdit, G.Text, &Box, TRect{64, 16, 280, 38});
    // Each alignment with its picture.
    const struct {
      const char* Name;
      TRVAlignment Alignment;
      TRect Bounds;
    } Alignments[] = {{G.Left, rvaLeft, TRect{8, 42, 90, 64}},
                      {G.Center, rvaCenter, TRect{96, 42, 180, 64}},
                      {G.Right, rvaRight, TRect{186, 42, 270, 64}}};
    // The alignment is captured by value, because the table is local to the loop and gone by the
    // time the button is drawn.
    for (const auto& A : Alignments)
      AddControl(ckOfficeRadioButton, A.Name, &Box, A.Bounds).OnDrawItem =
          [Alignment = A.Alignment](TCanvas& Canvas, const TRect& R, int, bool Selected) {
            DrawAlignmentPicture(Canvas, R, Alignment, Selected);
          };
    AddControl(ckButton, G.Font, &Box, TRect{290, 16, 380, 40});
    TRVDlgControl& OnFirst = AddControl(ckCheckBox, G.OnFirst, &Box, TRect{8, 66, 300, 84});
    OnFirst.Checked = true;
    OnFirst.State = cbChecked;
  }
  FindControl("txtHText")->Text = "- &p -";
  FindControl("btnHFont")->OnClick = [this] { btnHFontClick(); };
  FindControl("btnFFont")->OnClick = [this] { btnFFontClick(); };
  TRVDlgControl& Numbers = AddControl(ckGroupBox, "gbNumbers", &HF, TRect{8, 200, 396, 256});
  AddControl(ckLabel, "lblStartFrom", &Numbers, TRect{8, 20, 80, 36});
  AddSpin(*this, "seStartFrom", &Numbers, 16, 10000);
  AddControl(ckLabel, "lblCodes", &Numbers, TRect{160, 12, 380, 52});
  TRVDlgControl& Ok = AddControl(ckButton, "btnOk", nullptr, TRect{254, 306, 329, 331});
  Ok.ModalResult = mrOk;
  Ok.Default = true;
  TRVDlgControl& Cancel = AddControl(ckButton, "btnCancel", nullptr, TRect{337, 306, 412, 331});
  Cancel.ModalResult = mrCancel;
  Cancel.Cancel = true;
  // The dialog edits copies of the two fonts. The font buttons change these copies, and the
  // records receive them in WriteSettings, so Cancel loses the choice as it should.
  HeaderFont.Assign(GetHeaderInfo().Font);
  FooterFont.Assign(GetFooterInfo().Font);
  ShowTextFont(*FindControl("txtHText"), HeaderFont);
  ShowTextFont(*FindControl("txtFText"), FooterFont);
  FormCreate();
  // The dialog opens on the header and footer page.
  CtlSetActivePage(Pc, HF);
}

void TfrmRVPageSetup::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(581);
  TRVDlgControl* Pc = FindControl("pc");
  FindControl("tsPage")->Caption = LanguageMessagePadded(582);
  FindControl("tsHF")->Caption = LanguageMessagePadded(583);
  // The page control keeps its own list of tab captions, so it is filled after the two sheets have
  // theirs, in the order in which the sheets were added.
  Pc->Items = {FindControl("tsPage")->Caption, FindControl("tsHF")->Caption};
  TRVDlgControl* Orientation = FindControl("rgOrientation");
  Orientation->Caption = LanguageMessagePadded(591);
  Orientation->Items = {LanguageMessage(592), LanguageMessage(593)};
  // The caption depends on Inches, so a dialog localised again after UseInches still names the
  // right unit.
  FindControl("gbMargins")->Caption = LanguageMessagePadded(Inches ? 585 : 584);
  struct TCaption {
    const char* Name;
    TRVAMessageID Id;
  };
  static constexpr TCaption Captions[] = {
      {"lblLeft", 586},  {"lblTop", 587},    {"lblRight", 588},  {"lblBottom", 589},      {"cbMirrorMargins", 590},
      {"lblSize", 595},  {"lblSource", 596}, {"lblHText", 598},  {"cbHOnFirstPage", 599}, {"btnHFont", 600},
      {"rbHLeft", 601},  {"rbHCenter", 602}, {"rbHRight", 603},  {"lblFText", 605},       {"cbFOnFirstPage", 606},
      {"btnFFont", 607}, {"rbFLeft", 608},   {"rbFCenter", 609}, {"rbFRight", 610},       {"lblStartFrom", 612},
      {"lblCodes", 613}, {"btnOk", 204},     {"btnCancel", 205}};
  for (const TCaption& C : Captions) FindControl(C.Name)->Caption = LanguageMessage(C.Id);
  FindControl("gbPaper")->Caption = LanguageMessagePadded(594);
  FindControl("gbHeader")->Caption = LanguageMessagePadded(597);
  FindControl("gbFooter")->Caption = LanguageMessagePadded(604);
  FindControl("gbNumbers")->Caption = LanguageMessagePadded(611);
}

// Call this before ReadSettings. It changes the caption, the limit and the decimals of the boxes
// but does not convert numbers already in them; ReadSettings picks the unit when it fills them.
void TfrmRVPageSetup::UseInches() {
  Inches = true;
  FindControl("gbMargins")->Caption = LanguageMessagePadded(585);
  // The boxes show inches with three decimals (the millimetres they stand for).
  for (const char* Name : {"seLeft", "seTop", "seRight", "seBottom"}) {
    FindControl(Name)->MaxValue = 40;
    FindControl(Name)->Decimals = 3;
  }
}

// Font is the dialog's working copy and not Info.Font, so the box shows the face that WriteRecord
// would store.
void TfrmRVPageSetup::ReadRecord(const THFInfo& Info, const char* Text, const char* OnFirst, const char* Left,
                                 const char* Center, const char* Right, const TFont& Font) {
  CtlSetText(*FindControl(Text), Info.Text);
  ShowTextFont(*FindControl(Text), Font);
  CtlSetChecked(*FindControl(OnFirst), Info.PrintOnFirstPage);
  const char* Checked = Info.Alignment == taLeftJustify ? Left : Info.Alignment == taRightJustify ? Right : Center;
  CtlSetRadioChecked(*FindControl(Checked), true);
}

// If none of the three alignment buttons is checked, the record keeps the alignment it had.
void TfrmRVPageSetup::WriteRecord(THFInfo& Info, const char* Text, const char* OnFirst, const char* Left,
                                  const char* Center, const char* Right, const TFont& Font) {
  Info.Text = CtlGetText(*FindControl(Text));
  Info.PrintOnFirstPage = CtlGetChecked(*FindControl(OnFirst));
  if (FindControl(Left)->Checked)
    Info.Alignment = taLeftJustify;
  else if (FindControl(Center)->Checked)
    Info.Alignment = taCenter;
  else if (FindControl(Right)->Checked)
    Info.Alignment = taRightJustify;
  Info.Font.Assign(Font);
}

// Returns false without a printer host or when the host cannot supply its setup, and the caller
// then does not show the dialog. The lists are filled in the order of the host's vectors, so that
// a list index is also an index into Setup_.
bool TfrmRVPageSetup::ReadSettings() {
  TRVPrinterHost* Host = GetPrinterHost();
  if (!Host || !Host->ReadSetup(Setup_)) return false;
  struct TList {
    const char* Name;
    const std::vector<std::pair<std::string, int>>& Items;
    int Current;
  };
  for (const TList& L :
       {TList{"cmbSource", Setup_.Sources, Setup_.Source}, TList{"cmbSize", Setup_.Papers, Setup_.Paper}}) {
    TRVDlgControl& C = *FindControl(L.Name);
    C.Items.clear();
    // The current paper or source is matched by its code, not by its position. If no entry has
    // that code, nothing is selected, and WriteSettings then leaves the code as it was.
    C.ItemIndex = -1;
    for (size_t I = 0; I < L.Items.size(); ++I) {
      // The host names them in UTF-8 (a print server's localised slot names); the dialog's texts
      // are in the command language's code page.
      C.Items.push_back(Utf8ToLanguage(L.Items[I].first));
      if (L.Items[I].second == L.Current) C.ItemIndex = static_cast<int>(I);
    }
    if (C.ItemIndex >= 0) C.Text = C.Items[static_cast<size_t>(C.ItemIndex)];
  }
  FindControl("rgOrientation")->ItemIndex = Setup_.Orientation;
  if (TRVPrint* Print = RVASettings().RVPrint.Get()) {
    const std::pair<const char*, int32_t> Margins[] = {{"seLeft", Print->LeftMarginMM},
                                                       {"seTop", Print->TopMarginMM},
                                                       {"seRight", Print->RightMarginMM},
                                                       {"seBottom", Print->BottomMarginMM}};
    for (const auto& [Name, MM] : Margins) {
      TRVDlgControl& C = *FindControl(Name);
      C.Indeterminate = false;
      C.Text = Inches ? InchText(MM) : std::to_string(MM);
      // Value holds whole units, so with inches the exact number is in the text: 50 mm gives the
      // text 1.969 and the value 1.
      C.Value = Inches ? static_cast<int32_t>(MM * 5 / 127) : MM;
    }
    CtlSetChecked(*FindControl("cbMirrorMargins"), Print->MirrorMargins);
  }
  ReadRecord(GetHeaderInfo(), "txtHText", "cbHOnFirstPage", "rbHLeft", "rbHCenter", "rbHRight", HeaderFont);
  ReadRecord(GetFooterInfo(), "txtFText", "cbFOnFirstPage", "rbFLeft", "rbFCenter", "rbFRight", FooterFont);
  TRVDlgControl& Start = *FindControl("seStartFrom");
  Start.Value = RVASettings().FirstPageNumber;
  Start.Text = std::to_string(Start.Value);
  return true;
}

// Stores the margins first, then the printer setup, the two records and the first page number.
// Without a print engine the margins are skipped, and without a host the printer setup is. The
// setup goes back as the structure ReadSettings filled, with just the chosen fields changed.
void TfrmRVPageSetup::WriteSettings() {
  if (TRVPrint* Print = RVASettings().RVPrint.Get()) {
    const std::pair<const char*, int32_t*> Margins[] = {{"seLeft", &Print->LeftMarginMM},
                                                        {"seTop", &Print->TopMarginMM},
                                                        {"seRight", &Print->RightMarginMM},
                                                        {"seBottom", &Print->BottomMarginMM}};
    for (const auto& [Name, MM] : Margins) {
      const TRVDlgControl& C = *FindControl(Name);
      if (C.Indeterminate) continue;
      // The text goes before Value because it can hold a fraction. In inches 1.5 becomes 38.1 and
      // is stored as 38 mm; in millimetres the fraction is cut off, so 25.7 is stored as 25.
      double Value = C.Value;
      if (!C.Text.empty()) {
        const std::optional<double> Typed = TryParseNumber<double>(C.Text);
        if (!Typed) continue;  // not a number: left as it was
        Value = *Typed;
      }
      // Inches to whole millimetres, halves to even.
      *MM = Inches ? static_cast<int32_t>(std::nearbyint(Value * 127.0 / 5.0)) : static_cast<int32_t>(Value);
    }
    Print->MirrorMargins = CtlGetChecked(*FindControl("cbMirrorMargins"));
  }
  if (TRVPrinterHost* Host = GetPrinterHost()) {
    const int Orientation = FindControl("rgOrientation")->ItemIndex;
    if (Orientation >= 0) Setup_.Orientation = Orientation;
    const int Paper = FindControl("cmbSize")->ItemIndex;
    // The list index leads back to the code in the vector the list was filled from, so
    // Setup_.Papers must not change between ReadSettings and this point. The same holds for
    // Sources below.
    if (Paper >= 0) Setup_.Paper = Setup_.Papers[static_cast<size_t>(Paper)].second;
    const int Source = FindControl("cmbSource")->ItemIndex;
    if (Source >= 0) Setup_.Source = Setup_.Sources[static_cast<size_t>(Source)].second;
    Host->WriteSetup(Setup_);
  }
  WriteRecord(GetHeaderInfo(), "txtHText", "cbHOnFirstPage", "rbHLeft", "rbHCenter", "rbHRight", HeaderFont);
  WriteRecord(GetFooterInfo(), "txtFText", "cbFOnFirstPage", "rbFLeft", "rbFCenter", "rbFRight", FooterFont);
  const TRVDlgControl& Start = *FindControl("seStartFrom");
  // Typed text that is no number leaves the control's value.
  const int32_t First = Start.Text.empty() ? Start.Value : TryParseNumber<int32_t>(Start.Text).value_or(Start.Value);
  RVASettings().FirstPageNumber = First;
}

// The font dialog works on a further copy, so cancelling it leaves the working font and the look
// of the text box untouched.
void TfrmRVPageSetup::ChooseFont(TFont& Copy, const char* Text) {
  TFont Chosen;
  Chosen.Assign(Copy);
  if (!ExecuteFontDialog(Chosen)) return;
  Copy.Assign(Chosen);
  ShowTextFont(*FindControl(Text), Copy);
}

void TfrmRVPageSetup::btnHFontClick() { ChooseFont(HeaderFont, "txtHText"); }
void TfrmRVPageSetup::btnFFontClick() { ChooseFont(FooterFont, "txtFText"); }

// Page setup concerns the settings and the printer rather than an editor, so it accepts whatever
// target it is offered, even null.
bool TrvActionPageSetup::HandlesTarget(TControl* Target) {
  (void)Target;
  return true;
}

// Replaces the base class's check instead of extending it, as no editor is needed. A print engine
// must be set in the settings, because the margins being edited are stored in it.
void TrvActionPageSetup::UpdateTarget(TControl* Target) {
  (void)Target;
  Enabled = RVASettings().ActionsEnabled && !Disabled && RVASettings().RVPrint && HasPrinter();
}

void TrvActionPageSetup::ExecuteTarget(TControl* Target) {
  (void)Target;
  TfrmRVPageSetup Form;
  if (MarginsUnits == rvpmuInches) Form.UseInches();
  // The order matters: when ReadSettings fails, the dialog is not shown at all. Settings are
  // written and OnChange is called after OK alone, with the new values already in place.
  if (!Form.ReadSettings() || ShowModal(Form) != mrOk) return;
  Form.WriteSettings();
  if (OnChange) OnChange(this);
}

void RegisterPrintActions() {
  RegisterActionClass<TrvActionPrint>();
  RegisterActionClass<TrvActionQuickPrint>();
  RegisterActionClass<TrvActionPrintPreview>();
  RegisterActionClass<TrvActionPageSetup>();
}

}  // namespace quillamy
