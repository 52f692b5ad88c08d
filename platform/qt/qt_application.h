// The program's Qt application. Qt's font database keeps fontconfig objects until the very end
// of the process, so the font matcher must leave fontconfig running at exit.
#pragma once

#include <QApplication>

namespace quillamy {

class TQtApplication : public QApplication {
 public:
  TQtApplication(int& Argc, char** Argv);
};

}  // namespace quillamy
