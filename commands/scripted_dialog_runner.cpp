/*
 * Answers dialogs from a prepared queue, so code that asks the user can run with nobody there. The
 * Push methods add answers, and each dialog call takes the front one through TakeAnswer, provided
 * it is of the right kind; otherwise the dialog is cancelled, or a message gets its default reply.
 * Answers must therefore be pushed in the order the dialogs will appear. For a form, the answer is
 * a list of steps carried out on its controls, with their handlers run. What was asked and how it
 * ended is written to Log_.
 */
#include "commands/scripted_dialog_runner.h"

#include <algorithm>
#include <cstdlib>

#include "commands/color_popup.h"
#include "commands/dialog_base.h"
#include "layout/rv_preview_dialog.h"
#include "platform/base/exceptions.h"
#include "platform/base/number_text.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

// Accepts decimal, or hexadecimal after a dollar sign: "$1F" is 31. Value is untouched when the
// text is no number.
bool ParseNumber(const std::string& S, long long& Value) {
  const bool Hex = !S.empty() && S[0] == '$';
  const std::optional<long long> Number =
      TryParseNumber<long long>(std::string_view(S).substr(Hex ? 1 : 0), Hex ? 16 : 10);
  if (Number) Value = *Number;
  return Number.has_value();
}

// For the log alone; any result without a case here, mrNone among them, reads "none".
std::string ResultName(int Result) {
  switch (Result) {
    case mrOk:
      return "ok";
    case mrCancel:
      return "cancel";
    case mrYes:
      return "yes";
    case mrNo:
      return "no";
    default:
      return "none";
  }
}

// The item of a list control that Value names ("#N" or its text); -1 when none.
int ItemOf(const TRVDlgControl& C, const std::string& Value) {
  // With three items "#2" is the last, "#-1" means no item, and "#7" gives -2, which callers must
  // tell apart from -1. A text such as "#abc" is no number and goes on to the search by text,
  // where the first of equal items wins.
  long long N = 0;
  if (Value.size() > 1 && Value[0] == '#' && ParseNumber(Value.substr(1), N))
    return N >= -1 && N < static_cast<long long>(C.Items.size()) ? static_cast<int>(N) : -2;
  for (size_t I = 0; I < C.Items.size(); ++I)
    if (C.Items[I] == Value) return static_cast<int>(I);
  return -1;
}

// Callers rely on this not returning: they go straight on after it as if the value were good.
[[noreturn]] void BadValue(const std::string& Name, const std::string& Value) {
  throw EInvalidOperation("bad value \"" + Value + "\" for control " + Name);
}

}  // namespace

// Values are carried out in order: "NAME=VALUE" sets a control, "!NAME" clicks it, "!!NAME"
// double-clicks it. Result is how the form then ends, unless a double click has ended it. An empty
// FormClass fits any form.
void TRVScriptedDialogRunner::PushForm(const std::string& FormClass, std::vector<std::string> Values, int Result) {
  TRVScriptedAnswer A;
  A.FormClass = FormClass;
  A.Values = std::move(Values);
  A.Result = Result;
  Push(std::move(A));
}

// The handler works on the form itself and returns the result; with no FormClass set it answers
// whichever form comes next.
void TRVScriptedDialogRunner::PushForm(std::function<int(TfrmRVBase&)> Handler) {
  TRVScriptedAnswer A;
  A.Handler = std::move(Handler);
  Push(std::move(A));
}

void TRVScriptedDialogRunner::PushMessage(TModalResult Result) {
  TRVScriptedAnswer A;
  A.Kind = TRVScriptedAnswer::akMessage;
  A.Result = Result;
  Push(std::move(A));
}

// An empty FileName cancels the dialog; a FilterIndex of 0 or less keeps the one the dialog has.
void TRVScriptedDialogRunner::PushFile(const std::string& FileName, int FilterIndex) {
  TRVScriptedAnswer A;
  A.Kind = TRVScriptedAnswer::akFile;
  A.FileName = FileName;
  A.FilterIndex = FilterIndex;
  Push(std::move(A));
}

// Serves the colour popup and the colour dialog alike; clNone cancels either.
void TRVScriptedDialogRunner::PushColor(TColor Color) {
  TRVScriptedAnswer A;
  A.Kind = TRVScriptedAnswer::akColor;
  A.Color = Color;
  Push(std::move(A));
}

// FromPage 0 means all pages, and ToPage is then ignored. Any Result but mrOk cancels.
void TRVScriptedDialogRunner::PushPrint(int FromPage, int ToPage, int Copies, bool Collate, int Result) {
  TRVScriptedAnswer A;
  A.Kind = TRVScriptedAnswer::akPrint;
  A.FromPage = FromPage;
  A.ToPage = ToPage;
  A.Copies = Copies;
  A.Collate = Collate;
  A.Result = Result;
  Push(std::move(A));
}

