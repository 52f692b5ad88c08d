/*
 * Each colour command gets a colour in ExecuteTarget, from the stored value, a dialog or the
 * popup, keeps it with SetColor and then hands the editor to its own ApplyColor. The text and
 * paragraph commands let a style conversion call back their ConvertStyle, which reads the stored
 * colour, so SetColor must come before ApplyColor. The popup is modeless, so that path ends later,
 * in PopupClosed. The fill command first walks the selection to find a starting colour, then asks
 * for a target and either changes the table or runs a temporary text or paragraph command.
 */
#include "commands/color_actions.h"

#include <algorithm>

#include "commands/action_registry.h"
#include "commands/color_dialog.h"
#include "commands/control_panel.h"
#include "commands/dialog_runner.h"
#include "commands/fill_color_dialog.h"
#include "commands/para_actions.h"
#include "commands/style_actions.h"
#include "commands/text_actions.h"
#include "editing/rv_editor.h"
#include "layout/rv_document_face.h"
#include "model/rv_data.h"
#include "model/rv_font_info.h"
#include "model/rv_item_kinds.h"
#include "model/rv_para_info.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "platform/host/message_beep.h"
#include "tables/rv_table_item.h"

namespace quillamy {

TrvActionCustomColor::TrvActionCustomColor() = default;

TrvActionCustomColor::~TrvActionCustomColor() {
  // The popup may outlive the command: it must not report to it.
  if (TfrmColor* P = Popup_.Get()) P->OnResult = nullptr;
}

// The texts depend on the colour only when its name is part of the hint, so only then are they
// rebuilt.
void TrvActionCustomColor::SetColor(TColor Value) {
  Color_ = Value;
  if (RVASettings().AddColorNameToHints) Localize();
}

// The hint is the message after the caption: with MessageID 184 the caption is message 184 and the
// hint 185. A command with MessageID 0 keeps the texts it has.
void TrvActionCustomColor::Localize() {
  if (MessageID == 0) return;
  Caption = LanguageMessage(MessageID);
  const std::string Hint1 = LanguageMessage(static_cast<TRVAMessageID>(MessageID + 1));
  // The name is added only for rvacNone, where running the command applies the stored colour
  // without asking.
  if (!RVASettings().AddColorNameToHints || UserInterface != rvacNone) {
    Hint = Hint1;
    return;
  }
  // The name goes before the bar, at the end of the first part: "Short|Long" with the name Red
  // becomes "Short (Red)|Long". Without a bar, substr takes the whole text and the result ends in
  // an empty second part.
  const size_t Bar = Hint1.find('|');
  std::string Name;
  ColorHintName(Color_, Name);
  Hint = Hint1.substr(0, Bar) + " (" + Name + ")|" + (Bar == std::string::npos ? std::string() : Hint1.substr(Bar + 1));
}

// The first two interfaces finish before this returns; rvacAdvanced only opens the popup, and the
// document changes when PopupClosed runs.
void TrvActionCustomColor::ExecuteTarget(TControl* Target) {
  if (TfrmColor* Open = Popup_.Get()) {
    // A second click on the button closes the popup.
    Open->Close();
    return;
  }
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  // Taken and cleared at once, so a later run from somewhere else does not drop its popup under
  // this button.
  const std::optional<TRect> Under = CallerRect;
  CallerRect.reset();
  switch (UserInterface) {
    case rvacNone:
      ApplyColor(E, 0);
      break;
    case rvacColorDialog: {
      const TColor C = GetCurrentColor(E);
      TRVColorDialog Own;
      TRVColorDialog* Dialog = RVASettings().ColorDialog.Get();
      if (!Dialog) Dialog = &Own;
      // clNone is not a colour the dialog can start on, so it starts on 0x00FFFF, the palette's
      // Yellow.
      Dialog->Color = C == clNone ? static_cast<TColor>(0x00FFFF) : C;
      if (OnShowColorPicker) OnShowColorPicker(this);
      // Cancelling leaves both the stored colour and the document as they were; the hide handler
      // runs either way.
      if (Dialog->Execute()) {
        SetColor(Dialog->Color);
        ApplyColor(E, 0);
      }
      if (OnHideColorPicker) OnHideColorPicker(this);
      break;
    }
    case rvacAdvanced: {
      // Held through a notified reference because the user can close the editor while the popup is
      // still open.
      Editor_ = E;
      const TColor C = GetCurrentColor(E);
      auto P = std::make_unique<TfrmColor>();
      P->OnResult = [this](TfrmColor& Sender) { PopupClosed(Sender); };
      P->FormCreate();
      P->Init(AutoColor, RVASettings().ColorDialog.Get(), C);
      // Must be noted before the move below, after which P is empty. This reference is also what
      // makes the next click close the popup.
      Popup_ = P.get();
      if (OnShowColorPicker) OnShowColorPicker(this);
      PopupColor(std::move(P), Under ? &*Under : nullptr);
      break;
    }
  }
}

// Called from TfrmColor::Close, whether or not a colour was chosen, so the references and the hide
// event are dealt with on both paths.
void TrvActionCustomColor::PopupClosed(TfrmColor& Sender) {
  // A colour chosen after its editor went away has nowhere to go: it is dropped.
  if (Sender.Chosen)
    if (TCustomViruZoviEdit* E = Editor_.Get()) {
      SetColor(Sender.ChosenColor);
      ApplyColor(E, 0);
    }
  // This releases the form's copy of the very handler now running; that works because Close calls
  // a copy of its own.
  Sender.OnResult = nullptr;
  // Cleared before the hide event, so its handler already sees Popup() as null.
  Popup_ = nullptr;
  if (OnHideColorPicker) OnHideColorPicker(this);
  Editor_ = nullptr;
}

// ---------------------------------------------------------------------------------------------

void TrvActionFontCustomColor::ApplyColor(TCustomViruZoviEdit* Editor, int UserData) {
  // The callback forwards to the virtual ConvertStyle, so a derived command only says what changes
  // in one style.
  ApplyTextStyleConversion(this, Editor, UserData, [this](TCustomViruZoviEdit* E, TFontInfo& S, int32_t N, int D) {
    ConvertStyle(E, S, N, D);
  });
}

// MessageID is set before SetColor, which may call Localize, and that does nothing while the ID is
// 0.
TrvActionFontColor::TrvActionFontColor() {
  MessageID = 184;
  AutoColor = clWindowText;
  SetColor(clWindowText);
}

void TrvActionFontColor::ConvertStyle(TCustomViruZoviEdit*, TFontInfo& S, int32_t, int) { S.Color = GetColor(); }

TColor TrvActionFontColor::GetCurrentColor(TCustomViruZoviEdit* Editor) {
  const TFontInfo* S = CurrentTextStyle(Editor);
  return S ? S->Color : clWindowText;
}

void TrvActionFontBackColor::ConvertStyle(TCustomViruZoviEdit*, TFontInfo& S, int32_t, int) {
  // A link that does not change its background on hover keeps not changing it.
  if (S.Jump && S.HoverBackColor == S.BackColor) S.HoverBackColor = GetColor();
  // Written last, since the test above needs the old background. With both colours clNone,
  // choosing yellow makes both yellow; a hover background that differed from the old one is kept.
  S.BackColor = GetColor();
}

TColor TrvActionFontBackColor::GetCurrentColor(TCustomViruZoviEdit* Editor) {
  const TFontInfo* S = CurrentTextStyle(Editor);
  return S ? S->BackColor : clNone;
}

void TrvActionParaCustomColor::ApplyColor(TCustomViruZoviEdit* Editor, int UserData) {
  ApplyParaStyleConversion(this, Editor, UserData, [this](TCustomViruZoviEdit* E, TParaInfo& S, int32_t N, int D) {
    ConvertStyle(E, S, N, D);
  });
}

void TrvActionParaColor::ConvertStyle(TCustomViruZoviEdit*, TParaInfo& S, int32_t, int) {
  S.Background().Color = GetColor();
}

TColor TrvActionParaColor::GetCurrentColor(TCustomViruZoviEdit* Editor) {
  const TParaInfo* P = CurrentParaStyle(Editor);
  return P ? P->Background().Color : clNone;
}

// Sides not in UsePadding keep their offset and indent. For the others the indent or spacing is
// raised to at least the padding, never lowered: padding 10 turns an indent of 4 into 10 and
// leaves one of 30 alone.
void TrvActionParaColorAndPadding::ConvertStyle(TCustomViruZoviEdit*, TParaInfo& S, int32_t, int) {
  S.Background().Color = GetColor();
  TRVRect& O = S.Background().BorderOffsets();
  if (UsePadding.Left) {
    O.Left = Padding.Left;
    S.LeftIndent = std::max(S.LeftIndent, Padding.Left);
  }
  if (UsePadding.Right) {
    O.Right = Padding.Right;
    S.RightIndent = std::max(S.RightIndent, Padding.Right);
  }
  if (UsePadding.Top) {
    O.Top = Padding.Top;
    S.SpaceBefore = std::max(S.SpaceBefore, Padding.Top);
  }
  if (UsePadding.Bottom) {
    O.Bottom = Padding.Bottom;
    S.SpaceAfter = std::max(S.SpaceAfter, Padding.Bottom);
  }
}

TrvActionColor::TrvActionColor() {
  MessageID = 72;
  AutoColor = clWindow;
  SetColor(clWindow);
}

// Sets a property of the editor itself, so no style conversion is involved and UserData is
// ignored.
void TrvActionColor::ApplyColor(TCustomViruZoviEdit* Editor, int) {
  Editor->SetColor(GetColor());
  Editor->Invalidate();
  // The background is part of the document only when it is saved with it.
  if (Editor->GetRVFOptions() & rvfoSaveBack) Editor->SetModified(true);
}

// An editor colour of clNone defers to the style sheet's colour; without a style sheet the answer
// stays clNone.
TColor TrvActionColor::GetCurrentColor(TCustomViruZoviEdit* Editor) {
  const TColor C = Editor->GetColorProperty();
  if (C != clNone || !Editor->GetStyle()) return C;
  return Editor->GetStyle()->Color;
}

// ---------------------------------------------------------------------------------------------

void TrvActionFillColor::ProcessItem(TCustomRVData* RVData, int ItemNo, TCustomViruZoviEdit*,
                                     TRVIterationData* UserData) {
  // The cast relies on ExecuteTarget passing a TCollected to the walk.
  auto& C = static_cast<TCollected&>(*UserData);
  const TRVStyle* Sheet = RVData->GetRVStyle();
  if (!Sheet) return;
  const int32_t StyleNo = RVData->GetItemStyle(ItemNo);
  // Items without a valid text style number add nothing to the text colour, but their paragraph
  // still counts below.
  if (StyleNo >= 0 && Sheet->TextStyles().IsValidIndex(StyleNo)) {
    const TColor Back = Sheet->TextStyles().Items(StyleNo)->BackColor;
    // The first text item sets the reference colour. One later mismatch sets TextDiffers for good,
    // and the dialog then gets no text colour to start with.
    if (!C.TextSeen) {
      C.TextSeen = true;
      C.TextColor = Back;
    } else if (Back != C.TextColor) {
      C.TextDiffers = true;
    }
  }
  const int32_t ParaNo = RVData->GetItemPara(ItemNo);
  if (!Sheet->ParaStyles().IsValidIndex(ParaNo)) return;
  const TRVBackgroundRect& B = Sheet->ParaStyles().Items(ParaNo)->Background();
  if (!C.ParaSeen) {
    C.ParaSeen = true;
    C.ParaColor = B.Color;
    C.Padding.Assign(&B.BorderOffsets());
    C.PaddingSides.SetAll(true);
  } else if (B.Color != C.ParaColor) {
    C.ParaDiffers = true;
    const TRVRect& O = B.BorderOffsets();
    if (O.Left != C.Padding.Left) C.PaddingSides.Left = false;
    if (O.Top != C.Padding.Top) C.PaddingSides.Top = false;
    if (O.Right != C.Padding.Right) C.PaddingSides.Right = false;
    if (O.Bottom != C.Padding.Bottom) C.PaddingSides.Bottom = false;
  }
}

// Targets are added in a fixed order (text, paragraph, cell, table), and the index choices below
// depend on it. The cell and table targets appear only when the caret is in a table, so the code
// that applies them can count on Table.
void TrvActionFillColor::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  TCollected C;
  TfrmRVFillColor Form;
  Form.ExternalColorDialog = RVASettings().ColorDialog.Get();
  int First, Last;
  GetSelectedItemRange(E, First, Last);
  // With no range the walk is skipped and the Seen flags stay false, so no text or paragraph
  // colour is preset.
  if (First >= 0) IterateRVData(E->RVData(), E, First, Last, &C);
  if (AllowApplyingTo & rvafcaText) Form.AddTarget(303, rvfctText);
  if (AllowApplyingTo & rvafcaParagraph) Form.AddTarget(304, rvfctParagraph);
  bool Chosen = false;
  TCustomViruZoviEdit* E2 = nullptr;
  TRVTableItemInfo* Table = nullptr;
  const auto Preset = [&Form](TColor Color) {
    Form.SetColorIndeterminate(false);
    Form.SetColor(Color);
  };
  if (E->FindCaretItemOfClass(E2, Table)) {
    int Top, Left, Cols, Rows;
    const bool Selected = Table->GetNormalizedSelectionBounds(true, Top, Left, Cols, Rows);
    if (Selected && (AllowApplyingTo & rvafcaCell)) {
      Form.AddTarget(306, rvfctCell);
      int EditedRow, EditedCol;
      // Cells are the default target only when none is being edited; during editing they are
      // offered but not preselected.
      if (!Table->GetEditedCell(EditedRow, EditedCol)) {
        TColor CellColor;
        if (GetSelectedCellsColor(Table, CellColor)) Preset(CellColor);
        // The target just added is the last one: with text, paragraph and cell in the list, this
        // selects index 2.
        Form.CtlSetItemIndex(*Form.cmb, static_cast<int>(Form.Targets.size()) - 1);
        Chosen = true;
      }
    }
    if (AllowApplyingTo & rvafcaTable) {
      Form.AddTarget(305, rvfctTable);
      // With no cells selected the table itself becomes the default target, starting from its own
      // colour.
      if (!Selected) {
        Preset(Table->Color);
        Form.CtlSetItemIndex(*Form.cmb, static_cast<int>(Form.Targets.size()) - 1);
        Chosen = true;
      }
    }
  }
  if (!Chosen) {
    if (DocumentFace(*E).SelectionExists() && (AllowApplyingTo & rvafcaText)) {
      // Text, when allowed, was added first, so it is at index 0.
      Form.CtlSetItemIndex(*Form.cmb, 0);
      if (C.TextSeen && !C.TextDiffers) Preset(C.TextColor);
    } else if (AllowApplyingTo & rvafcaParagraph) {
      // The paragraph target is at index 0 if text is not allowed and at index 1 behind it
      // otherwise.
      Form.CtlSetItemIndex(*Form.cmb, !Form.Targets.empty() && Form.Targets[0] == rvfctParagraph ? 0 : 1);
      if (C.ParaSeen && !C.ParaDiffers) Preset(C.ParaColor);
    }
  }
  Form.SetPadding(C.Padding, C.PaddingSides);
  // Happens, for example, when only rvafcaTable is allowed and the caret is outside a table.
  if (Form.Targets.empty()) {
    MessageBeep(0);
    return;
  }
  Form.FormActivate();
  // Confirming without a definite colour changes nothing, just as cancelling does.
  if (ShowModal(Form) != mrOk || Form.ColorIndeterminate()) return;
  const TColor Color = Form.ChosenColor();
  switch (Form.ChosenTarget()) {
    case rvfctTable:
      // BeforeChange can refuse the edit, so the table is touched, and Change called, only after
      // it agrees.
      if (E2 && E2->BeforeChange(false)) {
        Table->SetTableIntProperty("Color", Color);
        E2->Change();
      }
      break;
    case rvfctCell:
      if (E2) SetSelectedCellsColor(E2, Table, Color);
      break;
    case rvfctParagraph: {
      TrvActionParaColorAndPadding A;
      A.SetControl(E);
      // The default interface would open a modeless popup, while this command lives only until the
      // end of the block. With rvacNone it applies the stored colour at once.
      A.UserInterface = rvacNone;
      A.SetColor(Color);
      // The padding has to be in place before Execute, because ConvertStyle reads it from the
      // command.
      Form.GetPadding(A.Padding, A.UsePadding);
      A.Execute(E);
      break;
    }
    case rvfctText: {
      TrvActionFontBackColor A;
      A.SetControl(E);
      A.UserInterface = rvacNone;
      A.SetColor(Color);
      A.Execute(E);
      break;
    }
    default:
      break;
  }
}

// Only the concrete commands are registered; the three custom-colour bases are abstract and cannot
// be created.
void RegisterColorActions() {
  RegisterActionClass<TrvActionFontColor>();
  RegisterActionClass<TrvActionFontBackColor>();
  RegisterActionClass<TrvActionParaColor>();
  RegisterActionClass<TrvActionParaColorAndPadding>();
  RegisterActionClass<TrvActionColor>();
  RegisterActionClass<TrvActionFillColor>();
}

}  // namespace quillamy
