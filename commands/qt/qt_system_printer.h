// The program's printer: the system's default printer through Qt, installed as the
// process-wide printer host of the print commands for as long as this object lives, with the
// program's print component (margins of 20 mm) that Page Setup, Print and the preview share.
#pragma once

#include <memory>

class QPrinter;

namespace quillamy {

class TQtPrinterHost;
class TRVPrint;

class TQtSystemPrinter {
 public:
  TQtSystemPrinter();
  ~TQtSystemPrinter();
  TQtSystemPrinter(const TQtSystemPrinter&) = delete;
  TQtSystemPrinter& operator=(const TQtSystemPrinter&) = delete;

 private:
  std::unique_ptr<QPrinter> Printer_;
  std::unique_ptr<TQtPrinterHost> Host_;
  std::unique_ptr<TRVPrint> Print_;
};

}  // namespace quillamy
