// The edit commands on Qt's own text boxes (offscreen): a line edit and an editable combo box
// copy, cut, paste and undo their own text while the document stays as it was; a drop-down
// list is no plain box. The find dialog shows beside the document and closes again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

#include "commands/edit_actions.h"
#include "commands/qt/qt_dialog_view.h"
#include "commands/qt/qt_plain_edit_box.h"
#include "commands/search_actions.h"
#include "commands/search_dialogs.h"
#include "tests/commands/command_test_doc.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

using TQtPlainEditTest = TCommandTest;

TEST_F(TQtPlainEditTest, LineEditAndEditableComboBox) {
  QtTestApp();
  TCommandDoc Doc;
  Doc.Text({"document"});
  const std::string Before = Doc.Doc->RVF();
  RVASettings().DefaultControl = Doc.Doc.get();
  QLineEdit Line;
  QComboBox Combo;
  Combo.setEditable(true);
  for (QLineEdit* E : {&Line, Combo.lineEdit()}) {
    SCOPED_TRACE(E == &Line ? "line edit" : "combo box");
    E->setText("hello world");
    E->setSelection(0, 5);
    TQtPlainEditTarget Targets;
    TControl* Target = Targets.Target(E);
    ASSERT_NE(Target, nullptr);
    TrvActionCopy Copy;
    TrvActionCut Cut;
    TrvActionPaste Paste;
    TrvActionUndo Undo;
    Undo.Update(Target);
    EXPECT_FALSE(Undo.Enabled);
    ASSERT_TRUE(Copy.Execute(Target));
    EXPECT_EQ(QApplication::clipboard()->text(), "hello");
    ASSERT_TRUE(Cut.Execute(Target));
    EXPECT_EQ(E->text(), " world");
    Cut.Update(Target);
    EXPECT_FALSE(Cut.Enabled);  // nothing selected now
    E->setCursorPosition(E->text().size());
    ASSERT_TRUE(Paste.Execute(Target));
    EXPECT_EQ(E->text(), " worldhello");
    Undo.Update(Target);
    EXPECT_TRUE(Undo.Enabled);
    ASSERT_TRUE(Undo.Execute(Target));
    EXPECT_EQ(E->text(), " world");
    TrvActionPasteSpecial Special;
    Special.Update(Target);
    EXPECT_FALSE(Special.Enabled);
  }
  EXPECT_EQ(Doc.Doc->RVF(), Before);
  QComboBox List;
  List.addItem("item");
  TQtPlainEditTarget Targets;
  EXPECT_EQ(Targets.Target(&List), nullptr);
}

TEST_F(TQtPlainEditTest, TheFindDialogStaysOpenBesideTheDocument) {
  QtTestApp();
  TQtDialogRunner Runner;
  SetDialogRunner(&Runner);
  {
    TCommandDoc Doc;
    Doc.Text({"one two"});
    TrvActionFind Find;
    ASSERT_TRUE(Find.Execute(Doc.Doc.get()));
    TQtDialogView* View = Runner.ViewOf(*Find.Dialog());
    ASSERT_NE(View, nullptr);
    EXPECT_TRUE(View->isVisible());
    EXPECT_FALSE(View->isModal());
    Find.Dialog()->Close();
    EXPECT_EQ(Runner.ViewOf(*Find.Dialog()), nullptr);
    // Shown again, and freed with its command.
    Find.Execute(Doc.Doc.get());
    EXPECT_NE(Runner.ViewOf(*Find.Dialog()), nullptr);
  }
  QtSettle();
  SetDialogRunner(nullptr);
}

}  // namespace
}  // namespace quillamy::test
