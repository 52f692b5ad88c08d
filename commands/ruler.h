// The horizontal ruler control: page margins, the first, left (hanging) and right indent
// markers, tab stops and the columns of a table being edited, scaled in one of six units. It
// is an engine control behind a window host like the editor: it paints on our canvas,
// hit-tests and drags its items with the mouse and reports each change through an overridable
// notification that fires the event of the same meaning. It knows nothing about documents; the
// editor binding derives from it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/host/ruler_texts.h"
#include "platform/host/window_host.h"

namespace quillamy {

enum TRulerUnits : uint8_t { ruInches, ruCentimeters, ruMillimeters, ruPicas, ruPoints, ruPixels };
enum TBiDiModeRuler : uint8_t { bmUseBiDiMode, bmLeftToRight, bmRightToLeft };
enum TTabAlign : uint8_t { taLeftAlign, taCenterAlign, taRightAlign, taDecimalAlign, taWordBarAlign };
enum TTablePosition : uint8_t { tpAbsolute, tpFromFirstIndent, tpFromLeftIndent, tpFromMargin };

struct TRulerTab {
  double Position = 0;
  TTabAlign Align = taLeftAlign;
};

// One slot of the edited row: its drawn width (-1: the continuation of a merged cell) and the
// width of its column that places the column markers (-1: not known).
struct TRulerCell {
  double CellWidth = 0;
  double PositionWidth = -1;
};

class TRulerTableEditor {
 public:
  bool Active = false;
  int CellIndex = 0;
  double BorderHSpacing = 0;
  double BorderWidth = 0;
  double CellBorderWidth = 0;
  double CellHSpacing = 0;
  double CellPadding = 0;
  double FirstIndent = 0;
  double LeftIndent = 0;
  double RightIndent = 0;
  double TableLeft = 0;
  double TableWidth = 0;
  TTablePosition TablePosition = tpAbsolute;
  std::vector<TRulerCell> Cells;
  bool CellsFilled = false;

  // The last column drag: how far the border moved, which column's right border it was and
  // whether the following columns moved along (Shift held).
  double DragOffset = 0;
  int DraggedColumn = -1;
  bool DragKeepsNext = false;

  // The left edge of column Col's cell content area (ruler units, before padding) and the
  // position of the border to its right.
  double CellLeft(int Col) const;
  double ColumnBorder(int Col) const;
};

// What the mouse can take hold of.
enum TRulerItemKind : uint8_t {
  rikNone,
  rikLeftMargin,
  rikRightMargin,
  rikFirstIndent,
  rikHangingIndent,
  rikLeftIndent,
  rikRightIndent,
  rikTab,
  rikColumn
};

struct TRulerHit {
  TRulerItemKind Kind = rikNone;
  int Index = -1;  // the tab or the column
};

class TRuler : public TWindowClient {
 public:
  using TNotifyEvent = std::function<void(TRuler* Sender)>;
  using TRulerItemEvent = std::function<void(TRuler* Sender, int32_t X)>;
  using TRulerItemMoveEvent = std::function<void(TRuler* Sender, int32_t X, bool Removing)>;

  TRuler();
  ~TRuler() override;
  TRuler(const TRuler&) = delete;
  TRuler& operator=(const TRuler&) = delete;

  // Published values, in program units (UnitsProgram).
  double LeftMargin = 2.54;
  double RightMargin = 2.54;
  double FirstIndent = 0;
  double LeftIndent = 0;
  double RightIndent = 0;
  double DefaultTabWidth = 1.27;
  // Pixels between the control's left edge and the page's (right edge when right to left).
  int32_t Inset = 10;
  TBiDiModeRuler BiDiModeRuler = bmUseBiDiMode;
  // The control's own reading direction (bmUseBiDiMode follows it).
  bool ControlRightToLeft = false;
  TRulerUnits UnitsProgram = ruCentimeters;
  std::vector<TRulerTab> Tabs;
  TRulerTableEditor TableEditor;
  TRulerTexts RulerTexts;
  bool Flat = false;
  // Pixels per inch of the screen the values are converted for.
  int ScreenPixelsPerInch = 96;
  // The width over which the margins are drawn (program units).
  double PageWidth = 21.0;

  // Screen pixels per program unit.
  double Factor() const;
  static double UnitsPerInch(TRulerUnits Units, int ScreenPixelsPerInch);
  bool RulerRightToLeft() const;

  TWindowHost* GetHost() const { return Host_; }
  void Invalidate();
  // The client x of a value measured from the page's leading edge, and back.
  int32_t ValueToX(double Value) const;
  double XToValue(int32_t X) const;
  TRulerHit HitTest(int32_t X, int32_t Y) const;
  // What a drag of the item has moved so far (for tests and the hint).
  bool Dragging() const { return Drag_.Kind != rikNone; }

  // Events, fired by the notifications below.
  TNotifyEvent OnBiDiModeChanged;
  TNotifyEvent OnIndentChanged;
  TNotifyEvent OnMarginChanged;
  TNotifyEvent OnTabChanged;
  TNotifyEvent OnTableColumnChanged;
  TRulerItemEvent OnRulerItemSelect;
  TRulerItemMoveEvent OnRulerItemMove;
  TNotifyEvent OnRulerItemRelease;

  // Overridable notifications; each fires its event.
  virtual void DoBiDiModeChanged();
  virtual void DoIndentChanged();
  virtual void DoMarginChanged();
  virtual void DoTabChanged();
  virtual void DoTableColumnChanged();
  virtual void DoRulerItemSelect(int32_t X);
  virtual void DoRulerItemMove(int32_t X, bool Removing);
  virtual void DoRulerItemRelease();
  void SetBiDiModeRuler(TBiDiModeRuler Value);

  // Paints the whole control on Canvas (Width x Height client pixels).
  void Paint(TCanvas& Canvas, int32_t Width, int32_t Height);

  // TWindowClient.
  void HostAttached(TWindowHost& Host) override { Host_ = &Host; }
  void HostDetached() override { Host_ = nullptr; }
  void HostPaint(TCanvas& Canvas, const TRect& Rect) override;
  void HostResized() override { Invalidate(); }
  void HostMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void HostMouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void HostMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void HostMouseLeave() override;

 protected:
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;

 private:
  struct TDrag {
    TRulerItemKind Kind = rikNone;
    int Index = -1;
    int32_t StartX = 0;
    double StartValue = 0;
    bool Removing = false;
  };
  // Where an item is now (client x) and its hint.
  int32_t ItemX(const TRulerHit& Hit) const;
  std::string HintOf(const TRulerHit& Hit) const;
  // The leading edge of the area indents are measured from (the margin, or the edited cell's
  // content), and the trailing one.
  double IndentBase() const;
  double IndentEnd() const;
  void MoveDragTo(int32_t X, int32_t Y);
  TWindowHost* Host_ = nullptr;
  TDrag Drag_;
  std::string ShownHint_;
};

}  // namespace quillamy
