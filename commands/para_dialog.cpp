/*
 * Builds and runs the paragraph dialog: indents and spacing with a live half-scale preview, tab
 * stops, and text flow. The controls start undefined, the command fills in what it knows, and
 * FormActivate then switches the preview on. Change handlers keep related controls consistent,
 * such as hanging and left indent, and then redraw the sample. Two guard flags mark changes the
 * form makes to its own boxes, so that handlers do not react to them as user input. Tab edits go
 * to a private copy of the stops and a record of deletions, which the command reads after OK.
 */
#include "commands/para_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "commands/action.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_font_info.h"
#include "model/rv_para_info.h"
#include "platform/base/arith.h"
#include "platform/base/number_text.h"
#include "platform/graphics/canvas.h"
#include "platform/host/message_beep.h"

namespace quillamy {

namespace {

// Takes a position and a size and returns edges, so R(8, 4, 380, 56) runs from 8 to 388 and from 4
// to 60.
TRect R(int32_t L, int32_t T, int32_t W, int32_t H) { return TRect{L, T, L + W, T + H}; }

// A new spin box starts undefined, so a property the caller never fills in is read back as "leave
// alone".
TRVDlgControl& Spin(TfrmRVBase& F, const char* Name, TRVDlgControl* Parent, TRect B, int32_t Min, int32_t Max,
                    int MaxLength) {
  TRVDlgControl& C = F.AddControl(ckSpinEdit, Name, Parent, B);
  C.MinValue = Min;
  C.MaxValue = Max;
  C.MaxLength = MaxLength;
  C.Indeterminate = true;
  return C;
}

// Sets flag, number and text together, as all three describe the same value and other code reads
// each of them.
void SetSpin(TRVDlgControl& C, int32_t V) {
  C.Indeterminate = false;
  C.Value = V;
  C.Text = std::to_string(V);
}

// The leader characters of the leader list's items, as tabs store them (the first: none).
const char LeaderChars[] = {0, '.', '-', '_', '\xB7'};

// The middle-dot item in the language's code page (the dot's byte reads as another character,
// or as half of one, in other code pages).
std::string MiddleDots() { return UnicodeToLanguage(std::u16string(10, u'\u00B7')); }

}  // namespace

TfrmRVPara::TfrmRVPara() : Tabs_(std::make_unique<TRVTabInfos>(nullptr)) {
  Caption = "Paragraph";
  HelpContext = 91700;
  ClientWidth = 420;
  ClientHeight = 400;
  pc = &AddControl(ckPageControl, "pc", nullptr, R(8, 8, 404, 350));
  pc->ItemIndex = 0;
  ts1 = &AddControl(ckTabSheet, "ts1", pc, R(4, 24, 396, 322), "Indents and Spacing");
  ts2 = &AddControl(ckTabSheet, "ts2", pc, R(4, 24, 396, 322), "Tabs");
  ts3 = &AddControl(ckTabSheet, "ts3", pc, R(4, 24, 396, 322), "Text Flow");
  pc->Items = {ts1->Caption, ts2->Caption, ts3->Caption};
  gbAlignment = &AddControl(ckOfficeRadioGroup, "gbAlignment", ts1, R(8, 4, 380, 56), "Alignment");
  // The item index is cast directly to TRVAlignment, so this order has to stay that of the enum.
  // The same holds for the tab alignments and TRVTabAlign.
  gbAlignment->Items = {"&Left", "&Right", "&Center", "&Justify"};
  gbAlignment->Columns = 4;
  gbAlignment->OnDrawItem = DrawAlignmentPicture;
  gbIndents = &AddControl(ckGroupBox, "gbIndents", ts1, R(8, 64, 188, 130), "Indents");
  AddControl(ckLabel, "lblLeft", gbIndents, R(8, 22, 70, 14), "Le&ft:");
  // The lower limit of 0 is provisional: the command replaces it with the negative document margin
  // when it fills the form.
  seLeftIndent = &Spin(*this, "seLeftIndent", gbIndents, R(100, 18, 80, 21), 0, 1000, 5);
  AddControl(ckLabel, "lblRight", gbIndents, R(8, 48, 70, 14), "Ri&ght:");
  seRightIndent = &Spin(*this, "seRightIndent", gbIndents, R(100, 44, 80, 21), 0, 1000, 5);
  AddControl(ckLabel, "lblFirstLine", gbIndents, R(8, 74, 70, 14), "Fi&rst line:");
  seFirstLineIndent = &Spin(*this, "seFirstLineIndent", gbIndents, R(100, 70, 80, 21), 0, 100, 4);
  rbPositive = &AddControl(ckOfficeRadioButton, "rbPositive", gbIndents, R(8, 98, 84, 24), "&Indented");
  rbNegative = &AddControl(ckOfficeRadioButton, "rbNegative", gbIndents, R(96, 98, 84, 24), "&Hanging");
  gbSpacing = &AddControl(ckGroupBox, "gbSpacing", ts1, R(200, 64, 188, 130), "Spacing");
  AddControl(ckLabel, "lblBefore", gbSpacing, R(8, 22, 70, 14), "&Before:");
  seSpaceBefore = &Spin(*this, "seSpaceBefore", gbSpacing, R(100, 18, 80, 21), 0, 100, 3);
  AddControl(ckLabel, "lblAfter", gbSpacing, R(8, 48, 70, 14), "&After:");
  seSpaceAfter = &Spin(*this, "seSpaceAfter", gbSpacing, R(100, 44, 80, 21), 0, 100, 3);
  AddControl(ckLabel, "lblLineSpacing", gbSpacing, R(8, 74, 90, 14), "Line spacin&g:");
  cmbLineSpacing = &AddControl(ckComboBox, "cmbLineSpacing", gbSpacing, R(8, 90, 90, 21));
  cmbLineSpacing->Items = {"Single", "1.5 lines", "Double", "Multiple"};
  AddControl(ckLabel, "lblBy", gbSpacing, R(104, 74, 40, 14), "b&y:");
  // The range is in whole numbers, but the text may hold a fraction such as 1.5, which
  // LineSpacingValue reads from the text.
  seLineSpacingValue = &Spin(*this, "seLineSpacingValue", gbSpacing, R(104, 90, 76, 21), 1, 100, 6);
  gbSample = &AddControl(ckGroupBox, "gbSample", ts1, R(8, 198, 380, 118), "Sample");
  rv = &AddControl(ckDocumentView, "rv", gbSample, R(8, 18, 364, 92));
  Sample.Bind(*rv);

  AddControl(ckLabel, "lblTabPos", ts2, R(8, 8, 120, 14), "&Tab stop position:");
  seTabPos = &Spin(*this, "seTabPos", ts2, R(8, 24, 120, 21), 0, 1000, 5);
  lstTabs = &AddControl(ckListBox, "lstTabs", ts2, R(8, 50, 120, 150));
  // Each stop's small alignment icon ("#" and its alignment) before its position.
  lstTabs->OnDrawItemIcon = [](TCanvas& Canvas, const TRect& R, int Align) {
    DrawAlignmentPicture(Canvas, R, Align, false);
  };
  rgTabAlign = &AddControl(ckOfficeRadioGroup, "rgTabAlign", ts2, R(136, 8, 252, 60), "Alignment");
  rgTabAlign->Items = {"&Left", "&Right", "&Center"};
  rgTabAlign->Columns = 3;
  rgTabAlign->OnDrawItem = DrawAlignmentPicture;
  rgLeader = &AddControl(ckRadioGroup, "rgLeader", ts2, R(136, 72, 252, 110), "Leader");
  // The items line up with LeaderChars by index, so the two lists must be kept in the same order.
  rgLeader->Items = {"(None)", "..........", "----------", "______", MiddleDots()};
  btnSet = &AddControl(ckButton, "btnSet", ts2, R(8, 210, 80, 25), "&Set");
  btnDelete = &AddControl(ckButton, "btnDelete", ts2, R(96, 210, 80, 25), "&Delete");
  btnDeleteAll = &AddControl(ckButton, "btnDeleteAll", ts2, R(184, 210, 80, 25), "Delete &All");
  btnSet->Enabled = btnDelete->Enabled = btnDeleteAll->Enabled = false;
  // The list of positions to delete goes under its caption, which some languages make long.
  AddControl(ckLabel, "lblDelTabs", ts2, R(8, 244, 380, 14), "Tab stops to be deleted:");
  lblDelTabList = &AddControl(ckLabel, "lblDelTabList", ts2, R(8, 262, 380, 14), "(None)");
  gbPagination = &AddControl(ckGroupBox, "gbPagination", ts3, R(8, 8, 380, 70), "Pagination");
  cbKeepLinesTogether =
      &AddControl(ckCheckBox, "cbKeepLinesTogether", gbPagination, R(8, 20, 360, 17), "&Keep lines together");
  cbKeepWithNext = &AddControl(ckCheckBox, "cbKeepWithNext", gbPagination, R(8, 44, 360, 17), "Keep with &next");
  for (TRVDlgControl* C : {cbKeepLinesTogether, cbKeepWithNext}) {
    C->AllowGrayed = true;
    // Grayed is the undefined state for check boxes; it remains unless the paragraphs agree or the
    // user picks a state.
    CtlSetCheckState(*C, cbGrayed);
  }
  btnOk = &AddControl(ckButton, "btnOk", nullptr, R(256, 366, 75, 25), "OK");
  btnOk->ModalResult = mrOk;
  btnOk->Default = true;
  btnCancel = &AddControl(ckButton, "btnCancel", nullptr, R(337, 366, 75, 25), "Cancel");
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;

  const auto Update = [this] { UpdateSample(); };
  // These controls affect nothing but the preview; the ones below also have to adjust other
  // controls, so they get their own handlers.
  gbAlignment->OnChange = seRightIndent->OnChange = seSpaceBefore->OnChange = seSpaceAfter->OnChange = Update;
  seLeftIndent->OnChange = [this] { seLeftIndentChange(); };
  seFirstLineIndent->OnChange = [this] { seFirstLineIndentChange(); };
  rbPositive->OnChange = rbNegative->OnChange = [this] { rbFLClick(); };
  gbAlignment->OnDblClick = rbPositive->OnDblClick = rbNegative->OnDblClick = [this] { gbAlignmentDblClickItem(); };
  cmbLineSpacing->OnChange = [this] { cmbLineSpacingClick(); };
  seLineSpacingValue->OnChange = [this] { seLineSpacingValueChange(); };
  lstTabs->OnChange = [this] { lstTabsClick(); };
  seTabPos->OnChange = [this] { seTabPosChange(); };
  btnSet->OnClick = [this] { btnSetClick(); };
  btnDelete->OnClick = [this] { btnDeleteClick(); };
  btnDeleteAll->OnClick = [this] { btnDeleteAllClick(); };
  // Comes last because it fills the sample document, which is bound to its control further up.
  FormCreate();
}

TfrmRVPara::~TfrmRVPara() = default;

// Builds the sample: three paragraphs of the same text, with the middle one in the style that the
// dialog's settings change.
void TfrmRVPara::FormCreate() {
  TfrmRVBase::FormCreate();
  TRVStyle& S = Sample.Style();
  S.TextStyles().Clear();
  S.ParaStyles().Clear();
  // The order fixes the indexes used below: 0 for the surrounding text and 1 for the main text.
  for (const char* Name : {"Peripheral Text", "Main Text"}) {
    TFontInfo* F = S.TextStyles().Add();
    F->SetStyleName(Name);
    F->FontName = "Small Fonts";
    F->Size = 6;
    F->Charset = LanguageCharset();
  }
  S.TextStyles().Items(0)->Color = clGray;
  S.TextStyles().Items(1)->Color = clInfoText;
  S.ParaStyles().Add()->SetStyleName("Peripheral");
  // Must stay paragraph style 1, because UpdateSample addresses it by that number.
  TParaInfo* Main = S.ParaStyles().Add();
  Main->SetStyleName("Main");
  Main->Background().Color = clInfoBk;
  TCustomRVData& Doc = *Sample.View().RVData();
  // Only the second paragraph gets text style 1 and paragraph style 1; its neighbours stay
  // unchanged to show the spacing around it.
  for (int I = 0; I < 3; ++I) Doc.AddTextTag(LanguageMessage(525), I == 1 ? 1 : 0, I == 1 ? 1 : 0, 0);
  Sample.Changed();
}

void TfrmRVPara::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(503);
  btnOk->Caption = LanguageMessage(204);
  btnCancel->Caption = LanguageMessage(205);
  gbAlignment->Caption = LanguageMessagePadded(504);
  gbSpacing->Caption = LanguageMessagePadded(509);
  gbIndents->Caption = LanguageMessagePadded(514);
  gbSample->Caption = LanguageMessagePadded(520);
  ts1->Caption = LanguageMessagePadded(526);
  ts2->Caption = LanguageMessagePadded(527);
  ts3->Caption = LanguageMessagePadded(528);
  // The page control holds its own copies of the captions, so they are refreshed after the sheets
  // have been renamed.
  pc->Items = {ts1->Caption, ts2->Caption, ts3->Caption};
  rgTabAlign->Caption = LanguageMessagePadded(533);
  rgLeader->Caption = LanguageMessagePadded(537);
  gbPagination->Caption = LanguageMessagePadded(542);
  gbAlignment->Items = {LanguageMessage(505), LanguageMessage(506), LanguageMessage(507), LanguageMessage(508)};
  const struct {
    const char* Name;
    TRVAMessageID Id;
  } Captions[] = {{"lblBefore", 510},    {"lblAfter", 511},   {"lblLineSpacing", 512},      {"lblBy", 513},
                  {"lblLeft", 515},      {"lblRight", 516},   {"lblFirstLine", 517},        {"lblTabPos", 529},
                  {"lblDelTabs", 539},   {"rbNegative", 519}, {"rbPositive", 518},          {"btnDelete", 531},
                  {"btnDeleteAll", 532}, {"btnSet", 530},     {"cbKeepLinesTogether", 544}, {"cbKeepWithNext", 543}};
  for (const auto& C : Captions)
    if (TRVDlgControl* Ctl = FindControl(C.Name)) Ctl->Caption = LanguageMessage(C.Id);
  cmbLineSpacing->Items = {LanguageMessage(521), LanguageMessage(522), LanguageMessage(523), LanguageMessage(524)};
  rgTabAlign->Items = {LanguageMessage(534), LanguageMessage(535), LanguageMessage(536)};
  // Just the first and last entries depend on the language: the word for no leader, and the dots,
  // whose byte differs between code pages. Both rely on the constructor having filled the list.
  rgLeader->Items[0] = LanguageMessage(538);
  rgLeader->Items[4] = MiddleDots();
  // The label holds translated text as well, so it is built again from the current deletions.
  UpdateDeletedLabel();
}

