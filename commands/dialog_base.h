// The base of every dialog the commands open, as a model without a window: the dialog holds its
// controls as plain records (caption, state, items, text, bounds ...) in component order, runs
// the creation sequence (language charset, dialog font, themes, right-to-left mirroring,
// captions, Help button) and gives the dialogs accessors for their controls. A view in
// commands/qt binds one widget to each record; tests read and set the records directly.
//
// A command uses a dialog so: create it (FormCreate runs), initialise it, ShowModal through the
// dialog runner, read the answers back only on mrOk, and let it go in every case.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/dialog_runner.h"
#include "commands/language_registry.h"
#include "platform/base/colors.h"
#include "platform/base/free_notification.h"
#include "platform/base/geometry.h"
#include "platform/base/object.h"

namespace quillamy {

class TRVColorDialog;

class TCanvas;

enum TRVControlKind : uint8_t {
  ckLabel,
  ckButton,       // a push button
  ckSpeedButton,  // a flat button of the colour popup
  ckCheckBox,
  ckRadioButton,
  ckOfficeRadioButton,
  ckGroupBox,
  ckRadioGroup,
  ckOfficeRadioGroup,
  ckImageRadioGroup,
  ckComboBox,
  ckListBox,
  ckEdit,
  ckSpinEdit,
  ckPageControl,
  ckTabSheet,
  ckPanel,
  ckColorCombo,
  ckColorGrid,
  ckFontNameCombo,
  ckFontSizeCombo,
  ckScriptCombo,
  ckDocumentView,
};

// The sides of its parent a control keeps its distance to when the parent is resized.
enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft };

