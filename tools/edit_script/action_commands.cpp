// The command layer of edit-script. Words are separated by blanks; a word in double quotes may
// hold blanks ("" inside stands for one quote).
//   run CLASS                  the command of that class (TrvActionBold ...) runs on the document
//                              as the focused editor; an error when it is disabled there. Each
//                              class is created once and kept, so its remembered state lasts.
//   state CLASS                prints "CLASS enabled=E checked=C" (1 or 0) for the document
//   answer FORM RESULT [NAME=VALUE | !NAME | !!NAME ...]
//                              the next dialog opened: FORM its class (- for any), RESULT ok or
//                              cancel; the values set its controls, !NAME clicks a button first
//                              (check boxes 0/1/2, radio buttons 0/1, lists #N or an item's text,
//                              edits a text, spin edits a number or "" for undetermined, colours
//                              none, $BBGGRR or a number); !!NAME double-clicks a control, and
//                              when that closes the dialog it ends with that result
//   answer-message RESULT      the next message box: ok, yes, no or cancel
//   answer-file PATH [N]       the next open or save dialog chooses PATH (and filter line N);
//                              answer-file cancel cancels it
//   answer-color COLOR         the next colour dialog: none cancels, $BBGGRR or a number
//   language NAME              the command language becomes NAME ("English (US)", "German" ...)
//   log                        prints what the commands asked so far, one line each
//   press FORM [NAME=VALUE | !NAME ...]
//                              the open modeless dialog of class FORM (find, replace): the values
//                              set its controls and !NAME clicks a button, in order
// Answers are used in the order they are asked; answers left over at the end are an error.
#include "tools/edit_script/action_commands.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "commands/action.h"
#include "commands/action_registry.h"
#include "commands/built_in_languages.h"
#include "commands/component_owner.h"
#include "commands/dialog_base.h"
#include "commands/language_registry.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/search_actions.h"
#include "platform/base/number_text.h"
#include "tools/edit_document.h"

namespace quillamy {

namespace {

std::vector<std::string> Words(const std::string& Line) {
  std::vector<std::string> Result;
  size_t I = 0;
  while (I < Line.size()) {
    while (I < Line.size() && (Line[I] == ' ' || Line[I] == '\t')) ++I;
    if (I >= Line.size()) break;
    if (Line[I] == '#') break;  // a comment
    std::string W;
    bool Quoted = false;
    while (I < Line.size() && (Quoted || (Line[I] != ' ' && Line[I] != '\t'))) {
      if (Line[I] == '"') {
        if (Quoted && I + 1 < Line.size() && Line[I + 1] == '"') {
          W += '"';
          I += 2;
          continue;
        }
        Quoted = !Quoted;
        ++I;
        continue;
      }
      W += Line[I++];
    }
    if (Quoted) throw std::runtime_error("a quote is not closed");
    Result.push_back(W);
  }
  return Result;
}

int ResultOf(const std::string& Word) {
  if (Word == "ok") return mrOk;
  if (Word == "cancel") return mrCancel;
  if (Word == "yes") return mrYes;
  if (Word == "no") return mrNo;
  throw std::runtime_error("unknown answer \"" + Word + "\" (ok, cancel, yes or no)");
}

TColor ColorOf(const std::string& Word) {
  if (Word == "none") return clNone;
  const bool Hex = !Word.empty() && Word[0] == '$';
  const std::optional<long long> V =
      TryParseNumber<long long>(std::string_view(Word).substr(Hex ? 1 : 0), Hex ? 16 : 10);
  if (V && *V >= 0 && *V <= 0xFFFFFFFFLL) return static_cast<TColor>(*V);
  throw std::runtime_error("bad colour \"" + Word + "\"");
}

}  // namespace

struct TActionScript::TState {
  TEditDocument& Doc;
  std::ostream& Out;
  TRVScriptedDialogRunner Runner;
  TRVComponentOwner Owner;
  TState(TEditDocument& D, std::ostream& O) : Doc(D), Out(O) {}

