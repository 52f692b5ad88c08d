// quillamy-publish: publishes documents as PDF (and HTML, RTF, text) without a display.
#include <iostream>
#include <string>
#include <vector>

#include "app/pdf_report_adapter.h"
#include "app/publish_job.h"
#include "tables/rv_table_import.h"
#include "tables/rv_table_item.h"

int main(int Argc, char** Argv) {
  quillamy::RegisterLayoutReportHelper();
  // Documents may hold tables, and RTF and HTML tables become table items.
  quillamy::RegisterTableItemKind();
  quillamy::RegisterTableImport();
  return quillamy::RunPublisher(std::vector<std::string>(Argv + 1, Argv + Argc), std::cout, std::cerr);
}
