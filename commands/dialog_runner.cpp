/*
 * Passes each request for a dialog on to the runner in force: the free functions call
 * DialogRunner(), which picks the installed pointer or, when it is null, a built-in runner that
 * cancels. That pointer is the one piece of shared state and is looked up afresh for every
 * request. FilterLineExtension and OtherTypeOfName ask no runner; they read a file dialog's filter
 * string, in which descriptions and patterns alternate between '|' signs.
 */
#include "commands/dialog_runner.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "commands/color_dialog.h"
#include "commands/color_popup.h"
#include "commands/dialog_base.h"
#include "platform/base/scope_guard.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

// Returned by reference so that SetDialogRunner can write through it. Being a static inside the
// function, it is null until someone installs a runner, whatever the order in which other files'
// statics are built.
TRVDialogRunner*& CurrentRunner() {
  static TRVDialogRunner* Runner = nullptr;
  return Runner;
}

}  // namespace

int TRVNullDialogRunner::ShowModal(TfrmRVBase&) { return mrCancel; }

bool TRVNullDialogRunner::ExecuteColorDialog(TColor&) { return false; }

TModalResult TRVNullDialogRunner::MessageBox(const std::u16string&, const std::u16string&, TMsgDlgType,
                                             TMsgDlgButtons Buttons) {
  // The answer depends on Buttons alone; text, caption and type play no part.
  return UnansweredMessage(Buttons);
}

bool TRVNullDialogRunner::ExecuteFileDialog(TRVFileDialog&) { return false; }

bool TRVNullDialogRunner::ExecuteFontDialog(TFont&) { return false; }

// The popup is owned by the parameter and destroyed when the call ends, so a raw pointer that a
// caller kept to it is no longer valid afterwards.
void TRVNullDialogRunner::PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect*) { Popup->Close(); }

void TRVNullDialogRunner::ShowModeless(TfrmRVBase&) {}

void TRVNullDialogRunner::CloseModeless(TfrmRVBase&) {}

bool TRVNullDialogRunner::ExecutePrintDialog(TRVPrintDialog&) { return false; }

int TRVNullDialogRunner::ShowPreview(TfrmRVPreview&) { return mrCancel; }

std::optional<std::u16string> TRVNullDialogRunner::InputText(const std::u16string&, const std::u16string&,
                                                             const std::u16string&) {
  return std::nullopt;
}

void SetDialogRunner(TRVDialogRunner* Runner) { CurrentRunner() = Runner; }

TRVDialogRunner* GetDialogRunner() { return CurrentRunner(); }

TRVDialogRunner& DialogRunner() {
  // Static because a reference to it leaves the function.
  static TRVNullDialogRunner Nobody;
  TRVDialogRunner* Runner = CurrentRunner();
  return Runner ? *Runner : Nobody;
}

int ShowModal(TfrmRVBase& Form) {
  Form.Visible = true;
  // Resets Visible on a normal return and also when the runner throws. It sets false, not the
  // value the form had before.
  const TScopeGuard Hidden([&Form] { Form.Visible = false; });
  return DialogRunner().ShowModal(Form);
}

TModalResult RVAMessageBox(const std::u16string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                           const std::u16string& Caption) {
  // The empty caption is replaced before the runner is asked, so no runner needs to know that
  // rule.
  return DialogRunner().MessageBox(Text, Caption.empty() ? Utf8ToUtf16(ApplicationTitle) : Caption, Type, Buttons);
}

bool ExecuteFileDialog(TRVFileDialog& Dialog) { return DialogRunner().ExecuteFileDialog(Dialog); }

std::string FilterLineExtension(const std::u16string& Filter, int Line) {
  if (Line < 1) return {};
  // "description|pattern|description|pattern...": the line's patterns are part 2 * Line - 1.
  size_t Start = 0;
  for (int Part = 0; Part < 2 * Line - 1; ++Part) {
    Start = Filter.find(u'|', Start);
    if (Start == std::u16string::npos) return {};
    ++Start;
  }
  // Only the first pattern counts, so "*.htm;*.html" gives "htm". For the last part the search
  // returns npos, the largest size_t, which min turns into the filter's size.
  const size_t End = std::min(Filter.find_first_of(u"|;", Start), Filter.size());
  const std::u16string Pattern = Filter.substr(Start, End - Start);
  if (Pattern.size() < 3 || Pattern.compare(0, 2, u"*.") != 0) return {};
  std::string Ext;
  for (char16_t C : Pattern.substr(2)) {
    // A plain ASCII extension only: anything else is left to the default.
    if (C == u'*' || C == u'?' || C == u'.' || C == u' ' || C > 0x7E || C < 0x21) return {};
    // The test above leaves 0x21 to 0x7E, so the narrowing loses nothing. It also refuses a second
    // dot: "*.tar.gz" gives an empty result, not "tar".
    Ext += static_cast<char>(C);
  }
  return Ext;
}

