/*
 * Shows character attributes on two tabs and updates a sample whenever one of them changes. The
 * constructor builds the controls and their handlers, then FormCreate sets up the sample's two
 * text styles and its table. Until FormActivate sets Active_, UpdateSample returns at once, so
 * filling the controls does not touch the sample. After that the attribute handlers first bring
 * related controls into line and then end in UpdateSample, which reads the controls and rewrites
 * text style 0 and cell item 1. Undetermined controls are sampled with a neutral value and keep
 * their own state.
 */
#include "commands/font_dialog.h"

#include <algorithm>
#include <cstdlib>

#include "commands/action.h"
#include "commands/font_combos.h"
#include "commands/language_registry.h"
#include "model/rv_font_info.h"
#include "model/rv_para_info.h"
#include "platform/base/number_text.h"
#include "platform/fonts/log_font.h"
#include "platform/graphics/canvas.h"
#include "platform/host/window_host.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

// One row of the starting script list: Charset goes to the combo's ItemData and Name to its Items.
struct TScript {
  uint8_t Charset;
  const char* Name;
};
// Item 0 stands for DEFAULT_CHARSET; its caption is the language's.
constexpr TScript Scripts[] = {
    {DEFAULT_CHARSET, ""},
    {ANSI_CHARSET, "Western"},
    {EASTEUROPE_CHARSET, "Central European"},
    {RUSSIAN_CHARSET, "Cyrillic"},
    {GREEK_CHARSET, "Greek"},
    {TURKISH_CHARSET, "Turkish"},
    {BALTIC_CHARSET, "Baltic"},
    {HEBREW_CHARSET, "Hebrew"},
    {ARABIC_CHARSET, "Arabic"},
    {VIETNAMESE_CHARSET, "Vietnamese"},
    {THAI_CHARSET, "Thai"},
    {SHIFTJIS_CHARSET, "Japanese"},
    {HANGEUL_CHARSET, "Korean"},
    {GB2312_CHARSET, "Chinese (Simplified)"},
    {CHINESEBIG5_CHARSET, "Chinese (Traditional)"},
    {SYMBOL_CHARSET, "Symbol"},
    {OEM_CHARSET, "OEM/DOS"},
};

// Turns a width and height into edges: R(8, 196, 352, 108) is {8, 196, 360, 304}, the rectangle
// that pcChange spells out for the sample box.
TRect R(int32_t L, int32_t T, int32_t W, int32_t H) { return TRect{L, T, L + W, T + H}; }

// Skips leading spaces and one plus sign, so "  +12" gives 12. On failure Value is left untouched
// and the caller uses its own default.
bool ParseInt(const std::string& S, int32_t& Value) {
  std::string_view Text(S);
  while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
  if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
  const std::optional<int32_t> Number = TryParseNumber<int32_t>(Text);
  if (Number) Value = *Number;
  return Number.has_value();
}

// The pictures of the spacing and offset radio buttons: two letter stems with arrows pushing
// them apart or together; an arrow leaving the baseline downwards (Up is the same picture upside
// down).
constexpr TStroke ExpandedPicture[] = {{6, 4, 6, 12}, {9, 4, 9, 12},  {1, 8, 4, 8},   {1, 8, 3, 6},
                                       {1, 8, 3, 10}, {11, 8, 14, 8}, {14, 8, 12, 6}, {14, 8, 12, 10}};
// The stems stand at x 1 and 14 with the arrow tips between them at 6 and 9. The expanded picture
// swaps these: stems at 6 and 9, tips at 1 and 14.
constexpr TStroke CondensedPicture[] = {{1, 4, 1, 12}, {14, 4, 14, 12}, {3, 8, 6, 8},  {6, 8, 4, 6},
                                        {6, 8, 4, 10}, {9, 8, 12, 8},   {9, 8, 11, 6}, {9, 8, 11, 10}};
constexpr TStroke DownPicture[] = {{2, 3, 13, 3}, {8, 5, 8, 13}, {8, 13, 5, 10}, {8, 13, 11, 10}};

}  // namespace

