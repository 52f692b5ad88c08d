/*
 * Runs the dialog that edits one list style, level by level. Init copies the caller's style into a
 * private style sheet, the control handlers write each change straight into the selected level of
 * that copy, and GetListStyle copies the result out. Selecting a level refills the controls from
 * it, with Updating_ raised so that the handlers do not take the refill for editing. The preview
 * is laid out again from the copy at each paint, and its links select a level. Bullet presets live
 * in one store shared by every dialog of the process, so changes to them outlast the dialog.
 */
#include "commands/list_customize_dialog.h"

#include <cctype>

#include "commands/list_preview.h"
#include "commands/picture_dialog_helpers.h"
#include "commands/symbol_dialog.h"
#include "layout/rv_report_helper.h"
#include "model/rv_style.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/base/scope_guard.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

namespace {

// The usual upper limit of the level count. Init raises the spin edit's maximum for a style that
// already has more, so a 12-level list opens with a maximum of 12.
constexpr int MaxLevels = 9;

// Takes a position and a size, where TRect holds two corners: R(8, 20, 74, 270) gives right 82 and
// bottom 290.
TRect R(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  return TRect{Left, Top, Left + Width, Top + Height};
}

// Builds the six presets with both a byte and a UTF-16 form of the character, because a preset can
// be switched between plain and Unicode later.
std::vector<TBulletCharacter> DefaultPresets() {
  struct TDef {
    const char* Font;
    uint8_t Charset;
    char Char;
  };
  static const TDef Defs[6] = {{"Symbol", 2, '\xB7'}, {"Courier New", 0, 'o'}, {"Wingdings", 2, '\xA7'},
                               {"Wingdings", 2, 'q'}, {"Wingdings", 2, 'v'},   {"Wingdings", 2, '\xFC'}};
  std::vector<TBulletCharacter> Presets(6);
  for (int I = 0; I < 6; ++I) {
    Presets[I].Char = std::string(1, Defs[I].Char);
    // The step through unsigned char matters where char is signed: '\xB7' becomes U+00B7, while a
    // direct cast would extend the sign and give U+FFB7.
    Presets[I].CharW = std::u16string(1, static_cast<char16_t>(static_cast<unsigned char>(Defs[I].Char)));
    Presets[I].Font.SetName(Defs[I].Font);
    Presets[I].Font.SetCharset(Defs[I].Charset);
    Presets[I].Font.SetSize(12);
  }
  return Presets;
}

// Built on first use and then kept for the life of the process. Callers get the vector itself, so
// writing to an element changes what later dialogs show.
std::vector<TBulletCharacter>& PresetStore() {
  static std::vector<TBulletCharacter> Presets = DefaultPresets();
  return Presets;
}

// The list types of cmbNumbers' items.
constexpr TRVListType ItemTypes[7] = {rvlstBullet,     rvlstDecimal,    rvlstUpperRoman, rvlstLowerRoman,
                                      rvlstUpperAlpha, rvlstLowerAlpha, rvlstPicture};

// Inverse of ItemTypes, except that both bullet types share item 0. A type the combo box does not
// offer gives -1, which leaves it with nothing selected.
int ItemOfType(TRVListType Type) {
  switch (Type) {
    case rvlstBullet:
    case rvlstUnicodeBullet:
      return 0;
    case rvlstDecimal:
      return 1;
    case rvlstUpperRoman:
      return 2;
    case rvlstLowerRoman:
      return 3;
    case rvlstUpperAlpha:
      return 4;
    case rvlstLowerAlpha:
      return 5;
    case rvlstPicture:
      return 6;
    default:
      return -1;
  }
}

// Level is zero-based and the text one-based, so level 0 gives "<L1>". The closing bracket keeps
// "<L1>" from matching the start of "<L10>".
std::string Marker(int Level) { return "<L" + std::to_string(Level + 1) + ">"; }

[[noreturn]] void BadFormat(const std::string& Format) {
  throw EConvertError("Format '" + Format + "' invalid or incompatible with argument");
}

}  // namespace

std::vector<TBulletCharacter>& BulletPresets() { return PresetStore(); }

// Assigns into the same vector, so a reference from BulletPresets stays valid, but references to
// its old elements do not.
void ResetBulletPresets() { PresetStore() = DefaultPresets(); }

// Formats the string with marker texts as arguments, which turns each placeholder into something
// the user can read and type: with ShownLevel 1, "%0:s.%1:s)" becomes "<L1>.<L2>)".
// ListMarkersToFormat does the reverse.
std::string ListFormatToMarkers(const std::string& Format, int ShownLevel) {
  // "%%" is doubled first, so that the box shows it as typed and turns back into the same format.
  std::string Escaped;
  for (size_t I = 0; I < Format.size(); ++I) {
    if (Format[I] == '%' && I + 1 < Format.size() && Format[I + 1] == '%') {
      Escaped += "%%%%";
      ++I;
    } else {
      Escaped += Format[I];
    }
  }
  // Arguments past ShownLevel stay empty strings, so a reference to a deeper level is accepted and
  // shows as nothing.
  std::vector<TFormatArg> Args(256, std::string());
  for (int I = 0; I <= ShownLevel && I < 256; ++I) Args[static_cast<size_t>(I)] = Marker(I);
  try {
    return quillamy::Format(Escaped, Args);
  } catch (const EConvertError&) {
    // A format that cannot be applied is shown raw, so the user can still see it and correct it.
    return Format;
  }
}

