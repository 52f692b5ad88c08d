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

void TrvActionTextStyles::ApplyConversion(TCustomViruZoviEdit* Editor, int UserData) {
  if (!Editor) return;
  const TRVStyleConversionHandler Previous = Editor->OnStyleConversion;
  SetStyleConversionHandler(Editor, [this](TCustomViruZoviEdit* Sender, int32_t StyleNo, int Data, bool ToText,
                                           int32_t& NewStyleNo) {
    HandleStyleConversion(Sender, StyleNo, Data, ToText, NewStyleNo);
  });
  // The outer editor's handler goes back onto the whole chain.
  TScopeGuard Restore([Editor, &Previous] { SetStyleConversionHandler(Editor, Previous); });
  Editor->ApplyStyleConversion(UserData);
}

void TrvActionTextStyles::HandleStyleConversion(TCustomViruZoviEdit* Sender, int32_t StyleNo, int UserData,
                                                bool AppliedToText, int32_t& NewStyleNo) {
  TRVStyle* Style = Sender->GetStyle();
  if (!Style || !Style->TextStyles().IsValidIndex(StyleNo)) return;
  const TFontInfo* S = Style->TextStyles().Items(StyleNo);
  if (S->Protection & rvprStyleProtect) return;
  // A style that must not be switched automatically stays the typing style.
  if (!AppliedToText && (S->Protection & rvprDoNotAutoSwitch)) return;
  TFontInfo Copy;
  Copy.Assign(S);
  ConvertStyle(Sender, Copy, StyleNo, UserData);
  NewStyleNo = Style->TextStyles().FindMatchingStyle(StyleNo, Copy, RVAllFontInfoProperties);
  if (NewStyleNo == -1) {
    NewStyleNo = Style->TextStyles().Count();
    TFontInfo* Added = Style->TextStyles().Add();
    Added->Assign(&Copy);
    Added->SetStandard(false);
    DoAddStyle(this, Added);
  }
}

void TrvActionTextStyles::ExecuteTarget(TControl* Target) { ApplyConversion(GetControl(Target), 0); }

void TrvActionParaStyles::ApplyConversion(TCustomViruZoviEdit* Editor, int UserData) {
  if (!Editor) return;
  const TRVStyleConversionHandler Previous = Editor->OnParaStyleConversion;
  SetParaStyleConversionHandler(Editor, [this](TCustomViruZoviEdit* Sender, int32_t StyleNo, int Data, bool ToText,
                                               int32_t& NewStyleNo) {
    HandleParaStyleConversion(Sender, StyleNo, Data, ToText, NewStyleNo);
  });
  TScopeGuard Restore([Editor, &Previous] { SetParaStyleConversionHandler(Editor, Previous); });
  Editor->ApplyParaStyleConversion(UserData);
}

void TrvActionParaStyles::HandleParaStyleConversion(TCustomViruZoviEdit* Sender, int32_t StyleNo, int UserData,
                                                    bool AppliedToText, int32_t& NewStyleNo) {
  (void)AppliedToText;
  TRVStyle* Style = Sender->GetStyle();
  if (!Style || !Style->ParaStyles().IsValidIndex(StyleNo)) return;
  const TParaInfo* P = Style->ParaStyles().Items(StyleNo);
  if (P->Options & rvpaoStyleProtect) return;
  TParaInfo Copy;
  Copy.Assign(P);
  ConvertStyle(Sender, Copy, StyleNo, UserData);
  NewStyleNo = Style->ParaStyles().FindMatchingStyle(StyleNo, Copy, RVAllParaInfoProperties);
  if (NewStyleNo == -1) {
    NewStyleNo = Style->ParaStyles().Count();
    TParaInfo* Added = Style->ParaStyles().Add();
    Added->Assign(&Copy);
    Added->SetStandard(false);
    DoAddStyle(this, Added);
  }
}

void TrvActionParaStyles::ExecuteTarget(TControl* Target) { ApplyConversion(GetControl(Target), 0); }

}  // namespace quillamy
