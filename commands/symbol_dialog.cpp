/*
 * Builds the symbol picker and keeps its grid, magnifier, code line and OK button in step. The
 * shared state is the font, the charset, the focused cell (Col, Row) and the first visible row
 * TopRow. Font and charset choices pass through cmbFontClick, FillCharsets and cmbCharsetClick;
 * clicks, keys and resizing end in dgSelectCell, which limits the cell, scrolls it into view and
 * calls UpdateSelection. UpdateSelection derives what is shown from that state, while PaintGrid
 * draws the visible rows and records the painted area by which the magnifier is placed.
 */
#include "commands/symbol_dialog.h"

#include <algorithm>

#include "platform/fonts/face_names.h"
#include "platform/fonts/font_matcher.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/host/window_host.h"

namespace quillamy {

namespace {

constexpr uint8_t SymbolCharsetNo = 2;

// The single-byte sets a face offers: a symbol face its own, a text face the common scripts.
std::vector<std::pair<std::string, uint8_t>> ScriptsOf(const std::string& FontName) {
  std::string Lower = FontName;
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char holds for bytes above 127.
  std::transform(Lower.begin(), Lower.end(), Lower.begin(), [](unsigned char C) { return std::tolower(C); });
  // A match anywhere in the name counts, so "Wingdings 2" is a symbol face, and so is a text-like
  // name that merely contains "symbol".
  if (Lower.find("symbol") != std::string::npos || Lower.find("wingding") != std::string::npos ||
      Lower.find("dingbat") != std::string::npos || Lower.find("webding") != std::string::npos)
    return {{"Symbol", SymbolCharsetNo}};
  return {{"Western", 0}, {"Central European", 238}, {"Cyrillic", 204},
          {"Greek", 161}, {"Turkish", 162},          {"Baltic", 186}};
}

}  // namespace

TfrmRVInsertSymbol::TfrmRVInsertSymbol() {
  Caption = "Insert Symbol";
  ClientWidth = 560;
  ClientHeight = 363;
  Sizeable = true;
  OnResize = [this] { FormResize(); };
  AddControl(ckLabel, "lblFont", nullptr, TRect{8, 12, 76, 28});
  cmbFont = &AddControl(ckFontNameCombo, "cmbFont", nullptr, TRect{80, 8, 280, 30});
  cmbFont->DropDownList = true;
  cmbFont->DropDownRows = 20;
  for (const std::u16string& F : TFontMatcher::TrueTypeFamilies()) cmbFont->Items.push_back(FaceNameToBytes(F));
  // "Symbol" is put in front when the system does not list it, so the list has at least one entry
  // and index 0 is a valid fallback in Init.
  if (std::find(cmbFont->Items.begin(), cmbFont->Items.end(), "Symbol") == cmbFont->Items.end())
    cmbFont->Items.insert(cmbFont->Items.begin(), "Symbol");
  cmbFont->OnChange = [this] { cmbFontClick(); };
  AddControl(ckLabel, "lblCharset", nullptr, TRect{290, 12, 370, 28}).Anchors = akTop | akRight;
  cmbCharset = &AddControl(ckScriptCombo, "cmbCharset", nullptr, TRect{374, 8, 552, 30});
  cmbCharset->Anchors = akTop | akRight;
  cmbCharset->OnChange = [this] { cmbCharsetClick(); };
  dg = &AddControl(ckPanel, "dg", nullptr, TRect{8, 40, 552, 40 + VisibleRows * (CellHeight + 1)});
  dg->OnPaint = [this](TCanvas& Canvas, const TRect& R) { PaintGrid(Canvas, R); };
  dg->OnMouseDown = [this](int X, int Y, const TRect& R) { dgMouseDown(X, Y, R); };
  dg->OnKeyDown = [this](uint16_t Key) { return dgKeyDown(Key); };
  dg->OnEnter = [this] { dgEnter(); };
  dg->OnScroll = [this] { dgTopLeftChanged(dg->ScrollPos); };
  dg->ScrollPage = VisibleRows;
  dg->Anchors = akLeft | akTop | akRight | akBottom;
  // Until the first paint there is no client rectangle, so the whole panel stands in for it and
  // Init below can already place the magnifier.
  GridClient_ = TRect{0, 0, dg->Bounds.Width(), dg->Bounds.Height()};
  // Made after the grid, so that it floats over it.
  ZoomPanel = &AddControl(ckPanel, "ZoomPanel", nullptr, TRect{0, 0, 0, 0});
  ZoomPanel->Visible = false;
  ZoomPanel->HitTransparent = true;
  ZoomPanel->OnPaint = [this](TCanvas& Canvas, const TRect& R) { Zoom.Paint(Canvas, R); };
  Label1 = &AddControl(ckLabel, "Label1", nullptr, TRect{8, 300, 400, 316});
  Label1->Anchors = akLeft | akBottom;
  btnOk = &AddControl(ckButton, "btnOk", nullptr, TRect{396, 328, 471, 353});
  btnOk->ModalResult = mrOk;
  btnOk->Default = true;
  btnOk->Anchors = akRight | akBottom;
  TRVDlgControl& Cancel = AddControl(ckButton, "btnCancel", nullptr, TRect{477, 328, 552, 353});
  Cancel.ModalResult = mrCancel;
  Cancel.Cancel = true;
  Cancel.Anchors = akRight | akBottom;
  FormCreate();
  // Runs last because it ends in UpdateSelection, which uses the label, the button and the
  // magnifier made above. Code 183 is 151 cells after the first one: 151 / 28 gives row 5, 151 %
  // 28 gives column 11.
  Init(183, "Symbol", SymbolCharsetNo);
}

void TfrmRVInsertSymbol::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(356);
  btnOk->Caption = LanguageMessage(207);
  FindControl("btnCancel")->Caption = LanguageMessage(205);
  FindControl("lblFont")->Caption = LanguageMessage(357);
  FindControl("lblCharset")->Caption = LanguageMessage(358);
  // FillCharsets stored the Unicode entry's name as text, so it is replaced here. The check on
  // charset 1 keeps the name of a single-byte set from being overwritten when Unicode is not
  // offered.
  if (!cmbCharset->Items.empty() && !Charsets_.empty() && Charsets_[0] == 1)
    cmbCharset->Items[0] = LanguageMessage(359);
}