void TRVScriptedDialogRunner::PushPreview(int Result) {
  TRVScriptedAnswer A;
  A.Kind = TRVScriptedAnswer::akPreview;
  A.Result = Result;
  Push(std::move(A));
}

// Looks at the front alone. An answer of another kind stays there and holds back those behind it:
// with a form answer in front, a colour request is cancelled even if a colour is queued next.
bool TRVScriptedDialogRunner::TakeAnswer(TRVScriptedAnswer::TKind Kind, TRVScriptedAnswer& Answer) {
  if (Answers_.empty() || Answers_.front().Kind != Kind) return false;
  Answer = std::move(Answers_.front());
  Answers_.pop_front();
  return true;
}

// Puts a value into a control as a user would. An unknown control, an unsuitable value or a kind
// that takes no value throws EInvalidOperation, so a mistake in the script shows at once.
void TRVScriptedDialogRunner::SetControlValue(TfrmRVBase& Form, const std::string& Name, const std::string& Value) {
  TRVDlgControl* C = Form.FindControl(Name);
  if (!C) throw EInvalidOperation("no control " + Name + " in " + Form.ClassName());
  long long N = 0;
  switch (C->Kind) {
    case ckCheckBox:
      if (Value == "0")
        Form.CtlSetCheckState(*C, cbUnchecked);
      else if (Value == "1")
        Form.CtlSetCheckState(*C, cbChecked);
      else if (Value == "2")
        Form.CtlSetCheckState(*C, cbGrayed);
      else
        BadValue(Name, Value);
      break;
    case ckRadioButton:
    case ckOfficeRadioButton:
      if (Value != "0" && Value != "1") BadValue(Name, Value);
      Form.CtlSetRadioChecked(*C, Value == "1");
      break;
    case ckComboBox:
    case ckFontNameCombo:
    case ckFontSizeCombo:
    case ckScriptCombo: {
      const int I = ItemOf(*C, Value);
      if (I == -2) BadValue(Name, Value);
      // Text that matches no item is taken as typed into the box, with no item selected.
      if (I >= 0) {
        Form.CtlSetItemIndex(*C, I);
        C->Text = C->Items[static_cast<size_t>(I)];
      } else {
        C->ItemIndex = -1;
        C->Text = Value;
      }
      break;
    }
    case ckListBox:
    case ckRadioGroup:
    case ckOfficeRadioGroup:
    case ckImageRadioGroup:
    case ckPageControl: {
      const int I = ItemOf(*C, Value);
      // Nothing can be typed here, so unmatched text is refused. It gives -1 just as "#-1" does,
      // hence the look at the text itself: only "#-1" clears the selection.
      if (I < -1 || (I == -1 && Value != "#-1")) BadValue(Name, Value);
      Form.CtlSetItemIndex(*C, I);
      break;
    }
    case ckEdit:
      Form.CtlSetText(*C, Value);
      break;
    case ckSpeedButton:
      // A toggle button pressed (1) or released (0), then clicked as a user would.
      if (Value != "0" && Value != "1") BadValue(Name, Value);
      C->Down = Value == "1";
      Form.ClickButton(*C);
      break;
    case ckSpinEdit:
      // An empty box means an indeterminate value. For a number the text stays as written, so
      // "$10" gives Value 16 with the text "$10"; for other text Value keeps its former number.
      if (Value.empty()) {
        C->Indeterminate = true;
        C->Text.clear();
      } else if (ParseNumber(Value, N)) {
        C->Indeterminate = false;
        C->Value = static_cast<int32_t>(N);
        C->Text = Value;
      } else {
        // What a user can type into the box that is no number.
        C->Indeterminate = false;
        C->Text = Value;
      }
      break;
    case ckColorCombo:
    case ckColorGrid:
      if (Value == "none")
        C->Color = clNone;
      else if (ParseNumber(Value, N))
        C->Color = static_cast<TColor>(N);
      else
        BadValue(Name, Value);
      C->Indeterminate = false;
      break;
    default:
      throw EInvalidOperation("control " + Name + " takes no value");
  }
  // Runs after the control has its new state, since the handler may read it.
  if (C->OnChange) C->OnChange();
}

