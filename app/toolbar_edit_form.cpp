/*
 * Runs the toolbar customizing dialog on shared state, State_, that also carries the toolbar being
 * edited and its registry key. Choosing a toolbar loads its options and items; the edits then
 * change the entry vectors and State_, and ApplyClick turns the current entries into names,
 * captions and hints for the layout functions. The list boxes hold copies of those vectors, so a
 * change to a vector has to be followed by SyncLists. An enabled Apply button doubles as the mark
 * for unapplied changes, which the dialog asks about before they are dropped. Showing, hiding and
 * deleting a toolbar skip Apply, and New calls it by itself.
 */
#include "app/toolbar_edit_form.h"

#include <algorithm>
#include <cctype>

#include "app/language_file.h"
#include "app/toolbar_store.h"
#include "commands/language_registry.h"
#include "platform/base/ascii_case.h"
#include "platform/base/exceptions.h"
#include "platform/base/string_list.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/canvas.h"
#include "platform/settings/registry.h"

namespace quillamy {

namespace {

// A search that may start at position 0 and nowhere else compares the beginning alone, and an
// empty prefix matches.
bool StartsWith(const std::string& S, const std::string& Prefix) { return S.rfind(Prefix, 0) == 0; }

// Works on its own copy, so the item name passed in stays intact: "Find_Text" gives "Find Text".
std::string Blanked(std::string S) {
  std::replace(S.begin(), S.end(), '_', ' ');
  return S;
}

// Entries with these icons (open windows, groups) keep their caption and hint.
bool Special(const TButtonListEntry& E) { return E.Icon == 1 || E.Icon == 2 || E.Icon == 3; }

// Separates two meanings of Icon: values from here on are image indexes shifted by 100, so image 5
// is stored as 105, while lower ones are the kinds PaintKindIcon draws.
constexpr int ImageIcon = 100;

}  // namespace

// Puts the toolbar at the dialog's left edge, below it when at least 45 units are free there, else
// 45 above its top. With a dialog bottom of 700 and a work area ending at 730, 30 is less than 45,
// so it goes above; with exactly 45 free it goes below.
TPoint FloatingToolbarPlace(const TRect& Dialog, int WorkAreaBottom) {
  constexpr int Room = 45;
  return {Dialog.Left, WorkAreaBottom - Dialog.Bottom < Room ? Dialog.Top - Room : Dialog.Bottom};
}

// Draws from the top left corner of Rect with fixed offsets up to 15, so the picture does not
// scale and Rect's right and bottom are ignored. The kinds are the Icon values set by EntriesOf
// and SetAvailableList; an unknown kind draws nothing.
void PaintKindIcon(TCanvas& Canvas, const TRect& Rect, int Kind) {
  const int X = Rect.Left, Y = Rect.Top;
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(clWindowText);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clWindow);
  // A box with a button at its right end (edit kinds), or plain.
  const auto Box = [&](bool Button) {
    // The button overlaps the right end of the box, so both share the same outer edge and need no
    // separate line between them.
    Canvas.Rectangle(X + 1, Y + 4, X + 15, Y + 12);
    if (Button) Canvas.Rectangle(X + 10, Y + 4, X + 15, Y + 12);
  };
  // A triangle pointing down, filled with the brush of the moment, so the brush has to be set to
  // the text colour before the call.
  const auto Down = [&](int Left, int Top) { Canvas.Polygon({{Left, Top}, {Left + 4, Top}, {Left + 2, Top + 2}}); };
  // The fill for kinds that set none of their own, such as the three solid boxes of a group.
  Canvas.Brush().SetColor(clWindowText);
  switch (Kind) {
    case 0:  // a hosted control
      Canvas.Brush().SetColor(clBtnFace);
      Canvas.Rectangle(X + 2, Y + 3, X + 14, Y + 13);
      Canvas.Rectangle(X + 5, Y + 6, X + 11, Y + 10);
      break;
    case 1:  // the open windows
      Canvas.Brush().SetColor(clWindow);
      Canvas.Rectangle(X + 1, Y + 1, X + 11, Y + 9);
      Canvas.Rectangle(X + 5, Y + 6, X + 15, Y + 15);
      Canvas.Brush().SetColor(clHighlight);
      Canvas.FillRect(TRect{X + 6, Y + 7, X + 14, Y + 9});
      break;
    case 2:  // a group
      // The boxes are 4 wide and start 5 apart, at X + 1, X + 6 and X + 11, which leaves a gap of
      // one between them.
      for (int I = 0; I < 3; ++I) Canvas.Rectangle(X + 1 + I * 5, Y + 5, X + 5 + I * 5, Y + 10);
      break;
    case 4:  // a separator
      Canvas.MoveTo(X + 7, Y + 2);
      Canvas.LineTo(X + 7, Y + 14);
      // A highlight line directly right of the dark one makes the separator look engraved.
      Canvas.Pen().SetColor(clBtnHighlight);
      Canvas.MoveTo(X + 8, Y + 2);
      Canvas.LineTo(X + 8, Y + 14);
      break;
    case 6:  // an edit
      Canvas.Brush().SetColor(clWindow);
      Box(false);
      Canvas.MoveTo(X + 4, Y + 6);
      Canvas.LineTo(X + 4, Y + 11);
      break;
    case 7:  // a spin edit
      Canvas.Brush().SetColor(clWindow);
      Box(true);
      // The box needed the window colour as its fill; without this change back the two arrows
      // would be drawn hollow.
      Canvas.Brush().SetColor(clWindowText);
      Canvas.Polygon({{X + 11, Y + 7}, {X + 14, Y + 7}, {X + 12, Y + 5}});
      Down(X + 11, Y + 9);
      break;
    case 8:  // a drop-down
    case 9:  // a combo box
      // Kinds 8 and 9 share the drawing and differ in the fill alone: face colour for the
      // drop-down, window colour for the combo box.
      Canvas.Brush().SetColor(Kind == 9 ? clWindow : clBtnFace);
      Box(true);
      Canvas.Brush().SetColor(clWindowText);
      Down(X + 11, Y + 7);
      break;
    case 10:  // a label: a capital A
      Canvas.Polyline({{X + 3, Y + 13}, {X + 8, Y + 2}, {X + 13, Y + 13}});
      Canvas.MoveTo(X + 5, Y + 9);
      Canvas.LineTo(X + 11, Y + 9);
      break;
    case 11:  // a colour
      Canvas.Brush().SetColor(clRed);
      Canvas.Rectangle(X + 1, Y + 1, X + 8, Y + 8);
      Canvas.Brush().SetColor(clLime);
      Canvas.Rectangle(X + 8, Y + 1, X + 15, Y + 8);
      Canvas.Brush().SetColor(clBlue);
      Canvas.Rectangle(X + 1, Y + 8, X + 8, Y + 15);
      Canvas.Brush().SetColor(clYellow);
      Canvas.Rectangle(X + 8, Y + 8, X + 15, Y + 15);
      break;
    case 12:  // the recent files: a page with lines
      Canvas.Brush().SetColor(clWindow);
      Canvas.Rectangle(X + 3, Y + 1, X + 13, Y + 15);
      // Gives lines at Y + 4, Y + 7 and Y + 10; the next would be 13, beyond the limit.
      for (int Line = 4; Line <= 11; Line += 3) {
        Canvas.MoveTo(X + 5, Y + Line);
        Canvas.LineTo(X + 11, Y + Line);
      }
      break;
    default:
      break;
  }
}

// A name prompt with a single edit. The buttons answer through ModalResult, which AskName reads,
// and PrepareNameBox replaces the texts set here before the box is shown.
TInputForm::TInputForm() {
  Caption = "InputForm";
  ClientWidth = 315;
  ClientHeight = 95;
  Label1 = &AddControl(ckLabel, "Label1", nullptr, TRect{56, 12, 305, 28}, "Caption");
  Edit1 = &AddControl(ckEdit, "Edit1", nullptr, TRect{56, 32, 305, 53});
  // AskName hands this text on as UTF-8, and Message converts it as such.
  Edit1->Utf8Text = true;
  TRVDlgControl& Ok = AddControl(ckButton, "btnOk", nullptr, TRect{144, 62, 219, 87}, "Ok");
  Ok.ModalResult = mrOk;
  Ok.Default = true;
  TRVDlgControl& Cancel = AddControl(ckButton, "btnCancel", nullptr, TRect{230, 62, 305, 87}, "Cancel");
  Cancel.ModalResult = mrCancel;
  Cancel.Cancel = true;
}

