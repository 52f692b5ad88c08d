/*
 * Binds a ruler control to the editor, shows it in a window host of its own and carries margin
 * changes from the editor to the session. Refresh must run again whenever margins or document are
 * replaced from outside.
 */
#include "app/qt/editor_ruler.h"

#include <QWidget>

#include "app/document_session.h"
#include "commands/rv_ruler.h"
#include "editing/rv_editor.h"
#include "platform/graphics/device_caps.h"
#include "platform/qt/qt_window_host.h"

namespace quillamy {

TEditorRuler::TEditorRuler(QWidget* Parent, TViruZoviEdit& Editor, TQtWindowHost& EditorHost, TDocumentSession& Session)
    : EditorHost_(EditorHost) {
  auto Owned = std::make_unique<TRVRuler>();
  Ruler_ = Owned.get();
  TRVRuler& R = *Ruler_;
  R.ScreenPixelsPerInch = GetScreenResolution();
  R.UnitsProgram = ruCentimeters;
  R.MarginsInMM = true;
  R.Loading = true;
  R.SetViruZoviEdit(&Editor);

  Host_ = new TQtWindowHost(Parent);
  Host_->setObjectName("RVRuler");
  Host_->setFrameShape(QFrame::NoFrame);
  Host_->setFixedHeight(25);
  Host_->setFocusPolicy(Qt::NoFocus);
  Host_->AttachOwned(std::move(Owned));
  Host_->ShowScrollBar(sbHorizontal, false);
  Host_->ShowScrollBar(sbVertical, false);

  // A margin dragged on the ruler is the session's: the export and the project file read it.
  auto Previous = Editor.OnChange;
  // The handler found earlier is kept and called last, so it already sees the session's new
  // margins. Session is held by reference and must outlive the editor's use of this handler.
  Editor.OnChange = [&Session, Previous](TCustomViruZoviEdit* Sender) {
    if (Session.LeftMargin != Sender->LeftMargin || Session.RightMargin != Sender->RightMargin) {
      Session.LeftMargin = Sender->LeftMargin;
      Session.RightMargin = Sender->RightMargin;
      Session.Modified = true;
    }
    if (Previous) Previous(Sender);
  };
  R.Loaded();
  Refresh();
}

void TEditorRuler::Refresh() {
  // The viewport's x within its host shifts the ruler's origin, so both scales start at the same
  // pixel.
  Ruler_->EditorClientLeft = EditorHost_.viewport()->x();
  Ruler_->UpdateAll();
}

}  // namespace quillamy
