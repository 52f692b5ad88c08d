// Painting of a formatted document onto a canvas: paragraph backgrounds and borders, text
// backgrounds, soft and hard page breaks, items with their selection, paragraph marks,
// checkpoints and word painters. Margins and indents are screen pixels scaled to the canvas
// the document was laid out for, so a document laid out at any resolution paints in place.
#include <algorithm>

#include "layout/rv_formatted_data.h"
#include "layout/rv_soft_page_breaks.h"
#include "model/rv_background.h"
#include "model/rv_font_info.h"
#include "model/rv_para_parts.h"
#include "model/rv_style.h"
#include "model/rv_text_measure.h"
#include "model/rv_unicode.h"
#include "model/rv_word_painter.h"
#include "platform/base/arith.h"
#include "platform/base/geometry.h"
#include "platform/fonts/log_font.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

namespace {

// The size check comes first because std::equal reads as many characters from Bs as A holds. The
// casts to unsigned char matter because std::tolower is undefined for negative values, which a
// plain char above 127 can have.
bool SameTextIgnoringCase(const std::string& A, const char* B) {
  const std::string Bs(B);
  return A.size() == Bs.size() && std::equal(A.begin(), A.end(), Bs.begin(), [](char X, char Y) {
           return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
         });
}

bool IsSymbolFont(const TFont& Font) {
  return Font.GetCharset() == SYMBOL_CHARSET || SameTextIgnoringCase(Font.GetName(), "Symbol") ||
         SameTextIgnoringCase(Font.GetName(), "Wingdings");
}

// One painting pass: the canvas, the offsets and the selection read once.
class TPaintPass {
 public:
  // Data and Canvas are kept by reference and must outlive the pass. Options, selection and focus
  // are copied here, so a change made while painting runs is not seen until the next pass.
  TPaintPass(TCustomRVFormattedData& Data, TCanvas& Canvas, const TRect& Rect, const TRVScreenDeviceRes& Res)
      : D_(Data), C_(Canvas), Res_(Res) {
    Style_ = D_.GetRVStyle();
    Options_ = D_.GetOptions();
    Flags_ = D_.GetFlags();
    // X0_ and Y0_ are the document point that lands on canvas 0,0, so every document coordinate
    // has them subtracted once before drawing. With Rect.Left 10 and a scroll offset of 30, X0_ is
    // 40 and an item at 100 is drawn at 60.
    X0_ = Rect.Left + D_.GetHOffsScaled();
    Y0_ = Rect.Top + D_.GetVOffsScaled();
    Bottom_ = Rect.Bottom + D_.GetVOffsScaled();
    D_.GetDrawItemSelBounds(SelStart_, SelEnd_, true, SelStartOffs_, SelEndOffs_);
    // Both ends must be known and must differ. Equal ends are just a caret and select nothing.
    SelExists_ = SelStart_ >= 0 && SelEnd_ >= 0 && !(SelStart_ == SelEnd_ && SelStartOffs_ == SelEndOffs_);
    Whole_ = (D_.StateFlags & rvstCompletelySelected) != 0;
    Focused_ = D_.ControlOrEditorFocused();
    ShowSpecial_ = (Options_ & rvoShowSpecialCharacters) != 0;
    UseStylePPI_ = (Flags_ & rvflCanUseStylePPI) != 0;
    // The columns the canvas lets change, in its units, when it is clipped without turning.
    TRegion Clip;
    const TXForm World = C_.GetWorldTransform();
    // With rotation or shear an item's columns would also depend on its vertical position, so the
    // clip box could not rule text out. ColumnsClipped_ then stays false and all text is drawn.
    if (C_.GetClipRegion(Clip) && World.eM12 == 0 && World.eM21 == 0) {
      const TRect Box = C_.GetClipBox();
      ClipLeft_ = Box.Left;
      ClipRight_ = Box.Right;
      ColumnsClipped_ = true;
    }
  }

  // The steps go from back to front, so fills cannot cover text and word painters end up on top of
  // it. First_ and Last_ must be set before any of the steps that loop over them. An empty
  // document skips to the end checkpoint and the resizer with First_ 0 and Last_ -1.
  void Run() {
    C_.Brush().SetStyle(bsClear);
    const int Count = D_.DrawItems.Count();
    if (Count > 0) {
      First_ = std::max(0, D_.FindDrawItemAboveY(Y0_));
      // Together with the max above, this keeps First_ within 0..Count-1 whatever the search
      // returns.
      if (First_ >= Count) First_ = Count - 1;
      FindLast();
      ParaBackgrounds();
      TextBackgrounds();
      SoftPageBreaks();
      Items();
      WordPainters();
    }
    EndCheckpoint();
    D_.DrawResizer(C_, X0_, Last_, First_, Y0_);
  }

