/*
 * Runs the font, size, charset and colour controls as widget actions over one shared State_. A
 * user's choice goes to a State_ method together with the editor ActiveEditor_ gives at that
 * moment, and ShowState then copies State_ back into the widgets. In the other direction,
 * BindEditor hooks an editor so that its text style changes update State_ and end in the same
 * ShowState. The colour buttons read their strip colour from State_ while painting, and ApplyTexts
 * replaces the built-in captions and hints.
 */
#include "app/qt/font_toolbar.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionToolButton>
#include <QWidgetAction>

#include "app/main_window_language.h"
#include "commands/color_palette.h"
#include "commands/qt/qt_action_adapter.h"
#include "commands/qt/qt_language_text.h"
#include "editing/rv_editor.h"
#include "platform/qt/qt_guard.h"
#include "platform/qt/qt_text.h"

namespace quillamy {

namespace {

// A TColorRef keeps red in the lowest byte, the reverse of the usual RRGGBB notation: 0xFF8000
// gives red 0, green 128, blue 255. ColorToRGB comes first because callers also pass named colours
// such as clBtnFace.
QColor ToQColor(TColor Color) {
  const TColorRef Ref = ColorToRGB(Color);
  return QColor(static_cast<int>(Ref & 0xFF), static_cast<int>((Ref >> 8) & 0xFF),
                static_cast<int>((Ref >> 16) & 0xFF));
}

// The inverse packing, red lowest: red 255, green 128, blue 0 becomes 0x0080FF. Alpha is dropped.
TColor FromQColor(const QColor& Color) {
  return static_cast<TColor>(Color.red() | (Color.green() << 8) | (Color.blue() << 16));
}

// The buttons' images where the icon theme has none: a letter, as the drop-downs' own.
QIcon LetterIcon(const char* Theme, const QString& Letters, bool Italic) {
  QIcon Icon = QIcon::fromTheme(Theme);
  if (!Icon.isNull()) return Icon;
  QPixmap P(16, 16);
  P.fill(Qt::transparent);
  QPainter Painter(&P);
  QFont F = Painter.font();
  F.setPixelSize(12);
  F.setBold(true);
  F.setItalic(Italic);
  Painter.setFont(F);
  Painter.setPen(Qt::black);
  // The text box is 14 pixels high in a 16 pixel image, which lifts the letter slightly above the
  // middle.
  Painter.drawText(QRect(0, 0, 16, 14), Qt::AlignCenter, Letters);
  Painter.end();
  return QIcon(P);
}

QIcon SwatchIcon(TColor Color) {
  QPixmap P(12, 12);
  P.fill(ToQColor(Color));
  QPainter Painter(&P);
  Painter.setPen(Qt::darkGray);
  // An outline drawn with a one-pixel pen covers one pixel more than the given width and height,
  // so 11 by 11 frames the full 12 by 12 image.
  Painter.drawRect(0, 0, 11, 11);
  return QIcon(P);
}

// The action has no Qt parent: Owned keeps it alive, and the action in turn owns Widget through
// setDefaultWidget. The returned pointer stays valid when the vector grows, since only the
// unique_ptr moves. Action and widget share one name, so either can be looked up by it.
QWidgetAction* NewWidgetAction(std::vector<std::unique_ptr<QWidgetAction>>& Owned, QWidget* Widget, const char* Name) {
  auto Action = std::make_unique<QWidgetAction>(nullptr);
  Action->setObjectName(Name);
  Widget->setObjectName(Name);
  Action->setDefaultWidget(Widget);
  Owned.push_back(std::move(Action));
  return Owned.back().get();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TColorBoxButton::TColorBoxButton(QWidget* Parent, std::function<TColor()> CurrentColor)
    : QToolButton(Parent), CurrentColor_(std::move(CurrentColor)) {
  // The button's face sends clicked, which applies the current colour, while the arrow beside it
  // opens the menu.
  setPopupMode(QToolButton::MenuButtonPopup);
  setAutoRaise(true);
  setIconSize(QSize(16, 16));
}

// Rebuilds where the style centres the icon, because the strip is placed relative to the image and
// not to the whole widget. Only the SC_ToolButton part counts, without the menu arrow: a part 24
// wide with a 16 wide icon puts the image 4 pixels in.
QRect TColorBoxButton::StripRect() const {
  QStyleOptionToolButton Option;
  initStyleOption(&Option);
  const QRect Button = style()->subControlRect(QStyle::CC_ToolButton, &Option, QStyle::SC_ToolButton, this);
  const QSize Icon = iconSize();
  const TRect Image = Bounds(Button.x() + (Button.width() - Icon.width()) / 2,
                             Button.y() + (Button.height() - Icon.height()) / 2, Icon.width(), Icon.height());
  // A pressed button draws its image shifted; the strip goes with it.
  TPoint Offset;
  if (isDown()) {
    Offset.X = style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &Option, this);
    Offset.Y = style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &Option, this);
  }
  const TRect R = ColorStripRect(Image, Offset);
  return QRect(R.Left, R.Top, R.Width(), R.Height());
}

void TColorBoxButton::paintEvent(QPaintEvent* Event) {
  // The base class paints first, so the strip lands on top of the icon. A disabled button keeps
  // just the icon.
  QToolButton::paintEvent(Event);
  if (!isEnabled()) return;
  QPainter P(this);
  const QRect Strip = StripRect();
  // Asked for at each paint, so a changed colour needs no setter here, only update(). An empty
  // function counts as no colour.
  const TColor Color = CurrentColor_ ? CurrentColor_() : clNone;
  if (Color != clNone) {
    P.fillRect(Strip, ToQColor(Color));
    return;
  }
  // No colour: a frame in the button shadow around a dithered mix of face and shadow.
  const QColor Shadow = ToQColor(clBtnShadow);
  P.fillRect(Strip, ToQColor(clBtnFace));
  P.fillRect(Strip.adjusted(1, 0, -1, 0), QBrush(Shadow, Qt::Dense4Pattern));
  P.setPen(Shadow);
  // Width and height are reduced by one because the outline adds a pixel: a strip 16 by 4 is drawn
  // as 15 by 3 and fills exactly 16 by 4.
  P.drawRect(Strip.adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------------------------------------

TFontToolbar::TFontToolbar(std::function<TCustomViruZoviEdit*()> ActiveEditor)
    : ActiveEditor_(std::move(ActiveEditor)) {
  State_.FillFontNames();

  cmbFont_ = new QComboBox();
  cmbFont_->setEditable(true);
  // Enter must not add typed text to the list, since FontEntered accepts whatever name it finds
  // there.
  cmbFont_->setInsertPolicy(QComboBox::NoInsert);
  cmbFont_->setFixedWidth(110 + 24);
  cmbFontSize_ = new QComboBox();
  cmbFontSize_->setEditable(true);
  cmbFontSize_->setInsertPolicy(QComboBox::NoInsert);
  // A size is typed whole: completing "7" from the list would make it "72".
  cmbFontSize_->setCompleter(nullptr);
  cmbFontSize_->setFixedWidth(50 + 24);
  FontCharsetComboTB_ = new QComboBox();
  FontCharsetComboTB_->setFixedWidth(90 + 24);
  FontColorBox_ = new TColorBoxButton(nullptr, [this] { return State_.FontColorPaletteColor; });
  FontColorBox_->setIcon(LetterIcon("format-text-color", "A", false));
  BackColorBox_ = new TColorBoxButton(nullptr, [this] { return State_.BackColorPaletteColor; });
  BackColorBox_->setIcon(LetterIcon("format-fill-color", "ab", true));

  for (auto [Widget, Name] :
       std::initializer_list<std::pair<QWidget*, const char*>>{{cmbFont_, "cmbFont"},
                                                               {cmbFontSize_, "cmbFontSize"},
                                                               {FontCharsetComboTB_, "FontCharsetComboTB"},
                                                               {FontColorBox_, "FontColorBox"},
                                                               {BackColorBox_, "BackColorBox"}})
    Actions_.push_back(NewWidgetAction(Owned_, Widget, Name));

  // A choice from a list, or text typed and confirmed with Enter.
  QObject::connect(cmbFont_, &QComboBox::activated, cmbFont_,
                   Guarded([this](int Index) { FontEntered(cmbFont_->itemText(Index)); }));
  QObject::connect(cmbFont_->lineEdit(), &QLineEdit::returnPressed, cmbFont_,
                   Guarded([this] { FontEntered(cmbFont_->lineEdit()->text()); }));
  QObject::connect(cmbFontSize_, &QComboBox::activated, cmbFontSize_,
                   Guarded([this](int Index) { SizeEntered(cmbFontSize_->itemText(Index)); }));
  QObject::connect(cmbFontSize_->lineEdit(), &QLineEdit::returnPressed, cmbFontSize_,
                   Guarded([this] { SizeEntered(cmbFontSize_->lineEdit()->text()); }));
  // The active editor is looked up at each choice and not stored, so the toolbar follows a change
  // of document window.
  QObject::connect(FontCharsetComboTB_, &QComboBox::activated, FontCharsetComboTB_, Guarded([this](int Index) {
                     State_.FontCharsetComboTBItemClick(ActiveEditor_(), Index);
                     ShowState();
                   }));

  QObject::connect(FontColorBox_, &QToolButton::clicked, FontColorBox_, Guarded([this] {
                     State_.FontColorBoxClick(ActiveEditor_());
                     ShowState();
                   }));
  QObject::connect(BackColorBox_, &QToolButton::clicked, BackColorBox_, Guarded([this] {
                     State_.BackColorBoxClick(ActiveEditor_());
                     ShowState();
                   }));
  // These names are more than labels: BuildColorMenu compares the palette name to tell text colour
  // from background, and ApplyTexts finds the captions to translate by the prefixes "mit" and
  // "MoreColorItem".
  FontColorMenu_ = BuildColorMenu(
      *FontColorBox_, "FontColorPalette", "mitTextAutoColor", "MoreColorItem1",
      [this](TColor C) { State_.FontColorPaletteChange(ActiveEditor_(), C); },
      [this] { State_.mitTextAutoColorClick(ActiveEditor_()); });
  BackColorMenu_ = BuildColorMenu(
      *BackColorBox_, "BackColorPalette", "mitBackAutoColor", "MoreColorItem2",
      [this](TColor C) { State_.BackColorPaletteChange(ActiveEditor_(), C); },
      [this] { State_.mitBackAutoColorClick(ActiveEditor_()); });
  // The first call fills the lists and shows the starting values before an editor is bound.
  ShowState();
}

TFontToolbar::~TFontToolbar() = default;

// Builds one button's drop-down: the automatic colour, a grid of palette cells and the colour
// dialog. Each path calls one of the two callbacks and then ShowState. The menu is a child of Box
// and goes with it.
QMenu* TFontToolbar::BuildColorMenu(TColorBoxButton& Box, const char* PaletteName, const char* AutoName,
                                    const char* MoreName, const std::function<void(TColor)>& PaletteChange,
                                    const std::function<void()>& AutoClick) {
  auto* Menu = new QMenu(&Box);
  Menu->setObjectName(QString(Box.objectName()) + "Menu");
  // This caption and "More colors" below hold until ApplyTexts brings a text that is not empty.
  QAction* Auto = Menu->addAction("Auto");
  Auto->setObjectName(AutoName);
  // AutoClick is captured by value, as PaletteChange is below: the parameters refer to temporaries
  // of the caller that are gone when the menu is used.
  QObject::connect(Auto, &QAction::triggered, Menu, Guarded([this, AutoClick] {
                     AutoClick();
                     ShowState();
                   }));

  auto* Palette = new QWidget(Menu);
  Palette->setObjectName(PaletteName);
  auto* Grid = new QGridLayout(Palette);
  Grid->setContentsMargins(4, 2, 4, 2);
  Grid->setSpacing(1);
  for (int I = 0; I < RVPaletteCount; ++I) {
    auto* Cell = new QToolButton(Palette);
    Cell->setObjectName(QString("%1Cell%2").arg(PaletteName).arg(I));
    Cell->setAutoRaise(true);
    Cell->setFixedSize(18, 18);
    Cell->setIconSize(QSize(12, 12));
    // Cells fill the grid row by row; with eight columns, for example, cell 10 would go to row 1,
    // column 2.
    Grid->addWidget(Cell, I / RVPaletteColumns, I % RVPaletteColumns);
    QObject::connect(Cell, &QToolButton::clicked, Menu, Guarded([this, Menu, I, PaletteChange] {
                       // A click on a button inside a widget action does not close the menu by
                       // itself.
                       Menu->close();
                       PaletteChange(RVPalette()[static_cast<size_t>(I)].Color);
                       ShowState();
                     }));
  }
  // The cells show the palette as it is when the menu opens (its names follow the language).
  QObject::connect(Menu, &QMenu::aboutToShow, Palette, Guarded([Palette, PaletteName] {
                     // Cells are found again by the names given at creation, so both name patterns
                     // must stay the same. PaletteName is captured as a bare pointer, which works
                     // because the callers pass string literals.
                     for (int I = 0; I < RVPaletteCount; ++I) {
                       auto* Cell = Palette->findChild<QToolButton*>(QString("%1Cell%2").arg(PaletteName).arg(I));
                       const TRVPaletteEntry& E = RVPalette()[static_cast<size_t>(I)];
                       Cell->setIcon(SwatchIcon(E.Color));
                       Cell->setToolTip(LanguageToQString(E.Name));
                     }
                   }));
  auto* PaletteAction = new QWidgetAction(Menu);
  PaletteAction->setDefaultWidget(Palette);
  Menu->addAction(PaletteAction);

  QAction* More = Menu->addAction("More colors");
  More->setObjectName(MoreName);
  // Compared as a std::string, since comparing the pointers would compare addresses and not the
  // text.
  const bool Text = std::string(PaletteName) == "FontColorPalette";
  QObject::connect(More, &QAction::triggered, Menu, Guarded([this, Text, PaletteChange] {
                     const TColor Current = Text ? State_.FontColorPaletteColor : State_.BackColorPaletteColor;
                     // A cancelled dialog gives no value, and then neither the document nor the
                     // toolbar changes.
                     if (const std::optional<TColor> Chosen = RunColorDialog(Current)) {
                       PaletteChange(*Chosen);
                       ShowState();
                     }
                   }));
  Box.setMenu(Menu);
  return Menu;
}

std::optional<TColor> TFontToolbar::RunColorDialog(TColor Initial) {
  // ChooseColor, when set, replaces the Qt dialog entirely.
  if (ChooseColor) return ChooseColor(Initial);
  // clNone is not a colour that can be shown, so the dialog starts at white for it.
  const QColor Chosen =
      QColorDialog::getColor(Initial == clNone ? QColor(Qt::white) : ToQColor(Initial), cmbFont_->window());
  if (!Chosen.isValid()) return std::nullopt;
  return FromQColor(Chosen);
}

void TFontToolbar::FontEntered(const QString& Text) {
  // Only a name of the list counts.
  if (cmbFont_->findText(Text, Qt::MatchExactly) >= 0) State_.cmbFontItemClick(ActiveEditor_(), QStringToUtf8(Text));
  // For an unknown name State_ was not touched, so this puts the former name back in the box.
  ShowState();
  ReturnKeyboard();
}

void TFontToolbar::SizeEntered(const QString& Text) {
  // Spaces around the number are dropped, so " 12 " is passed on as "12".
  State_.cmbFontSizeItemClick(ActiveEditor_(), QStringToUtf8(Text.trimmed()));
  // A refused size shows the current one again.
  ShowState();
  ReturnKeyboard();
}

void TFontToolbar::ReturnKeyboard() {
  // The person goes on typing in the document, in the new font.
  if (TCustomViruZoviEdit* Editor = ActiveEditor_()) Editor->SetFocus();
}

// Connects an editor to the toolbar. The handlers replace those the editor had for these two
// events, and they capture this, so the toolbar must still exist whenever the editor calls them.
void TFontToolbar::BindEditor(TCustomViruZoviEdit& Editor) {
  Editor.OnCurTextStyleChanged = [this](TCustomViruZoviEdit* Sender) {
    if (Sender) RichCurTextStyleChanged(*Sender);
  };
  Editor.OnStyleConversion = [this](TCustomViruZoviEdit* Sender, int32_t StyleNo, int UserData, bool AppliedToText,
                                    int32_t& NewStyleNo) {
    RichStyleConversion(State_, Sender, StyleNo, UserData, AppliedToText, NewStyleNo);
  };
  // The event reports later changes only, so the editor's present style is taken over here.
  RichCurTextStyleChanged(Editor);
}

void TFontToolbar::RichCurTextStyleChanged(TCustomViruZoviEdit& Editor) {
  State_.RichCurTextStyleChanged(Editor);
  ShowState();
}

// Copies State_ into the widgets and never the other way, so it can be called after any change.
// The lists come before the texts because clearing a box also clears its text and selection.
void TFontToolbar::ShowState() {
  // The boxes stay silent until the function returns, so filling them does not look like input.
  const QSignalBlocker B1(cmbFont_), B2(cmbFontSize_), B3(FontCharsetComboTB_);
  // The font list is rebuilt only when its version number has moved, which spares the refill on
  // each change of text style.
  if (ShownFontNames_ != State_.FontNamesVersion) {
    ShownFontNames_ = State_.FontNamesVersion;
    QStringList Names;
    Names.reserve(static_cast<qsizetype>(State_.FontNames.size()));
    for (const std::string& N : State_.FontNames) Names << Utf8ToQString(N);
    cmbFont_->clear();
    cmbFont_->addItems(Names);
  }
  // One version covers both sizes and charsets, so the two lists are refilled together.
  if (ShownLists_ != State_.ListsVersion) {
    ShownLists_ = State_.ListsVersion;
    QStringList Sizes, Charsets;
    for (const std::string& S : State_.FontSizes) Sizes << Utf8ToQString(S);
    for (const std::string& S : State_.CharsetNames) Charsets << Utf8ToQString(S);
    cmbFontSize_->clear();
    cmbFontSize_->addItems(Sizes);
    FontCharsetComboTB_->clear();
    FontCharsetComboTB_->addItems(Charsets);
  }
  const QString Name = Utf8ToQString(State_.FontNameText);
  // Setting the text anew would move the caret and drop the selection in the box, so an equal text
  // is left alone.
  if (cmbFont_->currentText() != Name) cmbFont_->setEditText(Name);
  const QString Size = Utf8ToQString(State_.FontSizeText);
  if (cmbFontSize_->currentText() != Size) cmbFontSize_->setEditText(Size);
  // Must follow the refill: adding items to the empty box selects the first one, and this restores
  // the index of State_.
  if (FontCharsetComboTB_->currentIndex() != State_.CharsetIndex)
    FontCharsetComboTB_->setCurrentIndex(State_.CharsetIndex);
  // The buttons hold no colour of their own; the repaint fetches it from State_.
  FontColorBox_->update();
  BackColorBox_->update();
}

void TFontToolbar::ApplyTexts(const TMainWindowTexts& Texts) {
  const auto Set = [](QAction* A, const std::string& Text) {
    // An empty text means no translation, and the caption already shown stays. The hints below
    // follow the same rule.
    if (A && !Text.empty()) A->setText(Utf8ToQString(Text));
  };
  for (QMenu* M : {FontColorMenu_, BackColorMenu_}) {
    for (QAction* A : M->actions()) {
      // The palette's own action has no object name, so it matches neither prefix and is left
      // alone.
      if (A->objectName().startsWith("mit")) Set(A, Texts.ColorAutoItem);
      if (A->objectName().startsWith("MoreColorItem")) Set(A, Texts.MoreColorsItem);
    }
  }
  if (!Texts.FontColorBoxHint.empty()) FontColorBox_->setToolTip(Utf8ToQString(Texts.FontColorBoxHint));
  if (!Texts.BackColorBoxHint.empty()) BackColorBox_->setToolTip(Utf8ToQString(Texts.BackColorBoxHint));
  if (!Texts.FontBox.empty()) cmbFont_->setToolTip(Utf8ToQString(Texts.FontBox));
  if (!Texts.FontSizeBox.empty()) cmbFontSize_->setToolTip(Utf8ToQString(Texts.FontSizeBox));
  if (!Texts.FontCharsetBox.empty()) FontCharsetComboTB_->setToolTip(Utf8ToQString(Texts.FontCharsetBox));
}

}  // namespace quillamy
