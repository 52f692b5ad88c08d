// Runs before every other test (a CTest fixture): the pinned fonts configuration is the one in
// use, each face the tests lay text out with is installed, and the Windows names resolve to
// their stand-ins. A missing face is named with the Debian package that installs it, so a
// machine without it fails here, clearly, instead of in layout numbers further on.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Family and Style must both match one installed font; Package only serves the message that tells
// how to install it.
struct TFace {
  const char* Family;
  const char* Style;
  const char* Package;
};

// The faces the tests rely on, by package (scripts/packages.txt installs them).
constexpr TFace Faces[] = {
    {"Liberation Sans", "Regular", "fonts-liberation2"},
    {"Liberation Sans", "Bold", "fonts-liberation2"},
    {"Liberation Sans", "Italic", "fonts-liberation2"},
    {"Liberation Sans", "Bold Italic", "fonts-liberation2"},
    {"Liberation Serif", "Regular", "fonts-liberation2"},
    {"Liberation Serif", "Bold", "fonts-liberation2"},
    {"Liberation Serif", "Italic", "fonts-liberation2"},
    {"Liberation Serif", "Bold Italic", "fonts-liberation2"},
    {"Liberation Mono", "Regular", "fonts-liberation2"},
    {"Liberation Mono", "Bold", "fonts-liberation2"},
    {"Liberation Mono", "Italic", "fonts-liberation2"},
    {"Liberation Mono", "Bold Italic", "fonts-liberation2"},
    {"DejaVu Sans", "Book", "fonts-dejavu-core"},
    {"DejaVu Sans", "Bold", "fonts-dejavu-core"},
    {"DejaVu Serif", "Book", "fonts-dejavu-core"},
    {"DejaVu Serif", "Bold", "fonts-dejavu-core"},
    {"DejaVu Sans Mono", "Book", "fonts-dejavu-core"},
    {"DejaVu Serif", "Italic", "fonts-dejavu-extra"},
    {"DejaVu Math TeX Gyre", "Regular", "fonts-dejavu-extra"},
    {"Droid Sans Fallback", "Regular", "fonts-droid-fallback"},
    {"Symbola", "Regular", "fonts-symbola"},
    {"NanumGothic", "Regular", "fonts-nanum"},
    {"NanumMyeongjo", "Regular", "fonts-nanum"},
    {"Lohit Devanagari", "Regular", "fonts-lohit-deva"},
    {"Garuda", "Regular", "fonts-tlwg-garuda-ttf"},
    {"FreeSerif", "Regular", "fonts-freefont-ttf"},
    {"FreeSans", "Regular", "fonts-freefont-ttf"},
};

// Name is what a document asks for, Family the first family name of the font that fontconfig must
// pick for it.
struct TAlias {
  const char* Name;
  const char* Family;
};

constexpr TAlias Aliases[] = {{"Arial", "Liberation Sans"},       {"Times New Roman", "Liberation Serif"},
                              {"Courier New", "Liberation Mono"}, {"sans-serif", "DejaVu Sans"},
                              {"serif", "DejaVu Serif"},          {"monospace", "DejaVu Sans Mono"}};

// Lists the fonts that have both the family and the style. Listing, unlike matching, puts no
// similar font in place of a missing one, so an absent face gives an empty set and false.
bool Installed(FcConfig* Config, const TFace& F) {
  FcPattern* P = FcPatternCreate();
  FcPatternAddString(P, FC_FAMILY, reinterpret_cast<const FcChar8*>(F.Family));
  FcPatternAddString(P, FC_STYLE, reinterpret_cast<const FcChar8*>(F.Style));
  // Only the number of fonts found counts, so one property is enough; the null ends the variable
  // argument list.
  FcObjectSet* Os = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* Set = FcFontList(Config, P, Os);
  const bool Found = Set && Set->nfont > 0;
  if (Set) FcFontSetDestroy(Set);
  FcObjectSetDestroy(Os);
  FcPatternDestroy(P);
  return Found;
}

// Asks as a program laying out text would: the configuration's rules rewrite the pattern, then the
// best match is taken. Empty when nothing matches, which differs from each expected family and so
// counts as a failure.
std::string MatchedFamily(FcConfig* Config, const char* Name) {
  FcPattern* P = FcPatternCreate();
  FcPatternAddString(P, FC_FAMILY, reinterpret_cast<const FcChar8*>(Name));
  // FcFontMatch applies neither substitution itself. Without this one the aliases of the
  // configuration would have no effect; the defaults then fill in only what is still unset.
  FcConfigSubstitute(Config, P, FcMatchPattern);
  FcDefaultSubstitute(P);
  FcResult Result;
  FcPattern* Found = FcFontMatch(Config, P, &Result);
  std::string Family;
  FcChar8* F = nullptr;
  // F points into Found, so the name is copied before Found is destroyed.
  if (Found && FcPatternGetString(Found, FC_FAMILY, 0, &F) == FcResultMatch) Family = reinterpret_cast<char*>(F);
  if (Found) FcPatternDestroy(Found);
  FcPatternDestroy(P);
  return Family;
}

}  // namespace

int main(int Argc, char** Argv) {
  const char* Pinned = Argc > 1 ? Argv[1] : nullptr;
  const char* InUse = std::getenv("FONTCONFIG_FILE");
  // The paths are compared as text: another spelling of the same file is refused too, as is a run
  // without an argument.
  if (!Pinned || !InUse || std::string(InUse) != Pinned) {
    std::printf("FONTCONFIG_FILE is %s, not the pinned %s: run the tests through CTest\n", InUse ? InUse : "unset",
                Pinned ? Pinned : "(none given)");
    return 1;
  }
  // This configuration is not made the current one, so it is passed to each call below and
  // released here.
  FcConfig* Config = FcInitLoadConfigAndFonts();
  if (!Config) {
    std::printf("fontconfig cannot load %s\n", Pinned);
    return 1;
  }
  // Counts absent faces and wrongly resolved names alike. Nothing stops at the first, so one run
  // reports them all: two absent faces and one wrong name give 3 and exit code 1.
  int Missing = 0;
  for (const TFace& F : Faces)
    if (!Installed(Config, F)) {
      std::printf("Missing font face \"%s %s\": install the Debian package %s (./test installs it)\n", F.Family,
                  F.Style, F.Package);
      ++Missing;
    }
  for (const TAlias& A : Aliases)
    if (const std::string Got = MatchedFamily(Config, A.Name); Got != A.Family) {
      std::printf("\"%s\" resolves to \"%s\", not to \"%s\"\n", A.Name, Got.c_str(), A.Family);
      ++Missing;
    }
  FcConfigDestroy(Config);
  FcFini();
  // The number printed is that of the faces alone, though the names must have resolved as well to
  // get here.
  if (Missing == 0) std::printf("All %zu test font faces are installed\n", std::size(Faces));
  return Missing == 0 ? 0 : 1;
}
