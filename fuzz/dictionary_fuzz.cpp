// The user's custom dictionary and the encoding a dictionary declares: the words of a custom
// dictionary file (any bytes; one word a line) go into a spell checker whose affix file names the
// encoding given ("SET ..."), and are checked and encoded as the checker does. Never a crash or
// a hang. Input: the encoding's name up to the first line end, then the custom dictionary's
// bytes. Seeds: tests/data/dictionary_fuzz.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "commands/spell_dialogs.h"
#include "editing/dictionary_encoding.h"
#include "editing/hunspell_checker.h"

namespace {

using namespace quillamy;

const std::filesystem::path& ScratchFolder() {
  static const struct TFolder {
    std::filesystem::path Path;
    TFolder() {
      const std::filesystem::path Shm = "/dev/shm";
      const auto Base = std::filesystem::is_directory(Shm) ? Shm : std::filesystem::temp_directory_path();
      Path = Base / ("quillamy-dictionary-fuzz-" + std::to_string(::getpid()));
      std::filesystem::create_directories(Path);
    }
    ~TFolder() {
      std::error_code Ec;
      std::filesystem::remove_all(Path, Ec);
    }
  } Folder;
  return Folder.Path;
}

void Write(const std::filesystem::path& File, const std::string& Bytes) {
  std::ofstream Out(File, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Input(reinterpret_cast<const char*>(Data), Size);
  const size_t End = Input.find('\n');
  std::string Encoding = Input.substr(0, End);
  if (Encoding.size() > 64) Encoding.resize(64);
  const std::string Custom = End == std::string::npos ? std::string() : Input.substr(End + 1);
  const std::filesystem::path& Folder = ScratchFolder();
  Write(Folder / "custom.dic", Custom);
  const std::vector<std::u16string> Words = ReadCustomDictionary(Folder / "custom.dic");

  // The encoding name as ICU takes it. (No round trip is required: the converters leave out
  // characters that are never shown, as U+FEFF.)
  for (const std::u16string& W : Words) {
    std::string Bytes;
    if (EncodeForDictionary(Encoding, W, Bytes)) (void)DecodeFromDictionary(Encoding, Bytes);
  }

  // A small dictionary declaring the encoding (a name without a line end or a NUL is what an
  // affix file can hold).
  std::string Declared = Encoding;
  for (char& C : Declared)
    if (C == '\r' || C == '\0' || C == ' ' || C == '\t') C = '_';
  Write(Folder / "d.aff", "SET " + Declared + "\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ'\n");
  Write(Folder / "d.dic", "2\nhello\nworld\n");
  auto Checker = THunspellChecker::Open(Folder / "d.aff", Folder / "d.dic");
  if (!Checker) return 0;
  size_t Checked = 0;
  for (const std::u16string& W : Words) {
    if (++Checked > 64 || W.size() > 100) break;
    Checker->AddWord(W);
    (void)Checker->IsWordCorrect(W);
  }
  (void)Checker->IsWordCorrect(u"hello");
  if (!Words.empty() && Words.front().size() <= 30) (void)Checker->Suggest(Words.front());
  return 0;
}
