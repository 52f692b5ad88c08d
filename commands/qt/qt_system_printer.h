// The program's printer: the system's default printer through Qt, installed as the
// process-wide printer host of the print commands for as long as this object lives.
#pragma once

#include <memory>

class QPrinter;

namespace quillamy {

class TQtPrinterHost;

class TQtSystemPrinter {
 public:
  TQtSystemPrinter();
  ~TQtSystemPrinter();
  TQtSystemPrinter(const TQtSystemPrinter&) = delete;
  TQtSystemPrinter& operator=(const TQtSystemPrinter&) = delete;

 private:
  std::unique_ptr<QPrinter> Printer_;
  std::unique_ptr<TQtPrinterHost> Host_;
};

}  // namespace quillamy