// Replaces the markers of levels 0 to ShownLevel with indexed placeholders, so "<L1>.<L2>" becomes
// "%0:s.%1:s" when ShownLevel is 1. A marker for a deeper level stays in the text as ordinary
// characters.
std::string ListMarkersToFormat(const std::string& Text, int ShownLevel) {
  std::string S = Text;
  for (int I = 0; I <= ShownLevel; ++I) {
    const std::string From = Marker(I);
    const std::string To = "%" + std::to_string(I) + ":s";
    // The search resumes after the inserted placeholder, so replaced text is not scanned again.
    for (size_t P = S.find(From); P != std::string::npos; P = S.find(From, P + To.size()))
      S.replace(P, From.size(), To);
  }
  return S;
}

// Accepts literal text, "%%" and placeholders of the exact form "%N:s"; everything else throws
// EConvertError. With two levels "%0:s.%1:s" passes, "%2:s" fails for want of an argument, and
// "%s" or "%5d" fails as invalid.
void CheckListNumberFormat(const std::string& Format, int LevelCount) {
  for (size_t I = 0; I < Format.size(); ++I) {
    if (Format[I] != '%') continue;
    if (I + 1 < Format.size() && Format[I + 1] == '%') {
      ++I;
      continue;
    }
    size_t J = I + 1;
    int N = 0;
    // Reads at most three digits, which also keeps N from overflowing. In "%1234:s" the loop stops
    // at the 4, which is not the expected colon, so the format is rejected.
    while (J < Format.size() && std::isdigit(static_cast<unsigned char>(Format[J])) && J - I <= 3)
      N = N * 10 + (Format[J++] - '0');
    if (J == I + 1 || J + 1 >= Format.size() || Format[J] != ':' || (Format[J + 1] != 's' && Format[J + 1] != 'S'))
      BadFormat(Format);
    if (N >= LevelCount) throw EConvertError("No argument for format '" + Format + "'");
    I = J + 1;
  }
  // What the numbering itself will do with it.
  (void)quillamy::Format(Format, std::vector<TFormatArg>(static_cast<size_t>(LevelCount), std::string()));
}

// ---------------------------------------------------------------------------------------------

