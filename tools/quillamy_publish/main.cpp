// quillamy-publish: publishes documents as PDF (and HTML, RTF, text) without a display.
#include <iostream>
#include <string>
#include <vector>

#include "app/publish_job.h"

int main(int Argc, char** Argv) {
  return quillamy::RunPublisher(std::vector<std::string>(Argv + 1, Argv + Argc), std::cout, std::cerr);
}
