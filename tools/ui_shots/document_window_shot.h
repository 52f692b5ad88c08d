// The desktop's document window as ui-shots shows it: the main window with a document whose
// caret is in a table cell, so the ruler shows the table's columns over the cell's indents.
#pragma once

#include <QImage>

namespace quillamy {

QImage ShootDocumentWindowWithRulerInCell();

}  // namespace quillamy
