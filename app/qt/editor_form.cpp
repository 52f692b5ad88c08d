#include "app/qt/editor_form.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "app/document_session.h"
#include "app/qt/editor_ruler.h"
#include "app/qt/main_form.h"
#include "app/shell_utils.h"
#include "commands/action.h"
#include "commands/edit_actions.h"
#include "commands/insert_actions.h"
#include "commands/language_hooks.h"
#include "commands/language_registry.h"
#include "commands/qt/qt_action_adapter.h"
#include "commands/qt/qt_language_text.h"
#include "commands/rv_ruler.h"
#include "editing/rv_edit_face.h"
#include "editing/rv_editor.h"
#include "platform/base/unicode_strings.h"
#include "platform/host/message_host.h"
#include "platform/qt/qt_guard.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_window_host.h"

namespace quillamy {

TEditorForm::TEditorForm(TMainForm& Main, TDocumentSession& Session) : Main_(Main), Session_(Session) {
  auto Owned = std::make_unique<TViruZoviEdit>();
  Editor_ = Owned.get();
  TViruZoviEdit& E = *Editor_;
  E.SetStyle(&Session.Style());
  E.SetOptions(TDocumentSession::EditorOptions);
  E.SetRVFOptions(TDocumentSession::EditorRVFOptions);
  // RTF pasted, dropped or inserted from a file reads as the window's document does: mixed
  // Unicode, styles added when needed.
  E.SetRTFReadProperties(Session.Rich().GetRTFReadProperties());
  E.AcceptDragDropFormats =
      rvddRVF | rvddRTF | rvddText | rvddUnicodeText | rvddBitmap | rvddMetafile | rvddURL | rvddFiles;
  // The program starts the live spell check itself, with its checker.
  E.LiveSpellingMode = rvlspManualStart;
  E.LeftMargin = Session.LeftMargin;
  E.RightMargin = Session.RightMargin;
  // Hyperlinks keep their target as the item's text tag. A dropped address takes the style the
  // Insert Hyperlink command gives a new link, so it shows and works as one.
  E.OnReadHyperlink = [this](TCustomViruZovi* Sender, const std::string& Target, const std::string&,
                             TRVLoadFormat Format, int32_t& StyleNo, TRVTag& ItemTag, std::string&) {
    ItemTag = TRVTag(Target);
    auto* Link = dynamic_cast<TrvActionInsertHyperlink*>(Main_.Command("rvActionInsertHyperlink1"));
    auto* Editor = dynamic_cast<TCustomViruZoviEdit*>(Sender);
    if (Format == rvlfURL && Link && Editor && StyleNo >= 0) StyleNo = Link->GetHyperlinkStyleNo(Editor, StyleNo);
  };
  E.OnWriteHyperlink = [](TCustomViruZovi*, int, TCustomRVData* RVData, int ItemNo, TRVSaveFormat, std::string& Target,
                          std::string&) {
    const TRVTag& Tag = RVData->GetItemTag(ItemNo);
    Target = Tag.IsString() ? Tag.AsString() : std::string();
  };
  E.OnJump = [this](TCustomViruZovi*, int Id) {
    TCustomRVFormattedData* RVData = nullptr;
    int ItemNo = -1;
    Editor_->GetJumpPointLocation(Id, RVData, ItemNo);
    if (!RVData) return;
    const std::string Refused = Session_.RichJump(Main_.Shell(), RVData, ItemNo, Main_.Texts().MsgLinkNotOpened);
    // Told once the click is over: a box inside the click would keep its release from the editor.
    if (!Refused.empty())
      QTimer::singleShot(0, this, Guarded([this, Refused] {
                           Main_.Dialogs().MessageBox(Utf8ToUtf16(Refused), Utf8ToUtf16(ApplicationTitle),
                                                      mtInformation, mbOK);
                         }));
  };
  // The HTML export's handlers are the session's, set for the time of an export.
  E.OnSaveHTMLExtra = [this](TCustomViruZovi*, TRVHTMLSaveArea Area, bool CSSVersion, std::string& Code) {
    if (Session_.OnSaveHTMLExtra) Session_.OnSaveHTMLExtra(Area, CSSVersion, Code);
  };
  // RTF written from the window carries the document's information, as the publisher's does.
  E.OnSaveRTFExtra = [this](TCustomViruZovi*, TRVRTFSaveArea Area, TObject*, int, int, bool, std::string& Code) {
    Session_.AddRTFExtra(Area, Code);
  };
  E.OnSaveImage2 = [this](TCustomViruZovi*, TGraphic* Graphic, TRVSaveFormat Format, const std::string& Path,
                          const std::string& Prefix, int& SaveNo, std::string& Location, bool& DoDefault) {
    if (Session_.OnSaveImage2) Session_.OnSaveImage2(Graphic, Format, Path, Prefix, SaveNo, Location, DoDefault);
  };
  // Another program's HTML keeps its formatting however the paste comes (the Paste command,
  // the editor's own Ctrl+V or Shift+Insert): the importer reads it, as the command would.
  E.OnPaste = [](TCustomViruZoviEdit* Root, bool& DoDefault) {
    TCustomViruZoviEdit* Inner = Root->GetInnermostEditor();
    if (!CanPasteHTML(Inner)) return;
    DoDefault = false;
    PasteHTML(Inner);
  };
  E.OnProgress = [this](TCustomViruZovi*, TRVLongOperation, TRVProgressStage Stage, uint8_t Percent) {
    TDocumentSession::RichProgress(Main_, Stage, Percent);
  };

  Host_ = new TQtWindowHost(this);
  Host_->AttachOwned(std::move(Owned));
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Ruler_ = std::make_unique<TEditorRuler>(this, E, *Host_, Session);
  Layout->addWidget(&Ruler_->Host());
  Layout->addWidget(Host_);
  // The one document: the file and export commands work on the editor's.
  Session_.SetEditorDocument(&E.Document(), &E);

  RichPopup_ = new QMenu(this);
  RichPopup_->setObjectName("RichPopup");
  const auto AddNamed = [this](const char* Name) {
    if (QAction* A = Main_.Action(Name)) RichPopup_->addAction(A);
  };
  for (const char* Name : {"rvActionCut1", "rvActionCopy1", "rvActionPaste1"}) AddNamed(Name);
  RichPopup_->addSeparator();
  for (const char* Name :
       {"rvActionFonts1", "rvActionParagraph1", "rvActionParaList1", "rvActionParaBorder1", "rvActionBackground1"})
    AddNamed(Name);
  RichPopup_->addSeparator();
  auto* Table = new QMenu(RichPopup_);
  TableItem_ = RichPopup_->addMenu(Table);
  TableItem_->setObjectName("TableItem");
  // The main window's Table menu as it is when the menu opens.
  connect(Table, &QMenu::aboutToShow, Table, Guarded([this, Table] {
            Table->clear();
            if (QMenu* Source = Main_.Menu("mTable")) Table->addActions(Source->actions());
          }));
  RichPopup_->addSeparator();
  AddNamed("rvActionItemProperties1");
  Host_->OnPopupMenu = [this](int32_t X, int32_t Y) {
    RichPopup_->popup(Host_->viewport()->mapToGlobal(QPoint(X, Y)));
    return true;
  };

  // The grid-lines command asks every document on the screen to repaint.
  RepaintListener_ = AddInvalidateAllListener([this] { InvalidateViruZovisIn(Editor_); });

  LocalizeEditorForm(*this);
  UpdateCaption();
}

TEditorForm::~TEditorForm() {
  RemoveInvalidateAllListener(RepaintListener_);
  Session_.SetEditorDocument(nullptr);
  // The editor goes before the style sheet and the session it shows.
  Host_->Detach();
  Main_.EditorFormDestroyed(*this);
}

TRVRuler& TEditorForm::RVRuler() const { return Ruler_->Ruler(); }

bool TEditorForm::HasChanges() const {
  if (Session_.HasSavedState()) return Session_.HasUnsavedChanges();
  return Editor_->GetUndoGroupType() != rvugNone || Session_.Modified;
}

void TEditorForm::DocumentLoaded() {
  Editor_->LeftMargin = Session_.LeftMargin;
  Editor_->RightMargin = Session_.RightMargin;
  Editor_->ClearUndo();
  Editor_->Format();
  Ruler_->Refresh();
  Session_.Modified = false;
  MarkSaved();
  UpdateCaption();
}

void TEditorForm::MarkSaved() {
  // An empty document gets its empty line when the caret first needs it; the saved state is
  // taken with it, as any save after would write it.
  EditFace(*Editor_).PrepareForEdit();
  Session_.MarkSaved();
}

void TEditorForm::UpdateCaption() { setWindowTitle(Utf8ToQString(Session_.Caption)); }

void TEditorForm::closeEvent(QCloseEvent* Event) {
  if (SkipCloseQuery || Main_.EditorCloseQuery(*this)) {
    Event->accept();
  } else {
    Event->ignore();
  }
}

void LocalizeEditorForm(TEditorForm& Form) {
  LocalizeRulerTexts(Form.RVRuler().RulerTexts);
  Form.TableItem()->setText(LanguageToQString(LanguageMessage(7)));
}

}  // namespace quillamy
