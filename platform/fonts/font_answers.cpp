/*
 * Keeps the fonts chosen for requests in a text file, so that a later run can answer them without
 * asking fontconfig. The file opens with a key made of the program, the environment and the states
 * of the files the answers rest on; the first lookup reads the file and accepts it only while that
 * key still holds. Lookups serve what was loaded, and Doubt drops it as soon as something no
 * longer fits. New answers gather apart until Save merges them with the loaded ones and writes the
 * file, which it does only after ConfigurationLoaded has built the current key.
 */
#include "platform/fonts/font_answers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"

// The file is text, one record a line, fields separated by tabs:
//   quillamy font answers 1
//   program <version> <fontconfig version>
//   env <name> <"-" when unset, else "=" and the value>          one for each of EnvNames
//   file <role> <path> <state>                                    what the answers came from
//   key-end
//   answer <request> <found> <file> <face index> <family> <TrueType> <exact name> <bold>
//          <italic> <note> <state of the font file>
//   fallback <request> <the fields of an answer, as above> <characters>
//          one line for each face that a fallback request was answered with (or none); the
//          characters it answers are runs of code points in hexadecimal, "first-last" or one
//          code, separated by commas
//   families <family>...
//   end <the number of lines before this one>
// Paths, the version and notes have every control character and backslash written as \xHH;
// face and family names are written as their UTF-16 code units in hexadecimal ("-" when empty),
// so that any name keys exactly. A state is "-" for a missing file, else its type, size,
// modification and change times (nanoseconds) and inode.