// Rebuilds the list and Charsets_ side by side, so that an item's index finds its charset. The
// current charset stays chosen if the font offers it, otherwise the first item is; SymbolCharset
// itself changes when cmbCharsetClick reads the item back.
void TfrmRVInsertSymbol::FillCharsets() {
  const uint8_t Keep = SymbolCharset;
  cmbCharset->Items.clear();
  Charsets_.clear();
  if (AllowUnicode_) {
    cmbCharset->Items.push_back(LanguageMessage(359));
    Charsets_.push_back(1);
  }
  if (AllowSingleByte_)
    for (const auto& [Name, Charset] : ScriptsOf(SymbolFontName)) {
      cmbCharset->Items.push_back(Name);
      Charsets_.push_back(Charset);
    }
  // With neither kind allowed the list is empty and the index is -1, which cmbCharsetClick checks
  // before it reads Charsets_.
  cmbCharset->ItemIndex = Charsets_.empty() ? -1 : 0;
  for (size_t I = 0; I < Charsets_.size(); ++I)
    if (Charsets_[I] == Keep) cmbCharset->ItemIndex = static_cast<int>(I);
}

void TfrmRVInsertSymbol::cmbFontClick() {
  if (cmbFont->ItemIndex < 0) return;
  SymbolFontName = cmbFont->Items[static_cast<size_t>(cmbFont->ItemIndex)];
  cmbFont->Text = SymbolFontName;
  Zoom.FontName = SymbolFontName;
  FillCharsets();
}

void TfrmRVInsertSymbol::cmbCharsetClick() {
  if (cmbCharset->ItemIndex >= 0) SymbolCharset = Charsets_[static_cast<size_t>(cmbCharset->ItemIndex)];
  Zoom.Charset = SymbolCharset;
  // Col and Row survive a change of charset, so cell (11, 5) stays code 183. Unicode row 100 does
  // not exist in a single-byte set and becomes row 7.
  if (Row >= RowCount()) Row = RowCount() - 1;
  dgSelectCell(Col, Row);
}