// One control of a dialog. Texts are in the command language's code page, except the Text of a
// control that holds the user's own text (Utf8Text).
struct TRVDlgControl {
  TRVControlKind Kind = ckLabel;
  std::string Name;
  TRVDlgControl* Parent = nullptr;  // null: the form itself
  TRect Bounds;                     // relative to the parent's client area
  std::string Caption;
  std::string Text;
  std::string Hint;
  bool Enabled = true;
  bool Visible = true;
  // In a sizeable dialog (the form's own controls): akLeft | akRight widens with the form,
  // akRight alone moves with its right edge; akTop and akBottom the same downwards.
  uint8_t Anchors = akLeft | akTop;
  int TabOrder = 0;
  TAlignment Alignment = taLeftJustify;
  // Check boxes and radio buttons.
  bool Checked = false;
  TCheckBoxState State = cbUnchecked;
  bool AllowGrayed = false;
  // Lists: combo and list boxes, radio groups, page controls (their pages' captions).
  std::vector<std::string> Items;
  int ItemIndex = -1;
  // List boxes: an entry to scroll into sight at the view's next refresh (-1: none); the view
  // sets it back to -1 once shown.
  int ItemToShow = -1;
  // A number per item where the list stands for values (script combos: the charsets).
  std::vector<int32_t> ItemData;
  // List boxes: a small picture before each entry ("#N": painted by OnDrawItemIcon with N; any
  // other text: the desktop's themed icon of that name; empty or missing: none).
  std::vector<std::string> ItemIcons;
  std::function<void(TCanvas& Canvas, const TRect& Rect, int Icon)> OnDrawItemIcon;
  // List boxes whose entries the user drags onto list boxes of the same dialog. A drop runs the
  // target's OnItemDrop with the dragged list's name (whose ItemIndex is the dragged entry) and
  // the entry under the drop point (-1: below the last one).
  bool DragItems = false;
  std::function<void(const std::string& Source, int Index)> OnItemDrop;
  // Radio groups: items per row (0: one column).
  int Columns = 0;
  // The control shows the user's own text (a name, a hint, a link's target): the Text of an edit
  // box or a combo box and the Items of a list or combo box are UTF-8, so that they keep what the
  // interface's code page cannot hold.
  bool Utf8Text = false;
  // Edit boxes.
  int SelStart = 0;
  int SelLength = 0;
  int MaxLength = 0;
  // Edit boxes that hide what is typed show this character instead (0: the text itself).
  char PasswordChar = 0;
  // Plain combo boxes that also take typed text (the text is then Text, ItemIndex -1 unless it
  // equals an item); Enter on the typed text counts as choosing it.
  bool Editable = false;
  // Font boxes that only choose from their list, as a drop-down list does (no typed name).
  bool DropDownList = false;
  // Rows a combo box's open list shows before it scrolls (0: the toolkit's own number).
  int DropDownRows = 0;
  // Spin edits and undetermined values (spin edits, colour combos). A spin edit with Decimals
  // digits after the point shows Text (a decimal number from MinValue to MaxValue) and keeps
  // Value at its whole part.
  int Decimals = 0;
  int32_t Value = 0;
  int32_t MinValue = 0;
  int32_t MaxValue = 0;
  bool Indeterminate = false;
  // Push buttons: the result a click ends the dialog with; speed buttons: the pressed group.
  int ModalResult = mrNone;
  bool Default = false;
  bool Cancel = false;
  bool Down = false;
  int GroupIndex = 0;
  int32_t Tag = 0;
  // Colour combos and grids; themed controls.
  TColor Color = clNone;
  // Colour combos: the colour dialog of their "More Colors..." (not owned; null: their own).
  TRVColorDialog* ColorDialog = nullptr;
  TColor AutoColor = clNone;
  std::string AutoCaption;
  std::string TransparentCaption;
  bool UseXPThemes = false;
  bool Flat = false;
  // Tab sheets: whether the tab shows.
  bool TabVisible = true;
  // Edit boxes shown in a face of their own (empty: the dialog's font), at FontSize points
  // (0: the dialog's size).
  std::string FontName;
  int32_t FontSize = 0;
  // List boxes with a check box per item (empty: none) and the reaction to the user's tick.
  std::vector<bool> ItemChecked;
  std::function<void(int Index)> OnItemCheck;
  std::function<void()> OnClick;
  // A double click on the control; on list and radio group items after the click chose the item.
  // The handler may set the form's ModalResult, which then ends the dialog.
  std::function<void()> OnDblClick;
  // The focus left the control (and its children) for another control of the dialog.
  std::function<void()> OnExit;
  // After the user changed the control's value (the record already holds it): the dialog's
  // reaction (enabling other controls, updating its sample). The view then refreshes every
  // widget from its record, since the handler may have changed others.
  std::function<void()> OnChange;
  // Document views and owner-drawn controls: paints the control's whole client rectangle
  // (0, 0, width, height) on an engine canvas; the view calls it whenever it repaints.
  std::function<void(TCanvas& Canvas, const TRect& ClientRect)> OnPaint;
  // Owner-drawn controls the user works (grids): a press at a point of the painted client
  // rectangle, a key (the engine's key codes; true when the control used it), and the focus
  // entering the control.
  std::function<void(int X, int Y, const TRect& ClientRect)> OnMouseDown;
  std::function<bool(uint16_t Key)> OnKeyDown;
  std::function<void()> OnEnter;
  // A vertical scroll bar beside the painted area while ScrollMax > 0, at ScrollPos (0 to
  // ScrollMax, ScrollPage a page); the user's scrolling (bar or wheel) sets ScrollPos and runs
  // OnScroll.
  int ScrollPos = 0;
  int ScrollMax = 0;
  int ScrollPage = 1;
  std::function<void()> OnScroll;
  // Floats over the controls made before it and lets the mouse through to them (a magnifier);
  // its bounds may change while the dialog shows.
  bool HitTransparent = false;
  // Owner-drawn items of combo and list boxes and picture items of radio groups: paints item
  // Index into Rect (its own area, from 0, 0) on an engine canvas.
  std::function<void(TCanvas& Canvas, const TRect& Rect, int Index, bool Selected)> OnDrawItem;
};

class TfrmRVBase : public TObject, public TFreeNotifier {
 public:
  TfrmRVBase();
  ~TfrmRVBase() override;
  std::string ClassName() const override { return "TfrmRVBase"; }

  // The stored design.
  std::string Caption = "frmRVBase";
  // Caption is UTF-8, not the language's code page: it quotes the user's own text (a name).
  bool CaptionUtf8 = false;
  std::string FontName = "MS Sans Serif";
  int32_t FontHeight = -11;
  uint8_t FontCharset = 1;  // DEFAULT_CHARSET
  // Whether FontName is an installed face (else the view keeps the desktop's dialog font).
  bool FontInstalled = false;
  TColor Color = clBtnFace;
  TBiDiMode BiDiMode = bdLeftToRight;
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  // The user may resize the dialog, not below its designed size; the view then moves the
  // controls by their anchors (their Bounds follow) and runs OnResize.
  bool Sizeable = false;
  std::function<void()> OnResize;
  int HelpContext = 0;
  std::string HelpFile;
  int ModalResult = mrNone;
  // Whether the dialog is on the screen: true while ShowModal shows it. Handlers that only
  // answer the user (keeping four sides equal, a grid's colour) do nothing before.
  bool Visible = false;
  // The control that has the focus when the dialog shows (empty: the first one).
  std::string ActiveControl;
  // The Help button's topic request (the application shows the help).
  std::function<void(const std::string& HelpFile, int HelpContext)> OnHelp;
  // Asked when the user closes the window itself (its close button or Escape) instead of with
  // a button: false keeps the dialog open. Unset: the window closes as cancelled.
  std::function<bool()> OnCloseQuery;
  // The dialog sees the keys before its controls do (the engine's key code, and whether Ctrl is
  // held); true when it used the key, which then goes no further.
  std::function<bool(uint16_t Key, bool Ctrl)> OnKeyDown;

