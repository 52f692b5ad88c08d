// A drag of a list's entry onto a list, as the events a user's drag sends: enter, move and drop
// over the target's entry (or below its last entry), carrying what the source list offers.
#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <memory>

namespace quillamy::test {

// Row: the dragged entry of Source (chosen first, as pressing it does); At: the entry of Target
// under the drop point, -1 below the last one. Whether the drop was accepted.
inline bool QtDragListEntry(QListWidget& Source, int Row, QListWidget& Target, int At) {
  Source.setCurrentRow(Row);
  std::unique_ptr<QMimeData> Data(Source.model()->mimeData({Source.model()->index(Row, 0)}));
  if (!Data) return false;
  const QPoint Point =
      At >= 0 ? Target.visualItemRect(Target.item(At)).center() : QPoint(5, Target.viewport()->height() - 2);
  const Qt::DropActions Actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent Enter(Point, Actions, Data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Target.viewport(), &Enter);
  QDragMoveEvent Move(Point, Actions, Data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Target.viewport(), &Move);
  QDropEvent Drop(QPointF(Point), Actions, Data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Target.viewport(), &Drop);
  return Drop.isAccepted();
}

}  // namespace quillamy::test
