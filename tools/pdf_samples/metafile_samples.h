// Sample pages drawn on the page's metafile canvas, as the program draws every page: lines,
// shapes, clipping and text in the common faces, converted when the page closes.
#pragma once

namespace quillamy {

class TCanvas;
class TPDFDocument;

// Shapes and clipping only (no text), in device pixels of the canvas.
void DrawMetafileShapes(TCanvas& Canvas);
// Text in Arial, Times New Roman and Courier New, bold, italic, underlined, struck out and
// rotated, below the shapes.
void DrawMetafileText(TCanvas& Canvas);

// Draw steps of pdf-samples: one page each on the document's current canvas.
void MetafileShapesPage(TPDFDocument& Document);
void MetafileTextPage(TPDFDocument& Document);
// Unicode text in several faces: Latin, Cyrillic and Greek, and CJK in a face that covers it.
void MetafileUnicodeTextPage(TPDFDocument& Document);

}  // namespace quillamy
