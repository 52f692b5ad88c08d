/*
 * Checks how documents are written to and read from RVF: the exact bytes of records, round trips
 * in hexadecimal and binary mode, and the response to malformed or cut input. Tests build a
 * TRVFTestData document, turn it into a string with Save, pass that string or a handwritten one to
 * Load, and compare dumps, warnings or error texts. The fixture gives each test a new style sheet
 * and registers a break item class for the length of the test. Source and target usually share the
 * sheet, so style numbers mean the same on both sides. The last test calls the low-level field and
 * hexadecimal functions directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/rv_background.h"
#include "model/rv_layout_info.h"
#include "model/rvf_funcs.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "platform/graphics/graphic_class.h"
#include "tests/model/rvf_test_data.h"

namespace quillamy::test {
namespace {

using namespace std::string_literals;

// A full-line item that writes its header and property lines (a break stand-in).
class TRVFTestBreak : public TRVFullLineItemInfo {
 public:
  using TRVFullLineItemInfo::TRVFullLineItemInfo;
  // This has to be the class that TBreakKind registers for rvsBreak, so that an item and its kind
  // agree.
  TRVItemClass ItemClass() const override { return ItemClassOf<TRVFTestBreak>(); }
  void WriteRVF(TStream& Stream, TCustomRVData* RVData, int, int ParaNo, const std::string&, int, bool) override {
    // The count in the second field must match the lines that WriteRVFPropLines adds, because a
    // reader relies on it to find the next record. Only the low four option bits are written. A
    // plain break gives "-1 0 0 0 0 0".
    Stream.WriteString(
        Format("%d %d %d %d 0 %s\r\n", {int64_t{StyleNo}, int64_t{CountRVFPropLines()}, int64_t{ParaNo},
                                        int64_t{ItemOptions & 15}, RVFFormatTagField(RVData->TagsArePChars(), Tag)}));
    WriteRVFPropLines(Stream);
  }
};

// The registration belongs to no document or sheet, so it would outlast the test. Tying it to an
// object's lifetime undoes it even when an ASSERT leaves the test early.
struct TBreakKind {
  TBreakKind() { SetBuiltInItemClass(rvsBreak, ItemClassOf<TRVFTestBreak>()); }
  ~TBreakKind() {
    SetBuiltInItemClass(rvsBreak, nullptr);
    ResetItemKinds();
  }
};

// EXPECT is used because ASSERT cannot appear in a function that returns a value. After a failed
// save the test is marked as failed, but the bytes written so far are still returned.
std::string Save(TCustomRVData& D, TRVSaveRange Range = rvsrWhole, const TRVBackground* Back = nullptr,
                 const TRVLayoutInfo* Layout = nullptr, TColor Color = clNone) {
  TMemoryStream M;
  EXPECT_TRUE(D.SaveRVFToStreamEx(M, Range, Color, Back, Layout));
  return M.DataString();
}

// The result is returned unchecked since many tests expect a failure. Color is set in either case,
// and stays clNone if the reader did not change it.
bool Load(TCustomRVData& D, const std::string& Bytes, TRVBackground* Back = nullptr, TRVLayoutInfo* Layout = nullptr,
          TColor* Color = nullptr) {
  TMemoryStream M(Bytes);
  TColor C = clNone;
  const bool Ok = D.LoadRVFFromStream(M, C, Back, Layout);
  if (Color) *Color = C;
  return Ok;
}

class RVFTest : public ::testing::Test {
 protected:
  std::unique_ptr<TRVStyle> Style = MakeStyle();
  // Declared after Style, so it is destroyed first. Documents local to a test body are gone before
  // either, so no break item outlives its registration.
  TBreakKind Kinds;
};

TEST_F(RVFTest, HelloIsThreeLines) {
  TRVFTestData D(Style.get());
  D.AddText("Hello", 0, 0);
  // The first line gives the format version, 1.3. The fields of the text header are style, line
  // count, paragraph, options, body mode and tag, with a quoted hint as an optional seventh. The
  // other expected strings here follow the same layout.
  EXPECT_EQ(Save(D), "-8 1 3\r\n0 1 0 0 0 0\r\nHello\r\n");
}

// A document without items keeps what it has: its styles and properties go into the file and
// come back. An empty selection writes nothing, and zero bytes (what empty documents used to be
// saved as) still read as an empty document.
TEST_F(RVFTest, DocumentWithoutItemsKeepsItsStylesAndZeroBytesLoad) {
  TRVFTestData D(Style.get());
  EXPECT_EQ(Save(D), "-8 1 3\r\n");
  EXPECT_EQ(Save(D, rvsrSelection), "");
  D.AddText("x", 0, 0);
  // D holds an item at this point, so the zero count below shows that loading empty data replaces
  // the contents and does not merely succeed.
  EXPECT_TRUE(Load(D, ""));
  EXPECT_EQ(D.GetItemCount(), 0);

  Style->TextStyles().Items(0)->FontName = "Courier New";
  D.RVFOptions = rvfoSaveTextStyles | rvfoSaveParaStyles | rvfoSaveDocProperties;
  D.Props.Add("Author=me");
  const std::string File = Save(D);
  auto Other = MakeStyle();
  TRVFTestData Back(Other.get());
  // Only the properties are asked for by an option here. The text styles reach the Other sheet
  // without one.
  Back.RVFOptions = rvfoLoadDocProperties;
  ASSERT_TRUE(Load(Back, File)) << File;
  EXPECT_EQ(Back.GetItemCount(), 0);
  EXPECT_EQ(Other->TextStyles().Items(0)->FontName, "Courier New");
  ASSERT_EQ(Back.Props.Count(), 1);
  EXPECT_EQ(Back.Props.Strings(0), "Author=me");
}

// A failed read says where it stopped (line and byte offset) and why.
TEST_F(RVFTest, AFailedReadSaysWhereAndWhat) {
  // Lines count from 1 and bytes from 0. The version line takes 8 bytes, the text header 13 and
  // "Hello" with its line end 7, so the fourth line starts at byte 28. The bitmap row passes its
  // length, 42, because its NUL bytes would otherwise end the string early; its block claims 16
  // bytes and has 2.
  const std::pair<std::string, std::string> Cases[] = {
      {"-8 1 3\r\n0 1 0 0 0 0\r\nHello\r\nbogus\r\n", "line 4, byte 28: bad record header: the style number"},
      {"-8 1 3\r\n0 1 0 0 0 0\r\nHello\r\n0 x 0 0 0 0\r\n", "line 4, byte 28: bad record header: the line count"},
      {"-8 1 3\r\n0 1 0 0 9 0\r\nHello\r\n", "line 2, byte 8: bad record header: the body mode"},
      {"-8 1 3\r\n0 1 0 0 3 0\r\n48656C6C6Z\r\n", "line 3, byte 21: bad hexadecimal data"},
      {"-8 1 3\r\n0 2 0 0 0 0\r\nHello\r\n", "line 3, byte 21: the data ends inside a record of kind 0 (1 of 2 lines)"},
      {"-8 1 3\r\n0 1 9 0 0 0\r\nHello\r\n", "line 2, byte 8: paragraph style 9 does not exist"},
      {std::string("-8 1 3\r\n-3 3 0 0 2 0 0\r\np\r\nTBitmap\r\n\x10\x00\x00\x00"
                   "ab",
                   42),
       "line 5, byte 36: a binary block of 16 bytes runs past the end"},
      {"-8 1 3\r\n-3 3 0 0 2 0 0\r\np\r\nTBitmap\nX", "line 4, byte 27: a binary block must follow a CR LF"},
  };
  for (const auto& [Bytes, Expected] : Cases) {
    TRVFTestData D(Style.get());
    D.AddText("kept", 0, 0);
    EXPECT_FALSE(Load(D, Bytes)) << Expected;
    // Only the beginning is compared, so a message may go on with further detail.
    EXPECT_EQ(D.GetLastFileError().substr(0, Expected.size()), Expected) << D.GetLastFileError();
    // The item added before the load must survive the failure.
    EXPECT_EQ(D.GetItemTextA(0), "kept");
  }
  TRVFTestData D(Style.get());
  EXPECT_TRUE(Load(D, "-8 1 3\r\n0 1 0 0 0 0\r\nHello\r\n"));
  EXPECT_EQ(D.GetLastFileError(), "");
}

std::string Unicode(const std::u16string& S) { return Raw(S); }

TEST_F(RVFTest, RecordForms) {
  struct TCase {
    const char* Name;
    std::function<void(TRVFTestData&)> Build;
    TRVFOptions Options;
    std::string Expected;
  };
  // Body mode 3 means hexadecimal and option 8 marks Unicode text. U+0416 is stored low byte
  // first, so it reads 1604. In binary mode the same units go raw with body mode 0, and the line
  // ends with the bytes 29 20, which are U+2029, instead of CR LF.
  const std::vector<TCase> Cases = {
      {"three paragraphs, one record",
       [](TRVFTestData& D) {
         // Neighbouring texts with the same style, paragraph and tag and no hint share one header,
         // whose line count becomes 3.
         D.AddText("a", 0, 0);
         D.AddText("b", 0, 0);
         D.AddText("c", 0, 0);
       },
       0, "-8 1 3\r\n0 3 0 0 0 0\r\na\r\nb\r\nc\r\n"},
      {"a hint splits the run",
       [](TRVFTestData& D) {
         D.AddText("a", 0, 0);
         D.AddText("b", 0, 0);
         // A hint is stored in the header and so would apply to the whole run; "b" therefore needs
         // its own record, and "c" starts another. Quotes inside the hint are doubled.
         D.GetItem(1)->Hint = "say \"hi\"";
         D.AddText("c", 0, 0);
       },
       0, "-8 1 3\r\n0 1 0 0 0 0\r\na\r\n0 1 0 0 0 0 \"say \"\"hi\"\"\"\r\nb\r\n0 1 0 0 0 0\r\nc\r\n"},
      {"continuing item",
       [](TRVFTestData& D) {
         D.AddText("a", 0, 0);
         // Paragraph -1 is written as it is, together with option 1, which marks an item that
         // continues the paragraph.
         D.AddText("b", 2, -1);
       },
       0, "-8 1 3\r\n0 1 0 0 0 0\r\na\r\n2 1 -1 1 0 0\r\nb\r\n"},
      {"unicode as hexadecimal", [](TRVFTestData& D) { D.AddTextTag(Unicode(u"\u0416"), 1, 0, 0); }, 0,
       "-8 1 3\r\n1 1 0 8 3 0\r\n1604\r\n"},
      {"unicode raw in binary mode", [](TRVFTestData& D) { D.AddTextTag(Unicode(u"\u0416"), 1, 0, 0); }, rvfoSaveBinary,
       "-8 1 3\r\n1 1 0 8 0 0\r\n\x16\x04\x29\x20"s},
      {"checkpoint before an item and at the end",
       [](TRVFTestData& D) {
         D.AddCheckpoint("first", true, 5);
         D.AddText("a", 0, 0);
         // No item follows this checkpoint, so its record comes last in the file.
         D.AddCheckpoint("end", false, 0);
       },
       0, "-8 1 3\r\n-2 1 0 0 0 5 1 0\r\nfirst\r\n0 1 0 0 0 0\r\na\r\n-2 1 0 0 0 0 0 0\r\nend\r\n"},
      {"document properties",
       [](TRVFTestData& D) {
         // The CR and LF inside the property are written as the bytes 1 and 2. Left as they were,
         // they would split the property over two lines while the header announces one.
         D.Props.Add("Title=A\r\nB");
         D.AddText("a", 0, 0);
       },
       rvfoSaveDocProperties,
       "-8 1 3\r\n-9 1 0 0 0 0 5\r\nTitle=A\x01\x02"
       "B\r\n0 1 0 0 0 0\r\na\r\n"},
      {"8-bit text holding line ends goes as hexadecimal", [](TRVFTestData& D) { D.AddTextRaw("a\r\nb", 0, 0, 0); }, 0,
       "-8 1 3\r\n0 1 0 0 3 0\r\n610D0A62\r\n"},
      {"a break", [](TRVFTestData& D) { D.AddBreak(); }, 0, "-8 1 3\r\n-1 0 0 0 0 0\r\n"},
  };
  for (const TCase& C : Cases) {
    TRVFTestData D(Style.get());
    D.RVFOptions = C.Options;
    C.Build(D);
    EXPECT_EQ(Save(D), C.Expected) << C.Name;
  }
}

TEST_F(RVFTest, BackgroundAndLayoutRecords) {
  TRVFTestData D(Style.get());
  D.AddText("a", 0, 0);
  TRVBackground Back(false);
  Back.Style = bsTiled;
  TRVLayoutInfo Layout;
  Layout.LeftMargin = 5;
  D.RVFOptions = rvfoSaveBack | rvfoSaveLayout;
  const std::string Hex = Save(D, rvsrWhole, &Back, &Layout, 0x123456);
  // 1193046 is the colour 0x123456 in decimal. In the layout block the second group of four bytes,
  // 19000000, is the length 25 with the low byte first, and the next group is the left margin of
  // 5.
  EXPECT_EQ(Hex,
            "-8 1 3\r\n-7 0 -1 0 0 0 2 1193046\r\n-9 2 0 0 0 0 3\r\n\r\n"
            "0000000019000000050000000000000000000000000000000000000000000000"
            "00\r\n"
            "0 1 0 0 0 0\r\na\r\n");
  D.RVFOptions = rvfoSaveLayout | rvfoSaveBinary;
  const std::string Bin = Save(D, rvsrWhole, nullptr, &Layout);
  // The searched text is 18 bytes long, so the binary block starts at At + 18. Its own length is
  // 0x21, which is 33 or 25 + 8. Four zero bytes follow, and then at At + 26 the inner length
  // 0x19.
  const size_t At = Bin.find("-9 2 0 0 2 0 3\r\n\r\n");
  ASSERT_NE(At, std::string::npos);
  // The binary block's length is the block length plus 8.
  EXPECT_EQ(Bin.substr(At + 18, 8), "\x21\0\0\0\0\0\0\0"s);
  EXPECT_EQ(Bin[At + 26], '\x19');
}

TEST_F(RVFTest, LayoutBlockLengths) {
  TRVLayoutInfo L;
  // The short form has 25 bytes after an 8-byte head. Setting the mid-paragraph and list fields
  // below switches to the long form with 41.
  EXPECT_EQ(L.SaveToString().size(), 8u + 25u);
  L.StartsMidParagraph = 1;
  L.StartListNo = 3;
  L.StartListLevel = 2;
  const std::string Long = L.SaveToString();
  EXPECT_EQ(Long.size(), 8u + 41u);
  TRVLayoutInfo R;
  R.LoadBinary(Long);
  EXPECT_TRUE(R.WasRead);
  EXPECT_EQ(R.StartListNo, 3);
  EXPECT_EQ(R.StartListLevel, 2);
  // 30: five extra bytes skipped.
  std::string Thirty = TRVLayoutInfo().SaveToString() + "12345";
  // Byte 4 is the low byte of the inner length. It becomes 30 to match the 25 regular bytes and
  // the five added ones; since that is less than 41, the list fields keep their default of -1.
  Thirty[4] = 30;
  TRVLayoutInfo T;
  T.LoadBinary(Thirty);
  EXPECT_EQ(T.StartListNo, -1);
  std::string Short = TRVLayoutInfo().SaveToString();
  // One byte less than the short form needs, so the block is refused.
  Short[4] = 24;
  EXPECT_THROW(T.LoadBinary(Short), EViruZoviError);
  std::string Lying = TRVLayoutInfo().SaveToString();
  // The length claims the long form while only the 25 bytes of the short one are present, so the
  // block is refused.
  Lying[4] = 41;
  EXPECT_THROW(T.LoadBinary(Lying), EViruZoviError);
}

// A document with text of every form, checkpoints, breaks, a page break, tags and hints.
void BuildRich(TRVFTestData& D) {
  D.Props.Add("Author=Me");
  D.Props.Add("Note=two\r\nlines");
  D.AddCheckpoint("top", true, 0);
  D.AddText("Hello", 0, 0);
  D.AddText(" world", 2, -1);
  // U+2029 and the zero unit would each end a raw Unicode line, so this text cannot be written raw
  // even in binary mode. The s suffix keeps the zero and what follows it in the string.
  D.AddTextTag(Raw(u"\u0416\u2029x\u0000\r\n"s), 1, 1, 0);
  // The 8-bit counterpart: a NUL, a lone CR and a lone LF, all of which have to come back as they
  // were.
  D.AddTextRaw("nul\0cr\rlf\n"s, 0, 0, 0);
  D.AddBreak();
  D.AddTextTag(Raw(u"after"), 1, 0, 0);
  D.GetItem(D.GetItemCount() - 1)->SetPageBreakBefore(true);
  // An empty text is still an item and must not vanish on the way.
  D.AddText("", 0, 0);
  D.AddText("hinted", 0, 0);
  D.GetItem(D.GetItemCount() - 1)->Hint = "tip";
  D.AddText("last", 2, 1);
  D.AddCheckpoint("end", false, 0);
}

TEST_F(RVFTest, RoundTripsInBothModes) {
  for (TRVFOptions Mode : {TRVFOptions{0}, rvfoSaveBinary}) {
    // Both documents get the save and the load flags, because E is saved again at the end and must
    // produce the same records.
    const TRVFOptions Opt = Mode | rvfoSaveDocProperties | rvfoLoadDocProperties | rvfoSaveLayout | rvfoLoadLayout |
                            rvfoSaveBack | rvfoLoadBack;
    TRVFTestData D(Style.get());
    D.RVFOptions = Opt;
    BuildRich(D);
    TRVLayoutInfo Layout;
    Layout.TopMargin = 7;
    Layout.BiDiMode = rvbdRightToLeft;
    TRVBackground Back(false);
    Back.Style = bsCentered;
    const std::string Bytes = Save(D, rvsrWhole, &Back, &Layout, 0xABCDEF);

    TRVFTestData E(Style.get());
    E.RVFOptions = Opt;
    TRVLayoutInfo Layout2;
    TRVBackground Back2(false);
    // It starts as clNone, so the colour checked below can only come from the file.
    TColor Color = clNone;
    ASSERT_TRUE(Load(E, Bytes, &Back2, &Layout2, &Color)) << Mode;
    EXPECT_EQ(E.Warnings, 0);
    EXPECT_EQ(DumpDocument(E), DumpDocument(D));
    EXPECT_EQ(E.Props.Text(), D.Props.Text());
    EXPECT_EQ(Layout2.TopMargin, 7);
    EXPECT_EQ(Layout2.BiDiMode, rvbdRightToLeft);
    EXPECT_EQ(Back2.Style, bsCentered);
    EXPECT_EQ(Color, TColor(0xABCDEF));
    // Saving the loaded document must give the same bytes, which also covers details that the dump
    // may not show.
    EXPECT_EQ(Save(E, rvsrWhole, &Back2, &Layout2, Color), Bytes);
  }
}

TEST_F(RVFTest, BinaryUnicodeTextOfEveryLengthReadsBack) {
  // Raw UTF-16 lines end at a unit U+2029 or 0; the same bytes at an odd offset do not.
  const std::u16string Pieces[] = {u"abcdefghijklmnopqrstu", u"\u2900\u0020\u2900\u0020\u2900\u0020\u2900\u0020\u2900",
                                   u"\u0416\u0100\u0001\u2028\u202A\u2920\u0029\u0020\u0416"};
  TRVFTestData D(Style.get());
  D.RVFOptions = rvfoSaveBinary;
  // Every prefix becomes an item of its own: 21 + 9 + 9 = 39 items. Both even and odd line lengths
  // occur, and a line cut too early would throw off the item count.
  for (const std::u16string& Piece : Pieces)
    for (size_t Length = 1; Length <= Piece.size(); ++Length) D.AddTextTag(Unicode(Piece.substr(0, Length)), 1, 0, 0);
  const std::string Bytes = Save(D);
  TRVFTestData E(Style.get());
  E.RVFOptions = rvfoSaveBinary;
  ASSERT_TRUE(Load(E, Bytes));
  EXPECT_EQ(E.GetItemCount(), D.GetItemCount());
  EXPECT_EQ(DumpDocument(E), DumpDocument(D));
}

TEST_F(RVFTest, StringTagsAndQuotedTags) {
  TRVFTestData D(Style.get(), rvoTagsArePChars);
  // The space makes the quotes necessary, since an unquoted tag would end at it. The two tags
  // differ, so the texts get separate records.
  D.AddTextTag("a", 0, 0, TRVTag("x y"s));
  D.AddTextTag("b", 0, 0, TRVTag(""s));
  const std::string Bytes = Save(D);
  EXPECT_EQ(Bytes, "-8 1 3\r\n0 1 0 0 0 \"x y\"\r\na\r\n0 1 0 0 0 0\r\nb\r\n");
  TRVFTestData E(Style.get(), rvoTagsArePChars);
  ASSERT_TRUE(Load(E, Bytes));
  EXPECT_EQ(DumpDocument(E), DumpDocument(D));
  // Into a document with number tags the quoted tag fails the header.
  TRVFTestData N(Style.get());
  EXPECT_FALSE(Load(N, Bytes));
  // Before version 1.3 a quote is not a quoted tag: the tag is the word up to the space.
  TRVFTestData Old(Style.get(), rvoTagsArePChars);
  // There is no version line, so the old header is read, in which the tag comes right after the
  // options. The remaining y" is ignored and does not fail the header.
  ASSERT_TRUE(Load(Old, "0 1 0 0 \"x y\"\r\na\r\n"));
  EXPECT_EQ(Old.GetItem(0)->Tag.AsString(), "\"x");
}

TEST_F(RVFTest, VersionOneZeroHeader) {
  TRVFTestData D(Style.get());
  // Without a version line the header has five fields: there is no body mode, and the last zero is
  // the tag.
  ASSERT_TRUE(Load(D, "0 1 0 0 0\r\nold\r\n"));
  EXPECT_EQ(D.GetItemCount(), 1);
  EXPECT_EQ(D.GetItemTextRaw(0), "old");
}

TEST_F(RVFTest, ConversionWarnings) {
  TRVFTestData D(Style.get());
  // The option 8 says how the text is stored, and the style says how it must be kept. The first
  // record is Unicode in an 8-bit style and becomes "A"; the third is 8-bit text in Unicode style
  // 1. The second needs no conversion, so each warning comes from one record.
  ASSERT_TRUE(Load(D, "-8 1 3\r\n0 1 0 8 3 0\r\n4100\r\n2 1 0 0 0 0\r\nb\r\n1 1 0 0 0 0\r\nc\r\n"));
  EXPECT_EQ(D.Warnings, rvfrwTextMadeAnsi | rvfrwTextMadeUnicode);
  EXPECT_EQ(D.GetItemTextRaw(0), "A");
  EXPECT_EQ(D.GetItemTextRaw(2), Raw(u"c"));
}

TEST_F(RVFTest, SelectionWithinOneItem) {
  TRVFTestData D(Style.get());
  D.AddText("Hello", 0, 0);
  D.AddText("World", 0, 0);
  // Offsets count from 1 and name the place before a character, so 2 to 4 in "Hello" selects "el".
  D.SelStartItem = D.SelEndItem = 0;
  D.SelStartOffs = 2;
  D.SelEndOffs = 4;
  EXPECT_EQ(Save(D, rvsrSelection), "-8 1 3\r\n0 1 -1 1 0 0\r\nel\r\n");
  D.SelEndItem = 1;
  D.SelEndOffs = 3;
  // The first piece starts inside a paragraph and is written with -1 and option 1, as a
  // continuation. "Wo" begins its paragraph and keeps paragraph number 0.
  EXPECT_EQ(Save(D, rvsrSelection), "-8 1 3\r\n0 1 -1 1 0 0\r\nello\r\n0 1 0 0 0 0\r\nWo\r\n");
}

TEST_F(RVFTest, ReadCheckpointIsPendingAtTheEnd) {
  TRVFTestData D(Style.get());
  // A checkpoint belongs to the item read after it. None follows this one, so the document holds
  // it as pending, and it still counts as one of its checkpoints.
  ASSERT_TRUE(Load(D, "-8 1 3\r\n0 1 0 0 0 0\r\na\r\n-2 1 0 0 0 0 1 1\r\nend\r\n"));
  ASSERT_NE(D.PendingCheckpoint(), nullptr);
  EXPECT_EQ(D.PendingCheckpoint()->Name, "end");
  EXPECT_TRUE(D.PendingCheckpoint()->Persistent);
  EXPECT_EQ(D.CheckpointCount(), 1);
}

// Small malformed inputs: each answers false (or a warning) and leaves the document as it was.
TEST_F(RVFTest, ToleranceTable) {
  struct TCase {
    const char* Name;
    std::string Input;
    bool Ok;
    TRVFWarnings Warnings;
    TRVFOptions Options;
  };
  // The option that turns unknown styles into zero rescues text style 7 but not paragraph -2,
  // which is a malformed header and gives no warning. An unknown kind can be skipped because its
  // header says how many lines to pass over, here 2 for -77. The s suffix keeps the NUL bytes in
  // the rows that have them.
  const std::vector<TCase> Cases = {
      {"header field missing", "-8 1 3\r\n0 1\r\nx\r\n", false, 0, 0},
      {"not a number", "-8 1 3\r\n0 x 0 0 0 0\r\nx\r\n", false, 0, 0},
      {"overflowing number", "-8 1 3\r\n0 99999999999 0 0 0 0\r\nx\r\n", false, 0, 0},
      {"text style out of range", "-8 1 3\r\n7 1 0 0 0 0\r\nx\r\n", false, rvfrwStyleIndexUnknown, 0},
      {"text style to zero", "-8 1 3\r\n7 1 0 0 0 0\r\nx\r\n", true, rvfrwStyleIndexUnknown,
       rvfoConvUnknownStylesToZero},
      {"paragraph out of range", "-8 1 3\r\n0 1 9 0 0 0\r\nx\r\n", false, rvfrwStyleIndexUnknown, 0},
      {"paragraph below -1", "-8 1 3\r\n0 1 -2 0 0 0\r\nx\r\n", false, 0, rvfoConvUnknownStylesToZero},
      {"negative line count", "-8 1 3\r\n0 -1 0 0 0 0\r\n", false, 0, 0},
      {"body mode out of range", "-8 1 3\r\n0 1 0 0 9 0\r\nx\r\n", false, 0, 0},
      {"unknown kind skipped with its checkpoint", "-8 1 3\r\n-2 1 0 0 0 0\r\ncp\r\n-77 2 0 0 0 0\r\na\r\nb\r\n", true,
       0, 0},
      {"data ends inside a record", "-8 1 3\r\n0 3 0 0 0 0\r\na\r\n", false, 0, 0},
      {"bad hexadecimal text", "-8 1 3\r\n1 1 0 8 3 0\r\n41G0\r\n", false, 0, 0},
      {"odd hexadecimal text", "-8 1 3\r\n1 1 0 8 3 0\r\n410\r\n", false, 0, 0},
      {"binary block longer than the data",
       "-8 1 3\r\n-9 2 0 0 2 0 3\r\n\r\n\xff\xff\xff\x7f"
       "abc"s,
       false, 0, rvfoLoadLayout},
      {"layout block too short", "-8 1 3\r\n-9 2 0 0 0 0 3\r\n\r\n00000000180000000000\r\n", false, 0, rvfoLoadLayout},
      {"line end before a binary block", "-8 1 3\r\n-9 2 0 0 2 0 3\r\n\n\x04\0\0\0abcd"s, false, 0, rvfoLoadLayout},
      {"line end before raw unicode", "-8 1 3\r\n1 1 0 8 0 0\nA\0\x29\x20"s, false, 0, 0},
      {"style collection without its marker", "-8 1 3\r\n-9 2 0 0 0 0 1\r\n\r\n0D00\r\n", false, 0, 0},
      {"nul bytes", "\0\0\0"s, false, 0, 0},
      {"lone CR and LF", "\r\r\n\n", false, 0, 0},
      {"raw unicode with a stray byte", "-8 1 3\r\n1 1 0 8 0 0\r\nA\0B"s, false, 0, 0},
  };
  for (const TCase& C : Cases) {
    TRVFTestData D(Style.get());
    D.RVFOptions = C.Options;
    // The item and the pending checkpoint give a failed load something to damage. The dump taken
    // now is what such a load must leave behind.
    D.AddText("keep", 0, 0);
    D.AddCheckpoint("pending", false, 0);
    const std::string Before = DumpDocument(D);
    TRVLayoutInfo Layout;
    EXPECT_EQ(Load(D, C.Input, nullptr, &Layout), C.Ok) << C.Name;
    EXPECT_EQ(D.Warnings, C.Warnings) << C.Name;
    // Rows that load are judged by their result and warnings only; their contents are not
    // compared.
    if (!C.Ok) {
      EXPECT_EQ(DumpDocument(D), Before) << C.Name;
    }
  }
}

TEST_F(RVFTest, InsertRefusedByTheContainerFails) {
  class TRefusing : public TRVFTestData {
   public:
    using TRVFTestData::TRVFTestData;
    // The input below is well formed, so the failure can only come from this refusal.
    bool InsertLoadedItem(int&, std::string&, int&, bool&, bool, std::unique_ptr<TCustomRVItemInfo>&) override {
      return false;
    }
  } D(Style.get());
  TMemoryStream M("-8 1 3\r\n0 1 0 0 0 0\r\na\r\n"s);
  int Index = 0, NonFirst = 0;
  bool Unfinished = false, Full = false;
  TColor C = clNone;
  EXPECT_FALSE(
      D.InsertRVFFromStreamEx(M, Index, -1, false, false, false, C, nullptr, nullptr, NonFirst, Unfinished, Full));
  // The refusal is also reported through this argument, which was false before the call.
  EXPECT_TRUE(Unfinished);
}

TEST_F(RVFTest, EveryPrefixOfARealFileReadsCalmly) {
  for (TRVFOptions Mode : {TRVFOptions{0}, rvfoSaveBinary}) {
    TRVFTestData D(Style.get());
    D.RVFOptions = Mode | rvfoSaveDocProperties | rvfoSaveLayout;
    BuildRich(D);
    TRVLayoutInfo Layout;
    const std::string Bytes = Save(D, rvsrWhole, nullptr, &Layout);
    // The bound is inclusive, so the last round reads the whole file. A prefix that ends between
    // two records can be a valid document, so success is allowed; only a failed load has a fixed
    // outcome, an empty document.
    for (size_t N = 0; N <= Bytes.size(); ++N) {
      TRVFTestData E(Style.get());
      E.RVFOptions = rvfoLoadLayout | rvfoLoadDocProperties;
      TRVLayoutInfo L2;
      const bool Ok = Load(E, Bytes.substr(0, N), nullptr, &L2);
      if (!Ok) {
        EXPECT_EQ(E.GetItemCount(), 0) << N;
      }
    }
  }
}

TEST_F(RVFTest, DocumentBinaryProperty) {
  TRVFTestData D(Style.get());
  D.RVFOptions = rvfoSaveBack;
  D.AddText("abc", 0, 0);
  TMemoryStream M;
  D.WriteDocumentBinary(M);
  // Writing the block must leave the document's own options as they were.
  EXPECT_EQ(D.RVFOptions, rvfoSaveBack);
  // A 4-byte length, then the document's RVF.
  const std::string Block = M.DataString();
  // An ASSERT, because the next statement reads the first four bytes.
  ASSERT_GE(Block.size(), 4u);
  // The bytes go through uint8_t because char may be signed, and a value from 0x80 up would then
  // spread ones over the higher bits. The top byte is widened first so that the shift does not
  // reach the sign bit of an int.
  const auto Length = static_cast<uint32_t>(static_cast<uint8_t>(Block[0]) | (static_cast<uint8_t>(Block[1]) << 8) |
                                            (static_cast<uint8_t>(Block[2]) << 16) |
                                            (static_cast<uint32_t>(static_cast<uint8_t>(Block[3])) << 24));
  // The length does not count its own four bytes.
  EXPECT_EQ(Length, Block.size() - 4);
  TMemoryStream Body(Block.substr(4));
  TRVFTestData E(Style.get());
  TColor Color = clNone;
  ASSERT_TRUE(E.LoadRVFFromStream(Body, Color, nullptr, nullptr));
  EXPECT_EQ(DumpDocument(E), DumpDocument(D));
}

TEST(RVFFuncs, HexAndFields) {
  std::string S;
  EXPECT_TRUE(RVFHexToString("", S));
  // Digits of either case are read, while RVFStringToHex writes upper case only.
  EXPECT_TRUE(RVFHexToString("0aFf", S));
  EXPECT_EQ(S, "\x0a\xff"s);
  // One digit is half a byte, so an odd count fails, as does a character outside the hexadecimal
  // digits.
  EXPECT_FALSE(RVFHexToString("0", S));
  EXPECT_FALSE(RVFHexToString("0G", S));
  EXPECT_EQ(RVFStringToHex("\x01\xab"s), "01AB");
  const std::string Line = "12 -3 \"a\"\"b\" word";
  // Each successful read moves P past its field, so the calls must follow the order of the fields
  // in Line.
  size_t P = 0;
  int32_t V = 0;
  EXPECT_TRUE(RVFReadInt(Line, P, V));
  EXPECT_EQ(V, 12);
  EXPECT_TRUE(RVFReadInt(Line, P, V));
  EXPECT_EQ(V, -3);
  EXPECT_TRUE(RVFReadQuoted(Line, P, S));
  EXPECT_EQ(S, "a\"b");
  // The next field is "word", not a number. The failed read leaves P where the following call can
  // still read the word in full.
  EXPECT_FALSE(RVFReadInt(Line, P, V));
  EXPECT_TRUE(RVFReadWord(Line, P, S));
  EXPECT_EQ(S, "word");
  EXPECT_EQ(RVFDecodeLineBreaks(RVFEncodeLineBreaks("a\r\nb")), "a\r\nb");
  // The paragraph-default style stays a number under style names.
  EXPECT_EQ(RVFFormatStyleNo(nullptr, true, rvsDefStyle), "2147483647");
}

}  // namespace
}  // namespace quillamy::test
