// The ruler of a document window on Qt's offscreen platform: it follows the caret, a drag of the
// first-line marker is one paragraph-style undo group with the guide line shown only while
// dragging, its hints follow the language, and a margin dragged to 2 cm is published as 2 cm
// (checked with pdftotext).
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/document_session.h"
#include "app/pdf_export.h"
#include "app/pdf_report_adapter.h"
#include "app/program_options.h"
#include "app/qt/editor_form.h"
#include "app/qt/main_form.h"
#include "app/qt/startup.h"
#include "commands/language_registry.h"
#include "commands/rv_ruler.h"
#include "editing/rv_editor.h"
#include "editing/rv_undo_group_types.h"
#include "editing/rv_undo_list.h"
#include "model/rv_style.h"
#include "platform/qt/qt_window_host.h"
#include "tests/app/app_test_support.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using testing::RunTool;

class EditorRuler : public TScratch {
 protected:
  void SetUp() override {
    TScratch::SetUp();
    QtTestApp();
    static const bool Registered = [] {
      RegisterProgramParts();
      return true;
    }();
    (void)Registered;
    fs::create_directories(Dir / "docs");
    fs::create_directories(Dir / "exe");
    const char* Old = std::getenv("XDG_DOCUMENTS_DIR");
    OldDocs = Old ? std::optional<std::string>(Old) : std::nullopt;
    setenv("XDG_DOCUMENTS_DIR", (Dir / "docs").c_str(), 1);
    Main = MakeMainWindowWithTwoDocuments((Dir / "exe").string());
    Main->show();
    QtSettle();
    Form = Main->ActiveEditorForm();
    ASSERT_NE(Form, nullptr);
  }
  void TearDown() override {
    SwitchLanguage("English (US)");
    Main.reset();
    QtSettle();
    if (OldDocs) {
      setenv("XDG_DOCUMENTS_DIR", OldDocs->c_str(), 1);
    } else {
      unsetenv("XDG_DOCUMENTS_DIR");
    }
    TScratch::TearDown();
  }
  TQtWindowHost& RulerHost() { return static_cast<TQtWindowHost&>(*Form->RVRuler().GetHost()); }
  // Mouse events straight to a window's picture (a move carries the held button).
  static void Mouse(TQtWindowHost& H, QEvent::Type Type, int X, int Y, Qt::MouseButtons Held) {
    const QPointF P(X, Y);
    QMouseEvent E(Type, P, H.viewport()->mapToGlobal(P), Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  Held, Qt::NoModifier);
    QCoreApplication::sendEvent(H.viewport(), &E);
  }
  void Drag(int X0, int Y0, int X1, int Y1, const std::function<void()>& WhileDragging = nullptr) {
    Mouse(RulerHost(), QEvent::MouseButtonPress, X0, Y0, Qt::LeftButton);
    Mouse(RulerHost(), QEvent::MouseMove, X1, Y1, Qt::LeftButton);
    if (WhileDragging) WhileDragging();
    Mouse(RulerHost(), QEvent::MouseButtonRelease, X1, Y1, Qt::NoButton);
    QtSettle();
  }

  std::optional<std::string> OldDocs;
  std::unique_ptr<TMainForm> Main;
  TEditorForm* Form = nullptr;
};

TEST_F(EditorRuler, ClickingInAnotherParagraphUpdatesTheRuler) {
  TViruZoviEdit& E = Form->Editor();
  TParaInfo* Indented = E.GetStyle()->ParaStyles().Add();
  Indented->LeftIndent = 48;
  const int32_t P = E.GetStyle()->ParaStyles().Count() - 1;
  E.EditData().AddAnsiTextTag("An indented paragraph below.", 0, P, 0);
  E.Format();
  QtSettle();
  TRVRuler& R = Form->RVRuler();
  // The caret in the first paragraph.
  int32_t X = 0, Y = 0;
  ASSERT_TRUE(E.GetItemCoords(0, X, Y));
  QTest::mouseClick(Form->Host().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(X + 5, Y + 5 - E.GetVPos()));
  QtSettle();
  EXPECT_NEAR(R.FirstIndent, 0, 1e-9);
  ASSERT_TRUE(E.GetItemCoords(1, X, Y));
  QTest::mouseClick(Form->Host().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(X + 5, Y + 5 - E.GetVPos()));
  QtSettle();
  EXPECT_EQ(E.GetCurParaStyleNo(), P);
  EXPECT_NEAR(R.FirstIndent * R.Factor(), 48, 1e-6);
}