// Until this call UpdateSample returns at once, which spares redrawing while the form is being
// built and filled.
void TfrmRVPara::FormActivate() {
  Active_ = true;
  UpdateSample();
}

bool TfrmRVPara::LineSpacingValue(double& Value) const {
  if (seLineSpacingValue->Indeterminate) return false;
  // Parses the text first because Value is an integer: "1.5" gives 1.5, and Value is used only if
  // the text is not a number.
  Value = TryParseNumber<double>(seLineSpacingValue->Text).value_or(seLineSpacingValue->Value);
  return true;
}

void TfrmRVPara::SetLineSpacingValue(double Value) {
  seLineSpacingValue->Indeterminate = false;
  // The integer part is a fallback; for 1.3 Value is 1 while the text keeps "1.3".
  seLineSpacingValue->Value = static_cast<int32_t>(Value);
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%g", Value);
  seLineSpacingValue->Text = Buf;
}

void TfrmRVPara::UpdateSample() {
  if (!Active_) return;
  // Copies the controls' state into the sample's main style. Undefined controls count as zero or
  // left here, which affects the picture and not the values the command reads.
  TParaInfo& P = *Sample.Style().ParaStyles().Items(1);
  const auto Half = [](const TRVDlgControl* C) { return C->Indeterminate ? 0 : C->Value / 2; };
  P.Alignment = gbAlignment->ItemIndex >= 0 ? static_cast<TRVAlignment>(gbAlignment->ItemIndex) : rvaLeft;
  P.SpaceBefore = Half(seSpaceBefore);
  P.SpaceAfter = Half(seSpaceAfter);
  // Stretching the background by the same amounts makes the spacing before and after visible as a
  // coloured area.
  P.Background().BorderOffsets().Top = P.SpaceBefore;
  P.Background().BorderOffsets().Bottom = P.SpaceAfter;
  P.LeftIndent = Half(seLeftIndent);
  P.RightIndent = Half(seRightIndent);
  P.FirstIndent = rbNegative->Checked ? -Half(seFirstLineIndent) : Half(seFirstLineIndent);
  double By = 0;
  switch (cmbLineSpacing->ItemIndex) {
    case 0:
      P.LineSpacing = 100;
      break;
    case 1:
      P.LineSpacing = 150;
      break;
    case 2:
      P.LineSpacing = 200;
      break;
    case 3:
      // With "Multiple" chosen but no value given, the sample keeps the spacing it had.
      if (LineSpacingValue(By)) P.LineSpacing = static_cast<int32_t>(Round(By * 100));
      break;
    default:
      break;
  }
  P.LineSpacingType = rvlsPercent;
  Sample.Changed();
}

