// Running the outside programs that check our files (xmllint, qpdf, djpeg ...) from a test.
#pragma once

#include <filesystem>
#include <string>

namespace quillamy::testing {

struct TToolResult {
  int Status = -1;
  std::string Output;  // standard output and standard error
};
TToolResult RunTool(const std::string& Command);
// P quoted for the shell.
std::string Quote(const std::filesystem::path& P);

}  // namespace quillamy::testing