// Each turn of the loop uses one answer. If the form refuses to end, it stays open and the next
// answer is tried on it, as a user would correct the input and press OK again. The loop ends when
// the form closes or no fitting answer is left.
int TRVScriptedDialogRunner::ShowModal(TfrmRVBase& Form) {
  const std::string Asked = "dialog " + Form.ClassName() + " \"" + Form.Caption + "\" -> ";
  for (;;) {
    TRVScriptedAnswer A;
    if (!TakeAnswer(TRVScriptedAnswer::akForm, A) || (!A.FormClass.empty() && A.FormClass != Form.ClassName())) {
      // If nothing was taken, A is still blank and its empty FormClass keeps it from being pushed
      // into the queue.
      if (A.Kind == TRVScriptedAnswer::akForm && !A.FormClass.empty() && A.FormClass != Form.ClassName())
        Answers_.push_front(std::move(A));  // meant for another dialog: left for it
      Log_.push_back(Asked + "cancel (no answer)");
      // Running out of answers cancels without asking OnCloseQuery, so a form that refuses to
      // close cannot keep the loop going.
      return mrCancel;
    }
    // Cleared so that a result from the previous turn is not taken for this one.
    Form.ModalResult = mrNone;
    int Result = mrCancel;
    bool Ended = false;
    if (A.Handler) {
      Result = A.Handler(Form);
    } else {
      for (const std::string& V : A.Values) {
        // Tested before the single "!", which would otherwise match these steps too.
        if (V.size() > 2 && V[0] == '!' && V[1] == '!') {
          TRVDlgControl* C = Form.FindControl(V.substr(2));
          if (!C) throw EInvalidOperation("no control " + V.substr(2) + " in " + Form.ClassName());
          if (!C->OnDblClick) throw EInvalidOperation("control " + V.substr(2) + " takes no double click");
          // Cleared again, so that a result left by an earlier click is not mistaken for the
          // double click's.
          Form.ModalResult = mrNone;
          C->OnDblClick();
          // A double click that ends the dialog ends the answer too.
          if (Form.ModalResult != mrNone) {
            Ended = true;
            break;
          }
          continue;
        }
        if (!V.empty() && V[0] == '!') {
          TRVDlgControl* Button = Form.FindControl(V.substr(1));
          if (!Button) throw EInvalidOperation("no control " + V.substr(1) + " in " + Form.ClassName());
          Form.ClickButton(*Button);
          // A plain click does not end the answer, even if it sets ModalResult: the remaining
          // steps still run.
          continue;
        }
        // Split at the first "=", so the value may contain more of them: "Edit1=a=b" sets "a=b".
        const size_t Eq = V.find('=');
        if (Eq == std::string::npos) throw EInvalidOperation("not NAME=VALUE: " + V);
        SetControlValue(Form, V.substr(0, Eq), V.substr(Eq + 1));
      }
      Result = Ended ? Form.ModalResult : A.Result;
      // OK goes through the form's own button, so its checks run; if they refuse, ModalResult is
      // still mrNone and the form stays open. A form without an OK button ends with mrOk directly.
      if (!Ended && Result == mrOk) {
        if (TRVDlgControl* Ok = Form.FindOkButton()) {
          Form.ClickButton(*Ok);
          Result = Form.ModalResult;
        }
      }
    }
    // Cancelled without a button is the window's own close: the form may refuse it.
    if (Result == mrCancel && Form.ModalResult == mrNone && Form.OnCloseQuery && !Form.OnCloseQuery()) Result = mrNone;
    if (Result != mrNone) {
      Form.ModalResult = Result;
      Log_.push_back(Asked + ResultName(Result));
      return Result;
    }
    Log_.push_back(Asked + "stays open");
  }
}

// The choice is stored before Close, and Close runs on cancel as well. The popup is owned here and
// destroyed on return.
void TRVScriptedDialogRunner::PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect*) {
  TRVScriptedAnswer A;
  if (!TakeAnswer(TRVScriptedAnswer::akColor, A) || A.Color == clNone) {
    Log_.push_back("popup -> cancel");
  } else {
    Popup->ChosenColor = A.Color;
    Popup->Chosen = true;
    Log_.push_back("popup -> " + std::to_string(A.Color));
  }
  Popup->Close();
}

bool TRVScriptedDialogRunner::ExecuteColorDialog(TColor& Color) {
  TRVScriptedAnswer A;
  if (!TakeAnswer(TRVScriptedAnswer::akColor, A) || A.Color == clNone) {
    Log_.push_back("color -> cancel");
    return false;
  }
  Color = A.Color;
  Log_.push_back("color -> " + std::to_string(Color));
  return true;
}

