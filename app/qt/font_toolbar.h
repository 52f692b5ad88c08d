// The Font toolbar's boxes and colour drop-downs: the font name `cmbFont` (the recent names on
// top), the size `cmbFontSize`, the character set `FontCharsetComboTB`, and the tool buttons
// `FontColorBox` and `BackColorBox` whose menus hold "Auto", the 40-colour palette and "More
// colors". Each is a widget action named as the design names it, for the main window to put on
// its Font toolbar. They show what the window-free state holds and pass choices to it.
#pragma once

#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/font_toolbar_state.h"

class QComboBox;
class QMenu;
class QWidgetAction;

namespace quillamy {

class TCustomViruZoviEdit;
struct TMainWindowTexts;

// A colour drop-down's button: its click applies the current colour, its menu chooses another,
// and a 2-pixel strip under its image shows the colour (nothing while disabled).
class TColorBoxButton : public QToolButton {
 public:
  TColorBoxButton(QWidget* Parent, std::function<TColor()> CurrentColor);
  // The strip's rectangle in the button (also where it paints).
  QRect StripRect() const;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  std::function<TColor()> CurrentColor_;
};

class TFontToolbar {
 public:
  // ActiveEditor answers the active document window's editor (null: none).
  explicit TFontToolbar(std::function<TCustomViruZoviEdit*()> ActiveEditor);
  ~TFontToolbar();
  TFontToolbar(const TFontToolbar&) = delete;
  TFontToolbar& operator=(const TFontToolbar&) = delete;

  TFontToolbarState& State() { return State_; }
  // The widget actions in toolbar order: cmbFont, cmbFontSize, FontCharsetComboTB, FontColorBox,
  // BackColorBox.
  const std::vector<QWidgetAction*>& Actions() const { return Actions_; }

  QComboBox& FontBox() const { return *cmbFont_; }
  // Test seam: the tests work the window through its own controls.
  QComboBox& SizeBox() const { return *cmbFontSize_; }
  // Test seam: the tests work the window through its own controls.
  QComboBox& CharsetBox() const { return *FontCharsetComboTB_; }
  TColorBoxButton& FontColorBox() const { return *FontColorBox_; }
  TColorBoxButton& BackColorBox() const { return *BackColorBox_; }
  QMenu& FontColorMenu() const { return *FontColorMenu_; }
  QMenu& BackColorMenu() const { return *BackColorMenu_; }

  // A document window's editor reports its typing style here and converts through the state;
  // the boxes show its style at once.
  void BindEditor(TCustomViruZoviEdit& Editor);
  // The boxes from the caret's text style of Editor.
  void RichCurTextStyleChanged(TCustomViruZoviEdit& Editor);
  // The widgets from the state (only what changed).
  void ShowState();
  void ApplyTexts(const TMainWindowTexts& Texts);

  // "More colors": the colour dialog with the initial colour; nullopt when cancelled. Empty:
  // QColorDialog.
  std::function<std::optional<TColor>(TColor Initial)> ChooseColor;

 private:
  QMenu* BuildColorMenu(TColorBoxButton& Box, const char* PaletteName, const char* AutoName, const char* MoreName,
                        const std::function<void(TColor)>& PaletteChange, const std::function<void()>& AutoClick);
  std::optional<TColor> RunColorDialog(TColor Initial);
  // A size or name chosen or typed and confirmed with Enter; the keyboard goes back to the
  // document.
  void SizeEntered(const QString& Text);
  void FontEntered(const QString& Text);
  void ReturnKeyboard();

  std::function<TCustomViruZoviEdit*()> ActiveEditor_;
  TFontToolbarState State_;
  std::vector<QWidgetAction*> Actions_;
  std::vector<std::unique_ptr<QWidgetAction>> Owned_;
  QComboBox* cmbFont_ = nullptr;
  QComboBox* cmbFontSize_ = nullptr;
  QComboBox* FontCharsetComboTB_ = nullptr;
  TColorBoxButton* FontColorBox_ = nullptr;
  TColorBoxButton* BackColorBox_ = nullptr;
  QMenu* FontColorMenu_ = nullptr;
  QMenu* BackColorMenu_ = nullptr;
  uint64_t ShownFontNames_ = ~uint64_t(0);
  uint64_t ShownLists_ = ~uint64_t(0);
};

}  // namespace quillamy