// Creates the controls first, because filling the lists at the end already writes to them. The
// handlers capture this, so the form has to stay at its address for as long as they can fire.
TToolbarEditForm::TToolbarEditForm(TToolbarCustomizerState& State) : State_(State) {
  Caption = "Customize Toolbars";
  ClientWidth = 401;
  ClientHeight = 390;
  PageControl1 = &AddControl(ckPageControl, "PageControl1", nullptr, TRect{8, 8, 393, 346});
  PageControl1->ItemIndex = 0;
  TRVDlgControl* Toolbars = &AddControl(ckTabSheet, "tsToolbars", PageControl1, TRect{0, 0, 385, 310}, "Toolbars");
  TRVDlgControl* Commands = &AddControl(ckTabSheet, "tsCommands", PageControl1, TRect{0, 0, 385, 310}, "Commands");
  TRVDlgControl* Options = &AddControl(ckTabSheet, "tsOptions", PageControl1, TRect{0, 0, 385, 310}, "Options");

  CheckListBox1 = &AddControl(ckListBox, "CheckListBox1", Toolbars, TRect{8, 8, 262, 300});
  CheckListBox1->Utf8Text = true;
  CheckListBox1->Hint = "TBX Toolbars";
  // The index is passed on as an argument, so that FormShow and NewClick can choose a toolbar
  // through the same method without a click.
  CheckListBox1->OnClick = [this] { CheckListBox1Click(CheckListBox1->ItemIndex); };
  CheckListBox1->OnItemCheck = [this](int Index) {
    CheckListBox1ClickCheck(Index, CheckListBox1->ItemChecked[static_cast<size_t>(Index)]);
  };
  TBXButton1 = &AddControl(ckButton, "TBXButton1", Toolbars, TRect{270, 8, 377, 33}, "New");
  TBXButton1->Hint = "New|Add a new toolbar";
  TBXButton1->OnClick = [this] { NewClick(); };
  TBXButton2 = &AddControl(ckButton, "TBXButton2", Toolbars, TRect{270, 40, 377, 65}, "Delete");
  TBXButton2->Hint = "Delete|Delete selected toolbar";
  TBXButton2->OnClick = [this] { DeleteClick(); };
  TBXButton3 = &AddControl(ckButton, "TBXButton3", Toolbars, TRect{270, 72, 377, 97}, "Rename");
  TBXButton3->Hint = "Rename|Rename toolbar";
  TBXButton3->OnClick = [this] { RenameClick(); };
  TBXButton4 = &AddControl(ckButton, "TBXButton4", Toolbars, TRect{270, 104, 377, 129}, "Reset");
  TBXButton4->Hint = "Reset|Restore default toolbar settings";
  TBXButton4->OnClick = [this] { ResetClick(); };

  AddControl(ckLabel, "lblAvailableList", Commands, TRect{8, 4, 160, 18}, "A&vailable toolbar buttons:");
  lstAvailable = &AddControl(ckListBox, "lstAvailable", Commands, TRect{8, 20, 160, 200});
  lstAvailable->Utf8Text = true;
  lstAvailable->OnClick = [this] { AvailableSelect(lstAvailable->ItemIndex); };
  AddControl(ckLabel, "lblSelectedList", Commands, TRect{220, 4, 377, 18}, "Current &toolbar buttons:");
  lstSelected = &AddControl(ckListBox, "lstSelected", Commands, TRect{220, 20, 377, 200});
  lstSelected->Utf8Text = true;
  lstSelected->OnClick = [this] { SelectedSelect(lstSelected->ItemIndex); };
  // Entries are dragged within and between the two lists; a drop works as Add or Remove does.
  for (TRVDlgControl* List : {lstAvailable, lstSelected}) {
    // With icons drawn by PaintKindIcon, entries without an image of their own still show what
    // kind they are.
    List->DragItems = true;
    List->OnDrawItemIcon = [](TCanvas& Canvas, const TRect& Rect, int Icon) { PaintKindIcon(Canvas, Rect, Icon); };
  }
  // The source is checked by list name, so a drop from elsewhere is ignored. The flag tells
  // DropOnSelected which list's ItemIndex names the dragged entry.
  lstSelected->OnItemDrop = [this](const std::string& Source, int Index) {
    if (Source == lstAvailable->Name || Source == lstSelected->Name)
      DropOnSelected(Source == lstAvailable->Name, Index);
  };
  // The drop position is left out: the available list does not take the entry in, it just causes a
  // removal.
  lstAvailable->OnItemDrop = [this](const std::string& Source, int) {
    if (Source == lstAvailable->Name || Source == lstSelected->Name) DropOnAvailable(Source == lstAvailable->Name);
  };
  // A double click adds from the available list and removes from the current one.
  lstAvailable->OnDblClick = [this] { AddClick(); };
  lstSelected->OnDblClick = [this] { RemoveClick(); };
  btnSelect = &AddControl(ckButton, "btnSelect", Commands, TRect{170, 60, 210, 85}, ">");
  btnSelect->Hint = "Add toolbar button to current toolbar";
  btnSelect->OnClick = [this] { AddClick(); };
  btnDeselect = &AddControl(ckButton, "btnDeselect", Commands, TRect{170, 95, 210, 120}, "<");
  btnDeselect->Hint = "Remove toolbar button from current toolbar";
  btnDeselect->OnClick = [this] { RemoveClick(); };
  BtnMoveUp = &AddControl(ckButton, "BtnMoveUp", Commands, TRect{170, 140, 210, 165}, "^");
  BtnMoveUp->Hint = "Move button up";
  BtnMoveUp->OnClick = [this] { MoveUpClick(); };
  BtnMoveDn = &AddControl(ckButton, "BtnMoveDn", Commands, TRect{170, 170, 210, 195}, "v");
  BtnMoveDn->Hint = "Move button down";
  BtnMoveDn->OnClick = [this] { MoveDownClick(); };
  Panel3 = &AddControl(ckPanel, "Panel3", Commands, TRect{8, 208, 377, 300});
  AddControl(ckLabel, "Label3", Panel3, TRect{4, 8, 96, 22}, "&Caption:");
  eCaption = &AddControl(ckEdit, "eCaption", Panel3, TRect{100, 4, 360, 25});
  eCaption->Utf8Text = true;
  eCaption->OnChange = [this] { CaptionTyped(eCaption->Text); };
  AddControl(ckLabel, "lHint", Panel3, TRect{4, 36, 96, 50}, "&Hint");
  eHint = &AddControl(ckEdit, "eHint", Panel3, TRect{100, 32, 360, 53});
  eHint->Utf8Text = true;
  eHint->OnChange = [this] { HintTyped(eHint->Text); };
  CheckBox1 = &AddControl(ckCheckBox, "CheckBox1", Panel3, TRect{100, 62, 330, 80}, "Blank Separators");
  // Stores the choice alone; the toolbar's separators take it over when SetSelectedList next runs,
  // for example at the end of ApplyClick.
  CheckBox1->OnClick = [this] {
    State_.BlankSeparators = CheckBox1->Checked;
    EnableApply();
  };

  TRVDlgControl* Captions = &AddControl(ckGroupBox, "gbCaptions", Options, TRect{8, 4, 185, 100}, "Captions");
  tbImageOnly = &AddControl(ckRadioButton, "tbImageOnly", Captions, TRect{8, 20, 170, 38}, "Images Only");
  tbTextOnly = &AddControl(ckRadioButton, "tbTextOnly", Captions, TRect{8, 44, 170, 62}, "Text Only");
  TBTextAndImage = &AddControl(ckRadioButton, "TBTextAndImage", Captions, TRect{8, 68, 170, 86}, "Text and Images");
  // The numbers 1, 2 and 3 are the caption modes ShowCaptionMode and ChosenMode work with.
  tbImageOnly->OnClick = [this] { CaptionModeClick(1); };
  tbTextOnly->OnClick = [this] { CaptionModeClick(2); };
  TBTextAndImage->OnClick = [this] { CaptionModeClick(3); };
  TRVDlgControl* Other = &AddControl(ckGroupBox, "gbOther", Options, TRect{195, 4, 377, 100}, "Other");
  TBWrap = &AddControl(ckCheckBox, "TBWrap", Other, TRect{8, 20, 170, 38}, "Wrap Toolbar");
  TBLarge = &AddControl(ckCheckBox, "TBLarge", Other, TRect{8, 44, 170, 62}, "Large Images");
  // Mode 0 leaves the caption choice as it is and just marks the dialog as changed.
  TBWrap->OnClick = [this] { CaptionModeClick(0); };
  TBLarge->OnClick = [this] { CaptionModeClick(0); };
  TRVDlgControl* Themes = &AddControl(ckGroupBox, "gbThemes", Options, TRect{8, 108, 185, 160}, "Themes");
  TBXComboBoxItem1 = &AddControl(ckComboBox, "TBXComboBoxItem1", Themes, TRect{8, 22, 168, 45});
  TBXComboBoxItem1->Text = "Default";
  TBXComboBoxItem1->Hint = "TBX Theme";
  // The index is -1 while the current theme is not in the list, and then there is no item to read.
  TBXComboBoxItem1->OnClick = [this] {
    if (TBXComboBoxItem1->ItemIndex >= 0)
      ThemeChosen(TBXComboBoxItem1->Items[static_cast<size_t>(TBXComboBoxItem1->ItemIndex)]);
  };
  TRVDlgControl* Color =
      &AddControl(ckGroupBox, "gbColor", Options, TRect{195, 108, 377, 160}, "Toolbar Caption Color");
  TBXDropDownItem1 = &AddControl(ckColorCombo, "TBXDropDownItem1", Color, TRect{8, 22, 168, 45});
  TBXDropDownItem1->Hint = "Toolbar Caption Color";
  // Colour 0 doubles as the automatic one, shown as "Default"; FontColorChosen stores the same 0
  // for clNone.
  TBXDropDownItem1->Color = 0;
  TBXDropDownItem1->AutoColor = 0;
  TBXDropDownItem1->AutoCaption = "Default";
  TBXDropDownItem1->OnChange = [this] { FontColorChosen(TBXDropDownItem1->Color); };
  RadioGroupFontSize =
      &AddControl(ckRadioGroup, "RadioGroupFontSize", Options, TRect{8, 168, 185, 270}, "Toolbar Caption Size");
  RadioGroupFontSize->Items = {"Large (100%)", "Small (85%)", "Other"};
  RadioGroupFontSize->ItemIndex = 0;
  RadioGroupFontSize->Hint = "Toolbar Caption Size";
  // A click marks the change; the size behind the choice is taken over when the focus leaves the
  // group, in RadioGroupFontSizeExit.
  RadioGroupFontSize->OnClick = [this] { EnableApply(); };
  RadioGroupFontSize->OnExit = [this] { RadioGroupFontSizeExit(); };
  TBXSpinEditItemFontSize = &AddControl(ckSpinEdit, "TBXSpinEditItemFontSize", Options, TRect{195, 176, 290, 197});
  TBXSpinEditItemFontSize->Hint = "Toolbar Caption Size";
  TBXSpinEditItemFontSize->MinValue = 1;
  TBXSpinEditItemFontSize->MaxValue = 10000;
  TBXSpinEditItemFontSize->Value = 100;
  TBXSpinEditItemFontSize->OnChange = [this] { FontSizeTyped(TBXSpinEditItemFontSize->Value); };

  btnApply = &AddControl(ckButton, "btnApply", nullptr, TRect{214, 356, 301, 381}, "A&pply");
  // Disabled means nothing is waiting to be applied, which is how FormCloseQuery and
  // CheckListBox1Click read it.
  btnApply->Enabled = false;
  btnApply->OnClick = [this] { ApplyClick(); };
  Button1 = &AddControl(ckButton, "Button1", nullptr, TRect{306, 356, 393, 381}, "Close");
  // Close answers the Enter key while there is nothing to apply; EnableApply hands that role to
  // Apply.
  Button1->Default = true;
  Button1->Cancel = true;
  Button1->ModalResult = mrCancel;
  // The button's own result would close the dialog, so a refused question has to set it back to
  // mrNone.
  Button1->OnClick = [this] {
    if (!FormCloseQuery()) ModalResult = mrNone;
  };
  // Closing by other means than the button goes through the same question.
  OnCloseQuery = [this] { return FormCloseQuery(); };

  // Creation.
  State_.CaptionFontSize = 100;
  State_.CaptionFontColor = 0;
  State_.BlankSeparators = false;
  // With neither captions nor hints saved the whole panel goes, including the box for blank
  // separators. With just one of them saved, the label and edit of the other are hidden and the
  // rest stays.
  if (!State_.SaveCaptions && !State_.SaveHints) {
    Panel3->Visible = false;
  } else if (!State_.SaveCaptions) {
    FindControl("Label3")->Visible = false;
    eCaption->Visible = false;
  } else if (!State_.SaveHints) {
    FindControl("lHint")->Visible = false;
    eHint->Visible = false;
  }
  FillToolbarList();
  SetAvailableList();
  DisableItemEdits();
  // Comes on in AvailableSelect, once an entry with an editable kind of caption is picked there.
  CheckBox1->Enabled = false;
  FormCreate();
}