TfrmRVParaList::TfrmRVParaList() : rvs_(std::make_unique<TRVStyle>()), rvs2_(std::make_unique<TRVStyle>()) {
  Caption = "Customize List";
  HelpContext = 91600;
  ClientWidth = 560;
  ClientHeight = 420;

  TRVDlgControl& gbLevels = AddControl(ckGroupBox, "gbLevels", nullptr, R(8, 8, 90, 360), "Levels");
  lstLevels = &AddControl(ckListBox, "lstLevels", &gbLevels, R(8, 20, 74, 270));
  lstLevels->OnChange = [this] { lstLevelsClick(); };
  AddControl(ckLabel, "lblCount", &gbLevels, R(8, 298, 74, 16), "Count:");
  seLevels = &AddSpinEdit(*this, "seLevels", &gbLevels, R(8, 316, 74, 22), 1, MaxLevels, 1);
  seLevels->OnChange = [this] { seLevelsChange(); };

  TRVDlgControl& gbProps = AddControl(ckGroupBox, "gbListProperties", nullptr, R(104, 8, 250, 230), "List properties");
  AddControl(ckLabel, "lblListType", &gbProps, R(8, 20, 90, 16), "List type:");
  cmbNumbers = &AddControl(ckComboBox, "cmbNumbers", &gbProps, R(100, 18, 140, 22));
  cmbNumbers->Items = {"bullet",       "1, 2, 3, ...", "I, II, III, ...", "i, ii, iii, ...", "A, B, C, ...",
                       "a, b, c, ...", "image"};
  cmbNumbers->OnChange = [this] { cmbNumbersClick(); };
  nb = &AddControl(ckPageControl, "nb", &gbProps, R(8, 46, 234, 176));
  nb->ItemIndex = 0;
  // The tabs are hidden, so the user cannot change pages; ShowLevelProperties picks one by index
  // from the level's list type. The order here must therefore stay bullet, number, image, other.
  // Name + 2 drops the "pg" prefix to make the caption.
  for (const char* Name : {"pgBullet", "pgNumber", "pgImage", "pgOther"}) {
    TRVDlgControl& Page = AddControl(ckTabSheet, Name, nb, R(0, 0, 234, 176), Name + 2);
    Page.TabVisible = false;
    Pages_.push_back(&Page);
  }
  nb->Items = {"Bullet", "Number", "Image", "Other"};
  // Bullet.
  // The presets leave the buttons room for the longer languages' captions.
  rgBullet = &AddControl(ckOfficeRadioGroup, "rgBullet", Pages_[0], R(4, 4, 120, 160), "Bullet character");
  // The cell index is used directly as an index into BulletPresets, so the number of cells has to
  // match the number of presets.
  rgBullet->Items.assign(6, std::string());  // six cells that only draw their preset
  rgBullet->Columns = 2;
  rgBullet->OnDrawItem = [this](TCanvas& Canvas, const TRect& Rect, int Index, bool) {
    PaintBullet(Canvas, Rect, Index);
  };
  rgBullet->OnChange = [this] { rgBulletClick(); };
  rgBullet->OnClick = [this] { rgBulletClick(); };
  rgBullet->OnDblClick = [this] { btnBulletClick(); };
  btnBullet = &AddControl(ckButton, "btnBullet", Pages_[0], R(130, 10, 100, 25), "Bullet...");
  btnBullet->OnClick = [this] { btnBulletClick(); };
  btnFont = &AddControl(ckButton, "btnFont", Pages_[0], R(130, 40, 100, 25), "Font...");
  btnFont->OnClick = [this] { btnFontClick(); };
  // Number.
  AddControl(ckLabel, "lblNumbers", Pages_[1], R(4, 4, 220, 16), "Number format:");
  txtNumbers = &AddControl(ckEdit, "txtNumbers", Pages_[1], R(4, 22, 150, 22));
  txtNumbers->OnChange = [this] { txtNumbersChange(); };
  TRVDlgControl& gbNumber = AddControl(ckGroupBox, "gbNumber", Pages_[1], R(4, 50, 150, 54), "Number");
  cmbLevel = &AddControl(ckComboBox, "cmbLevel", &gbNumber, R(8, 20, 100, 22));
  cmbLevel->OnChange = [this] { cmbLevelClick(); };
  btnInsert = &AddControl(ckButton, "btnInsert", &gbNumber, R(112, 20, 30, 22), "+");
  btnInsert->Enabled = false;
  btnInsert->OnClick = [this] { btnInsertClick(); };
  btnNumberFont = &AddControl(ckButton, "btnNumberFont", Pages_[1], R(160, 22, 70, 25), "Font...");
  btnNumberFont->OnClick = [this] { btnNumberFontClick(); };
  lblStartAt = &AddControl(ckLabel, "lblStartAt", Pages_[1], R(4, 112, 150, 16), "Start at:");
  lblStartAt->Visible = false;
  seStartAt = &AddSpinEdit(*this, "seStartAt", Pages_[1], R(160, 110, 70, 22), 0, 1000, 1);
  seStartAt->Visible = false;
  seStartAt->OnChange = [this] { seStartAtChange(); };
  // Image.
  img = &AddControl(ckPanel, "img", Pages_[2], R(4, 4, 150, 150));
  img->OnPaint = [this](TCanvas& Canvas, const TRect& Rect) { PaintImage(Canvas, Rect); };
  img->OnDblClick = [this] { btnImageClick(); };
  btnImage = &AddControl(ckButton, "btnImage", Pages_[2], R(160, 10, 70, 25), "Image...");
  btnImage->OnClick = [this] { btnImageClick(); };

  gbListTextPos = &AddControl(ckGroupBox, "gbListTextPos", nullptr, R(104, 244, 250, 54), "List text position");
  cmbMarkerAlign = &AddControl(ckComboBox, "cmbMarkerAlign", gbListTextPos, R(8, 20, 110, 22));
  cmbMarkerAlign->Items = {"align left", "align right", "center"};
  cmbMarkerAlign->OnChange = [this] { cmbMarkerAlignClick(); };
  AddControl(ckLabel, "lblAt", gbListTextPos, R(124, 22, 40, 16), "at:");
  seMarkerIndent = &AddSpinEdit(*this, "seMarkerIndent", gbListTextPos, R(168, 20, 70, 22), 0, 1000, 0);
  seMarkerIndent->OnChange = [this] { seMarkerIndentChange(); };

  TRVDlgControl& gbTextPos = AddControl(ckGroupBox, "gbTextPos", nullptr, R(104, 304, 250, 80), "Text position");
  AddControl(ckLabel, "lblLeftIndent", &gbTextPos, R(8, 22, 120, 16), "Left indent:");
  seLeftIndent = &AddSpinEdit(*this, "seLeftIndent", &gbTextPos, R(168, 20, 70, 22), 0, 1000, 0);
  seLeftIndent->OnChange = [this] { seLeftIndentChange(); };
  AddControl(ckLabel, "lblFirstIndent", &gbTextPos, R(8, 50, 120, 16), "First line indent:");
  seFirstIndent = &AddSpinEdit(*this, "seFirstIndent", &gbTextPos, R(168, 48, 70, 22), 0, 1000, 0);
  seFirstIndent->OnChange = [this] { seFirstIndentChange(); };
  AddControl(ckLabel, "lblFromLeft", &gbTextPos, R(8, 66, 230, 14), "from left indent");

  TRVDlgControl& gbPreview = AddControl(ckGroupBox, "gbPreview", nullptr, R(362, 8, 190, 350), "Preview");
  rv = &AddControl(ckDocumentView, "rv", &gbPreview, R(8, 20, 174, 322));
  rv->OnPaint = [this](TCanvas& Canvas, const TRect& Rect) { PaintPreview(Canvas, Rect); };
  rv->OnMouseDown = [this](int32_t X, int32_t Y, const TRect&) { PreviewMouseDown(X, Y); };
  cbOneLevelPreview = &AddControl(ckCheckBox, "cbOneLevelPreview", nullptr, R(362, 362, 190, 20), "One level preview");
  AddOkCancel(*this, ClientWidth, 390, btnOk, btnCancel);
  btnOk->OnClick = [this] { OkClick(); };

  // The preview's sheet: the sample text as a hyperlink, the shown level's text highlighted.
  TFontInfos& Texts = rvs2_->TextStyles();
  while (Texts.Count() > 2) Texts.Delete(Texts.Count() - 1);
  for (int I = 0; I < 2; ++I) {
    Texts.Items(I)->FontName = "Small Fonts";
    Texts.Items(I)->Size = 6;
  }
  Texts.Items(0)->SetStyleName("Normal text");
  // The hyperlink style is what makes the report helper announce rectangles to PaintPreview, and
  // these make a level's sample text clickable. The selected level is drawn with style 1 instead.
  Texts.Items(0)->Jump = true;
  Texts.Items(1)->SetStyleName("CurrentText");
  Texts.Items(1)->Style = TFontStyles(fsBold);
  Texts.Items(1)->Color = clInfoText;
  Texts.Items(1)->BackColor = clInfoBk;
  rvs2_->ParaStyles().Items(0)->Options = rvpaoNoWrap;

  FormCreate();
  // The memories as the dialog starts.
  RememberedFormat = "%0:s.";
  RememberedNumberFont = "Arial";
  RememberedNumberCharset = 0;
  RememberedPreset = 5;
}

