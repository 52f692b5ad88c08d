// The in-place cell editor in a Qt window, on Qt's offscreen platform: a click in a cell opens
// the cell editor as a child widget of the document's viewport over the cell, with the keyboard
// focus, so the keys a user types go into the cell; Tab moves it to the next cell, and a click
// outside the table closes it and deletes the child widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "editing/rv_editor.h"
#include "platform/qt/qt_window_host.h"
#include "tables/rv_table_inplace_edit.h"
#include "tables/rv_table_item.h"
#include "tests/layout/layout_test_doc.h"
#include "tests/support/qt_test_app.h"
#include "tests/tables/table_test_support.h"

namespace quillamy::test {
namespace {

using TCellTexts = std::vector<std::string>;  // row by row

// "before", a 2 x 2 table whose cells hold Texts (by default "r0c0" ... "r1c1"), "after".
void FillTableDoc(TViruZoviEdit& Editor, const TCellTexts& Texts) {
  Editor.LeftMargin = Editor.RightMargin = Editor.TopMargin = Editor.BottomMargin = 0;
  TRVEditRVData& Data = Editor.EditData();
  Data.AddText("before", 0, 0);
  auto Table = TRVTableItemInfo::CreateSized(2, 2, &Data);
  Table->ParaNo = 0;
  Table->Rows().ForEachCell([&Texts](int R, int C, TRVTableCellData& Cell) {
    Cell.Clear();
    Cell.AddText(Texts.empty() ? "r" + std::to_string(R) + "c" + std::to_string(C) : Texts[R * 2 + C], 0, 0);
  });
  Data.AddItem(std::string(), std::move(Table));
  Data.AddText("after", 0, 0);
}

struct TQtTableDoc {
  TQtTableDoc() {
    RegisterEngine();
    Style = MakeLayoutStyle();
    auto Owned = std::make_unique<TViruZoviEdit>();
    Editor = Owned.get();
    Editor->SetStyle(Style.get());
    FillTableDoc(*Editor, {});
    Widget.resize(400, 300);
    Widget.AttachOwned(std::move(Owned));
    Widget.show();
    QtSettle();
    Editor->Format();
    Widget.setFocus();
    // The focus comes once the window system has made the window active.
    QtWaitUntil([this] { return QApplication::focusWidget() == &Widget; }, "the focus in the table's window");
    QtSettle();
  }
  ~TQtTableDoc() {
    T().CloseInplaceEditor(false);
    Widget.Detach();
  }
  TRVTableItemInfo& T() { return *static_cast<TRVTableItemInfo*>(Editor->EditData().GetItem(1)); }
  std::string CellText(int R, int C) {
    TCustomRVData* Cell = T().GetCell(R, C)->GetEditingRVData();
    std::string S;
    for (int I = 0; I < Cell->GetItemCount(); ++I) S += Cell->Items().Text(I);
    return S;
  }
  // The end of a cell's text, in the viewport's coordinates.
  QPoint EndOf(int R, int C) {
    int32_t L = 0, Tp = 0;
    EXPECT_TRUE(Editor->EditData().GetItemClientCoords(1, L, Tp));
    const TRVTableCellData* Cell = T().GetCell(R, C);
    return {L + Cell->Left + Cell->Width - 3, Tp + Cell->Top + Cell->Height / 2};
  }
  void Click(QWidget* Target, QPoint P) {
    const QPointF Local(P), Global(Target->mapToGlobal(P));
    QMouseEvent Down(QEvent::MouseButtonPress, Local, Global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &Down);
    QMouseEvent Up(QEvent::MouseButtonRelease, Local, Global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &Up);
    QtSettle();
  }
  // A key as the desktop delivers it: to the widget that has the focus. Unless Settle, what
  // the key posted waits, as it does when a person types faster than the window handles it.
  void Key(int QtKey, const QString& Text = QString(), Qt::KeyboardModifiers M = Qt::NoModifier, bool Settle = true) {
    QWidget* Focused = QApplication::focusWidget();
    ASSERT_NE(Focused, nullptr);
    QKeyEvent E(QEvent::KeyPress, QtKey, M, Text);
    QCoreApplication::sendEvent(Focused, &E);
    if (Settle) QtSettle();
  }
  // Letters and spaces, a key each.
  void Type(const std::string& Text, bool Settle = true) {
    for (char Ch : Text)
      Key(Ch == ' ' ? Qt::Key_Space : Qt::Key_A + (Ch - 'a'), QString(QChar(Ch)), Qt::NoModifier, Settle);
  }
  // The document as RVF, the cell editor closed first.
  std::string Rvf() {
    T().CloseInplaceEditor(true);
    QtSettle();
    return SaveRVF(Editor->EditData());
  }
  // The same document built with these cell texts.
  std::string ExpectedRvf(const TCellTexts& Texts) {
    TViruZoviEdit Expected;
    Expected.SetStyle(Style.get());
    FillTableDoc(Expected, Texts);
    return SaveRVF(Expected.EditData());
  }
  // The cell editor's widget: the child area of the viewport.
  TQtWindowHost* Area() {
    TRVTableInplaceEdit* Ed = T().GetInplaceEditor();
    return Ed ? dynamic_cast<TQtWindowHost*>(Ed->GetHost()) : nullptr;
  }

