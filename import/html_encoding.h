// The character encoding of an HTML page: a byte-order mark, else the charset its meta tag
// declares, else UTF-8 when the bytes are well-formed UTF-8, else a default code page. The
// importer reads every page as UTF-8 text made here.
#pragma once

#include <string>
#include <string_view>

namespace quillamy {

// The code page of a charset name ("windows-1251", "utf-8", "iso-8859-1", "shift_jis"...),
// 0 when it is none we convert.
unsigned HtmlCharsetToCodePage(std::string_view Name);

// The charset named by a meta tag within the first 4 KB ("<meta charset=...>" or a
// Content-Type "...; charset=..."), empty when there is none.
std::string FindDeclaredCharset(std::string_view Page);

// The page as UTF-8. DefaultCodePage (0: the system code page) applies to pages that declare
// nothing and are not UTF-8. NUL characters are dropped (they would end the text).
std::string HtmlPageToUtf8(const std::string& Page, unsigned DefaultCodePage);

}  // namespace quillamy