TfrmRVParaList::~TfrmRVParaList() = default;

// The results of FindControl are dereferenced unchecked, so each name here must match one given in
// the constructor, and the controls must already exist.
void TfrmRVParaList::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(448);
  LocalizeOkCancel(*btnOk, *btnCancel);
  FindControl("gbLevels")->Caption = LanguageMessagePadded(449);
  FindControl("gbListProperties")->Caption = LanguageMessagePadded(451);
  FindControl("gbNumber")->Caption = LanguageMessagePadded(457);
  gbListTextPos->Caption = LanguageMessagePadded(463);
  FindControl("gbTextPos")->Caption = LanguageMessagePadded(467);
  rgBullet->Caption = LanguageMessagePadded(461);
  FindControl("gbPreview")->Caption = LanguageMessagePadded(473);
  FindControl("lblCount")->Caption = LanguageMessage(450);
  FindControl("lblListType")->Caption = LanguageMessage(452);
  FindControl("lblNumbers")->Caption = LanguageMessage(456);
  lblStartAt->Caption = LanguageMessage(458);
  FindControl("lblLeftIndent")->Caption = LanguageMessage(469);
  FindControl("lblFirstIndent")->Caption = LanguageMessage(470);
  FindControl("lblFromLeft")->Caption = LanguageMessage(471);
  FindControl("lblAt")->Caption = LanguageMessage(468);
  btnFont->Caption = LanguageMessage(459);
  btnNumberFont->Caption = LanguageMessage(459);
  btnImage->Caption = LanguageMessage(460);
  btnBullet->Caption = LanguageMessage(462);
  btnInsert->Hint = LanguageMessage(455);
  cbOneLevelPreview->Caption = LanguageMessage(472);
  // Only the first and last items are words; the five between are number samples and keep their
  // text in each language. The order must stay that of ItemTypes.
  cmbNumbers->Items[0] = LanguageMessage(453);
  cmbNumbers->Items[6] = LanguageMessage(454);
  cmbMarkerAlign->Items = {LanguageMessage(475), LanguageMessage(476), LanguageMessage(477)};
}

// Adds the single edited list style on first access, so callers can rely on item 0 being there. It
// is const yet returns a mutable reference, because the style sheet is held through a pointer.
TRVListInfo& TfrmRVParaList::Edited() const {
  if (rvs_->ListStyles().Count() == 0) rvs_->ListStyles().Add();
  return *rvs_->ListStyles().Items(0);
}

TRVListLevel& TfrmRVParaList::Level(int N) const { return *Edited().Levels().Items(N); }

// Falls back to level 0 when the list box has no selection, so handlers can use the result as an
// index without testing for -1.
int TfrmRVParaList::CurrentLevel() const {
  const int N = lstLevels->ItemIndex;
  return N < 0 ? 0 : N;
}

// Must run before the dialog is shown for a style. It works on a copy, so ListStyle is untouched
// until the caller asks for the result with GetListStyle.
void TfrmRVParaList::Init(const TRVListInfo& ListStyle) {
  Updating_ = true;
  TScopeGuard Done([this] { Updating_ = false; });
  TRVListInfo& L = Edited();
  L.Assign(&ListStyle);
  L.SetStyleName(ListStyle.GetStyleName());
  // The rest of the dialog needs at least one level to show and edit, so an empty list gets one
  // here.
  if (L.Levels().Count() == 0) L.Levels().Add();
  const int Count = L.Levels().Count();
  seLevels->MaxValue = std::max(MaxLevels, Count);
  SetSpinValue(*seLevels, Count);
  lstLevels->Items.clear();
  for (int I = 1; I <= Count; ++I) lstLevels->Items.push_back(std::to_string(I));
  lstLevels->ItemIndex = 0;
  Updating_ = false;
  ShowLevel(0);
  cbOneLevelPreview->Checked = ListStyle.OneLevelPreview;
  cbOneLevelPreview->State = ListStyle.OneLevelPreview ? cbChecked : cbUnchecked;
}

