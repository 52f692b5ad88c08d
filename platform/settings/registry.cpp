#include "platform/settings/registry.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/base/exceptions.h"
#include "platform/base/int_text.h"
#include "platform/base/number_text.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"
#include "platform/base/swallowed.h"

namespace quillamy {

namespace fs = std::filesystem;

// ---- The settings folder

namespace {

std::mutex FolderLock;
std::optional<fs::path> FolderOverride;

fs::path HomeFolder() {
  if (const char* Home = std::getenv("HOME"); Home && *Home) return Home;
  if (const passwd* Pw = ::getpwuid(::getuid()); Pw && Pw->pw_dir) return Pw->pw_dir;
  return fs::temp_directory_path();
}

}  // namespace

fs::path SettingsFolder() {
  {
    std::lock_guard Lock(FolderLock);
    if (FolderOverride) return *FolderOverride;
  }
  fs::path Config;
  // The base directory specification ignores relative paths.
  if (const char* Xdg = std::getenv("XDG_CONFIG_HOME"); Xdg && *Xdg && fs::path(Xdg).is_absolute())
    Config = Xdg;
  else
    Config = HomeFolder() / ".config";
  return Config / "Ostrabel" / "Quillamy";
}

fs::path CacheFolder() {
  if (const char* Xdg = std::getenv("XDG_CACHE_HOME"); Xdg && *Xdg && fs::path(Xdg).is_absolute()) return Xdg;
  return HomeFolder() / ".cache";
}

void SetSettingsFolder(const std::optional<fs::path>& Folder) {
  std::lock_guard Lock(FolderLock);
  FolderOverride = Folder;
}

// ---- The file format
//
// One file per top-level key, plain text:
//   [Software\Ostrabel\Quillamy]        a key, by its whole path (every key is listed)
//   "Name"=string:"text"                 also expand:"text"
//   "Count"=integer:-12
//   "Blob"=binary:0A0B0C
// Strings escape "\", '"', control characters and bytes above 0x7E as \\, \" and \xHH, so the
// file is ASCII whatever the bytes; key names escape "%", "]" and the same bytes as %HH. Lines
// beginning with ";" are comments.

namespace {

struct TRegValue {
  std::string Name;
  TRegDataType Type = rdString;
  std::string Data;  // string and binary values
  int32_t Int = 0;
};

char FoldedChar(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

// Names compare without regard to ASCII case, so they hash folded.
uint32_t FoldedHash(const std::string& Name) {
  uint64_t H = 14695981039346656037ull;
  for (char C : Name) H = (H ^ static_cast<unsigned char>(FoldedChar(C))) * 1099511628211ull;
  H ^= H >> 29;
  H *= 0xBF58476D1CE4E5B9ull;
  return static_cast<uint32_t>(H ^ (H >> 32));
}

// Where each name of a list is, by name. One flat open-addressing table holding only hashes and
// places: a key of hundreds of thousands of values loads and reads without a heap node per name
// (chasing those, and relinking them on every growth, made the time per value grow with the
// count). Lists are limited by the settings file's size, far below 2^32 entries.
class TNameIndex {
 public:
  // NameAt(Place) is the name stored at that place of the list.
  template <class NameAt>
  std::optional<size_t> Find(const std::string& Name, NameAt NameOf) const {
    if (Slots_.empty()) return std::nullopt;
    const uint32_t Hash = FoldedHash(Name);
    for (size_t I = Hash & Mask(); Slots_[I].Place != 0; I = (I + 1) & Mask())
      if (Slots_[I].Hash == Hash && SameText(NameOf(Slots_[I].Place - 1), Name)) return Slots_[I].Place - 1;
    return std::nullopt;
  }
  // Name must not be in the index yet.
  void Add(const std::string& Name, size_t Place) {
    if ((Used_ + 1) * 2 > Slots_.size()) Grow();
    Put({FoldedHash(Name), static_cast<uint32_t>(Place + 1)});
    ++Used_;
  }
  void Clear() {
    Slots_.clear();
    Used_ = 0;
  }

 private:
  struct TSlot {
    uint32_t Hash = 0;
    uint32_t Place = 0;  // the place + 1; 0 is an empty slot
  };
  std::vector<TSlot> Slots_;
  size_t Used_ = 0;

  size_t Mask() const { return Slots_.size() - 1; }
  void Put(TSlot Slot) {
    size_t I = Slot.Hash & Mask();
    while (Slots_[I].Place != 0) I = (I + 1) & Mask();
    Slots_[I] = Slot;
  }
  void Grow() {
    std::vector<TSlot> Old(std::max<size_t>(16, Slots_.size() * 2));
    Old.swap(Slots_);
    for (const TSlot& Slot : Old)
      if (Slot.Place != 0) Put(Slot);
  }
};

// A key keeps its values and subkeys in the order written, with an index by name so that a key
// of many values reads, looks up and loads in linear time.
struct TRegKey {
  std::string Name;
  std::vector<TRegValue> Values;
  std::vector<std::unique_ptr<TRegKey>> Keys;
  TNameIndex ValueIndex, KeyIndex;

  TRegKey* FindKey(const std::string& KeyName) const {
    const auto Place = FindKeyPlace(KeyName);
    return Place ? Keys[*Place].get() : nullptr;
  }
  TRegKey* AddKey(const std::string& KeyName) {
    if (TRegKey* K = FindKey(KeyName)) return K;
    KeyIndex.Add(KeyName, Keys.size());
    Keys.push_back(std::make_unique<TRegKey>());
    Keys.back()->Name = KeyName;
    return Keys.back().get();
  }
  TRegValue* FindValue(const std::string& ValueName) {
    const auto Place = FindValuePlace(ValueName);
    return Place ? &Values[*Place] : nullptr;
  }
  // A new value goes last; an existing one keeps its place.
  TRegValue& SetValue(const std::string& ValueName) {
    if (TRegValue* V = FindValue(ValueName)) return *V;
    ValueIndex.Add(ValueName, Values.size());
    Values.push_back({});
    Values.back().Name = ValueName;
    return Values.back();
  }
  bool DeleteValue(const std::string& ValueName) {
    const auto Place = FindValuePlace(ValueName);
    if (!Place) return false;
    Values.erase(Values.begin() + static_cast<std::ptrdiff_t>(*Place));
    ValueIndex.Clear();
    for (size_t I = 0; I < Values.size(); ++I) ValueIndex.Add(Values[I].Name, I);
    return true;
  }
  bool DeleteKey(const std::string& KeyName) {
    const auto Place = FindKeyPlace(KeyName);
    if (!Place) return false;
    Keys.erase(Keys.begin() + static_cast<std::ptrdiff_t>(*Place));
    KeyIndex.Clear();
    for (size_t I = 0; I < Keys.size(); ++I) KeyIndex.Add(Keys[I]->Name, I);
    return true;
  }

 private:
  std::optional<size_t> FindValuePlace(const std::string& ValueName) const {
    return ValueIndex.Find(ValueName, [this](size_t I) -> const std::string& { return Values[I].Name; });
  }
  std::optional<size_t> FindKeyPlace(const std::string& KeyName) const {
    return KeyIndex.Find(KeyName, [this](size_t I) -> const std::string& { return Keys[I]->Name; });
  }
};

constexpr char HexDigits[] = "0123456789ABCDEF";

bool IsPlain(unsigned char C) { return C >= 0x20 && C < 0x7F; }

void AppendHex(std::string& Out, unsigned char C) {
  Out += HexDigits[C >> 4];
  Out += HexDigits[C & 15];
}

// Two hex digits at S[Pos] as a byte, or -1.
int HexByte(const std::string& S, size_t Pos) {
  if (Pos + 1 >= S.size()) return -1;
  const int Hi = HexDigitValue(S[Pos]), Lo = HexDigitValue(S[Pos + 1]);
  return Hi < 0 || Lo < 0 ? -1 : Hi * 16 + Lo;
}

std::string QuoteString(const std::string& S) {
  std::string Out = "\"";
  for (unsigned char C : S) {
    if (C == '\\' || C == '"') {
      Out += '\\';
      Out += static_cast<char>(C);
    } else if (IsPlain(C)) {
      Out += static_cast<char>(C);
    } else {
      Out += "\\x";
      AppendHex(Out, C);
    }
  }
  return Out + "\"";
}

// Reads a quoted string starting at Line[Pos] == '"'; Pos ends after the closing quote.
bool UnquoteString(const std::string& Line, size_t& Pos, std::string& Out) {
  if (Pos >= Line.size() || Line[Pos] != '"') return false;
  for (++Pos; Pos < Line.size(); ++Pos) {
    const char C = Line[Pos];
    if (C == '"') {
      ++Pos;
      return true;
    }
    if (C != '\\') {
      Out += C;
      continue;
    }
    if (++Pos >= Line.size()) return false;
    if (Line[Pos] == '\\' || Line[Pos] == '"') {
      Out += Line[Pos];
    } else if (Line[Pos] == 'x') {
      const int B = HexByte(Line, Pos + 1);
      if (B < 0) return false;
      Out += static_cast<char>(B);
      Pos += 2;
    } else {
      return false;
    }
  }
  return false;  // no closing quote
}

std::string EscapeKeyName(const std::string& S) {
  std::string Out;
  for (unsigned char C : S) {
    if (IsPlain(C) && C != '%' && C != ']') {
      Out += static_cast<char>(C);
    } else {
      Out += '%';
      AppendHex(Out, C);
    }
  }
  return Out;
}

bool UnescapeKeyName(const std::string& S, std::string& Out) {
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] != '%') {
      Out += S[I];
      continue;
    }
    const int B = HexByte(S, I + 1);
    if (B < 0) return false;
    Out += static_cast<char>(B);
    I += 2;
  }
  return true;
}

