/*
 * Draws shapes and text through the canvas of a PDF document, so that drawing calls end up as page
 * content. The shape and text routines take any canvas, and the page functions supply the
 * document's own. Pen, brush and font settings carry over from one call to the next, so the order
 * of the statements matters.
 */
#include "tools/pdf_samples/metafile_samples.h"

#include "pdf/pdf_document.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/metafile_canvas.h"

namespace quillamy {

void DrawMetafileShapes(TCanvas& C) {
  C.Pen().SetColor(clBlue);
  C.Pen().SetWidth(2);
  C.MoveTo(40, 40);
  C.LineTo(500, 40);
  C.Brush().SetColor(clYellow);
  C.Rectangle(40, 60, 200, 120);
  C.Ellipse(220, 60, 380, 120);
  C.RoundRect(400, 60, 540, 120, 20, 20);
  C.Pen().SetStyle(psDash);
  // GDI draws dashed simple pens only at width 1, so the width drops along with the style.
  C.Pen().SetWidth(1);
  C.Polygon({{40, 140}, {120, 200}, {40, 200}});
  C.Pen().SetStyle(psSolid);
  // Runs counterclockwise from the right to the top of the ellipse around 190, 170: its upper
  // right quarter.
  C.Pie(140, 130, 240, 210, 240, 170, 190, 130);
  // Clipping: only the left square of the red bar shows; the exclusion leaves a hole.
  C.SaveDC();
  C.IntersectClipRect(260, 130, 340, 210);
  C.ExcludeClipRect(290, 160, 310, 180);
  C.Brush().SetColor(clRed);
  C.Rectangle(250, 120, 540, 220);
  // Undoes the latest SaveDC. Without it the clip, which ends at x = 340, would hide the lime
  // rectangle starting at 360.
  C.RestoreDC(-1);
  C.Brush().SetColor(clLime);
  C.Rectangle(360, 140, 420, 200);
}

void DrawMetafileText(TCanvas& C) {
  // A clear brush keeps the text from filling its background.
  C.Brush().SetStyle(bsClear);
  C.Font().SetColor(clBlack);
  struct TLine {
    const char* Face;
    TFontStyles Style;
    const char* Text;
  };
  const TLine Lines[] = {{"Arial", {}, "Plain Arial text"},
                         {"Times New Roman", {}, "Times New Roman text"},
                         {"Courier New", {}, "Courier New text"},
                         {"Arial", fsBold, "Bold Arial"},
                         {"Times New Roman", fsItalic, "Italic Times"},
                         {"Arial", fsUnderline | fsStrikeOut, "Underlined and struck"}};
  int Y = 260;
  for (const TLine& L : Lines) {
    C.Font().SetName(L.Face);
    C.Font().SetSize(14);
    C.Font().SetStyle(L.Style);
    C.TextOut(40, Y, L.Text);
    Y += 30;
  }
  // Otherwise the underline and strikeout of the last line would carry over.
  C.Font().SetStyle({});
  C.TextOutW(40, Y, u"Cyrillic: \u0416\u0443\u0440\u043d\u0430\u043b");
  TLogFont Rotated = C.Font().GetLogFont();
  // Angles are in tenths of a degree, so 900 is a quarter turn.
  Rotated.lfEscapement = Rotated.lfOrientation = 900;
  C.Font().SetLogFont(Rotated);
  C.TextOut(520, 500, "Rotated");
}

void MetafileShapesPage(TPDFDocument& D) { DrawMetafileShapes(*D.GetCanvas()); }

void MetafileTextPage(TPDFDocument& D) {
  TMetafileCanvas& C = *D.GetCanvas();
  // The shapes end above y = 260, where the text starts.
  DrawMetafileShapes(C);
  DrawMetafileText(C);
}

void MetafileUnicodeTextPage(TPDFDocument& D) {
  TMetafileCanvas& C = *D.GetCanvas();
  C.Brush().SetStyle(bsClear);
  C.Font().SetColor(clBlack);
  struct TLine {
    const char* Face;
    TFontStyles Style;
    const char16_t* Text;
  };
  const TLine Lines[] = {
      {"Arial", {}, u"Latin: Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144, caf\u00e9 na\u00efve"},
      {"Times New Roman", {}, u"Cyrillic: \u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451"},
      {"Courier New", fsBold,
       u"Greek: \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5"},
      {"Droid Sans Fallback", {}, u"CJK: \u6f22\u5b57\u306e\u30c6\u30b9\u30c8"},
  };
  int Y = 60;
  for (const TLine& L : Lines) {
    C.Font().SetName(L.Face);
    C.Font().SetSize(16);
    C.Font().SetStyle(L.Style);
    C.TextOutW(40, Y, L.Text);
    Y += 40;
  }
}

}  // namespace quillamy
