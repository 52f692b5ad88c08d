// The program's own pictures for the freedesktop icon names it asks for, used wherever the
// desktop's icon theme has none (app/qt/icons, drawn by make_icons.py there).
#pragma once

namespace quillamy {

// Makes QIcon::fromTheme find the bundled pictures after the theme (with no theme named, after
// the freedesktop base theme); once per process is enough, more calls change nothing.
void InstallFallbackIcons();

}  // namespace quillamy
