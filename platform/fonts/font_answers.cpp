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
//   families <family>...
//   end <the number of lines before this one>
// Paths, the version and notes have every control character and backslash written as \xHH;
// face and family names are written as their UTF-16 code units in hexadecimal ("-" when empty),
// so that any name keys exactly. A state is "-" for a missing file, else its type, size,
// modification and change times (nanoseconds) and inode.

namespace quillamy {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Magic = "quillamy font answers 1";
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
constexpr const char* Roles[] = {"program", "config", "config-dir", "font-dir", "cache-dir", "user"};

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
  struct stat St {};
  if (::stat(Path.c_str(), &St) != 0) return "-";
  const char Type = S_ISREG(St.st_mode) ? 'f' : S_ISDIR(St.st_mode) ? 'd' : 'o';
  char Text[128];
  std::snprintf(Text, sizeof Text, "%c %lld %lld.%09ld %lld.%09ld %llu", Type, static_cast<long long>(St.st_size),
                static_cast<long long>(St.st_mtim.tv_sec), static_cast<long>(St.st_mtim.tv_nsec),
                static_cast<long long>(St.st_ctim.tv_sec), static_cast<long>(St.st_ctim.tv_nsec),
                static_cast<unsigned long long>(St.st_ino));
  return Text;
}

std::string EnvState(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value ? "=" + Escaped(Value) : "-";
}

std::string ProgramFile() {
  char Buffer[4096];
  const ssize_t N = ::readlink("/proc/self/exe", Buffer, sizeof Buffer);
  return N > 0 && static_cast<size_t>(N) < sizeof Buffer ? std::string(Buffer, static_cast<size_t>(N)) : std::string();
}

// The configuration files of the user that fontconfig reads when they are there: recorded also
// when missing, so that one made later is noticed.
std::vector<std::string> UserConfigFiles() {
  std::vector<std::string> R;
  const char* Home = std::getenv("HOME");
  const char* Xdg = std::getenv("XDG_CONFIG_HOME");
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

bool IsFolderOf(const std::string& Folder, const std::string& Path) {
  if (Folder.empty() || Folder[0] != '/' || Path.size() <= Folder.size() + 1) return false;
  if (Path.compare(0, Folder.size(), Folder) != 0) return false;
  return Folder.back() == '/' || Path[Folder.size()] == '/';
}

}  // namespace

TLastingFontAnswers::TLastingFontAnswers(fs::path File, std::string Program)
    : File_(std::move(File)), Program_(std::move(Program)) {}

std::string TLastingFontAnswers::MatchRequest(const std::u16string& FaceName, bool Bold, bool Italic) {
  return "match " + HexOf(FaceName) + (Bold ? " 1" : " 0") + (Italic ? " 1" : " 0");
}

std::string TLastingFontAnswers::FallbackRequest(const std::u16string& FaceName, bool Bold, bool Italic,
                                                 char32_t Code) {
  return "fallback " + HexOf(FaceName) + (Bold ? " 1" : " 0") + (Italic ? " 1 " : " 0 ") +
         std::to_string(static_cast<uint32_t>(Code));
}

void TLastingFontAnswers::Load() {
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
  if (Lines.back() != "end\t" + std::to_string(Lines.size() - 1)) return false;
  bool InKey = true, SawProgram = false;
  size_t EnvSeen = 0, KeyBytes = 0;
  for (size_t I = 1; I + 1 < Lines.size(); ++I) {
    const std::vector<std::string_view> F = Fields(Lines[I]);
    if (InKey) {
      if (F[0] == "key-end" && F.size() == 1) {
        if (!SawProgram || EnvSeen != std::size(EnvNames)) return false;
        InKey = false;
        KeyBytes = static_cast<size_t>(Lines[I].data() + Lines[I].size() + 1 - Text.data());
      } else if (F[0] == "program" && F.size() == 3) {
        if (SawProgram || F[1] != Escaped(Program_) || F[2] != std::to_string(FcGetVersion())) return false;
        SawProgram = true;
      } else if (F[0] == "env" && F.size() == 3) {
        if (EnvSeen >= std::size(EnvNames) || F[1] != EnvNames[EnvSeen] || F[2] != EnvState(EnvNames[EnvSeen]))
          return false;
        ++EnvSeen;
      } else if (F[0] == "file" && F.size() == 4) {
        if (std::find(std::begin(Roles), std::end(Roles), F[1]) == std::end(Roles)) return false;
        const std::optional<std::string> Path = Unescaped(F[2]);
        if (!Path || StateOf(*Path) != F[3]) return false;
        if (F[1] == "font-dir") FontFolders_.push_back(*Path);
      } else {
        return false;
      }
      continue;
    }
    if (F[0] == "answer" && F.size() == 12) {
      TKept K;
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
      if (F[1].empty() || !Answers_.emplace(std::string(F[1]), std::move(K)).second) return false;
    } else if (F[0] == "families" && !Families_) {
      std::vector<std::u16string> Names;
      for (size_t J = 1; J < F.size(); ++J) {
        std::optional<std::u16string> Name = FromHex(F[J]);
        if (!Name || Name->empty()) return false;
        Names.push_back(std::move(*Name));
      }
      Families_ = std::move(Names);
    } else {
      return false;
    }
  }
  if (InKey) return false;
  LoadedKey_ = Text.substr(0, KeyBytes);
  return true;
}

