// The document window's ruler: the editor's bound ruler shown through a window host of its own
// above the editor. The editor's margins are millimetres there (the PDF export reads them so),
// and a margin dragged on the ruler goes to the session the export and the project file read.
#pragma once

#include <memory>

class QWidget;

namespace quillamy {

class TDocumentSession;
class TQtWindowHost;
class TRVRuler;
class TViruZoviEdit;

class TEditorRuler {
 public:
  TEditorRuler(QWidget* Parent, TViruZoviEdit& Editor, TQtWindowHost& EditorHost, TDocumentSession& Session);
  TEditorRuler(const TEditorRuler&) = delete;
  TEditorRuler& operator=(const TEditorRuler&) = delete;

  // The widget to lay out above the editor (owned by its Qt parent, with the ruler).
  TQtWindowHost& Host() const { return *Host_; }
  TRVRuler& Ruler() const { return *Ruler_; }
  // After the session's margins or document were replaced.
  void Refresh();

 private:
  TQtWindowHost* Host_ = nullptr;
  TQtWindowHost& EditorHost_;
  TRVRuler* Ruler_ = nullptr;
};

}  // namespace quillamy
