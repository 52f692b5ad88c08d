// A document window: the editor control in the Qt window host, over the document of its
// session (the editor's document is the one the file and export commands read and write), and
// the RichPopup context menu. The main window keeps it in an MDI sub-window.
#pragma once

#include <QWidget>
#include <memory>

class QMenu;

namespace quillamy {

class TDocumentSession;
class TEditorRuler;
class TMainForm;
class TRVRuler;
class TQtWindowHost;
class TViruZoviEdit;

class TEditorForm : public QWidget {
 public:
  TEditorForm(TMainForm& Main, TDocumentSession& Session);
  ~TEditorForm() override;

  TDocumentSession& Session() const { return Session_; }
  TViruZoviEdit& Editor() const { return *Editor_; }
  TQtWindowHost& Host() const { return *Host_; }
  TRVRuler& RVRuler() const;
  QAction* TableItem() const { return TableItem_; }
  // Something to close-question about: the document differs from the one last saved or read
  // (undoing back to it is no change), or the session's page or PDF settings changed since.
  bool HasChanges() const;
  // The document as the editor shows it now is the saved state (a new document once set up;
  // DocumentLoaded does it for a document read from a file).
  void MarkSaved();
  // After the session's document was replaced (a project loaded): lay it out again, with the
  // session's margins (its colour and background were read into the editor), and no undo
  // history.
  void DocumentLoaded();
  // The window's caption from the session's.
  void UpdateCaption();
  // Not asking the close question (the main window asked it, or the load failed).
  bool SkipCloseQuery = false;
  // The session is closed with the window (false when its owner closes it itself).
  bool ReleaseSession = true;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  TMainForm& Main_;
  TDocumentSession& Session_;
  TQtWindowHost* Host_ = nullptr;
  TViruZoviEdit* Editor_ = nullptr;
  QMenu* RichPopup_ = nullptr;
  QAction* TableItem_ = nullptr;
  int RepaintListener_ = 0;
  std::unique_ptr<TEditorRuler> Ruler_;
};

// The ruler's texts and the Table item's caption from the command language.
void LocalizeEditorForm(TEditorForm& Form);

}  // namespace quillamy
