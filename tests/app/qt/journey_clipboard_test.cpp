// Journeys of words going in and out of the document window: a double-click takes a word, what
// another program put on the clipboard (RTF, HTML) pastes with its formatting, and Insert File
// reads another program's RTF with every script's letters. Each case is a journey of its own
// (one main window per run, as in the program).
#include <gtest/gtest.h>

#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

fs::path FixturePath(const char* Name) { return fs::path(QUILLAMY_TEST_DATA) / "journeys" / Name; }

QByteArray Fixture(const char* Name) {
  std::ifstream In(FixturePath(Name), std::ios::binary);
  const std::string S((std::istreambuf_iterator<char>(In)), {});
  return QByteArray(S.data(), qsizetype(S.size()));
}

// --- Double-click ------------------------------------------------------------------------------

// The words are typed up to the point that is double-clicked, then the rest of the line.
struct TWordCase {
  const char* Name;
  const char16_t* Before;
  const char16_t* After;
  const char* Word;
  const char* Result;  // after "X" is typed over the word
};
void PrintTo(const TWordCase& C, std::ostream* Os) { *Os << C.Name; }

class DoubleClickJourney : public TJourney, public ::testing::WithParamInterface<TWordCase> {};

TEST_P(DoubleClickJourney, SelectsTheWord) {
  const TWordCase& C = GetParam();
  Start();
  QGuiApplication::clipboard()->clear();
  Type(C.Before);
  const QPoint OnWord = CaretPoint();
  Type(C.After);
  DoubleClick(OnWord);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), C.Word);
  Type(u"X");
  EXPECT_EQ(SavedText(), C.Result);
}

INSTANTIATE_TEST_SUITE_P(Words, DoubleClickJourney,
                         ::testing::Values(TWordCase{"FirstWord", u"al", u"pha beta gamma", "alpha", "X beta gamma"},
                                           TWordCase{"MiddleWord", u"alpha be", u"ta gamma", "beta", "alpha X gamma"},
                                           TWordCase{"LastWord", u"alpha beta gam", u"ma", "gamma", "alpha beta X"}),
                         [](const ::testing::TestParamInfo<TWordCase>& Info) { return std::string(Info.param.Name); });

// --- Another program's clipboard ---------------------------------------------------------------

struct TPasteCase {
  const char* Name;
  const char* Mime;
  const char* File;
};
void PrintTo(const TPasteCase& C, std::ostream* Os) { *Os << C.Name; }

class PasteJourney : public TJourney, public ::testing::WithParamInterface<TPasteCase> {};

// The letters of every script, the words in their paragraphs, bold and italic; the plain text
// beside the rich format is not what comes in; one Undo removes it.
TEST_P(PasteJourney, KeepsLettersAndFormatting) {
  const TPasteCase& C = GetParam();
  Start();
  SetClipboard({{C.Mime, Fixture(C.File)}, {"text/plain", "plain fallback"}});
  Key(Qt::Key_V, Qt::ControlModifier);
  const auto Saved = SaveAndLoad();
  TCustomRVData& D = Saved->Document();
  const std::string T = Text(D);
  EXPECT_NE(T.find("Plain words from elsewhere."), std::string::npos) << T;
  EXPECT_NE(T.find("Καλημέρα κόσμε and Привет мир."), std::string::npos) << T;
  EXPECT_EQ(T.find('?'), std::string::npos) << T;
  EXPECT_EQ(T.find("plain fallback"), std::string::npos) << T;
  // "Strong" bold, "slanted" italic, the rest neither.
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const std::string Item = Utf16ToUtf8(D.GetItemTextW(I));
    if (D.GetItemStyle(I) < 0) continue;
    const TFontInfo& F = *Saved->Style().TextStyles().Items(D.GetItemStyle(I));
    SCOPED_TRACE(Item);
    EXPECT_EQ(F.Style.Contains(fsBold), Item == "Strong");
    EXPECT_EQ(F.Style.Contains(fsItalic), Item == "slanted");
  }
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(Engine().EditData()), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, PasteJourney,
                         ::testing::Values(TPasteCase{"Rtf", "text/rtf", "pasted.rtf"},
                                           TPasteCase{"Html", "text/html", "pasted.html"}),
                         [](const ::testing::TestParamInfo<TPasteCase>& Info) { return std::string(Info.param.Name); });

class PasteHtmlJourney : public TJourney {};

// A page with a heading, a link and two lists, as a browser offers it beside its plain text:
// the heading stays a bold heading, the link a link to its address, the list items items.
TEST_F(PasteHtmlJourney, KeepsHeadingsLinksAndLists) {
  Start();
  SetClipboard({{"text/html", Fixture("pasted_rich.html")}, {"text/plain", "plain fallback"}});
  Key(Qt::Key_V, Qt::ControlModifier);
  const auto Saved = SaveAndLoad();
  TCustomRVData& D = Saved->Document();
  const std::string T = Text(D);
  EXPECT_EQ(T.find("plain fallback"), std::string::npos) << T;
  const auto Font = [&](int I) -> const TFontInfo& { return *Saved->Style().TextStyles().Items(D.GetItemStyle(I)); };
  int Heading = -1, Plain = -1, Link = -1, Markers = 0;
  std::vector<std::string> Items;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    if (D.GetItemStyle(I) == rvsListMarker) ++Markers;
    if (D.GetItemStyle(I) < 0) continue;
    const std::string Item = Utf16ToUtf8(D.GetItemTextW(I));
    if (Item == "Harbour notes") Heading = I;
    if (Item.starts_with("Plain words with")) Plain = I;
    if (Item == "link to the port") Link = I;
    if (Item.starts_with("first point") || Item.starts_with("numbered two")) Items.push_back(Item);
  }
  ASSERT_GE(Heading, 0) << T;
  ASSERT_GE(Plain, 0) << T;
  ASSERT_GE(Link, 0) << T;
  EXPECT_TRUE(Font(Heading).Style.Contains(fsBold));
  EXPECT_GT(Font(Heading).Size, Font(Plain).Size);
  EXPECT_FALSE(Font(Plain).Style.Contains(fsBold));
  EXPECT_TRUE(Font(Link).Jump);
  EXPECT_EQ(D.GetItemTag(Link).AsString(), "https://example.org/port");
  EXPECT_EQ(Markers, 4) << T;
  EXPECT_EQ(Items.size(), 2u) << T;
}

// --- Insert File ---------------------------------------------------------------------------------

class InsertFileJourney : public TJourney {};

// F5, the RTF filter and the file's path in the file dialog: another program's RTF with Greek
// and Cyrillic words comes in whole.
TEST_F(InsertFileJourney, ReadsEveryScriptOfRtf) {
  Start();
  const fs::path File = FixturePath("pasted.rtf");
  const TAnswer Name = SaveFileAs(File);
  WhenModal([&](QWidget& Dialog) {
    if (auto* Files = qobject_cast<QFileDialog*>(&Dialog))
      for (const QString& F : Files->nameFilters())
        if (F.contains("*.rtf")) Files->selectNameFilter(F);
    Name(Dialog);
  });
  Key(Qt::Key_F5);
  BackToTheWindow();
  const std::string T = SavedText();
  EXPECT_NE(T.find("Καλημέρα κόσμε and Привет мир."), std::string::npos) << T;
  EXPECT_EQ(T.find('?'), std::string::npos) << T;
}

}  // namespace
}  // namespace quillamy::test
