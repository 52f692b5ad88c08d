// The desktop program's document window for ui-shots: a main window (with a settings store of its
// own, in the current command language) showing a document, pictured whole.
#pragma once

#include <QImage>

namespace quillamy {

// A document with a heading and a table, the caret in the heading, and one of the Font toolbar's
// colour drop-downs open. Background: the text background's drop-down, else the text colour's.
QImage ShootColorDropDown(bool Background);

// A document whose caret is in a table cell, so the ruler shows the table's columns over the
// cell's indents.
QImage ShootDocumentWindowWithRulerInCell();

// The main window with two documents, the second one active with a line of text.
QImage ShootMainWindowWithTwoDocuments();
// The welcome screen and the About box as the program shows them.
QImage ShootWelcomeScreen();
QImage ShootAboutBox();

}  // namespace quillamy
