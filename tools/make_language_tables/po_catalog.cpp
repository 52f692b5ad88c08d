/*
 * Reads the text of a PO catalogue line by line into entries, and reports the first syntax error
 * as an exception with source name and line number. Parse gathers one entry at a time in Cur; a
 * keyword or comment that follows a complete entry makes Finish store it, and the end of the text
 * stores the last. Quoted decodes each string, and Target remembers which field a continuation
 * line extends. Header fields are taken from the stored entries only after all lines are read.
 */
#include "tools/make_language_tables/po_catalog.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace quillamy {

bool TPoEntry::HasFlag(const std::string& Flag) const {
  return std::find(Flags.begin(), Flags.end(), Flag) != Flags.end();
}

namespace {

// Dropping \r as well lets files with CRLF line ends parse the same way.
std::string Trim(const std::string& S) {
  size_t B = S.find_first_not_of(" \t\r");
  if (B == std::string::npos) return {};
  size_t E = S.find_last_not_of(" \t\r");
  return S.substr(B, E - B + 1);
}

class TParser {
 public:
  TParser(const std::string& Source) : Source_(Source) {}

  [[noreturn]] void Fail(int Line, const std::string& What) const {
    throw EPoSyntaxError(Source_ + ":" + std::to_string(Line) + ": " + What);
  }

  // One quoted string: "..." with C escapes; the rest of the line must be blank.
  std::string Quoted(const std::string& S, int Line) const {
    std::string T = Trim(S);
    // The size test rejects a lone quote, which would otherwise count as both the opening and the
    // closing one.
    if (T.size() < 2 || T.front() != '"' || T.back() != '"') Fail(Line, "a quoted string was expected");
    std::string Out;
    for (size_t i = 1; i + 1 < T.size(); ++i) {
      char C = T[i];
      if (C == '"') Fail(Line, "an unescaped quote inside a string");
      if (C != '\\') {
        Out += C;
        continue;
      }
      // The last character of T is the closing quote, so an escape needs one more before it: in
      // "a\" the backslash is at index 2 of 4 characters, and 2 + 2 >= 4 fails.
      if (i + 2 >= T.size()) Fail(Line, "a string ends in a backslash");
      char E = T[++i];
      switch (E) {
        case 'n':
          Out += '\n';
          break;
        case 'r':
          Out += '\r';
          break;
        case 't':
          Out += '\t';
          break;
        case '"':
          Out += '"';
          break;
        case '\\':
          Out += '\\';
          break;
        default:
          Fail(Line, std::string("an unknown escape \\") + E);
      }
    }
    return Out;
  }

 private:
  std::string Source_;
};

}  // namespace