// The check box has no change handler, so its state reaches the list only here; the other edits
// are already in the copy.
void TfrmRVParaList::GetListStyle(TRVListInfo& Target) const {
  Target.Assign(&Edited());
  Target.OneLevelPreview = cbOneLevelPreview->Checked;
}

void TfrmRVParaList::ShowLevel(int N) {
  cmbNumbers->ItemIndex = ItemOfType(Level(N).ListType);
  ShowLevelProperties(N);
}

// Fills the page and the shared position controls from level N. This is not purely a read: for a
// bullet level it also writes to the shared presets, and it may repair a bullet string that is not
// one character long.
void TfrmRVParaList::ShowLevelProperties(int N) {
  {
    // The earlier value is put back rather than false, so a call made while the flag is already
    // raised does not lower it too early.
    const bool Was = Updating_;
    Updating_ = true;
    TScopeGuard Done([this, Was] { Updating_ = Was; });
    TRVListLevel& L = Level(N);
    // The number box is about to be refilled or hidden, so an error about its old text no longer
    // applies. The level still has its last accepted format.
    FormatError.clear();
    switch (L.ListType) {
      case rvlstBullet:
      case rvlstUnicodeBullet: {
        // The preset can be -1 when it was taken from a radio group with no selection; it is used
        // as an index on the next line, so the last cell stands in.
        if (RememberedPreset < 0) RememberedPreset = 5;
        TBulletCharacter& P = BulletPresets()[static_cast<size_t>(RememberedPreset)];
        // The remembered cell takes on the level's font and character, so the group can display a
        // bullet that is not among the presets. With preset 5 remembered, a level using "o" turns
        // the sixth cell into "o" and selects it. If the level has no single character, the copy
        // goes the other way.
        P.Font.Assign(L.GetFont());
        if (L.ListType == rvlstUnicodeBullet) {
          if (L.FormatStringW.size() == 1)
            P.CharW = L.FormatStringW;
          else
            L.FormatStringW = P.CharW;
        } else {
          if (L.FormatString.size() == 1)
            P.Char = L.FormatString;
          else
            L.FormatString = P.Char;
        }
        P.Unicode = L.ListType == rvlstUnicodeBullet;
        rgBullet->ItemIndex = RememberedPreset;
        nb->ItemIndex = 0;
        gbListTextPos->Caption = LanguageMessagePadded(464);
        break;
      }
      case rvlstPicture:
        nb->ItemIndex = 2;
        gbListTextPos->Caption = LanguageMessagePadded(466);
        break;
      case rvlstDecimal:
      case rvlstLowerAlpha:
      case rvlstUpperAlpha:
      case rvlstLowerRoman:
      case rvlstUpperRoman: {
        CtlSetText(*txtNumbers, ListFormatToMarkers(L.FormatString, N));
        cmbLevel->Items.clear();
        // Makes one item for each level above N and a last one for the level itself, so an item's
        // index equals the zero-based level that btnInsertClick passes to Marker. For N = 2 there
        // are three items, and the last inserts "<L3>".
        for (int I = 1; I <= N; ++I) cmbLevel->Items.push_back(Format(LanguageMessage(478), {int64_t{I}}));
        cmbLevel->Items.push_back(LanguageMessage(479));
        cmbLevel->ItemIndex = -1;
        btnInsert->Enabled = false;
        SetSpinValue(*seStartAt, L.StartFrom);
        // The start value is offered only for levels that do not start at 1.
        seStartAt->Visible = lblStartAt->Visible = L.StartFrom != 1;
        gbListTextPos->Caption = LanguageMessagePadded(465);
        nb->ItemIndex = 1;
        break;
      }
      default:
        nb->ItemIndex = 3;
        break;
    }
    cmbMarkerAlign->ItemIndex = static_cast<int>(L.MarkerAlignment);
    SetSpinValue(*seMarkerIndent, L.MarkerIndent);
    SetSpinValue(*seLeftIndent, L.LeftIndent);
    SetSpinValue(*seFirstIndent, L.FirstIndent);
  }
  UpdatePreview();
}

void TfrmRVParaList::UpdatePreview() {
  // The preview is drawn from the edited list style whenever the view paints; nothing is kept.
}

