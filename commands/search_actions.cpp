// Find, find next and replace over the editor's search, with wrapping at the document's ends.
#include "commands/search_actions.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "commands/action_registry.h"
#include "commands/linear_position.h"
#include "commands/search_dialogs.h"
#include "editing/rv_editor.h"
#include "layout/rv_document_face.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/unicode_strings.h"
#include "platform/host/window_host.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

// The system's wait cursor.
constexpr TCursor crHourGlass = -11;

std::string ReplaceFirst(std::string S, const std::string& Token, const std::string& By) {
  const size_t P = S.find(Token);
  if (P != std::string::npos) S.replace(P, Token.size(), By);
  return S;
}

// Whether a wrapped search can find anything new: no cell editor is open, and the caret is not
// already at the end the search would start from.
bool CanWrap(TCustomViruZoviEdit* E, bool Down) {
  if (E->GetInnermostEditor() != E) return false;
  TCustomRVData& D = E->Document();
  const int Item = E->GetCaretItemNo(), Offs = E->GetCaretOffset();
  const int Last = D.GetItemCount() - 1;
  if (Item < 0 || Last < 0) return false;
  if (Down) return Item > 0 || Offs > D.GetOffsBeforeItem(0);
  return Item < Last || Offs < D.GetOffsAfterItem(Last);
}

void CaretToEdge(TCustomViruZoviEdit* E, bool Start) {
  if (Start) {
    MoveCaretToLinearOffset(E, 0);
    return;
  }
  if (auto* Table = dynamic_cast<TRVTableItemInfo*>(E->GetActiveSubItem())) Table->CloseInplaceEditor(true);
  TCustomRVData& D = E->Document();
  const int Last = D.GetItemCount() - 1;
  if (Last < 0) return;
  DocumentFace(*E).SetSelectionBounds(Last, D.GetOffsAfterItem(Last), Last, D.GetOffsAfterItem(Last));
}

std::string WrapQuestion(bool Down) { return LanguageMessage(Down ? 239 : 240); }

// FindText is the user's own text (UTF-8), the message the language's.
void NotFound(const std::string& FindText) {
  RVAMessageBox(LanguageMessageUnicode(236, FindText), mtInformation, mbOK, LanguageMessageUnicode(235));
}

// The find with wrapping, shared by both dialogs' find buttons.
void FindWithWrap(TCustomViruZoviEdit* E, const std::string& FindText, TRVFindOptions Options) {
  const std::u16string Text = Utf8ToUtf16(FindText);
  const uint8_t SearchOptions = FindOptionsToSearchOptions(Options);
  const bool Down = (Options & frDown) != 0;
  bool Found = E->SearchText(Text, SearchOptions);
  if (!Found && CanWrap(E, Down)) {
    bool Wrap = false;
    switch (RVASettings().SearchScope) {
      case rvssGlobal:
        Wrap = true;
        break;
      case rvssAskUser:
        Wrap = RVAMessageBox(LanguageToUnicode(WrapQuestion(Down)), mtConfirmation, mbYesNo,
                             LanguageMessageUnicode(235)) == mrYes;
        break;
      case rvssFromCursor:
        break;
    }
    if (Wrap) {
      const int Saved = LinearCaretOffset(E);
      CaretToEdge(E, Down);
      Found = E->SearchText(Text, SearchOptions);
      if (!Found) MoveCaretToLinearOffset(E, Saved);
    }
  }
  if (!Found) NotFound(FindText);
}

std::u16string SelectedTextW(TCustomViruZoviEdit* E) {
  return RawLEToUtf16(DocumentFace(*E->GetInnermostEditor()).GetSelectedText(true));
}

bool SameText(const std::u16string& A, const std::u16string& B, bool MatchCase) {
  if (MatchCase) return A == B;
  UErrorCode Status = U_ZERO_ERROR;
  return u_strCaseCompare(A.data(), static_cast<int32_t>(A.size()), B.data(), static_cast<int32_t>(B.size()),
                          U_FOLD_CASE_DEFAULT, &Status) == 0 &&
         U_SUCCESS(Status);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Find

TrvActionFind::TrvActionFind() {
  MessageID = 50;
  // The dialog goes with the document it searches: it does not stay on the screen searching
  // nothing.
  Editor_.OnFreed = [this] {
    if (Dialog_) Dialog_->Close();
  };
}
TrvActionFind::~TrvActionFind() = default;

TrvActionReplace* TrvActionFind::ReplaceCommand() const {
  if (ActionReplace) return ActionReplace;
  return Owner ? FindComponentByClass<TrvActionReplace>(*Owner) : nullptr;
}

void TrvActionFind::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  if (Enabled) Enabled = GetControl(Target) != nullptr;
}

