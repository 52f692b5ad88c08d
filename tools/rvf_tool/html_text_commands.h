// rvf-tool's HTML and plain-text commands:
//   export IN.rvf OUT.html|OUT.htm [--css] [--xhtml] [--utf8]   classic or CSS page, pictures beside it
//   export IN.rvf OUT.txt [--unicode]                            8-bit text, or UTF-16 with a byte-order mark
//   import-text IN.txt OUT.rvf                                   UTF-8, UTF-16 or 8-bit text (by its content) as RVF
#pragma once

#include <string>
#include <vector>

#include "platform/base/colors.h"

namespace quillamy {

class TCustomRVData;
class TRVBackground;
class TRVLayoutInfo;

namespace rvf_tool {

// True when OutFile is an HTML or text file (the commands below handle it).
bool IsHTMLOrTextFile(const std::string& OutFile);
// Writes the loaded document; an error message, or empty on success.
std::string ExportHTMLOrText(TCustomRVData& Data, TColor Color, const TRVBackground& Background,
                             const TRVLayoutInfo& Layout, const std::string& OutFile,
                             const std::vector<std::string>& Options);
// Reads a text file into the empty document Data; an error message, or empty on success.
std::string ImportText(TCustomRVData& Data, const std::string& InFile);

}  // namespace rvf_tool
}  // namespace quillamy
