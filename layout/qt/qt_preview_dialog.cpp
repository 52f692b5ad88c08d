#include "layout/qt/qt_preview_dialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMarginsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "layout/rv_print.h"
#include "platform/qt/qt_guard.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_window_host.h"

namespace quillamy {

namespace {

// The zoom box's pictures of its two modes: a page with arrows at its sides (page width), a
// whole page with its lines (full page).
QIcon ModeIcon(bool PageWidth) {
  QPixmap Picture(16, 16);
  Picture.fill(Qt::transparent);
  QPainter P(&Picture);
  P.setPen(Qt::black);
  P.setBrush(Qt::white);
  if (PageWidth) {
    P.drawRect(3, 1, 9, 14);
    P.drawLine(0, 8, 2, 8);
    P.drawLine(13, 8, 15, 8);
    P.drawLine(0, 8, 1, 7);
    P.drawLine(15, 8, 14, 7);
  } else {
    P.drawRect(4, 1, 8, 13);
    for (int Y = 4; Y <= 11; Y += 2) P.drawLine(6, Y, 10, Y);
  }
  P.end();
  return QIcon(Picture);
}

// A hint "Caption|Long text" as a tool tip and a status tip.
void SetHint(QAction& Action, const std::string& Hint) {
  const QString H = Utf8ToQString(Hint);
  const qsizetype Bar = H.indexOf('|');
  Action.setToolTip(Bar < 0 ? H : H.left(Bar));
  Action.setStatusTip(Bar < 0 ? H : H.mid(Bar + 1));
}

}  // namespace

TQtPreviewDialog::TQtPreviewDialog(QPrinter* Printer, QWidget* Parent, TRVMessageSource Messages)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      Form_(std::move(Messages)),
      Printer_(Printer) {
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);

  auto* Panel1 = new QWidget(this);
  Panel1->setFixedHeight(38);
  auto* Bar = new QHBoxLayout(Panel1);
  Bar->setContentsMargins(4, 2, 4, 2);
  Bar->setSpacing(2);
  auto MakeAction = [this](QStyle::StandardPixmap Pixmap, const char* Theme, const std::string& ShortCut,
                           void (TfrmRVPreview::*Handler)()) {
    auto* A = new QAction(QIcon::fromTheme(Theme, style()->standardIcon(Pixmap)), QString(), this);
    A->setShortcut(QKeySequence(Utf8ToQString(ShortCut)));
    A->setShortcutContext(Qt::WindowShortcut);
    addAction(A);
    connect(A, &QAction::triggered, this, Guarded([this, Handler] { Run([this, Handler] { (Form_.*Handler)(); }); }));
    return A;
  };
  auto MakeButton = [Panel1, Bar](QAction* A) {
    auto* B = new QToolButton(Panel1);
    B->setDefaultAction(A);
    B->setAutoRaise(true);
    Bar->addWidget(B);
    return B;
  };
  Print_ = MakeAction(QStyle::SP_FileIcon, "document-print", Form_.actPrint.ShortCut, &TfrmRVPreview::actPrintExecute);
  PageSetup_ = MakeAction(QStyle::SP_FileDialogDetailedView, "document-page-setup", "",
                          &TfrmRVPreview::rvActionPageSetup1Execute);
  First_ =
      MakeAction(QStyle::SP_MediaSkipBackward, "go-first", Form_.actFirst.ShortCut, &TfrmRVPreview::actFirstExecute);
  Prior_ =
      MakeAction(QStyle::SP_MediaSeekBackward, "go-previous", Form_.actPrior.ShortCut, &TfrmRVPreview::actPriorExecute);
  Next_ = MakeAction(QStyle::SP_MediaSeekForward, "go-next", Form_.actNext.ShortCut, &TfrmRVPreview::actNextExecute);
  Last_ = MakeAction(QStyle::SP_MediaSkipForward, "go-last", Form_.actLast.ShortCut, &TfrmRVPreview::actLastExecute);

