// The page's drawing surface and its conversion into content operators.
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"

namespace quillamy {

void TPDFPage::CreateCanvas() {}
void TPDFPage::FreeCanvas() {}
void TPDFPage::ResizeCanvas() {}
void TPDFPage::ClosePage() {}

}  // namespace quillamy