void TLastingFontAnswers::Doubt() {
  Valid_ = false;
  Answers_.clear();
  Families_.reset();
  FontFolders_.clear();
}

std::optional<TFontMatch> TLastingFontAnswers::Find(const std::string& Request) {
  if (!Loaded_) Load();
  if (!Valid_) return std::nullopt;
  const auto It = Answers_.find(Request);
  if (It == Answers_.end()) return std::nullopt;
  const TKept& K = It->second;
  if (K.Answer.Found) {
    // The font file must be one of the font folders' and as it was when it was chosen.
    const std::string Path = K.Answer.FileName.string();
    const std::string Checked = Path + '\t' + K.FontState;
    auto Seen = CheckedFonts_.find(Checked);
    if (Seen == CheckedFonts_.end()) {
      const bool Inside = std::any_of(FontFolders_.begin(), FontFolders_.end(),
                                      [&](const std::string& Folder) { return IsFolderOf(Folder, Path); });
      const bool Holds = Inside && K.FontState[0] == 'f' && StateOf(Path) == K.FontState;
      Seen = CheckedFonts_.emplace(Checked, Holds).first;
    }
    if (!Seen->second) {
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
  if (Valid_ && LoadedKey_ != Key_) Doubt();
}

void TLastingFontAnswers::Add(const std::string& Request, const TFontMatch& Answer) {
  TKept K{Answer, {}};
  if (Answer.Found) {
    // Kept only as the next run would check it: a file of a font folder, there now.
    const std::string Path = Answer.FileName.string();
    if (std::none_of(KeyFontFolders_.begin(), KeyFontFolders_.end(),
                     [&](const std::string& Folder) { return IsFolderOf(Folder, Path); }))
      return;
    K.FontState = StateOf(Path);
    if (K.FontState[0] != 'f') return;
  }
  New_[Request] = std::move(K);
  Dirty_ = true;
}

void TLastingFontAnswers::AddFamilies(const std::vector<std::u16string>& Names) {
  NewFamilies_ = Names;
  Dirty_ = true;
}

void TLastingFontAnswers::Save() {
  if (!Dirty_ || Key_.empty()) return;
  std::map<std::string, TKept> All = New_;
  std::optional<std::vector<std::u16string>> Names = NewFamilies_;
  if (Valid_) {
    All.insert(Answers_.begin(), Answers_.end());
    if (!Names) Names = Families_;
  }
  std::string Text = Key_;
  for (const auto& [Request, K] : All) {
    const TFontMatch& M = K.Answer;
    Text += "answer\t" + Request + "\t" + (M.Found ? "1" : "0") + "\t" + Escaped(M.FileName.string()) + "\t" +
            std::to_string(M.FaceIndex & 0xFFFF) + "\t" + HexOf(M.FamilyName) + "\t" + (M.IsTrueType ? "1" : "0") +
            "\t" + (M.ExactName ? "1" : "0") + "\t" + (M.Bold ? "1" : "0") + "\t" + (M.Italic ? "1" : "0") + "\t" +
            Escaped(M.Note) + "\t" + K.FontState + "\n";
  }
  if (Names) {
    Text += "families";
    for (const std::u16string& Name : *Names) Text += "\t" + HexOf(Name);
    Text += "\n";
  }
  size_t Count = 0;
  for (const char C : Text) Count += C == '\n' ? 1 : 0;
  Text += "end\t" + std::to_string(Count) + "\n";
  fs::create_directories(File_.parent_path());
  WriteFileAtomically(File_, Text);
  // What was written serves the rest of the run as the file would serve the next.
  Answers_ = std::move(All);
  Families_ = std::move(Names);
  LoadedKey_ = Key_;
  FontFolders_ = KeyFontFolders_;
  Valid_ = true;
  New_.clear();
  NewFamilies_.reset();
  Dirty_ = false;
}

}  // namespace quillamy
