#include "app/qt/fallback_icons.h"

#include <QIcon>
#include <QStringList>

// The resource's initialiser is a global function, so it is called from outside the namespace.
static void InitFallbackIconResource() { Q_INIT_RESOURCE(fallback_icons); }

namespace quillamy {

void InstallFallbackIcons() {
  InitFallbackIconResource();
  // Without a desktop session no theme is named, and Qt then looks nowhere, not even in the
  // fallback folders: the freedesktop base theme stands in.
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
  const QString Folder = QStringLiteral(":/icons");
  QStringList Paths = QIcon::fallbackSearchPaths();
  if (Paths.contains(Folder)) return;
  Paths << Folder;
  QIcon::setFallbackSearchPaths(Paths);
}

}  // namespace quillamy