  // The controls in component order.
  TRVDlgControl& AddControl(TRVControlKind Kind, const std::string& Name, TRVDlgControl* Parent, TRect Bounds,
                            const std::string& Caption = std::string());
  TRVDlgControl* FindControl(const std::string& Name) const;
  // The controls in the order Tab visits them: each parent before its children, and the
  // children of one parent in reading order: rows from top to bottom, within a row the columns
  // in the reading direction, and a column of push buttons beside the rest after the rest.
  // Controls that take no focus, hidden ones and those out of the tab order (TabOrder < 0)
  // follow their parent's other children in component order.
  std::vector<TRVDlgControl*> TabOrderList() const;
  int ControlCount() const { return static_cast<int>(Controls_.size()); }
  TRVDlgControl& Controls(int Index) const { return *Controls_[static_cast<size_t>(Index)]; }

  // The creation sequence; a dialog builds its controls first, then calls this.
  virtual void FormCreate();
  virtual void ApplyXPThemes(bool Use);
  virtual TRVDlgControl* FindOkButton();
  // Every dialog's captions from the language table; overrides call this first.
  virtual void Localize();
  TRVDlgControl* FindButtonByResult(int Result);
  TRVDlgControl* FindCancelButton();
  void AddHelpButton();
  void HelpButtonClick();
  // A click on a push button: its modal result, then its handler, which may clear the result
  // to keep the dialog open.
  void ClickButton(TRVDlgControl& Button);

  // The control accessors.
  // Test seam: the tests read state that the program keeps for its own use.
  bool CtlGetRadioChecked(const TRVDlgControl& C) const { return C.Checked; }
  void CtlSetRadioChecked(TRVDlgControl& C, bool Value);
  bool CtlGetChecked(const TRVDlgControl& C) const { return C.Checked; }
  void CtlSetChecked(TRVDlgControl& C, bool Value);
  // Test seam: the tests read state that the program keeps for its own use.
  TCheckBoxState CtlGetCheckState(const TRVDlgControl& C) const { return C.State; }
  void CtlSetCheckState(TRVDlgControl& C, TCheckBoxState Value);
  // Test seam: the tests read state that the program keeps for its own use.
  std::vector<std::string>& CtlGetItems(TRVDlgControl& C) { return C.Items; }
  // Test seam: the tests read state that the program keeps for its own use.
  int CtlGetItemIndex(const TRVDlgControl& C) const { return C.ItemIndex; }
  void CtlSetItemIndex(TRVDlgControl& C, int Value);
  // Test seam: the tests read state that the program keeps for its own use.
  int CtlGetPageIndex(const TRVDlgControl& PageControl) const { return PageControl.ItemIndex; }
  TRVDlgControl* CtlGetActivePage(const TRVDlgControl& PageControl) const;
  void CtlSetActivePage(TRVDlgControl& PageControl, TRVDlgControl& Page);
  void CtlHideTab(TRVDlgControl& Page) { Page.TabVisible = false; }
  // Test seam: the tests read state that the program keeps for its own use.
  bool CtlIsTabVisible(const TRVDlgControl& Page) const { return Page.TabVisible; }
  void CtlSetCaption(const std::string& Value) { Caption = Value; }
  void CtlSetText(TRVDlgControl& C, const std::string& Value);
  std::string CtlGetText(const TRVDlgControl& C) const { return C.Text; }
  void CtlSetSelStart(TRVDlgControl& C, int Value);
  void CtlSetSelLength(TRVDlgControl& C, int Value);
  void CtlSetSelText(TRVDlgControl& C, const std::string& Value);

  // The stand-ins for the system's answers (the platform gives them).
  static bool IsAppThemed() { return true; }
  static bool IsThemeActive() { return true; }
  // Whether the system locale reads right to left (its texts then align by themselves).
  static bool SystemLocaleIsMiddleEast();

 protected:
  // The pages of a page control in component order.
  std::vector<TRVDlgControl*> Pages(const TRVDlgControl& PageControl) const;
  // Colour combos' captions and, when the form has a colour combo or grid, the palette names.
  void LocalizeColorControls();
  // Every control's position mirrored within its parent; labels, check boxes and radio
  // buttons aligned to the other side unless MirrorAlignment is false.
  void FlipChildren(bool MirrorAlignment);

 private:
  std::vector<std::unique_ptr<TRVDlgControl>> Controls_;
};

}  // namespace quillamy