TPoCatalog TPoCatalog::Parse(const std::string& Text, const std::string& SourceName) {
  TParser P(SourceName);
  TPoCatalog Cat;
  std::istringstream In(Text);
  std::string Line;
  int LineNo = 0;

  TPoEntry Cur;
  bool Open = false;  // an entry has started (flags, msgctxt or msgid seen)
  bool HasId = false, HasStr = false;
  std::string* Target = nullptr;  // where continued strings go

  // Does nothing when no entry is open, so callers need not check. Cur is replaced after the move
  // so that no flag or context leaks into the next entry.
  auto Finish = [&](int AtLine) {
    if (!Open) return;
    if (!HasId) P.Fail(AtLine, "an entry without msgid");
    if (!HasStr) P.Fail(AtLine, "an entry without msgstr");
    Cat.Entries_.push_back(std::move(Cur));
    Cur = TPoEntry();
    Open = HasId = HasStr = false;
    Target = nullptr;
  };

  while (std::getline(In, Line)) {
    ++LineNo;
    if (LineNo == 1 && Line.rfind("\xEF\xBB\xBF", 0) == 0) Line.erase(0, 3);
    std::string T = Trim(Line);
    if (T.empty()) {
      // A blank line ends string continuation but not the entry: a msgstr may still follow it.
      Target = nullptr;
      continue;
    }
    if (T[0] == '#') {
      // Only a complete entry is closed here; a comment between msgid and msgstr leaves it open.
      if (HasStr) Finish(LineNo);
      if (T.rfind("#,", 0) == 0) {
        std::istringstream Flags(T.substr(2));
        std::string F;
        while (std::getline(Flags, F, ',')) {
          F = Trim(F);
          if (!F.empty()) Cur.Flags.push_back(F);
        }
        // Flags belong to the entry that follows, so a flag line with no msgid after it is an
        // error.
        Open = true;
      }
      Target = nullptr;
      continue;
    }
    if (T[0] == '"') {
      if (!Target) P.Fail(LineNo, "a string continues nothing");
      *Target += P.Quoted(T, LineNo);
      continue;
    }
    size_t Sp = T.find_first_of(" \t");
    std::string Key = T.substr(0, Sp);
    std::string Rest = Sp == std::string::npos ? std::string() : T.substr(Sp);
    if (Key == "msgctxt") {
      if (HasStr) Finish(LineNo);
      if (HasId || Cur.Context) P.Fail(LineNo, "msgctxt out of place");
      Cur.Context = P.Quoted(Rest, LineNo);
      Target = &*Cur.Context;
      Open = true;
    } else if (Key == "msgid") {
      if (HasStr) Finish(LineNo);
      if (HasId) P.Fail(LineNo, "a second msgid in one entry");
      Cur.Id = P.Quoted(Rest, LineNo);
      Cur.Line = LineNo;
      Target = &Cur.Id;
      Open = HasId = true;
    } else if (Key == "msgstr") {
      if (!HasId || HasStr) P.Fail(LineNo, "msgstr out of place");
      Cur.Str = P.Quoted(Rest, LineNo);
      Target = &Cur.Str;
      HasStr = true;
    } else if (Key == "msgid_plural" || Key.rfind("msgstr[", 0) == 0) {
      P.Fail(LineNo, "plural forms are not used in this catalogue");
    } else {
      P.Fail(LineNo, "unknown keyword " + Key);
    }
  }
  // Closes the last entry, which has no following line to do it; an error is reported one past the
  // last line.
  Finish(LineNo + 1);

  // The header: the entry with an empty msgid and no context.
  for (const TPoEntry& E : Cat.Entries_) {
    if (E.Context || !E.Id.empty()) continue;
    std::istringstream H(E.Str);
    std::string L;
    while (std::getline(H, L)) {
      size_t Colon = L.find(':');
      // Splits at the first colon only, so "A: b:c" gives "b:c" for A; a repeated name keeps its
      // last value.
      if (Colon != std::string::npos) Cat.Header_[Trim(L.substr(0, Colon))] = Trim(L.substr(Colon + 1));
    }
    break;
  }
  return Cat;
}

TPoCatalog TPoCatalog::Load(const std::filesystem::path& FileName) {
  std::ifstream F(FileName, std::ios::binary);
  if (!F) throw EPoSyntaxError(FileName.string() + ": cannot be read");
  std::ostringstream S;
  S << F.rdbuf();
  return Parse(S.str(), FileName.string());
}

std::optional<std::string> TPoCatalog::HeaderField(const std::string& Name) const {
  auto It = Header_.find(Name);
  if (It == Header_.end()) return std::nullopt;
  return It->second;
}

std::optional<std::string> TranslationOf(const TPoCatalog& Catalog, const std::string& Context) {
  // The first entry with this context decides: when it is empty or fuzzy the answer is none, and
  // later entries are not tried.
  for (const TPoEntry& E : Catalog.Entries())
    if (E.Context && *E.Context == Context) {
      if (E.Str.empty() || E.HasFlag("fuzzy")) return std::nullopt;
      return E.Str;
    }
  return std::nullopt;
}

}  // namespace quillamy