TfrmRVFont::TfrmRVFont() {
  Caption = "Font";
  HelpContext = 90200;
  ClientWidth = 392;
  ClientHeight = 392;
  pc = &AddControl(ckPageControl, "pc", nullptr, R(8, 8, 376, 340));
  pc->ItemIndex = 0;
  ts1 = &AddControl(ckTabSheet, "ts1", pc, R(4, 24, 368, 312), "Font");
  ts2 = &AddControl(ckTabSheet, "ts2", pc, R(4, 24, 368, 312), "Layout");
  pc->Items = {"Font", "Layout"};
  AddControl(ckLabel, "lblFont", ts1, R(8, 8, 160, 14), "&Font:");
  cmbFont = &AddControl(ckFontNameCombo, "cmbFont", ts1, R(8, 24, 180, 120));
  cmbFont->TabOrder = 0;
  FillFontNameCombo(*cmbFont);
  AddControl(ckLabel, "lblSize", ts1, R(196, 8, 60, 14), "&Size:");
  cmbSize = &AddControl(ckFontSizeCombo, "cmbSize", ts1, R(196, 24, 60, 120));
  gbStyle = &AddControl(ckGroupBox, "gbStyle", ts1, R(264, 8, 96, 64), "Style");
  cbB = &AddControl(ckCheckBox, "cbB", gbStyle, R(8, 18, 80, 17), "&Bold");
  cbI = &AddControl(ckCheckBox, "cbI", gbStyle, R(8, 40, 80, 17), "&Italic");
  AddControl(ckLabel, "lblScript", ts1, R(8, 150, 100, 14), "Sc&ript:");
  cmbCharset = &AddControl(ckScriptCombo, "cmbCharset", ts1, R(8, 166, 180, 21));
  // Items and ItemData are filled in step, because CharsetOfItem and ItemOfCharset translate
  // between a row and its charset by position.
  for (const TScript& S : Scripts) {
    cmbCharset->Items.push_back(S.Name);
    cmbCharset->ItemData.push_back(S.Charset);
  }
  AddControl(ckLabel, "lblColor", ts1, R(196, 150, 100, 14), "&Color:");
  cmbColor = &AddControl(ckColorCombo, "cmbColor", ts1, R(196, 166, 164, 21));
  cmbColor->AutoColor = clWindowText;
  cmbColor->Indeterminate = true;
  gbEffects = &AddControl(ckGroupBox, "gbEffects", ts1, R(264, 76, 96, 68), "Effects");
  cbU = &AddControl(ckCheckBox, "cbU", gbEffects, R(8, 14, 84, 13), "&Underline");
  cbS = &AddControl(ckCheckBox, "cbS", gbEffects, R(8, 27, 84, 13), "Stri&keout");
  cbO = &AddControl(ckCheckBox, "cbO", gbEffects, R(8, 40, 84, 13), "&Overline");
  cbAC = &AddControl(ckCheckBox, "cbAC", gbEffects, R(8, 53, 84, 13), "&All Caps");
  // A grayed box is not cbChecked, so UpdateSample draws the attribute as off while the box itself
  // still says undetermined.
  for (TRVDlgControl* C : {cbB, cbI, cbU, cbS, cbO, cbAC}) C->AllowGrayed = true;
  gbSample = &AddControl(ckGroupBox, "gbSample", ts1, R(8, 196, 352, 108), "Sample");
  rv = &AddControl(ckDocumentView, "rv", gbSample, R(8, 18, 336, 82));
  // Done before FormCreate, which fills the sample's styles and adds its table.
  Sample.Bind(*rv);

  // Each label stands above its spin edit and the radio buttons beside it, so that a language's
  // longer words are not cut.
  gbSpacing = &AddControl(ckGroupBox, "gbSpacing", ts2, R(8, 8, 352, 66), "Character Spacing");
  AddControl(ckLabel, "lblSpacing", gbSpacing, R(8, 18, 336, 14), "&By:");
  seSpacing = &AddControl(ckSpinEdit, "seSpacing", gbSpacing, R(8, 36, 60, 21));
  // The edit holds only the amount; the sign comes from the radio buttons.
  seSpacing->MinValue = 0;
  // The limit for expanding; rbExpClick lowers it to 20 for condensing.
  seSpacing->MaxValue = 100;
  seSpacing->MaxLength = 4;
  seSpacing->Indeterminate = true;
  rbExp = &AddControl(ckOfficeRadioButton, "rbExp", gbSpacing, R(76, 34, 134, 24), "&Expanded");
  rbCond = &AddControl(ckOfficeRadioButton, "rbCond", gbSpacing, R(212, 34, 134, 24), "&Condensed");
  gbVShift = &AddControl(ckGroupBox, "gbVShift", ts2, R(8, 82, 352, 66), "Offset");
  AddControl(ckLabel, "lblVShift", gbVShift, R(8, 18, 336, 14), "B&y:");
  seShift = &AddControl(ckSpinEdit, "seShift", gbVShift, R(8, 36, 60, 21));
  seShift->MinValue = 0;
  seShift->MaxValue = 500;
  seShift->Indeterminate = true;
  rbDown = &AddControl(ckOfficeRadioButton, "rbDown", gbVShift, R(76, 34, 134, 24), "&Down");
  rbUp = &AddControl(ckOfficeRadioButton, "rbUp", gbVShift, R(212, 34, 134, 24), "&Up");
  rbExp->OnDrawItem = [](TCanvas& Canvas, const TRect& Rect, int, bool) {
    DrawStrokes(Canvas, Rect, ExpandedPicture, false);
  };
  rbCond->OnDrawItem = [](TCanvas& Canvas, const TRect& Rect, int, bool) {
    DrawStrokes(Canvas, Rect, CondensedPicture, false);
  };
  rbDown->OnDrawItem = [](TCanvas& Canvas, const TRect& Rect, int, bool) {
    DrawStrokes(Canvas, Rect, DownPicture, false);
  };
  rbUp->OnDrawItem = [](TCanvas& Canvas, const TRect& Rect, int, bool) {
    DrawStrokes(Canvas, Rect, DownPicture, true);
  };
  gbCharScale = &AddControl(ckGroupBox, "gbCharScale", ts2, R(8, 156, 352, 66), "Scaling");
  AddControl(ckLabel, "lblCharScale", gbCharScale, R(8, 18, 336, 14), "Sc&ale:");
  seCharScale = &AddControl(ckSpinEdit, "seCharScale", gbCharScale, R(8, 36, 60, 21));
  seCharScale->MinValue = 20;
  seCharScale->MaxValue = 500;
  seCharScale->Indeterminate = true;

  btnOk = &AddControl(ckButton, "btnOk", nullptr, R(228, 356, 75, 25), "OK");
  btnOk->ModalResult = mrOk;
  btnOk->Default = true;
  btnCancel = &AddControl(ckButton, "btnCancel", nullptr, R(309, 356, 75, 25), "Cancel");
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;

  // These controls have no others to keep in line, so a change goes straight to the sample.
  const auto Update = [this] { cmbCharsetClick(); };
  for (TRVDlgControl* C : {cmbSize, cmbCharset, cmbColor, cbB, cbI, cbU, cbS, cbO, cbAC, seCharScale})
    C->OnChange = Update;
  cmbFont->OnChange = [this] { cmbFontClick(); };
  pc->OnChange = [this] { pcChange(); };
  // One handler serves both buttons and reads rbCond to tell the direction.
  rbExp->OnChange = rbCond->OnChange = [this] { rbExpClick(); };
  seSpacing->OnChange = [this] { seSpacingChange(); };
  rbUp->OnChange = rbDown->OnChange = [this] { rbUpClick(); };
  seShift->OnChange = [this] { seShiftChange(); };
  // Comes last, because it needs rv's bounds and the bound sample.
  FormCreate();
}