void TfrmRVPara::seFirstLineIndentChange() {
  // The change came from one of the other handlers, which redraws the sample itself.
  if (IndentGuard_) return;
  // Without a size there is nothing to indent or hang, so neither button stays checked.
  if (seFirstLineIndent->Indeterminate || seFirstLineIndent->Value == 0) {
    rbPositive->Checked = rbNegative->Checked = false;
  } else if (!rbPositive->Checked && !rbNegative->Checked) {
    // A size entered while neither button is checked is taken as an ordinary indent.
    CtlSetRadioChecked(*rbPositive, true);
  } else if (rbNegative->Checked && !seLeftIndent->Indeterminate &&
             seLeftIndent->Value - seFirstLineIndent->Value < IndentMinimum()) {
    IndentGuard_ = true;
    // A hanging line starts at left indent minus its size, and that may not fall below
    // IndentMinimum(). With a minimum of 0, a left indent of 10 and a size of 25, the left indent
    // is raised to 25.
    SetSpin(*seLeftIndent, seFirstLineIndent->Value + IndentMinimum());
    IndentGuard_ = false;
  }
  UpdateSample();
}

void TfrmRVPara::gbAlignmentDblClickItem() { ModalResult = mrOk; }

void TfrmRVPara::seLeftIndentChange() {
  if (IndentGuard_) return;
  // The opposite correction: here the user is changing the left indent, so the hanging size gives
  // way. With a minimum of 0, a left indent of 15 cuts a size of 20 to 15.
  if (rbNegative->Checked && !seFirstLineIndent->Indeterminate && seFirstLineIndent->Value > 0 &&
      !seLeftIndent->Indeterminate && seLeftIndent->Value - seFirstLineIndent->Value < IndentMinimum()) {
    IndentGuard_ = true;
    SetSpin(*seFirstLineIndent, seLeftIndent->Value - IndentMinimum());
    IndentGuard_ = false;
  }
  UpdateSample();
}

