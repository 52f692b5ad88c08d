/*
 * Mirrors the window's Qt toolbars in a model (Form_) and carries changes of that model back to
 * the widgets. The constructor builds the model; RestoreLayouts and the customizing dialog then
 * work on it through State_, and the host methods such as ItemCreated and ToolbarLaidOut update
 * Qt. The link between the two sides is a set of maps keyed by the addresses of model objects, so
 * an entry has to go when its object goes. The theme is kept in the model too, and ApplyStyle puts
 * it on the whole application.
 */
#include "app/qt/toolbar_adapter.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "app/language_file.h"
#include "app/qt/action_table.h"
#include "app/qt/toolbar_flow.h"
#include "app/toolbar_edit_form.h"
#include "app/toolbar_store.h"
#include "platform/base/swallowed.h"
#include "platform/qt/qt_guard.h"
#include "platform/qt/qt_text.h"

namespace quillamy {

namespace {

// Removes the mnemonic marks, so "&Save" becomes "Save" and captions can be compared as plain
// text.
std::string Plain(const QString& Text) {
  QString T = Text;
  T.remove(QLatin1Char('&'));
  return QStringToUtf8(T);
}

// TColor keeps red in the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor ToQColor(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// The hint of a button: its tooltip, with the key of its action.
QString HintWithKey(const QString& Hint, const QAction& Source) {
  // A hint "Bold" on an action with Ctrl+B reads "Bold (Ctrl+B)"; without a key the hint stays as
  // it is.
  const QString Key = Source.shortcut().toString(QKeySequence::NativeText);
  return Key.isEmpty() ? Hint : Hint + " (" + Key + ")";
}

// The design's own theme: a light grey palette over Fusion.
QPalette AluminumPalette() {
  // Qt derives the other roles from this one button colour; the calls below replace the few that
  // should differ.
  QPalette P(QColor(0xE4, 0xE6, 0xE8));
  P.setColor(QPalette::Base, Qt::white);
  P.setColor(QPalette::Highlight, QColor(0x6F, 0x86, 0xA8));
  P.setColor(QPalette::HighlightedText, Qt::white);
  return P;
}

// Large images: 24 pixels, or a third larger than normal images that are that large already.
int LargeIconSize(int Normal) { return Normal < 24 ? 24 : Normal * 4 / 3; }

}  // namespace

TQtToolbarAdapter::TQtToolbarAdapter(QMainWindow& Window, const std::vector<std::string>& Toolbars, QAction* StatusItem,
                                     const std::string& RegistryPath)
    : Window_(Window), StatusItem_(StatusItem) {
  Form_.Name = QStringToUtf8(Window.objectName());
  // The model reaches this adapter through Host, which the destructor clears again.
  Form_.Host = this;
  Form_.Docks = {{"TopDock", true}, {"BottomDock", false}, {"LeftDock", false}, {"RightDock", false}};
  auto Images = std::make_unique<TImageList>();
  Images->Name = "MainImages";
  // The main image list is as large as the toolbars show their pictures, so that applying a
  // layout keeps their size.
  const QToolBar* First = Toolbars.empty() ? nullptr : Window.findChild<QToolBar*>(Utf8ToQString(Toolbars.front()));
  if (First) Images->Width = Images->Height = First->iconSize().width();
  // Normal images of 16 pixels give 24, 24 gives 32, and 32 gives 42 because the division rounds
  // down.
  LargeIconSize_ = LargeIconSize(Images->Width);
  Form_.ImageLists.push_back(std::move(Images));
  Form_.Themes = {"Aluminum"};
  for (const QString& Key : QStyleFactory::keys()) Form_.Themes.push_back(QStringToUtf8(Key));
  Form_.CurrentTheme = "Aluminum";

  // The theme switcher: one item per theme, then "Use XP Style", in the Options menu's Themes
  // submenu; the Service toolbar offers the same submenu as a drop-down.
  QAction* XP = Window.findChild<QAction*>("UseXPThemeItem");
  if (XP) {
    UseXPStyle_ = XP->isChecked();
    connect(XP, &QAction::triggered, this, Guarded([this](bool Checked) { UseXPThemeItemClick(Checked); }));
  }
  if (QMenu* Themes = Window.findChild<QMenu*>("mThemes")) {
    auto* Group = new QActionGroup(Themes);
    // With a null Before, insertAction and insertSeparator append, so the menu also works when the
    // XP item is not in it.
    QAction* Before = XP && Themes->actions().contains(XP) ? XP : nullptr;
    for (const std::string& Name : Form_.Themes) {
      auto* Item = new QAction(Utf8ToQString(Name), Group);
      Item->setObjectName(Utf8ToQString("ThemeItem" + Name));
      Item->setCheckable(true);
      // ApplyStyle compares this data with the current theme to set the check mark.
      Item->setData(Utf8ToQString(Name));
      Themes->insertAction(Before, Item);
      // triggered comes from a user's choice but not from setChecked, so ApplyStyle can set the
      // marks without coming back here.
      connect(Item, &QAction::triggered, this, Guarded([this, Name] { ThemeItemClick(Name); }));
    }
    Themes->insertSeparator(Before);
    ThemeItems_ = Group;
    if (QToolBar* Service = Window.findChild<QToolBar*>("tbService")) {
      Service->addSeparator();
      QAction* Drop = Themes->menuAction();
      Drop->setObjectName("ThemesItem");
      Service->addAction(Drop);
      // The button exists only after addAction. InstantPopup makes a plain click open the menu.
      if (auto* B = qobject_cast<QToolButton*>(Service->widgetForAction(Drop)))
        B->setPopupMode(QToolButton::InstantPopup);
    }
  }

  // The status-bar item of the View menu, as a menu of the model.
  auto Menu = std::make_unique<TToolbar>();
  Menu->Name = "mView";
  Menu->IsMenu = true;
  if (StatusItem) {
    auto Item = std::make_unique<TToolbarItem>();
    Item->Name = "vtiStatusBar";
    Item->Caption = Plain(StatusItem->text());
    // The key is the item's heap address, which stays the same when the unique_ptr is moved into
    // the list below.
    Actions_[Item.get()] = StatusItem;
    Menu->Items.push_back(std::move(Item));
  }
  // Taken before the move; the menu object itself stays where it is, so the reference still serves
  // for the toggle anchor below.
  TToolbar& MenuModel = *Menu;
  Form_.Toolbars.push_back(std::move(Menu));

  for (const std::string& Name : Toolbars)
    if (QToolBar* Bar = Window.findChild<QToolBar*>(Utf8ToQString(Name))) ModelToolbar(*Bar, true);

  State_.Owner = &Form_;
  State_.RegistryPath = RegistryPath;
  // Looks the names up in the model, so a toolbar the window did not have is left out here as
  // well.
  for (const std::string& Name : Toolbars)
    if (TToolbar* T = Form_.FindToolbar(Name)) State_.Toolbars.push_back(T);
  if (MenuModel.ItemCount() > 0) State_.ToggleAnchors = {&MenuModel.Item(0)};
  State_.NormalImages = Form_.FindImageList("MainImages");
  State_.GeneratedWidth = LargeIconSize_;
  State_.GeneratedHeight = LargeIconSize_;
}

// The model is a member and is destroyed after this body. Without a host it has no adapter to call
// while the adapter is being taken down.
TQtToolbarAdapter::~TQtToolbarAdapter() { Form_.Host = nullptr; }

void TQtToolbarAdapter::ModelToolbar(QToolBar& Bar, bool Customisable) {
  (void)Customisable;
  auto T = std::make_unique<TToolbar>();
  T->Name = QStringToUtf8(Bar.objectName());
  T->Caption = QStringToUtf8(Bar.windowTitle());
  // isHidden is true only for a toolbar hidden explicitly. isVisible would also be false for every
  // toolbar of a window that is not shown yet.
  T->Visible = !Bar.isHidden();
  T->Images = Form_.FindImageList("MainImages");
  T->ImageAboveCaption = Bar.toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
  T->Dock = "TopDock";
  // The counters give nameless entries distinct names: the separators of "tbFile" become
  // "tbFileSep1", "tbFileSep2" and so on, in toolbar order.
  int Separators = 0;
  int Controls = 0;
  const auto Add = [&](QAction* A, bool Visible) {
    auto I = std::make_unique<TToolbarItem>();
    I->Visible = Visible;
    if (A->isSeparator()) {
      I->Kind = tikSeparator;
      I->Name = T->Name + "Sep" + std::to_string(++Separators);
    } else if (auto* W = qobject_cast<QWidgetAction*>(A)) {
      I->Kind = tikControl;
      // The name is sought in the default widget first, then in the action, and is numbered only
      // when both are empty.
      std::string Control = W->defaultWidget() ? QStringToUtf8(W->defaultWidget()->objectName()) : "";
      if (Control.empty()) Control = QStringToUtf8(A->objectName());
      if (Control.empty()) Control = T->Name + "Control" + std::to_string(++Controls);
      // The store finds a copy's source after the last "_" of its entry.
      std::erase(Control, '_');
      I->ControlName = Control;
      I->Name = T->Name + Control + "Item";
      I->ControlHint = QStringToUtf8(A->toolTip());
      I->Caption = Plain(A->text());
    } else {
      I->Kind = tikItem;
      std::string Name = QStringToUtf8(A->objectName());
      std::erase(Name, '_');
      // The toolbar's name in front keeps one action shown on two toolbars apart as two items.
      I->Name = T->Name + Name;
      I->Caption = Plain(A->text());
      I->Hint = QStringToUtf8(A->toolTip());
      // The index only tells whether there is a picture; the picture itself stays with the action.
      I->ImageIndex = A->icon().isNull() ? -1 : 0;
      I->IconName = QStringToUtf8(A->icon().name());
      // The portable form does not vary with language or platform, unlike the native form that
      // HintWithKey shows.
      I->ShortCut = QStringToUtf8(A->shortcut().toString(QKeySequence::PortableText));
      I->Checkable = A->isCheckable();
      I->Checked = A->isChecked();
    }
    Actions_[I.get()] = A;
    // The texts as the design has them. RefreshTexts compares against them to recognise a caption
    // or hint that was changed in the model.
    ActionTexts_[I.get()] = {I->Caption, I->Hint};
    T->Items.push_back(std::move(I));
  };
  for (QAction* A : Bar.actions()) Add(A, A->isVisible());
  // The design's items hidden at first: offered by the dialog and listed again by Reset.
  for (const TToolbarDef& D : MainToolbarTable()) {
    // A leading "!" marks an item that starts hidden, and the name follows it: "!Foo" looks up the
    // action "Foo". Hidden separators, "!-", are passed over. The items found are added after
    // those the toolbar already shows.
    if (T->Name != D.Name) continue;
    for (const char* Item : D.Items)
      if (Item[0] == '!' && Item[1] != '-')
        if (QAction* A = Window_.findChild<QAction*>(Item + 1)) Add(A, false);
  }
  // The reference is taken before the pointer moves and stays valid, because the toolbar object
  // does not move. The lambda below keeps it as well.
  TToolbar& Made = *T;
  Form_.Toolbars.push_back(std::move(T));
  Bars_[&Made] = &Bar;
  // Keeps the model in step when the toolbar is shown or hidden through its own toggle action.
  connect(Bar.toggleViewAction(), &QAction::toggled, this, Guarded([&Made](bool On) { Made.Visible = On; }));
  WatchStates(Bar);
}

// Watches the toolbar and those of its buttons that stand for an action. ToolbarLaidOut calls this
// again, since refilling a toolbar makes new buttons.
void TQtToolbarAdapter::WatchStates(QToolBar& Bar) {
  StateFilter_.Watch(Bar);
  for (QToolButton* Button : Bar.findChildren<QToolButton*>())
    if (Button->defaultAction()) StateFilter_.Watch(*Button);
}

QToolBar* TQtToolbarAdapter::Bar(const std::string& Name) const {
  const TToolbar* T = Form_.FindToolbar(Name);
  const auto It = T ? Bars_.find(T) : Bars_.end();
  // Null for a name the model does not know and for a toolbar without an entry, so callers have to
  // test the result.
  return It == Bars_.end() ? nullptr : It->second.data();
}

QAction* TQtToolbarAdapter::ActionOf(const TToolbarItem& Item) const {
  const auto It = Actions_.find(&Item);
  return It == Actions_.end() ? nullptr : It->second.data();
}

void TQtToolbarAdapter::RestoreLayouts() {
  try {
    LoadToolbarLayouts(State_, Form_, State_.RegistryPath, State_.NormalImages, nullptr, 24, 24);
  } catch (const std::exception&) {
    // A damaged layout ends the restore; the program starts with what was restored.
    ReportSwallowed(std::current_exception(), "restore the toolbars");
  }
  // A try block of its own, so a layout that fails to load does not keep the theme from loading.
  // ApplyStyle runs in either case.
  try {
    LoadToolbarTheme(State_);
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "restore the toolbar theme");
  }
  ApplyStyle();
}

