// The in-place cell editor in a Qt window, on Qt's offscreen platform: a click in a cell opens
// the cell editor as a child widget of the document's viewport over the cell, with the keyboard
// focus, so the keys a user types go into the cell; Tab moves it to the next cell, and a click
// outside the table closes it and deletes the child widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <memory>
#include <string>

#include "app/engine_registration.h"
#include "editing/rv_editor.h"
#include "platform/qt/qt_window_host.h"
#include "tables/rv_table_inplace_edit.h"
#include "tables/rv_table_item.h"
#include "tests/layout/layout_test_doc.h"
#include "tests/support/qt_test_app.h"

// Qt's font database keeps what fontconfig hands it until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace quillamy::test {
namespace {

struct TQtTableDoc {
  TQtTableDoc() {
    RegisterEngine();
    Style = MakeLayoutStyle();
    auto Owned = std::make_unique<TViruZoviEdit>();
    Editor = Owned.get();
    Editor->SetStyle(Style.get());
    Editor->LeftMargin = Editor->RightMargin = Editor->TopMargin = Editor->BottomMargin = 0;
    TRVEditRVData& Data = Editor->EditData();
    Data.AddText("before", 0, 0);
    auto Table = TRVTableItemInfo::CreateSized(2, 2, &Data);
    Table->ParaNo = 0;
    Table->Rows().ForEachCell([](int R, int C, TRVTableCellData& Cell) {
      Cell.Clear();
      Cell.AddText("r" + std::to_string(R) + "c" + std::to_string(C), 0, 0);
    });
    Data.AddItem(std::string(), std::move(Table));
    Data.AddText("after", 0, 0);
    Widget.resize(400, 300);
    Widget.AttachOwned(std::move(Owned));
    Widget.show();
    QtSettle();
    Editor->Format();
    Widget.setFocus();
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
  // A key as the desktop delivers it: to the widget that has the focus.
  void Key(int QtKey, const QString& Text = QString(), Qt::KeyboardModifiers M = Qt::NoModifier) {
    QWidget* Focused = QApplication::focusWidget();
    ASSERT_NE(Focused, nullptr);
    QKeyEvent E(QEvent::KeyPress, QtKey, M, Text);
    QCoreApplication::sendEvent(Focused, &E);
    QtSettle();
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

}  // namespace
}  // namespace quillamy::test