// Builds a small document with each level's marker and sample text, draws it scaled into Rect, and
// records where the links landed for PreviewMouseDown.
void TfrmRVParaList::PaintPreview(TCanvas& Canvas, const TRect& Rect) {
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clWindow);
  Canvas.FillRect(Rect);
  rvs2_->ListStyles().Clear();
  TRVListInfo& Copy = *rvs2_->ListStyles().Add();
  // The indents are halved to fit the small view, so this has to happen on a copy; halving the
  // edited style would shrink it again at each paint.
  Copy.Assign(&Edited());
  for (int I = 0; I < rvs2_->TextStyles().Count(); ++I) rvs2_->TextStyles().Items(I)->Charset = LanguageCharset();
  HalveListIndents(Copy);
  TRVReportHelper Helper;
  TReportViruZovi& View = Helper.GetViruZovi();
  View.Style = rvs2_.get();
  View.LeftMargin = View.RightMargin = 0;
  TCustomRVData& D = View.RVData();
  const int Count = std::min(SpinValue(*seLevels), Copy.Levels().Count());
  const std::string Sample = LanguageMessage(474);
  for (int I = 0; I < Count; ++I) {
    AppendListMarker(D, 0, I);
    const int32_t Style = I == CurrentLevel() ? 1 : 0;
    AppendText(D, Sample, Style, I, false);
    AppendText(D, Sample, Style, I, true);
  }
  // The links are drawn in the page's units, which the preview scales into Rect.
  std::vector<std::pair<TRect, int>> Links;
  // The rectangles arrive while DrawReportInto runs, so the hook must be set before that call. The
  // tag is the level's index, which rvJump expects.
  Helper.OnDrawHyperlink = [&Links](TRVReportHelper*, TCustomRVData* Data, int ItemNo, const TRect& R) {
    Links.emplace_back(R, Data->GetItemTag(ItemNo).AsInteger());
  };
  DrawReportInto(Helper, Canvas, Rect);
  PreviewLinks_.clear();
  const int32_t PageW = View.ClientWidth, PageH = View.ClientHeight;
  // Page sizes are divisors below. With an empty page the links stay cleared and clicks in the
  // preview do nothing.
  if (PageW <= 0 || PageH <= 0) return;
  const int32_t W = Rect.Width(), H = Rect.Height();
  // Scales page units to the view: with a page 800 wide drawn into a Rect 200 wide, a link
  // starting at 400 lands 100 to the right of Rect.Left.
  for (const auto& [R, Tag] : Links)
    PreviewLinks_.emplace_back(TRect{Rect.Left + MulDiv(R.Left, W, PageW), Rect.Top + MulDiv(R.Top, H, PageH),
                                     Rect.Left + MulDiv(R.Right, W, PageW), Rect.Top + MulDiv(R.Bottom, H, PageH)},
                               Tag);
}

// Tests against the rectangles of the latest paint. Right and bottom edges are excluded, so a
// point on the border of two adjacent links belongs to one of them.
void TfrmRVParaList::PreviewMouseDown(int32_t X, int32_t Y) {
  for (const auto& [R, Tag] : PreviewLinks_)
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) {
      rvJump(Tag);
      return;
    }
}

// Centers the preset's character in its cell, measured in the preset's own font, which must be
// selected first. An index without a preset draws nothing.
void TfrmRVParaList::PaintBullet(TCanvas& Canvas, const TRect& Rect, int Index) {
  if (Index < 0 || Index >= static_cast<int>(BulletPresets().size())) return;
  const TBulletCharacter& P = BulletPresets()[static_cast<size_t>(Index)];
  Canvas.Font().Assign(P.Font);
  Canvas.SetBkMode(TRANSPARENT);
  if (P.Unicode) {
    const int32_t W = Canvas.TextWidthW(P.CharW), H = Canvas.TextHeight("W");
    Canvas.TextOutW(Rect.Left + (Rect.Width() - W) / 2, Rect.Top + (Rect.Height() - H) / 2, P.CharW);
  } else {
    const int32_t W = Canvas.TextWidth(P.Char), H = Canvas.TextHeight(P.Char);
    Canvas.TextOut(Rect.Left + (Rect.Width() - W) / 2, Rect.Top + (Rect.Height() - H) / 2, P.Char);
  }
}

void TfrmRVParaList::PaintImage(TCanvas& Canvas, const TRect& Rect) {
  const int N = CurrentLevel();
  if (N >= Edited().Levels().Count()) return;
  if (const auto& G = Level(N).GetPicture(); G && !G->GetEmpty()) DrawPictureFitted(Canvas, Rect, *G);
}

// Called when another level is selected, so that settings remembered from the previous level are
// not applied to this one. The default format refers to the level's own number: "%2:s." for N = 2.
void TfrmRVParaList::ResetMemories(int N) {
  RememberedBullet.clear();
  RememberedBulletFont.clear();
  RememberedBulletCharset = 0;
  RememberedUnicode = false;
  RememberedPreset = 5;
  RememberedFormat = "%" + std::to_string(N) + ":s.";
  RememberedNumberFont = "Arial";
  RememberedNumberCharset = 0;
}

void TfrmRVParaList::lstLevelsClick() {
  if (Updating_ || lstLevels->ItemIndex < 0) return;
  ResetMemories(lstLevels->ItemIndex);
  ShowLevel(lstLevels->ItemIndex);
}

void TfrmRVParaList::seLevelsChange() {
  if (Updating_) return;
  {
    Updating_ = true;
    TScopeGuard Done([this] { Updating_ = false; });
    const int Count = SpinValue(*seLevels);
    const int Keep = lstLevels->ItemIndex;
    lstLevels->Items.clear();
    for (int I = 1; I <= Count; ++I) lstLevels->Items.push_back(std::to_string(I));
    while (Edited().Levels().Count() < Count) Edited().Levels().Add();
    // Keeps the selection if it still exists and otherwise takes the last level: with index 4
    // selected, lowering the count to 3 selects index 2.
    lstLevels->ItemIndex = Keep >= 0 && Keep < Count ? Keep : Count - 1;
  }
  ShowLevel(lstLevels->ItemIndex);
}

