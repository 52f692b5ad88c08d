// A formatted data that answers for itself what a viewer control would: a client area of a
// fixed size in device units of its canvas, margins in screen pixels, the control flags and
// options, and optionally a vertical scroll bar that appears when the document grows taller
// than the client area (taking its width from the client). It stands in for the control
// where a document is laid out without a window: tools, tests, benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/rv_formatted_data.h"
#include "model/rv_marker_list.h"

namespace quillamy {

class TMeasuringCanvas;

class TRVFixedWidthData : public TCustomRVFormattedData {
 public:
  // Canvas null: a measuring canvas of the screen is made and owned. Style is not owned.
  explicit TRVFixedWidthData(TRVStyle* Style, TCanvas* Canvas = nullptr);
  ~TRVFixedWidthData() override;
  std::string ClassName() const override { return "TRVFixedWidthData"; }

  // Settings of the stand-in control.
  TRVStyle* Style = nullptr;
  uint16_t Flags = rvflUseJumps | rvflTrim | rvflRoot | rvflCanUseStylePPI;
  TRVOptions Options = 0;
  TRVFOptions RVFOptions = 0;
  TRVFWarnings RVFWarnings = 0;
  TRVBiDiMode BiDiMode = rvbdUnspecified;
  int32_t ClientWidth = 600;  // device units
  int32_t ClientHeight = 400;
  int32_t LeftMargin = 5;  // screen pixels
  int32_t RightMargin = 5;
  int32_t TopMargin = 5;
  int32_t BottomMargin = 5;
  int32_t MinTextWidth = 0;
  int32_t MaxTextWidth = 0;
  // Width of the simulated vertical scroll bar; 0: none ever appears.
  int32_t VScrollBarWidth = 0;
  bool VScrollBarVisible = false;
  int32_t VOffs = 0;
  // What the last SetDocumentAreaSize received.
  int32_t AreaWidth = 0;
  int32_t AreaHeight = 0;
  // Number of Format passes that did layout (for the scroll-bar case).
  int LayoutPasses = 0;
  // The rectangles invalidated since the list was last emptied (client coordinates).
  std::vector<TRect> Invalidated;

  TRVStyle* GetRVStyle() const override { return Style; }
  TRVOptions GetOptions() const override { return Options; }
  TRVFOptions GetRVFOptions() const override { return RVFOptions; }
  void SetRVFOptions(TRVFOptions Value) override { RVFOptions = Value; }
  TRVFWarnings GetRVFWarnings() const override { return RVFWarnings; }
  void SetRVFWarnings(TRVFWarnings Value) override { RVFWarnings = Value; }
  void SetOptions(TRVOptions Value) override { Options = Value; }
  uint16_t GetFlags() const override { return Flags; }
  void SetFlags(uint16_t Value) override { Flags = Value; }
  TRVBiDiMode GetBiDiMode() const override { return BiDiMode; }
  void DoURLNeeded(int, std::string&) override {}
  void DoControlAction(TRVControlAction, int, TControl*&) override {}
  TRVMarkerList* GetMarkers(bool AllowCreate) override { return Markers_.Get(AllowCreate, GetPrevMarkers()); }
  void DestroyMarkers() override { Markers_.Destroy(); }

  int32_t GetAreaWidth() override { return AreaWidth; }
  int32_t GetLeftMargin() override { return LeftMargin; }
  int32_t GetRightMargin() override { return RightMargin; }
  int32_t GetTopMargin() override { return TopMargin; }
  int32_t GetBottomMargin() override { return BottomMargin; }
  int32_t GetMinTextWidth() override { return MinTextWidth; }
  int32_t GetMaxTextWidth() override { return MaxTextWidth; }
  int32_t GetWidth() override { return ClientWidth - (VScrollBarVisible ? VScrollBarWidth : 0); }
  int32_t GetHeight() override { return ClientHeight; }
  void SetDocumentAreaSize(int32_t Width, int32_t Height, bool UpdateScrollBars) override;
  void AdjustVScrollUnits() override { ++LayoutPasses; }
  int32_t GetVOffs() override { return VOffs; }
  void ScrollTo(int32_t Y, bool Redraw) override;
  void HScrollTo(int32_t X) override { (void)X; }
  int32_t GetVSmallStep() override { return 10; }
  TCanvas* GetCanvas() override { return Canvas_; }
  TColor GetColor() override { return clWindow; }
  void InvalidateControlRect(const TRect& R) override { Invalidated.push_back(R); }

  // Lays the whole document out.
  void FormatAll() { Format({.Force = true}); }

 private:
  std::unique_ptr<TMeasuringCanvas> OwnCanvas_;
  TCanvas* Canvas_ = nullptr;
  TRVRootMarkers Markers_;
};

}  // namespace quillamy