TToolbarEditForm::~TToolbarEditForm() = default;

// Takes the text read by LocalizeTexts, or the default when there is none, and fills in the first
// "%s". Passing "%s" as the value keeps the marker in the text, so that the caller can convert the
// text first and insert a name afterwards.
std::string TToolbarEditForm::Text(const char* Key, const char* Default, const std::string& Value) const {
  const auto It = Texts_.find(Key);
  std::string S = It == Texts_.end() ? std::string(Default) : It->second;
  // Replaced once, without searching again, so a value that itself contains "%s" does no harm.
  if (const size_t At = S.find("%s"); At != std::string::npos) S.replace(At, 2, Value);
  return S;
}

// The text is in the language file's encoding and the name in UTF-8, so each is converted in its
// own way and they are joined as UTF-16. Joining them earlier would put one of them through the
// wrong conversion.
std::u16string TToolbarEditForm::Message(const char* Key, const char* Default, const std::string& Name) const {
  std::u16string S = LanguageToUnicode(Text(Key, Default, "%s"));
  if (const size_t At = S.find(u"%s"); At != std::u16string::npos) S.replace(At, 2, Utf8ToUtf16(Name));
  return S;
}

// Without a file Texts_ keeps what it has, and Text falls back on the defaults given at its calls.
// Otherwise the texts are first collected and then handed to the controls.
void TToolbarEditForm::LocalizeTexts(const TLanguageFile& File) {
  if (!File.Exists()) return;
  // Every text the dialog takes from the file: key and English default.
  static const struct {
    // Key serves both as the name looked up in the file and as the key in Texts_. The defaults
    // repeat those in the constructor and in the calls of Text, so a changed wording has to be
    // changed in both places.
    const char *Key, *Default;
  } Keys[] = {
      {"Caption", "Customize Toolbars"},
      {"Customizing", "Customizing %s TBX Toolbar"},
      {"Toolbars", "Toolbars"},
      {"Commands", "Commands"},
      {"Options", "Options"},
      {"New", "New"},
      {"Delete", "Delete"},
      {"Rename", "Rename"},
      {"Reset", "Reset"},
      {"Available", "A&vailable toolbar buttons:"},
      {"Current", "Current &toolbar buttons:"},
      {"ButtonCaption", "&Caption:"},
      {"ButtonHint", "&Hint"},
      {"BlankSeparators", "Blank Separators"},
      {"Captions", "Captions"},
      {"ImagesOnly", "Images Only"},
      {"TextOnly", "Text Only"},
      {"TextAndImages", "Text and Images"},
      {"Other", "Other"},
      {"Wrap", "Wrap Toolbar"},
      {"Large", "Large Images"},
      {"Themes", "Themes"},
      {"CaptionColor", "Toolbar Caption Color"},
      {"ColorDefault", "Default"},
      {"CaptionSize", "Toolbar Caption Size"},
      {"SizeLarge", "Large (100%)"},
      {"SizeSmall", "Small (85%)"},
      {"SizeOther", "Other"},
      {"Apply", "A&pply"},
      {"Close", "Close"},
      {"Separator", "Separator"},
      {"RecentFiles", "List of recent files"},
      {"OpenWindows", "List of open windows"},
      {"NotApplied", "Changes to %s have not been applied."},
      {"CloseLost", "If you close your changes will be lost.  Close?"},
      {"SelectLost", "If you select another toolbar your changes will be lost.  Continue?"},
      {"AddLost", "If you add another toolbar your changes will be lost.  Continue?"},
      {"NotAppliedTitle", "Changes have not been applied"},
      {"ChangesNotApplied", "Changes Not Applied"},
      {"CannotCreate", "Cannot create toolbar \"%s\""},
      {"Exists", "Toolbar already exists"},
      {"NoDocks", "Cannot create toolbar \"%s\".  No dock sites present."},
      {"Error", "Error"},
      {"DeleteNow", "This action will be carried out immediately and cannot be undone."},
      {"DeleteToolbar", "Delete toolbar %s?"},
      {"ConfirmDeletion", "Confirm Deletion"},
      {"CannotRename", "Cannot rename toolbar to \"%s\".  Toolbar already exists."},
      {"NewName", "New Toolbar Name"},
      {"NewNameLabel", "Enter a unique name for the new toolbar"},
      {"RenameName", "Rename Toolbar"},
      {"RenameLabel", "Enter a unique name for the toolbar"},
      {"Ok", "Ok"},
      {"Cancel", "Cancel"},
      {"HintNew", "New|Add a new toolbar"},
      {"HintDelete", "Delete|Delete selected toolbar"},
      {"HintRename", "Rename|Rename toolbar"},
      {"HintReset", "Reset|Restore default toolbar settings"},
      {"HintAdd", "Add toolbar button to current toolbar"},
      {"HintRemove", "Remove toolbar button from current toolbar"},
      {"HintUp", "Move button up"},
      {"HintDown", "Move button down"},
  };
  for (const auto& K : Keys) Texts_[K.Key] = File.ReadDialogText("Customize", K.Key, K.Default);
  // The controls' captions and hints by control name and key (null: the control keeps it).
  static const struct {
    // A key named here has to be in the table above too: Texts_ is read with [], which would add
    // an empty text for an unknown key and blank the control.
    const char *Control, *CaptionKey, *HintKey;
  } Texts[] = {
      {"tsToolbars", "Toolbars", nullptr},
      {"tsCommands", "Commands", nullptr},
      {"tsOptions", "Options", nullptr},
      {"CheckListBox1", nullptr, "Toolbars"},
      {"TBXButton1", "New", "HintNew"},
      {"TBXButton2", "Delete", "HintDelete"},
      {"TBXButton3", "Rename", "HintRename"},
      {"TBXButton4", "Reset", "HintReset"},
      {"lblAvailableList", "Available", nullptr},
      {"lblSelectedList", "Current", nullptr},
      {"btnSelect", nullptr, "HintAdd"},
      {"btnDeselect", nullptr, "HintRemove"},
      {"BtnMoveUp", nullptr, "HintUp"},
      {"BtnMoveDn", nullptr, "HintDown"},
      {"Label3", "ButtonCaption", nullptr},
      {"lHint", "ButtonHint", nullptr},
      {"CheckBox1", "BlankSeparators", nullptr},
      {"gbCaptions", "Captions", nullptr},
      {"tbImageOnly", "ImagesOnly", nullptr},
      {"tbTextOnly", "TextOnly", nullptr},
      {"TBTextAndImage", "TextAndImages", nullptr},
      {"gbOther", "Other", nullptr},
      {"TBWrap", "Wrap", nullptr},
      {"TBLarge", "Large", nullptr},
      {"gbThemes", "Themes", nullptr},
      {"TBXComboBoxItem1", nullptr, "Themes"},
      {"gbColor", "CaptionColor", nullptr},
      {"TBXDropDownItem1", nullptr, "CaptionColor"},
      {"RadioGroupFontSize", "CaptionSize", "CaptionSize"},
      {"TBXSpinEditItemFontSize", nullptr, "CaptionSize"},
      {"btnApply", "Apply", nullptr},
      {"Button1", "Close", nullptr},
  };
  // A control name that is not found is passed over, so a renamed control would quietly keep its
  // English text.
  for (const auto& T : Texts)
    if (TRVDlgControl* Control = FindControl(T.Control)) {
      if (T.CaptionKey) Control->Caption = Texts_[T.CaptionKey];
      if (T.HintKey) Control->Hint = Texts_[T.HintKey];
    }
  Caption = Texts_["Caption"];
  // The title is now plain text in the file's encoding; CheckListBox1Click sets the flag again
  // when it puts a UTF-8 toolbar name into it.
  CaptionUtf8 = false;
  TBXDropDownItem1->AutoCaption = Texts_["ColorDefault"];
  // The order is fixed: RadioGroupFontSizeExit reads index 0 as 100 and index 1 as 85, and
  // FontSizeTyped chooses index 2.
  RadioGroupFontSize->Items = {Texts_["SizeLarge"], Texts_["SizeSmall"], Texts_["SizeOther"]};
  // The fixed entries, such as the separator, get their translated names while the lists are
  // rebuilt.
  SyncLists();
}