void TfrmRVPara::rbFLClick() {
  // Choosing a button states an intention, so an undefined size becomes a definite 0.
  if (seFirstLineIndent->Indeterminate) SetSpin(*seFirstLineIndent, 0);
  // Switching to Hanging can break the limit without either number changing, so it is checked here
  // as well.
  if (rbNegative->Checked && !seLeftIndent->Indeterminate &&
      seLeftIndent->Value - seFirstLineIndent->Value < IndentMinimum()) {
    IndentGuard_ = true;
    SetSpin(*seLeftIndent, seFirstLineIndent->Value + IndentMinimum());
    IndentGuard_ = false;
  }
  UpdateSample();
}

void TfrmRVPara::cmbLineSpacingClick() {
  if (cmbLineSpacing->ItemIndex >= 0 && cmbLineSpacing->ItemIndex < 3) {
    // A fixed choice needs no multiple, and clearing the box keeps a stale number from being shown
    // beside it.
    seLineSpacingValue->Indeterminate = true;
    seLineSpacingValue->Text.clear();
  } else if (cmbLineSpacing->ItemIndex == 3 && seLineSpacingValue->Indeterminate) {
    // Offers 3 as a start, but only if the box is empty, so a value already entered is kept.
    SetLineSpacingValue(3);
  }
  UpdateSample();
}

