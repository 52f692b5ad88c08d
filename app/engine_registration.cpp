#include "app/engine_registration.h"

#include "app/pdf_report_adapter.h"
#include "commands/built_in_languages.h"
#include "import/rtf_reader_properties.h"
#include "platform/graphics/graphic_class.h"
#include "tables/rv_table_import.h"
#include "tables/rv_table_item.h"

namespace quillamy {

void RegisterEngine() {
  RegisterTableItemKind();
  RegisterTableImport();
  RegisterRTFReader();
  RegisterLayoutReportHelper();
  // Pictures that documents store as PNG or GIF: without their classes a document opened in a
  // window would lose them, and lose them again when saved.
  RegisterGraphicClass(PNGObjectClass());
  RegisterGraphicClass(GIFImageClass());
  // The 19 command languages, English (US) current; a second call starts them afresh.
  FreeLanguages();
  RegisterBuiltInLanguages();
}

}  // namespace quillamy