// The text is kept in Messages_ whether or not an answer is waiting; without one,
// UnansweredMessage chooses a reply from the buttons offered.
TModalResult TRVScriptedDialogRunner::MessageBox(const std::u16string& Unicode, const std::u16string&, TMsgDlgType,
                                                 TMsgDlgButtons Buttons) {
  const std::string Text = Utf16ToUtf8(Unicode);
  Messages_.push_back(Text);
  TRVScriptedAnswer A;
  const TModalResult Result =
      TakeAnswer(TRVScriptedAnswer::akMessage, A) ? static_cast<TModalResult>(A.Result) : UnansweredMessage(Buttons);
  Log_.push_back("message \"" + Text + "\" -> " + ResultName(Result));
  return Result;
}

// Takes nothing from the queue, so an answer in front stays for the next dialog.
bool TRVScriptedDialogRunner::ExecuteFontDialog(TFont&) {
  Log_.push_back("font -> cancel");
  return false;
}

// An empty answer text is returned as an empty string, which differs from the nullopt of a cancel.
std::optional<std::u16string> TRVScriptedDialogRunner::InputText(const std::u16string& Caption, const std::u16string&,
                                                                 const std::u16string&) {
  TRVScriptedAnswer A;
  const std::string Asked = "input \"" + Utf16ToUtf8(Caption) + "\" -> ";
  if (!TakeAnswer(TRVScriptedAnswer::akInput, A) || A.Result == mrCancel) {
    Log_.push_back(Asked + "cancel");
    return std::nullopt;
  }
  Log_.push_back(Asked + A.Text);
  return Utf8ToUtf16(A.Text);
}

bool TRVScriptedDialogRunner::ExecuteFileDialog(TRVFileDialog& Dialog) {
  // Copied before the answer is applied, so LastFile_ shows the dialog as it was asked for, even
  // when cancelled.
  LastFile_ = Dialog;
  TRVScriptedAnswer A;
  const std::string Asked = std::string(Dialog.Save ? "save" : "open") + " \"" + Utf16ToUtf8(Dialog.Title) + "\" -> ";
  if (!TakeAnswer(TRVScriptedAnswer::akFile, A) || A.FileName.empty()) {
    Log_.push_back(Asked + "cancel");
    return false;
  }
  Dialog.FileName = A.FileName;
  if (A.FilterIndex > 0) Dialog.FilterIndex = A.FilterIndex;
  Log_.push_back(Asked + A.FileName);
  return true;
}

// Modeless_ holds plain pointers, so a form must be closed through CloseModeless before it is
// destroyed. Showing a form twice is logged twice but listed once.
void TRVScriptedDialogRunner::ShowModeless(TfrmRVBase& Form) {
  Log_.push_back("show " + Form.ClassName() + " " + Form.Caption);
  if (std::find(Modeless_.begin(), Modeless_.end(), &Form) == Modeless_.end()) Modeless_.push_back(&Form);
}

// A form that is not listed is ignored and not logged, so closing twice does no harm.
void TRVScriptedDialogRunner::CloseModeless(TfrmRVBase& Form) {
  const auto It = std::find(Modeless_.begin(), Modeless_.end(), &Form);
  if (It == Modeless_.end()) return;
  Modeless_.erase(It);
  Log_.push_back("close " + Form.ClassName());
}

bool TRVScriptedDialogRunner::ExecutePrintDialog(TRVPrintDialog& Dialog) {
  const std::string Asked = "print " + std::to_string(Dialog.MinPage) + "-" + std::to_string(Dialog.MaxPage) + " -> ";
  TRVScriptedAnswer A;
  if (!TakeAnswer(TRVScriptedAnswer::akPrint, A) || A.Result != mrOk) {
    Log_.push_back(Asked + "cancel");
    return false;
  }
  // With pages 2 to 5 and 3 copies of a document of 12 pages the log reads "print 1-12 -> 2-5 x3".
  // For all pages the dialog's own FromPage and ToPage are left as they are.
  Dialog.AllPages = A.FromPage == 0;
  if (!Dialog.AllPages) {
    Dialog.FromPage = A.FromPage;
    Dialog.ToPage = A.ToPage;
  }
  Dialog.Copies = A.Copies;
  Dialog.Collate = A.Collate;
  Log_.push_back(Asked +
                 (Dialog.AllPages ? std::string("all") : std::to_string(A.FromPage) + "-" + std::to_string(A.ToPage)) +
                 " x" + std::to_string(A.Copies));
  return true;
}

// Without an answer the preview counts as cancelled; the page count is logged in both cases.
int TRVScriptedDialogRunner::ShowPreview(TfrmRVPreview& Form) {
  TRVScriptedAnswer A;
  const int Result = TakeAnswer(TRVScriptedAnswer::akPreview, A) ? A.Result : mrCancel;
  Log_.push_back("preview " + std::to_string(Form.rvpp().GetPageCount()) + " pages -> " + ResultName(Result));
  return Result;
}

}  // namespace quillamy