// Lists the toolbars with a saved key first, in the order the registry gives, then the remaining
// ones. With keys B and A saved and toolbars A, B and C, the result is B, A, C.
void TToolbarEditForm::FillToolbarList() {
  Entries_.clear();
  std::vector<std::string> Saved;
  // A registry that cannot be read leaves Saved empty, and the list then simply follows
  // State_.Toolbars.
  try {
    TRegistry R;
    if (R.OpenKeyReadOnly("\\" + State_.RegistryPath + "\\" + State_.Owner->Name)) Saved = R.GetKeyNames();
  } catch (const ERegistryException&) {
  }
  // A saved key whose toolbar the owner does not know is skipped, so stale keys make no entries.
  for (const std::string& Name : Saved)
    if (TToolbar* T = State_.Owner->FindToolbar(Name)) Entries_.push_back({T->Caption, T, T->Visible});
  // Compares toolbars by address, not by caption, so two with equal captions are both listed.
  for (TToolbar* T : State_.Toolbars)
    if (std::none_of(Entries_.begin(), Entries_.end(), [&](const TTBEntry& E) { return E.Toolbar == T; }))
      Entries_.push_back({T->Caption, T, T->Visible});
  SyncLists();
}

void TToolbarEditForm::SyncLists() {
  CheckListBox1->Items.clear();
  CheckListBox1->ItemChecked.clear();
  for (const TTBEntry& E : Entries_) {
    CheckListBox1->Items.push_back(E.Text);
    CheckListBox1->ItemChecked.push_back(E.Checked);
  }
  // The entries the dialog names itself show in the dialog's language.
  const auto Shown = [this](const TButtonListEntry& E) {
    // Just the displayed text is translated. The entry keeps its English caption, because
    // SelectedSelect and DropOnSelected recognise a separator by it, and a caption the user has
    // changed no longer matches and is shown as typed.
    if (E.Icon == 4 && E.Caption == "Separator") return LanguageToUtf8(Text("Separator", "Separator"));
    if (E.Icon == 12 && E.Caption == "List of recent files")
      return LanguageToUtf8(Text("RecentFiles", "List of recent files"));
    if (E.Icon == 1 && E.Caption == "List of open windows")
      return LanguageToUtf8(Text("OpenWindows", "List of open windows"));
    return E.Caption;
  };
  // A button's own picture, else the picture of its kind.
  const auto Icon = [](const TButtonListEntry& E) {
    // An image entry yields its icon name, a kind yields "#" and its number, such as "#9" for a
    // combo box, and a negative icon yields an empty text for no picture.
    return E.Icon >= ImageIcon ? E.IconName : E.Icon >= 0 ? "#" + std::to_string(E.Icon) : std::string();
  };
  lstAvailable->Items.clear();
  lstAvailable->ItemIcons.clear();
  for (const auto& E : Available_) {
    lstAvailable->Items.push_back(Shown(E));
    lstAvailable->ItemIcons.push_back(Icon(E));
  }
  lstSelected->Items.clear();
  lstSelected->ItemIcons.clear();
  for (const auto& E : Selected_) {
    lstSelected->Items.push_back(Shown(E));
    lstSelected->ItemIcons.push_back(Icon(E));
  }
  // After entries have gone, an old selection may lie past the end; it is dropped here rather than
  // left pointing at nothing.
  if (lstAvailable->ItemIndex >= static_cast<int>(Available_.size())) lstAvailable->ItemIndex = -1;
  if (lstSelected->ItemIndex >= static_cast<int>(Selected_.size())) lstSelected->ItemIndex = -1;
}

// Takes over the owner's themes and chooses the first toolbar, so the dialog does not open with an
// empty page when there are toolbars.
void TToolbarEditForm::FormShow() {
  TBXComboBoxItem1->Items = State_.Owner->Themes;
  const auto& Themes = State_.Owner->Themes;
  const auto It = std::find(Themes.begin(), Themes.end(), State_.Owner->CurrentTheme);
  // An unknown current theme gives -1, and ApplyClick then leaves the theme alone.
  TBXComboBoxItem1->ItemIndex = It == Themes.end() ? -1 : static_cast<int>(It - Themes.begin());
  if (It != Themes.end()) TBXComboBoxItem1->Text = *It;
  PageControl1->ItemIndex = 0;
  if (!Entries_.empty()) {
    Entries_[0].Checked = true;
    SyncLists();
    CheckListBox1->ItemIndex = 0;
    CheckListBox1Click(0);
  }
  // Set after the first toolbar was chosen: neither button list has a chosen entry yet, so there
  // is nothing to add or remove.
  btnSelect->Enabled = false;
  btnDeselect->Enabled = false;
}

// Tail comes from Text and is still in the language file's encoding; it is converted here, while
// the toolbar's caption goes in through Message.
std::u16string TToolbarEditForm::ChangesQuestion(const std::string& Tail) const {
  return Message("NotApplied", "Changes to %s have not been applied.", State_.CurrentCaption) + u"\n\r" +
         LanguageToUnicode(Tail);
}

// Returns true when the dialog may close. It asks just when Apply is enabled and the current list
// has entries; No and Cancel both count as a refusal.
bool TToolbarEditForm::FormCloseQuery() {
  if (!btnApply->Enabled || Selected_.empty()) return true;
  return RVAMessageBox(ChangesQuestion(Text("CloseLost", "If you close your changes will be lost.  Close?")),
                       mtConfirmation, mbYesNoCancel,
                       LanguageToUnicode(Text("NotAppliedTitle", "Changes have not been applied"))) == mrYes;
}

// Marks unapplied changes and makes Enter apply them instead of closing the dialog.
void TToolbarEditForm::EnableApply() {
  btnApply->Enabled = true;
  btnApply->Default = true;
  Button1->Default = false;
  // Changed settings can be reset, even on a toolbar for which nothing was stored. ResetClick
  // turns the button off again after calling this.
  TBXButton4->Enabled = true;
}

