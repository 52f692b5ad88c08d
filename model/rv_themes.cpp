/*
 * Gives a constant answer, with no state or platform call behind it.
 */
#include "model/rv_themes.h"

namespace quillamy {

bool ThemesActive() { return false; }

}  // namespace quillamy