// A path split at "\", empty parts dropped (so a leading "\" or a doubled one means nothing).
std::vector<std::string> SplitPath(const std::string& Path) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  while (Start <= Path.size()) {
    size_t End = Path.find('\\', Start);
    if (End == std::string::npos) End = Path.size();
    if (End > Start) Parts.push_back(Path.substr(Start, End - Start));
    Start = End + 1;
  }
  return Parts;
}

std::string JoinPath(const std::vector<std::string>& Parts) {
  std::string S;
  for (const auto& P : Parts) S += (S.empty() ? "" : "\\") + P;
  return S;
}

void WriteKey(const TRegKey& Key, const std::string& Path, std::string& Out) {
  Out += "\n[" + Path + "]\n";
  for (const auto& V : Key.Values) {
    Out += QuoteString(V.Name) + "=";
    switch (V.Type) {
      case rdInteger:
        Out += "integer:" + std::to_string(V.Int);
        break;
      case rdBinary:
        Out += "binary:";
        for (unsigned char C : V.Data) AppendHex(Out, C);
        break;
      case rdExpandString:
        Out += "expand:" + QuoteString(V.Data);
        break;
      default:
        Out += "string:" + QuoteString(V.Data);
        break;
    }
    Out += "\n";
  }
  for (const auto& K : Key.Keys) WriteKey(*K, Path + "\\" + EscapeKeyName(K->Name), Out);
}

