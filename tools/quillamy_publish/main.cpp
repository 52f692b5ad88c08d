// quillamy-publish: publishes documents as PDF (and HTML, RTF, text) without a display.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <iostream>
#include <string>
#include <vector>

#include "app/pdf_report_adapter.h"
#include "app/publish_job.h"
#include "tables/rv_table_import.h"
#include "tables/rv_table_item.h"

int main(int Argc, char** Argv) {
#ifdef M_TRIM_THRESHOLD
  // A short run that builds and drops page after page: memory handed back to the system
  // between pages is only faulted in again for the next one.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
  quillamy::RegisterLayoutReportHelper();
  // Documents may hold tables, and RTF and HTML tables become table items.
  quillamy::RegisterTableItemKind();
  quillamy::RegisterTableImport();
  return quillamy::RunPublisher(std::vector<std::string>(Argv + 1, Argv + Argc), std::cout, std::cerr,
                                /*ProcessEndsAfter=*/true);
}