 private:
  TRVDrawLineInfo& Item(int i) const { return *D_.DrawItems[i]; }
  // Only for values stored in screen pixels, such as margins and indents. At 96 screen and 600
  // device pixels per inch, 16 becomes 100. Draw item positions are already in canvas units and
  // must not be scaled again.
  int32_t SX(int32_t V) const { return MulDiv(V, Res_.DevicePpiX, Res_.ScreenPpiX); }
  int32_t SY(int32_t V) const { return MulDiv(V, Res_.DevicePpiY, Res_.ScreenPpiY); }
  // A wrapped item is split into several consecutive draw items with the same ItemNo. Only the
  // first of them counts as its start, so page breaks and checkpoints are drawn once per item.
  bool StartsItem(int i) const { return i == 0 || Item(i - 1).ItemNo != Item(i).ItemNo; }
  bool StartsPara(int i) const { return StartsItem(i) && D_.GetItem(Item(i).ItemNo)->StartsParagraph(); }
  const TParaInfo& ParaOf(int i) const { return *Style_->ParaStyles().GetItem(D_.GetItem(Item(i).ItemNo)->ParaNo); }

  // Items on one line can have different tops, so the search cannot stop at the first one below
  // Bottom_. It goes on to the next line start and includes that item. With Bottom_ at 500 and
  // lines at 480, 510 and 540, Last_ is the first item of the line at 540.
  void FindLast() {
    const int Count = D_.DrawItems.Count();
    Last_ = Count - 1;
    bool Below = false;
    for (int i = First_; i < Count; ++i) {
      if (Below && Item(i).FromNewLine) {
        Last_ = i;
        return;
      }
      if (Item(i).Top > Bottom_) Below = true;
    }
  }

  // The top of the screen line that holds draw item i.
  int32_t LineTop(int i) const {
    // The items of a line may sit at different heights, so the line's top is the smallest of them
    // and not necessarily that of the first item.
    int F = i, L = i;
    D_.GetScreenLineBounds(i, F, L);
    int32_t Top = Item(F).Top;
    for (int k = F + 1; k <= L; ++k) Top = std::min(Top, Item(k).Top);
    return Top;
  }

  void ParaBackgrounds() {
    // The box of a paragraph needs all its lines, so the walk goes back to the paragraph's start
    // even when that is above the painted area.
    int i = First_;
    while (i > 0 && !StartsPara(i)) --i;
    const int Count = D_.DrawItems.Count();
    // Last_ only limits where a paragraph may start. Its end j may lie beyond Last_, since a box
    // cut off there would draw its bottom border in the wrong place.
    while (i <= Last_ && i < Count) {
      int j = i + 1;
      while (j < Count && !StartsPara(j)) ++j;
      PaintParaBack(i, j - 1);
      i = j;
    }
  }

  void PaintParaBack(int First, int Last) {
    TCustomRVItemInfo* It = D_.GetItem(Item(First).ItemNo);
    if (It->StyleNo == rvsBreak) return;
    const TParaInfo& Para = ParaOf(First);
    if (Para.Border().Style == rvbNone && Para.Background().Color == clNone && !Style_->OnDrawParaBack) return;
    TRect R;
    // Only a negative first indent moves the left edge, so that a hanging first line stays inside
    // the box. With LeftIndent 40, a FirstIndent of -15 gives 25, while +15 leaves it at 40.
    R.Left = SX(D_.GetLeftMargin() + Para.LeftIndent + std::min<int32_t>(Para.FirstIndent, 0));
    // The right edge comes from the view width, the laid out area width or the fixed text width.
    // The first two are already in canvas units, so only the margin and indent are scaled. The
    // third is in screen pixels and is scaled as a whole.
    if (Options_ & rvoClientTextWidth)
      R.Right = D_.GetWidth() - SX(D_.GetRightMargin() + Para.RightIndent);
    else if (D_.GetMaxTextWidth() < 1)
      R.Right = D_.GetAreaWidth() - SX(D_.GetRightMargin() + Para.RightIndent);
    else
      R.Right = SX(D_.GetLeftMargin() + D_.GetMaxTextWidth() - Para.RightIndent);
    R.Top = Item(First).Top;
    R.Bottom = Item(First).Top + Item(First).Height + Item(First).ExtraSpaceBelow;
    for (int k = First; k <= Last; ++k) {
      const TRVDrawLineInfo& Di = Item(k);
      // An item wider than the text column stretches the box instead of sticking out of it.
      R.Right = std::max(R.Right, Di.Left + Di.Width);
      R.Top = std::min(R.Top, Di.Top);
      R.Bottom = std::max(R.Bottom, Di.Top + Di.Height + Di.ExtraSpaceBelow);
    }
    R.Left -= X0_;
    R.Right -= X0_;
    R.Top -= Y0_;
    R.Bottom -= Y0_;
    // The background works on a copy, because PrepareDrawScaled adjusts the rectangle it is given
    // while the border below needs the original one.
    TRect Back = R;
    Para.Background().PrepareDrawScaled(Back, Res_);
    // These two fields tell the style what is being painted and must be set before DrawParaBack.
    // The item number is that of the paragraph's last item, not its first.
    Style_->DrawnRVData = &D_;
    Style_->DrawnItemNo = Item(Last).ItemNo;
    Style_->DrawParaBack(C_, It->ParaNo, Back, false, rvcmColor);
    // The border follows the fill so that the fill cannot hide it.
    Para.Border().DrawScaled(R, C_, Res_, rvcmColor);
    C_.Brush().SetStyle(bsClear);
  }

