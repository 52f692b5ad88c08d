/*
 * Gathers the text before the first ':' in lower case and compares it with three schemes.
 */
#include "platform/base/link_targets.h"

namespace quillamy {

bool IsScriptOrDataTarget(const std::string& URL) {
  std::string Scheme;
  size_t I = 0;
  while (I < URL.size() && static_cast<unsigned char>(URL[I]) <= ' ') ++I;
  for (; I < URL.size() && URL[I] != ':'; ++I) {
    const char C = URL[I];
    if (C == '\t' || C == '\n' || C == '\r') continue;
    Scheme += static_cast<char>(C >= 'A' && C <= 'Z' ? C - 'A' + 'a' : C);
  }
  // Without a ':' there is no scheme: "data/page.html" is not a match.
  if (I == URL.size()) return false;
  return Scheme == "javascript" || Scheme == "vbscript" || Scheme == "data";
}

}  // namespace quillamy
