/*
 * Checks how plain text becomes document items and how items become plain text again, in 8-bit and
 * UTF-16 form. Text goes in through the AddTextBlock and LoadText families and comes out through
 * SaveTextToStream and SaveText; the items between are checked through Describe or item by item.
 * Tests on the TextIo fixture share one style sheet and one container, while table-driven tests
 * build a new container for each row so that rows cannot affect one another. Containers hold a
 * plain pointer to their sheet, so the sheet has to be created first and outlive them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "model/rv_data.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "rvf_test_data.h"
#include "test_rv_data.h"

namespace quillamy::test {
namespace {

// One line of the loaded document per item: "P" paragraph start, "L" line break, "C"
// continuation, "B" page break; then the item text (8-bit form) or "<tab>".
std::string Describe(const TCustomRVData& D) {
  // Continuation is tested before line break, and paragraph start is what remains. A page break
  // adds its letter after that, so "PB1:b|" is a paragraph start with a page break, paragraph
  // style 1 and text "b".
  std::string R;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const TCustomRVItemInfo* It = D.GetItem(I);
    R += It->GetContinuesPara() ? "C" : It->GetLineBreakBefore() ? "L" : "P";
    if (It->GetPageBreakBefore()) R += "B";
    R += std::to_string(It->ParaNo) + ":";
    R += It->StyleNo == rvsTab ? "<tab>" : D.GetItemTextA(I);
    R += "|";
  }
  return R;
}

// Sets SpacesInTab to 0 in place of the 4 from MakeStyle, so that tabs come in as tab items; a
// test that wants spaces sets its own number.
class TextIo : public ::testing::Test {
 protected:
  TextIo() { Style->SpacesInTab = 0; }
  // Saves the whole document, not a selection, with a line width of 80. The bytes are taken from
  // the stream's memory, so its position after writing does not matter.
  std::string Save(bool Unicode, bool Signature, bool TextOnly = false) {
    TMemoryStream S;
    EXPECT_TRUE(Data.SaveTextToStream("", S, 80, false, TextOnly, Unicode, Signature));
    return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.GetSize()));
  }
  // Must stay declared before Data: members are built in this order and destroyed in reverse, and
  // Data keeps the raw pointer.
  std::unique_ptr<TRVStyle> Style = MakeStyle();
  TTestRVData Data{Style.get()};
};

TEST_F(TextIo, EightBitLineEnds) {
  struct Case {
    std::string In;
    std::string Out;
  };
  // A mixed pair, "\r\n" or "\n\r", is one line end, but a repeated character is two, so "\r\r"
  // yields three empty items. A line end at the very end opens an empty last item. The first item
  // takes paragraph style 0 and later paragraphs style 1. The vertical tab stays inside the text,
  // and a tab splits it into three items of one paragraph.
  const Case Cases[] = {
      {"a\r\nb", "P0:a|P1:b|"},     {"a\n\rb", "P0:a|P1:b|"}, {"a\r\n", "P0:a|P1:|"}, {"\r\r", "P0:|P1:|P1:|"},
      {"a\n\nb", "P0:a|P1:|P1:b|"}, {"a\fb", "P0:a|PB1:b|"},  {"a\vb", "P0:a\vb|"},   {"a\tb", "P0:a|C0:<tab>|C0:b|"},
  };
  for (const Case& C : Cases) {
    TTestRVData D{Style.get()};
    EXPECT_TRUE(D.AddTextBlock(C.In, 0, 0, 1, false, true, 0));
    EXPECT_EQ(Describe(D), C.Out) << C.In;
  }
}

// Paragraph number -1 makes "a" continue the paragraph of "x", and in single-paragraph mode the
// line end turns into a line break. The flag must read true afterwards, or later additions would
// stop opening paragraphs.
TEST_F(TextIo, SingleParagraphAndContinuation) {
  Data.AddText("x", 0, 0);
  ASSERT_TRUE(Data.AddTextBlock("a\r\nb", 0, -1, 0, true, true, 0));
  EXPECT_EQ(Describe(Data), "P0:x|C0:a|L0:b|");
  EXPECT_TRUE(Data.GetAddAsParagraphs());
}

// The tab becomes exactly eight spaces within one item. It is a fixed count and not a column stop,
// which would give seven after the "a".
TEST_F(TextIo, TabsStayAsSpacesWhenTheSheetAsksForThem) {
  Style->SpacesInTab = 8;
  ASSERT_TRUE(Data.AddTextBlock("a\tb", 0, 0, 0, false, true, 0));
  EXPECT_EQ(Describe(Data), "P0:a        b|");
}

class TNoPageBreaks : public TTestRVData {
 public:
  using TTestRVData::TTestRVData;
  bool SupportsPageBreaks() const override { return false; }
};

// The form feed still ends the paragraph; only the page break mark, "B" in Describe, is gone.
TEST_F(TextIo, FormFeedWithoutPageBreakSupportIsAPlainParagraph) {
  TNoPageBreaks D{Style.get()};
  ASSERT_TRUE(D.AddTextBlock("a\fb", 0, 0, 0, false, true, 0));
  EXPECT_EQ(Describe(D), "P0:a|P0:b|");
}

TEST_F(TextIo, StreamLoaders) {
  TMemoryStream Empty;
  EXPECT_TRUE(Data.LoadTextFromStream(Empty, 0, 0, false));
  EXPECT_EQ(Data.GetItemCount(), 0);

  TMemoryStream S;
  // The explicit length keeps the zero byte, at which a plain literal would end. The loader turns
  // that byte into "?".
  S.WriteString(std::string("a\0b", 3));
  S.SetPosition(0);
  ASSERT_TRUE(Data.LoadTextFromStream(S, 0, 0, false));
  EXPECT_EQ(Describe(Data), "P0:a?b|");

  // Three bytes cannot be a whole number of UTF-16 units, so the call throws.
  EXPECT_THROW(Data.AddTextBlockW("abc", 1, 0, 0, false), EViruZoviError);
}

TEST_F(TextIo, UnicodeInputWithAndWithoutMark) {
  // Line ends of five items: "\r\n" and U+2029 start a paragraph, U+2028 and the vertical tab only
  // a line. In 8-bit input the vertical tab stays in the text instead.
  const std::u16string Body = u"\u0416a\r\nb\u2028c\u2029d\ve";
  for (const std::u16string& In : {Body, u"\uFEFF" + Body}) {
    TTestRVData D{Style.get()};
    D.AddTextBlockW(Raw(In), 1, 0, 0, false);
    ASSERT_EQ(D.GetItemCount(), 5);
    EXPECT_EQ(D.GetItemTextW(0), u"\u0416a");
    const bool Para[] = {true, true, false, true, false};
    for (int I = 0; I < 5; ++I) EXPECT_EQ(D.IsParaStart(I), Para[I]) << I;
  }
  // A mark with nothing after it still adds one empty item, whereas empty input that continues a
  // paragraph adds none.
  TTestRVData MarkOnly{Style.get()};
  MarkOnly.AddTextBlockW(Raw(u"\uFEFF"), 1, 0, 0, false);
  ASSERT_EQ(MarkOnly.GetItemCount(), 1);
  EXPECT_EQ(MarkOnly.GetItemTextW(0), u"");
  TTestRVData Continuing{Style.get()};
  Continuing.AddTextBlockW("", 1, -1, 0, false);
  EXPECT_EQ(Continuing.GetItemCount(), 0);
}

TEST_F(TextIo, UnicodeSingleParagraph) {
  Data.AddTextBlockW(Raw(u"a\nb\nc"), 1, 0, 0, true);
  ASSERT_EQ(Data.GetItemCount(), 3);
  EXPECT_TRUE(Data.IsParaStart(0));
  EXPECT_FALSE(Data.IsParaStart(1));
  EXPECT_FALSE(Data.IsParaStart(2));
}

// Even with the signature asked for, no byte-order mark is written when there are no items.
TEST_F(TextIo, EmptyDocumentWritesNothing) {
  EXPECT_EQ(Save(true, true), "");
  EXPECT_EQ(Save(false, false), "");
}

TEST_F(TextIo, OutputInBothForms) {
  Data.AddText("a", 0, 0);
  Data.AddTextBlockW(Raw(u"\u0416"), 1, -1, 0, false);
  auto Tab = CreateItemForStyleNo(rvsTab, &Data);
  Tab->ParaNo = -1;
  Data.AddItem("", std::move(Tab));
  Data.AddText("b", 2, 0);
  // With the flag off, the next text starts a new line in the same paragraph; it is saved as
  // "\r\n" just like a paragraph end.
  Data.SetAddAsParagraphs(false);
  Data.AddText("\xC6", 2, 0);  // Cyrillic "Zhe" in code page 1251
  Data.SetAddAsParagraphs(true);
  // The 8-bit form cannot hold the Unicode item's letter and writes "?", while the byte of the
  // Russian style passes through as it is. In the Unicode form both become U+0416.
  EXPECT_EQ(Save(false, false), "a?\t\r\nb\r\n\xC6");
  EXPECT_EQ(Save(true, true), "\xFF\xFE" + Raw(u"a\u0416\t\r\nb\r\n\u0416"));
  EXPECT_EQ(Save(true, false), Raw(u"a\u0416\t\r\nb\r\n\u0416"));
}

TEST_F(TextIo, TextOnlyDropsItemsWithoutPlainTextRole) {
  Data.AddText("a", 0, 0);
  Data.AddBreak();
  Data.AddText("b", 0, 0);
  // The break still starts its own line when its text is left out.
  EXPECT_EQ(Save(false, false, true), "a\r\n\r\nb");
  // The break is drawn as dashes, as many as the line width of 80 that Save passes.
  EXPECT_EQ(Save(false, false), "a\r\n" + std::string(80, '-') + "\r\nb");
}

TEST_F(TextIo, FilesRoundTrip) {
  // The process id in the name keeps test runs at the same time out of each other's directory.
  const auto Dir = std::filesystem::temp_directory_path() / ("text_io_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  Data.AddTextBlockW(Raw(u"\u0416\r\nb"), 1, 0, 0, false);
  ASSERT_TRUE(Data.SaveText(Dir / "u.txt", 80, true));
  EXPECT_EQ(ReadFileBytes(Dir / "u.txt"), "\xFF\xFE" + Raw(u"\u0416\r\nb"));
  TTestRVData Back{Style.get()};
  ASSERT_TRUE(Back.LoadTextW(Dir / "u.txt", 1, 0, false));
  EXPECT_EQ(Back.GetItemCount(), 2);
  EXPECT_EQ(Back.GetItemTextW(0), u"\u0416");
  // A file that cannot be opened is reported by false, not by an exception, for loading and for
  // saving alike.
  EXPECT_FALSE(Back.LoadTextW(Dir / "missing.txt", 1, 0, false));
  EXPECT_FALSE(Data.SaveText(Dir / "no" / "such" / "dir.txt", 80, false));
  std::filesystem::remove_all(Dir);
}

// A list marker stand-in whose plain text is its number.
class TNumberItem : public TRVRectItemInfo {
 public:
  using TRVRectItemInfo::TRVRectItemInfo;
  TRVItemClass ItemClass() const override { return ItemClassOf<TNumberItem>(); }
  // Gives the same text whatever is asked, so the expected strings do not depend on real list
  // numbering.
  void GetPlainText(int, TCustomRVData*, const std::string&, const std::string&, bool, bool,
                    std::string& Text) override {
    Text = "1. ";
  }
};

// Text offsets count from 1 and stand before a character: 2 to 4 in "first" is "ir", and 6 is its
// end. For the marker, 0 is before it and 1 after it.
TEST(TextSelection, WritesOnlyTheSelection) {
  auto Style = MakeStyle();
  struct Case {
    int StartItem, StartOffs, EndItem, EndOffs;
    std::string Out;
  };
  // Items: marker, "first", "second" (new paragraph), "third" (new paragraph).
  const Case Cases[] = {
      {1, 2, 1, 4, "ir"},          // inside one item of a numbered paragraph: the word alone
      {2, 3, 3, 3, "cond\r\nth"},  // across paragraphs
      {1, 6, 2, 7, "\r\nsecond"},  // starting at the end of an item: its line end next
      {2, 7, 3, 6, "\r\nthird"},   // the same in an unnumbered paragraph
      {0, 0, 1, 6, "1. first"},    // from the marker itself: written once
      {0, 1, 0, 1, ""},            // after the marker only
  };
  for (const Case& C : Cases) {
    TRVFTestData D{Style.get()};
    auto Marker = std::make_unique<TNumberItem>(&D);
    Marker->StyleNo = rvsListMarker;
    Marker->ParaNo = 0;
    D.AddItem("", std::move(Marker));
    D.AddText("first", 0, -1);
    D.AddText("second", 0, 0);
    D.AddText("third", 0, 0);
    // GetSaveLimits hands out these four values only for a selection, and only when the start item
    // is not negative.
    D.SelStartItem = C.StartItem;
    D.SelStartOffs = C.StartOffs;
    D.SelEndItem = C.EndItem;
    D.SelEndOffs = C.EndOffs;
    TMemoryStream S;
    EXPECT_TRUE(D.SaveTextToStream("", S, 80, true, false, false, false));
    EXPECT_EQ(S.DataString(), C.Out) << C.StartItem << ":" << C.StartOffs;
    // The whole document is unaffected by the selection.
    TMemoryStream W;
    EXPECT_TRUE(D.SaveTextToStream("", W, 80, false, false, false, false));
    EXPECT_EQ(W.DataString(), "1. first\r\nsecond\r\nthird");
  }
}

}  // namespace
}  // namespace quillamy::test

namespace quillamy::test {
namespace {

// Files other programs wrote (see tests/data/model/text_import/README.md) come in whole; text
// the 8-bit style cannot hold comes in under a Unicode twin of it.
TEST(TextImport, EveryKindOfTextFileComesInWhole) {
  // Needs more than one 8-bit code page, and U+1D11E takes a surrogate pair. The doubled bar at
  // the end is an empty last item, left by the final line end.
  const std::u16string Mixed = u"Caf\u00e9 \u0401\u043b\u043a\u0430 \u65e5\u672c \U0001D11E|line two \u20ac||";
  const std::u16string Latin = u"na\u00efve caf\u00e9||";
  struct Case {
    const char* File;
    const std::u16string* Text;  // items joined by "|"
    bool Unicode;
  } Cases[] = {
      {"mixed_utf8.txt", &Mixed, true},         {"mixed_utf8_bom.txt", &Mixed, true},
      {"mixed_utf16_bom_le.txt", &Mixed, true}, {"mixed_utf16_bom_be.txt", &Mixed, true},
      {"mixed_utf16le.txt", &Mixed, true},      {"mixed_utf16be.txt", &Mixed, true},
      {"latin_cp1252.txt", &Latin, false},      {"latin_utf8.txt", &Latin, false},
  };
  for (const Case& C : Cases) {
    auto Style = MakeStyle();
    const int Before = Style->TextStyles().Count();
    TTestRVData D{Style.get()};
    ASSERT_TRUE(D.LoadText(std::filesystem::path(QUILLAMY_TEST_DATA) / "model" / "text_import" / C.File, 0, 0, false))
        << C.File;
    std::u16string Got;
    for (int I = 0; I < D.GetItemCount(); ++I) Got += D.GetItemTextW(I) + u"|";
    EXPECT_EQ(Got, *C.Text) << C.File;
    // The first item tells which style the import chose: style 0 itself for Latin text, or the
    // added Unicode style, which must keep the font name of style 0.
    const TFontInfo& Used = *Style->TextStyles().Items(D.GetItem(0)->StyleNo);
    EXPECT_EQ(Used.Unicode, C.Unicode) << C.File;
    EXPECT_EQ(Used.FontName, Style->TextStyles().Items(0)->FontName);
    EXPECT_EQ(Style->TextStyles().Count(), Before + (C.Unicode ? 1 : 0)) << C.File;
    // A second import finds the twin instead of adding another.
    ASSERT_TRUE(D.LoadText(std::filesystem::path(QUILLAMY_TEST_DATA) / "model" / "text_import" / C.File, 0, 0, false));
    EXPECT_EQ(Style->TextStyles().Count(), Before + (C.Unicode ? 1 : 0)) << C.File;
  }
  auto Style = MakeStyle();
  TTestRVData D{Style.get()};
  EXPECT_FALSE(D.LoadText("/nonexistent/file.txt", 0, 0, false));
  EXPECT_EQ(D.GetItemCount(), 0);
}

// UTF-16 without a byte-order mark is read in the order its zero bytes tell, also when it
// begins with a character beyond Latin.
TEST(TextImport, Utf16WithoutAMarkIsReadInItsByteOrder) {
  // Lengths are explicit because of the zero bytes. In the last two rows the first four bytes hold
  // no zero, so the order shows only in the " ok" that follows: zeros at even positions mean high
  // byte first.
  const struct {
    std::string Bytes;
    std::u16string Text;
  } Cases[] = {{std::string("\0H\0i", 4), u"Hi|"},
               {std::string("H\0i\0", 4), u"Hi|"},
               {std::string("\x65\xE5\x67\x2C\0 \0o\0k", 10), u"\u65e5\u672c ok|"},
               {std::string("\xE5\x65\x2C\x67 \0o\0k\0", 10), u"\u65e5\u672c ok|"}};
  for (const auto& C : Cases) {
    auto Style = MakeStyle();
    TTestRVData D{Style.get()};
    ASSERT_TRUE(D.LoadTextBytes(C.Bytes, 0, 0, false));
    std::u16string Got;
    for (int I = 0; I < D.GetItemCount(); ++I) Got += D.GetItemTextW(I) + u"|";
    // PrintToString keeps zero and other unprintable bytes readable in the failure message.
    EXPECT_EQ(Got, C.Text) << ::testing::PrintToString(C.Bytes);
  }
}

}  // namespace
}  // namespace quillamy::test