void TToolbarEditForm::DisableMoveButtons() {
  BtnMoveUp->Enabled = false;
  BtnMoveDn->Enabled = false;
}

// The results of FindControl are used unchecked, so the labels "Label3" and "lHint" have to exist
// even when they are hidden.
void TToolbarEditForm::DisableItemEdits() {
  for (TRVDlgControl* C : {eCaption, eHint, FindControl("Label3"), FindControl("lHint")}) C->Enabled = false;
  eCaption->Text.clear();
  eHint->Text.clear();
  eCaption->Color = clBtnFace;
  eHint->Color = clBtnFace;
}

// Leaves the texts alone; SelectedSelect fills them in and takes the caption edit back out for
// entries that have none to edit.
void TToolbarEditForm::EnableItemEdits() {
  for (TRVDlgControl* C : {eCaption, eHint, FindControl("Label3"), FindControl("lHint")}) C->Enabled = true;
  eCaption->Color = clWindow;
  eHint->Color = clWindow;
}

// A mode outside 1 to 3 clears all three buttons, and ChosenMode then answers 3.
void TToolbarEditForm::ShowCaptionMode(int Mode) {
  tbImageOnly->Checked = Mode == 1;
  tbTextOnly->Checked = Mode == 2;
  TBTextAndImage->Checked = Mode == 3;
}

int TToolbarEditForm::ChosenMode() const {
  if (tbImageOnly->Checked) return 1;
  if (tbTextOnly->Checked) return 2;
  return 3;
}

// Makes the entry at Index the current toolbar. Defaults are set first, then the toolbar's own
// values, then those stored in the registry, so the later source wins. An index outside the list
// leaves no toolbar chosen.
void TToolbarEditForm::CheckListBox1Click(int Index) {
  const std::string Chosen = Index >= 0 && Index < static_cast<int>(Entries_.size()) ? Entries_[Index].Text : "";
  if (btnApply->Enabled && Chosen != State_.CurrentCaption && !Selected_.empty()) {
    if (RVAMessageBox(
            ChangesQuestion(Text("SelectLost", "If you select another toolbar your changes will be lost.  Continue?")),
            mtConfirmation, mbYesNoCancel,
            LanguageToUnicode(Text("ChangesNotApplied", "Changes Not Applied"))) != mrYes) {
      // The click has already moved the selection, so a refusal moves it back to the toolbar still
      // being edited.
      for (size_t I = 0; I < Entries_.size(); ++I)
        if (Entries_[I].Text == State_.CurrentCaption) CheckListBox1->ItemIndex = static_cast<int>(I);
      return;
    }
  }
  // The reset of one toolbar ends when another is chosen.
  ResetFlag_ = false;
  // Stays null for an entry without a toolbar, which is how ApplyClick knows that it has to create
  // one.
  State_.CurrentToolbar = nullptr;
  TBXButton2->Enabled = false;
  // Decides for toolbars in general; user toolbars get Rename below whatever this says.
  TBXButton3->Enabled = State_.AllowRename;
  ShowCaptionMode(1);
  TBXButton4->Enabled = false;
  TBWrap->Checked = false;
  TBLarge->Checked = false;
  if (Index < 0 || Index >= static_cast<int>(Entries_.size())) {
    State_.CurrentCaption.clear();
    return;
  }
  CheckListBox1->ItemIndex = Index;
  State_.CurrentCaption = Chosen;
  // The toolbar's name is the user's (UTF-8): the title carries it whole, in UTF-8.
  Caption = LanguageToUtf8(Text("Customizing", "Customizing %s TBX Toolbar", "%s"));
  // The name goes in after the conversion, since it is UTF-8 already and must not be converted a
  // second time.
  if (const size_t At = Caption.find("%s"); At != std::string::npos) Caption.replace(At, 2, Chosen);
  CaptionUtf8 = true;
  // A freshly loaded toolbar has no unapplied changes, so Enter means Close again.
  btnApply->Enabled = false;
  btnApply->Default = false;
  Button1->Default = true;
  // Stands for "no toolbar" and keeps the registry from being read for an entry that has none yet.
  State_.CurrentToolbarKey = NoToolbarKey;
  TToolbar* T = Entries_[Index].Toolbar;
  if (T) {
    State_.CurrentToolbar = T;
    State_.CurrentToolbarKey = T->Name;
    if (IsUserToolbar(*T)) {
      TBXButton2->Enabled = true;
      TBXButton3->Enabled = true;
      TBXButton4->Enabled = true;
    }
    ShowCaptionMode(CaptionModeOf(*T));
    TBWrap->Checked = T->Wrap;
    TBLarge->Checked = ShowsLargeImages(State_, *T);
  }
  if (State_.CurrentToolbarKey != NoToolbarKey) {
    const std::string K = ToolbarKey(State_, State_.CurrentToolbarKey);
    try {
      TRegistry R;
      // A stored size goes before the one the toolbar shows.
      if (R.OpenKeyReadOnly(K + "\\Font") && R.ValueExists("Size")) {
        // A value that cannot be read as a number is passed over on its own, so the colour and the
        // options below are still read.
        try {
          State_.CaptionFontSize = R.ReadInteger("Size");
        } catch (const ERegistryException&) {
        }
      } else if (T && T->ItemCount() > 0 && T->Item(0).Kind == tikItem) {
        // With no size stored, the first item stands for the whole toolbar, provided it is a plain
        // item.
        State_.CaptionFontSize = T->Item(0).CaptionFontSize;
      }
      if (R.ValueExists("Color")) {
        try {
          State_.CaptionFontColor = R.ReadInteger("Color");
        } catch (const ERegistryException&) {
        }
      }
      R.CloseKey();
      if (R.OpenKeyReadOnly(K + "\\Options")) {
        // For a toolbar that is not the user's, the Options key shows that a changed layout is
        // stored and so there is something to reset.
        if (T && !IsUserToolbar(*T)) TBXButton4->Enabled = true;
        // One handler covers the three values: if Captions cannot be read, Wrap and Large Icons
        // are not tried and keep the toolbar's own values.
        try {
          if (R.ValueExists("Captions")) {
            const int32_t Mode = R.ReadInteger("Captions");
            // A number above 255 is taken as 1, images only: 300 gives 1, while 3 stays 3.
            ShowCaptionMode(Mode > 255 ? 1 : Mode);
          }
          if (R.ValueExists("Wrap")) TBWrap->Checked = R.ReadBool("Wrap");
          if (R.ValueExists("Large Icons")) TBLarge->Checked = R.ReadBool("Large Icons");
        } catch (const ERegistryException&) {
        }
      }
    } catch (const ERegistryException&) {
    }
    TBXSpinEditItemFontSize->Value = State_.CaptionFontSize;
    // 100 chooses the first entry, 85 the second and, say, 90 the third, "Other".
    RadioGroupFontSize->ItemIndex = State_.CaptionFontSize == 100 ? 0 : State_.CaptionFontSize == 85 ? 1 : 2;
    TBXDropDownItem1->Color = State_.CaptionFontColor;
  }
  // Comes after the current toolbar is set, because the list is built from it; for an entry
  // without a toolbar it ends up empty.
  SetSelectedList(false);
  lstSelected->ItemIndex = -1;
  DisableMoveButtons();
  lstAvailable->ItemIndex = -1;
}

// Shows or hides the toolbar at once, without Apply. The mark goes into both the entry and the
// list box, so no SyncLists is needed; an entry without a toolbar just keeps the mark.
void TToolbarEditForm::CheckListBox1ClickCheck(int Index, bool Checked) {
  if (Index < 0 || Index >= static_cast<int>(Entries_.size())) return;
  Entries_[Index].Checked = Checked;
  CheckListBox1->ItemChecked[static_cast<size_t>(Index)] = Checked;
  if (TToolbar* T = Entries_[Index].Toolbar) State_.Owner->SetToolbarVisible(*T, Checked);
}

// One box serves New and Rename with different texts. The button names have to match those in
// TInputForm, as FindControl's result is used unchecked.
void TToolbarEditForm::PrepareNameBox(TInputForm& Box, bool ForNew) const {
  Box.FormCreate();
  Box.Caption = ForNew ? Text("NewName", "New Toolbar Name") : Text("RenameName", "Rename Toolbar");
  Box.Label1->Caption = ForNew ? Text("NewNameLabel", "Enter a unique name for the new toolbar")
                               : Text("RenameLabel", "Enter a unique name for the toolbar");
  Box.FindControl("btnOk")->Caption = Text("Ok", "Ok");
  Box.FindControl("btnCancel")->Caption = Text("Cancel", "Cancel");
}

// An empty result stands for Cancel as well as for an edit left empty, and both callers then stop.
// The name is returned as typed.
std::string TToolbarEditForm::AskName(bool ForNew) {
  TInputForm Input;
  PrepareNameBox(Input, ForNew);
  if (ShowModal(Input) == mrCancel) return {};
  return Input.Edit1->Text;
}

