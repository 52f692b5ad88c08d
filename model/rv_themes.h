// Visual styles. This platform has no themes library, so themed drawing is always skipped and
// the plain drawing is used.
#pragma once

namespace quillamy {

// Always false here.
bool ThemesActive();

}  // namespace quillamy
