/*
 * Keeps a dialog's controls as records in one list and works out from them the tab order, the
 * mirrored layout, the localized captions and the place of the Help button. FormCreate runs over
 * the controls already added, so a dialog adds them first and calls it once: a second call would
 * mirror the positions back and add another Help button. TabOrderList derives its order from the
 * controls' bounds by splitting them into rows and columns. The Ctl accessors change a record
 * while keeping its dependent fields in step, such as Checked with State or the selection with the
 * text.
 */
#include "commands/dialog_base.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "commands/color_palette.h"
#include "commands/control_panel.h"
#include "platform/fonts/face_names.h"
#include "platform/fonts/font_matcher.h"

namespace quillamy {

namespace {

// A face that is really installed (not only a Windows name with a stand-in).
bool FontIsInstalled(const std::string& Name) {
  const std::u16string Face = FaceNameToUnicode(Name);
  if (!TFontMatcher::StandInFor(Face).empty()) return false;
  for (const std::u16string& F : TFontMatcher::TrueTypeFamilies())
    if (SameFaceName(F, Face)) return true;
  return false;
}

// The folder of the running program, with its trailing separator.
std::string ExecutableFolder() {
  // With an error code read_symlink does not throw. On failure the folder is empty and the help
  // file stays a bare name.
  std::error_code E;
  const std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", E);
  if (E) return std::string();
  std::string Folder = Exe.parent_path().string();
  if (!Folder.ends_with('/')) Folder += '/';
  return Folder;
}

// Whether the keyboard reaches the control itself (containers pass it on to their children).
bool TakesFocus(const TRVDlgControl& C) {
  switch (C.Kind) {
    case ckLabel:
    case ckPanel:
    case ckDocumentView:
      // These kinds take the focus only when they paint themselves and also react to the mouse,
      // keys or scrolling; a sample that only paints is passed over.
      return C.OnPaint && (C.OnMouseDown || C.OnKeyDown || C.OnScroll);
    case ckGroupBox:
    case ckTabSheet:
      return false;
    default:
      return true;
  }
}

// A control in reading coordinates: x grows in the reading direction.
struct TPlaced {
  TRVDlgControl* Control;
  int32_t Left, Top, Right, Bottom;
};

// The groups of Items that empty bands across all of them separate: rows (along y) or columns
// (along x), in order. Neighbours that overlap by a pixel or two still count as separate.
std::vector<std::vector<TPlaced>> Bands(std::vector<TPlaced> Items, bool Rows) {
  constexpr int32_t Slack = 2;
  // Low and High are the edges along the chosen axis, so one routine serves both directions.
  const auto Low = [Rows](const TPlaced& P) { return Rows ? P.Top : P.Left; };
  const auto High = [Rows](const TPlaced& P) { return Rows ? P.Bottom : P.Right; };
  std::stable_sort(Items.begin(), Items.end(), [&](const TPlaced& A, const TPlaced& B) { return Low(A) < Low(B); });
  std::vector<std::vector<TPlaced>> Out;
  int32_t End = 0;
  for (const TPlaced& P : Items) {
    // A band ends where the next item starts at most 2 pixels before its end: with End 31 an item
    // at 30 opens a new band, one at 20 joins. The empty test lets the first item open a band even
    // at a negative coordinate, as in a mirrored dialog.
    if (Out.empty() || Low(P) + Slack >= End) {
      Out.emplace_back();
      End = High(P);
    }
    Out.back().push_back(P);
    // The furthest edge so far, since a tall item may reach past those that start after it.
    End = std::max(End, High(P));
  }
  return Out;
}

bool PushButtonsOnly(const std::vector<TPlaced>& Items) {
  return std::all_of(Items.begin(), Items.end(), [](const TPlaced& P) { return P.Control->Kind == ckButton; });
}

// Items in reading order: the dialog's buttons beside the rest come last (so Tab goes from one
// box to the next below it, as a person fills them in), then rows, then columns.
void ReadingOrder(const std::vector<TPlaced>& Items, std::vector<TRVDlgControl*>& Out) {
  if (Items.size() <= 1) {
    for (const TPlaced& P : Items) Out.push_back(P.Control);
    return;
  }
  const std::vector<std::vector<TPlaced>> Columns = Bands(Items, false);
  // With edits at tops 10 and 40 and OK and Cancel to their right at the same tops, the order is
  // both edits, then OK, Cancel. Splitting by rows first would put OK between the edits.
  if (Columns.size() > 1 && PushButtonsOnly(Columns.back())) {
    std::vector<TPlaced> Rest;
    for (size_t I = 0; I + 1 < Columns.size(); ++I) Rest.insert(Rest.end(), Columns[I].begin(), Columns[I].end());
    ReadingOrder(Rest, Out);
    ReadingOrder(Columns.back(), Out);
    return;
  }
  const std::vector<std::vector<TPlaced>> Rows = Bands(Items, true);
  if (Rows.size() > 1 || Columns.size() > 1) {
    // Rows go before columns. Each band holds fewer items than Items, so the recursion ends.
    for (const std::vector<TPlaced>& Band : Rows.size() > 1 ? Rows : Columns) ReadingOrder(Band, Out);
    return;
  }
  // Controls that overlap every way: by their top left corners.
  std::vector<TPlaced> Sorted = Items;
  std::stable_sort(Sorted.begin(), Sorted.end(),
                   [](const TPlaced& A, const TPlaced& B) { return A.Top != B.Top ? A.Top < B.Top : A.Left < B.Left; });
  for (const TPlaced& P : Sorted) Out.push_back(P.Control);
}

}  // namespace

TfrmRVBase::TfrmRVBase() = default;
TfrmRVBase::~TfrmRVBase() = default;

TRVDlgControl& TfrmRVBase::AddControl(TRVControlKind Kind, const std::string& Name, TRVDlgControl* Parent, TRect Bounds,
                                      const std::string& ACaption) {
  // Each record is its own heap object, so references and Parent pointers to it stay valid when
  // the list grows.
  auto C = std::make_unique<TRVDlgControl>();
  C->Kind = Kind;
  C->Name = Name;
  C->Parent = Parent;
  C->Bounds = Bounds;
  C->Caption = ACaption;
  // The new control goes after its earlier siblings: the first child of a parent gets 0, the third
  // gets 2.
  int Siblings = 0;
  for (const auto& Other : Controls_)
    if (Other->Parent == Parent) ++Siblings;
  C->TabOrder = Siblings;
  Controls_.push_back(std::move(C));
  return *Controls_.back();
}

std::vector<TRVDlgControl*> TfrmRVBase::TabOrderList() const {
  const auto ChildrenOf = [this](const TRVDlgControl* Parent) {
    std::vector<TRVDlgControl*> Children;
    for (const auto& C : Controls_)
      if (C->Parent == Parent) Children.push_back(C.get());
    return Children;
  };
  // Whether Tab stops at the control or inside it.
  std::function<bool(const TRVDlgControl&)> Reached = [&](const TRVDlgControl& C) {
    // Tested before the children, so a hidden container takes everything inside it out of reach.
    if (!C.Visible || C.TabOrder < 0) return false;
    if (TakesFocus(C)) return true;
    for (const TRVDlgControl* Child : ChildrenOf(&C))
      if (Reached(*Child)) return true;
    return false;
  };
  std::vector<TRVDlgControl*> Out;
  std::function<void(const TRVDlgControl*)> Walk = [&](const TRVDlgControl* Parent) {
    const std::vector<TRVDlgControl*> Children = ChildrenOf(Parent);
    std::vector<TRVDlgControl*> Ordered;
    if (Parent && Parent->Kind == ckPageControl) {
      // Pages take their places on the page control in component order; one shows at a time.
      Ordered = Children;
    } else {
      std::vector<TPlaced> Placed;
      for (TRVDlgControl* C : Children) {
        // Left out of the geometry, so a control Tab skips cannot bridge the gap between two
        // bands; it is appended below.
        if (!Reached(*C)) continue;
        // Negating and swapping the sides keeps Left below Right: 10 to 50 becomes -50 to -10, and
        // a control at 60 to 100 becomes -100 to -60 and so comes first.
        const TRect& B = C->Bounds;
        // The model mirrors a right-to-left dialog's controls: it reads from the right.
        if (BiDiMode == bdRightToLeft)
          Placed.push_back({C, -B.Right, B.Top, -B.Left, B.Bottom});
        else
          Placed.push_back({C, B.Left, B.Top, B.Right, B.Bottom});
      }
      ReadingOrder(Placed, Ordered);
      for (TRVDlgControl* C : Children)
        if (!Reached(*C)) Ordered.push_back(C);
    }
    for (TRVDlgControl* C : Ordered) {
      Out.push_back(C);
      // Controls Tab cannot reach are walked too, so their children are still listed.
      Walk(C);
    }
  };
  Walk(nullptr);
  return Out;
}

TRVDlgControl* TfrmRVBase::FindControl(const std::string& Name) const {
  for (const auto& C : Controls_)
    if (C->Name == Name) return C.get();
  return nullptr;
}

bool TfrmRVBase::SystemLocaleIsMiddleEast() { return uloc_isRightToLeft(uloc_getDefault()) != 0; }

void TfrmRVBase::FormCreate() {
  FontCharset = LanguageCharset();
  const std::string& DialogFont = RVASettings().DialogFontName;
  if (FontIsInstalled(DialogFont)) {
    FontName = DialogFont;
    FontInstalled = true;
  } else {
    // The designed face stays, and only whether it is installed is recorded.
    FontInstalled = FontIsInstalled(FontName);
  }
  ApplyXPThemes(RVASettings().UseXPThemes);
  if (LanguageIsRightToLeft()) {
    BiDiMode = bdRightToLeft;
    // On a right-to-left system the texts align by themselves; elsewhere they are mirrored.
    FlipChildren(!SystemLocaleIsMiddleEast());
  }
  Localize();
  // The Help button comes after mirroring, because it is placed from the final positions of OK and
  // Cancel and must not be flipped again.
  const std::string Help = CurrentLanguageHelpFile();
  if (!Help.empty()) {
    HelpFile = ExecutableFolder() + Help;
    AddHelpButton();
  }
}

void TfrmRVBase::ApplyXPThemes(bool Use) {
  for (const auto& C : Controls_) switch (C->Kind) {
      case ckDocumentView:
      case ckOfficeRadioButton:
      case ckOfficeRadioGroup:
      case ckColorCombo:
        C->UseXPThemes = Use;
        break;
      case ckColorGrid:
        // Flat only while themes are both wanted and active.
        C->Flat = Use && IsAppThemed() && IsThemeActive();
        break;
      default:
        break;
    }
}

TRVDlgControl* TfrmRVBase::FindButtonByResult(int Result) {
  for (const auto& C : Controls_)
    if (C->Kind == ckButton && C->ModalResult == Result) return C.get();
  return nullptr;
}

TRVDlgControl* TfrmRVBase::FindOkButton() { return FindButtonByResult(mrOk); }

TRVDlgControl* TfrmRVBase::FindCancelButton() { return FindButtonByResult(mrCancel); }

void TfrmRVBase::Localize() { LocalizeColorControls(); }

void TfrmRVBase::LocalizeColorControls() {
  bool HasColorControl = false;
  for (const auto& C : Controls_) {
    if (C->Kind == ckColorCombo) {
      C->TransparentCaption = LanguageMessage(241);
      C->AutoCaption = LanguageMessage(242);
    }
    if (C->Kind == ckColorCombo || C->Kind == ckColorGrid) HasColorControl = true;
  }
  // The palette names are localized only for forms that show colours.
  if (HasColorControl) LocalizeRVPalette();
}

void TfrmRVBase::AddHelpButton() {
  TRVDlgControl* Ok = FindOkButton();
  TRVDlgControl* Cancel = FindCancelButton();
  // Help needs both buttons for its place; a dialog without one of them gets no Help button.
  if (!Ok || !Cancel) return;
  // Help is a child of the form with Cancel's bounds copied unchanged, so the row lines up only if
  // OK and Cancel also sit directly on the form.
  TRVDlgControl& Help = AddControl(ckButton, "btnHelp", nullptr, Cancel->Bounds, LanguageMessage(211));
  const TRect OldOk = Ok->Bounds;
  Cancel->Bounds = OldOk;
  // OK moves by the distance that separated it from Cancel: OK, Cancel, Help end where
  // Cancel ended.
  const int32_t DX = Help.Bounds.Left - Cancel->Bounds.Left, DY = Help.Bounds.Top - Cancel->Bounds.Top;
  // With OK at 100 and Cancel at 180, Help gets 180, Cancel 100 and OK 20. In a mirrored dialog DX
  // is negative and the row grows to the right.
  Ok->Bounds = TRect{OldOk.Left - DX, OldOk.Top - DY, OldOk.Left - DX + OldOk.Width(), OldOk.Top - DY + OldOk.Height()};
  // TabOrderList looks only at the sign of TabOrder, so sharing this number with another control
  // does no harm there.
  Help.TabOrder = Cancel->TabOrder + 1;
  Help.OnClick = [this] { HelpButtonClick(); };
}

void TfrmRVBase::HelpButtonClick() {
  if (OnHelp) OnHelp(HelpFile, HelpContext);
}

void TfrmRVBase::ClickButton(TRVDlgControl& Button) {
  if (!Button.Enabled) return;
  // The result first, so a handler can keep the dialog open by clearing it.
  if (Button.ModalResult != mrNone) ModalResult = Button.ModalResult;
  if (Button.OnClick) Button.OnClick();
}

void TfrmRVBase::FlipChildren(bool MirrorAlignment) {
  for (const auto& C : Controls_) {
    // Mirroring leaves widths alone, so parents and children may be flipped in any order. In a
    // parent 300 wide, a control 80 wide at 10 moves to 210.
    const int32_t ParentWidth = C->Parent ? C->Parent->Bounds.Width() : ClientWidth;
    const int32_t W = C->Bounds.Width();
    C->Bounds.Left = ParentWidth - C->Bounds.Left - W;
    C->Bounds.Right = C->Bounds.Left + W;
    if (MirrorAlignment &&
        (C->Kind == ckLabel || C->Kind == ckCheckBox || C->Kind == ckRadioButton || C->Kind == ckOfficeRadioButton)) {
      if (C->Alignment == taLeftJustify)
        C->Alignment = taRightJustify;
      else if (C->Alignment == taRightJustify)
        C->Alignment = taLeftJustify;
    }
  }
}

void TfrmRVBase::CtlSetRadioChecked(TRVDlgControl& C, bool Value) {
  C.Checked = Value;
  // Clearing a button does not check another, so a group can end up with none checked.
  if (!Value) return;
  // Radio buttons of one parent exclude each other.
  for (const auto& Other : Controls_)
    if (Other.get() != &C && Other->Parent == C.Parent && Other->Kind == C.Kind) Other->Checked = false;
}

void TfrmRVBase::CtlSetChecked(TRVDlgControl& C, bool Value) {
  C.Checked = Value;
  C.State = Value ? cbChecked : cbUnchecked;
}

void TfrmRVBase::CtlSetCheckState(TRVDlgControl& C, TCheckBoxState Value) {
  C.State = Value;
  // A grayed box counts as not checked.
  C.Checked = Value == cbChecked;
}

void TfrmRVBase::CtlSetItemIndex(TRVDlgControl& C, int Value) {
  // An index outside the list means no choice, so Items must be filled first. Clearing the choice
  // leaves a combo box's Text as it was.
  C.ItemIndex = Value >= 0 && Value < static_cast<int>(C.Items.size()) ? Value : -1;
  if (C.Kind == ckComboBox && C.ItemIndex >= 0) C.Text = C.Items[static_cast<size_t>(C.ItemIndex)];
}

std::vector<TRVDlgControl*> TfrmRVBase::Pages(const TRVDlgControl& PageControl) const {
  std::vector<TRVDlgControl*> P;
  for (const auto& C : Controls_)
    if (C->Kind == ckTabSheet && C->Parent == &PageControl) P.push_back(C.get());
  return P;
}

TRVDlgControl* TfrmRVBase::CtlGetActivePage(const TRVDlgControl& PageControl) const {
  const std::vector<TRVDlgControl*> P = Pages(PageControl);
  // ItemIndex counts pages whose tab is hidden too; -1 or an index past the last page gives null.
  const int I = PageControl.ItemIndex;
  return I >= 0 && I < static_cast<int>(P.size()) ? P[static_cast<size_t>(I)] : nullptr;
}

void TfrmRVBase::CtlSetActivePage(TRVDlgControl& PageControl, TRVDlgControl& Page) {
  const std::vector<TRVDlgControl*> P = Pages(PageControl);
  const auto It = std::find(P.begin(), P.end(), &Page);
  // A page that belongs to another page control is ignored.
  if (It != P.end()) PageControl.ItemIndex = static_cast<int>(It - P.begin());
}

void TfrmRVBase::CtlSetText(TRVDlgControl& C, const std::string& Value) {
  C.Text = Value;
  // Positions count bytes, not characters; the caret goes behind the new text.
  C.SelStart = static_cast<int>(Value.size());
  C.SelLength = 0;
}

void TfrmRVBase::CtlSetSelStart(TRVDlgControl& C, int Value) {
  // Moving the start drops the selection, so set the start before the length.
  C.SelStart = std::clamp(Value, 0, static_cast<int>(C.Text.size()));
  C.SelLength = 0;
}

void TfrmRVBase::CtlSetSelLength(TRVDlgControl& C, int Value) {
  // Needs SelStart within the text, since the upper bound must not be negative.
  C.SelLength = std::clamp(Value, 0, static_cast<int>(C.Text.size()) - C.SelStart);
}

void TfrmRVBase::CtlSetSelText(TRVDlgControl& C, const std::string& Value) {
  // The selection must lie within the text. In "abcdef" with start 2 and length 3, "X" gives
  // "abXf" and the caret moves to 3.
  C.Text.replace(static_cast<size_t>(C.SelStart), static_cast<size_t>(C.SelLength), Value);
  C.SelStart += static_cast<int>(Value.size());
  C.SelLength = 0;
}

}  // namespace quillamy
