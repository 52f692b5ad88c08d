/*
 * Keeps settings as text in named sections of key/value entries, held in memory in the order they
 * were first added. The integer and boolean accessors convert to and from strings and go through
 * ReadString and WriteString. SetText replaces the whole content by parsing lines and storing each
 * pair through WriteString; GetText writes the sections back out. Names are matched by a linear
 * search with SameText, and the spelling stored first is the one kept.
 */
#include "platform/settings/ini_file.h"

#include "platform/base/int_text.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"

namespace quillamy {

int32_t TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Key, int32_t Default) const {
  // Text that TryStrToInt rejects gives Default, just as a missing key can.
  return TryStrToInt(ReadString(Section, Key, "")).value_or(Default);
}

void TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Key, int32_t Value) {
  WriteString(Section, Key, std::to_string(Value));
}

bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Key, bool Default) const {
  // A stored 7 reads as true, while a word that is no integer gives Default.
  return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& Section, const std::string& Key, bool Value) {
  WriteString(Section, Key, Value ? "1" : "0");
}

TMemIniFile::TMemIniFile(const std::filesystem::path& FileName) {
  std::error_code Ec;
  // The error_code overload reports a failed check as false instead of throwing, so the object
  // then starts empty.
  if (!FileName.empty() && std::filesystem::exists(FileName, Ec)) {
    TMemoryStream M;
    M.LoadFromFile(FileName);
    SetText(M.DataString());
  }
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& Name) const {
  for (const TSection& S : Sections_)
    if (SameText(S.Name, Name)) return &S;
  return nullptr;
}

TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& Name) {
  return const_cast<TSection*>(static_cast<const TMemIniFile*>(this)->FindSection(Name));
}

std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Key,
                                    const std::string& Default) const {
  if (const TSection* S = FindSection(Section))
    for (const TEntry& E : S->Entries)
      if (SameText(E.Key, Key)) return E.Value;
  return Default;
}

void TMemIniFile::WriteString(const std::string& Section, const std::string& Key, const std::string& Value) {
  TSection* S = FindSection(Section);
  if (!S) {
    // Growing the vector can move the sections, so pointers from earlier FindSection calls must
    // not be used after this.
    Sections_.push_back({Section, {}});
    S = &Sections_.back();
  }
  for (TEntry& E : S->Entries)
    if (SameText(E.Key, Key)) {
      E.Value = Value;
      return;
    }
  S->Entries.push_back({Key, Value});
}

bool TMemIniFile::ValueExists(const std::string& Section, const std::string& Key) const {
  if (const TSection* S = FindSection(Section))
    for (const TEntry& E : S->Entries)
      if (SameText(E.Key, Key)) return true;
  return false;
}

void TMemIniFile::DeleteKey(const std::string& Section, const std::string& Key) {
  // The section stays even when its last entry goes, so GetText still writes its header.
  if (TSection* S = FindSection(Section))
    std::erase_if(S->Entries, [&](const TEntry& E) { return SameText(E.Key, Key); });
}

std::vector<std::string> TMemIniFile::ReadSection(const std::string& Section) const {
  std::vector<std::string> Keys;
  if (const TSection* S = FindSection(Section))
    for (const TEntry& E : S->Entries) Keys.push_back(E.Key);
  return Keys;
}

std::string TMemIniFile::GetText() const {
  std::string T;
  for (const TSection& S : Sections_) {
    T += "[" + S.Name + "]\r\n";
    for (const TEntry& E : S.Entries) {
      // A line break inside a value would start a line of its own when read back.
      std::string V = E.Value;
      for (char& C : V)
        if (C == '\r' || C == '\n') C = ' ';
      T += E.Key + "=" + V + "\r\n";
    }
  }
  return T;
}

void TMemIniFile::SetText(const std::string& Text) {
  Sections_.clear();
  TSection* Current = nullptr;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string::npos) End = Text.size();
    std::string Line = Text.substr(Pos, End - Pos);
    // After a last line with no line break this is one past the size, which ends the loop.
    Pos = End + 1;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
      std::string Name = Line.substr(1, Line.size() - 2);
      // A repeated header continues the earlier section.
      Current = FindSection(Name);
      if (!Current) {
        Sections_.push_back({Name, {}});
        Current = &Sections_.back();
      }
      continue;
    }
    size_t Eq = Line.find('=');
    // Lines before the first header, without "=" or starting with it are dropped, so GetText
    // cannot bring them back.
    if (!Current || Eq == std::string::npos || Eq == 0) continue;
    // The first "=" splits the line: "a=b=c" stores "b=c" under "a". Spaces are kept, and a
    // repeated key takes the later value.
    WriteString(Current->Name, Line.substr(0, Eq), Line.substr(Eq + 1));
    Current = FindSection(Current->Name);
  }
}

}  // namespace quillamy