// The order of the additions matters. The first text style is number 0, the one UpdateSample
// rewrites; the second is number 1 and serves the marks around the text. In the cell, items 0 and
// 2 are the marks and item 1 is the sampled text.
void TfrmRVFont::FormCreate() {
  TfrmRVBase::FormCreate();
  TRVStyle& S = Sample.Style();
  S.TextStyles().Clear();
  S.ParaStyles().Clear();
  TFontInfo* Main = S.TextStyles().Add();
  Main->SetStyleName("Main Text");
  // Name, size and charset last only until UpdateSample sets its own; BackColor is not set there,
  // so the sampled text keeps this background.
  Main->FontName = "Small Fonts";
  Main->Size = 6;
  Main->BackColor = clInfoBk;
  TFontInfo* Peripheral = S.TextStyles().Add();
  Peripheral->SetStyleName("Peripheral Text");
  Peripheral->FontName = "Arial";
  Peripheral->Color = clBtnShadow;
  // The sample's words are the language's, in its code page.
  Main->Charset = Peripheral->Charset = LanguageCharset();
  TParaInfo* P = S.ParaStyles().Add();
  P->SetStyleName("Main");
  P->Alignment = rvaCenter;
  P->Options = rvpaoNoWrap;
  // The pointer is kept because UpdateSample reaches the cell through it. With rv 82 high, the
  // height passed is 80.
  SampleTable = &Sample.AddSampleTable(rv->Bounds.Height() - 2, 0);
  TRVTableCellData* Cell = SampleTable->GetCell(0, 0);
  Cell->AddTextTag(">>>   ", 1, 0, 0);
  Cell->AddTextTag(LanguageMessage(323), 0, 0, 0);
  // Without this the text would start a paragraph of its own instead of standing on one line with
  // the marks.
  Cell->GetItem(1)->SetContinuesPara(true);
  Cell->AddTextTag("   <<<", 1, 0, 0);
  Cell->GetItem(2)->SetContinuesPara(true);
  // Passes on only the sender, the canvas and the item's top. The lambda holds this, so it must
  // not be called once the dialog is gone.
  Sample.Style().OnDrawStyleText = [this](TRVStyle* Sender, const std::string&, TCanvas& Canvas, int32_t, int32_t,
                                          int32_t, int32_t Top, int32_t, int32_t, TRVTextDrawStates,
                                          bool&) { rvsDrawStyleText(*Sender, Canvas, Top); };
  Sample.Changed();
}