  std::unique_ptr<TRVStyle> Style;
  TViruZoviEdit* Editor = nullptr;
  TQtWindowHost Widget;
};

TEST(QtCellEditor, AClickInACellOpensAChildWidgetThatTakesTheKeys) {
  QtTestApp();
  TQtTableDoc D;
  D.Click(D.Widget.viewport(), D.EndOf(0, 1));
  TRVTableInplaceEdit* Ed = D.T().GetInplaceEditor();
  ASSERT_NE(Ed, nullptr);
  EXPECT_EQ(Ed->Row, 0);
  EXPECT_EQ(Ed->Col, 1);
  // A child of the document's viewport, shown over the cell, with the focus.
  TQtWindowHost* Area = D.Area();
  ASSERT_NE(Area, nullptr);
  EXPECT_EQ(Area->parentWidget(), D.Widget.viewport());
  EXPECT_TRUE(Area->isVisible());
  EXPECT_EQ(Area->geometry(), QRect(Ed->GetLeft(), Ed->GetTop(), Ed->GetWidth(), Ed->GetHeight()));
  EXPECT_TRUE(Area->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == Area);

  // Typing goes into the cell; Tab moves on to the next one and its keys go there.
  D.Key(Qt::Key_X, QStringLiteral("x"));
  D.Key(Qt::Key_Y, QStringLiteral("y"));
  EXPECT_EQ(D.CellText(0, 1), "r0c1xy");
  D.Key(Qt::Key_Tab, QStringLiteral("\t"));
  Ed = D.T().GetInplaceEditor();
  ASSERT_NE(Ed, nullptr);
  EXPECT_EQ(Ed->Row, 1);
  EXPECT_EQ(Ed->Col, 0);
  D.Key(Qt::Key_Z, QStringLiteral("z"));
  EXPECT_EQ(D.CellText(1, 0), "zr1c0");
  // The document shows the cell's text where the editor was (nothing of the old cell lost).
  EXPECT_EQ(D.CellText(0, 1), "r0c1xy");

  // A click on the text before the table closes the editor and deletes its widget.
  QPointer<TQtWindowHost> Gone = D.Area();
  ASSERT_TRUE(Gone);
  D.Click(D.Widget.viewport(), QPoint(2, 2));
  EXPECT_EQ(D.T().GetInplaceEditor(), nullptr);
  QtSettle();
  EXPECT_TRUE(Gone.isNull());
  EXPECT_EQ(D.CellText(1, 0), "zr1c0");
  // Undo in the document opens that cell again (through the window's posted events) and takes
  // the typing back there.
  D.Editor->Undo();
  QtSettle();
  Ed = D.T().GetInplaceEditor();
  ASSERT_NE(Ed, nullptr);
  EXPECT_EQ(Ed->Row, 1);
  EXPECT_EQ(Ed->Col, 0);
  EXPECT_EQ(D.CellText(1, 0), "r1c0");
  EXPECT_EQ(D.CellText(0, 1), "r0c1xy");
}

// A cell editor covers its cell exactly: no scroll bar narrows its text.
void ExpectNoScrollBars(TQtWindowHost* Area) {
  ASSERT_NE(Area, nullptr);
  EXPECT_FALSE(Area->verticalScrollBar()->isVisible());
  EXPECT_FALSE(Area->horizontalScrollBar()->isVisible());
  EXPECT_EQ(Area->viewport()->size(), Area->size());
}

// What the window shows now: its picture with the pictures of its cell editors over it.
QImage Shown(TQtWindowHost& W) {
  QImage I = W.Picture();
  QPainter P(&I);
  for (auto* Child : W.viewport()->findChildren<TQtWindowHost*>(Qt::FindDirectChildrenOnly))
    if (Child->isVisible()) P.drawImage(Child->geometry().topLeft(), Shown(*Child));
  return I;
}

// Shown after painting everything again.
QImage ShownAfterFullRepaint(TQtWindowHost& W) {
  std::function<void(TQtWindowHost&)> InvalidateAll = [&InvalidateAll](TQtWindowHost& H) {
    H.InvalidateRect(Bounds(0, 0, H.ClientWidth(), H.ClientHeight()));
    for (auto* Child : H.viewport()->findChildren<TQtWindowHost*>(Qt::FindDirectChildrenOnly)) InvalidateAll(*Child);
  };
  InvalidateAll(W);
  QtSettle();
  return Shown(W);
}

TEST(QtCellEditor, TabOpensTheNextCellWithTheCaretAtItsStartShiftTabThePreviousAtItsEnd) {
  QtTestApp();
  TQtTableDoc D;
  D.Click(D.Widget.viewport(), D.EndOf(0, 0));
  D.Type(" one");
  D.Key(Qt::Key_Tab, QStringLiteral("\t"));
  D.Type("two ");
  D.Key(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
  D.Type("s");
  EXPECT_EQ(D.Rvf(), D.ExpectedRvf({"r0c0 ones", "two r0c1", "r1c0", "r1c1"}));
}

TEST(QtCellEditor, KeysTypedBeforeTheCellMoveIsHandledGoToTheCellTheyWereTypedFor) {
  QtTestApp();
  TQtTableDoc D;
  D.Click(D.Widget.viewport(), D.EndOf(0, 0));
  // Tab posts the move; the keys after it arrive before the window has handled it.
  D.Key(Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier, false);
  D.Type("xy", false);
  D.Key(Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier, false);
  D.Type("z", false);
  D.Key(Qt::Key_Backtab, QString(), Qt::ShiftModifier, false);
  D.Type("w", false);
  QtSettle();
  TRVTableInplaceEdit* Ed = D.T().GetInplaceEditor();
  ASSERT_NE(Ed, nullptr);
  EXPECT_EQ(Ed->Row, 0);
  EXPECT_EQ(Ed->Col, 1);
  EXPECT_EQ(D.Rvf(), D.ExpectedRvf({"r0c0", "xyr0c1w", "zr1c0", "r1c1"}));
}

TEST(QtCellEditor, TypingThatGrowsARowRepaintsWhatMovedAndShowsNoScrollBar) {
  QtTestApp();
  TQtTableDoc D;
  D.Click(D.Widget.viewport(), D.EndOf(0, 0));
  ExpectNoScrollBars(D.Area());
  D.Type(" one");
  D.Key(Qt::Key_Tab, QStringLiteral("\t"));
  ExpectNoScrollBars(D.Area());
  D.Type(" two");
  D.Key(Qt::Key_Tab, QStringLiteral("\t"));
  ExpectNoScrollBars(D.Area());
  // Enough to wrap in the third cell: its row grows, and the cell beside it and the paragraph
  // after the table move down.
  const int32_t RowHeight = D.T().GetCell(1, 0)->Height;
  D.Type(" three three three");
  EXPECT_GT(D.T().GetCell(1, 0)->Height, RowHeight);
  ExpectNoScrollBars(D.Area());
  const QImage Partial = Shown(D.Widget);
  EXPECT_TRUE(Partial == ShownAfterFullRepaint(D.Widget));
  // And once the editor is gone.
  D.Click(D.Widget.viewport(), QPoint(2, 2));
  EXPECT_EQ(D.T().GetInplaceEditor(), nullptr);
  const QImage Closed = Shown(D.Widget);
  EXPECT_TRUE(Closed == ShownAfterFullRepaint(D.Widget));
  EXPECT_EQ(D.Rvf(), D.ExpectedRvf({"r0c0 one", " twor0c1", " three three threer1c0", "r1c1"}));
}

}  // namespace
}  // namespace quillamy::test