std::string SerializeFile(const TRegKey& Root) {
  std::string Out = "; Quillamy settings\n";
  WriteKey(Root, EscapeKeyName(Root.Name), Out);
  return Out;
}

// Parses the data after "type:"; false when it is not a well-formed value of that type.
bool ParseValueData(const std::string& Type, const std::string& Line, size_t Pos, TRegValue& V) {
  if (Type == "string" || Type == "expand") {
    V.Type = Type == "string" ? rdString : rdExpandString;
    if (!UnquoteString(Line, Pos, V.Data)) return false;
    return Line.find_first_not_of(" \t", Pos) == std::string::npos;
  }
  if (Type == "integer") {
    V.Type = rdInteger;
    const std::optional<int32_t> Int = TryParseNumber<int32_t>(std::string_view(Line).substr(Pos));
    if (!Int) return false;
    V.Int = *Int;
    return true;
  }
  if (Type == "binary") {
    V.Type = rdBinary;
    if ((Line.size() - Pos) % 2 != 0) return false;
    for (; Pos < Line.size(); Pos += 2) {
      const int B = HexByte(Line, Pos);
      if (B < 0) return false;
      V.Data += static_cast<char>(B);
    }
    return true;
  }
  return false;
}

// Reads one file into a key tree. Nothing in the file can make this throw or loop: every line
// either parses or is reported and skipped.
std::unique_ptr<TRegKey> ParseFile(const std::string& Text, const std::string& TopName, const std::string& FileLabel,
                                   std::vector<std::string>& Warnings) {
  auto Root = std::make_unique<TRegKey>();
  Root->Name = TopName;
  TRegKey* Current = nullptr;
  bool SkippingKey = false;
  const auto Warn = [&](int LineNo, const char* Reason) {
    Warnings.push_back(Format("%s:%d: %s", {FileLabel, int64_t(LineNo), std::string(Reason)}));
  };
  size_t Start = 0;
  int LineNo = 0;
  while (Start < Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == std::string::npos) End = Text.size();
    std::string Line = Text.substr(Start, End - Start);
    Start = End + 1;
    ++LineNo;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const size_t First = Line.find_first_not_of(" \t");
    if (First == std::string::npos || Line[First] == ';') continue;
    if (Line[First] == '[') {
      const size_t Close = Line.rfind(']');
      std::string Path;
      Current = nullptr;
      SkippingKey = true;
      if (Close == std::string::npos || Close < First ||
          !UnescapeKeyName(Line.substr(First + 1, Close - First - 1), Path)) {
        Warn(LineNo, "malformed key line");
        continue;
      }
      const std::vector<std::string> Parts = SplitPath(Path);
      if (Parts.empty() || !SameText(Parts[0], TopName)) {
        Warn(LineNo, "key outside this file");
        continue;
      }
      Current = Root.get();
      for (size_t I = 1; I < Parts.size(); ++I) Current = Current->AddKey(Parts[I]);
      SkippingKey = false;
      continue;
    }
    if (!Current) {
      // One report for the bad key line is enough; its values go with it.
      if (!SkippingKey) Warn(LineNo, "value outside a key");
      continue;
    }
    TRegValue V;
    size_t Pos = First;
    if (!UnquoteString(Line, Pos, V.Name) || Pos >= Line.size() || Line[Pos] != '=') {
      Warn(LineNo, "malformed value name");
      continue;
    }
    const size_t Colon = Line.find(':', Pos + 1);
    if (Colon == std::string::npos || !ParseValueData(Line.substr(Pos + 1, Colon - Pos - 1), Line, Colon + 1, V)) {
      Warn(LineNo, "malformed value");
      continue;
    }
    Current->SetValue(V.Name) = std::move(V);
  }
  return Root;
}

