// A viewer without a window for tests: it keeps the settings a viewer control keeps, a
// canvas, a client size and a plain vertical scroll position, and owns its document data.
#pragma once

#include <memory>
#include <string>

#include "layout/rv_viewer_data.h"
#include "layout/rv_viewer_document.h"
#include "model/rv_background.h"
#include "model/rv_style.h"
#include "platform/graphics/measuring_canvas.h"

namespace quillamy::test {

// Backs most of the document interface with public fields: a test sets a field or calls a setter,
// and the data object reads the value back through the getters while it formats. Calls that would
// need a window do nothing, return null or only count. The style, and a canvas that is passed in,
// are borrowed and must outlive the viewer.
class TTestViewer : public TRVViewerDocument {
 public:
  explicit TTestViewer(TRVStyle* AStyle, TCanvas* ACanvas = nullptr) : Style(AStyle), Canvas(ACanvas) {
    // With no canvas given the viewer makes its own measuring one at 96 ppi, so layout results
    // don't depend on the machine's screen.
    if (!Canvas) {
      OwnCanvas = std::make_unique<TMeasuringCanvas>(TDeviceCaps::ForResolution(96));
      Canvas = OwnCanvas.get();
    }
    // Comes last because the data object is handed this viewer: by now the fields have their
    // defaults and Canvas is not null.
    Data = std::make_unique<TViruZoviRVData>(this);
  }
  // Background and the settings are declared after Data, so plain member destruction would end
  // them first. Resetting here lets the data go while the viewer it points to is still whole.
  ~TTestViewer() override { Data.reset(); }

  TViruZoviRVData* GetRVData() override { return Data.get(); }
  TCustomViruZovi* GetViewer() override { return nullptr; }
  TObject* GetControlObject() override { return nullptr; }
  TRVStyle* GetStyle() override { return Style; }
  TRVOptions GetOptions() override { return Options; }
  void SetOptions(TRVOptions Value) override { Options = Value; }
  TRVFOptions GetRVFOptions() override { return RVFOptions; }
  void SetRVFOptions(TRVFOptions Value) override { RVFOptions = Value; }
  TRVRTFOptions GetRTFOptions() override { return RTFOptions; }
  void SetRTFOptions(TRVRTFOptions Value) override { RTFOptions = Value; }
  TRVFWarnings GetRVFWarnings() override { return RVFWarnings; }
  void SetRVFWarnings(TRVFWarnings Value) override { RVFWarnings = Value; }
  TRVFReaderStyleMode GetRVFTextStylesReadMode() override { return rvf_sInsertMerge; }
  TRVFReaderStyleMode GetRVFParaStylesReadMode() override { return rvf_sInsertMerge; }
  uint16_t GetFlags() override { return Flags; }
  void SetFlags(uint16_t Value) override { Flags = Value; }
  TRVBiDiMode GetBiDiMode() override { return BiDiMode; }
  void SetBiDiMode(TRVBiDiMode Value) override { BiDiMode = Value; }
  std::string GetDelimiters() override { return " .;,:(){}\""; }
  TColor GetColor() override { return Color; }
  void SetColor(TColor Value) override { Color = Value; }
  TTextLayout GetVAlign() override { return VAlign; }
  TRVBackground* GetBackground() override { return &Background; }
  int32_t GetLeftMargin() override { return Left; }
  int32_t GetRightMargin() override { return Right; }
  int32_t GetTopMargin() override { return Top; }
  int32_t GetBottomMargin() override { return Bottom; }
  void SetMargins(int32_t L, int32_t T, int32_t R, int32_t B) override { Left = L, Top = T, Right = R, Bottom = B; }
  int32_t GetMinTextWidth() override { return MinTextWidth; }
  int32_t GetMaxTextWidth() override { return MaxTextWidth; }
  void SetMinTextWidth(int32_t Value) override { MinTextWidth = Value; }
  void SetMaxTextWidth(int32_t Value) override { MaxTextWidth = Value; }
  TCanvas* GetCanvas() override { return Canvas; }
  int32_t GetClientWidth() override { return ClientWidth; }
  int32_t GetClientHeight() override { return ClientHeight; }
  bool ControlOrEditorFocused() override { return Focused; }
  bool IsDestroyingOrWindowless() override { return false; }
  void Invalidate() override {}
  TRVPaletteAction GetDoInPaletteMode() override { return rvpaDoNothing; }
  HPALETTE GetPaletteHandle() override { return 0; }
  const TLogPalette* GetLogPalette() override { return nullptr; }
  int32_t GetScrollWidth() override { return ScrollWidth; }
  int32_t GetHPos() override { return HPos; }
  int32_t GetVPos() override { return VPos; }
  int32_t GetVSmallStep() override { return VSmallStep; }
  void SetVSmallStep(int32_t Value) override { VSmallStep = Value; }
  // VPos counts steps of VSmallStep, not Y's units: with a step of 10, Y = 47 gives 4 and the
  // remainder is lost. Nothing limits the result to the scroll range, and a step of 0 would divide
  // by zero.
  void ScrollToY(int32_t Y) override { VPos = Y / VSmallStep; }
  void SetVPosFromY(int32_t Y) override { VPos = Y / VSmallStep; }
  // Unlike the vertical position, X is kept as it comes, without steps.
  void SetHPos(int32_t X) override { HPos = X; }
  // Only records the sizes for tests to read; HPos and VPos stay put even if the range shrinks
  // below them.
  void UpdateScrollBars(int32_t XS, int32_t YS, bool, bool) override {
    ScrollWidth = XS;
    ScrollUnits = YS;
  }
  TControl* GetInplaceEditor() override { return nullptr; }
  void DestroyInplaceEditor() override {}
  TCustomRVData* GetActiveSubEditingData() override { return nullptr; }
  TCustomRVItemInfo* GetActiveSubItem() override { return nullptr; }
  // The assignment is dropped, so GetActiveSubEditingData stays null afterwards too.
  void AssignActiveSubData(TCustomRVData*, TCustomRVItemInfo*) override {}
  void SilentReplaceActiveSubData(TCustomRVData*) override {}
  void UnassignActiveSubData(TCustomRVData*) override {}
  // Returns a plain object rather than null, and the counter lets a test see that a drag asked for
  // a source.
  std::shared_ptr<TObject> CreateDropSource() override {
    ++DropSourcesMade;
    return std::make_shared<TObject>();
  }
  void StopLiveSpelling() override { ++LiveSpellingStops; }

