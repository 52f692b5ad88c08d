// The translation check: every catalogue under commands/po against the English template and the
// table the program was built with. A translation must have every message, keep the English
// placeholders, hint bars, literal ampersands and file masks, give every caption of one menu or
// dialog its own accelerator, and fit its code page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "commands/built_in_languages.h"
#include "platform/base/code_pages.h"
#include "platform/base/unicode_strings.h"
#include "tests/support/run_tool.h"
#include "tools/make_language_tables/po_catalog.h"

namespace quillamy {
namespace {

// The tests join three sources by message number: the English template, each language's PO
// catalogue and the tables compiled into the program. CheckCatalogue reads one catalogue, compares
// each entry with the English text, then uses Scopes and Clashes to look for accelerators used
// twice, and returns its findings as lines of text. The remaining tests compare the compiled
// tables with the catalogues, with fixed samples and with what outside tools make of them. English
// has to be the last built-in language, since the loops over translations stop one short of the
// end.
const std::filesystem::path PoDir = QUILLAMY_PO_DIR;

// The message number is the entry's msgctxt. Entries without one, such as the PO header, are
// skipped.
std::map<int, std::string> EnglishTexts() {
  std::map<int, std::string> M;
  TPoCatalog Pot = TPoCatalog::Load(PoDir / "quillamy.pot");
  for (const TPoEntry& E : Pot.Entries())
    if (E.Context) M[std::stoi(*E.Context)] = E.Id;
  return M;
}

// The placeholders of a text in order ("%s", "%d"); a lone "%" as in "Gray-80%" is text.
std::vector<std::string> Placeholders(const std::string& S) {
  std::vector<std::string> Out;
  // Stopping one short of the end keeps S[i + 1] inside the text, so an empty text or a final "%"
  // yields nothing.
  for (size_t i = 0; i + 1 < S.size(); ++i)
    if (S[i] == '%' && (S[i + 1] == 's' || S[i + 1] == 'd' || S[i + 1] == '%')) {
      Out.push_back(S.substr(i, 2));
      // Steps over the second character as well, so that "%%s" counts as "%%" and does not also
      // yield "%s".
      ++i;
    }
  return Out;
}

// Counts occurrences that do not overlap: "&&&" holds "&&" once. What must not be empty, because
// the search moves on by its length.
size_t CountOf(const std::string& S, const std::string& What) {
  size_t N = 0;
  for (size_t P = S.find(What); P != std::string::npos; P = S.find(What, P + What.size())) ++N;
  return N;
}

// The accelerator characters of a caption (the characters after a single "&"), upper-cased.
std::vector<std::u16string> Accelerators(const std::string& Utf8) {
  // In UTF-16 a letter such as é is one unit, so the character after "&" can be taken whole. In
  // UTF-8 it would be two bytes.
  std::u16string S = Utf8ToUtf16(Utf8);
  std::vector<std::u16string> Out;
  for (size_t i = 0; i + 1 < S.size(); ++i) {
    if (S[i] != u'&') continue;
    // A doubled ampersand is literal text. Both characters are skipped, so "&&p - &Neu" gives N
    // and not P.
    if (S[i + 1] == u'&') {
      ++i;
      continue;
    }
    // Upper-casing makes "&d" and "&D" count as the same key. For example, é at E9 becomes C9, and
    // the Cyrillic letter at 43B becomes 41B. The division sign at F7 lies among the Latin-1 small
    // letters but has no capital, so it is left as it is.
    char16_t C = S[i + 1];
    // Case folding for the scripts of our tables: Latin-1 and Latin Extended-A pairs, Cyrillic
    // and ASCII; other scripts have no case.
    if (C >= u'a' && C <= u'z')
      C = C - u'a' + u'A';
    else if (C >= 0xE0 && C <= 0xFE && C != 0xF7)
      C -= 0x20;
    else if (C >= 0x100 && C <= 0x17F && (C & 1) && C != 0x131 && C != 0x138 && C != 0x149)
      C -= 1;
    else if (C >= 0x430 && C <= 0x44F)
      C -= 0x20;
    else if (C >= 0x450 && C <= 0x45F)
      C -= 0x50;
    Out.push_back(std::u16string(1, C));
  }
  return Out;
}

// The captions shown together: a menu, or one page of a dialog with its buttons.
struct TScope {
  // Used in the fault text alone, to tell a translator where the two captions meet.
  const char* Name;
  std::vector<int> Ids;
};
// The messages of the common dialog buttons. They show beside each page of a dialog, so their
// accelerators compete with those of the page.
const std::vector<int> Buttons = {204, 205, 206, 211};
// Both ends are included. Range(335, 340) gives those six messages followed by the four buttons,
// ten in all.
std::vector<int> Range(int A, int B, std::vector<int> Extra = Buttons) {
  std::vector<int> V;
  for (int i = A; i <= B; ++i) V.push_back(i);
  V.insert(V.end(), Extra.begin(), Extra.end());
  return V;
}
const std::vector<TScope>& Scopes() {
  // Menus list their messages one by one because the numbers do not run on, while dialog pages are
  // ranges. The Insert Symbol dialog replaces the default buttons to add message 207. Being local,
  // the list is built on first use, after Buttons exists.
  static const std::vector<TScope> S = {
      {"menu bar", {1, 2, 11, 6, 3, 7, 560, 8, 9}},
      {"File menu", {18, 20, 22, 24, 56, 26, 34, 28, 30, 10}},
      {"Edit menu", {46, 48, 36, 38, 40, 42, 44, 50, 52, 54, 188}},
      {"Insert menu", {58, 64, 110, 60, 62, 76}},
      {"Format menu", {162, 84, 66, 108, 90, 80, 202, 509}},
      {"Font menu", {162, 164, 166, 168, 170, 172, 174, 176, 178, 180, 182, 184, 186}},
      {"Paragraph menu", {84, 86, 88, 90, 92, 94, 96, 98, 100, 102, 104, 106, 108}},
      {"Line Spacing menu", {102, 104, 106}},
      {"Table menu", {531, 15, 126, 128, 146, 148, 16, 17}},
      {"Table Add menu", {110, 116, 118, 112, 114}},
      {"Table Delete menu", {124, 122, 120}},
      {"Table Select menu", {130, 134, 132, 136}},
      {"Cell alignment menu", {138, 140, 142, 144}},
      {"Cell borders menu", {150, 152, 154, 156, 158, 160}},
      {"spelling menu", {624, 625, 626}},
      {"colour popup", {283, 284, 285, 286}},
      {"Background dialog", Range(287, 297)},
      {"Fill Color dialog", Range(298, 306)},
      {"Font dialog, Font page", Range(308, 324)},
      {"Font dialog, Layout page", Range(325, 334)},
      {"Padding dialog", Range(335, 340)},
      {"Insert Hyperlink dialog", Range(341, 347)},
      {"Hyperlink Attributes dialog", Range(348, 355)},
      {"Insert Symbol dialog", Range(356, 362, {204, 205, 206, 207, 211})},
      {"Insert Table dialog", Range(363, 371)},
      {"Object Properties dialog, Image page", Range(379, 397)},
      {"Object Properties dialog, Line page", Range(398, 400)},
      {"Object Properties dialog, Table page", Range(401, 414)},
      {"Object Properties dialog, Rows page", Range(415, 418)},
      {"Object Properties dialog, Cells page", Range(419, 428)},
      {"Paste Special dialog", Range(429, 436)},
      {"Bullets and Numbering dialog", Range(437, 447)},
      {"Customize List dialog", Range(448, 480)},
      {"Paragraph Border dialog, Border page", Range(482, 496)},
      {"Paragraph Border dialog, Background page", Range(497, 502)},
      {"Paragraph dialog, Indents and Spacing page", Range(504, 525)},
      {"Paragraph dialog, Tabs page", Range(527, 541)},
      {"Paragraph dialog, Text Flow page", Range(542, 544)},
      {"Table border dialog", Range(559, 569)},
      {"Split Cells dialog", Range(570, 578)},
      {"Add Rows prompt", Range(579, 580)},
      {"Page Setup dialog, Page page", Range(582, 596)},
      {"Page Setup dialog, Header and Footer page", Range(597, 613)},
  };
  return S;
}

// The texts of a language that the design itself gives; they stand as given, clashes and all.
const std::map<std::string, std::map<int, std::string>>& GivenTexts() {
  // The outer key must match a built-in language's name exactly. CheckCatalogue demands these
  // texts and excuses them from the accelerator rules, and a later test compares them with the
  // compiled tables. Non-ASCII letters are written as UTF-8 bytes.
  static const std::map<std::string, std::map<int, std::string>> G = {
      {"German", {{1, "&Datei"}, {204, "Ok"}, {205, "Abbrechen"}, {211, "Hilfe"}}},
      {"Francais", {{1, "&Fichier"}, {204, "Valider"}, {205, "Annuler"}, {211, "Ai&de"}}},
      {"Spanish", {{1, "&Archivo"}, {204, "Aceptar"}, {205, "Cancelar"}, {211, "A&yuda"}}},
      {"Hungarian", {{1, "&File"}, {204, "Rendben"}, {205, "M\xC3\xA9gsem"}, {211, "Seg\xC3\xADts\xC3\xA9g"}}},
  };
  return G;
}

// Pairs of messages of one scope that share an accelerator.
std::set<std::pair<int, int>> Clashes(const std::function<std::string(int)>& Text, const TScope& Scope) {
  // Each pair is stored with the smaller number first, so the set for a translation can be looked
  // up directly in the set for English.
  std::set<std::pair<int, int>> Out;
  for (size_t a = 0; a < Scope.Ids.size(); ++a)
    for (size_t b = a + 1; b < Scope.Ids.size(); ++b) {
      int A = Scope.Ids[a], B = Scope.Ids[b];
      // A message listed twice in a scope does not clash with itself.
      if (A == B) continue;
      auto KA = Accelerators(Text(A)), KB = Accelerators(Text(B));
      // A caption may carry more than one accelerator, as "&Cell &spacing:" does, so one shared
      // character among them is enough for a clash.
      for (const auto& K : KA)
        if (std::find(KB.begin(), KB.end(), K) != KB.end()) Out.insert({std::min(A, B), std::max(A, B)});
    }
  return Out;
}

// Everything wrong with one catalogue, one line per fault.
std::vector<std::string> CheckCatalogue(const TBuiltInLanguage& L, const std::map<int, std::string>& English) {
  // Faults are collected and not asserted one at a time, so a single run shows a translator the
  // whole list.
  std::vector<std::string> Faults;
  auto Fault = [&](int Id, const std::string& What) {
    Faults.push_back(std::string(L.Catalogue) + " message " + std::to_string(Id) + ": " + What);
  };
  TPoCatalog Po = TPoCatalog::Load(PoDir / L.Catalogue);
  auto CpText = Po.HeaderField("X-Code-Page");
  // A missing header field gives 0, which the next line reports because it differs from the
  // table's code page.
  unsigned Cp = CpText ? static_cast<unsigned>(std::stoul(*CpText)) : 0;
  if (Cp != *L.CodePage) Fault(0, "the header's X-Code-Page is not the table's code page");
  if (Po.HeaderField("Content-Type") != "text/plain; charset=UTF-8") Fault(0, "the catalogue is not UTF-8");

  std::map<int, std::string> Tr;
  for (const TPoEntry& E : Po.Entries()) {
    if (!E.Context) continue;
    // The number is turned back into text below and compared with the context, so that "12x" or
    // "012" is refused and not taken for message 12.
    int Id = std::atoi(E.Context->c_str());
    auto En = English.find(Id);
    if (En == English.end() || std::to_string(Id) != *E.Context) {
      Fault(Id, "no such message (msgctxt \"" + *E.Context + "\")");
      continue;
    }
    if (Tr.count(Id)) Fault(Id, "translated twice");
    // The entry is still kept after this fault, so its translation goes through the remaining
    // checks too.
    if (E.Id != En->second) Fault(Id, "its msgid is not the English text (a stale entry)");
    // Empty and fuzzy entries never enter Tr, so the loop over the English messages reports them
    // as not translated.
    if (E.Str.empty() || E.HasFlag("fuzzy")) continue;
    Tr[Id] = E.Str;
  }
  // A copy, empty for a language without given texts, so it can be indexed freely below.
  auto Given = GivenTexts().count(L.Name) ? GivenTexts().at(L.Name) : std::map<int, std::string>();
  // Walks the English messages and not the catalogue's, because a missing translation can only be
  // noticed from this side.
  for (const auto& [Id, En] : English) {
    auto It = Tr.find(Id);
    if (It == Tr.end()) {
      Fault(Id, "not translated");
      continue;
    }
    const std::string& T = It->second;
    if (Given.count(Id) && Given[Id] != T) Fault(Id, "is not the given text \"" + Given[Id] + "\"");
    // The order counts as well as the number: "%d" before "%s" does not match "%s" before "%d".
    if (Placeholders(T) != Placeholders(En)) Fault(Id, "its placeholders differ from English: \"" + T + "\"");
    if (CountOf(T, "|") != CountOf(En, "|")) Fault(Id, "its \"|\" separators differ from English");
    if (CountOf(T, "&&") != CountOf(En, "&&")) Fault(Id, "its literal \"&&\" differ from English");
    // Each literal "&&" adds two to the count of "&", so a larger count means that a real
    // accelerator is present. "&&p - &Neu" has three against two. A given text may lack one.
    if (CountOf(En, "&") > CountOf(En, "&&") * 2 && Accelerators(T).empty() && !Given.count(Id))
      Fault(Id, "the English caption has an accelerator, the translation none: \"" + T + "\"");
    // These messages are file filters. The description before the first bar may be translated, but
    // the rest has to stay: in message 234 that is "|*.htm;*.html".
    if (Id >= 226 && Id <= 234 && T.substr(T.find('|')) != En.substr(En.find('|')))
      Fault(Id, "the file mask differs from English");
    bool UsedDefault = false;
    std::u16string U = Utf8ToUtf16(T);
    // A code page of 0 falls back to 1252, so that the other messages can still be checked.
    // UsedDefault reports a character that the code page lacks, and converting back to UTF-8 below
    // catches text that did not decode cleanly.
    UnicodeToCodePage(U, Cp ? Cp : 1252, &UsedDefault);
    if (UsedDefault || Utf16ToUtf8(U) != T)
      Fault(Id, "does not fit code page " + std::to_string(Cp) + ": \"" + T + "\"");
  }
  // Accelerators: a clash the English captions do not have, and that no given text forces.
  auto EnText = [&](int Id) { return English.count(Id) ? English.at(Id) : std::string(); };
  // An untranslated message takes part with its English caption, so a translation can clash with
  // it too.
  auto TrText = [&](int Id) { return Tr.count(Id) ? Tr.at(Id) : EnText(Id); };
  for (const TScope& S : Scopes()) {
    // Clashes already present in English are excused when the same two messages clash in the
    // translation. A new pair is a fault unless one of its texts is given.
    auto EnClashes = Clashes(EnText, S);
    for (const auto& P : Clashes(TrText, S)) {
      if (EnClashes.count(P) || Given.count(P.first) || Given.count(P.second)) continue;
      Fault(P.first, std::string("shares its accelerator with message ") + std::to_string(P.second) + " in the " +
                         S.Name + ": \"" + TrText(P.first) + "\", \"" + TrText(P.second) + "\"");
    }
  }
  return Faults;
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::ostringstream S;
  for (const auto& L : Lines) S << L << "\n";
  return S.str();
}

TEST(Translations, TemplateHoldsEveryMessageOnce) {
  TPoCatalog Pot = TPoCatalog::Load(PoDir / "quillamy.pot");
  std::set<int> Ids;
  for (const TPoEntry& E : Pot.Entries())
    if (E.Context) {
      // The insertion fails when the number is already in the set, which is how a message listed
      // twice shows up.
      EXPECT_TRUE(Ids.insert(std::stoi(*E.Context)).second) << *E.Context;
    }
  // Together with the lowest and highest numbers below, this rules out gaps: if there were nine
  // different numbers from 1 to 9, each would have to be there.
  EXPECT_EQ(Ids.size(), LanguageMessageCount - 1u);
  EXPECT_EQ(*Ids.begin(), 1);
  EXPECT_EQ(*Ids.rbegin(), LanguageMessageCount - 1);
}

// The parameter is the index of a language in BuiltInLanguages().
class CatalogueCheck : public ::testing::TestWithParam<int> {};

TEST_P(CatalogueCheck, IsCompleteKeepsPlaceholdersAndAcceleratorsAndFitsItsCodePage) {
  // English is read afresh from the template, so the catalogue is measured against the current
  // texts.
  const TBuiltInLanguage& L = BuiltInLanguages()[GetParam()];
  auto Faults = CheckCatalogue(L, EnglishTexts());
  EXPECT_TRUE(Faults.empty()) << Faults.size() << " faults:\n" << Joined(Faults);
}

TEST_P(CatalogueCheck, BuiltTableIsTheCatalogueInItsCodePage) {
  const TBuiltInLanguage& L = BuiltInLanguages()[GetParam()];
  TPoCatalog Po = TPoCatalog::Load(PoDir / L.Catalogue);
  auto English = EnglishTexts();
  // Messages count from 1, so slot 0 is an empty placeholder and the loop below skips it.
  EXPECT_STREQ(L.Messages[0], "");
  for (int Id = 1; Id < LanguageMessageCount; ++Id) {
    // A message without a translation is expected to hold the English text in the built table.
    std::string Expected = TranslationOf(Po, std::to_string(Id)).value_or(English[Id]);
    // The table's bytes are decoded before comparing, so a mismatch is printed as readable text.
    EXPECT_EQ(Utf16ToUtf8(CodePageToUnicode(L.Messages[Id], *L.CodePage)), Expected) << L.Name << " " << Id;
  }
}

std::string LanguageTestName(const ::testing::TestParamInfo<int>& Info) {
  std::string S = BuiltInLanguages()[Info.param].Catalogue;
  // The name is cut at the first dot, because a parameterized test's name may not contain one.
  S = S.substr(0, S.find('.'));
  return S;
}
// The end of the range is not included, so the last language, English, is left out. It has no
// catalogue to check.
INSTANTIATE_TEST_SUITE_P(Languages, CatalogueCheck, ::testing::Range(0, BuiltInLanguageCount - 1), LanguageTestName);

TEST(Translations, EnglishTableIsTheTemplate) {
  const TBuiltInLanguage& En = BuiltInLanguages()[BuiltInLanguageCount - 1];
  // Ends the test if the last language is not English, since the comparisons below would then mean
  // nothing.
  ASSERT_STREQ(En.Name, "English (US)");
  EXPECT_EQ(*En.CodePage, 1252u);
  // No conversion is made here, so the table's code page bytes must equal the template's UTF-8
  // bytes, as they do for ASCII text.
  for (const auto& [Id, Text] : EnglishTexts()) EXPECT_EQ(En.Messages[Id], Text) << Id;
}

// Messages of the design's own English table, byte for byte.
TEST(Translations, EnglishTableHoldsTheDesignsTexts) {
  const char* const* M = EnglishMessages;
  // The samples favour texts that are easily damaged: a double space, carriage returns, a lone
  // percent sign, an empty hint after the bar, and doubled ampersands.
  const std::vector<std::pair<int, std::string>> Cases = {
      {1, "&File"},
      {19, "New|Creates a new blank document"},
      {75, "Fill Color|Changes background color of  text, paragraph, cell, table or document"},
      {204, "OK"},
      {223,
       "Error loading file.\r\rPossible reasons:\r- format of this file is not supported by this application;\r- "
       "the file is corrupted;\r- the file is opened and locked by another application."},
      {234, "HTML - Simplified (*.htm;*.html)|*.htm;*.html"},
      {236, "Search string '%s' not found."},
      {250, "Gray-80%"},
      {346, "Cannot navigate to \"%s\""},
      {393, "Default size: %d x %d"},
      {405, "&Cell &spacing:"},
      {455, "Insert Number|"},
      {509, "Spacing"},
      {613,
       "Special character combinations:\r&&p - page number; &&P - count of pages; &&d - current date; &&t - "
       "current time."},
      {626, "&Add to Dictionary"},
  };
  for (const auto& [Id, Text] : Cases) EXPECT_EQ(M[Id], Text) << Id;
}

// The rows the design gives for four languages, byte for byte in their code pages.
TEST(Translations, TellingRowsAreTheDesignsTexts) {
  for (const auto& [Name, Rows] : GivenTexts()) {
    const TBuiltInLanguage* L = nullptr;
    for (int i = 0; i < BuiltInLanguageCount; ++i)
      if (BuiltInLanguages()[i].Name == Name) L = &BuiltInLanguages()[i];
    // The pointer is used in the loop below, so a name that matches no language has to end the
    // test.
    ASSERT_NE(L, nullptr) << Name;
    // The expected text is converted to the language's code page, so the comparison is made on the
    // bytes the program holds.
    for (const auto& [Id, Utf8] : Rows)
      EXPECT_EQ(L->Messages[Id], UnicodeToCodePage(Utf8ToUtf16(Utf8), *L->CodePage)) << Name << " " << Id;
  }
  // "Mégsem" in code page 1250.
  EXPECT_STREQ(HungarianMessages[205], "M\xE9gsem");
}

// The catalogues as gettext's own checker sees them: valid PO, matching format directives,
// one accelerator where English has one.
TEST(Translations, GettextAcceptsEveryCatalogue) {
  for (int i = 0; i < BuiltInLanguageCount - 1; ++i) {
    // The compiled output is thrown away, since only the exit status and the messages matter. The
    // quotes keep the shell from reading "&" as its own operator.
    auto R = testing::RunTool("msgfmt --check --check-accelerators='&' -o /dev/null " +
                              testing::Quote(PoDir / BuiltInLanguages()[i].Catalogue));
    EXPECT_EQ(R.Status, 0) << BuiltInLanguages()[i].Catalogue << "\n" << R.Output;
  }
}

std::string Hex(const std::string& Bytes) {
  static const char* Digits = "0123456789abcdef";
  std::string Out;
  // Reading each byte as unsigned keeps the shift from giving a negative index: E9 becomes "e9".
  for (unsigned char C : Bytes) {
    Out += Digits[C >> 4];
    Out += Digits[C & 15];
  }
  return Out;
}

// Every built table, decoded by Python's codecs, gives back its catalogue's texts.
TEST(Translations, BuiltTablesDecodeWithAnotherImplementation) {
  // The process number keeps test processes running at the same time from writing to one file.
  const auto Dump = std::filesystem::temp_directory_path() / ("quillamy_tables_" + std::to_string(::getpid()) + ".txt");
  {
    // The inner block closes the stream, so the dump is complete on disk before the script reads
    // it.
    std::ofstream Out(Dump);
    for (int i = 0; i < BuiltInLanguageCount - 1; ++i) {
      const TBuiltInLanguage& L = BuiltInLanguages()[i];
      TPoCatalog Po = TPoCatalog::Load(PoDir / L.Catalogue);
      for (int Id = 1; Id < LanguageMessageCount; ++Id) {
        auto T = TranslationOf(Po, std::to_string(Id));
        // Stricter than the table test above, which accepts English in place of a missing
        // translation.
        ASSERT_TRUE(T) << L.Catalogue << " " << Id;
        // One message to a line: code page, table bytes, catalogue text. Hex keeps spaces and
        // carriage returns inside the texts from breaking up the fields.
        Out << *L.CodePage << " " << Hex(L.Messages[Id]) << " " << Hex(*T) << "\n";
      }
    }
  }
  auto R =
      testing::RunTool("python3 " + testing::Quote(std::filesystem::path(QUILLAMY_TESTS_DIR) / "decode_tables.py") +
                       " " + testing::Quote(Dump));
  // The dump is removed before the result is checked. The script's output, kept in R, is what
  // explains a failure.
  std::filesystem::remove(Dump);
  EXPECT_EQ(R.Status, 0) << R.Output;
}

// The check itself finds each kind of fault.
TEST(Translations, CheckFindsEachKindOfFault) {
  EXPECT_EQ(Placeholders("Gray-80%"), std::vector<std::string>{});
  EXPECT_EQ(Placeholders("%d x %d 100%% %s"), (std::vector<std::string>{"%d", "%d", "%%", "%s"}));
  EXPECT_EQ(Accelerators("&&p - &Neu"), std::vector<std::u16string>{u"N"});
  // A Cyrillic caption with the ampersand inside the word: the small letter at 43B has to come out
  // as 41B.
  EXPECT_EQ(Accelerators("\xD0\xA4\xD0\xB0\xD0\xB9&\xD0\xBB"), std::vector<std::u16string>{u"\x041B"});
  EXPECT_EQ(Accelerators("&\xC3\xA9"), std::vector<std::u16string>{u"\x00C9"});
  TScope S{"test", {1, 2, 3}};
  std::map<int, std::string> T = {{1, "&Datei"}, {2, "&Drucken"}, {3, "&Ende"}};
  // The first two captions share D and the third has E, so exactly one pair is expected.
  auto Found = Clashes([&](int Id) { return T[Id]; }, S);
  EXPECT_EQ(Found, (std::set<std::pair<int, int>>{{1, 2}}));
}

}  // namespace
}  // namespace quillamy