  bool IsHovered(const TCustomRVItemInfo& It, int32_t StyleNo) const {
    // Hovered by the mouse, or the hyperlink at the editor's caret.
    return Style_->TextStyles().GetItem(StyleNo)->Jump &&
           (D_.StateFlags & (rvstJumpHighlighted | rvstCaretJumpHighlighted)) && It.JumpIndex == D_.LastJumpMovedAbove;
  }

  // This is a pass of its own before any text, so the background of one item cannot cover glyphs
  // that overhang from its neighbour. Without a handler there is nothing to do.
  void TextBackgrounds() {
    if (!Style_->OnDrawTextBack) return;
    for (int i = First_; i <= Last_; ++i) {
      const TRVDrawLineInfo& Di = Item(i);
      TCustomRVItemInfo* It = D_.GetItem(Di.ItemNo);
      if (It->StyleNo < 0) continue;
      const int32_t StyleNo = It->ResolveStyleNo(Style_);
      Style_->DrawTextBack(C_, Di.ItemNo, StyleNo, &D_, Di.Left - X0_, Di.Top - Y0_, Di.Width, Di.Height,
                           IsHovered(*It, StyleNo) ? rvtsHover : 0);
    }
  }

  void SoftPageBreaks() {
    const std::vector<TRVSoftPageBreakInfo>* Breaks = D_.GetSoftPageBreaks();
    if (!Breaks || Breaks->empty() || !(Options_ & rvoShowPageBreaks)) return;
    const int FirstItem = Item(First_).ItemNo;
    for (const TRVSoftPageBreakInfo& B : *Breaks) {
      if (B.ItemNo < FirstItem) continue;
      if (B.ItemNo < 0 || B.ItemNo >= D_.GetItemCount()) continue;
      int DOffs = 0, DNo = -1;
      D_.ItemToDrawItem(B.ItemNo, B.Offset, DOffs, DNo);
      if (DNo < 0) continue;
      // Leaving the loop here relies on the breaks being listed in document order.
      if (DNo > Last_) break;
      // A break at the top of the document's first line separates nothing and is not shown. One
      // with a position inside the first item still is.
      if (DNo == 0 && B.ExtraData < 0) continue;
      // A negative ExtraData puts the break above the whole line. Otherwise the item turns it into
      // a distance from its own top: with Top 300, a distance of 120 and Y0_ 400, the line is
      // drawn at 420 - 400 - 1 = 19.
      const int32_t Y =
          B.ExtraData < 0 ? LineTop(DNo) : D_.GetItem(B.ItemNo)->ResolveSoftPageBreakY(B.ExtraData) + Item(DNo).Top;
      Style_->DrawPageBreak(C_, Y - Y0_ - 1, X0_, rvpbSoftPageBreak, D_.GetPaintControl(), D_.GetWidth());
    }
  }

  // The vertical band of the screen line starting at draw item i (line selection style).
  void TakeLineBand(int i) {
    int F = i, L = i;
    D_.GetScreenLineBounds(i, F, L);
    BandTop_ = Item(F).Top;
    BandBottom_ = Item(F).Top + Item(F).Height + Item(F).ExtraSpaceBelow;
    for (int k = F; k <= L; ++k) {
      BandTop_ = std::min(BandTop_, Item(k).Top);
      BandBottom_ = std::max(BandBottom_, Item(k).Top + Item(k).Height + Item(k).ExtraSpaceBelow);
    }
    // The band also takes in the paragraph spacing, so that selected lines of neighbouring
    // paragraphs join without a stripe between them. Two items at 100 and 104 with heights 20 and
    // 12 give 100..120, and a scaled SpaceBefore of 8 extends that to 92..120.
    if (StartsPara(F)) BandTop_ -= SY(ParaOf(F).SpaceBefore);
    if (L + 1 >= D_.DrawItems.Count() || StartsPara(L + 1)) BandBottom_ += SY(ParaOf(L).SpaceAfter);
  }

  // For a non-text item, offset 0 is the position before it and 1 the position after it. A
  // selection that ends at 0 or starts at 1 only touches the item and does not include it.
  bool NonTextSelected(int i) const {
    if (Whole_) return true;
    if (!SelExists_ || i < SelStart_ || i > SelEnd_) return false;
    if (i == SelEnd_ && SelEndOffs_ == 0) return false;
    if (i == SelStart_ && SelStartOffs_ == 1) return false;
    return true;
  }

