// The PDF export's report helper over the layout library's: registered once at start-up by
// the programs that publish (the publisher, the desktop program).
#pragma once

namespace quillamy {

// Makes CreatePdfReportHelper hand out helpers that paginate with the layout library.
void RegisterLayoutReportHelper();

}  // namespace quillamy