void TQtToolbarAdapter::RefreshTexts() {
  for (const auto& T : Form_.Toolbars) {
    if (T->IsMenu) continue;
    // ToolbarLaidOut writes the model's caption to the window title, so reading the title back
    // keeps a renamed toolbar's name.
    if (QToolBar* Shown = Bar(T->Name)) T->Caption = QStringToUtf8(Shown->windowTitle());
    for (const auto& Item : T->Items) {
      const auto Was = ActionTexts_.find(Item.get());
      QAction* A = ActionOf(*Item);
      // Copies and separators made in ItemCreated have no recorded texts and keep what they have.
      if (Was == ActionTexts_.end() || !A) continue;
      const std::string Caption = Plain(A->text());
      // A control's tip is held in ControlHint, so its Hint is put back unchanged.
      const std::string Hint = Item->Kind == tikControl ? Item->Hint : QStringToUtf8(A->toolTip());
      // Only a text still equal to the recorded one follows the action. If "Save" was recorded and
      // the action now says "Speichern", an item "Save" becomes "Speichern", while one renamed to
      // "Keep" stays "Keep".
      if (Item->Caption == Was->second.first) Item->Caption = Caption;
      if (Item->Hint == Was->second.second) Item->Hint = Hint;
      // Recorded even when the item keeps its own text, so the next comparison starts from the
      // action's current wording.
      Was->second = {Caption, Hint};
    }
  }
}