// The order matters: the charset is set first so that cmbFontClick, through FillCharsets, can look
// for it; cmbCharsetClick then takes over the item found. A charset the font lacks, such as 204
// with "Symbol", is thereby replaced by the first one listed.
void TfrmRVInsertSymbol::Init(uint16_t Code, const std::string& FontName, uint8_t Charset) {
  auto It = std::find(cmbFont->Items.begin(), cmbFont->Items.end(), FontName);
  cmbFont->ItemIndex = It == cmbFont->Items.end() ? 0 : static_cast<int>(It - cmbFont->Items.begin());
  SymbolCharset = Charset;
  cmbFontClick();
  cmbCharsetClick();
  // Code 0 means no character and starts at the space. Codes from 1 to 31 give a negative column,
  // which dgSelectCell limits to the first cell.
  const int C = Code == 0 ? 32 : Code;
  dgSelectCell((C - 32) % GridColumns, (C - 32) / GridColumns);
}

void TfrmRVInsertSymbol::SetSymbolType(bool AllowUnicode, bool AllowSingleByte) {
  AllowUnicode_ = AllowUnicode;
  AllowSingleByte_ = AllowSingleByte;
  // Unicode is the one charset left, so it is set before FillCharsets searches for the current
  // one.
  if (!AllowSingleByte) SymbolCharset = 1;
  FillCharsets();
  cmbCharset->Visible = AllowSingleByte;
  FindControl("lblCharset")->Visible = AllowSingleByte;
  cmbCharsetClick();
}

void TfrmRVInsertSymbol::GetResult(uint16_t& Code, std::string& FontName, uint8_t& Charset) const {
  // The cast loses nothing for a cell that can be confirmed: UpdateSelection disables the OK
  // button for codes above 65535.
  Code = static_cast<uint16_t>(CellCode(Col, Row));
  FontName = SymbolFontName;
  Charset = SymbolCharset;
}

// Out-of-range cells are limited, not refused, and the key and resize handlers rely on this.
// Scrolling is the least that shows the cell: with TopRow 0, row 10 sets TopRow to 3, so that rows
// 3 to 10 are visible.
void TfrmRVInsertSymbol::dgSelectCell(int NewCol, int NewRow) {
  Col = std::clamp(NewCol, 0, GridColumns - 1);
  Row = std::clamp(NewRow, 0, RowCount() - 1);
  if (Row < TopRow) TopRow = Row;
  if (Row >= TopRow + VisibleRows) TopRow = Row - VisibleRows + 1;
  UpdateSelection();
}

void TfrmRVInsertSymbol::dgMouseDown(int X, int Y, const TRect& ClientRect) {
  GridClient_ = ClientRect;
  GridBarWidth_ = dg->Bounds.Width() - ClientRect.Width();
  // Cells have whole-pixel sizes as in PaintGrid, so a strip may remain at the right and bottom.
  // At a width of 527 a cell is 18 wide, the columns end at 504, and clicks beyond that are
  // ignored.
  const int W = std::max(1, ClientRect.Width() / GridColumns);
  const int H = std::max(1, ClientRect.Height() / VisibleRows);
  if (X < 0 || Y < 0 || X >= W * GridColumns || Y >= H * VisibleRows) return;
  const int NewRow = TopRow + Y / H;
  if (NewRow >= RowCount()) return;
  dgSelectCell(X / W, NewRow);
}

// A handled key returns true even when the focus cannot move, as with Left in the very first cell.
// Vertical moves may ask for rows outside the grid, since dgSelectCell limits them.
bool TfrmRVInsertSymbol::dgKeyDown(uint16_t Key) {
  switch (Key) {
    case VK_LEFT:
      // Left of the first column is the last cell of the row above, as the grid reads.
      if (Col > 0)
        dgSelectCell(Col - 1, Row);
      else if (Row > 0)
        dgSelectCell(GridColumns - 1, Row - 1);
      return true;
    case VK_RIGHT:
      if (Col < GridColumns - 1)
        dgSelectCell(Col + 1, Row);
      else if (Row < RowCount() - 1)
        dgSelectCell(0, Row + 1);
      return true;
    case VK_UP:
      dgSelectCell(Col, Row - 1);
      return true;
    case VK_DOWN:
      dgSelectCell(Col, Row + 1);
      return true;
    case VK_PRIOR:
      dgSelectCell(Col, Row - VisibleRows);
      return true;
    case VK_NEXT:
      dgSelectCell(Col, Row + VisibleRows);
      return true;
    case VK_HOME:
      dgSelectCell(0, Row);
      return true;
    case VK_END:
      dgSelectCell(GridColumns - 1, Row);
      return true;
    default:
      return false;
  }
}