// Settings files are small; anything larger is not ours and is not read into memory.
constexpr uintmax_t MaxSettingsFileSize = 16u << 20;

}  // namespace

// ---- TRegistry

struct TRegistry::TImpl {
  struct TFile {
    std::unique_ptr<TRegKey> Root;  // null when the top-level key does not exist
    std::string TopName;
    fs::path Path;
    bool Dirty = false;
    // There but not read (too large, or the system refused it): never written over.
    bool Unread = false;
  };
  fs::path Folder = SettingsFolder();
  std::vector<std::unique_ptr<TFile>> Files;
  std::vector<std::string> Warnings;

  static std::string FileNameFor(const std::string& TopName) {
    std::string Name;
    for (unsigned char C : TopName) {
      const bool Safe = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == ' ' ||
                        C == '_' || C == '-' || (C == '.' && !Name.empty());
      if (Safe) {
        Name += static_cast<char>(C);
      } else {
        Name += '%';
        AppendHex(Name, C);
      }
    }
    return Name + ".reg";
  }

  // The file of a top-level key, loaded on first use. A file written by hand may differ in the
  // case of its name.
  TFile& FileFor(const std::string& TopName) {
    for (auto& F : Files)
      if (SameText(F->TopName, TopName)) return *F;
    auto F = std::make_unique<TFile>();
    F->TopName = TopName;
    const std::string Wanted = FileNameFor(TopName);
    F->Path = Folder / Wanted;
    std::error_code Ec;
    if (!fs::exists(F->Path, Ec)) {
      for (fs::directory_iterator It(Folder, Ec), End; !Ec && It != End; It.increment(Ec))
        if (SameText(It->path().filename().string(), Wanted)) {
          F->Path = It->path();
          break;
        }
    }
    Load(*F, TopName);
    Files.push_back(std::move(F));
    return *Files.back();
  }

  void Load(TFile& F, const std::string& TopName) {
    std::error_code Ec;
    if (!fs::is_regular_file(F.Path, Ec)) return;
    const std::string Label = F.Path.filename().string();
    const uintmax_t Size = fs::file_size(F.Path, Ec);
    if (Ec || Size > MaxSettingsFileSize) {
      Warnings.push_back(Format("%s:0: %s", {Label, std::string(Ec ? "cannot be read" : "too large")}));
      F.Unread = true;
      return;
    }
    std::string Text;
    try {
      Text = ReadFileBytes(F.Path);
    } catch (const EInputError&) {
      Warnings.push_back(Format("%s:0: cannot be read", {Label}));
      F.Unread = true;
      return;
    }
    F.Root = ParseFile(Text, TopName, Label, Warnings);
  }

