#include "app/engine_registration.h"

#include "app/pdf_report_adapter.h"
#include "commands/built_in_languages.h"
#include "import/rtf_reader_properties.h"
#include "tables/rv_table_import.h"
#include "tables/rv_table_item.h"

namespace quillamy {

void RegisterEngine() {
  RegisterTableItemKind();
  RegisterTableImport();
  RegisterRTFReader();
  RegisterLayoutReportHelper();
  // The 19 command languages, English (US) current; a second call starts them afresh.
  FreeLanguages();
  RegisterBuiltInLanguages();
}

}  // namespace quillamy
