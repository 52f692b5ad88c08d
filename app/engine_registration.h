// The engine's parts that lower layers reach only through a registry: the table item kind
// (model creates items by kind number), the table import (the RTF and HTML importers' table
// hooks), the RTF reader behind TCustomRVData::LoadRTF, the report helper behind the PDF
// export, the PNG and GIF picture classes, and the command languages. Each program's main and each test that uses the
// whole engine calls RegisterEngine() once, instead of registering the parts by hand: a part left out would only
// degrade quietly (tables read as paragraphs, no PDF pages).
#pragma once

namespace quillamy {

// Registers every part; calling it again registers them again (each registration replaces its
// own slot), so a test that has swapped one part for a stand-in puts the real one back.
void RegisterEngine();

}  // namespace quillamy