void TfrmRVFont::rvsDrawStyleText(TRVStyle& Sender, TCanvas& Canvas, int32_t Top) {
  // The baseline across the whole sample, drawn with the first part of the cell's text.
  if (Sender.DrawnItemNo != 0) return;
  // The metrics are those of the mark's font, style 1, which UpdateSample leaves alone. The line
  // therefore does not follow the chosen offset, and the sampled text can be judged against it.
  TTextMetric M;
  if (!Canvas.GetTextMetrics(M)) return;
  Canvas.Pen().SetColor(Canvas.Font().GetColor());
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(psSolid);
  // With Top 30 and an ascent of 14 the line lies at y 44.
  Canvas.MoveTo(0, Top + M.tmAscent);
  Canvas.LineTo(Sample.View().ClientWidth() + 1, Top + M.tmAscent);
}

void TfrmRVFont::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(307);
  btnOk->Caption = LanguageMessage(204);
  btnCancel->Caption = LanguageMessage(205);
  ts1->Caption = LanguageMessagePadded(308);
  ts2->Caption = LanguageMessagePadded(309);
  // The page control holds its own copies of the tab captions, so they are renewed after the
  // sheets' captions.
  pc->Items = {ts1->Caption, ts2->Caption};
  gbStyle->Caption = LanguageMessagePadded(312);
  gbEffects->Caption = LanguageMessagePadded(318);
  gbSample->Caption = LanguageMessagePadded(323);
  gbSpacing->Caption = LanguageMessagePadded(325);
  gbVShift->Caption = LanguageMessagePadded(329);
  gbCharScale->Caption = LanguageMessagePadded(333);
  const struct {
    const char* Name;
    TRVAMessageID Id;
  } Captions[] = {{"lblFont", 310},   {"lblSize", 311},      {"lblScript", 315}, {"lblColor", 316}, {"lblSpacing", 326},
                  {"lblVShift", 330}, {"lblCharScale", 334}, {"cbB", 313},       {"cbI", 314},      {"cbU", 319},
                  {"cbO", 320},       {"cbS", 321},          {"cbAC", 322},      {"rbExp", 327},    {"rbCond", 328},
                  {"rbDown", 331},    {"rbUp", 332}};
  // The labels have no member pointers, so controls are found by the names given in the
  // constructor; a name that is not found is skipped.
  for (const auto& C : Captions)
    if (TRVDlgControl* Ctl = FindControl(C.Name)) Ctl->Caption = LanguageMessage(C.Id);
  // Row 0 has an empty name in Scripts. cmbFontClick passes the same message when it rebuilds the
  // list, so both lists begin alike.
  cmbCharset->Items[0] = LanguageMessage(317);
}

