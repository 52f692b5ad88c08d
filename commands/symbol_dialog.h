// "Insert Symbol": one character of a chosen font from a grid of 28 columns, from a single-byte
// character set (codes 32 to 255, 8 rows) or from the 16-bit Unicode range (2340 rows; charset
// 1 stands for Unicode). The grid paints through the engine's font layer.
#pragma once

#include <cstdint>

#include "commands/dialog_base.h"

namespace quillamy {

// The magnifier over the focused cell: the cell's character, large, on the highlight colour.
// Its record lets clicks through to the grid under it.
class TZoomPanel {
 public:
  void Paint(TCanvas& Canvas, const TRect& ClientRect) const;
  // The character's width in a magnifier of that height (0: no character).
  int TextWidth(int Height) const;
  int BaseWidth = 0;
  std::string FontName;
  uint8_t Charset = 1;
  // The character: single-byte sets in Text, Unicode in TextW (empty: none).
  std::string Text;
  std::u16string TextW;

 private:
  void SetFont(TCanvas& Canvas, int Height) const;
};

class TfrmRVInsertSymbol : public TfrmRVBase {
 public:
  static constexpr int GridColumns = 28;
  static constexpr int UnicodeRows = 2340;
  static constexpr int SingleByteRows = 8;
  static constexpr int CellWidth = 32;
  static constexpr int CellHeight = 20;
  static constexpr int VisibleRows = 8;

  TfrmRVInsertSymbol();
  std::string ClassName() const override { return "TfrmRVInsertSymbol"; }
  void Localize() override;

  // Font (the first listed when not installed), charset and the focused cell of Code.
  void Init(uint16_t Code, const std::string& FontName, uint8_t Charset);
  void SetSymbolType(bool AllowUnicode, bool AllowSingleByte);
  void GetResult(uint16_t& Code, std::string& FontName, uint8_t& Charset) const;

  void cmbFontClick();
  void cmbCharsetClick();
  // Focuses a cell (scrolling it into view) and updates the code line and the Insert button.
  void dgSelectCell(int Col, int Row);
  // The grid worked by the user: a click on a cell focuses it; the arrow keys, Page Up and
  // Page Down, Home and End move the focus (true when the key was one of them); scrolling
  // moves the rows shown and keeps the focus.
  void dgMouseDown(int X, int Y, const TRect& ClientRect);
  bool dgKeyDown(uint16_t Key);
  void dgTopLeftChanged(int NewTopRow);
  // The user resized the dialog: the grid's cells grow with it, the magnifier follows.
  void FormResize();
  // The focus entered the grid: the magnifier shows from now on.
  void dgEnter();
  // The code of a cell: row x 28 + column + 32 (above 65535 in the last Unicode rows).
  static int CellCode(int Col, int Row) { return Row * GridColumns + Col + 32; }
  int RowCount() const { return SymbolCharset == 1 ? UnicodeRows : SingleByteRows; }

  std::string SymbolFontName;
  uint8_t SymbolCharset = 1;
  int Col = 0;
  int Row = 0;
  int TopRow = 0;
  TRVDlgControl* cmbFont = nullptr;
  TRVDlgControl* cmbCharset = nullptr;
  TRVDlgControl* dg = nullptr;
  TRVDlgControl* Label1 = nullptr;
  TRVDlgControl* btnOk = nullptr;
  TRVDlgControl* ZoomPanel = nullptr;
  TZoomPanel Zoom;

 private:
  void PaintGrid(TCanvas& Canvas, const TRect& ClientRect);
  // The code line, the Insert button, the grid's scroll bar and the magnifier for the focused cell.
  void UpdateSelection();
  // The grid's painted area (its client rectangle less the scroll bar), as last painted or clicked.
  TRect GridClient_;
  // The grid's width beside its painted area (its scroll bar).
  int GridBarWidth_ = 0;
  bool ZoomShown_ = false;
  void FillCharsets();
  bool AllowUnicode_ = true;
  bool AllowSingleByte_ = true;
  // The charsets behind cmbCharset's items.
  std::vector<uint8_t> Charsets_;
};

}  // namespace quillamy