void TQtToolbarAdapter::CustomizeActionExecute(const std::filesystem::path& LanguageFile) {
  // The state and the texts are brought up to date before the dialog is built on them.
  SetupToolbarCustomizer();
  RefreshTexts();
  TToolbarEditForm Dialog(State_);
  Dialog.LocalizeTexts(TLanguageFile(LanguageFile));
  Dialog.FormShow();
  ShowModal(Dialog);
}

void TQtToolbarAdapter::SetupToolbarCustomizer() {
  State_.SourceToolbars.clear();
  State_.SaveCaptions = true;
  State_.SaveHints = true;
  State_.AllowRename = true;
  State_.HideTaggedItems = false;
  State_.NormalImages = Form_.FindImageList("MainImages");
  // Without a large list of their own, large images are the normal ones drawn at 24 pixels.
  State_.LargeImages = nullptr;
  State_.GeneratedWidth = LargeIconSize_;
  State_.GeneratedHeight = LargeIconSize_;
}

void TQtToolbarAdapter::UseXPThemeItemClick(bool Checked) {
  UseXPStyle_ = Checked;
  ApplyStyle();
}

void TQtToolbarAdapter::ThemeItemClick(const std::string& Name) {
  Form_.CurrentTheme = Name;
  ApplyStyle();
}