  // Lays the document out for the client width.
  void Format() { Data->Format({.Force = true}); }

  TRVStyle* Style = nullptr;
  TCanvas* Canvas = nullptr;
  // Null when the caller gave a canvas; otherwise Canvas points to it. Declared before Data, so it
  // is destroyed later.
  std::unique_ptr<TMeasuringCanvas> OwnCanvas;
  std::unique_ptr<TViruZoviRVData> Data;
  TRVBackground Background{false};
  TRVOptions Options = 0xFD25;
  TRVFOptions RVFOptions = 0xC043;
  TRVRTFOptions RTFOptions = 14;
  TRVFWarnings RVFWarnings = 0;
  uint16_t Flags = 0x0503;
  TRVBiDiMode BiDiMode = rvbdUnspecified;
  TColor Color = clNone;
  TTextLayout VAlign = tlTop;
  int32_t Left = 5, Top = 5, Right = 5, Bottom = 5;
  int32_t MinTextWidth = 0, MaxTextWidth = 0;
  // Tests write these directly. Nothing lays out again by itself, so call Format after a change.
  // The default side margins of 5 leave 390 of the 400.
  int32_t ClientWidth = 400, ClientHeight = 300;
  bool Focused = true;
  int32_t ScrollWidth = 400, ScrollUnits = 0;
  // Changing VSmallStep doesn't rescale VPos: position 4 means 40 at a step of 10, but 80 at 20.
  int32_t HPos = 0, VPos = 0, VSmallStep = 10;
  int DropSourcesMade = 0;
  int LiveSpellingStops = 0;
};

}  // namespace quillamy::test
