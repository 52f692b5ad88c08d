// How deeply tables may nest: one limit for every reader, so every document the program holds
// can be saved, read back and published. Layout, drawing and the writers recurse once a level,
// and a text-mode RVF doubles each level's record (hexadecimal inside hexadecimal).
#pragma once

namespace quillamy {

inline constexpr int MaxTableNesting = 16;
// What a reader says of a document whose tables nest deeper.
inline constexpr const char* TablesNestedTooDeeplyText = "tables are nested more than 16 levels deep";

}  // namespace quillamy
