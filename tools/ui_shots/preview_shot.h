// The print preview window for ui-shots: the window the Print Preview command shows, in the
// current command language, over a document of two pages.
#pragma once

#include <functional>

class QWidget;

namespace quillamy {

// Shows the window, hands it to Use and closes it.
void ShowPreviewWindow(const std::function<void(QWidget&)>& Use);

}  // namespace quillamy