  // The key at Parts, or null; with Create the missing keys are made, except in a file that is
  // there but could not be read.
  TRegKey* Resolve(const std::vector<std::string>& Parts, bool Create) {
    if (Parts.empty()) return nullptr;
    TFile& F = FileFor(Parts[0]);
    if (!F.Root) {
      if (!Create || F.Unread) return nullptr;
      F.Root = std::make_unique<TRegKey>();
      F.Root->Name = Parts[0];
      F.Dirty = true;
    }
    TRegKey* K = F.Root.get();
    for (size_t I = 1; I < Parts.size() && K; ++I) {
      TRegKey* Next = K->FindKey(Parts[I]);
      if (!Next && Create) {
        Next = K->AddKey(Parts[I]);
        F.Dirty = true;
      }
      K = Next;
    }
    return K;
  }

  // The value Name of the current key, emptied for a write.
  TRegValue& Writable(const std::string& CurrentPath, bool ReadOnly, const std::string& Name) {
    const std::vector<std::string> Parts = SplitPath(CurrentPath);
    TRegKey* K = ReadOnly ? nullptr : Resolve(Parts, false);
    if (!K) throw ERegistryException(Format("Failed to set data for '%s'", {Name}));
    MarkDirty(Parts);
    TRegValue& V = K->SetValue(Name);
    V.Data.clear();
    V.Int = 0;
    return V;
  }

  void MarkDirty(const std::vector<std::string>& Parts) {
    if (!Parts.empty()) FileFor(Parts[0]).Dirty = true;
  }

  void Flush() {
    for (auto& F : Files) {
      if (!F->Dirty) continue;
      try {
        if (!F->Root) {
          std::error_code Ec;
          fs::remove(F->Path, Ec);
          if (Ec) throw ESystem<ERegistryException>(Ec.message());
        } else {
          fs::create_directories(Folder);
          WriteFileAtomically(F->Path, SerializeFile(*F->Root));
        }
      } catch (const std::exception& E) {
        const std::string Msg =
            Format("Failed to save settings file %s: %s", {F->Path.string(), std::string(E.what())});
        // A folder or a disk that refuses the file is the system's failure; anything else is ours.
        if (ClassifyFailure(E) == fkSystem) throw ESystem<ERegistryException>(Msg);
        throw ERegistryException(Msg);
      }
      F->Dirty = false;
    }
  }
};

TRegistry::TRegistry() : Impl_(std::make_unique<TImpl>()) {}

TRegistry::~TRegistry() { CloseKey(); }

namespace {

// The absolute parts of Key: from the root when it begins with "\", else below Current.
std::vector<std::string> AbsoluteParts(const std::string& Current, const std::string& Key) {
  std::vector<std::string> Parts = (!Key.empty() && Key[0] == '\\') ? std::vector<std::string>() : SplitPath(Current);
  for (auto& P : SplitPath(Key)) Parts.push_back(std::move(P));
  return Parts;
}

}  // namespace

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  const std::vector<std::string> Parts = AbsoluteParts(CurrentPath_, Key);
  if (!Impl_->Resolve(Parts, CanCreate)) return false;
  CurrentPath_ = JoinPath(Parts);
  ReadOnly_ = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& Key) {
  if (!OpenKey(Key, false)) return false;
  ReadOnly_ = true;
  return true;
}

void TRegistry::OpenKeyForWriting(const std::string& Key) {
  if (OpenKey(Key, true)) return;
  const std::string Name = !Key.empty() && Key[0] == '\\' ? Key.substr(1) : Key;
  throw ESystem<ERegistryException>(Format("Failed to create key %s", {Name}));
}

bool TRegistry::DeleteKey(const std::string& Key) {
  if (ReadOnly_) return false;
  const std::vector<std::string> Parts = AbsoluteParts(CurrentPath_, Key);
  if (!Impl_->Resolve(Parts, false)) return false;
  if (Parts.size() == 1) {
    Impl_->FileFor(Parts[0]).Root.reset();
  } else {
    TRegKey* Parent = Impl_->Resolve({Parts.begin(), Parts.end() - 1}, false);
    Parent->DeleteKey(Parts.back());
  }
  Impl_->MarkDirty(Parts);
  // The current key may have gone with it.
  if (!CurrentPath_.empty() && !Impl_->Resolve(SplitPath(CurrentPath_), false)) CurrentPath_.clear();
  return true;
}

