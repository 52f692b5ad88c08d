#include "commands/qt/qt_dialog_view.h"

#include <QApplication>
#include <QFont>
#include <QFontDialog>
#include <QScreen>

#include "commands/color_popup.h"
#include "platform/graphics/font.h"

namespace quillamy {

bool TQtDialogRunner::ExecuteFontDialog(TFont& Font) {
  QFont Initial(QString::fromLocal8Bit(Font.GetName().c_str()));
  Initial.setPointSize(std::max(1, Font.GetSize()));
  const TFontStyles S = Font.GetStyle();
  Initial.setBold(S.Contains(fsBold));
  Initial.setItalic(S.Contains(fsItalic));
  Initial.setUnderline(S.Contains(fsUnderline));
  Initial.setStrikeOut(S.Contains(fsStrikeOut));
  bool Ok = false;
  const QFont Chosen = QFontDialog::getFont(&Ok, Initial, QApplication::activeWindow());
  if (!Ok) return false;
  Font.SetName(Chosen.family().toLocal8Bit().toStdString());
  if (Chosen.pointSize() > 0) Font.SetSize(Chosen.pointSize());
  TFontStyles Out;
  if (Chosen.bold()) Out.Include(fsBold);
  if (Chosen.italic()) Out.Include(fsItalic);
  if (Chosen.underline()) Out.Include(fsUnderline);
  if (Chosen.strikeOut()) Out.Include(fsStrikeOut);
  Font.SetStyle(Out);
  return true;
}

void TQtDialogRunner::PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under) {
  // Deletes itself on close.
  auto* W = new TQtColorPopup(std::move(Popup));
  if (!Under) {
    W->PopupAtCursor();
    return;
  }
  const QScreen* Screen = QApplication::primaryScreen();
  const QRect Area = Screen ? Screen->geometry() : QRect(0, 0, 1024, 768);
  const TPoint P = W->Model().PopupAtRectPosition(*Under, Area.width(), Area.height());
  W->move(P.X, P.Y);
  W->show();
  W->setFocus();
}

}  // namespace quillamy
