/*
 * Draws one fixed page that exercises text, pens, brushes, shapes and clipping on whatever canvas
 * it is given. Y runs down the page as each block adds its height, so a change in one block moves
 * those below. Pen, brush and font settings carry over between blocks, which makes their order
 * matter.
 */
#include "tools/emf_sample/sample_page.h"

namespace quillamy {

void DrawSamplePage(TCanvas& C) {
  // Margins as the publishing driver sets them: the origin moves to the page's top-left margin.
  C.SetViewportOrgEx(48, 48);

  C.Brush().SetStyle(bsClear);
  const struct {
    const char* Face;
    int32_t Size;
    TFontStyles Style;
    TColor Color;
  } Lines[] = {{"Arial", 20, fsBold, clNavy},
               {"Times New Roman", 12, TFontStyles(), clBlack},
               {"Courier New", 11, fsItalic, clMaroon}};
  int32_t Y = 0;
  for (const auto& L : Lines) {
    C.Font().SetName(L.Face);
    C.Font().SetSize(L.Size);
    C.Font().SetStyle(L.Style);
    C.Font().SetColor(L.Color);
    C.TextOut(0, Y, std::string(L.Face) + ": The quick brown fox jumps over the lazy dog.");
    // Measured in the font just set, so each row is as tall as its own face, plus a gap of 8.
    Y += C.TextHeight("Wg") + 8;
  }
  C.SetTextCharacterExtra(2);
  C.TextOutW(0, Y, u"Unicode with spacing: \u00C5ngstr\u00F6m \u20AC 10");
  C.SetTextCharacterExtra(0);
  Y += C.TextHeight("Wg") + 16;

  C.Pen().SetColor(clBlack);
  C.Pen().SetWidth(1);
  C.MoveTo(0, Y);
  // 698 is the page width less a 48 margin on both sides: 794 - 96.
  C.LineTo(698, Y);
  C.Pen().SetStyle(psDash);
  C.Pen().SetColor(clGray);
  C.MoveTo(0, Y + 10);
  C.LineTo(698, Y + 10);
  C.Pen().SetStyle(psSolid);
  Y += 30;

  C.Pen().SetWidth(3);
  C.Pen().SetColor(clGreen);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clYellow);
  C.Rectangle(0, Y, 200, Y + 100);
  C.Brush().SetColor(clSkyBlue);
  C.FillRect(Rect(220, Y, 420, Y + 100));
  C.Pen().SetColor(clRed);
  C.Brush().SetColor(clAqua);
  C.Ellipse(440, Y, 698, Y + 100);
  C.Pen().SetWidth(1);
  Y += 120;

  // Everything in this box is cut at its edges.
  C.SaveDC();
  C.IntersectClipRect(0, Y, 300, Y + 60);
  C.Brush().SetColor(clSilver);
  // Overhangs the clip by 20 on each side, so the outline falls outside and only the fill shows.
  C.Rectangle(-20, Y - 20, 320, Y + 80);
  C.Brush().SetStyle(bsClear);
  C.Font().SetName("Arial");
  C.Font().SetSize(28);
  C.Font().SetColor(clPurple);
  C.Font().SetStyle(TFontStyles());
  C.TextOut(10, Y + 30, "Clipped text runs past the box");
  // Undoes the latest SaveDC; with the clip still set, the shapes below, which start at x = 320,
  // would be cut away.
  C.RestoreDC(-1);

  C.Pen().SetColor(clBlue);
  C.Polyline({{320, Y}, {400, Y + 60}, {480, Y}, {560, Y + 60}});
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(clLime);
  C.Polygon({{600, Y}, {698, Y}, {649, Y + 60}});
}

}  // namespace quillamy