void TfrmRVPara::seLineSpacingValueChange() {
  // Entering a number implies "Multiple", so the list follows the box.
  if (!seLineSpacingValue->Indeterminate) CtlSetItemIndex(*cmbLineSpacing, 3);
  UpdateSample();
}

void TfrmRVPara::SetTabs(const TRVTabInfos& Value) {
  Tabs_->Assign(&Value);
  FillTabList(-1);
}

// Rebuilds the list from Tabs_ and selects an entry. A negative Index lets the method choose: the
// stop at the position in the box, or the first stop if the box is undefined.
void TfrmRVPara::FillTabList(int Index) {
  lstTabs->Items.clear();
  lstTabs->ItemIcons.clear();
  for (int I = 0; I < Tabs_->Count(); ++I) {
    lstTabs->Items.push_back(std::to_string(Tabs_->Items(I)->GetPosition()));
    lstTabs->ItemIcons.push_back("#" + std::to_string(static_cast<int>(Tabs_->Items(I)->Align)));
  }
  // Stays enabled on an empty list until it has been used, because the list may show only the
  // stops the paragraphs share, and others can still be there to delete.
  btnDeleteAll->Enabled = !(Tabs_->Count() == 0 && DeleteAllTabs);
  if (Index < 0) {
    if (seTabPos->Indeterminate)
      Index = Tabs_->Count() > 0 ? 0 : -1;
    else
      Index = Tabs_->Find(seTabPos->Value);
  }
  lstTabs->ItemIndex = Index < Tabs_->Count() ? Index : -1;
  // Brings the position, alignment and leader controls in line with the entry just selected.
  if (lstTabs->ItemIndex >= 0) lstTabsClick();
}