void TfrmRVInsertSymbol::FormResize() {
  // The grid has its new size before it paints: its scroll bar keeps its width.
  GridClient_ = TRect{0, 0, std::max(1, dg->Bounds.Width() - GridBarWidth_), dg->Bounds.Height()};
  dgSelectCell(Col, Row);
}

void TfrmRVInsertSymbol::dgTopLeftChanged(int NewTopRow) {
  // Goes to UpdateSelection directly, because dgSelectCell would scroll straight back to the
  // focused cell.
  TopRow = NewTopRow;
  UpdateSelection();
}

void TfrmRVInsertSymbol::dgEnter() {
  // Nothing here resets the flag, so the magnifier stays on after the focus leaves the grid.
  ZoomShown_ = true;
  UpdateSelection();
}

void TfrmRVInsertSymbol::UpdateSelection() {
  // TopRow may come from a longer range: after row 2000 of Unicode, a single-byte set with its 8
  // rows forces it back to 0.
  TopRow = std::clamp(TopRow, 0, std::max(0, RowCount() - VisibleRows));
  dg->ScrollMax = std::max(0, RowCount() - VisibleRows);
  dg->ScrollPos = TopRow;
  const int Code = CellCode(Col, Row);
  btnOk->Enabled = true;
  if (SymbolCharset == 1) {
    // Unicode's last row starts at code 65524, so its columns 12 to 27 lie past 65535. These 16
    // cells can be focused but not confirmed.
    if (Code > 65535) {
      Label1->Caption = LanguageMessage(362);
      btnOk->Enabled = false;
    } else {
      std::string S = LanguageMessage(361);
      if (const size_t P = S.find("%d"); P != std::string::npos) S.replace(P, 2, std::to_string(Code));
      Label1->Caption = S;
    }
  } else {
    std::string S = LanguageMessage(360);
    if (const size_t P = S.find("%d"); P != std::string::npos) S.replace(P, 2, std::to_string(Code));
    Label1->Caption = S;
  }
  // The magnifier: the cell grown by 10 pixels on every side, in the form's coordinates.
  Zoom.Text.clear();
  Zoom.TextW.clear();
  if (SymbolCharset == 1) {
    if (Code <= 65535) Zoom.TextW.assign(1, static_cast<char16_t>(Code));
  } else {
    Zoom.Text.assign(1, static_cast<char>(Code));
  }
  const int W = std::max(1, GridClient_.Width() / GridColumns);
  const int H = std::max(1, GridClient_.Height() / VisibleRows);
  const int Left = dg->Bounds.Left + GridClient_.Left + Col * W;
  const int Top = dg->Bounds.Top + GridClient_.Top + (Row - TopRow) * H;
  // The bounds must be set before the character is measured, because their height decides the font
  // height. Cells 21 pixels high give a magnifier of 41 and a font of 31.
  ZoomPanel->Bounds = TRect{Left - 10, Top - 10, Left + W + 10, Top + H + 10};
  Zoom.BaseWidth = ZoomPanel->Bounds.Width();
  // A character wider than the magnifier (a long dash, a ligature) widens it to its own width.
  if (const int Wide = Zoom.TextWidth(ZoomPanel->Bounds.Height()); Wide > Zoom.BaseWidth)
    ZoomPanel->Bounds.Right = ZoomPanel->Bounds.Left + Wide;
  // A focused cell scrolled out of sight takes its magnifier with it.
  ZoomPanel->Visible = ZoomShown_ && Row >= TopRow && Row < TopRow + VisibleRows;
}

// Shared by TextWidth and Paint so that the width measured is the width drawn.
void TZoomPanel::SetFont(TCanvas& Canvas, int Height) const {
  Canvas.Font().SetName(FontName);
  Canvas.Font().SetCharset(Charset);
  Canvas.Font().SetStyle(TFontStyles());
  Canvas.Font().SetHeight(std::max(1, Height - 10));
}

