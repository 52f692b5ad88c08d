/*
 * Names and ascents of the standard fonts in two parallel arrays: an index means the same font in
 * both, and Symbol and ZapfDingbats must stay at the header's constants 12 and 13.
 */
#include "pdf/standard_fonts.h"

namespace quillamy {

const char* const StandardFontNames[StandardFontCount] = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Symbol",      "ZapfDingbats"};

const int16_t StandardFontAscents[StandardFontCount] = {728, 728, 728, 728, 613, 633,  613,
                                                        633, 693, 677, 694, 677, 1000, 1000};

}  // namespace quillamy