// Adds an entry without a toolbar, chooses it and applies at once; ApplyClick finds no current
// toolbar and creates it.
void TToolbarEditForm::NewClick() {
  if (btnApply->Enabled && !Selected_.empty() &&
      RVAMessageBox(
          ChangesQuestion(Text("AddLost", "If you add another toolbar your changes will be lost.  Continue?")),
          mtConfirmation, mbYesNo,
          LanguageToUnicode(Text("NotAppliedTitle", "Changes have not been applied"))) != mrYes)
    return;
  // Choosing the new entry below would otherwise ask about the same changes a second time.
  btnApply->Enabled = false;
  const std::string Name = AskName(true);
  if (Name.empty()) return;
  // Case is ignored, so "Tools" and "tools" clash. The captions have to differ because ApplyClick
  // finds the new entry by its caption.
  for (const TTBEntry& E : Entries_)
    if (SameText(E.Text, Name)) {
      RVAMessageBox(Message("CannotCreate", "Cannot create toolbar \"%s\"", Name), mtInformation, mbOK,
                    LanguageToUnicode(Text("Exists", "Toolbar already exists")));
      return;
    }
  // Checked before the entry is added: ApplyClick returns without a dock, and the list would keep
  // an entry with no toolbar.
  if (State_.Owner->Docks.empty()) {
    RVAMessageBox(Message("NoDocks", "Cannot create toolbar \"%s\".  No dock sites present.", Name), mtError, mbOK,
                  LanguageToUnicode(Text("Error", "Error")));
    return;
  }
  Entries_.push_back({Name, nullptr, true});
  SyncLists();
  CheckListBox1Click(static_cast<int>(Entries_.size()) - 1);
  // Choosing the entry left Delete off, as it has no toolbar yet, so these lines have to follow
  // that call.
  TBXButton2->Enabled = true;
  TBXButton3->Enabled = true;
  EnableApply();
  ApplyClick();
}

// Acts at once after a question. An entry without a toolbar is removed from the list with neither
// the question nor the clean-up.
void TToolbarEditForm::DeleteClick() {
  const int Index = CheckListBox1->ItemIndex;
  if (Index < 0 || Index >= static_cast<int>(Entries_.size())) return;
  if (TToolbar* T = Entries_[Index].Toolbar) {
    if (RVAMessageBox(Message("DeleteNow", "This action will be carried out immediately and cannot be undone.") +
                          u"\n\r" + Message("DeleteToolbar", "Delete toolbar %s?", State_.CurrentCaption),
                      mtConfirmation, mbYesNo, LanguageToUnicode(Text("ConfirmDeletion", "Confirm Deletion"))) != mrYes)
      return;
    // Runs from the last item down, so that destroying one does not shift the indexes still to
    // come.
    for (int I = T->ItemCount() - 1; I >= 0; --I)
      if (StartsWith(T->Item(I).Name, CopyNamePrefix)) State_.Owner->DestroyItem(*T, I);
    // DeleteToolbarLayout is given nothing but State_, so the key has to name this toolbar first.
    State_.CurrentToolbarKey = T->Name;
    DeleteToolbarLayout(State_);
    // Done while the toolbar still exists, because its toggles are looked up through it. Toggles
    // whose name lacks the prefix are left in place.
    if (!State_.ToggleAnchors.empty())
      for (TToolbarItem* Toggle : State_.Owner->TogglesOf(*T)) {
        if (!StartsWith(Toggle->Name, "TTBXToggle_")) continue;
        TToolbar* Holder = nullptr;
        // A toggle can sit on another toolbar than the one it controls, so its holder is looked up
        // by name.
        State_.Owner->FindItem(Toggle->Name, &Holder);
        State_.Owner->DestroyItem(*Holder, Holder->IndexOf(*Toggle));
      }
    // T is not valid after this; the entry that held it is erased and State_.CurrentToolbar is set
    // to null below.
    State_.Owner->DestroyToolbar(*T);
  }
  Entries_.erase(Entries_.begin() + Index);
  CheckListBox1->ItemIndex = -1;
  TBXButton2->Enabled = false;
  TBXButton3->Enabled = false;
  // With the list empty, FormCloseQuery does not ask about changes to a toolbar that is gone.
  Selected_.clear();
  SyncLists();
  DisableMoveButtons();
  DisableItemEdits();
  TBXButton4->Enabled = false;
  State_.CurrentToolbar = nullptr;
  btnSelect->Enabled = false;
  btnDeselect->Enabled = false;
}

// Changes the caption in State_ and in the entry. The toolbar's own caption stays as it was, and
// ApplyClick detects the rename by comparing the two.
void TToolbarEditForm::RenameClick() {
  const int Index = CheckListBox1->ItemIndex;
  if (Index < 0) return;
  const std::string Name = AskName(false);
  if (Name.empty()) return;
  for (const TTBEntry& E : Entries_)
    if (SameText(E.Text, Name)) {
      RVAMessageBox(Message("CannotRename", "Cannot rename toolbar to \"%s\".  Toolbar already exists.", Name), mtError,
                    mbOK, LanguageToUnicode(Text("Error", "Error")));
      return;
    }
  // This and the entry's text have to change together, because CheckListBox1Click and ApplyClick
  // match entries with the current toolbar by this caption.
  State_.CurrentCaption = Name;
  EnableApply();
  Entries_[Index].Text = Name;
  SyncLists();
  CheckListBox1->ItemIndex = Index;
}

// Puts the default buttons and options into the dialog. The stored layout is deleted later, when
// ApplyClick finds ResetFlag_ set.
void TToolbarEditForm::ResetClick() {
  ResetFlag_ = false;
  Available_.clear();
  Selected_.clear();
  SetAvailableList();
  ShowCaptionMode(1);
  TBWrap->Checked = false;
  TBLarge->Checked = false;
  ResetFlag_ = true;
  // True brings back items that were hidden and leaves out the added copies.
  SetSelectedList(true);
  EnableApply();
  // Has to follow EnableApply, which turns the button on.
  TBXButton4->Enabled = false;
}

// Carries the dialog's state over to the toolbar: creates it if needed, passes a new caption on to
// its toggles, lays it out and then saves or deletes the stored layout.
void TToolbarEditForm::ApplyClick() {
  const bool New = State_.CurrentToolbar == nullptr;
  // Names has one element per entry, in list order. Captions and Hints run parallel to it, or stay
  // empty when State_ says they are not saved.
  std::vector<std::string> Names, Captions, Hints;
  for (const TButtonListEntry& E : Selected_) {
    // An entry without a record still adds an empty name, which keeps the vectors in step.
    Names.push_back(E.Rec ? E.Rec->ItemName : std::string());
    if (State_.SaveCaptions) Captions.push_back(E.Caption);
    if (State_.SaveHints) Hints.push_back(E.Rec ? E.Rec->Hint : std::string());
  }
  TToolbarForm& Owner = *State_.Owner;
  if (New) {
    const TToolbarDock* Dock = DockForNewToolbar(Owner);
    if (!Dock) return;
    // Takes the lowest free number: if 1 and 3 are in use, the new toolbar gets 2.
    std::vector<std::string> Taken = ComponentNamesContaining(Owner, UserToolbarPrefix);
    std::string Name;
    for (int N = 1;; ++N) {
      Name = UserToolbarPrefix + std::to_string(N);
      if (std::find(Taken.begin(), Taken.end(), Name) == Taken.end()) break;
    }
    auto Made = std::make_unique<TToolbar>();
    Made->Name = Name;
    Made->Caption = State_.CurrentCaption;
    Made->Images = State_.NormalImages;
    Made->Dock = Dock->Name;
    Made->Floating = true;
    // The owner takes over the object; the entry and State_ keep plain pointers to it, which
    // DeleteClick has to clear.
    TToolbar& T = Owner.AddToolbar(std::move(Made));
    State_.CurrentToolbarKey = Name;
    // Ties the entry added by NewClick to its toolbar, so that choosing it later finds the
    // toolbar.
    for (TTBEntry& E : Entries_)
      if (!E.Toolbar && E.Text == State_.CurrentCaption) E.Toolbar = &T;
    State_.CurrentToolbar = &T;
  } else if ((!State_.ToggleAnchors.empty() || !IsUserToolbar(*State_.CurrentToolbar)) &&
             State_.CurrentCaption != State_.CurrentToolbar->Caption) {
    // The caption has changed: the toggles that show or hide this toolbar still carry the old one.
    TToolbar& T = *State_.CurrentToolbar;
    for (TToolbarItem* Toggle : Owner.TogglesOf(T)) {
      if (IsUserToolbar(T)) {
        // For a user toolbar just the old caption within the text is exchanged. With "Tools"
        // renamed to "Pens", "Show tools now" becomes "Show Pens now".
        for (std::string* S : {&Toggle->Caption, &Toggle->Hint}) {
          std::string Out;
          // Positions found in the folded text are used in the original one, so folding must not
          // change the length.
          const std::string Folded = AsciiLower(*S), Old = AsciiLower(T.Caption);
          size_t From = 0;
          // The search goes on behind the old caption in the original text, so a new caption that
          // contains the old one is not replaced again. An empty old caption is excluded, since it
          // would match at the same place without end.
          for (size_t At; !Old.empty() && (At = Folded.find(Old, From)) != std::string::npos; From = At + Old.size())
            Out += S->substr(From, At - From) + State_.CurrentCaption;
          *S = Out + S->substr(From);
        }
      } else {
        Toggle->Caption = State_.CurrentCaption;
        Toggle->Hint = "Toggle visibility of " + State_.CurrentCaption + " toolbar";
      }
      // The host is told about the toolbar that holds the toggle, not the renamed one, because it
      // is the toggle's text that has changed there.
      if (Owner.Host) {
        TToolbar* Holder = nullptr;
        Owner.FindItem(Toggle->Name, &Holder);
        if (Holder) Owner.Host->ToolbarLaidOut(*Holder);
      }
    }
  }
  try {
    // Comes before the layout is saved or deleted, so a refused caption size leaves the stored
    // layout and ResetFlag_ untouched.
    ApplyToolbarLayout(State_, *State_.CurrentToolbar, Names, Captions, Hints, ChosenMode(), TBWrap->Checked,
                       TBLarge->Checked, State_.GeneratedWidth, State_.GeneratedHeight);
  } catch (const ECaptionFontSize& E) {
    // Nothing changed: Apply stays enabled for another size.
    RVAMessageBox(Utf8ToUtf16(E.what()), mtError, mbOK, u"Error");
    return;
  }
  if (New)
    for (TToolbarItem* Anchor : State_.ToggleAnchors) AddVisibilityToggle(State_, *Anchor, *State_.CurrentToolbar);
  // After a reset the stored layout is deleted instead of being replaced by a saved copy of the
  // defaults.
  if (ResetFlag_) {
    DeleteToolbarLayout(State_);
    ResetFlag_ = false;
  } else {
    SaveToolbarLayout(State_, *State_.CurrentToolbar);
  }
  btnApply->Enabled = false;
  btnApply->Default = false;
  Button1->Default = true;
  const int Theme = TBXComboBoxItem1->ItemIndex;
  if (Theme >= 0) Owner.SetTheme(TBXComboBoxItem1->Items[static_cast<size_t>(Theme)]);
  // Reads the list back from the toolbar, so the entries carry the names of its real items instead
  // of the placeholders set by DropOnSelected.
  SetSelectedList(false);
}