  TColor SelectionBrushColor() const { return Focused_ ? Style_->SelColor : Style_->InactiveSelColor; }

  // Left and Right are document coordinates. The caller sets the brush colour first, and
  // TakeLineBand must have run for the current line.
  void FillBand(int32_t Left, int32_t Right) {
    C_.Brush().SetStyle(bsSolid);
    C_.FillRect(TRect{Left - X0_, BandTop_ - Y0_, Right - X0_, BandBottom_ - Y0_});
  }

  void Items() {
    for (int i = First_; i <= Last_; ++i) {
      TRVDrawLineInfo& Di = Item(i);
      TCustomRVItemInfo* It = D_.GetItem(Di.ItemNo);
      // Line-high selection is used only for items without a bidirectional mode, where the
      // selected characters form one continuous stretch.
      LineSel_ = SelExists_ && Style_->SelectionStyle == rvssLines && D_.GetItemBiDiMode(Di.ItemNo) == rvbdUnspecified;
      // First_ may sit in the middle of a line, so it takes the band even when it does not start
      // one.
      if (LineSel_ && (Di.FromNewLine || i == First_)) TakeLineBand(i);
      const bool FirstOfItem = StartsItem(i);
      if ((It->ItemOptions & rvifPageBreakBefore) && (Options_ & rvoShowPageBreaks) && FirstOfItem) {
        Style_->DrawPageBreak(C_, LineTop(i) - Y0_ - 1, X0_, rvpbPageBreak, D_.GetPaintControl(), D_.GetWidth());
        // Drawing the break may leave another font or other colours on the canvas. Forgetting the
        // style makes the next UseStyle apply it again.
        LastStyleNo_ = -1;
      }
      if (It->Checkpoint && (Options_ & rvoShowCheckpoints) && FirstOfItem) {
        Style_->DrawCheckpoint(C_, Di.Left - X0_, Di.Top - Y0_, 0, CheckpointLineWidth(), &D_, Di.ItemNo, X0_,
                               It->Checkpoint->RaiseEvent, D_.GetPaintControl());
        LastStyleNo_ = -1;
      }
      if (It->StyleNo < 0)
        NonTextItem(i, Di, *It);
      else
        TextItem(i, Di, *It);
    }
  }

  int32_t CheckpointLineWidth() const { return std::max(D_.GetWidth(), D_.GetAreaWidth()); }

  void NonTextItem(int i, TRVDrawLineInfo& Di, TCustomRVItemInfo& It) {
    const bool Selected = NonTextSelected(i);
    TRVItemPaintState State = Focused_ ? ipsControlFocused : 0;
    if (Selected) State |= ipsSelected;
    if (It.TestStyledTrait(stJump, Style_) && (D_.StateFlags & (rvstJumpHighlighted | rvstCaretJumpHighlighted)) &&
        It.JumpIndex == D_.LastJumpMovedAbove)
      State |= ipsHover;
    if (D_.GetParaBiDiMode(It.ParaNo) == rvbdRightToLeft) State |= ipsRightToLeft;
    if (ShowSpecial_) State |= ipsShowSpecialCharacters;
    if (&It == D_.CurrentItem) State |= ipsCurrent;
    if (Flags_ & rvflCanUseStylePPI) State |= ipsPrintFlag;
    if (It.TestTrait(itFullLine)) {
      int32_t Right;
      if (Options_ & rvoClientTextWidth) {
        Right = D_.GetWidth();
      } else {
        Right = D_.GetAreaWidth();
        // The fixed width is taken with both margins because the right margin is subtracted again
        // in the call below. With text width 600, margins of 10, no scaling and an area of 800,
        // Right is 620 and the item ends at 610.
        if (D_.GetMaxTextWidth() > 0)
          Right = std::min(Right, SX(D_.GetLeftMargin() + D_.GetMaxTextWidth() + D_.GetRightMargin()));
      }
      It.PaintLineWide(Di.Left - X0_, Right - SX(D_.GetRightMargin()) - X0_, Di.Top - Y0_, C_, State, Style_, rvcmColor,
                       &D_);
    } else {
      // Shows the selection behind the item over the full line height, to match selected text
      // beside it. List markers get no band, and clNone means no fill.
      if (Selected && LineSel_ && It.StyleNo != rvsListMarker) {
        const TColor Color = SelectionBrushColor();
        if (Color != clNone) {
          C_.Brush().SetColor(Color);
          FillBand(Di.Left, Di.Left + Di.Width);
        }
        C_.Brush().SetStyle(bsClear);
      }
      It.DrawAt(Di.Left - X0_, Di.Top - Y0_, 0, C_, State, Style_, &Di);
    }
    if (ShowSpecial_) ParagraphMark(i, Di);
    // The item may have left its own font on the canvas, so the remembered style no longer
    // describes it.
    if (It.TestTrait(itChangesFont)) LastStyleNo_ = -1;
  }