// No selection (-1) gives the same answer as the default entry, so a caller that must tell them
// apart tests ItemIndex first, as cmbFontClick does.
uint8_t TfrmRVFont::CharsetOfItem(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(cmbCharset->ItemData.size())) return DEFAULT_CHARSET;
  return static_cast<uint8_t>(cmbCharset->ItemData[static_cast<size_t>(Index)]);
}

// Searches ItemData rather than Scripts, so the answer fits whichever list the combo holds now.
int TfrmRVFont::ItemOfCharset(uint8_t Charset) const {
  const auto& Data = cmbCharset->ItemData;
  const auto It = std::find(Data.begin(), Data.end(), static_cast<int32_t>(Charset));
  return It == Data.end() ? -1 : static_cast<int>(It - Data.begin());
}

int32_t TfrmRVFont::SizeValue() const {
  int32_t V = 0;
  return ParseInt(cmbSize->Text, V) ? V : 10;
}

void TfrmRVFont::FormActivate() {
  // Must come first: the two change handlers called below return at once while this is false.
  Active_ = true;
  cmbColor->ColorDialog = ColorDialog;
  // The row is looked up from the text; a size that is not in the list leaves no row selected and
  // the text as it is.
  const auto It = std::find(cmbSize->Items.begin(), cmbSize->Items.end(), cmbSize->Text);
  cmbSize->ItemIndex = It == cmbSize->Items.end() ? -1 : static_cast<int>(It - cmbSize->Items.begin());
  // Both calls settle their radio buttons from the filled values and then update the sample.
  seSpacingChange();
  seShiftChange();
}

bool TfrmRVFont::FormKeyDown(uint16_t Key) {
  if (Key != VK_ESCAPE) return false;
  ModalResult = mrCancel;
  return true;
}

void TfrmRVFont::pcChange() {
  // The sample shows on whichever page is active.
  gbSample->Parent = CtlGetActivePage(*pc);
  // The two sheets have equal bounds, so the box keeps the same place on either.
  gbSample->Bounds = TRect{8, 196, 360, 304};
}

void TfrmRVFont::cmbFontClick() {
  if (cmbFont->ItemIndex >= 0) {
    const std::string& Face = cmbFont->Items[static_cast<size_t>(cmbFont->ItemIndex)];
    // The face's sizes (the usual list: the faces offered are scalable); the typed size stays.
    FillFontSizeCombo(*cmbSize);
    // The rows were just replaced, so the index is found anew from the text.
    const auto Size = std::find(cmbSize->Items.begin(), cmbSize->Items.end(), cmbSize->Text);
    cmbSize->ItemIndex = Size == cmbSize->Items.end() ? -1 : static_cast<int>(Size - cmbSize->Items.begin());
    // The face's scripts; the chosen one stays chosen when the face has it.
    const int Chosen = cmbCharset->ItemIndex >= 0 ? CharsetOfItem(cmbCharset->ItemIndex) : -1;
    // Replaces the ItemData that Chosen was read from, which is why Chosen is taken beforehand.
    FillScriptCombo(*cmbCharset, Face, LanguageMessage(317));
    // The test is >= 0 because charset 0, ANSI_CHARSET, is a real choice. If the new face lacks
    // the script, nothing is selected and UpdateSample falls back to the language's charset.
    cmbCharset->ItemIndex = Chosen >= 0 ? ItemOfCharset(static_cast<uint8_t>(Chosen)) : -1;
  }
  UpdateSample();
}

void TfrmRVFont::rbExpClick() {
  if (!Active_) return;
  // A direction needs an amount, so choosing one while the edit is undetermined starts it at 1.
  if (seSpacing->Indeterminate) {
    seSpacing->Indeterminate = false;
    seSpacing->Value = 1;
  }
  // Going from Expanded 35 to Condensed cuts the value to 20. Going back raises the limit to 100
  // again, but the value stays 20.
  seSpacing->MaxValue = rbCond->Checked ? 20 : 100;
  seSpacing->Value = std::min(seSpacing->Value, seSpacing->MaxValue);
  seSpacing->Text = std::to_string(seSpacing->Value);
  UpdateSample();
}

