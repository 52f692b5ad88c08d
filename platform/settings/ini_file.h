// The INI-like store: string values by section and key, with integer and Boolean helpers on
// top. TCustomIniFile is what style records save themselves into; TMemIniFile keeps the
// values in memory and reads and writes a plain INI file ("[Section]" lines and "Key=Value"
// lines). Section and key names compare without regard to case and keep their order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quillamy {

class TCustomIniFile {
 public:
  virtual ~TCustomIniFile() = default;
  virtual std::string ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& Default) const = 0;
  virtual void WriteString(const std::string& Section, const std::string& Key, const std::string& Value) = 0;
  virtual bool ValueExists(const std::string& Section, const std::string& Key) const = 0;
  virtual void DeleteKey(const std::string& Section, const std::string& Key) = 0;

  // A value that is not a decimal integer (or "$" hexadecimal) reads as Default.
  int32_t ReadInteger(const std::string& Section, const std::string& Key, int32_t Default) const;
  void WriteInteger(const std::string& Section, const std::string& Key, int32_t Value);
  // "1"/"0" when written; any non-zero integer reads as true.
  bool ReadBool(const std::string& Section, const std::string& Key, bool Default) const;
  void WriteBool(const std::string& Section, const std::string& Key, bool Value);
};

class TMemIniFile : public TCustomIniFile {
 public:
  TMemIniFile() = default;
  // Loads FileName when it exists.
  explicit TMemIniFile(const std::filesystem::path& FileName);

  std::string ReadString(const std::string& Section, const std::string& Key, const std::string& Default) const override;
  void WriteString(const std::string& Section, const std::string& Key, const std::string& Value) override;
  bool ValueExists(const std::string& Section, const std::string& Key) const override;
  void DeleteKey(const std::string& Section, const std::string& Key) override;
  std::vector<std::string> ReadSection(const std::string& Section) const;

  // The whole store as INI text (CR LF line ends) and back. Lines that are neither a section
  // header nor "Key=Value" are skipped; values keep everything after the first "=".
  std::string GetText() const;
  void SetText(const std::string& Text);

 private:
  struct TEntry {
    std::string Key, Value;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
  };
  const TSection* FindSection(const std::string& Name) const;
  TSection* FindSection(const std::string& Name);

  std::vector<TSection> Sections_;
};

}  // namespace quillamy