void TQtToolbarAdapter::SaveTheme() {
  // A theme that cannot be saved is only reported; the exception does not reach the caller.
  try {
    SaveToolbarTheme(State_, Form_.CurrentTheme);
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "save the toolbar theme");
  }
}

void TQtToolbarAdapter::ApplyStyle() {
  // Done before the early returns below, so the marks are right even when the look itself does not
  // change.
  if (ThemeItems_)
    for (QAction* Item : ThemeItems_->actions())
      Item->setChecked(Item->data().toString() == Utf8ToQString(Form_.CurrentTheme));
  // With the XP style off the look is "Windows" whatever theme is chosen. CurrentTheme keeps the
  // choice, which shows again once the switch is turned on.
  const std::string Name = UseXPStyle_ ? Form_.CurrentTheme : std::string("Windows");
  // A new style repolishes every widget: only when the look changes.
  const QString Shown = qApp->property("quillamyTheme").toString();
  if (Shown == Utf8ToQString(Name)) return;
  // Aluminum is Fusion with its own palette. The property holds "Aluminum" rather than "Fusion",
  // so switching between the two still counts as a change.
  const bool Aluminum = Name == "Aluminum";
  QStyle* Style = QStyleFactory::create(Aluminum ? QStringLiteral("Fusion") : Utf8ToQString(Name));
  // A name no style plugin knows gives null; the present look and the recorded name then stay.
  if (!Style) return;
  qApp->setProperty("quillamyTheme", Utf8ToQString(Name));
  // The application takes ownership of the style, so it is not deleted here.
  QApplication::setStyle(Style);
  QApplication::setPalette(Aluminum ? AluminumPalette() : Style->standardPalette());
}