  MakeButton(Print_);
  MakeButton(PageSetup_);
  ZoomBox_ = new QComboBox(Panel1);
  ZoomBox_->setEditable(true);
  ZoomBox_->setInsertPolicy(QComboBox::NoInsert);
  ZoomBox_->setMinimumContentsLength(10);
  for (const TRVZoomItem& Item : Form_.cmb1Items) {
    if (Item.ImageIndex < 0)
      ZoomBox_->addItem(Utf8ToQString(Item.Text));
    else
      ZoomBox_->addItem(ModeIcon(Item.ImageIndex == 4), Utf8ToQString(Item.Text));
  }
  ZoomBox_->setMaxVisibleItems(Form_.cmb1DropDownCount);
  // The box has the focus for its line edit and passes it keys without their filters: both
  // are watched.
  ZoomBox_->installEventFilter(this);
  ZoomBox_->lineEdit()->installEventFilter(this);
  connect(ZoomBox_, &QComboBox::activated, this, Guarded([this](int Index) {
            Run([this, Index] {
              Form_.cmb1Text = QStringToUtf8(ZoomBox_->itemText(Index));
              Form_.cmb1Exit();
            });
          }));
  Bar->addWidget(ZoomBox_);
  Bar->addSpacing(8);
  Label1_ = new QLabel(Panel1);
  Bar->addWidget(Label1_);
  MakeButton(First_);
  MakeButton(Prior_);
  PageNo_ = new QLineEdit(Panel1);
  PageNo_->setMaxLength(5);
  PageNo_->setFixedWidth(PageNo_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 8);
  PageNo_->installEventFilter(this);
  Bar->addWidget(PageNo_);
  Label2_ = new QLabel(Panel1);
  Bar->addWidget(Label2_);
  // The next and last buttons start 5 pixels right of the page count, however long it is.
  Bar->addSpacing(5 - Bar->spacing());
  NextButton_ = MakeButton(Next_);
  MakeButton(Last_);
  Bar->addStretch(1);
  Close_ = new QPushButton(Panel1);
  Close_->setAutoDefault(false);
  connect(Close_, &QPushButton::clicked, this, &QDialog::reject);
  Bar->addWidget(Close_);
  Layout->addWidget(Panel1);

  Host_ = new TQtWindowHost(this);
  Host_->installEventFilter(this);
  Layout->addWidget(Host_, 1);
  TRVPrintPreview& P = Form_.rvpp();
  P.OnZoomChanged = [this](TObject*) {
    Form_.rvppZoomChanged();
    ShowState();
  };
  Host_->Attach(&P);

  if (!Form_.OnPageSetup && Printer_)
    Form_.OnPageSetup = [this] {
      auto* Print = dynamic_cast<TRVPrint*>(Form_.rvpp().GetRVPrint());
      return Print && QtPageSetup(*Print);
    };
  Form_.OnWarning = [this](const std::string& Text, const std::string& Caption) {
    QMessageBox::warning(this, Utf8ToQString(Caption), Utf8ToQString(Text));
  };
  Form_.OnBeep = [] { QApplication::beep(); };

  resize(592, 354);
  setMinimumSize(600, 200);
  ShowState();
}

TQtPreviewDialog::~TQtPreviewDialog() {
  // The window lets go of the control before the form (which owns it) goes.
  Host_->Attach(nullptr);
}

template <class F>
void TQtPreviewDialog::Run(F&& Handler) {
  // Print and Page Setup reach pagination, which may fail: the failure is reported and the
  // dialog goes on showing what its form holds, never unwinding through the dialog's own loop.
  RunGuarded(std::forward<F>(Handler));
  RunGuarded([this] {
    ShowState();
    if (Form_.ModalResult == rvmrOk) {
      Form_.ModalResult = rvmrNone;
      accept();
    }
  });
}

void TQtPreviewDialog::ShowState() {
  setWindowTitle(Utf8ToQString(Form_.Caption));
  Close_->setText(Utf8ToQString(Form_.Button1Caption));
  Label1_->setText(Utf8ToQString(Form_.Label1Caption));
  Label2_->setText(Utf8ToQString(Form_.Label2Caption));
  if (QStringToUtf8(PageNo_->text()) != Form_.txtPageNo) PageNo_->setText(Utf8ToQString(Form_.txtPageNo));
  if (QStringToUtf8(ZoomBox_->currentText()) != Form_.cmb1Text) ZoomBox_->setEditText(Utf8ToQString(Form_.cmb1Text));
  const std::pair<QAction*, const TRVPreviewAction*> Actions[] = {
      {First_, &Form_.actFirst}, {Prior_, &Form_.actPrior}, {Next_, &Form_.actNext},
      {Last_, &Form_.actLast},   {Print_, &Form_.actPrint}, {PageSetup_, &Form_.rvActionPageSetup1}};
  for (const auto& [A, State] : Actions) {
    A->setEnabled(State->Enabled);
    SetHint(*A, State->Hint);
  }
  PageSetup_->setText(Utf8ToQString(Form_.SpeedButton6Caption));
  PageSetup_->setEnabled(Form_.rvActionPageSetup1.Enabled && bool(Form_.OnPageSetup));
}