TEST_F(EditorRuler, DraggingTheFirstLineMarkerIsOneParagraphGroupWithAGuideLine) {
  TViruZoviEdit& E = Form->Editor();
  TRVRuler& R = Form->RVRuler();
  R.UpdateAll();
  const int Groups = E.EditData().UndoList->Count();
  const int32_t X = R.ValueToX(R.LeftMargin + R.FirstIndent);
  EXPECT_EQ(Form->Host().GuideLineX(), -1);
  int32_t GuideWhileDragging = -1;
  Drag(X, 2, X + 30, 2, [&] { GuideWhileDragging = Form->Host().GuideLineX(); });
  EXPECT_GE(GuideWhileDragging, 0);
  EXPECT_EQ(Form->Host().GuideLineX(), -1) << "gone after the release";
  EXPECT_EQ(E.EditData().UndoList->Count(), Groups + 1);
  EXPECT_EQ(E.GetUndoGroupType(), rvugParaStyle);
  const TParaInfo& P = *E.GetStyle()->ParaStyles().Items(E.EditData().GetItemPara(0));
  EXPECT_EQ(P.FirstIndent, 30);
  EXPECT_EQ(P.LeftIndent, 0);
}

TEST_F(EditorRuler, TheHintsFollowTheLanguage) {
  TRVRuler& R = Form->RVRuler();
  const int32_t X = R.ValueToX(R.LeftMargin + R.FirstIndent);
  Mouse(RulerHost(), QEvent::MouseMove, X, 2, Qt::NoButton);
  EXPECT_EQ(RulerHost().viewport()->toolTip().toStdString(), "First Line Indent");
  SwitchLanguage("German");
  LocalizeEditorForm(*Form);
  Mouse(RulerHost(), QEvent::MouseMove, 0, 12, Qt::NoButton);
  Mouse(RulerHost(), QEvent::MouseMove, X, 2, Qt::NoButton);
  EXPECT_EQ(RulerHost().viewport()->toolTip().toStdString(), LanguageMessage(616));
  EXPECT_NE(LanguageMessage(616), "First Line Indent");
}

// The margins are millimetres where the export reads them: a margin of 10 shows as 1 cm, and
// dragged to 2 cm it is stored as 20 and published with a page margin of 2 cm.
TEST_F(EditorRuler, AMarginDraggedToTwoCentimetresIsPublishedAtTwoCentimetres) {
  TRVRuler& R = Form->RVRuler();
  R.UpdateAll();
  EXPECT_NEAR(R.LeftMargin, 1.0, 1e-9);
  const int32_t X = R.ValueToX(R.LeftMargin);
  const int32_t To = R.ValueToX(2.0);
  Drag(X, 12, To, 12);
  EXPECT_NEAR(R.LeftMargin, 2.0, 0.5 / R.Factor());
  EXPECT_EQ(Form->Editor().LeftMargin, 20);
  EXPECT_EQ(Form->Session().LeftMargin, 20);
  EXPECT_TRUE(Form->HasChanges());

  TBVpdfoptions Options;
  Options.AutoLaunch = false;
  TNullProgressHost Progress;
  TScriptedMessages Messages;
  RegisterLayoutReportHelper();
  std::unique_ptr<TPdfReportHelper> Helper = CreatePdfReportHelper();
  ASSERT_TRUE(Helper);
  TPdfExportDriver D(Options, Progress, Messages, nullptr);
  const fs::path Pdf = Dir / "margin.pdf";
  ASSERT_TRUE(D.RenderDocumentToPdf(Form->Session(), *Helper, Pdf));
  SetPdfReportHelperFactory(nullptr);
  const auto Out = RunTool("pdftotext -bbox " + Quote(Pdf) +
                           " - | python3 -c \"import re,sys\n"
                           "t=sys.stdin.read()\n"
                           "print(min([float(x) for x in re.findall(r'xMin=\\\"([0-9.]+)', t)] or [0]))\"");
  std::istringstream In(Out.Output);
  double Left = 0;
  In >> Left;
  // The page's margin is 2 cm (56.69 points), where the text begins: the laid-out document
  // adds no margin of its own. A margin stored as the 76 of screen pixels would put the text
  // 76 mm (215 points) in.
  EXPECT_NEAR(Left, 72 * 2 / 2.54, 1.5) << Out.Output;
}

}  // namespace
}  // namespace quillamy::test