// Builds a second action, or a second control, that works through the source's. It returns null
// when the item has no source, the source has no action, or the control is of a kind not handled
// below; ItemCreated then records no action and ToolbarLaidOut leaves the item out.
QAction* TQtToolbarAdapter::MakeCopy(const TToolbarItem& Item, QToolBar& Bar) {
  QAction* Source = Item.Source ? ActionOf(*Item.Source) : nullptr;
  if (!Source) return nullptr;
  if (auto* SourceWidget = qobject_cast<QWidgetAction*>(Source)) {
    // A control copy is a new control of the same kind that drives the source's.
    QWidget* Original = SourceWidget->defaultWidget();
    QWidget* Made = nullptr;
    if (auto* Combo = qobject_cast<QComboBox*>(Original)) {
      auto* Copy = new QComboBox;
      Copy->setEditable(Combo->isEditable());
      for (int I = 0; I < Combo->count(); ++I)
        Copy->addItem(Combo->itemIcon(I), Combo->itemText(I), Combo->itemData(I));
      Copy->setCurrentIndex(Combo->currentIndex());
      Copy->setMinimumWidth(Combo->minimumWidth());
      // activated is sent for a user's choice only, so the index set by code in the other
      // direction does not loop back. With the source as context, the connection ends when either
      // control goes.
      connect(Copy, &QComboBox::activated, Combo, Guarded([Combo](int Index) {
                Combo->setCurrentIndex(Index);
                // setCurrentIndex alone does not send these signals, so they are sent by hand for
                // whoever listens to the source for a user's choice.
                emit Combo->activated(Index);
                emit Combo->textActivated(Combo->itemText(Index));
              }));
      connect(Combo, &QComboBox::currentIndexChanged, Copy, Guarded([Copy, Combo](int Index) {
                // The copy sends no signals while it follows the source.
                const QSignalBlocker Block(Copy);
                // A different number of entries shows that the source's list was refilled, and the
                // copy is then rebuilt before its index is set.
                if (Copy->count() != Combo->count()) {
                  Copy->clear();
                  for (int I = 0; I < Combo->count(); ++I) Copy->addItem(Combo->itemText(I), Combo->itemData(I));
                }
                Copy->setCurrentIndex(Index);
              }));
      Made = Copy;
    } else if (auto* Spin = qobject_cast<QSpinBox*>(Original)) {
      auto* Copy = new QSpinBox;
      Copy->setRange(Spin->minimum(), Spin->maximum());
      Copy->setValue(Spin->value());
      // Each spin box sets the other. The echo ends because the way back is blocked, and because
      // setting an equal value sends no signal.
      connect(Copy, &QSpinBox::valueChanged, Spin, &QSpinBox::setValue);
      connect(Spin, &QSpinBox::valueChanged, Copy, Guarded([Copy](int V) {
                const QSignalBlocker Block(Copy);
                Copy->setValue(V);
              }));
      Made = Copy;
    } else if (auto* Button = qobject_cast<QAbstractButton*>(Original)) {
      // The copy is a tool button whatever class the original has; its click is passed on, so the
      // original's own handlers do the work.
      auto* Copy = new QToolButton;
      Copy->setIcon(Button->icon());
      Copy->setText(Button->text());
      Copy->setToolTip(Button->toolTip());
      Copy->setAutoRaise(true);
      if (auto* Tool = qobject_cast<QToolButton*>(Button)) Copy->setPopupMode(Tool->popupMode());
      connect(Copy, &QToolButton::clicked, Button, Guarded([Button] { Button->click(); }));
      Made = Copy;
    }
    if (!Made) return nullptr;
    Made->setObjectName(Utf8ToQString(Item.ControlName));
    Made->setToolTip(Original ? Original->toolTip() : QString());
    // The toolbar owns the action and the action owns the control, so deleting the action in
    // ItemDestroying removes both.
    auto* Action = new QWidgetAction(&Bar);
    Action->setDefaultWidget(Made);
    return Action;
  }
  auto* Copy = new QAction(Source->icon(), Source->text(), &Bar);
  Copy->setCheckable(Source->isCheckable());
  Copy->setChecked(Source->isChecked());
  Copy->setEnabled(Source->isEnabled());
  // The source's key shows in the hint; the copy has none of its own.
  Copy->setToolTip(
      HintWithKey(Utf8ToQString(Item.Hint.empty() ? QStringToUtf8(Source->toolTip()) : Item.Hint), *Source));
  Copy->setStatusTip(Source->statusTip());
  // A click has already toggled the copy, while the source may have kept its state, as in an
  // exclusive group. The copy therefore takes the source's state afterwards.
  connect(Copy, &QAction::triggered, Source, Guarded([Source, Copy] {
            Source->trigger();
            Copy->setChecked(Source->isChecked());
          }));
  // Text and hint are not followed here, because ToolbarLaidOut sets them from the model.
  // setChecked does not send triggered, so the source is not run again.
  connect(Source, &QAction::changed, Copy, Guarded([Source, Copy] {
            Copy->setEnabled(Source->isEnabled());
            Copy->setChecked(Source->isChecked());
            Copy->setIcon(Source->icon());
          }));
  return Copy;
}