std::u16string OtherTypeOfName(const std::u16string& Filter, int Line, const std::string& FileName) {
  std::string Ext = std::filesystem::path(FileName).extension().string();
  // The extension includes its dot, so a size below 2 means no extension or a name ending in a
  // bare dot.
  if (Ext.size() < 2) return {};
  std::u16string Wanted = u"*";
  // "notes.DOCX" becomes "*.docx". Only A to Z are folded, here and in the patterns, so the
  // comparison does not depend on the locale.
  for (char C : Ext) Wanted += static_cast<char16_t>(C >= 'A' && C <= 'Z' ? C - 'A' + 'a' : C);
  // "description|pattern;pattern|description|...": the description and the patterns of each line.
  std::vector<std::u16string> Parts;
  for (size_t Start = 0;;) {
    const size_t End = Filter.find(u'|', Start);
    Parts.push_back(Filter.substr(Start, End == std::u16string::npos ? std::u16string::npos : End - Start));
    if (End == std::u16string::npos) break;
    Start = End + 1;
  }
  // With Any, a line of all files ("*.*") offers every name.
  const auto Offers = [&](size_t No, bool Any) {
    // No counts from 0, unlike Line. It must be below Lines, or the index leaves Parts.
    const std::u16string& Patterns = Parts[2 * No + 1];
    for (size_t Start = 0; Start <= Patterns.size();) {
      size_t End = Patterns.find(u';', Start);
      if (End == std::u16string::npos) End = Patterns.size();
      std::u16string P = Patterns.substr(Start, End - Start);
      while (!P.empty() && P.front() == u' ') P.erase(P.begin());
      while (!P.empty() && P.back() == u' ') P.pop_back();
      for (char16_t& C : P)
        if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C - u'A' + u'a');
      if (P == Wanted || (Any && (P == u"*.*" || P == u"*"))) return true;
      Start = End + 1;
    }
    return false;
  };
  // The division drops a trailing description without patterns: 5 parts make 2 lines.
  const size_t Lines = Parts.size() / 2;
  // The range is tested before Offers indexes Parts. A chosen line that takes the name, even
  // through "*.*", ends the search.
  if (Line < 1 || static_cast<size_t>(Line) > Lines || Offers(static_cast<size_t>(Line) - 1, true)) return {};
  for (size_t No = 0; No < Lines; ++No)
    if (Offers(No, false)) return Parts[2 * No];
  return {};
}

void PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under) {
  DialogRunner().PopupColor(std::move(Popup), Under);
}

bool ExecuteFontDialog(TFont& Font) { return DialogRunner().ExecuteFontDialog(Font); }

void ShowModeless(TfrmRVBase& Form) { DialogRunner().ShowModeless(Form); }

void CloseModeless(TfrmRVBase& Form) { DialogRunner().CloseModeless(Form); }

bool ExecutePrintDialog(TRVPrintDialog& Dialog) { return DialogRunner().ExecutePrintDialog(Dialog); }

int ShowPreview(TfrmRVPreview& Form) { return DialogRunner().ShowPreview(Form); }

std::optional<std::u16string> InputText(const std::u16string& Caption, const std::u16string& Prompt,
                                        const std::u16string& Value) {
  return DialogRunner().InputText(Caption, Prompt, Value);
}

bool TRVColorDialog::Execute() {
  // The runner works on a copy, so Color keeps its value on cancel even if the runner wrote to its
  // argument.
  TColor Chosen = Color;
  if (!DialogRunner().ExecuteColorDialog(Chosen)) return false;
  Color = Chosen;
  return true;
}

}  // namespace quillamy