// Switches the level's list type. Bullets and numbers share FormatString and the font, so the
// settings of the kind being left are remembered first and those of the kind being entered are
// restored. A "%0:s)" level turned into a bullet and then into roman numerals gets "%0:s)" back.
void TfrmRVParaList::cmbNumbersClick() {
  const int N = CurrentLevel();
  const int Item = cmbNumbers->ItemIndex;
  if (Item < 0) return;
  TRVListLevel& L = Level(N);
  const bool IsBullet = L.ListType == rvlstBullet || L.ListType == rvlstUnicodeBullet;
  if (L.HasNumbering()) {
    RememberedFormat = L.FormatString;
    RememberedNumberFont = L.GetFont().GetName();
    RememberedNumberCharset = L.GetFont().GetCharset();
  }
  if (IsBullet) {
    RememberedBullet = L.FormatString.size() == 1 ? L.FormatString : std::string();
    RememberedBulletFont = L.GetFont().GetName();
    RememberedBulletCharset = L.GetFont().GetCharset();
    RememberedPreset = rgBullet->ItemIndex;
    if (RememberedPreset >= 0) RememberedUnicode = BulletPresets()[static_cast<size_t>(RememberedPreset)].Unicode;
  }
  const TRVListType Chosen = ItemTypes[Item];
  const bool ChosenNumbering = Item >= 1 && Item <= 5;
  // Applies only on entering numbering from another kind. A change from decimal to roman keeps the
  // format and font as they are.
  if (!L.HasNumbering() && ChosenNumbering) {
    if (!RememberedFormat.empty()) L.FormatString = RememberedFormat;
    if (!RememberedNumberFont.empty()) {
      L.GetFont().SetName(RememberedNumberFont);
      L.GetFont().SetCharset(RememberedNumberCharset);
    }
  }
  if (Item == 0) {
    // A bullet level stays untouched, which preserves its choice between plain and Unicode.
    if (IsBullet) return;
    // A number format cannot serve as a bullet character, so it is replaced by the remembered
    // bullet or by 0xB7. Coming from an image level, a single character still in FormatString is
    // kept.
    if (L.HasNumbering() || L.FormatString.size() != 1) {
      L.FormatString = RememberedBullet.empty() ? std::string("\xB7") : RememberedBullet;
      if (!RememberedBulletFont.empty()) {
        L.GetFont().SetName(RememberedBulletFont);
        L.GetFont().SetCharset(RememberedBulletCharset);
      }
    }
    if (L.FormatStringW.size() != 1) L.FormatStringW = u"\u00B7";
    L.ListType = RememberedUnicode ? rvlstUnicodeBullet : rvlstBullet;
  } else {
    L.ListType = Chosen;
  }
  ShowLevelProperties(N);
}

// Wired to both the change and the click event. It only copies the preset into the level, so
// running twice for one choice gives the same result.
void TfrmRVParaList::rgBulletClick() {
  if (Updating_ || rgBullet->ItemIndex < 0) return;
  const TBulletCharacter& P = BulletPresets()[static_cast<size_t>(rgBullet->ItemIndex)];
  TRVListLevel& L = Level(CurrentLevel());
  L.SetFont(&P.Font);
  if (P.Unicode) {
    L.FormatStringW = P.CharW;
    L.ListType = rvlstUnicodeBullet;
  } else {
    L.FormatString = P.Char;
    L.ListType = rvlstBullet;
  }
  RememberedPreset = rgBullet->ItemIndex;
  UpdatePreview();
}

void TfrmRVParaList::btnFontClick() {
  if (rgBullet->ItemIndex < 0) return;
  TBulletCharacter& P = BulletPresets()[static_cast<size_t>(rgBullet->ItemIndex)];
  // The dialog works on a local font, so cancelling leaves both the preset and the level
  // unchanged.
  TFont Font;
  Font.Assign(P.Font);
  if (!ExecuteFontDialog(Font)) return;
  P.Font.Assign(Font);
  Level(CurrentLevel()).SetFont(&Font);
  UpdatePreview();
}

// Picks a new character for the selected preset and applies it to the level as well. Nothing is
// stored unless the symbol dialog ends with OK.
void TfrmRVParaList::btnBulletClick() {
  if (rgBullet->ItemIndex < 0) return;
  TBulletCharacter& P = BulletPresets()[static_cast<size_t>(rgBullet->ItemIndex)];
  TfrmRVInsertSymbol Symbol;
  Symbol.Caption = LanguageMessage(480);
  Symbol.btnOk->Caption = LanguageMessage(204);
  Symbol.HelpContext = 90501;
  uint16_t Code = 0;
  if (P.Unicode && !P.CharW.empty())
    Code = static_cast<uint16_t>(P.CharW[0]);
  else if (!P.Unicode && !P.Char.empty())
    Code = static_cast<unsigned char>(P.Char[0]);
  // Charset 1 is how this code tells the symbol dialog that the character is Unicode, and how it
  // reads the answer. A plain preset whose font has charset 1 is therefore passed as 0, or it
  // would be taken for Unicode.
  uint8_t Charset = P.Unicode ? 1 : P.Font.GetCharset();
  if (!P.Unicode && Charset == 1) Charset = 0;
  Symbol.Init(Code, P.Font.GetName(), Charset);
  if (ShowModal(Symbol) != mrOk) return;
  std::string FontName;
  Symbol.GetResult(Code, FontName, Charset);
  P.Font.SetName(FontName);
  P.Font.SetCharset(Charset);
  P.Unicode = Charset == 1;
  TRVListLevel& L = Level(CurrentLevel());
  // Only the name and charset change, so the level's font keeps its size and its other attributes.
  L.GetFont().SetName(FontName);
  L.GetFont().SetCharset(Charset);
  if (P.Unicode) {
    P.CharW = std::u16string(1, static_cast<char16_t>(Code));
    L.FormatStringW = P.CharW;
    L.ListType = rvlstUnicodeBullet;
  } else {
    // A plain bullet is one byte, so just the low byte of the code is kept: 0xF0A7 becomes 0xA7.
    P.Char = std::string(1, static_cast<char>(Code & 0xFF));
    L.FormatString = P.Char;
    L.ListType = rvlstBullet;
  }
  UpdatePreview();
}

