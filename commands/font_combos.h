// Filling the font boxes of dialog models from the font layer: the installed families, the usual
// sizes, and the scripts of a face with a first "default" entry. The records' items then hold
// the captions; a script combo's ItemData holds each entry's charset (DEFAULT_CHARSET, 1, first).
#pragma once

#include <string>

namespace quillamy {

struct TRVDlgControl;

void FillFontNameCombo(TRVDlgControl& Combo);
void FillFontSizeCombo(TRVDlgControl& Combo);
void FillScriptCombo(TRVDlgControl& Combo, const std::string& FaceName, const std::string& DefaultCaption);

}  // namespace quillamy