void TrvActionFind::ExecuteTarget(TControl* Target) {
  if (TrvActionReplace* R = ReplaceCommand(); R && R->Dialog()) R->Dialog()->Close();
  if (!Dialog_) {
    Dialog_ = std::make_unique<TrvaFindDialog>();
    Dialog_->Action = this;
    Dialog_->OnFind = [this] { DoFind(); };
    Dialog_->FormCreate();
  }
  Editor_ = GetControl(Target);
  Dialog_->Show();
}

void TrvActionFind::SearchIn(TCustomViruZoviEdit* Editor) { Editor_ = Editor; }

void TrvActionFind::DoFind() {
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E || !Dialog_) return;
  if (TrvActionReplace* R = ReplaceCommand(); R && R->Dialog()) R->Dialog()->Close();
  FindWithWrap(E, Dialog_->FindText(), Dialog_->Options());
}

// ---------------------------------------------------------------------------------------------
// Find next

void TrvActionFindNext::ExecuteTarget(TControl* Target) {
  TrvActionFind* Find = ActionFind ? ActionFind : Owner ? FindComponentByClass<TrvActionFind>(*Owner) : nullptr;
  if (!Find) throw Exception("TrvActionFind object is not assigned!");
  if (Find->Dialog() && !Find->Dialog()->FindText().empty()) {
    // The document the last search was made in has been closed: the one in front is searched.
    if (!Find->Editor()) Find->SearchIn(GetControl(Target));
    Find->DoFind();
  } else {
    Find->Execute(Target);
  }
}

// ---------------------------------------------------------------------------------------------
// Replace

TrvActionReplace::TrvActionReplace() {
  MessageID = 54;
  Editor_.OnFreed = [this] {
    if (Dialog_) Dialog_->Close();
  };
}
TrvActionReplace::~TrvActionReplace() = default;

TrvActionFind* TrvActionReplace::FindCommand() const {
  if (ActionFind) return ActionFind;
  return Owner ? FindComponentByClass<TrvActionFind>(*Owner) : nullptr;
}

void TrvActionReplace::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  if (Enabled) Enabled = GetControl(Target) != nullptr;
}

void TrvActionReplace::ExecuteTarget(TControl* Target) {
  if (TrvActionFind* F = FindCommand(); F && F->Dialog()) F->Dialog()->Close();
  if (!Dialog_) {
    Dialog_ = std::make_unique<TrvaReplaceDialog>();
    Dialog_->Action = this;
    Dialog_->OnFind = [this] { DoFind(); };
    Dialog_->OnReplace = [this] { DoReplace(); };
    Dialog_->FormCreate();
  }
  Editor_ = GetControl(Target);
  Dialog_->Show();
}

void TrvActionReplace::DoFind() {
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E || !Dialog_) return;
  FindWithWrap(E, Dialog_->FindText(), Dialog_->Options());
}

void TrvActionReplace::DoReplacing(TCustomViruZoviEdit* Editor, const std::string& NewText) {
  if (OnReplacing) OnReplacing(this, Editor, NewText);
}

bool TrvActionReplace::ReplaceSelection(TCustomViruZoviEdit* E, bool Down) {
  const TRVFindOptions Options = Dialog_->Options();
  if (!SameText(SelectedTextW(E), Utf8ToUtf16(Dialog_->FindText()), (Options & frMatchCase) != 0)) return false;
  PutReplacement(E, Down);
  return true;
}

// The replacement in the style of the text it replaces, as typing over it keeps that style.
void TrvActionReplace::PutReplacement(TCustomViruZoviEdit* E, bool Down) {
  DoReplacing(E->GetInnermostEditor(), Dialog_->ReplaceText());
  E->InsertTextW(Utf8ToUtf16(Dialog_->ReplaceText()), !Down, true);
}

