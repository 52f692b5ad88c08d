// A language file: "<program folder>/Langs/<language>.lng", an INI file with the main window's,
// the settings dialog's and the welcome screen's own texts. It is read in the system code page,
// or as UTF-8 when it starts with a byte-order mark; values come out as UTF-8 for the widgets.
// A file that is missing, damaged or hostile never fails: every key it does not give reads as
// its default.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quillamy {

class TBVpdfoptions;

class TLanguageFile {
 public:
  // Larger files are read up to this size; a language file is a few kilobytes.
  static constexpr size_t MaxFileSize = 1 << 20;

  // Reads FileName when it exists (Exists() tells).
  explicit TLanguageFile(const std::filesystem::path& FileName);
  // A file's bytes as read from disk (the first MaxFileSize of them count).
  static TLanguageFile FromBytes(const std::string& Bytes);
  bool Exists() const { return Exists_; }
  // The value as UTF-8, or Default when the file lacks the key. Section and key names compare
  // without regard to case; blanks around keys and values do not count; the first of two equal
  // keys counts, as with the system's INI reader.
  std::string ReadString(const std::string& Section, const std::string& Key, const std::string& Default) const;
  // The same value in the command language's code page, as dialog records hold their texts.
  std::string ReadDialogText(const std::string& Section, const std::string& Key, const std::string& Default) const;
  // Every value the file gives as ReadDialogText gives it, in no particular order.
  std::vector<std::string> DialogTexts() const;

 private:
  TLanguageFile() = default;
  void SetBytes(std::string Bytes);

  bool Exists_ = false;
  // "SECTION\0KEY" (upper case) -> value; looked up in logarithmic time, so a hostile file of
  // a million keys is read as quickly as a real one.
  std::map<std::string, std::string> Values_;
};

// The language file of Options.Language in the Langs folder beside the program; empty when the
// name cannot be a file there (a path separator, "." or "..").
std::filesystem::path LanguageFilePath(const TBVpdfoptions& Options);

}  // namespace quillamy
