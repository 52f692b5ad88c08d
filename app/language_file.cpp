/*
 * Parses an INI-style language file into a map of UTF-8 values and answers lookups from it. The
 * constructor and FromBytes both pass at most MaxFileSize bytes to SetBytes, which decodes them,
 * splits them into lines and stores the keys by section. ReadDialogText and DialogTexts convert on
 * each call, so they follow the command language current at that moment. LanguageFilePath gives an
 * empty path for an unusable name, which the constructor treats as no file.
 */
#include "app/language_file.h"

#include <algorithm>
#include <fstream>
#include <string_view>

#include "app/program_options.h"
#include "commands/language_registry.h"
#include "platform/base/ascii_case.h"
#include "platform/base/code_pages.h"
#include "platform/base/unicode_strings.h"
#include "platform/fonts/face_names.h"

namespace quillamy {

namespace {

std::string_view Trimmed(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r')) S.remove_suffix(1);
  return S;
}

// Storing and looking up both build their key here, so they must agree. The NUL keeps section "AB"
// with key "C" apart from section "A" with key "BC".
std::string MapKey(std::string_view Section, std::string_view Key) {
  return AsciiUpper(Trimmed(Section)) + '\0' + AsciiUpper(Trimmed(Key));
}

}  // namespace

TLanguageFile::TLanguageFile(const std::filesystem::path& FileName) {
  std::error_code Ec;
  // With the error code passed in, a path that cannot be examined gives false instead of an
  // exception, and Exists_ stays false.
  if (FileName.empty() || !std::filesystem::is_regular_file(FileName, Ec)) return;
  std::ifstream F(FileName, std::ios::binary);
  if (!F) return;
  std::string Bytes(MaxFileSize, '\0');
  F.read(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  // A file is usually shorter than the buffer; without this cut the leftover NULs would be parsed
  // as text.
  Bytes.resize(static_cast<size_t>(F.gcount()));
  SetBytes(std::move(Bytes));
}

TLanguageFile TLanguageFile::FromBytes(const std::string& Bytes) {
  TLanguageFile File;
  File.SetBytes(Bytes.substr(0, MaxFileSize));
  return File;
}

void TLanguageFile::SetBytes(std::string Bytes) {
  Exists_ = true;
  std::string Utf8;
  if (Bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
    // Ill-formed sequences become U+FFFD; the rest of the file still counts.
    Utf8 = Utf16ToUtf8(Utf8ToUtf16(Bytes.substr(3)));
  } else {
    Utf8 = Utf16ToUtf8(CodePageToUnicode(Bytes, CP_ACP));
  }
  std::string_view Text(Utf8);
  std::string Section;
  bool InSection = false;
  while (!Text.empty()) {
    size_t End = Text.find('\n');
    std::string_view Line = Trimmed(Text.substr(0, End));
    Text.remove_prefix(End == std::string_view::npos ? Text.size() : End + 1);
    if (Line.empty() || Line.front() == ';') continue;
    if (Line.front() == '[') {
      size_t Close = Line.find(']');
      // A header without ']' also ends the section before it, so the keys that follow are dropped
      // instead of landing in the wrong section.
      InSection = Close != std::string_view::npos;
      if (InSection) Section = std::string(Line.substr(1, Close - 1));
      continue;
    }
    size_t Eq = Line.find('=');
    if (!InSection || Eq == std::string_view::npos || Trimmed(Line.substr(0, Eq)).empty()) continue;
    // emplace leaves an existing entry alone, so the first of equal keys wins even if its section
    // is opened again later. Only the first '=' splits: "A=b=c" stores "b=c", and "A=" stores an
    // empty value that ReadString returns instead of the default.
    Values_.emplace(MapKey(Section, Line.substr(0, Eq)), std::string(Trimmed(Line.substr(Eq + 1))));
  }
}

std::string TLanguageFile::ReadString(const std::string& Section, const std::string& Key,
                                      const std::string& Default) const {
  auto It = Values_.find(MapKey(Section, Key));
  return It == Values_.end() ? Default : It->second;
}

namespace {

// A value in the command language's code page, as dialog records hold their texts.
std::string ToDialogText(const std::string& Utf8) {
  std::u16string Text = Utf8ToUtf16(Utf8);
  // Persian files write the Farsi yeh, which the Arabic code page lacks; its Arabic yeh is the
  // letter the command texts use.
  if (LanguageCodePage() == 1256) std::replace(Text.begin(), Text.end(), u'\u06CC', u'\u064A');
  return EncodeCodePageText(Text, LanguageCodePage());
}

}  // namespace

std::string TLanguageFile::ReadDialogText(const std::string& Section, const std::string& Key,
                                          const std::string& Default) const {
  return ToDialogText(ReadString(Section, Key, Default));
}

std::vector<std::string> TLanguageFile::DialogTexts() const {
  std::vector<std::string> Result;
  for (const auto& [Key, Value] : Values_) Result.push_back(ToDialogText(Value));
  return Result;
}

std::filesystem::path LanguageFilePath(const TBVpdfoptions& Options) {
  const std::string& Name = Options.Language;
  // The explicit length 3 keeps the NUL in the set of refused characters; a plain literal would
  // end after the backslash.
  if (Name.empty() || Name == "." || Name == ".." || Name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    return {};
  // The name is 8-bit text in the system code page; file names are UTF-8.
  return std::filesystem::path(Options.ExeDir) / "Langs" / (Utf16ToUtf8(CodePageToUnicode(Name, CP_ACP)) + ".lng");
}

}  // namespace quillamy
