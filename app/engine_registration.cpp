#include "app/engine_registration.h"

#include "app/pdf_report_adapter.h"
#include "import/rtf_reader_properties.h"
#include "tables/rv_table_import.h"
#include "tables/rv_table_item.h"

namespace quillamy {

void RegisterEngine() {
  RegisterTableItemKind();
  RegisterTableImport();
  RegisterRTFReader();
  RegisterLayoutReportHelper();
}

}  // namespace quillamy