// Rebuilds a toolbar from its model: the menus are set aside, the toolbar is emptied, and the
// visible items are added in model order, each button getting its texts and its menu back. For a
// menu only the captions of the visibility toggles are updated.
void TQtToolbarAdapter::ToolbarLaidOut(TToolbar& Toolbar) {
  if (Toolbar.IsMenu) {
    for (const auto& Item : Toolbar.Items)
      if (Item->Kind == tikVisibilityToggle)
        if (QAction* A = ActionOf(*Item)) A->setText(Utf8ToQString(Item->Caption));
    return;
  }
  const auto It = Bars_.find(&Toolbar);
  if (It == Bars_.end() || !It->second) return;
  QToolBar& Bar = *It->second;
  // Painting stays off until the toolbar is filled again. The early returns come before this line,
  // so none of them leaves it off.
  Bar.setUpdatesEnabled(false);
  // Drop-down menus belong to their buttons, which go when their actions leave the toolbar (or
  // when a wrapping toolbar's panel goes).
  std::map<QAction*, std::pair<QMenu*, QToolButton::ToolButtonPopupMode>> Menus;
  for (QToolButton* B : Bar.findChildren<QToolButton*>())
    if (QMenu* M = B->menu();
        M && B->defaultAction() && (B->parentWidget() == &Bar || dynamic_cast<TToolbarFlowPanel*>(B->parentWidget()))) {
      // A menu that is a child of its button would be deleted with it. The window flags are passed
      // along because setParent would otherwise reset them and the menu would stop being a popup.
      if (M->parent() == B) M->setParent(&Bar, M->windowFlags());
      // Filed under the action, which outlives the button, so that the new button for the same
      // action can find its menu.
      Menus[B->defaultAction()] = {M, B->popupMode()};
    }
  // This takes the actions off the toolbar without deleting them; they are added again below.
  Bar.clear();
  // A wrapping toolbar shows one panel of rows; its former panel lends its controls back.
  if (const auto Old = Flows_.find(&Toolbar); Old != Flows_.end()) {
    delete Old->second.data();
    Flows_.erase(Old);
  }
  const Qt::ToolButtonStyle Style = !Toolbar.Images             ? Qt::ToolButtonTextOnly
                                    : Toolbar.ImageAboveCaption ? Qt::ToolButtonTextUnderIcon
                                                                : Qt::ToolButtonIconOnly;
  const int Icon = Toolbar.Images ? Toolbar.Images->Width : 16;
  Bar.setToolButtonStyle(Style);
  Bar.setIconSize(QSize(Icon, Icon));
  TToolbarFlowPanel* Panel = Toolbar.Wrap ? new TToolbarFlowPanel : nullptr;
  if (Panel) {
    Panel->SetVertical(Bar.orientation() == Qt::Vertical);
    connect(&Bar, &QToolBar::orientationChanged, Panel,
            Guarded([Panel](Qt::Orientation Now) { Panel->SetVertical(Now == Qt::Vertical); }));
  }
  for (const auto& ItemPtr : Toolbar.Items) {
    const TToolbarItem& Item = *ItemPtr;
    QAction* A = ActionOf(Item);
    // Such items stay in the model but get no button.
    if (!Item.Visible || !A) continue;
    if (!Panel) Bar.addAction(A);
    // An action made in ItemCreated serves this item alone, so its text can be set directly. A
    // design action may also stand in menus, so a changed caption goes on the button instead.
    const bool Own = Owned_.count(&Item) > 0;
    if (Own && !A->isSeparator() && !qobject_cast<QWidgetAction*>(A)) {
      A->setText(Utf8ToQString(Item.Caption));
      if (Item.Source)
        if (QAction* Source = ActionOf(*Item.Source)) A->setToolTip(HintWithKey(Utf8ToQString(Item.Hint), *Source));
    }
    // The toolbar makes the widget in addAction, so it can be asked for only after that call.
    QWidget* W = Panel ? Panel->Add(*A, Style, QSize(Icon, Icon)) : Bar.widgetForAction(A);
    if (!W) continue;
    // A control keeps its own object name, which ModelToolbar reads to build the item's names.
    if (!qobject_cast<QWidgetAction*>(A)) W->setObjectName(Utf8ToQString(Item.Name));
    if (auto* B = qobject_cast<QToolButton*>(W)) {
      if (!Own && Item.Kind == tikItem) {
        // A caption or hint of the button's own. The button takes its action's text and tip
        // again whenever the action changes (enabled, checked), so they are put back each time.
        const bool OwnCaption = Item.Caption != Plain(A->text());
        const bool OwnTip = Item.Hint != QStringToUtf8(A->toolTip());
        const QString Caption = Utf8ToQString(Item.Caption), Tip = HintWithKey(Utf8ToQString(Item.Hint), *A);
        // Captures by value, since it runs long after this pass of the loop has ended.
        const auto PutBack = [B, OwnCaption, OwnTip, Caption, Tip] {
          if (OwnCaption) B->setText(Caption);
          if (OwnTip) B->setToolTip(Tip);
        };
        PutBack();
        // With the button as context, the connection goes when the next layout replaces the
        // button.
        if (OwnCaption || OwnTip) connect(A, &QAction::changed, B, Guarded(PutBack));
      }
      const auto M = Menus.find(A);
      if (M != Menus.end()) {
        B->setMenu(M->second.first);
        B->setPopupMode(M->second.second);
      }
    } else if (Item.Kind == tikControl) {
      W->setToolTip(Utf8ToQString(Item.ControlHint));
    }
  }
  if (Panel) {
    // The toolbar sees the whole panel as one action. Flows_ keeps it so that the next layout can
    // delete it.
    auto* Flow = new QWidgetAction(&Bar);
    Flow->setObjectName(Utf8ToQString(Toolbar.Name + "Rows"));
    Flow->setDefaultWidget(Panel);
    Panel->setObjectName(Flow->objectName());
    Bar.addAction(Flow);
    Flows_[&Toolbar] = Flow;
  }
  // The caption font of the first item that takes one stands for the toolbar's.
  int Size = 100;
  // 0 stands for no colour of its own, and a size of 100 for the window's own size.
  TColor Color = 0;
  for (const auto& Item : Toolbar.Items)
    if (Item->Kind != tikSeparator && Item->Kind != tikControl) {
      Size = Item->CaptionFontSize;
      Color = Item->CaptionFontColor;
      break;
    }
  // Starts from the window's font each time, so repeated layouts do not multiply the scale: a 10
  // point font at 150 gives 15 points every time.
  QFont Font = Window_.font();
  if (Size != 100) Font.setPointSizeF(Font.pointSizeF() * Size / 100.0);
  Bar.setFont(Font);
  // Starting from the window's palette also takes back a colour set by an earlier layout.
  QPalette Palette = Window_.palette();
  if (Color != 0) {
    Palette.setColor(QPalette::ButtonText, ToQColor(Color));
    Palette.setColor(QPalette::WindowText, ToQColor(Color));
  }
  Bar.setPalette(Palette);
  Bar.setWindowTitle(Utf8ToQString(Toolbar.Caption));
  Bar.toggleViewAction()->setText(Utf8ToQString(Toolbar.Caption));
  Bar.setUpdatesEnabled(true);
  WatchStates(Bar);
  // A floating toolbar is a window of its own: it takes the size of what it now shows.
  if (Bar.isWindow()) Bar.adjustSize();
}

