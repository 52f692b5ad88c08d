// How the RVF reader takes the next line, and what it does with it. Items that read their own
// data lines change both: a picture announces a binary block, a kind may end its record early.
#pragma once

#include <cstdint>

namespace quillamy {

enum TRVFReadMode : uint8_t {
  rmText = 0,           // bytes up to NUL, CR or LF
  rmBeforeBinary = 1,   // the line end must be CR LF; a binary block follows
  rmBinary = 2,         // a 4-byte length and that many bytes, no line end
  rmBeforeUnicode = 3,  // the line end must be CR LF; raw UTF-16 lines follow
  rmUnicode = 4,        // UTF-16 code units up to U+2029 or U+0000
  rmAfterUnicode = 5    // the last raw UTF-16 line of a record
};

enum TRVFReadState : uint8_t {
  rstHeader = 0,  // the next line is a record header
  rstData = 1,    // data lines of the current record
  rstSkip = 2     // data lines that nobody reads
};

}  // namespace quillamy
