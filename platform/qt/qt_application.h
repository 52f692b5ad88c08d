// The program's Qt application. Qt's font database keeps fontconfig objects until the very end
// of the process, so the font matcher must leave fontconfig running at exit. Its notify is the
// backstop behind the guards where Qt calls the program: what a handler without its own guard
// lets escape is reported as theirs is, and never unwinds into Qt.
#pragma once

#include <QApplication>

namespace quillamy {

class TQtApplication : public QApplication {
 public:
  TQtApplication(int& Argc, char** Argv);
  ~TQtApplication() override;

  bool notify(QObject* Receiver, QEvent* Event) override;
};

}  // namespace quillamy
