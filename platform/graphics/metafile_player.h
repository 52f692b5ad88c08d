// Plays enhanced-metafile records onto any canvas (the raster canvas, the recorder, the
// measuring canvas). The metafile's own mapping (map mode, window and viewport, world
// transform, as the metafile interpreter keeps it) and the mapping of its frame onto the
// destination rectangle become the target's world transform, so every figure, pen width and
// font scales together. The player is a sink of the interpreter, which reads the records
// through the checked EMF reader; a bad record stops the playback with EInvalidGraphic after
// the canvas state has been restored.
#pragma once

#include "platform/base/geometry.h"

namespace quillamy {

class TCanvas;
class TMetafile;

// Dest is in the canvas's logical units; the metafile's frame fills it.
void PlayMetafile(const TMetafile& Metafile, TCanvas& Canvas, const TRect& Dest);

}  // namespace quillamy
