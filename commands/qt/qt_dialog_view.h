// The Qt side of the dialogs: a window built from a dialog model's control records, one widget
// per record, that writes the user's answers back into the records when a button ends it; the
// desktop's dialog runner shows it modally. The colour popup is a Qt::Popup window over its
// model (clicking elsewhere closes it), deleted when it closes.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "commands/dialog_runner.h"

namespace quillamy {

class TfrmColor;
class TfrmRVBase;
struct TRVDlgControl;

// A user's change reaches the model so: the widget's value is written into its record, the
// record's OnClick (choices: check boxes, radio buttons and groups, list and combo selections)
// and OnChange run, and every widget is refreshed from its record, since a handler may have
// enabled, hidden or set other controls.
// The width a one-line text (a label that does not wrap, a check box, a radio button, a push
// button, a group box's title) needs in its widget; 0 for any other widget. A text fits when it
// needs at most its widget's width and OneLineTextSlack pixels of its margin.
int OneLineTextNeed(const QWidget& W);
constexpr int OneLineTextSlack = 4;

class TQtDialogView : public QDialog {
 public:
  explicit TQtDialogView(TfrmRVBase& Form, QWidget* Parent = nullptr);
  // The records' values from the widgets.
  void ReadBack();
  // The widgets from the records (after the program changed the model).
  void Refresh();
  QWidget* WidgetOf(const TRVDlgControl& Control) const;
  QWidget* WidgetOf(const std::string& Name) const;
  // The window's close button and Escape: the form's close query may keep it open.
  void reject() override;
  // What the view does with one kind of control (its widget made, refreshed, read back).
  class TControlKind;

 protected:
  // The form's key preview: a key for any control of this dialog goes to the form first.
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // A sizeable dialog moves its controls by their anchors.
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QWidget* Build(TRVDlgControl& Control, QWidget* Parent);
  // After the texts are set: labels that have room for more lines wrap, and a dialog whose
  // one-line texts do not fit their boxes (a language with longer words than the layout was
  // drawn for) is widened, every control in proportion, until they do (at most by half).
  void FitTexts();
  void RefreshOne(TRVDlgControl& Control, QWidget* W);
  // A handler of the form between reading the widgets back and showing the records again.
  void RunHandler(const std::function<void()>& Handler);
  // The same for a handler that may end the dialog: the form's ModalResult, once set, ends it.
  void RunHandlerThatMayEnd(const std::function<void()>& Handler);
  void UserChanged(TRVDlgControl& Control, bool Click);
  // A double click: its handler, then the dialog ends when the handler set a result.
  void DblClicked(TRVDlgControl& Control);
  TfrmRVBase& Form_;
  std::map<const TRVDlgControl*, QWidget*> Widgets_;
  bool Refreshing_ = false;
  // A sizeable dialog's size as laid out, and its anchored controls' places then.
  QSize BaseSize_;
  std::vector<std::pair<TRVDlgControl*, QRect>> Anchored_;
};

// Shows dialogs, message boxes and the file, font and colour dialogs modally; the colour popup
// under a toolbar button; modeless dialogs (find and replace), each in a view that stays open
// beside the document until the form closes it or the user does.
class TQtDialogRunner : public TRVDialogRunner {
 public:
  ~TQtDialogRunner() override;
  int ShowModal(TfrmRVBase& Form) override;
  bool ExecuteColorDialog(TColor& Color) override;
  TModalResult MessageBox(const std::u16string& Text, const std::u16string& Caption, TMsgDlgType Type,
                          TMsgDlgButtons Buttons) override;
  bool ExecuteFileDialog(TRVFileDialog& Dialog) override;
  // Face name, size, the four styles, colour and charset (the script).
  bool ExecuteFontDialog(TFont& Font) override;
  // The popup deletes itself (and its model) when it closes.
  void PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under) override;
  void ShowModeless(TfrmRVBase& Form) override;
  void CloseModeless(TfrmRVBase& Form) override;
  // QPrintDialog over the process-wide printer host's printer; false without a Qt printer host.
  bool ExecutePrintDialog(TRVPrintDialog& Dialog) override;
  // The "Print Preview" window over the form's pages (page setup through the printer host's
  // printer); mrOk when the user chose Print.
  int ShowPreview(TfrmRVPreview& Form) override;
  std::optional<std::u16string> InputText(const std::u16string& Caption, const std::u16string& Prompt,
                                          const std::u16string& Value) override;
  // The open view of a modeless Form, or null.
  // Test seam: the tests work the window through its own controls.
  TQtDialogView* ViewOf(const TfrmRVBase& Form) const;

 private:
  std::map<const TfrmRVBase*, QPointer<TQtDialogView>> Views_;
};

// A command's filter ("description|pattern;pattern|...") as Qt's file dialogs take it.
QString ToQtFilter(const std::u16string& Filter);

class TQtColorPopup : public QWidget {
 public:
  // Takes the model; the window deletes itself (and the model) when it closes.
  explicit TQtColorPopup(std::unique_ptr<TfrmColor> Model);
  ~TQtColorPopup() override;
  TfrmColor& Model() { return *Model_; }
  // Under a widget (its screen rectangle), or at the mouse.
  void PopupUnder(QWidget& Control);
  void PopupAtCursor();

 protected:
  void keyPressEvent(class QKeyEvent* Event) override;
  void showEvent(class QShowEvent* Event) override;
  void hideEvent(class QHideEvent* Event) override;
  void closeEvent(class QCloseEvent* Event) override;
  void paintEvent(class QPaintEvent* Event) override;

 private:
  void ShowAt(QPoint TopLeft);
  void ClickMoreColors(TRVDlgControl& Button);
  std::unique_ptr<TfrmColor> Model_;
  std::map<int, QWidget*> Buttons_;
  // While the colour dialog of "More Colors..." is up: the popup is hidden under it, not left.
  bool InColorDialog_ = false;
};

}  // namespace quillamy