void TRegistry::CloseKey() {
  // Like the platform's registry, closing never fails; Flush is the call that reports.
  try {
    Impl_->Flush();
  } catch (const Exception&) {
    ReportSwallowed(std::current_exception(), "settings close");
  }
  CurrentPath_.clear();
  ReadOnly_ = false;
}

bool TRegistry::ValueExists(const std::string& Name) {
  TRegKey* K = Impl_->Resolve(SplitPath(CurrentPath_), false);
  return K && K->FindValue(Name);
}

bool TRegistry::DeleteValue(const std::string& Name) {
  if (ReadOnly_) return false;
  TRegKey* K = Impl_->Resolve(SplitPath(CurrentPath_), false);
  if (!K) return false;
  if (!K->DeleteValue(Name)) return false;
  Impl_->MarkDirty(SplitPath(CurrentPath_));
  return true;
}

bool TRegistry::GetDataInfo(const std::string& Name, TRegDataInfo& Info) {
  Info = {};
  TRegKey* K = Impl_->Resolve(SplitPath(CurrentPath_), false);
  const TRegValue* V = K ? K->FindValue(Name) : nullptr;
  if (!V) return false;
  Info.RegData = V->Type;
  // Strings count their terminating zero, as the platform reports them.
  Info.DataSize = V->Type == rdInteger ? 4 : static_cast<int>(V->Data.size()) + (V->Type == rdBinary ? 0 : 1);
  return true;
}

std::vector<std::string> TRegistry::GetValueNames() {
  std::vector<std::string> Names;
  if (TRegKey* K = Impl_->Resolve(SplitPath(CurrentPath_), false))
    for (const auto& V : K->Values) Names.push_back(V.Name);
  return Names;
}

std::vector<std::string> TRegistry::GetKeyNames() {
  std::vector<std::string> Names;
  if (TRegKey* K = Impl_->Resolve(SplitPath(CurrentPath_), false))
    for (const auto& Sub : K->Keys) Names.push_back(Sub->Name);
  return Names;
}

namespace {

[[noreturn]] void InvalidDataType(const std::string& Name) {
  // A value of another type is a settings file edited by hand: the input's fault.
  throw EInput<ERegistryException>(Format("Invalid data type for '%s'", {Name}));
}

const TRegValue& ReadValue(TRegKey* K, const std::string& Name, std::initializer_list<TRegDataType> Types) {
  const TRegValue* V = K ? K->FindValue(Name) : nullptr;
  if (!V) InvalidDataType(Name);
  for (TRegDataType T : Types)
    if (V->Type == T) return *V;
  InvalidDataType(Name);
}

}  // namespace

std::string TRegistry::ReadString(const std::string& Name) {
  return ReadValue(Impl_->Resolve(SplitPath(CurrentPath_), false), Name, {rdString, rdExpandString}).Data;
}

int32_t TRegistry::ReadInteger(const std::string& Name) {
  return ReadValue(Impl_->Resolve(SplitPath(CurrentPath_), false), Name, {rdInteger}).Int;
}

std::string TRegistry::ReadBinaryData(const std::string& Name) {
  return ReadValue(Impl_->Resolve(SplitPath(CurrentPath_), false), Name, {rdBinary}).Data;
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
  TRegValue& V = Impl_->Writable(CurrentPath_, ReadOnly_, Name);
  V.Type = rdString;
  V.Data = Value;
}

void TRegistry::WriteInteger(const std::string& Name, int32_t Value) {
  TRegValue& V = Impl_->Writable(CurrentPath_, ReadOnly_, Name);
  V.Type = rdInteger;
  V.Int = Value;
}

void TRegistry::WriteBinaryData(const std::string& Name, const std::string& Bytes) {
  TRegValue& V = Impl_->Writable(CurrentPath_, ReadOnly_, Name);
  V.Type = rdBinary;
  V.Data = Bytes;
}

void TRegistry::Flush() { Impl_->Flush(); }

const std::vector<std::string>& TRegistry::LoadWarnings() const { return Impl_->Warnings; }

}  // namespace quillamy