bool TQtPreviewDialog::eventFilter(QObject* Watched, QEvent* Event) {
  QEvent::Type Type = Event->type();
  // The focus leaving the window (for a message box, a menu, another program) is no exit from
  // a box: its handler would run again behind the message box it shows.
  if (Type == QEvent::FocusOut) {
    const Qt::FocusReason Reason = static_cast<QFocusEvent*>(Event)->reason();
    if (Reason == Qt::ActiveWindowFocusReason || Reason == Qt::PopupFocusReason) Type = QEvent::None;
  }
  if (Watched == ZoomBox_ || Watched == ZoomBox_->lineEdit()) {
    if (Type == QEvent::KeyPress) {
      uint16_t Key = static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Return ||
                             static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Enter
                         ? VK_RETURN
                         : 0;
      if (Key == VK_RETURN) {
        Run([this, &Key] {
          Form_.cmb1Text = QStringToUtf8(ZoomBox_->currentText());
          Form_.cmb1KeyDown(Key);
        });
        return Key == 0;
      }
    } else if (Type == QEvent::FocusOut && !ZoomBox_->view()->isVisible()) {
      // (Leaving for the box's own list is no exit either.)
      Run([this] {
        Form_.cmb1Text = QStringToUtf8(ZoomBox_->currentText());
        Form_.cmb1Exit();
      });
    }
  } else if (Watched == PageNo_) {
    if (Type == QEvent::KeyPress) {
      auto* K = static_cast<QKeyEvent*>(Event);
      char16_t Key = K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter ? u'\r'
                     : K->text().size() == 1                                 ? K->text()[0].unicode()
                                                                             : 0;
      if (Key == 0) return false;
      const bool Enter = Key == u'\r';
      Run([this, &Key] {
        Form_.txtPageNo = QStringToUtf8(PageNo_->text());
        Form_.txtPageNoKeyPress(Key);
      });
      // Enter is the edit's own; a dropped character never reaches it.
      return Enter || Key == 0;
    }
    if (Type == QEvent::FocusOut)
      Run([this] {
        Form_.txtPageNo = QStringToUtf8(PageNo_->text());
        Form_.txtPageNoExit();
      });
  } else if (Watched == Host_ && Type == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
    // The preview takes every key; Escape still closes the dialog as its Close button does.
    reject();
    return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

bool TQtPreviewDialog::QtPageSetup(TRVPrint& Print) {
  // The printer's own margins are its unprintable border; the dialog edits the print
  // component's margins in their place and the border comes back afterwards.
  const QMarginsF Border = Printer_->pageLayout().margins(QPageLayout::Millimeter);
  Printer_->setPageMargins(QMarginsF(Print.LeftMarginMM, Print.TopMarginMM, Print.RightMarginMM, Print.BottomMarginMM),
                           QPageLayout::Millimeter);
  QPageSetupDialog Dialog(Printer_, this);
  const bool Accepted = Dialog.exec() == QDialog::Accepted;
  if (Accepted) {
    const QMarginsF M = Printer_->pageLayout().margins(QPageLayout::Millimeter);
    Print.LeftMarginMM = static_cast<int32_t>(std::lround(M.left()));
    Print.TopMarginMM = static_cast<int32_t>(std::lround(M.top()));
    Print.RightMarginMM = static_cast<int32_t>(std::lround(M.right()));
    Print.BottomMarginMM = static_cast<int32_t>(std::lround(M.bottom()));
  }
  Printer_->setPageMargins(Border, QPageLayout::Millimeter);
  return Accepted;
}

}  // namespace quillamy