  // The text of characters From..Count-long of draw item i as shown.
  std::string DisplayPart(int i, int From, int Count, const TFontInfo& Font, bool AtEnd) const {
    // From counts from 1 within the draw item. The same preparation is applied here as to the full
    // line in TextItem, so that measured prefixes agree with the text on screen.
    return PrepareDisplayText(D_.DrawItems.GetLineTextPart(i, D_.Items(), From, Count), Font, AtEnd, true,
                              ShowSpecial_);
  }

  // True when the line broke inside the item, that is, when the next draw item continues the same
  // item on a new line.
  bool IsWrapEnd(int i) const {
    return i + 1 < D_.DrawItems.Count() && Item(i + 1).ItemNo == Item(i).ItemNo && Item(i + 1).FromNewLine;
  }

  // Applies a style only when it differs from the last one. Code that changes the canvas font by
  // other means must set LastStyleNo_ to -1, or later text is drawn and measured in the wrong
  // font.
  void UseStyle(int32_t StyleNo, int32_t ParaNo) {
    if (StyleNo == LastStyleNo_) return;
    Style_->ApplyStyle(C_, StyleNo, D_.GetParaBiDiMode(ParaNo), UseStylePPI_);
    LastStyleNo_ = StyleNo;
  }

  // A run of characters of one draw item to draw in one state. X is a document coordinate without
  // the item's SpaceBefore, and the defaults describe the whole draw item, not selected.
  struct TPiece {
    int32_t X = 0;
    int32_t Width = 0;
    bool Whole = true;
    bool Selected = false;
    // Set when the piece reaches the end of the draw item; DrawTextPiece turns it into the end
    // flags.
    bool EdgeOfItem = true;
    // Set when the piece begins at the start of the draw item; DrawTextPiece turns it into the
    // start flags.
    bool EdgeOfDrawItem = true;
    // Position of the first character within the draw item, counted from 1.
    int Start = 1;
  };

  // P is taken by value because its position and width are corrected for SpaceBefore here.
  void DrawTextPiece(int i, TRVDrawLineInfo& Di, TCustomRVItemInfo& It, int32_t StyleNo, bool Hovered,
                     const std::string& Text, TPiece P) {
    TRVTextDrawStates State = Focused_ ? rvtsControlFocused : 0;
    if (P.Selected) State |= rvtsSelected;
    if (Hovered) State |= rvtsHover;
    // The edge flags are worked out only when a handler is there to draw the text.
    if (Style_->OnDrawStyleText) {
      if (P.EdgeOfDrawItem) {
        State |= rvtsDrawItemStart;
        if (Di.Offs == 1) State |= rvtsItemStart;
      }
      if (P.EdgeOfItem) {
        State |= rvtsDrawItemEnd;
        // Offsets count from 1, so the piece ends the item when Offs + Length is one past the
        // item's length. In an item of 10 characters, a draw item with Offs 7 and Length 4 gives
        // 11 and is the last.
        if (Di.Offs + Di.Length == D_.GetItemLength(Di.ItemNo) + 1) State |= rvtsItemEnd;
      }
    }
    Style_->ApplyStyleColor(C_, StyleNo, State, false, rvcmColor);
    int32_t SpaceBefore = 0;
    // SpaceBefore is a gap in front of the first character. A piece that starts there owns the gap
    // and passes it on; a later piece is moved past it. With Left 50, a gap of 6 and 20 measured
    // before the piece, the piece starts at 76.
    if (P.Start <= 1) {
      SpaceBefore = Di.SpaceBefore;
      if (!P.Whole) P.Width += Di.SpaceBefore;
    } else {
      P.X += Di.SpaceBefore;
      if (P.Whole) P.Width -= Di.SpaceBefore;
    }
    if (ShowSpecial_) State |= rvtsSpecialCharacters;
    // Fills the line's full height with the brush left by ApplyStyleColor, one unit wider on
    // either side. It has to come before the text, which would otherwise be covered.
    if (P.Selected && LineSel_ && P.Width > 0) {
      C_.FillRect(TRect{P.X - X0_ - 1, BandTop_ - Y0_, P.X - X0_ + P.Width + 1, BandBottom_ - Y0_});
    }
    Style_->DrawStyleText(Text, C_, Di.ItemNo, Di.Offs + P.Start - 1, StyleNo, &D_, SpaceBefore, P.X - X0_,
                          Di.Top - Y0_, P.Width, Di.Height, State, false, false, rvcmColor,
                          D_.GetItemBiDiMode(Di.ItemNo));
    (void)i, (void)It;
  }

  // Measures in the font now on the canvas, so UseStyle must have been called for the item's style
  // first.
  int32_t Measure(const std::string& Text, const TCustomRVItemInfo& It) const {
    return Text.empty() ? 0 : GetItemTextWidth(Text, C_, It.ItemOptions);
  }

