// A translation catalogue in the PO form translators edit: UTF-8 text, one entry per message
// with its context (msgctxt, here the message number), the English text (msgid) and the
// translation (msgstr). Only what our catalogues use is read: comments and flags, msgctxt,
// msgid and msgstr with continued strings and the C escapes; plural forms are refused.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillamy {

class EPoSyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TPoEntry {
  std::optional<std::string> Context;
  std::string Id;
  std::string Str;
  std::vector<std::string> Flags;  // from "#," lines: "fuzzy", "c-format", ...
  int Line = 0;                    // of its msgid, for messages
  bool HasFlag(const std::string& Flag) const;
};

class TPoCatalog {
 public:
  // Raises EPoSyntaxError with the file name and line of the first fault.
  static TPoCatalog Parse(const std::string& Text, const std::string& SourceName = "catalogue");
  static TPoCatalog Load(const std::filesystem::path& FileName);

  // The header entry's fields ("Name: value" lines of the msgstr of the empty msgid).
  std::optional<std::string> HeaderField(const std::string& Name) const;
  const std::vector<TPoEntry>& Entries() const { return Entries_; }

 private:
  std::vector<TPoEntry> Entries_;
  std::map<std::string, std::string> Header_;
};

// A message's translation by context, when the catalogue has a usable one: present, not empty,
// not fuzzy (as gettext treats such entries: untranslated).
std::optional<std::string> TranslationOf(const TPoCatalog& Catalog, const std::string& Context);

}  // namespace quillamy
