// A web address dragged from a browser onto the document window becomes a link, as Insert
// Hyperlink makes one: the saved project holds it in a link style with its target; Ctrl+Z
// takes the drop back.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "model/rv_style.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

class DropLinkJourney : public TJourney {};

// What a browser offers for a dragged link (the address as a URI list and as text), dropped at
// the caret.
void DropAddress(QWidget& View, QPoint At) {
  QMimeData Mime;
  Mime.setUrls({QUrl(QStringLiteral("https://example.org/guide"))});
  Mime.setText(QStringLiteral("https://example.org/guide"));
  QDragEnterEvent Enter(At, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&View, &Enter);
  ASSERT_TRUE(Enter.isAccepted());
  QDragMoveEvent Move(At, Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&View, &Move);
  QDropEvent Drop(QPointF(At), Qt::CopyAction, &Mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&View, &Drop);
  QtSettle();
  ASSERT_TRUE(Drop.isAccepted());
}

TEST_F(DropLinkJourney, ADroppedAddressBecomesALink) {
  Start();
  Type(u"Read ");
  // The first link adds its style to the style sheet, where Undo leaves it.
  DropAddress(*Editor().viewport(), CaretPoint());
  Key(Qt::Key_Z, Qt::ControlModifier);
  const std::string Before = EditorRVF();
  DropAddress(*Editor().viewport(), CaretPoint());

  std::unique_ptr<TDocumentSession> Saved = SaveAndLoad();
  TCustomRVData& D = Saved->Document();
  int Link = -1;
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (D.GetItemStyle(I) >= 0 && D.GetItemTextA(I) == "https://example.org/guide") Link = I;
  ASSERT_GE(Link, 0) << Text(D);
  EXPECT_TRUE(D.GetRVStyle()->TextStyles().Items(D.GetItemStyle(Link))->Jump);
  EXPECT_EQ(D.GetItemTag(Link).AsString(), "https://example.org/guide");

  EXPECT_EQ(UndoUntil(Before), 1);
}

}  // namespace
}  // namespace quillamy::test
