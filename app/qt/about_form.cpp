/*
 * Lays out the About dialog once, in the constructor, and leaves only the two link clicks to run
 * later. A click on a link label passes through a guarded slot to labWEBClick or Label6Click,
 * which hand one of the shared addresses to the shell. The shell pointer is only borrowed, so a
 * shell that is given must outlive the dialog.
 */
#include "app/qt/about_form.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shell_utils.h"
#include "app/web_links.h"
#include "platform/qt/qt_guard.h"
#include "platform/qt/qt_text.h"

namespace quillamy {

namespace {

// An underlined label with the hand cursor that runs Click.
QLabel* LinkLabel(QWidget* Parent, const QString& Text, std::function<void()> Click) {
  auto* L = new QLabel(Text, Parent);
  QFont F = L->font();
  F.setUnderline(true);
  L->setFont(F);
  L->setCursor(Qt::PointingHandCursor);
  L->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // The label is also the context object of the connection, so the slot, with its copy of Click,
  // goes away with the label.
  QObject::connect(L, &QLabel::linkActivated, L, Guarded([Click](const QString&) { Click(); }));
  // QLabel emits linkActivated only for an anchor, so the plain text is replaced by one. The "#"
  // is a dummy target that the slot ignores, and escaping keeps a "&" or "<" in Text literal.
  L->setText("<a href=\"#\">" + Text.toHtmlEscaped() + "</a>");
  return L;
}

}  // namespace

TSplashForm::TSplashForm(const std::filesystem::path& Program, TShellHost* Shell, QWidget* Parent)
    : QDialog(Parent), Shell_(Shell) {
  setObjectName("SplashForm");
  setWindowTitle("About...");
  // setWindowFlags replaces the whole set, so Qt::Dialog is stated again to keep this a window of
  // its own when it has a parent.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setFixedSize(353, 205);
  TVersionInfo Info;
  ReadVersionInfo(Program, Info);

  auto* Layout = new QVBoxLayout(this);
  // The box has a fixed size: narrow margins leave its lines the room they need.
  Layout->setContentsMargins(8, 4, 8, 4);
  Layout->setSpacing(2);
  auto* Top = new QWidget(this);
  Top->setFixedHeight(68);
  auto* TopLayout = new QHBoxLayout(Top);
  auto* Names = new QVBoxLayout;
  labPDF_ = new QLabel(Utf8ToQString("Quillamy   " + Info.ProductVersion), Top);
  labPDF_->setObjectName("labPDF");
  QFont Product("Arial");
  Product.setBold(true);
  Product.setPixelSize(16);
  labPDF_->setFont(Product);
  Names->addWidget(labPDF_);
  auto* BuildLine = new QHBoxLayout;
  BuildLine->addWidget(new QLabel("build", Top));
  const std::string& Version = Info.FileVersion;
  labBuild_ = new QLabel(Utf8ToQString(Version.size() > 2 ? Version.substr(Version.size() - 2) : Version), Top);
  labBuild_->setObjectName("labBuild");
  BuildLine->addWidget(labBuild_);
  BuildLine->addStretch();
  Names->addLayout(BuildLine);
  TopLayout->addLayout(Names);
  TopLayout->addStretch();
  auto* Picture = new QLabel(Top);
  Picture->setPixmap(QIcon::fromTheme("accessories-text-editor").pixmap(32, 32));
  TopLayout->addWidget(Picture);
  Layout->addWidget(Top);

  auto* Links = new QWidget(this);
  auto* LinksLayout = new QVBoxLayout(Links);
  LinksLayout->setContentsMargins(0, 0, 0, 0);
  LinksLayout->setSpacing(1);
  LinksLayout->addWidget(new QLabel("A word processor that publishes documents as PDF.", Links));
  auto* Web = LinkLabel(Links, "www.ostrabel.example", [this] { labWEBClick(); });
  Web->setObjectName("labWEB");
  LinksLayout->addWidget(Web);
  // The text and the component maker's address do not fit on one line of the box: the
  // address goes below its text.
  LinksLayout->addWidget(new QLabel("Used component for text editing by ", Links));
  auto* Engine = LinkLabel(Links, "www.viruzovi.example", [this] { Label6Click(); });
  Engine->setObjectName("Label6");
  LinksLayout->addWidget(Engine);
  Layout->addWidget(Links);
  Layout->addStretch();

  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  Buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  Layout->addWidget(Buttons);
}

void TSplashForm::labWEBClick() {
  // Without a shell the click does nothing.
  if (Shell_) ShellOpenLink(*Shell_, WebLinks.MakerHome);
}

void TSplashForm::Label6Click() {
  if (Shell_) ShellOpenLink(*Shell_, WebLinks.EngineHome);
}

}  // namespace quillamy