void TrvActionReplace::DoReplace() {
  TCustomViruZoviEdit* E = Editor_.Get();
  if (!E || !Dialog_ || Dialog_->FindText().empty()) return;
  const TRVFindOptions Options = Dialog_->Options();
  const bool Down = (Options & frDown) != 0;
  if (Options & frReplace) {
    ReplaceSelection(E, Down);
    DoFind();
    return;
  }
  if (!(Options & frReplaceAll)) return;
  const std::u16string FindW = Utf8ToUtf16(Dialog_->FindText());
  const int Delta = static_cast<int>(Utf8ToUtf16(Dialog_->ReplaceText()).size()) - static_cast<int>(FindW.size());
  const uint8_t SearchOptions = FindOptionsToSearchOptions(Options);
  int Count = 0, Saved = -1;
  // Where the first pass began, kept up to date as replacements before it change the length:
  // the second pass stops there, so it never runs over what the first pass replaced.
  int Limit = -1;
  // Judged where the first pass starts: a pass that began at the document's start (end,
  // upwards) has nothing left to wrap to.
  bool CouldWrap = false;
  TWindowHost* Host = E->GetHost();
  // Every replacement, of both passes, is one step of the history: one Undo gives them all
  // back. The second pass joins the first one's group when that recorded anything.
  const auto Gather = [&] {
    if (Count == 0) E->BeginUndoGroup(rvugInsert);
    E->SetUndoGroupMode(true);
  };
  for (int Pass = 1; Pass <= 2; ++Pass) {
    if (OnReplaceAllStart) OnReplaceAllStart(this, E);
    Gather();
    {
      const TScopeGuard End([&] {
        // What went into a table cell still open is in that cell's own history: it joins the
        // group too. Off before any question is asked: nothing else may join the group.
        if (Count > 0 && E->GetInnermostEditor() != E) E->BeginUndoGroup(rvugInsert);
        E->SetUndoGroupMode(false);
        // The closing change the gathered ones left to it (the live spell check goes on).
        if (Count > 0) E->Change();
        if (OnReplaceAllEnd) OnReplaceAllEnd(this, E);
        if (Host) Host->SetCursor(DocumentFace(*E).GetNormalCursor());
        E->Invalidate();
      });
      if (RVASettings().SearchScope == rvssGlobal) CaretToEdge(E, Down);
      if (Host) Host->SetCursor(crHourGlass);
      if (Pass == 1) {
        CouldWrap = CanWrap(E, Down);
        Limit = LinearCaretOffset(E);
        if (ReplaceSelection(E, Down)) {
          ++Count;
          if (!Down) Limit += Delta;
        }
      }
      while (true) {
        // Measuring walks the document: only the second pass needs it.
        const int Before = Pass == 2 ? LinearCaretOffset(E) : 0;
        if (!E->SearchText(FindW, SearchOptions)) break;
        if (Pass == 2) {
          // Searching down the caret ends the match; up, it starts it.
          const int Caret = LinearCaretOffset(E);
          const int MatchStart = Down ? Caret - static_cast<int>(FindW.size()) : Caret;
          if (Down ? MatchStart + static_cast<int>(FindW.size()) > Limit : MatchStart < Limit) {
            MoveCaretToLinearOffset(E, Before);
            break;
          }
        }
        PutReplacement(E, Down);
        ++Count;
        Saved = -1;
        if (Pass == 1 && !Down) Limit += Delta;
        if (Pass == 2 && Down) Limit += Delta;
      }
    }
    const bool Wrap = Pass == 1 && RVASettings().SearchScope == rvssAskUser && CouldWrap;
    const std::string Summary =
        Count == 1 ? LanguageMessage(237) : ReplaceFirst(LanguageMessage(238), "%d", std::to_string(Count));
    if (!Wrap) {
      if (ShowReplaceAllSummary)
        RVAMessageBox(LanguageToUnicode(Summary), mtInformation, mbOK, LanguageMessageUnicode(235));
      break;
    }
    // A first pass that replaced nothing (from the end there was nothing to search) is not
    // summed up: "0 strings replaced." before the rest is searched would read as the result.
    const std::string Question =
        (ShowReplaceAllSummary && Count > 0 ? Summary + "\r" : std::string()) + WrapQuestion(Down);
    if (RVAMessageBox(LanguageToUnicode(Question), mtConfirmation, mbYesNo, LanguageMessageUnicode(235)) != mrYes)
      break;
    Saved = LinearCaretOffset(E);
    CaretToEdge(E, Down);
  }
  if (Saved >= 0) MoveCaretToLinearOffset(E, Saved);
}

void SetSearchActionOwner(TrvCustomAction& Action, const TRVComponentOwner& Owner) {
  if (auto* F = dynamic_cast<TrvActionFind*>(&Action)) F->Owner = &Owner;
  if (auto* N = dynamic_cast<TrvActionFindNext*>(&Action)) N->Owner = &Owner;
  if (auto* R = dynamic_cast<TrvActionReplace*>(&Action)) R->Owner = &Owner;
}

void RegisterSearchActions() {
  RegisterActionClass<TrvActionFind>();
  RegisterActionClass<TrvActionFindNext>();
  RegisterActionClass<TrvActionReplace>();
}

}  // namespace quillamy