  TrvCustomAction& Action(const std::string& ClassName) {
    for (int I = 0; I < Owner.ComponentCount(); ++I)
      if (auto* A = dynamic_cast<TrvCustomAction*>(Owner.Components(I)); A && A->ClassName() == ClassName) return *A;
    std::unique_ptr<TrvCustomAction> A = CreateActionByClassName(ClassName);
    if (!A) throw std::runtime_error("no command class " + ClassName);
    A->Name = ClassName.substr(1);
    A->Owner = &Owner;
    A->Localize();
    SetSearchActionOwner(*A, Owner);
    return *Owner.AddComponent(std::move(A));
  }
};

TActionScript::TActionScript(TEditDocument& Doc, std::ostream& Out) : State_(std::make_unique<TState>(Doc, Out)) {
  RegisterStandardActions();
  if (CurrentLanguageName().empty()) RegisterBuiltInLanguages();
  SetDialogRunner(&State_->Runner);
}

TActionScript::~TActionScript() { SetDialogRunner(nullptr); }

bool TActionScript::Run(const std::string& Command, const std::string& Line) {
  static const char* const Mine[] = {"run",          "state",    "answer", "answer-message", "answer-file",
                                     "answer-color", "language", "log",    "press"};
  bool Known = false;
  for (const char* M : Mine) Known = Known || Command == M;
  if (!Known) return false;
  std::vector<std::string> Args = Words(Line);
  Args.erase(Args.begin());
  TState& S = *State_;
  auto Need = [&](size_t Min, size_t Max, const char* Usage) {
    if (Args.size() < Min || Args.size() > Max) throw std::runtime_error(Command + " needs " + Usage);
  };
  if (Command == "run") {
    Need(1, 1, "a command class");
    TrvCustomAction& A = S.Action(Args[0]);
    if (!A.Execute(&S.Doc)) throw std::runtime_error(Args[0] + " is disabled here");
  } else if (Command == "state") {
    Need(1, 1, "a command class");
    TrvCustomAction& A = S.Action(Args[0]);
    A.Update(&S.Doc);
    S.Out << Args[0] << " enabled=" << (A.Enabled ? 1 : 0) << " checked=" << (A.Checked ? 1 : 0) << "\n";
  } else if (Command == "answer") {
    if (Args.size() < 2) throw std::runtime_error("answer needs a dialog class (or -) and ok or cancel");
    TRVScriptedAnswer A;
    A.FormClass = Args[0] == "-" ? std::string() : Args[0];
    A.Result = ResultOf(Args[1]);
    if (A.Result != mrOk && A.Result != mrCancel) throw std::runtime_error("a dialog answers ok or cancel");
    A.Values.assign(Args.begin() + 2, Args.end());
    S.Runner.Push(std::move(A));
  } else if (Command == "answer-message") {
    Need(1, 1, "ok, yes, no or cancel");
    S.Runner.PushMessage(static_cast<TModalResult>(ResultOf(Args[0])));
  } else if (Command == "answer-file") {
    Need(1, 2, "a path (or cancel) and an optional filter line");
    int Index = 0;
    if (Args.size() == 2) {
      const std::optional<int> Line = TryParseNumber<int>(Args[1]);
      if (!Line) throw std::runtime_error("bad filter line \"" + Args[1] + "\"");
      Index = *Line;
    }
    S.Runner.PushFile(Args[0] == "cancel" ? std::string() : Args[0], Index);
  } else if (Command == "answer-color") {
    Need(1, 1, "a colour");
    S.Runner.PushColor(ColorOf(Args[0]));
  } else if (Command == "language") {
    Need(1, 1, "a language name (in quotes when it has blanks)");
    SwitchLanguage(Args[0]);
    if (CurrentLanguageName() != Args[0]) throw std::runtime_error("no language \"" + Args[0] + "\"");
  } else if (Command == "press") {
    if (Args.empty()) throw std::runtime_error("press needs a dialog class");
    TfrmRVBase* Form = nullptr;
    for (TfrmRVBase* F : S.Runner.ModelessForms())
      if (F->ClassName() == Args[0]) Form = F;
    if (!Form) throw std::runtime_error("no open " + Args[0]);
    for (size_t I = 1; I < Args.size(); ++I) {
      const std::string& V = Args[I];
      if (!V.empty() && V[0] == '!') {
        TRVDlgControl* Button = Form->FindControl(V.substr(1));
        if (!Button) throw std::runtime_error("no control " + V.substr(1) + " in " + Args[0]);
        Form->ClickButton(*Button);
        // The click may have closed the dialog.
        const auto& Open = S.Runner.ModelessForms();
        if (std::find(Open.begin(), Open.end(), Form) == Open.end()) break;
        continue;
      }
      const size_t Eq = V.find('=');
      if (Eq == std::string::npos) throw std::runtime_error("not NAME=VALUE: " + V);
      TRVScriptedDialogRunner::SetControlValue(*Form, V.substr(0, Eq), V.substr(Eq + 1));
    }
  } else if (Command == "log") {
    Need(0, 0, "nothing");
    for (const std::string& L : S.Runner.Log()) S.Out << L << "\n";
  }
  return true;
}

void TActionScript::Finish() {
  if (State_->Runner.Pending() > 0)
    throw std::runtime_error(std::to_string(State_->Runner.Pending()) + " answers were never asked for");
}

}  // namespace quillamy