// Gives a new model item its action. A visibility toggle borrows the toggle action of the toolbar
// it controls; a separator or copy gets a new action, entered in Owned_ so that it is deleted with
// the item.
void TQtToolbarAdapter::ItemCreated(TToolbar& Holder, TToolbarItem& Item) {
  if (Item.Kind == tikVisibilityToggle) {
    const auto It = Bars_.find(Item.Controls);
    QMenu* Menu = nullptr;
    // The menu is found as the one that holds the status-bar item. Without that item or its menu
    // the toggle gets no action.
    if (StatusItem_)
      for (QObject* O : StatusItem_->associatedObjects())
        if ((Menu = qobject_cast<QMenu*>(O))) break;
    if (It == Bars_.end() || !It->second || !Menu) return;
    QAction* Toggle = It->second->toggleViewAction();
    Toggle->setObjectName(Utf8ToQString(Item.Name));
    Toggle->setText(Utf8ToQString(Item.Caption));
    Toggle->setStatusTip(Utf8ToQString(Item.Hint));
    const QList<QAction*> InMenu = Menu->actions();
    const qsizetype At = InMenu.indexOf(StatusItem_);
    // Goes right after the status-bar item; when that is the last entry, the null position
    // appends.
    Menu->insertAction(At >= 0 && At + 1 < InMenu.size() ? InMenu[At + 1] : nullptr, Toggle);
    Actions_[&Item] = Toggle;
    return;
  }
  const auto It = Bars_.find(&Holder);
  if (It == Bars_.end() || !It->second) return;
  QAction* A = nullptr;
  if (Item.Kind == tikSeparator) {
    A = new QAction(It->second);
    A->setSeparator(true);
  } else {
    A = MakeCopy(Item, *It->second);
  }
  if (!A) return;
  A->setObjectName(Utf8ToQString(Item.Name));
  Actions_[&Item] = A;
  Owned_[&Item] = A;
}