namespace quillamy {

namespace fs = std::filesystem;

namespace {

// First line of the file and of the key. A change to the layout of the records needs a new text
// here, or files in the former layout would be read by the new rules.
constexpr std::string_view Magic = "quillamy font answers 2";
// Load passes over a larger file without reading it into memory.
constexpr uintmax_t MostBytes = 16 << 20;

// The environment fontconfig reads its configuration, its folders and the default language by.
constexpr const char* EnvNames[] = {"FONTCONFIG_FILE",
                                    "FONTCONFIG_PATH",
                                    "FONTCONFIG_SYSROOT",
                                    "FC_LANG",
                                    "LANGUAGE",
                                    "LC_ALL",
                                    "LC_CTYPE",
                                    "LANG",
                                    "HOME",
                                    "XDG_CONFIG_HOME",
                                    "XDG_DATA_HOME",
                                    "XDG_CACHE_HOME"};
// Parse refuses a file line whose role is not listed here, so a role added to ConfigurationLoaded
// must be added here too; otherwise no saved file would load again.
constexpr const char* Roles[] = {"program", "config", "config-dir", "font-dir", "cache-dir", "user"};

// Keeps tabs and line ends out of the fields, since those separate fields and records: a tab
// becomes \x09 and a backslash \x5c. Bytes from 0x80 up pass unchanged; the cast to unsigned keeps
// them from counting as below 0x20.
std::string Escaped(std::string_view S) {
  std::string R;
  for (const char C : S) {
    const auto U = static_cast<unsigned char>(C);
    if (U < 0x20 || U == 0x7F || C == '\\') {
      static const char Hex[] = "0123456789abcdef";
      R += "\\x";
      R += Hex[U >> 4];
      R += Hex[U & 15];
    } else {
      R += C;
    }
  }
  return R;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// Reverses Escaped. A raw control character, or a backslash that does not begin a full \xHH, gives
// nullopt, which makes Parse refuse the whole file.
std::optional<std::string> Unescaped(std::string_view S) {
  std::string R;
  for (size_t I = 0; I < S.size(); ++I) {
    const auto U = static_cast<unsigned char>(S[I]);
    if (U < 0x20 || U == 0x7F) return std::nullopt;
    if (S[I] != '\\') {
      R += S[I];
      continue;
    }
    if (I + 3 >= S.size() || S[I + 1] != 'x') return std::nullopt;
    const int High = HexDigit(S[I + 2]), Low = HexDigit(S[I + 3]);
    if (High < 0 || Low < 0) return std::nullopt;
    R += static_cast<char>(High * 16 + Low);
    I += 3;
  }
  return R;
}

// Four digits for each unit, so u"Ab" becomes 00410062. The "-" for an empty name keeps the field
// from being empty, which FromHex refuses.
std::string HexOf(const std::u16string& S) {
  if (S.empty()) return "-";
  static const char Hex[] = "0123456789abcdef";
  std::string R;
  for (const char16_t C : S)
    for (int Shift = 12; Shift >= 0; Shift -= 4) R += Hex[(C >> Shift) & 15];
  return R;
}

std::optional<std::u16string> FromHex(std::string_view S) {
  if (S == "-") return std::u16string();
  if (S.empty() || S.size() % 4 != 0) return std::nullopt;
  std::u16string R;
  for (size_t I = 0; I < S.size(); I += 4) {
    unsigned Unit = 0;
    for (size_t J = I; J < I + 4; ++J) {
      const int D = HexDigit(S[J]);
      if (D < 0) return std::nullopt;
      Unit = Unit * 16 + static_cast<unsigned>(D);
    }
    R += static_cast<char16_t>(Unit);
  }
  return R;
}

// The views point into Line's text, which must outlive them. An empty line gives one empty field,
// so F[0] can be read without a check, and a tab at the end gives an empty last field, as in the
// record of an answer that found no font.
std::vector<std::string_view> Fields(std::string_view Line) {
  std::vector<std::string_view> R;
  for (;;) {
    const size_t Tab = Line.find('\t');
    R.push_back(Line.substr(0, Tab));
    if (Tab == std::string_view::npos) return R;
    Line.remove_prefix(Tab + 1);
  }
}

// The file at Path as it is now; "-" when there is none.
std::string StateOf(const std::string& Path) {
  // stat follows links, so the state is that of the target. Any failure of the call counts as a
  // missing file.
  struct stat St {};
  if (::stat(Path.c_str(), &St) != 0) return "-";
  const char Type = S_ISREG(St.st_mode) ? 'f' : S_ISDIR(St.st_mode) ? 'd' : 'o';
  // With 64-bit numbers of 20 characters and nine digits for the nanoseconds the text takes at
  // most 105 characters, so it is not cut.
  char Text[128];
  std::snprintf(Text, sizeof Text, "%c %lld %lld.%09ld %lld.%09ld %llu", Type, static_cast<long long>(St.st_size),
                static_cast<long long>(St.st_mtim.tv_sec), static_cast<long>(St.st_mtim.tv_nsec),
                static_cast<long long>(St.st_ctim.tv_sec), static_cast<long>(St.st_ctim.tv_nsec),
                static_cast<unsigned long long>(St.st_ino));
  return Text;
}

std::string EnvState(const char* Name) {
  const char* Value = std::getenv(Name);
  // The "=" tells a variable that is set but empty from one that is unset, and the value "-"
  // (written "=-") from both.
  return Value ? "=" + Escaped(Value) : "-";
}

std::string ProgramFile() {
  char Buffer[4096];
  const ssize_t N = ::readlink("/proc/self/exe", Buffer, sizeof Buffer);
  // readlink neither ends the text with a null nor tells that it cut it, so a full buffer counts
  // as a failure. The empty path then goes into the key with the state "-".
  return N > 0 && static_cast<size_t>(N) < sizeof Buffer ? std::string(Buffer, static_cast<size_t>(N)) : std::string();
}

// The configuration files of the user that fontconfig reads when they are there: recorded also
// when missing, so that one made later is noticed.
std::vector<std::string> UserConfigFiles() {
  std::vector<std::string> R;
  const char* Home = std::getenv("HOME");
  const char* Xdg = std::getenv("XDG_CONFIG_HOME");
  // An empty XDG_CONFIG_HOME counts as unset. With HOME=/home/u alone the result is three paths
  // under /home/u/.config and two directly in /home/u.
  const std::string Config = Xdg && *Xdg ? std::string(Xdg) : Home && *Home ? std::string(Home) + "/.config" : "";
  if (!Config.empty())
    for (const char* Name : {"/fontconfig", "/fontconfig/fonts.conf", "/fontconfig/conf.d"}) R.push_back(Config + Name);
  if (Home && *Home)
    for (const char* Name : {"/.fonts.conf", "/.fonts.conf.d"}) R.push_back(std::string(Home) + Name);
  return R;
}

bool ParseFlag(std::string_view F, bool& Out) {
  Out = F == "1";
  return F == "0" || F == "1";
}

bool ParseNumber(std::string_view F, uint64_t Most, uint64_t& Out) {
  // Ten digits cannot overflow 64 bits, so the range needs checking only once, after the loop.
  if (F.empty() || F.size() > 10) return false;
  uint64_t V = 0;
  for (const char C : F) {
    if (C < '0' || C > '9') return false;
    V = V * 10 + static_cast<uint64_t>(C - '0');
  }
  if (V > Most) return false;
  Out = V;
  return true;
}

// A code point in lower-case hexadecimal.
bool ParseHexNumber(std::string_view F, uint64_t& Out) {
  if (F.empty() || F.size() > 6) return false;
  uint64_t V = 0;
  for (const char C : F) {
    const int D = HexDigit(C);
    if (D < 0) return false;
    V = V * 16 + static_cast<uint64_t>(D);
  }
  if (V > 0x10FFFF) return false;
  Out = V;
  return true;
}

bool IsFolderOf(const std::string& Folder, const std::string& Path) {
  // Compares the paths as text. The character after the prefix must be a slash, so
  // /usr/share/fonts holds /usr/share/fonts/x.ttf but not /usr/share/fonts2/x.ttf.
  if (Folder.empty() || Folder[0] != '/' || Path.size() <= Folder.size() + 1) return false;
  if (Path.compare(0, Folder.size(), Folder) != 0) return false;
  return Folder.back() == '/' || Path[Folder.size()] == '/';
}

}  // namespace

TLastingFontAnswers::TLastingFontAnswers(fs::path File, std::string Program)
    : File_(std::move(File)), Program_(std::move(Program)) {}

// The parts are joined by spaces, not tabs, so that a request stays one field of its record: u"Ab"
// in bold gives "match 00410062 1 0".
std::string TLastingFontAnswers::MatchRequest(const std::u16string& FaceName, bool Bold, bool Italic) {
  return "match " + HexOf(FaceName) + (Bold ? " 1" : " 0") + (Italic ? " 1" : " 0");
}

std::string TLastingFontAnswers::FallbackRequest(const std::u16string& FaceName, bool Bold, bool Italic) {
  return "fallback " + HexOf(FaceName) + (Bold ? " 1" : " 0") + (Italic ? " 1" : " 0");
}

// Writes the ten fields in the order in which ParseKept reads them from F[2] on; the two must
// change together. TFallbacks::Add also compares answers by this text. The mask keeps the face
// index within the 0xFFFF that ParseKept accepts.
std::string TLastingFontAnswers::TKept::Line() const {
  const TFontMatch& M = Answer;
  return std::string(M.Found ? "1" : "0") + "\t" + Escaped(M.FileName.string()) + "\t" +
         std::to_string(M.FaceIndex & 0xFFFF) + "\t" + HexOf(M.FamilyName) + "\t" + (M.IsTrueType ? "1" : "0") + "\t" +
         (M.ExactName ? "1" : "0") + "\t" + (M.Bold ? "1" : "0") + "\t" + (M.Italic ? "1" : "0") + "\t" +
         Escaped(M.Note) + "\t" + FontState;
}

// Runs is keyed by first code and its runs do not overlap, so only the last run that begins at or
// before Code can hold it. With runs 41-5a and 61-7a, code 5b steps back to the first, lies past
// 5a and gets null.
const TLastingFontAnswers::TKept* TLastingFontAnswers::TFallbacks::Find(char32_t Code) const {
  auto It = Runs.upper_bound(Code);
  if (It == Runs.begin()) return nullptr;
  --It;
  return Code <= It->second.Last ? &Answers[It->second.Answer] : nullptr;
}

// Gives Kept to those codes from First to Last that have no answer yet; an answer already there
// stays. Runs that touch and share an answer are joined, so that characters added one at a time
// still make short lists.
void TLastingFontAnswers::TFallbacks::Add(char32_t First, char32_t Last, const TKept& Kept) {
  const auto Next = Runs.upper_bound(Last);
  const auto Prev = Next == Runs.begin() ? Runs.end() : std::prev(Next);
  if (Prev != Runs.end() && Prev->second.Last >= First) {
    // Some have an answer: the others one by one.
    if (First == Last) return;
    // With 43 already answered by another font, adding 41-45 leaves 41-42 and 44-45 for Kept. The
    // test for the end comes after the call, so that Last itself is added.
    for (char32_t C = First;; ++C) {
      Add(C, C, Kept);
      if (C == Last) return;
    }
  }
  std::string Line = Kept.Line();
  // Lines[I] is the text of Answers[I], so the two vectors must grow together. Equal text means
  // the same answer, whose index is used again.
  size_t Index = 0;
  while (Index < Lines.size() && Lines[Index] != Line) ++Index;
  if (Index == Lines.size()) {
    Answers.push_back(Kept);
    Lines.push_back(std::move(Line));
  }
  const bool JoinsPrev = Prev != Runs.end() && Prev->second.Answer == Index && Prev->second.Last + 1 == First;
  const bool JoinsNext = Next != Runs.end() && Next->second.Answer == Index && Next->first == Last + 1;
  if (JoinsPrev) {
    // When the new codes fill the gap between two runs of one answer, the three become one: 41-42
    // and 44-45 with 43 added become 41-45.
    Prev->second.Last = JoinsNext ? Next->second.Last : Last;
    if (JoinsNext) Runs.erase(Next);
  } else if (JoinsNext) {
    // The key of a map entry cannot be changed, so the following run is taken out and put back
    // under its new first code; its last code stays.
    const TRun Run = Next->second;
    Runs.erase(Next);
    Runs.emplace(First, Run);
  } else {
    Runs.emplace(First, TRun{Last, Index});
  }
}

void TLastingFontAnswers::Load() {
  // Set before anything can fail, so that the file is tried once and not at every lookup.
  Loaded_ = true;
  std::error_code Ec;
  const uintmax_t Size = fs::file_size(File_, Ec);
  if (Ec || Size > MostBytes) return;  // none yet, or no file of ours
  std::string Text;
  try {
    Text = ReadFileBytes(File_);
  } catch (const EFOpenError&) {
    return;  // unreadable: the configuration answers, and the file is written anew
  } catch (const EReadError&) {
    return;
  }
  Valid_ = Parse(Text);
  // Parse fills the members as it goes, so a refusal halfway leaves some behind that must be
  // dropped.
  if (!Valid_) Doubt();
}

// Reads Text into the answers; false when any line is not as written, or anything the answers
// were found from has changed.
bool TLastingFontAnswers::Parse(const std::string& Text) {
  std::vector<std::string_view> Lines;
  std::string_view Rest(Text);
  while (!Rest.empty()) {
    const size_t End = Rest.find('\n');
    if (End == std::string_view::npos) return false;  // cut short
    Lines.push_back(Rest.substr(0, End));
    Rest.remove_prefix(End + 1);
  }
  if (Lines.size() < 3 || Lines.front() != Magic) return false;
  // The count shows that the file is whole: with four lines before it the last one must read
  // "end", a tab and 4.
  if (Lines.back() != "end\t" + std::to_string(Lines.size() - 1)) return false;
  bool InKey = true, SawProgram = false;
  size_t EnvSeen = 0, KeyBytes = 0;
  // The fields of an answer, F[2] to F[11].
  const auto ParseKept = [](const std::vector<std::string_view>& F, TKept& K) {
    TFontMatch& M = K.Answer;
    uint64_t Index = 0;
    const std::optional<std::string> FileName = Unescaped(F[3]), Note = Unescaped(F[10]);
    const std::optional<std::u16string> Family = FromHex(F[5]);
    if (!FileName || !Note || !Family || !ParseNumber(F[4], 0xFFFF, Index)) return false;
    if (!ParseFlag(F[2], M.Found) || !ParseFlag(F[6], M.IsTrueType) || !ParseFlag(F[7], M.ExactName) ||
        !ParseFlag(F[8], M.Bold) || !ParseFlag(F[9], M.Italic))
      return false;
    // A found answer names a font file; one that found nothing names none.
    if (M.Found == FileName->empty() || M.Found == F[11].empty()) return false;
    M.FileName = *FileName;
    M.FaceIndex = static_cast<int>(Index);
    M.FamilyName = *Family;
    M.Note = *Note;
    K.FontState = std::string(F[11]);
    return true;
  };
  for (size_t I = 1; I + 1 < Lines.size(); ++I) {
    const std::vector<std::string_view> F = Fields(Lines[I]);
    if (InKey) {
      if (F[0] == "key-end" && F.size() == 1) {
        if (!SawProgram || EnvSeen != std::size(EnvNames)) return false;
        InKey = false;
        // The lines are views into Text, so the difference of the pointers is an offset. The key
        // runs up to and including the line end after key-end, just as ConfigurationLoaded builds
        // Key_, since the two are compared as text.
        KeyBytes = static_cast<size_t>(Lines[I].data() + Lines[I].size() + 1 - Text.data());
      } else if (F[0] == "program" && F.size() == 3) {
        if (SawProgram || F[1] != Escaped(Program_) || F[2] != std::to_string(FcGetVersion())) return false;
        SawProgram = true;
      } else if (F[0] == "env" && F.size() == 3) {
        // The variables must come in the order of EnvNames, each with its present value; the count
        // at key-end then shows that none is left out.
        if (EnvSeen >= std::size(EnvNames) || F[1] != EnvNames[EnvSeen] || F[2] != EnvState(EnvNames[EnvSeen]))
          return false;
        ++EnvSeen;
      } else if (F[0] == "file" && F.size() == 4) {
        if (std::find(std::begin(Roles), std::end(Roles), F[1]) == std::end(Roles)) return false;
        const std::optional<std::string> Path = Unescaped(F[2]);
        if (!Path || StateOf(*Path) != F[3]) return false;
        // Kept for Checked, which accepts a font file only from one of these folders.
        if (F[1] == "font-dir") FontFolders_.push_back(*Path);
      } else {
        return false;
      }
      continue;
    }
    if (F[0] == "answer" && F.size() == 12) {
      TKept K;
      // A request that comes a second time fails to be inserted, and the file is refused.
      if (!ParseKept(F, K) || F[1].empty() || !Answers_.emplace(std::string(F[1]), std::move(K)).second) return false;
    } else if (F[0] == "fallback" && F.size() == 13) {
      TKept K;
      if (!ParseKept(F, K) || F[1].empty()) return false;
      // A request has one line for each of its faces, so later lines add to the same entry.
      TFallbacks& Kept = Fallbacks_[std::string(F[1])];
      const size_t Index = Kept.Answers.size();
      Kept.Lines.push_back(K.Line());
      Kept.Answers.push_back(std::move(K));
      for (std::string_view Runs = F[12];;) {
        const size_t Comma = Runs.find(',');
        const std::string_view Run = Runs.substr(0, Comma);
        const size_t Dash = Run.find('-');
        uint64_t First = 0, Last = 0;
        // A run without a dash is a single code and serves as both ends: "41-5a,e9" gives 41 to 5a
        // and e9 to e9.
        if (!ParseHexNumber(Run.substr(0, Dash), First) ||
            !ParseHexNumber(Dash == std::string_view::npos ? Run : Run.substr(Dash + 1), Last) || First > Last)
          return false;
        // Runs of the same request never overlap.
        const auto Next = Kept.Runs.upper_bound(static_cast<char32_t>(Last));
        // Next is the first run that begins after Last. Those already stored do not overlap, so if
        // one reaches First, the one just before Next does.
        if (Next != Kept.Runs.begin() && std::prev(Next)->second.Last >= First) return false;
        Kept.Runs.emplace(static_cast<char32_t>(First), TFallbacks::TRun{static_cast<char32_t>(Last), Index});
        if (Comma == std::string_view::npos) break;
        Runs.remove_prefix(Comma + 1);
      }
    } else if (F[0] == "families" && !Families_) {
      std::vector<std::u16string> Names;
      for (size_t J = 1; J < F.size(); ++J) {
        std::optional<std::u16string> Name = FromHex(F[J]);
        if (!Name || Name->empty()) return false;
        Names.push_back(std::move(*Name));
      }
      // A line without names gives an empty list, which differs from no list at all. As Families_
      // is now set, a second such line is refused.
      Families_ = std::move(Names);
    } else {
      return false;
    }
  }
  // Without a key-end line the checks made there have not run.
  if (InKey) return false;
  LoadedKey_ = Text.substr(0, KeyBytes);
  return true;
}

// Drops what came from the file but not the new answers, which Save can still write. Loaded_ stays
// set, so the file is not read again.
void TLastingFontAnswers::Doubt() {
  Valid_ = false;
  Answers_.clear();
  Fallbacks_.clear();
  Families_.reset();
  FontFolders_.clear();
}

std::optional<TFontMatch> TLastingFontAnswers::Find(const std::string& Request) {
  if (!Loaded_) Load();
  if (!Valid_) return std::nullopt;
  // Only loaded or saved answers are looked up; what Add has taken since is found here once Save
  // has merged it.
  const auto It = Answers_.find(Request);
  if (It == Answers_.end()) return std::nullopt;
  return Checked(It->second);
}

std::optional<TFontMatch> TLastingFontAnswers::FindFallback(const std::string& Request, char32_t Code) {
  if (!Loaded_) Load();
  if (!Valid_) return std::nullopt;
  const auto It = Fallbacks_.find(Request);
  if (It == Fallbacks_.end()) return std::nullopt;
  const TKept* K = It->second.Find(Code);
  if (!K) return std::nullopt;
  return Checked(*K);
}

std::optional<TFontMatch> TLastingFontAnswers::Checked(const TKept& K) {
  if (K.Answer.Found) {
    // The font file must be one of the font folders' and as it was when it was chosen.
    const std::string Path = K.Answer.FileName.string();
    // The verdict is remembered by path and state, so a font file that serves many requests is
    // examined once. A change made to it after that goes unnoticed for as long as this object
    // lives.
    const std::string FontKey = Path + '\t' + K.FontState;
    auto Seen = CheckedFonts_.find(FontKey);
    if (Seen == CheckedFonts_.end()) {
      const bool Inside = std::any_of(FontFolders_.begin(), FontFolders_.end(),
                                      [&](const std::string& Folder) { return IsFolderOf(Folder, Path); });
      // FontState has at least one character here, as both ParseKept and Keepable see to it for a
      // found answer.
      const bool Holds = Inside && K.FontState[0] == 'f' && StateOf(Path) == K.FontState;
      Seen = CheckedFonts_.emplace(FontKey, Holds).first;
    }
    if (!Seen->second) {
      // One changed font file puts the whole set in doubt. Doubt also destroys the entry that K
      // refers to, so K must not be read after this call.
      Doubt();
      return std::nullopt;
    }
  }
  return K.Answer;
}

std::optional<std::vector<std::u16string>> TLastingFontAnswers::Families() {
  if (!Loaded_) Load();
  if (!Valid_) return std::nullopt;
  return Families_;
}

// Builds the key of the configuration in use, in the form that Parse reads. Call it before Add,
// AddFallback and Save: it fills the list of font folders that Keepable consults and the key
// without which Save writes nothing.
void TLastingFontAnswers::ConfigurationLoaded(FcConfig* Config) {
  std::string Key(Magic);
  Key += "\nprogram\t" + Escaped(Program_) + "\t" + std::to_string(FcGetVersion()) + "\n";
  for (const char* Name : EnvNames) Key += std::string("env\t") + Name + "\t" + EnvState(Name) + "\n";
  KeyFontFolders_.clear();
  const auto Record = [&](const char* Role, const std::string& Path) {
    if (std::string_view(Role) == "font-dir") KeyFontFolders_.push_back(Path);
    Key += std::string("file\t") + Role + "\t" + Escaped(Path) + "\t" + StateOf(Path) + "\n";
  };
  Record("program", ProgramFile());
  const auto RecordList = [&](const char* Role, FcStrList* List) {
    if (!List) return;
    while (const FcChar8* Path = FcStrListNext(List)) Record(Role, reinterpret_cast<const char*>(Path));
    FcStrListDone(List);
  };
  RecordList("config", FcConfigGetConfigFiles(Config));
  RecordList("config-dir", FcConfigGetConfigDirs(Config));
  RecordList("font-dir", FcConfigGetFontDirs(Config));
  RecordList("cache-dir", FcConfigGetCacheDirs(Config));
  for (const std::string& Path : UserConfigFiles()) Record("user", Path);
  Key += "key-end\n";
  Key_ = std::move(Key);
  // Answers of the file found from anything else than what was loaded now are not kept.
  if (!Loaded_) Load();
  // Parse checks only the places that the file names. Comparing the keys also catches a
  // configuration file or folder that the file does not list.
  if (Valid_ && LoadedKey_ != Key_) Doubt();
}

std::optional<TLastingFontAnswers::TKept> TLastingFontAnswers::Keepable(const TFontMatch& Answer) const {
  TKept K{Answer, {}};
  if (Answer.Found) {
    // Kept only as the next run would check it: a file of a font folder, there now.
    const std::string Path = Answer.FileName.string();
    // Before ConfigurationLoaded has run this list is empty, so no found answer is kept.
    if (std::none_of(KeyFontFolders_.begin(), KeyFontFolders_.end(),
                     [&](const std::string& Folder) { return IsFolderOf(Folder, Path); }))
      return std::nullopt;
    K.FontState = StateOf(Path);
    if (K.FontState[0] != 'f') return std::nullopt;
  }
  return K;
}

void TLastingFontAnswers::Add(const std::string& Request, const TFontMatch& Answer) {
  std::optional<TKept> K = Keepable(Answer);
  if (!K) return;
  // A later answer to the same request replaces the earlier one, whereas AddFallback keeps the
  // first answer for a character.
  New_[Request] = std::move(*K);
  Dirty_ = true;
}

void TLastingFontAnswers::AddFallback(const std::string& Request, char32_t Code, const TFontMatch& Answer) {
  const std::optional<TKept> K = Keepable(Answer);
  if (!K) return;
  NewFallbacks_[Request].Add(Code, Code, *K);
  Dirty_ = true;
}

size_t TLastingFontAnswers::Entries() const {
  // A request that is both loaded and new counts twice until Save merges the two.
  size_t N = Answers_.size() + New_.size();
  for (const auto* Kept : {&Fallbacks_, &NewFallbacks_})
    for (const auto& [Request, F] : *Kept) N += F.Answers.size() + F.Runs.size();
  return N;
}

void TLastingFontAnswers::AddFamilies(const std::vector<std::u16string>& Names) {
  NewFamilies_ = Names;
  Dirty_ = true;
}

void TLastingFontAnswers::Save() {
  if (!Dirty_ || Key_.empty()) return;
  // Works on copies: if creating the folder or writing the file throws, the members are unchanged
  // and Dirty_ stays set, so a later call can try again.
  std::map<std::string, TKept> All = New_;
  std::map<std::string, TFallbacks> AllFallbacks = NewFallbacks_;
  std::optional<std::vector<std::u16string>> Names = NewFamilies_;
  if (Valid_) {
    // insert leaves requests that are already there alone, so a new answer wins over a loaded one.
    // For the fallbacks below, TFallbacks::Add has the same effect, character by character.
    All.insert(Answers_.begin(), Answers_.end());
    for (const auto& [Request, F] : Fallbacks_)
      for (const auto& [First, Run] : F.Runs) AllFallbacks[Request].Add(First, Run.Last, F.Answers[Run.Answer]);
    if (!Names) Names = Families_;
  }
  std::string Text = Key_;
  for (const auto& [Request, K] : All) Text += "answer\t" + Request + "\t" + K.Line() + "\n";
  for (const auto& [Request, F] : AllFallbacks)
    for (size_t I = 0; I < F.Answers.size(); ++I) {
      std::string Runs;
      for (const auto& [First, Run] : F.Runs) {
        if (Run.Answer != I) continue;
        char Hex[24];
        if (Run.Last == First)
          std::snprintf(Hex, sizeof Hex, "%x", static_cast<unsigned>(First));
        else
          std::snprintf(Hex, sizeof Hex, "%x-%x", static_cast<unsigned>(First), static_cast<unsigned>(Run.Last));
        Runs += (Runs.empty() ? "" : ",") + std::string(Hex);
      }
      // An answer left without characters is not written, since Parse would refuse the whole file
      // for an empty list of runs.
      if (!Runs.empty()) Text += "fallback\t" + Request + "\t" + F.Answers[I].Line() + "\t" + Runs + "\n";
    }
  if (Names) {
    Text += "families";
    for (const std::u16string& Name : *Names) Text += "\t" + HexOf(Name);
    Text += "\n";
  }
  // Counted before the last line is added, as Parse expects the number of lines before it.
  size_t Count = 0;
  for (const char C : Text) Count += C == '\n' ? 1 : 0;
  Text += "end\t" + std::to_string(Count) + "\n";
  fs::create_directories(File_.parent_path());
  WriteFileAtomically(File_, Text);
  // What was written serves the rest of the run as the file would serve the next.
  Answers_ = std::move(All);
  Fallbacks_ = std::move(AllFallbacks);
  Families_ = std::move(Names);
  LoadedKey_ = Key_;
  // The folders must change together with the answers, because Checked tests the fonts of the
  // merged answers against them.
  FontFolders_ = KeyFontFolders_;
  Valid_ = true;
  New_.clear();
  NewFallbacks_.clear();
  NewFamilies_.reset();
  Dirty_ = false;
}

}  // namespace quillamy
