/*
 * Turns a requested face name, weight and slant into an installed font file through fontconfig,
 * and finds faces for characters the chosen one lacks. A match is looked for in the run's own
 * cache, then among the answers kept from earlier runs, and only then does Config() load
 * fontconfig, once; the new answer is handed to both. Fallback requests skip the first step but
 * keep fontconfig's sorted list for each request. CacheLock guards the run's caches and
 * LastingLock the kept answers; LastingLock must not be held across a call to Config(), which
 * takes it itself.
 */
#include "platform/fonts/font_matcher.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "platform/base/unicode_strings.h"
#include "platform/fonts/face_names.h"
#include "platform/fonts/font_answers.h"
#include "platform/fonts/symbol_encodings.h"

namespace quillamy {

namespace {

struct TStandIn {
  const char16_t* Windows;
  const char16_t* Installed;
};
// Metric-compatible stand-ins: text laid out with these measures as with the Windows faces.
constexpr TStandIn StandIns[] = {{u"Arial", u"Liberation Sans"},
                                 {u"Helvetica", u"Liberation Sans"},
                                 {u"Times New Roman", u"Liberation Serif"},
                                 {u"Times", u"Liberation Serif"},
                                 {u"Courier New", u"Liberation Mono"},
                                 {u"Courier", u"Liberation Mono"},
                                 {u"Arial Narrow", u"Liberation Sans Narrow"},
                                 {u"MS Sans Serif", u"Liberation Sans"}};

std::mutex CacheLock;
// Keyed by name, bold and italic: weights count as bold from 600, so 400 and 500 share an entry.
// CacheLock guards this map, Fallbacks and Families.
std::map<std::tuple<std::u16string, bool, bool>, TFontMatch> Cache;

// Fontconfig's list of faces for a request, in its order, kept for the characters the chosen
// face lacks.
struct TFallbackList {
  // Null when fontconfig gave no list; the entry still stays, so the sort is not tried again
  // before ResetCache.
  FcFontSet* Set = nullptr;
  ~TFallbackList() {
    if (Set) FcFontSetDestroy(Set);
  }
};
std::map<std::tuple<std::u16string, bool, bool>, std::unique_ptr<TFallbackList>> Fallbacks;
std::optional<std::vector<std::u16string>> Families;

// The answers kept from earlier runs, when the program keeps them. Its lock may be taken while
// CacheLock is held, never the other way round.
std::mutex LastingLock;
std::unique_ptr<TLastingFontAnswers> Lasting;

// This and the next three helpers hold the lock for one call into the store, and find nothing or
// do nothing when no store is set.
std::optional<TFontMatch> FindLasting(const std::string& Request) {
  std::lock_guard<std::mutex> G(LastingLock);
  return Lasting ? Lasting->Find(Request) : std::nullopt;
}

void AddLasting(const std::string& Request, const TFontMatch& Answer) {
  std::lock_guard<std::mutex> G(LastingLock);
  if (Lasting) Lasting->Add(Request, Answer);
}

std::optional<TFontMatch> FindLastingFallback(const std::string& Request, char32_t Code) {
  std::lock_guard<std::mutex> G(LastingLock);
  return Lasting ? Lasting->FindFallback(Request, Code) : std::nullopt;
}

void AddLastingFallback(const std::string& Request, char32_t Code, const TFontMatch& Answer) {
  std::lock_guard<std::mutex> G(LastingLock);
  if (Lasting) Lasting->AddFallback(Request, Code, Answer);
}

// Windows names that count as TrueType only through their stand-in: the classic bitmap and
// Type 1 names are not in this list, so they get substituted as on the original platform.
bool CountsAsInstalled(const std::u16string& Name) {
  return !SameFaceName(Name, u"Helvetica") && !SameFaceName(Name, u"Times") && !SameFaceName(Name, u"Courier") &&
         !SameFaceName(Name, u"MS Sans Serif");
}

// Owners for fontconfig objects, so a throw between creating and releasing one never leaks it.
struct TFcRelease {
  void operator()(FcPattern* P) const { FcPatternDestroy(P); }
  void operator()(FcCharSet* P) const { FcCharSetDestroy(P); }
  void operator()(FcFontSet* P) const { FcFontSetDestroy(P); }
  void operator()(FcObjectSet* P) const { FcObjectSetDestroy(P); }
};
template <class T>
using TFcPtr = std::unique_ptr<T, TFcRelease>;

bool IsTrueTypeFormat(FcPattern* P) {
  FcChar8* Format = nullptr;
  if (FcPatternGetString(P, FC_FONTFORMAT, 0, &Format) != FcResultMatch) return false;
  return std::string(reinterpret_cast<char*>(Format)) == "TrueType";
}

std::u16string FamilyOf(FcPattern* P) {
  FcChar8* Family = nullptr;
  if (FcPatternGetString(P, FC_FAMILY, 0, &Family) != FcResultMatch) return {};
  return Utf8ToUtf16(reinterpret_cast<char*>(Family));
}

// Set when the window toolkit shares fontconfig: it keeps fontconfig objects to the end of the
// process, and shutting fontconfig down under them aborts.
std::atomic<bool> FontconfigShared{false};

// Loads fontconfig at the first call; the static makes other threads wait for it. Callers must not
// hold LastingLock, which is taken inside and is not recursive.
FcConfig* Config() {
  static FcConfig* C = [] {
    FcInit();
    {
      std::lock_guard<std::mutex> G(LastingLock);
      // Records the configuration before an answer is drawn from it.
      if (Lasting) Lasting->ConfigurationLoaded(FcConfigGetCurrent());
    }
    // Gives fontconfig's own allocations back at exit (it keeps some otherwise).
    std::atexit([] {
      // The cached lists are fontconfig objects, so they are freed before fontconfig shuts down.
      Fallbacks.clear();
      if (!FontconfigShared) FcFini();
    });
    return FcConfigGetCurrent();
  }();
  return C;
}

// A request for a family, weight and slant, with fontconfig's substitutions applied.
FcPattern* RequestPattern(const std::u16string& Family, int Weight, bool Italic) {
  // The caller owns the returned pattern. The weight is reduced to two steps, as in the cache
  // keys, so 500 asks for regular and 600 for bold; a finer weight here would make one key stand
  // for different answers.
  FcPattern* Pat = FcPatternCreate();
  const std::string Name = Utf16ToUtf8(Family);
  FcPatternAddString(Pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(Name.c_str()));
  FcPatternAddInteger(Pat, FC_WEIGHT, Weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(Pat, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(Config(), Pat, FcMatchPattern);
  FcDefaultSubstitute(Pat);
  return Pat;
}

TFontMatch FromPattern(FcPattern* P) {
  TFontMatch M;
  FcChar8* File = nullptr;
  if (FcPatternGetString(P, FC_FILE, 0, &File) != FcResultMatch) return M;
  M.Found = true;
  M.FileName = reinterpret_cast<char*>(File);
  int Index = 0;
  FcPatternGetInteger(P, FC_INDEX, 0, &Index);
  // The low 16 bits are the face in the file; fontconfig puts a variable font's named instance in
  // the high ones, so 0x20001 gives face 1.
  M.FaceIndex = Index & 0xFFFF;
  M.FamilyName = FamilyOf(P);
  M.IsTrueType = IsTrueTypeFormat(P);
  int Weight = FC_WEIGHT_REGULAR, Slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(P, FC_WEIGHT, 0, &Weight);
  FcPatternGetInteger(P, FC_SLANT, 0, &Slant);
  M.Bold = Weight >= FC_WEIGHT_DEMIBOLD;
  M.Italic = Slant != FC_SLANT_ROMAN;
  return M;
}

// The TrueType face that covers most of the given characters (the first in fontconfig's
// order among equals); none when no face covers any.
TFontMatch MatchCovering(const std::vector<char32_t>& Chars, int Weight, bool Italic) {
  TFcPtr<FcPattern> Owner(FcPatternCreate());
  FcPattern* Pat = Owner.get();
  TFcPtr<FcCharSet> Set(FcCharSetCreate());
  for (char32_t C : Chars) FcCharSetAddChar(Set.get(), C);
  FcPatternAddCharSet(Pat, FC_CHARSET, Set.get());
  FcPatternAddString(Pat, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcPatternAddInteger(Pat, FC_WEIGHT, Weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(Pat, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(Config(), Pat, FcMatchPattern);
  FcDefaultSubstitute(Pat);
  FcResult Result;
  // Untrimmed, so that faces adding nothing to the earlier ones together are still counted; such a
  // face may cover more than each one before it.
  TFcPtr<FcFontSet> Sorted(FcFontSort(Config(), Pat, FcFalse, nullptr, &Result));
  TFontMatch Best;
  size_t BestCount = 0;
  if (Sorted) {
    for (int I = 0; I < Sorted->nfont && BestCount < Chars.size(); ++I) {
      FcPattern* F = Sorted->fonts[I];
      FcCharSet* Have = nullptr;
      if (!IsTrueTypeFormat(F) || FcPatternGetCharSet(F, FC_CHARSET, 0, &Have) != FcResultMatch) continue;
      size_t Count = 0;
      for (char32_t C : Chars) Count += FcCharSetHasChar(Have, C) ? 1 : 0;
      // Strictly more, so an earlier face wins a tie: counts of 150, 150 and 180 pick the third
      // face, and 150 and 150 the first.
      if (Count > BestCount) {
        Best = FromPattern(F);
        BestCount = Count;
      }
    }
  }
  return Best;
}

TFontMatch FallbackUncached(const std::u16string& FaceName, int Weight, bool Italic, char32_t Code);

TFontMatch MatchUncached(const std::u16string& FaceName, int Weight, bool Italic) {
  // Symbol faces are chosen by the characters they must show, since a substitute picked by name
  // could lack them. When no face covers any of them, the result is unfound but carries a note
  // saying so.
  if (const TSymbolSet Set = SymbolSetOfFace(FaceName); Set != TSymbolSet::None) {
    TFontMatch M = MatchCovering(SymbolSetCharacters(Set), Weight, Italic);
    if (M.Found) {
      M.ExactName = false;
      M.Note =
          FaceNameToBytes(FaceName) + " is drawn with " + Utf16ToUtf8(M.FamilyName) + ", which covers its characters";
      return M;
    }
    TFontMatch None;
    None.Note = "No installed font covers the characters of " + FaceNameToBytes(FaceName);
    return None;
  }
  std::u16string Wanted = TFontMatcher::StandInFor(FaceName);
  if (Wanted.empty()) Wanted = FaceName;
  TFcPtr<FcPattern> Owner(RequestPattern(Wanted, Weight, Italic));
  FcPattern* Pat = Owner.get();
  FcResult Result;
  TFcPtr<FcPattern> Found(FcFontMatch(Config(), Pat, &Result));
  TFontMatch M;
  if (Found) M = FromPattern(Found.get());
  if (M.Found && !M.IsTrueType) {
    // A Type 1 or CFF face: the next of fontconfig's choices that the PDF can embed.
    std::vector<TFontMatch> Candidates;
    // Sorted with the same pattern, so the candidates keep the request's family, weight and slant
    // preferences. FirstEmbeddable returns the list's size when none fits, and the match then
    // becomes an unfound one.
    TFcPtr<FcFontSet> Sorted(FcFontSort(Config(), Pat, FcFalse, nullptr, &Result));
    for (int I = 0; Sorted && I < Sorted->nfont; ++I) Candidates.push_back(FromPattern(Sorted->fonts[I]));
    const size_t Pick = TFontMatcher::FirstEmbeddable(Candidates);
    M = Pick < Candidates.size() ? Candidates[Pick] : TFontMatch();
  }
  if (M.Found) M.ExactName = SameFaceName(M.FamilyName, Wanted) && CountsAsInstalled(FaceName);
  return M;
}

}  // namespace

std::u16string TFontMatcher::StandInFor(const std::u16string& WindowsName) {
  for (const TStandIn& S : StandIns)
    if (SameFaceName(WindowsName, S.Windows)) return S.Installed;
  return {};
}

TFontMatch TFontMatcher::Match(const std::u16string& FaceName, int Weight, bool Italic) {
  auto Key = std::make_tuple(FaceName, Weight >= 600, Italic);
  {
    // The lock is let go while the answer is worked out. Two threads may then both work out the
    // same request, and emplace keeps the first result. Unfound answers are cached too.
    std::lock_guard<std::mutex> G(CacheLock);
    auto It = Cache.find(Key);
    if (It != Cache.end()) return It->second;
  }
  const std::string Request = TLastingFontAnswers::MatchRequest(FaceName, Weight >= 600, Italic);
  std::optional<TFontMatch> Kept = FindLasting(Request);
  const TFontMatch M = Kept ? *std::move(Kept) : MatchUncached(FaceName, Weight, Italic);
  if (!Kept) AddLasting(Request, M);
  std::lock_guard<std::mutex> G(CacheLock);
  Cache.emplace(Key, M);
  return M;
}

size_t TFontMatcher::FirstEmbeddable(const std::vector<TFontMatch>& Candidates) {
  const auto It =
      std::find_if(Candidates.begin(), Candidates.end(), [](const TFontMatch& M) { return M.Found && M.IsTrueType; });
  return static_cast<size_t>(It - Candidates.begin());
}

bool TFontMatcher::IsTrueTypeFont(const std::u16string& FaceName) {
  if (FaceName.empty()) return false;
  TFontMatch M = Match(FaceName, 400, false);
  // A found face is not enough: fontconfig offers a substitute for an unknown name too, and
  // ExactName tells the two apart.
  return M.Found && M.ExactName && M.IsTrueType;
}

std::vector<std::u16string> TFontMatcher::TrueTypeFamilies() {
  {
    // Both locks are released at the end of this block, before Config() is called below, which
    // takes LastingLock itself.
    std::lock_guard<std::mutex> G(CacheLock);
    if (Families) return *Families;
    std::lock_guard<std::mutex> L(LastingLock);
    if (Lasting) Families = Lasting->Families();
    if (Families) return *Families;
  }
  std::vector<std::u16string> Names;
  TFcPtr<FcPattern> Pat(FcPatternCreate());
  FcPatternAddString(Pat.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  // The format is asked for too, because IsTrueTypeFormat below reads it from the listed patterns.
  TFcPtr<FcObjectSet> Os(FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr));
  TFcPtr<FcFontSet> Set(FcFontList(Config(), Pat.get(), Os.get()));
  if (Set) {
    for (int I = 0; I < Set->nfont; ++I) {
      if (!IsTrueTypeFormat(Set->fonts[I])) continue;
      std::u16string F = FamilyOf(Set->fonts[I]);
      if (!F.empty()) Names.push_back(F);
    }
  }
  // Offers Arial where Liberation Sans is installed, but not Helvetica, which CountsAsInstalled
  // refuses.
  for (const TStandIn& S : StandIns)
    if (CountsAsInstalled(S.Windows) && std::find(Names.begin(), Names.end(), S.Installed) != Names.end())
      Names.push_back(S.Windows);
  std::sort(Names.begin(), Names.end());
  Names.erase(std::unique(Names.begin(), Names.end()), Names.end());
  std::lock_guard<std::mutex> G(CacheLock);
  Families = Names;
  std::lock_guard<std::mutex> L(LastingLock);
  if (Lasting) Lasting->AddFamilies(Names);
  return Names;
}

// The store is asked for each character before fontconfig is. A result without a face is handed to
// it as well, so that a character no face has need not be searched for again.
TFontMatch TFontMatcher::FallbackFor(const std::u16string& FaceName, int Weight, bool Italic, char32_t Code) {
  const std::string Request = TLastingFontAnswers::FallbackRequest(FaceName, Weight >= 600, Italic);
  if (std::optional<TFontMatch> Kept = FindLastingFallback(Request, Code)) return *Kept;
  const TFontMatch M = FallbackUncached(FaceName, Weight, Italic, Code);
  AddLastingFallback(Request, Code, M);
  return M;
}

namespace {

TFontMatch FallbackUncached(const std::u16string& FaceName, int Weight, bool Italic, char32_t Code) {
  auto Key = std::make_tuple(FaceName, Weight >= 600, Italic);
  // Held throughout, because the set in the map is read to the end and ResetCache could free it.
  // Config() may take LastingLock meanwhile, which is the allowed order.
  std::lock_guard<std::mutex> G(CacheLock);
  auto It = Fallbacks.find(Key);
  if (It == Fallbacks.end()) {
    std::u16string Wanted = TFontMatcher::StandInFor(FaceName);
    if (Wanted.empty()) Wanted = FaceName;
    TFcPtr<FcPattern> Pat(RequestPattern(Wanted, Weight, Italic));
    FcResult Result;
    auto List = std::make_unique<TFallbackList>();
    // Trimmed: only faces that add characters to those before them.
    List->Set = FcFontSort(Config(), Pat.get(), FcTrue, nullptr, &Result);
    It = Fallbacks.emplace(Key, std::move(List)).first;
  }
  // A face of the asked weight and slant first: text is drawn from its family in the style
  // asked, so a bold face that alone has the character would be measured and then not drawn.
  auto SameStyle = [&](FcPattern* F) {
    int FaceWeight = FC_WEIGHT_REGULAR, Slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(F, FC_WEIGHT, 0, &FaceWeight);
    FcPatternGetInteger(F, FC_SLANT, 0, &Slant);
    return (FaceWeight >= FC_WEIGHT_DEMIBOLD) == (Weight >= 600) && (Slant != FC_SLANT_ROMAN) == Italic;
  };
  // The first pass accepts only the asked style, the second any: for a regular request, a regular
  // face with the character wins over a bold one earlier in the list.
  if (FcFontSet* Set = It->second->Set)
    for (bool AnyStyle : {false, true})
      for (int I = 0; I < Set->nfont; ++I) {
        FcPattern* F = Set->fonts[I];
        FcCharSet* Have = nullptr;
        if (IsTrueTypeFormat(F) && FcPatternGetCharSet(F, FC_CHARSET, 0, &Have) == FcResultMatch &&
            FcCharSetHasChar(Have, Code) && (AnyStyle || SameStyle(F)))
          return FromPattern(F);
      }
  return {};
}

}  // namespace

// Only this run's caches are emptied. The loaded configuration and the store of kept answers
// remain, so an answer may still come from the store.
void TFontMatcher::ResetCache() {
  std::lock_guard<std::mutex> G(CacheLock);
  Cache.clear();
  Fallbacks.clear();
  Families.reset();
}

// Call this before the first request: Config() reports the configuration to the store only while
// loading it, so a store set later would not be told.
void TFontMatcher::KeepAnswersIn(const std::filesystem::path& File, const std::string& Program) {
  std::lock_guard<std::mutex> G(LastingLock);
  Lasting = std::make_unique<TLastingFontAnswers>(File, Program);
}

// Does nothing when KeepAnswersIn was not called.
void TFontMatcher::SaveAnswers() {
  std::lock_guard<std::mutex> G(LastingLock);
  if (Lasting) Lasting->Save();
}

// Read only by the exit handler, so a call at any time before exit is early enough.
void TFontMatcher::ShareFontconfig() { FontconfigShared = true; }

}  // namespace quillamy
