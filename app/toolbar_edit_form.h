// The toolbar customisation dialog ("Customize Toolbars") and its one-line input box, as
// dialog models: the page "Toolbars" (the toolbars with their visibility, New, Delete, Rename,
// Reset), the page "Commands" (the available buttons and the chosen toolbar's buttons, their
// captions and hints) and the page "Options" (caption mode, wrapping, large images, theme,
// caption colour and size). Apply rebuilds the chosen toolbar and saves its layout; showing a
// toolbar and choosing a theme take effect at once.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/toolbar_layout.h"
#include "commands/dialog_base.h"

namespace quillamy {

class TLanguageFile;

// Where a toolbar the user adds floats (its top-left corner on the screen): at the dialog's left
// edge just below the dialog, or 45 pixels above the dialog's top edge when the work area ends
// less than 45 pixels below the dialog.
TPoint FloatingToolbarPlace(const TRect& Dialog, int WorkAreaBottom);

// The one-line input box for toolbar names.
class TInputForm : public TfrmRVBase {
 public:
  TInputForm();
  std::string ClassName() const override { return "TInputForm"; }
  TRVDlgControl* Label1 = nullptr;
  TRVDlgControl* Edit1 = nullptr;
};

// The data of one entry of either button list.
struct TItemRec {
  // What Apply passes on: an item's name, "TBXItem_" + a name for a copy, or a new separator.
  std::string ItemName;
  std::string Hint;
  // The entry stands for a hosted control: its caption is fixed.
  bool Control = false;
};

struct TButtonListEntry {
  std::string Caption;
  // The kind icon (0 control, 1 open windows, 2 group, 4 separator, 6 edit ... 12 recent
  // files), -1 none, 100 + image index for a button's own image.
  int Icon = -1;
  std::optional<TItemRec> Rec;
  // A button's own picture: the host's icon name.
  std::string IconName;
};

// Paints kind icon Kind (0 control, 1 open windows, 2 group, 4 separator, 6 edit, 7 spin edit,
// 8 drop-down, 9 combo box, 10 label, 11 colour, 12 recent files) into Rect.
void PaintKindIcon(TCanvas& Canvas, const TRect& Rect, int Kind);

class TToolbarEditForm : public TfrmRVBase {
 public:
  explicit TToolbarEditForm(TToolbarCustomizerState& State);
  ~TToolbarEditForm() override;
  std::string ClassName() const override { return "TToolbarEditForm"; }

  // The dialog's texts from the language file's [Customize] section (the captions, the lists'
  // special entries, the questions and the name box); keys the file lacks keep English. Called
  // before FormShow.
  void LocalizeTexts(const TLanguageFile& File);
  // The name box as New (or Rename) shows it.
  void PrepareNameBox(TInputForm& Box, bool ForNew) const;
  // Shown: the themes, the first page, the first toolbar chosen.
  void FormShow();
  // Closing: answers whether the dialog may close (asks when changes are not applied).
  bool FormCloseQuery();

  // The page "Toolbars".
  void CheckListBox1Click(int Index);
  void CheckListBox1ClickCheck(int Index, bool Checked);
  void NewClick();
  void DeleteClick();
  void RenameClick();
  void ResetClick();
  void ApplyClick();
  // The page "Options".
  void CaptionModeClick(int Mode);
  void ThemeChosen(const std::string& Name);
  void RadioGroupFontSizeExit();
  void FontSizeTyped(int Size);
  void FontColorChosen(TColor Color);
  // The page "Commands".
  void SetAvailableList();
  void SetSelectedList(bool ResetList);
  void AvailableSelect(int Index);
  void SelectedSelect(int Index);
  // A drop of the source list's selected entry (from the available list when FromAvailable) on
  // the current list at Position (-1: appended), or on the available list (a removal from the
  // current list; a drop of the available list on itself is refused).
  void DropOnSelected(bool FromAvailable, int Position);
  void DropOnAvailable(bool FromAvailable);
  void AddClick();
  void RemoveClick();
  void MoveUpClick();
  void MoveDownClick();
  void CaptionTyped(const std::string& Text);
  void HintTyped(const std::string& Text);

  const std::vector<TButtonListEntry>& Available() const { return Available_; }
  const std::vector<TButtonListEntry>& Selected() const { return Selected_; }
  // The toolbar list: each entry's text, toolbar (null until New's Apply made it) and tick.
  struct TTBEntry {
    std::string Text;
    TToolbar* Toolbar = nullptr;
    bool Checked = false;
  };
  // Test seam: the tests read state that the program keeps for its own use.
  bool ResetFlag() const { return ResetFlag_; }
  // Test seam: the tests read state that the program keeps for its own use.
  bool ApplyEnabled() const { return btnApply->Enabled; }

  TRVDlgControl* PageControl1 = nullptr;
  TRVDlgControl* CheckListBox1 = nullptr;
  TRVDlgControl* TBXButton1 = nullptr;
  TRVDlgControl* TBXButton2 = nullptr;
  TRVDlgControl* TBXButton3 = nullptr;
  TRVDlgControl* TBXButton4 = nullptr;
  TRVDlgControl* lstAvailable = nullptr;
  TRVDlgControl* lstSelected = nullptr;
  TRVDlgControl* btnSelect = nullptr;
  TRVDlgControl* btnDeselect = nullptr;
  TRVDlgControl* BtnMoveUp = nullptr;
  TRVDlgControl* BtnMoveDn = nullptr;
  TRVDlgControl* eCaption = nullptr;
  TRVDlgControl* eHint = nullptr;
  TRVDlgControl* CheckBox1 = nullptr;
  TRVDlgControl* Panel3 = nullptr;
  TRVDlgControl* tbImageOnly = nullptr;
  TRVDlgControl* tbTextOnly = nullptr;
  TRVDlgControl* TBTextAndImage = nullptr;
  TRVDlgControl* TBWrap = nullptr;
  TRVDlgControl* TBLarge = nullptr;
  TRVDlgControl* TBXComboBoxItem1 = nullptr;
  TRVDlgControl* TBXDropDownItem1 = nullptr;
  TRVDlgControl* RadioGroupFontSize = nullptr;
  TRVDlgControl* TBXSpinEditItemFontSize = nullptr;
  TRVDlgControl* btnApply = nullptr;
  TRVDlgControl* Button1 = nullptr;

 private:
  void EnableApply();
  void DisableMoveButtons();
  void DisableItemEdits();
  void EnableItemEdits();
  void SyncLists();
  void FillToolbarList();
  void ShowCaptionMode(int Mode);
  int ChosenMode() const;
  std::vector<TButtonListEntry> EntriesOf(const TToolbar& Toolbar, bool ForAvailable, bool ResetList) const;
  std::u16string ChangesQuestion(const std::string& Tail) const;
  std::string AskName(bool ForNew);
  // A text of the dialog: the language file's, else Default; "%s" stands for Value.
  std::string Text(const char* Key, const char* Default, const std::string& Value = std::string()) const;
  // The same for a message box, with "%s" standing for Name (UTF-8: a name the user gave).
  std::u16string Message(const char* Key, const char* Default, const std::string& Name = std::string()) const;

  TToolbarCustomizerState& State_;
  std::vector<TTBEntry> Entries_;
  std::vector<TButtonListEntry> Available_;
  std::vector<TButtonListEntry> Selected_;
  bool Updating_ = false;
  bool ResetFlag_ = false;
  // The language file's texts by key, in the records' code page.
  std::map<std::string, std::string> Texts_;
};

}  // namespace quillamy