  // Text whose ink cannot reach the columns the canvas lets change: a margin of the line's
  // height on either side holds what overhangs (italic and large glyphs, the selection band).
  // Only text drawn by the style itself, left to right, whose drawing leaves no state behind
  // but its colours (no special characters, overline or underlined justification space).
  bool OutsideColumns(const TRVDrawLineInfo& Di, const TFontInfo& Font, TRVBiDiMode BiDi) const {
    if (!ColumnsClipped_ || BiDi != rvbdUnspecified || ShowSpecial_ || Style_->OnDrawStyleText || Di.Length == 0)
      return false;
    // The sums are done in 64 bits so that extreme coordinates cannot overflow. For a height of 20
    // the margin is 22: with ClipRight_ 270, text starting at 300 is skipped because 278 is past
    // the edge, while text starting at 290 is drawn.
    const int64_t Margin = static_cast<int64_t>(std::max(Di.Height, 0)) + 2;
    const int64_t Left = static_cast<int64_t>(Di.Left) - X0_, Right = Left + std::max(Di.Width, 0);
    if (Right + Margin > ClipLeft_ && Left - Margin < ClipRight_) return false;
    return !(C_.Font().GetStyle().Contains(fsUnderline) && Di.SpaceBefore != 0) && !(Font.StyleEx & rvfsOverline);
  }

  // The characters From..To of draw item i that the selection covers (To < From: none).
  void SelectedRange(int i, int& From, int& To) const {
    const int32_t Len = Item(i).Length;
    // Offsets are positions between characters, so an end offset of 7 selects up to character 6.
    // Start 3 and end 7 in one draw item give 3..6.
    From = (i == SelStart_ && SelStartOffs_ > 1) ? SelStartOffs_ : 1;
    To = i == SelEnd_ ? std::min(SelEndOffs_ - 1, Len) : Len;
  }

  void TextItem(int i, TRVDrawLineInfo& Di, TCustomRVItemInfo& It) {
    const int32_t StyleNo = It.ResolveStyleNo(Style_);
    UseStyle(StyleNo, It.ParaNo);
    const TFontInfo& Font = *Style_->TextStyles().GetItem(StyleNo);
    const TRVBiDiMode BiDi = D_.GetItemBiDiMode(Di.ItemNo);
    const bool Hovered = IsHovered(It, StyleNo);
    const int32_t Len = Di.Length;
    // An end offset of 1 or less covers no character of this draw item, and neither does a start
    // past its last one. Such an item only touches the selection and is drawn plain.
    const bool Outside = !Whole_ && (!SelExists_ || i < SelStart_ || i > SelEnd_ ||
                                     (i == SelEnd_ && SelEndOffs_ <= 1) || (i == SelStart_ && SelStartOffs_ > Len));
    // Covering the last character takes an end offset above Len: for 5 characters, 6 selects them
    // all and 5 leaves the last one out.
    const bool AllSelected =
        Whole_ || (!Outside && (i > SelStart_ || SelStartOffs_ <= 1) && (i < SelEnd_ || SelEndOffs_ > Len));
    if (OutsideColumns(Di, Font, BiDi)) {
      // Not drawn; the canvas is left with the colours of the last piece that would have been.
      bool LastSelected = AllSelected;
      if (!AllSelected && !Outside) {
        int From = 1, To = 0;
        SelectedRange(i, From, To);
        // In a partly selected item the selected part is drawn last, so its colours are the ones
        // to leave behind.
        LastSelected = To >= From;
      }
      TRVTextDrawStates State = Focused_ ? rvtsControlFocused : 0;
      if (LastSelected) State |= rvtsSelected;
      if (Hovered) State |= rvtsHover;
      Style_->ApplyStyleColor(C_, StyleNo, State, false, rvcmColor);
      C_.Brush().SetStyle(bsClear);
      // No paragraph mark is lost by returning here, because OutsideColumns is false whenever
      // special characters are shown.
      return;
    }
    const bool WrapEnd = IsWrapEnd(i);
    const std::string Display =
        PrepareDisplayText(D_.DrawItems.GetLineText(i, D_.Items()), Font, WrapEnd, true, ShowSpecial_);
    TPiece Whole;
    Whole.X = Di.Left;
    Whole.Width = Di.Width;
    if (AllSelected) {
      Whole.Selected = true;
      DrawTextPiece(i, Di, It, StyleNo, Hovered, Display, Whole);
    } else {
      // The whole text is drawn plain first and the selected part over it, so the unselected
      // characters keep their places as the selection changes.
      DrawTextPiece(i, Di, It, StyleNo, Hovered, Display, Whole);
      if (!Outside) DrawSelectedPart(i, Di, It, StyleNo, Hovered, Font, BiDi, Display);
    }
    if (ShowSpecial_) ParagraphMark(i, Di);
  }