void TfrmRVFont::seSpacingChange() {
  if (!Active_) return;
  // An amount without a direction counts as expanding, and the limit returns to 100 in case
  // condensing had lowered it.
  if (!seSpacing->Indeterminate && !rbExp->Checked && !rbCond->Checked) {
    CtlSetRadioChecked(*rbExp, true);
    seSpacing->MaxValue = 100;
  } else if (seSpacing->Indeterminate) {
    // An undetermined amount has no direction, so both buttons are released.
    rbExp->Checked = rbCond->Checked = false;
  }
  UpdateSample();
}

// Both directions share the range 0 to 500, so unlike rbExpClick nothing has to be limited when
// the button changes.
void TfrmRVFont::rbUpClick() {
  if (!Active_) return;
  if (seShift->Indeterminate) {
    seShift->Indeterminate = false;
    seShift->Value = 1;
    seShift->Text = "1";
  }
  UpdateSample();
}

void TfrmRVFont::seShiftChange() {
  if (!Active_) return;
  // An amount without a direction counts as down, so a typed 3 is sampled as -3.
  if (!seShift->Indeterminate && !rbUp->Checked && !rbDown->Checked)
    CtlSetRadioChecked(*rbDown, true);
  else if (seShift->Indeterminate)
    rbUp->Checked = rbDown->Checked = false;
  UpdateSample();
}

// The selected text takes precedence, then the chosen face's own name, then the language's
// message. UpdateSample puts the result into cell item 1.
std::string TfrmRVFont::GetSampleText() const {
  if (!SampleText.empty()) return SampleText;
  if (cmbFont->ItemIndex >= 0) return cmbFont->Items[static_cast<size_t>(cmbFont->ItemIndex)];
  return LanguageMessage(324);
}

void TfrmRVFont::UpdateSample() {
  if (!Active_) return;
  // The box is rewritten only when out of range: 0 becomes 1 and 250 becomes 100. An empty box
  // stays empty, since that means undetermined, and the sample then uses size 10.
  if (!cmbSize->Text.empty()) {
    const int32_t V = SizeValue();
    if (V < 1)
      cmbSize->Text = "1";
    else if (V > 100)
      cmbSize->Text = "100";
  }
  TRVTableCellData* Cell = SampleTable->GetCell(0, 0);
  Cell->SetItemTextRaw(1, GetSampleText());
  // Only style 0 changes, so the marks beside the text keep their look for comparison.
  TFontInfo* F = Sample.Style().TextStyles().Items(0);
  F->FontName = cmbFont->ItemIndex >= 0 ? cmbFont->Items[static_cast<size_t>(cmbFont->ItemIndex)] : "Arial";
  F->Size = SizeValue();
  const uint8_t Charset =
      cmbCharset->ItemIndex >= 0 ? CharsetOfItem(cmbCharset->ItemIndex) : static_cast<uint8_t>(DEFAULT_CHARSET);
  // The default character set is the language's: the sample's words are in its code page.
  F->Charset = Charset == DEFAULT_CHARSET ? LanguageCharset() : Charset;
  TFontStyles Style;
  if (cbB->State == cbChecked) Style.Include(fsBold);
  if (cbI->State == cbChecked) Style.Include(fsItalic);
  if (cbU->State == cbChecked) Style.Include(fsUnderline);
  if (cbS->State == cbChecked) Style.Include(fsStrikeOut);
  F->Style = Style;
  F->StyleEx = static_cast<TRVFontStyles>((cbO->State == cbChecked ? rvfsOverline : 0) |
                                          (cbAC->State == cbChecked ? rvfsAllCaps : 0));
  // Up is positive and down negative: 3 with Down gives -3. An undetermined offset is sampled as
  // 0.
  F->VShift = seShift->Indeterminate ? 0 : (rbDown->Checked ? -seShift->Value : seShift->Value);
  F->Color = cmbColor->Indeterminate ? clWindowText : cmbColor->Color;
  // Condensing is negative: 4 with Condensed gives -4, with Expanded 4.
  F->CharSpacing = seSpacing->Indeterminate ? 0 : (rbCond->Checked ? -seSpacing->Value : seSpacing->Value);
  // 100 leaves the characters at their normal width.
  F->CharScale = seCharScale->Indeterminate ? 100 : seCharScale->Value;
  // Called once, after the text and the whole style are set, so the sample is not refreshed half
  // changed.
  Sample.Changed();
}

}  // namespace quillamy