int TZoomPanel::TextWidth(int Height) const {
  if (TextW.empty() && Text.empty()) return 0;
  // The bitmap of one pixel only lends a canvas to measure on, as there is none at hand outside
  // painting.
  TBitmap Measure;
  Measure.SetSize(1, 1);
  TCanvas& Canvas = Measure.Canvas();
  SetFont(Canvas, Height);
  return TextW.empty() ? Canvas.TextWidth(Text) : Canvas.TextWidthW(TextW);
}

void TZoomPanel::Paint(TCanvas& Canvas, const TRect& ClientRect) const {
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clHighlight);
  Canvas.Pen().SetColor(clActiveBorder);
  Canvas.Rectangle(ClientRect.Left, ClientRect.Top, ClientRect.Right, ClientRect.Bottom);
  SetFont(Canvas, ClientRect.Height());
  Canvas.Font().SetColor(clHighlightText);
  // A clear brush keeps the text from painting its own background box over the highlight.
  Canvas.Brush().SetStyle(bsClear);
  if (!TextW.empty()) {
    Canvas.TextOutW((ClientRect.Width() - Canvas.TextWidthW(TextW)) / 2,
                    (ClientRect.Height() - Canvas.TextHeight("W")) / 2, TextW);
  } else if (!Text.empty()) {
    Canvas.TextOut((ClientRect.Width() - Canvas.TextWidth(Text)) / 2,
                   (ClientRect.Height() - Canvas.TextHeight(Text)) / 2, Text);
  }
}

void TfrmRVInsertSymbol::PaintGrid(TCanvas& Canvas, const TRect& ClientRect) {
  // Recorded for UpdateSelection, which places the magnifier by it, and for FormResize, which
  // subtracts the bar's width before the next paint.
  GridClient_ = ClientRect;
  GridBarWidth_ = dg->Bounds.Width() - ClientRect.Width();
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clWindow);
  Canvas.FillRect(ClientRect);
  const int W = ClientRect.Width() / GridColumns;
  const int H = std::max(1, ClientRect.Height() / VisibleRows);
  Canvas.Font().SetName(SymbolFontName);
  Canvas.Font().SetCharset(SymbolCharset);
  Canvas.Font().SetStyle(TFontStyles());
  Canvas.Font().SetColor(clWindowText);
  // The size is a 32nd of the smaller of the width and twice the height, rounded to nearest by the
  // added 160. An area of 527 by 168 gives (336 * 10 + 160) / 320 = 11.
  Canvas.Font().SetSize(std::max(1, (std::min(ClientRect.Width(), 2 * ClientRect.Height()) * 10 + 160) / 320));
  Canvas.Pen().SetColor(clBtnFace);
  for (int R = 0; R < VisibleRows && TopRow + R < RowCount(); ++R)
    for (int C = 0; C < GridColumns; ++C) {
      const TRect Cell{C * W, R * H, C * W + W, R * H + H};
      const bool Focused = TopRow + R == Row && C == Col;
      if (Focused) {
        Canvas.Brush().SetColor(clHighlight);
        Canvas.FillRect(Cell);
      }
      // Rectangle leaves out its right and bottom edge, so the extra pixel makes neighbouring
      // cells share one grid line instead of leaving gaps.
      Canvas.Rectangle(Cell.Left, Cell.Top, Cell.Right + 1, Cell.Bottom + 1);
      const int Code = CellCode(C, TopRow + R);
      Canvas.Brush().SetStyle(bsClear);
      Canvas.Font().SetColor(Focused ? clHighlightText : clWindowText);
      if (SymbolCharset == 1) {
        if (Code <= 65535) {
          const std::u16string S(1, static_cast<char16_t>(Code));
          Canvas.TextOutW(Cell.Left + (W - Canvas.TextWidthW(S)) / 2, Cell.Top + (H - Canvas.TextHeight("W")) / 2, S);
        }
      } else {
        const std::string S(1, static_cast<char>(Code));
        Canvas.TextOut(Cell.Left + (W - Canvas.TextWidth(S)) / 2, Cell.Top + (H - Canvas.TextHeight(S)) / 2, S);
      }
      // Undoes the clear style and the highlight colour, or the next cell would be left unfilled
      // or filled as if focused.
      Canvas.Brush().SetStyle(bsSolid);
      Canvas.Brush().SetColor(clWindow);
    }
}

}  // namespace quillamy