void TQtToolbarAdapter::ItemDestroying(TToolbar& Holder, TToolbarItem& Item) {
  (void)Holder;
  const auto Own = Owned_.find(&Item);
  if (Own != Owned_.end()) {
    // Deleting an action also takes it off the toolbar that shows it.
    delete Own->second;
    Owned_.erase(Own);
  } else if (Item.Kind == tikVisibilityToggle) {
    // The toggle belongs to its toolbar, so it is taken out of the menu and not deleted.
    if (QAction* A = ActionOf(Item))
      for (QObject* O : A->associatedObjects())
        if (auto* Menu = qobject_cast<QMenu*>(O)) Menu->removeAction(A);
  }
  // Erased last, since ActionOf above needs the entry. A leftover key could match a later item
  // allocated at the same address.
  Actions_.erase(&Item);
  ActionTexts_.erase(&Item);
}

void TQtToolbarAdapter::ToolbarCreated(TToolbar& Toolbar) {
  auto* Bar = new QToolBar(Utf8ToQString(Toolbar.Caption), &Window_);
  Bar->setObjectName(Utf8ToQString(Toolbar.Name));
  // A dock other than "BottomDock" puts the new toolbar at the top.
  Window_.addToolBar(Toolbar.Dock == "BottomDock" ? Qt::BottomToolBarArea : Qt::TopToolBarArea, Bar);
  // Before setVisible, because changing the window flags hides the widget.
  if (Toolbar.Floating) Float(*Bar);
  Bar->setVisible(Toolbar.Visible);
  Bars_[&Toolbar] = Bar;
  connect(Bar->toggleViewAction(), &QAction::toggled, this, [&Toolbar](bool On) { Toolbar.Visible = On; });
}

void TQtToolbarAdapter::Float(QToolBar& Bar) {
  // The dialog that made the toolbar: the modal window, else the dialog shown on top.
  QWidget* Dialog = QApplication::activeModalWidget();
  // With no modal dialog, the last visible dialog in the list is taken, and failing that the main
  // window.
  if (!Dialog)
    for (QWidget* W : QApplication::topLevelWidgets())
      if (qobject_cast<QDialog*>(W) && W->isVisible()) Dialog = W;
  if (!Dialog) Dialog = &Window_;
  const QRect Frame = Dialog->frameGeometry();
  const QScreen* Screen = Dialog->screen();
  // Without a screen the space is taken to reach 1000 pixels below the frame.
  const QRect Work = Screen ? Screen->availableGeometry() : Frame.adjusted(0, 0, 0, 1000);
  // The far edges are computed as left plus width because QRect::right() is one less: left 100 and
  // width 200 give 300, where right() gives 299.
  const TPoint At =
      FloatingToolbarPlace(TRect{Frame.left(), Frame.top(), Frame.left() + Frame.width(), Frame.top() + Frame.height()},
                           Work.top() + Work.height());
  // A toolbar window of its own, as the toolbar makes itself when the user drags it off a dock.
  Bar.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  Bar.adjustSize();
  Bar.move(At.X, At.Y);
}

void TQtToolbarAdapter::ToolbarDestroying(TToolbar& Toolbar) {
  // The toolbar's own actions are its children, so they and their entries go while it still
  // exists.
  for (const auto& Item : Toolbar.Items) {
    const auto Own = Owned_.find(Item.get());
    if (Own != Owned_.end()) {
      delete Own->second;
      Owned_.erase(Own);
    }
    Actions_.erase(Item.get());
    ActionTexts_.erase(Item.get());
  }
  const auto It = Bars_.find(&Toolbar);
  if (It == Bars_.end()) return;
  // The toggle action is a child of the toolbar, so deleting the toolbar also removes it from the
  // View menu.
  delete It->second.data();
  Bars_.erase(It);
}

void TQtToolbarAdapter::ToolbarVisibilityChanged(TToolbar& Toolbar) {
  const auto It = Bars_.find(&Toolbar);
  // The toolbar's toggle signal then writes the same value back to the model, which changes
  // nothing.
  if (It != Bars_.end() && It->second) It->second->setVisible(Toolbar.Visible);
}

void TQtToolbarAdapter::ThemeChanged(const std::string& Name) {
  (void)Name;
  // Takes the theme from Form_.CurrentTheme and not from Name, so the model has to hold the new
  // theme before this call.
  ApplyStyle();
}

}  // namespace quillamy
