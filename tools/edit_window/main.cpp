// edit-window: opens a document in an editor window to type in (through the keyboard or an
// input method), edit, undo and redo, and save.
//   edit-window FILE [-o OUT.rvf] [--save]
// FILE is RVF, RTF, HTML or text, read as the publisher reads it. Ctrl+S saves the document as
// RVF to OUT: by default FILE itself when it is RVF, otherwise FILE with the extension .rvf.
// --save saves at once, as Ctrl+S does, and ends: what the window holds, written back.
// A save goes to a temporary file that replaces OUT only when complete, so a failed save
// leaves the file on disk as it was and says why in the status line.
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QShortcut>
#include <QStatusBar>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "app/document_session.h"
#include "app/engine_registration.h"
#include "app/publish_job.h"
#include "editing/rv_editor.h"
#include "model/rv_style.h"
#include "platform/base/atomic_file_stream.h"
#include "platform/base/streams.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_guard.h"
#include "platform/qt/qt_window_host.h"
#include "tools/tool_help.h"

namespace quillamy {
namespace {

namespace fs = std::filesystem;

constexpr const char* Usage = "usage: edit-window FILE [-o OUT.rvf] [--save]";

int Fail(const std::string& Message) {
  std::fprintf(stderr, "edit-window: %s\n", Message.c_str());
  return 1;
}

// The window: the editor in the Qt window host, the status line below.
class TEditWindow : public QMainWindow {
 public:
  TEditWindow(TDocumentSession& Session, fs::path Out) : Out_(std::move(Out)) {
    Style_.TextStyles().Clear();
    Style_.ParaStyles().Clear();
    auto Owned = std::make_unique<TViruZoviEdit>();
    Editor_ = Owned.get();
    Editor_->SetStyle(&Style_);
    // The document window's editor options: hyperlinks keep their targets as text tags.
    Editor_->SetOptions(Session.Rich().GetOptions());
    Editor_->SetRVFOptions(TDocumentSession::EditorRVFOptions);
    // The document with its styles, as the session's editor would save it.
    TMemoryStream M;
    Session.SaveRVFToStream(M);
    M.SetPosition(0);
    if (!Editor_->LoadRVFFromStream(M)) throw std::runtime_error("the document could not be shown");
    Editor_->OnChange = [this](TCustomViruZoviEdit*) { ShowTitle(); };
    Host_ = new TQtWindowHost(this);  // owned by the window
    Host_->AttachOwned(std::move(Owned));
    setCentralWidget(Host_);
    auto* Save = new QShortcut(QKeySequence::Save, this);
    connect(Save, &QShortcut::activated, this, Guarded([this] {
              (void)SaveDocument();  // the status bar says whether it saved
            }));
    resize(800, 600);
    ShowTitle();
    statusBar()->showMessage(QString::fromStdString("Ctrl+S saves to " + Out_.string()));
    // The keyboard goes to the document as soon as the window shows.
    Host_->setFocus(Qt::OtherFocusReason);
  }

  ~TEditWindow() override {
    // The editor goes before the style sheet it uses.
    Host_->Detach();
  }

  // Saves as Ctrl+S does; answers whether the file was written.
  [[nodiscard]] bool SaveDocument() {
    try {
      TMemoryStream M;
      if (!Editor_->SaveRVFToStream(M, false)) throw std::runtime_error("the document could not be written as RVF");
      TAtomicFileStream F(Out_);
      F.WriteBuffer(M.Memory(), M.GetSize());
      F.Commit();
      Editor_->SetModified(false);
      ShowTitle();
      statusBar()->showMessage(QString::fromStdString("Saved " + Out_.string()));
      return true;
    } catch (const std::exception& E) {
      statusBar()->showMessage(QString::fromStdString("Not saved: " + std::string(E.what())));
      return false;
    }
  }

 private:
  void ShowTitle() {
    setWindowTitle(
        QString::fromStdString(Out_.filename().string() + (Editor_->GetModified() ? " *" : "") + " - edit-window"));
  }

  fs::path Out_;
  TRVStyle Style_;
  TViruZoviEdit* Editor_ = nullptr;
  TQtWindowHost* Host_ = nullptr;
};

int Main(int Argc, char** Argv) {
  fs::path File, Out;
  bool SaveAndEnd = false;
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    if (A == "-o" && I + 1 < Argc)
      Out = Argv[++I];
    else if (A == "--save")
      SaveAndEnd = true;
    else if (File.empty() && !A.starts_with("-"))
      File = A;
    else
      return Fail(Usage);
  }
  if (File.empty()) return Fail(Usage);
  TQtApplication App(Argc, Argv);
  RegisterEngine();
  TDocumentSession Session;
  TInputKind Kind;
  try {
    Kind = LoadPublishInput(Session, File);
  } catch (const std::exception& E) {
    return Fail(E.what());
  }
  if (Out.empty()) Out = Kind == ikRVF ? File : fs::path(File).replace_extension(".rvf");
  try {
    TEditWindow Window(Session, Out);
    if (SaveAndEnd) return Window.SaveDocument() ? 0 : Fail(Out.string() + ": not saved");
    Window.show();
    Window.activateWindow();
    return App.exec();
  } catch (const std::exception& E) {
    return Fail(File.string() + ": " + E.what());
  }
}

}  // namespace
}  // namespace quillamy

int main(int Argc, char** Argv) {
  if (quillamy::AnswersHelp(Argc, Argv, quillamy::Usage)) return 0;
  return quillamy::Main(Argc, Argv);
}
