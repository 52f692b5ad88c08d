/*
 * Runs a formatting command's change over the styles of a selection. ApplyTextStyleConversion and
 * ApplyParaStyleConversion put a temporary handler on the editor and start its conversion. The
 * handler leads to HandleTextStyleConversion or HandleParaStyleConversion, which edit a copy of
 * the style and answer with the number of an equal or added one. The action classes enter from
 * above, passing their virtual ConvertStyle as the change. Both halves work on the same editor:
 * one on its handler field, the other on the style lists of its TRVStyle.
 */
#include "commands/style_actions.h"

#include <memory>

#include "commands/control_panel.h"
#include "editing/rv_editor.h"
#include "model/rv_font_info.h"
#include "model/rv_para_info.h"
#include "model/rv_para_parts.h"
#include "model/rv_style.h"
#include "platform/base/scope_guard.h"

namespace quillamy {

void ApplyTextStyleConversion(TrvAction* Sender, TCustomViruZoviEdit* Editor, int UserData,
                              const TRVTextStyleChange& Change) {
  if (!Editor) return;
  // A copy, because installing the new handler overwrites the field. It is declared before the
  // guard, so it is still alive when the guard reads it through its reference.
  const TRVStyleConversionHandler Previous = Editor->OnStyleConversion;
  SetStyleConversionHandler(
      Editor, [Sender, &Change](TCustomViruZoviEdit* E, int32_t StyleNo, int Data, bool ToText, int32_t& NewStyleNo) {
        HandleTextStyleConversion(Sender, E, StyleNo, Data, ToText, NewStyleNo, Change);
      });
  // The outer editor's handler goes back onto the whole chain.
  TScopeGuard Restore([Editor, &Previous] { SetStyleConversionHandler(Editor, Previous); });
  Editor->ApplyStyleConversion(UserData);
}

void HandleTextStyleConversion(TrvAction* Sender, TCustomViruZoviEdit* Editor, int32_t StyleNo, int UserData,
                               bool AppliedToText, int32_t& NewStyleNo, const TRVTextStyleChange& Change) {
  TRVStyle* Style = Editor->GetStyle();
  // The early returns here and below leave NewStyleNo as the caller passed it.
  if (!Style || !Style->TextStyles().IsValidIndex(StyleNo)) return;
  const TFontInfo* S = Style->TextStyles().Items(StyleNo);
  if (S->Protection & rvprStyleProtect) return;
  // A style that must not be switched automatically stays the typing style.
  if (!AppliedToText && (S->Protection & rvprDoNotAutoSwitch)) return;
  // Other text may use the same style, so the change is made to a copy and not to the entry in the
  // list.
  TFontInfo Copy;
  Copy.Assign(S);
  Change(Editor, Copy, StyleNo, UserData);
  NewStyleNo = Style->TextStyles().FindMatchingStyle(StyleNo, Copy, RVAllFontInfoProperties);
  if (NewStyleNo == -1) {
    // Count before Add is the index the appended style gets: with styles 0 to 4 it is 5.
    NewStyleNo = Style->TextStyles().Count();
    TFontInfo* Added = Style->TextStyles().Add();
    Added->Assign(&Copy);
    // Comes after Assign, so a standard mark copied from the source style cannot remain.
    Added->SetStandard(false);
    DoAddStyle(Sender, Added);
  }
}

void ApplyParaStyleConversion(TrvAction* Sender, TCustomViruZoviEdit* Editor, int UserData,
                              const TRVParaStyleChange& Change) {
  if (!Editor) return;
  const TRVStyleConversionHandler Previous = Editor->OnParaStyleConversion;
  // Change is held by reference, which is enough because the guard takes this handler off again
  // before the call returns.
  SetParaStyleConversionHandler(
      Editor, [Sender, &Change](TCustomViruZoviEdit* E, int32_t StyleNo, int Data, bool, int32_t& NewStyleNo) {
        HandleParaStyleConversion(Sender, E, StyleNo, Data, NewStyleNo, Change);
      });
  TScopeGuard Restore([Editor, &Previous] { SetParaStyleConversionHandler(Editor, Previous); });
  Editor->ApplyParaStyleConversion(UserData);
}

void HandleParaStyleConversion(TrvAction* Sender, TCustomViruZoviEdit* Editor, int32_t StyleNo, int UserData,
                               int32_t& NewStyleNo, const TRVParaStyleChange& Change) {
  TRVStyle* Style = Editor->GetStyle();
  if (!Style || !Style->ParaStyles().IsValidIndex(StyleNo)) return;
  const TParaInfo* P = Style->ParaStyles().Items(StyleNo);
  // Protection alone stops a paragraph style; the typing-style exception made for text has no
  // counterpart here.
  if (P->Options & rvpaoStyleProtect) return;
  TParaInfo Copy;
  Copy.Assign(P);
  Change(Editor, Copy, StyleNo, UserData);
  NewStyleNo = Style->ParaStyles().FindMatchingStyle(StyleNo, Copy, RVAllParaInfoProperties);
  if (NewStyleNo == -1) {
    NewStyleNo = Style->ParaStyles().Count();
    TParaInfo* Added = Style->ParaStyles().Add();
    Added->Assign(&Copy);
    Added->SetStandard(false);
    DoAddStyle(Sender, Added);
  }
}

namespace {

// Holds a plain pointer to the action, so the function must not outlive it; ApplyConversion uses
// it within a single call.
TRVTextStyleChange TextChangeOf(TrvActionTextStyles* A) {
  return [A](TCustomViruZoviEdit* E, TFontInfo& S, int32_t N, int D) { A->ConvertStyle(E, S, N, D); };
}

TRVParaStyleChange ParaChangeOf(TrvActionParaStyles* A) {
  return [A](TCustomViruZoviEdit* E, TParaInfo& S, int32_t N, int D) { A->ConvertStyle(E, S, N, D); };
}

}  // namespace

void TrvActionTextStyles::ApplyConversion(TCustomViruZoviEdit* Editor, int UserData) {
  ApplyTextStyleConversion(this, Editor, UserData, TextChangeOf(this));
}

void TrvActionTextStyles::ExecuteTarget(TControl* Target) { ApplyConversion(GetControl(Target), 0); }

void TrvActionParaStyles::ApplyConversion(TCustomViruZoviEdit* Editor, int UserData) {
  ApplyParaStyleConversion(this, Editor, UserData, ParaChangeOf(this));
}

void TrvActionParaStyles::HandleParaStyleConversion(TCustomViruZoviEdit* Sender, int32_t StyleNo, int UserData, bool,
                                                    int32_t& NewStyleNo) {
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // free function.
  quillamy::HandleParaStyleConversion(this, Sender, StyleNo, UserData, NewStyleNo, ParaChangeOf(this));
}

void TrvActionParaStyles::ExecuteTarget(TControl* Target) { ApplyConversion(GetControl(Target), 0); }

}  // namespace quillamy
