#include "app/qt/fallback_icons.h"

#include <QDir>
#include <QIcon>
#include <QStringList>

// The resource's initialiser is a global function, so it is called from outside the namespace.
static void InitFallbackIconResource() { Q_INIT_RESOURCE(fallback_icons); }

namespace quillamy {

void InstallFallbackIcons() {
  InitFallbackIconResource();
  const QString Folder = QStringLiteral(":/icons");
  QStringList Paths = QIcon::fallbackSearchPaths();
  if (Paths.contains(Folder)) return;
  Paths << Folder;
  QIcon::setFallbackSearchPaths(Paths);
}

}  // namespace quillamy