// Mode 0 comes from the boxes for wrapping and large images and leaves the caption mode alone.
void TToolbarEditForm::CaptionModeClick(int Mode) {
  if (Mode) ShowCaptionMode(Mode);
  DisableMoveButtons();
  EnableApply();
}

// The name is saved right away, but the owner switches to the theme in ApplyClick.
void TToolbarEditForm::ThemeChosen(const std::string& Name) {
  DisableMoveButtons();
  EnableApply();
  SaveToolbarTheme(State_, Name);
}

// Index 0 means 100 and index 1 means 85. "Other" and no choice return early, which leaves the
// size to the spin edit and keeps the index inside the array.
void TToolbarEditForm::RadioGroupFontSizeExit() {
  const int Sizes[] = {100, 85};
  const int Index = RadioGroupFontSize->ItemIndex;
  if (Index < 0 || Index > 1) return;
  TBXSpinEditItemFontSize->Value = Sizes[Index];
  State_.CaptionFontSize = Sizes[Index];
}

// A typed size chooses "Other", even when it is 100 or 85; the named choices show again when the
// toolbar is next loaded.
void TToolbarEditForm::FontSizeTyped(int Size) {
  EnableApply();
  State_.CaptionFontSize = Size;
  RadioGroupFontSize->ItemIndex = 2;
}

void TToolbarEditForm::FontColorChosen(TColor Color) {
  State_.CaptionFontColor = Color == clNone ? 0 : Color;
  EnableApply();
}

// ---------------------------------------------------------------------------------------------
// The page "Commands".

std::vector<TButtonListEntry> TToolbarEditForm::EntriesOf(const TToolbar& Toolbar, bool ForAvailable,
                                                          bool ResetList) const {
  // Both button lists are built here. They differ in which items they leave out and in how the
  // names of controls and groups are shortened.
  std::vector<TButtonListEntry> Out;
  // One image source is enough: the toolbar's own images or either of the shared lists.
  const bool HasImages = Toolbar.Images || State_.NormalImages || State_.LargeImages;
  for (const auto& Item : Toolbar.Items) {
    const TToolbarItem& I = *Item;
    const bool Copy = StartsWith(I.Name, CopyNamePrefix);
    if (ForAvailable) {
      // Separators are left out because SetAvailableList adds a single one for all, and copies
      // because their originals are listed.
      if (I.Kind == tikSeparator || Copy || (State_.HideTaggedItems && I.Tag == 1)) continue;
    } else if (ResetList ? Copy : !I.Visible) {
      // The current list normally leaves out hidden items. For a reset it leaves out copies
      // instead and takes hidden items in, since those belong to the original set.
      continue;
    }
    TButtonListEntry E;
    // Entries made from items have a record; the fixed separator of the available list has none,
    // and DropOnSelected tells them apart by that.
    E.Rec = TItemRec{};
    switch (I.Kind) {
      case tikItem:
      case tikSubmenu:
      case tikVisibilityToggle:
        E.Caption = I.Caption;
        if (I.ImageIndex != -1 && HasImages) {
          // Image index 7 becomes icon 107, clear of the kind numbers, and the name kept beside it
          // is what the list shows.
          E.Icon = ImageIcon + I.ImageIndex;
          E.IconName = I.IconName;
        }
        break;
      case tikComboBox:
        E.Icon = 9;
        break;
      case tikDropDown:
        E.Icon = 8;
        break;
      case tikSpinEdit:
        E.Icon = 7;
        break;
      case tikEdit:
        E.Icon = 6;
        break;
      case tikLabel:
        E.Icon = 10;
        break;
      case tikColor:
        E.Icon = 11;
        break;
      case tikMRUList:
        E.Caption = "List of recent files";
        E.Icon = 12;
        break;
      case tikControl: {
        E.Icon = 0;
        std::string Name = I.ControlName;
        if (ForAvailable) {
          // Cuts a copy's name after its first underscore. If there is none, npos + 1 is 0 and the
          // name stays whole.
          if (StartsWith(Name, CopyNamePrefix)) Name = Name.substr(Name.find('_') + 1);
        } else {
          // Cuts the name at a double underscore: "Find_Box__2" gives "Find_Box", shown as "Find
          // Box". Without one the whole name is kept.
          Name = Name.substr(0, Name.find("__"));
          E.Rec->Hint = I.ControlHint;
        }
        E.Caption = Blanked(Name);
        // SelectedSelect locks the caption edit for such entries, as their caption is derived from
        // the control's name.
        E.Rec->Control = true;
        break;
      }
      case tikMDIWindow:
        E.Caption = "List of open windows";
        E.Icon = 1;
        break;
      case tikGroup:
        E.Caption = Blanked(ForAvailable ? I.Name : I.Name.substr(0, I.Name.find("__")));
        E.Icon = 2;
        break;
      case tikSeparator:
        E.Caption = "Separator";
        E.Icon = 4;
        break;
      case tikOther:
        break;
    }
    // Kinds that set just an icon above, such as edits and labels, take the item's own caption
    // here.
    if (E.Caption.empty() && I.Kind != tikOther) E.Caption = I.Caption;
    E.Rec->ItemName = I.Name;
    // The hint of a hosted control, set above, goes before the item's hint.
    if (State_.SaveHints && E.Rec->Hint.empty()) E.Rec->Hint = I.Hint;
    Out.push_back(std::move(E));
  }
  return Out;
}

// Offers the items of the source toolbars when there are some, else those of the toolbars being
// edited.
void TToolbarEditForm::SetAvailableList() {
  Available_.clear();
  const std::vector<TToolbar*>& From = State_.SourceToolbars.empty() ? State_.Toolbars : State_.SourceToolbars;
  for (TToolbar* T : From) {
    std::vector<TButtonListEntry> Entries = EntriesOf(*T, true, false);
    Available_.insert(Available_.end(), Entries.begin(), Entries.end());
  }
  // Put in front after the rest is collected, and without a record, as there is no item behind it.
  Available_.insert(Available_.begin(), TButtonListEntry{"Separator", 4, std::nullopt, ""});
  SyncLists();
}

// Also hands the choice for blank separators to the toolbar's own separators, so it changes the
// toolbar and not just the list. With no current toolbar the list ends up empty.
void TToolbarEditForm::SetSelectedList(bool ResetList) {
  Selected_.clear();
  if (State_.CurrentToolbar) {
    for (const auto& Item : State_.CurrentToolbar->Items)
      if (Item->Kind == tikSeparator) Item->Blank = State_.BlankSeparators;
    Selected_ = EntriesOf(*State_.CurrentToolbar, false, ResetList);
  }
  SyncLists();
}

