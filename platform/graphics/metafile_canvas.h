// TMetafileCanvas: records everything drawn on it as EMF records into a TMetafile, measuring
// text on a reference device (its resolution is the canvas resolution). The records are
// handed to the metafile by Finish, which raises what goes wrong; the destructor finishes a
// canvas left unfinished but never throws.
//
// What is recorded: text as EXTTEXTOUTW with the advance array (character extra folded in),
// fonts as EXTCREATEFONTINDIRECTW with negative (em) heights, colours resolved to RGB, a
// clear brush as the null stock brush with SETBKMODE TRANSPARENT, FillRect as a PATCOPY
// BITBLT, bitmaps as STRETCHDIBITS, the viewport origin as SETVIEWPORTORGEX while window
// origin moves are folded into the coordinates. The header carries the inclusive device
// bounds of what was drawn and the size of the object table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/metafile.h"

namespace quillamy {

class TEmfRecorder;

class TMetafileCanvas : public TCanvas {
 public:
  // Metafile keeps its Width/Height (reference pixels) as the frame; ReferenceDevice gives the
  // resolution and the device size written to the header.
  TMetafileCanvas(TMetafile& Metafile, const TDeviceCaps& ReferenceDevice);
  ~TMetafileCanvas() override;
  std::string ClassName() const override { return "TMetafileCanvas"; }

  // Ends the recording and hands the records to the metafile; later drawing is ignored.
  void Finish();
  // Records into Buffer's memory (its contents dropped) when it holds more than the
  // canvas's own; only before anything is drawn.
  void ReuseBuffer(std::string Buffer);
  // That memory handed back when nothing was recorded (empty otherwise).
  std::string UnusedBuffer();
  // Whether the one who plays the records takes JPEG data in bitmap records as it is (a
  // printer's JPEG pass-through); a JPEG picture then records its own file, not pixels.
  bool GetTakesJpeg() const { return TakesJpeg_; }
  void SetTakesJpeg(bool Value) { TakesJpeg_ = Value; }
  // Letters drawn where no reader sees them: the letter's middle (half its advance along the
  // base line, half the font's ascent above it) outside the reference device's area (a PDF
  // page's canvas: the page), outside the clip rectangles or outside the text's own clipping
  // rectangle. Counted from CountHiddenLetters on, which starts the count at 0; blanks are no
  // letters.
  void CountHiddenLetters() {
    CountHidden_ = true;
    HiddenLetters_ = 0;
  }
  int64_t HiddenLetters() const { return HiddenLetters_; }

 protected:
  void DoMoveTo(TPoint P) override;
  void DoLineTo(TPoint P) override;
  void DoPolyline(const std::vector<TPoint>& Points, bool To) override;
  void DoPolygon(const std::vector<TPoint>& Points) override;
  void DoPolyPoly(const std::vector<TPoint>& Points, const std::vector<int32_t>& Counts, bool Closed) override;
  void DoPolyBezier(const std::vector<TPoint>& Points, bool To) override;
  void DoRectangle(const TRect& R) override;
  void DoFillRect(const TRect& R) override;
  void DoEllipse(const TRect& R) override;
  void DoRoundRect(const TRect& R, TSize Corner) override;
  void DoArc(int Kind, const TRect& R, TPoint Start, TPoint End) override;
  void DoSetPixel(TPoint P, TColorRef Color) override;
  void DoPath(TPathOp Op) override;
  void DoSelectClipPath(uint32_t Mode) override;
  void DoTextOut(TPoint P, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                 const std::vector<int32_t>& Dx) override;
  void DoStretchDIBits(const TRect& Dest, const TRect& Src, const TDibData& Dib, uint32_t Usage, uint32_t Rop) override;
  void DoPlayEnhMetaFile(const TMetafile& Metafile, const TRect& R) override;
  void DoSaveDC() override;
  void DoRestoreDC(int32_t Relative) override;
  void DoIntersectClipRect(const TRect& R) override;
  void DoExcludeClipRect(const TRect& R) override;
  void DoSelectClipRgn(const TRegion* Region) override;
  void DoSetMapMode(uint32_t Mode) override;
  void DoSetWindowExt(TSize S) override;
  void DoSetViewportOrg(TPoint P) override;
  void DoSetViewportExt(TSize S) override;
  void DoSetWorldTransform(const TXForm& X) override;
  void DoModifyWorldTransform(const TXForm& X, uint32_t Mode) override;

 private:
  // Records of another metafile placed into R, objects renumbered and state bracketed.
  void EmbedMetafile(const TMetafile& Metafile, const TRect& R);
  // Counts the letters of a text about to be recorded that are hidden.
  void NoteHiddenLetters(TPoint P, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                         const std::vector<int32_t>& Dx);

  bool TakesJpeg_ = false;
  bool CountHidden_ = false;
  int64_t HiddenLetters_ = 0;

  TMetafile* Metafile_;
  std::unique_ptr<TEmfRecorder> Rec_;
};

}  // namespace quillamy
