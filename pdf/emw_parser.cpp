#include "pdf/emw_parser.h"

#include "pdf/pdf_page.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/metafile.h"

namespace quillamy {

void TEMWParser::LoadMetafile(const TMetafile& Metafile) {
  Metafile_ = &Metafile;
  Width_ = Metafile.GetWidth();
  Height_ = Metafile.GetHeight();
}

void TEMWParser::Execute() {
  if (Metafile_ == nullptr) throw TPDFException("Metafile not loaded");
  // The records are not played into the page yet: the page keeps what was written to it
  // directly.
  (void)Page_;
}

}  // namespace quillamy
