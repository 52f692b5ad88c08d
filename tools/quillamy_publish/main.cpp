// quillamy-publish: publishes documents as PDF (and HTML, RTF, text) without a display.
#include <iostream>
#include <string>
#include <vector>

#include "app/pdf_report_adapter.h"
#include "app/publish_job.h"

int main(int Argc, char** Argv) {
  quillamy::RegisterLayoutReportHelper();
  return quillamy::RunPublisher(std::vector<std::string>(Argv + 1, Argv + Argc), std::cout, std::cerr);
}