  void DrawSelectedPart(int i, TRVDrawLineInfo& Di, TCustomRVItemInfo& It, int32_t StyleNo, bool Hovered,
                        const TFontInfo& Font, TRVBiDiMode BiDi, const std::string& Display) {
    const int32_t Len = Di.Length;
    int From = 1, To = 0;
    SelectedRange(i, From, To);
    if (To < From) return;
    // In bidirectional text the selected characters may not be adjacent on screen, so the full
    // text is passed along with the range. If that drawing fails, the part is measured and drawn
    // as ordinary text below.
    if (BiDi != rvbdUnspecified) {
      Style_->ApplyStyleColor(C_, StyleNo, rvtsSelected | (Hovered ? rvtsHover : 0), false, rvcmColor);
      if (TryDrawBiDiText(Di.Left + Di.SpaceBefore - X0_, Di.Top - Y0_, Di.Width - Di.SpaceBefore, Di.Height, Display,
                          C_, From, To, It.ItemOptions, true))
        return;
    }
    TPiece P;
    // SpaceBefore is left out here because DrawTextPiece adds it for a piece that starts after the
    // first character.
    P.X = Di.Left + (From < 2 ? 0 : Measure(DisplayPart(i, 1, From - 1, Font, false), It));
    const std::string Part = DisplayPart(i, From, To - From + 1, Font, To >= Len && IsWrapEnd(i));
    // The width is needed only by a handler or the selection band, so otherwise the measuring is
    // saved.
    if (Style_->OnDrawStyleText || LineSel_) P.Width = Measure(Part, It);
    P.Whole = false;
    P.Selected = true;
    P.EdgeOfDrawItem = From < 2;
    P.EdgeOfItem = To >= Len;
    P.Start = From;
    DrawTextPiece(i, Di, It, StyleNo, Hovered, Part, P);
  }

  // Marks the end of a paragraph or a line break within one. Nothing is drawn where an item merely
  // wraps or where the next item stays on the same line.
  void ParagraphMark(int i, TRVDrawLineInfo& Di) {
    const int Count = D_.DrawItems.Count();
    bool ParaEnd = i + 1 >= Count;
    if (!ParaEnd) {
      const TRVDrawLineInfo& Next = Item(i + 1);
      if (Next.ItemNo == Di.ItemNo || !D_.IsFromNewLine(Next.ItemNo)) return;
      ParaEnd = D_.IsParaStart(Next.ItemNo);
    }
    // The mark takes the style last applied, or style 0 when none is remembered, as after a page
    // break line.
    const int32_t StyleNo = LastStyleNo_ >= 0 ? LastStyleNo_ : 0;
    UseStyle(StyleNo, D_.GetItem(Di.ItemNo)->ParaNo);
    Style_->ApplyStyleColor(C_, StyleNo, 0, false, rvcmColor);
    // A symbol font would show some other glyph for the paragraph sign. Changing the font here
    // makes the remembered style stale, hence the reset.
    if (IsSymbolFont(C_.Font())) {
      C_.Font().SetName("Arial");
      C_.Font().SetCharset(DEFAULT_CHARSET);
      LastStyleNo_ = -1;
    }
    TSize Size;
    if (ParaEnd) {
      const std::u16string Mark = u"\u00B6";
      Size = C_.TextExtentW(Mark);
      MarkPos(Di, Size);
      C_.TextOutW(MarkX_, MarkY_, Mark);
    } else {
      // This mark is a character code of the Symbol font, so the font and charset must be set
      // before the text is measured and drawn.
      C_.Font().SetName("Symbol");
      C_.Font().SetCharset(SYMBOL_CHARSET);
      LastStyleNo_ = -1;
      const std::string Mark = "\xBF";
      Size = C_.TextExtent(Mark);
      MarkPos(Di, Size);
      C_.TextOut(MarkX_, MarkY_, Mark);
    }
  }

  void MarkPos(const TRVDrawLineInfo& Di, const TSize& Size) {
    const bool RightToLeft = D_.GetParaBiDiMode(D_.GetItem(Di.ItemNo)->ParaNo) == rvbdRightToLeft;
    MarkX_ = (RightToLeft ? Di.Left - Size.cx : Di.Left + Di.Width) - X0_;
    // The mark stands on the bottom of the item: with Top 100, Height 20 and a mark 14 high, it
    // starts at 106 before Y0_ is subtracted.
    MarkY_ = Di.Top + Di.Height - Size.cy - Y0_;
  }