// Each edit is converted and checked before it is stored, so a half-typed placeholder never
// reaches the level or the preview.
void TfrmRVParaList::txtNumbersChange() {
  if (Updating_) return;
  const int N = CurrentLevel();
  const std::string Format = ListMarkersToFormat(txtNumbers->Text, N);
  try {
    CheckListNumberFormat(Format, Edited().Levels().Count());
  } catch (const EConvertError& E) {
    // The level keeps its format; OK tells why while the box holds this text.
    FormatError = E.what();
    return;
  }
  FormatError.clear();
  Level(N).FormatString = Format;
  UpdatePreview();
}

// Resetting ModalResult to mrNone keeps the dialog open after the message, so the user can correct
// the number format.
void TfrmRVParaList::OkClick() {
  if (FormatError.empty()) return;
  RVAMessageBox(Utf8ToUtf16(FormatError), mtError, mbOK, LanguageMessageUnicode(222));
  ModalResult = mrNone;
}

void TfrmRVParaList::cmbLevelClick() { btnInsert->Enabled = cmbLevel->ItemIndex >= 0; }

void TfrmRVParaList::btnInsertClick() {
  const int K = cmbLevel->ItemIndex;
  if (K < 0) return;
  const std::string M = Marker(K);
  // Read before the insertion, because replacing the selection moves the caret. Inserting level 1
  // at the start of "." gives "<L1>." with the four marker characters selected.
  const int Start = txtNumbers->SelStart;
  CtlSetSelText(*txtNumbers, M);
  CtlSetSelStart(*txtNumbers, Start);
  CtlSetSelLength(*txtNumbers, static_cast<int>(M.size()));
  // Called directly, so the level holds the new format by the time the click is handled.
  txtNumbersChange();
}

void TfrmRVParaList::btnNumberFontClick() {
  TRVListLevel& L = Level(CurrentLevel());
  TFont Font;
  Font.Assign(L.GetFont());
  if (!ExecuteFontDialog(Font)) return;
  L.SetFont(&Font);
  UpdatePreview();
}

void TfrmRVParaList::seStartAtChange() {
  if (Updating_) return;
  Level(CurrentLevel()).StartFrom = SpinValue(*seStartAt);
  UpdatePreview();
}

void TfrmRVParaList::btnImageClick() {
  // No picture chosen gives null, and the level then keeps the one it has.
  std::unique_ptr<TGraphic> G = OpenPicture();
  if (!G) return;
  Level(CurrentLevel()).SetPicture(std::shared_ptr<TGraphic>(std::move(G)));
  UpdatePreview();
}

void TfrmRVParaList::cmbMarkerAlignClick() {
  if (Updating_ || cmbMarkerAlign->ItemIndex < 0) return;
  // The cast relies on the combo box items being in the order of TRVMarkerAlignment;
  // ShowLevelProperties makes the opposite cast.
  Level(CurrentLevel()).MarkerAlignment = static_cast<TRVMarkerAlignment>(cmbMarkerAlign->ItemIndex);
  UpdatePreview();
}

void TfrmRVParaList::seMarkerIndentChange() {
  if (Updating_) return;
  Level(CurrentLevel()).MarkerIndent = SpinValue(*seMarkerIndent);
  UpdatePreview();
}

void TfrmRVParaList::seLeftIndentChange() {
  if (Updating_) return;
  Level(CurrentLevel()).LeftIndent = SpinValue(*seLeftIndent);
  UpdatePreview();
}

void TfrmRVParaList::seFirstIndentChange() {
  if (Updating_) return;
  Level(CurrentLevel()).FirstIndent = SpinValue(*seFirstIndent);
  UpdatePreview();
}

// The links come from the last paint, and the level count may have dropped since, so a tag past
// the end of the list is ignored. Going through lstLevelsClick gives a preview click the same
// effect as a choice in the list box, including the reset of the memories.
void TfrmRVParaList::rvJump(int Tag) {
  if (Tag < 0 || Tag >= static_cast<int>(lstLevels->Items.size())) return;
  lstLevels->ItemIndex = Tag;
  lstLevelsClick();
}

}  // namespace quillamy
