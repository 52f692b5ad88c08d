// Decorations drawn over single words of a text item (misspelling marks). Items store them
// and move them as text is typed or deleted; painting asks each one to draw itself.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_lists.h"

namespace quillamy {

class TCanvas;
class TCustomRVData;
class TRVDrawLineInfo;
struct TRect;

class TRVWordPainter : public TObject {
 public:
  TRVWordPainter(int32_t AStartOffs, int32_t ALength) : StartOffs(AStartOffs), Length(ALength) {}
  std::string ClassName() const override { return "TRVWordPainter"; }
  // Draws the decoration of one word; Rect is the word's box in canvas coordinates.
  virtual void Draw(TCanvas& Canvas, TRVDrawLineInfo* DrawItem, int PainterIndex, const TRect& Rect,
                    TCustomRVData* RVData) = 0;

  int32_t StartOffs;
  int32_t Length;
};

// The mark of a misspelt word: a zig-zag line along the bottom of the word.
class TRVWordMisspellPainter : public TRVWordPainter {
 public:
  using TRVWordPainter::TRVWordPainter;
  std::string ClassName() const override { return "TRVWordMisspellPainter"; }
  void Draw(TCanvas& Canvas, TRVDrawLineInfo* DrawItem, int PainterIndex, const TRect& Rect,
            TCustomRVData* RVData) override;
};

class TRVWordPainterList : public TRVList<TRVWordPainter> {
 public:
  TRVWordPainter* GetItem(int Index) const { return Items(Index); }
};

}  // namespace quillamy