  void WordPainters() {
    for (int i = First_; i <= Last_; ++i) {
      TRVDrawLineInfo& Di = Item(i);
      TCustomRVItemInfo* It = D_.GetItem(Di.ItemNo);
      if (It->StyleNo < 0 || !It->WordPainters || It->WordPainters->Count() == 0) continue;
      const int32_t StyleNo = It->ResolveStyleNo(Style_);
      UseStyle(StyleNo, It->ParaNo);
      const TFontInfo& Font = *Style_->TextStyles().GetItem(StyleNo);
      const bool BiDiPara = D_.GetParaBiDiMode(It->ParaNo) != rvbdUnspecified;
      for (int k = 0; k < It->WordPainters->Count(); ++k) {
        TRVWordPainter* P = It->WordPainters->GetItem(k);
        // Cuts the painter's range to this draw item and counts from 1 within it. A painter over
        // 8..13 and a draw item over 11..20 give From 1 and To 3; the rest belongs to the draw
        // item before.
        const int From = std::max(P->StartOffs, Di.Offs) - Di.Offs + 1;
        const int To = std::min(P->StartOffs + P->Length - 1, Di.Offs + Di.Length - 1) - Di.Offs + 1;
        // The painter's range lies wholly in other draw items of the same item.
        if (To < From) continue;
        int32_t X1 = 0, X2 = 0;
        bool Measured = false;
        if (BiDiPara)
          Measured = GetBiDiCharRange(C_, D_.DrawItems.GetLineText(i, D_.Items()), From, To - From + 1, It->ItemOptions,
                                      Di.Width - Di.SpaceBefore, X1, X2);
        // Also the fallback when the bidirectional range cannot be found. X1 and X2 count from the
        // start of the text, so SpaceBefore is added afterwards in both cases.
        if (!Measured) {
          X1 = From < 2 ? 0 : Measure(DisplayPart(i, 1, From - 1, Font, false), *It);
          X2 = X1 + Measure(DisplayPart(i, From, To - From + 1, Font, To >= Di.Length && IsWrapEnd(i)), *It);
        }
        TRect R{X1, 0, X2, Di.Height};
        R.Left += Di.SpaceBefore + Di.Left - X0_;
        R.Right += Di.SpaceBefore + Di.Left - X0_;
        R.Top += Di.Top - Y0_;
        R.Bottom += Di.Top - Y0_;
        P->Draw(C_, &Di, k, R, &D_);
      }
    }
  }

  // A checkpoint after the last item has no item to be drawn with, so it is placed at the
  // document's height with item number -1. This also works for an empty document.
  void EndCheckpoint() {
    const TRVCPInfo* CP = D_.PendingCheckpoint();
    if (!CP || !(Options_ & rvoShowCheckpoints)) return;
    Style_->DrawCheckpoint(C_, -1, D_.DocumentHeight - Y0_, 0, CheckpointLineWidth(), &D_, -1, X0_, CP->RaiseEvent,
                           D_.GetPaintControl());
  }

  TCustomRVFormattedData& D_;
  TCanvas& C_;
  TRVScreenDeviceRes Res_;
  TRVStyle* Style_ = nullptr;
  TRVOptions Options_ = 0;
  uint16_t Flags_ = 0;
  int32_t X0_ = 0, Y0_ = 0, Bottom_ = 0;
  bool ColumnsClipped_ = false;
  int64_t ClipLeft_ = 0, ClipRight_ = 0;
  int SelStart_ = -1, SelEnd_ = -1, SelStartOffs_ = 0, SelEndOffs_ = 0;
  bool SelExists_ = false;
  bool Whole_ = false;
  bool Focused_ = false;
  bool ShowSpecial_ = false;
  bool UseStylePPI_ = false;
  bool LineSel_ = false;
  int First_ = 0, Last_ = -1;
  // Document coordinates of the current line's band, meaningful only while LineSel_ is true.
  int32_t BandTop_ = 0, BandBottom_ = 0;
  // The text style whose font is on the canvas, or -1 when that is unknown.
  int32_t LastStyleNo_ = -1;
  int32_t MarkX_ = 0, MarkY_ = 0;
};

}  // namespace

void TCustomRVFormattedData::DrawBackground(TCanvas& Canvas, const TRect& Rect) {
  TRVBackground* Background = GetBackground();
  int32_t OX = 0, OY = 0;
  GetOrigin(OX, OY);
  const TColor Color = GetColor();
  if (!Background) {
    // Nothing but the colour to show.
    if (Color == clNone) return;
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(Color);
    Canvas.FillRect(Rect);
    Canvas.Brush().SetStyle(bsClear);
    return;
  }
  // The scroll offset and the document's origin are added together, so the background is
  // positioned relative to the document and not to the canvas.
  Background->Draw(Canvas, Rect, false, Color, GetHeight(), GetWidth(), 0, 0, GetVOffs() + OY, GetHOffs() + OX);
}

// Without a style nothing is painted. Each call builds a fresh pass, so no selection or style
// state carries over from one painting to the next.
void TCustomRVFormattedData::PaintTo(TCanvas& Canvas, const TRect& Rect) {
  if (!GetRVStyle()) return;
  TRVScreenDeviceRes Res;
  GetScreenAndDeviceInfo(Canvas, Res);
  TPaintPass(*this, Canvas, Rect, Res).Run();
}

}  // namespace quillamy