// Shows the entry's caption and hint with the edits disabled, for reading. Updating_ keeps
// CaptionTyped and HintTyped from writing these texts into the entry chosen in the other list.
void TToolbarEditForm::AvailableSelect(int Index) {
  Updating_ = true;
  // A chosen list entry is enough even without a toolbar behind it, since buttons can be gathered
  // before it exists.
  btnSelect->Enabled = State_.CurrentToolbar != nullptr || CheckListBox1->ItemIndex >= 0;
  DisableItemEdits();
  if (Index >= 0 && Index < static_cast<int>(Available_.size())) {
    const TButtonListEntry& E = Available_[Index];
    if (E.Rec && !Special(E)) {
      if (E.Caption != "Separator" && !E.Rec->Control) {
        eCaption->Text = E.Caption;
        CheckBox1->Enabled = true;
      }
      eHint->Text = E.Rec->Hint;
    }
  }
  Updating_ = false;
}

// Loads the chosen entry into the edits. The early return for entries that cannot be edited leaves
// the move and remove buttons as they were, which is why RemoveClick sets them itself.
void TToolbarEditForm::SelectedSelect(int Index) {
  Updating_ = true;
  if (Index < 0 || Index >= static_cast<int>(Selected_.size()) || !Selected_[Index].Rec || Special(Selected_[Index])) {
    DisableItemEdits();
    Updating_ = false;
    return;
  }
  const TButtonListEntry& E = Selected_[Index];
  EnableItemEdits();
  // Separators and hosted controls have a hint to edit but no caption, so just that edit is locked
  // again after both were enabled.
  if (E.Caption == "Separator" || E.Rec->Control) {
    eCaption->Enabled = false;
    eCaption->Text.clear();
    eCaption->Color = clBtnFace;
  } else {
    eCaption->Text = E.Caption;
  }
  eHint->Text = E.Rec->Hint;
  // From here on typing counts as a change; left set, the flag would make both typing handlers
  // ignore the user.
  Updating_ = false;
  BtnMoveUp->Enabled = true;
  BtnMoveDn->Enabled = true;
  btnDeselect->Enabled = true;
}

// Inserts the chosen entry of either list at Position; a negative or too large position appends
// it. Entries from the available list stay there, while those from the current list are moved.
void TToolbarEditForm::DropOnSelected(bool FromAvailable, int Position) {
  const std::vector<TButtonListEntry>& Source = FromAvailable ? Available_ : Selected_;
  const int From = FromAvailable ? lstAvailable->ItemIndex : lstSelected->ItemIndex;
  if (From < 0 || From >= static_cast<int>(Source.size())) return;
  const TButtonListEntry S = Source[From];
  TButtonListEntry Made{S.Caption, S.Icon, TItemRec{}, S.IconName};
  if (S.Rec) {
    TToolbar* Holder = nullptr;
    State_.Owner->FindItem(S.Rec->ItemName, &Holder);
    const int Chosen = CheckListBox1->ItemIndex;
    TToolbar* ChosenToolbar =
        Chosen >= 0 && Chosen < static_cast<int>(Entries_.size()) ? Entries_[Chosen].Toolbar : nullptr;
    if (ChosenToolbar && ChosenToolbar == Holder) {
      const bool Listed = std::any_of(Selected_.begin(), Selected_.end(), [&](const TButtonListEntry& E) {
        return E.Rec && E.Rec->ItemName == S.Rec->ItemName;
      });
      // An item added from the available list returns under its own name if it belongs to the
      // chosen toolbar and is not listed yet. Otherwise the prefix marks it as a copy to be made.
      Made.Rec->ItemName = Listed ? CopyEntryPrefix + S.Rec->ItemName : S.Rec->ItemName;
    } else {
      Made.Rec->ItemName = CopyEntryPrefix + S.Rec->ItemName;
    }
    if (State_.SaveHints) Made.Rec->Hint = S.Rec->Hint;
    Made.Rec->Control = S.Rec->Control;
  } else if (S.Caption == "Separator") {
    // A separator has no item to copy, so this placeholder stands for a new one.
    Made.Rec->ItemName = NewSeparatorEntry;
  }
  const bool Appended = Position < 0 || Position >= static_cast<int>(Selected_.size());
  if (Appended) Position = static_cast<int>(Selected_.size());
  Selected_.insert(Selected_.begin() + Position, std::move(Made));
  // The insertion pushes the old entry one down if it stood at or after Position. In A, B, C,
  // moving C to 0 gives C, A, B, C and erases index 3; moving A to 2 gives A, B, A, C and erases
  // index 0.
  if (!FromAvailable) Selected_.erase(Selected_.begin() + (From >= Position ? From + 1 : From));
  // The old indexes may now name other entries, so both selections are dropped; AddClick restores
  // its own.
  lstAvailable->ItemIndex = -1;
  lstSelected->ItemIndex = -1;
  // An entry added at the end is shown, below what the list showed.
  if (Appended) lstSelected->ItemToShow = static_cast<int>(Selected_.size()) - 1;
  SyncLists();
  EnableApply();
}

// Dropping a current entry here removes it from the toolbar's list; nothing is added to
// Available_.
void TToolbarEditForm::DropOnAvailable(bool FromAvailable) {
  // The available list is rebuilt only by Reset: a drop of its own entry must not remove it.
  if (FromAvailable) return;
  const int From = lstSelected->ItemIndex;
  if (From < 0 || From >= static_cast<int>(Selected_.size())) return;
  Selected_.erase(Selected_.begin() + From);
  lstSelected->ItemIndex = -1;
  DisableItemEdits();
  SyncLists();
  EnableApply();
}

void TToolbarEditForm::AddClick() {
  if (lstAvailable->ItemIndex >= 0) {
    // DropOnSelected clears the selection. The available list itself does not change by adding, so
    // the old index still names the same entry.
    const int Kept = lstAvailable->ItemIndex;
    DropOnSelected(true, -1);
    lstAvailable->ItemIndex = Kept;
  }
  // Adding the same entry again takes a new click on it, which runs AvailableSelect.
  btnSelect->Enabled = false;
}

void TToolbarEditForm::RemoveClick() {
  if (lstSelected->ItemIndex >= 0) {
    const int Kept = lstSelected->ItemIndex;
    DropOnAvailable(false);
    // Chooses the entry that moved up into the gap, or the last one. Of four entries, removing
    // index 1 chooses 1 again, and removing index 3 chooses 2.
    lstSelected->ItemIndex = Selected_.empty() ? -1 : std::min(Kept, static_cast<int>(Selected_.size()) - 1);
    // The edits show the entry now chosen, never the removed one.
    SelectedSelect(lstSelected->ItemIndex);
  }
  // Set from the list's contents, because SelectedSelect does not touch the buttons for entries
  // that cannot be edited.
  const bool Any = !Selected_.empty();
  BtnMoveUp->Enabled = Any;
  BtnMoveDn->Enabled = Any;
  btnDeselect->Enabled = Any;
}

// The first entry has nothing above it, and -1 means none is chosen; both return without marking a
// change.
void TToolbarEditForm::MoveUpClick() {
  const int I = lstSelected->ItemIndex;
  if (I <= 0 || I >= static_cast<int>(Selected_.size())) return;
  std::swap(Selected_[I - 1], Selected_[I]);
  SyncLists();
  // The selection follows the moved entry, so repeated clicks carry it further up.
  lstSelected->ItemIndex = I - 1;
  EnableApply();
}

void TToolbarEditForm::MoveDownClick() {
  const int I = lstSelected->ItemIndex;
  // Adding 1 to the index instead of subtracting from the size lets the test hold for an empty
  // list too.
  if (I < 0 || I + 1 >= static_cast<int>(Selected_.size())) return;
  std::swap(Selected_[I], Selected_[I + 1]);
  SyncLists();
  lstSelected->ItemIndex = I + 1;
  EnableApply();
}

// Updating_ is set while the dialog fills the edit itself; such a text must neither change the
// entry nor enable Apply.
void TToolbarEditForm::CaptionTyped(const std::string& Text) {
  const int I = lstSelected->ItemIndex;
  if (Updating_ || I < 0 || I >= static_cast<int>(Selected_.size())) return;
  Selected_[I].Caption = Text;
  // The list shows captions, so it is rebuilt at each change of the text.
  SyncLists();
  EnableApply();
}

void TToolbarEditForm::HintTyped(const std::string& Text) {
  const int I = lstSelected->ItemIndex;
  // An entry without a record has no place for a hint.
  if (Updating_ || I < 0 || I >= static_cast<int>(Selected_.size()) || !Selected_[I].Rec) return;
  Selected_[I].Rec->Hint = Text;
  // The list does not show hints, so unlike a caption this needs no SyncLists.
  EnableApply();
}

}  // namespace quillamy