void TfrmRVPara::lstTabsClick() {
  if (lstTabs->ItemIndex < 0 || lstTabs->ItemIndex >= Tabs_->Count()) return;
  const TRVTabInfo& T = *Tabs_->Items(lstTabs->ItemIndex);
  // Without the guard, filling in the position would count as typing a new one, and seTabPosChange
  // resets the leader for that.
  TabPosGuard_ = true;
  SetSpin(*seTabPos, T.GetPosition());
  TabPosGuard_ = false;
  rgTabAlign->ItemIndex = T.Align;
  // "None" is the starting point, so a stop whose leader is missing from LeaderChars is shown as
  // having none.
  rgLeader->ItemIndex = 0;
  for (int I = 1; I < static_cast<int>(std::size(LeaderChars)); ++I)
    if (!T.Leader.empty() && LeaderChars[I] == T.Leader[0]) rgLeader->ItemIndex = I;
  btnSet->Enabled = btnDelete->Enabled = true;
}

void TfrmRVPara::seTabPosChange() {
  btnSet->Enabled = btnDelete->Enabled = !seTabPos->Indeterminate;
  // A position typed by the user begins a new stop, which starts without a leader.
  if (!TabPosGuard_) rgLeader->ItemIndex = 0;
}

void TfrmRVPara::btnSetClick() {
  if (seTabPos->Indeterminate) {
    MessageBeep(0);
    return;
  }
  TabsModified = true;
  int I = Tabs_->Find(seTabPos->Value);
  // An existing stop at this position is changed in place, so setting the same position twice does
  // not create a duplicate.
  TRVTabInfo* T = I >= 0 ? Tabs_->Items(I) : Tabs_->Add();
  if (rgTabAlign->ItemIndex >= 0) T->Align = static_cast<TRVTabAlign>(rgTabAlign->ItemIndex);
  T->Leader = rgLeader->ItemIndex > 0 && rgLeader->ItemIndex < static_cast<int>(std::size(LeaderChars))
                  ? std::string(1, LeaderChars[rgLeader->ItemIndex])
                  : std::string();
  T->SetPosition(seTabPos->Value);
  // Looks the index up again instead of reusing I, which is -1 for a newly added stop.
  FillTabList(Tabs_->Find(seTabPos->Value));
}

void TfrmRVPara::btnDeleteClick() {
  if (seTabPos->Indeterminate) {
    MessageBeep(0);
    return;
  }
  TabsModified = true;
  if (!DeleteAllTabs) {
    // Recorded even if the list has no such stop, since some selected paragraphs may have it. This
    // is skipped once all stops are to be deleted, because that covers it.
    DeletedTabs.AddUnique(seTabPos->Value);
    DeletedTabs.SortAscending();
    UpdateDeletedLabel();
  }
  int Index = lstTabs->ItemIndex;
  if (const int I = Tabs_->Find(seTabPos->Value); I >= 0) Tabs_->Delete(I);
  // Keeps the selection in the same place: deleting the last of three stops moves it from index 2
  // to 1. An empty list gives -1, which leaves the choice to FillTabList.
  if (Index >= Tabs_->Count()) Index = Tabs_->Count() - 1;
  FillTabList(Index);
}

void TfrmRVPara::btnDeleteAllClick() {
  // Set before the two calls below that read it. Stops added afterwards still count, because the
  // command clears the old ones first and then adds.
  TabsModified = DeleteAllTabs = true;
  UpdateDeletedLabel();
  Tabs_->Clear();
  FillTabList(-1);
}

void TfrmRVPara::UpdateDeletedLabel() {
  if (DeleteAllTabs) {
    lblDelTabList->Caption = LanguageMessage(541);
    return;
  }
  if (DeletedTabs.Count() == 0) {
    lblDelTabList->Caption = LanguageMessage(540);
    return;
  }
  std::string S;
  // Positions 36 and 72 are shown as "36; 72.", in ascending order because btnDeleteClick sorts
  // them.
  for (int I = 0; I < DeletedTabs.Count(); ++I) S += (I ? "; " : "") + std::to_string(DeletedTabs[I]);
  lblDelTabList->Caption = S + ".";
}

}  // namespace quillamy
