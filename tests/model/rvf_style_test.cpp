// RVF with style records: their forms, the reader's style modes, merging and mapping, style
// names, round trips of every style kind, malformed style records, and strings with line
// terminators in header and property lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/rv_style_stream.h"
#include "model/rvf_funcs.h"
#include "model/rvf_item_header.h"
#include "platform/base/streams.h"
#include "tests/model/rvf_test_data.h"
#include "tests/model/style_sheet_data.h"

namespace quillamy::test {
namespace {

using namespace std::string_literals;

class TStyleData : public TRVFTestData {
 public:
  using TRVFTestData::TRVFTestData;
  TRVFReaderStyleMode GetRVFTextStylesReadMode() const override { return TextMode; }
  TRVFReaderStyleMode GetRVFParaStylesReadMode() const override { return ParaMode; }
  TRVFReaderStyleMode TextMode = rvf_sInsertMerge;
  TRVFReaderStyleMode ParaMode = rvf_sInsertMerge;
};

constexpr TRVFOptions SaveStyles = rvfoSaveTextStyles | rvfoSaveParaStyles;

std::string SaveOf(TCustomRVData& D) {
  TMemoryStream M;
  EXPECT_TRUE(D.SaveRVFToStream(M, false, clNone, nullptr, nullptr));
  return M.DataString();
}

bool LoadInto(TCustomRVData& D, const std::string& Bytes) {
  TMemoryStream M(Bytes);
  TColor C = clNone;
  return D.LoadRVFFromStream(M, C, nullptr, nullptr);
}

// Inserts at the end, styles merged or mapped by the data's modes.
bool InsertInto(TCustomRVData& D, const std::string& Bytes) {
  TMemoryStream M(Bytes);
  TColor C = clNone;
  return D.InsertRVFFromStream(M, D.GetItemCount(), C, nullptr, nullptr, false);
}

template <class TStyles>
std::string StreamOf(const TStyles& Styles) {
  TMemoryStream M;
  WriteStyleCollection(M, Styles);
  return M.DataString();
}

std::string Le32(size_t N) {
  return std::string{static_cast<char>(N), static_cast<char>(N >> 8), static_cast<char>(N >> 16),
                     static_cast<char>(N >> 24)};
}

TEST(RVFStyles, RecordForms) {
  TRVStyle S;
  TStyleData D(&S);
  D.AddText("a", 0, 0);
  D.RVFOptions = SaveStyles;
  const std::string Text = StreamOf(S.TextStyles()), Para = StreamOf(S.ParaStyles());
  EXPECT_EQ(SaveOf(D), "-8 1 3\r\n-9 2 0 0 0 0 1\r\n\r\n" + RVFStringToHex(Text) + "\r\n-9 2 0 0 0 0 2\r\n\r\n" +
                           RVFStringToHex(Para) + "\r\n-9 2 0 0 0 0 4\r\n\r\n0E00\r\n0 1 0 0 0 0\r\na\r\n");
  D.RVFOptions = SaveStyles | rvfoSaveBinary;
  EXPECT_EQ(SaveOf(D), "-8 1 3\r\n-9 2 0 0 2 0 1\r\n\r\n" + Le32(Text.size()) + Text + "-9 2 0 0 2 0 2\r\n\r\n" +
                           Le32(Para.size()) + Para + "-9 2 0 0 2 0 4\r\n\r\n" + Le32(2) + "\x0E\x00"s +
                           "0 1 0 0 0 0\r\na\r\n");
  // Only the text styles; nothing without the flag.
  D.RVFOptions = rvfoSaveTextStyles;
  EXPECT_EQ(SaveOf(D).find("-9 2 0 0 0 0 2"), std::string::npos);
  D.RVFOptions = 0;
  EXPECT_EQ(SaveOf(D), "-8 1 3\r\n0 1 0 0 0 0\r\na\r\n");
}

// Items in every style of the rich sheet, including the paragraph default (MaxInt).
void BuildStyled(TRVFTestData& D) {
  D.AddText("plain", 0, 0);
  D.AddText("jump", 4, 1);
  D.AddTextTag(Raw(u"wide \u0416"), 6, 2, 0);
  D.AddText("default", rvsDefStyle, 2);
  D.AddText("bold", 1, 0);
}

// The styled document saved with the rich sheet.
std::string StyledFile(TRVFOptions Options) {
  auto A = RichSheet();
  TStyleData D(A.get());
  D.RVFOptions = Options;
  BuildStyled(D);
  return SaveOf(D);
}

TEST(RVFStyles, WholeDocumentRoundTripsInBothModes) {
  for (TRVFOptions Mode :
       {TRVFOptions{0}, rvfoSaveBinary, rvfoUseStyleNames, TRVFOptions(rvfoUseStyleNames | rvfoSaveBinary)}) {
    auto A = RichSheet();
    TStyleData D(A.get());
    D.RVFOptions = SaveStyles | Mode;
    BuildStyled(D);
    const std::string Bytes = SaveOf(D);

    TRVStyle B;  // the default sheet: replaced as a whole
    TStyleData E(&B);
    E.RVFOptions = SaveStyles | Mode;
    ASSERT_TRUE(LoadInto(E, Bytes)) << Mode;
    EXPECT_EQ(E.Warnings, 0) << Mode;
    ExpectSameStyles(A->TextStyles(), B.TextStyles());
    ExpectSameStyles(A->ParaStyles(), B.ParaStyles());
    ExpectSameStyles(A->ListStyles(), B.ListStyles());
    EXPECT_EQ(DumpDocument(E), DumpDocument(D)) << Mode;
    EXPECT_EQ(SaveOf(E), Bytes) << Mode;
  }
}

TEST(RVFStyles, MergeAddsWhatIsMissingAndReusesEqualStyles) {
  const std::string Bytes = StyledFile(SaveStyles);

  // Into the default sheet: styles 0-5 and paragraphs 0-1 are equal and reused, the rest added.
  TRVStyle B;
  TStyleData E(&B);
  E.AddText("before", 0, 0);
  ASSERT_TRUE(InsertInto(E, Bytes));
  EXPECT_EQ(B.TextStyles().Count(), 7);
  EXPECT_EQ(B.ParaStyles().Count(), 3);
  EXPECT_EQ(B.ListStyles().Count(), 1);
  EXPECT_FALSE(B.TextStyles().Items(6)->GetStandard());
  EXPECT_EQ(E.GetItem(3)->StyleNo, 6);
  EXPECT_EQ(E.GetItem(3)->ParaNo, 2);
  // The added paragraph style's default text style went through the text map.
  EXPECT_EQ(B.ParaStyles().Items(2)->DefStyleNo, 3);

  // Merging the same again adds nothing and maps i to i.
  ASSERT_TRUE(InsertInto(E, Bytes));
  EXPECT_EQ(B.TextStyles().Count(), 7);
  EXPECT_EQ(B.ParaStyles().Count(), 3);
  EXPECT_EQ(E.GetItem(8)->StyleNo, 6);

  // A sheet whose styles lie elsewhere: indices are translated.
  TRVStyle C;
  C.TextStyles().Items(0)->Size = 30;
  TStyleData F(&C);
  ASSERT_TRUE(InsertInto(F, Bytes));
  EXPECT_EQ(C.TextStyles().Count(), 8);
  EXPECT_EQ(F.GetItem(0)->StyleNo, 6);  // file style 0 added after the merge of nothing equal
}

TEST(RVFStyles, MapAddsNothingAndIgnoreKeepsNumbers) {
  const std::string Bytes = StyledFile(SaveStyles);

  TRVStyle B;
  TStyleData E(&B);
  E.TextMode = E.ParaMode = rvf_sInsertMap;
  ASSERT_TRUE(InsertInto(E, Bytes));
  EXPECT_EQ(B.TextStyles().Count(), 6);
  EXPECT_EQ(B.ParaStyles().Count(), 2);
  EXPECT_EQ(B.ListStyles().Count(), 0);
  for (int I = 0; I < E.GetItemCount(); ++I) {
    const int32_t S = E.GetItem(I)->StyleNo;
    EXPECT_TRUE(S == rvsDefStyle || (S >= 0 && S < 6)) << I;
  }
  EXPECT_EQ(E.GetItem(1)->StyleNo, 4);  // the hyperlink maps onto a hyperlink

  TRVStyle C;
  TStyleData F(&C);
  F.TextMode = F.ParaMode = rvf_sIgnore;
  F.RVFOptions = rvfoConvUnknownStylesToZero;
  ASSERT_TRUE(InsertInto(F, Bytes));
  EXPECT_EQ(C.TextStyles().Count(), 6);
  EXPECT_EQ(F.GetItem(1)->StyleNo, 4);
  EXPECT_EQ(F.GetItem(2)->StyleNo, 0);  // style 6 does not exist here
  EXPECT_EQ(F.Warnings & rvfrwStyleIndexUnknown, rvfrwStyleIndexUnknown);
}

// A selection carries the styles it needs whatever the control: inserted into the default
// sheet, every item keeps a style equal to the one it had.
TEST(RVFStyles, SelectionCarriesItsStyles) {
  for (TRVFOptions Mode : {TRVFOptions{0}, rvfoSaveBinary}) {
    auto A = RichSheet();
    TStyleData D(A.get());
    D.RVFOptions = SaveStyles | Mode;
    BuildStyled(D);
    D.SelStartItem = 1;
    D.SelStartOffs = 1;
    D.SelEndItem = 3;
    D.SelEndOffs = D.GetOffsAfterItem(3);
    TMemoryStream M;
    ASSERT_TRUE(D.SaveRVFToStream(M, true, clNone, nullptr, nullptr));
    EXPECT_EQ(M.DataString().rfind("-8 1 3\r\n-9 2 0 0 ", 0), 0u);
    TRVStyle B;
    TStyleData E(&B);
    ASSERT_TRUE(InsertInto(E, M.DataString())) << Mode;
    ASSERT_EQ(E.GetItemCount(), 3);
    for (int I = 0; I < 3; ++I) {
      const TCustomRVItemInfo* Was = D.GetItem(I + 1);
      const TCustomRVItemInfo* Now = E.GetItem(I);
      EXPECT_EQ(E.GetItemTextRaw(I), D.GetItemTextRaw(I + 1)) << I;
      EXPECT_TRUE(B.ParaStyles().Items(Now->ParaNo)->IsEqualStyle(*A->ParaStyles().Items(Was->ParaNo), true, false));
      if (Was->StyleNo == rvsDefStyle)
        EXPECT_EQ(Now->StyleNo, rvsDefStyle);
      else
        EXPECT_TRUE(
            B.TextStyles().Items(Now->StyleNo)->IsEqualStyle(*A->TextStyles().Items(Was->StyleNo), true, false));
    }
  }
}

// Mapping into a sheet without text styles sends every style nowhere (-1): no item may be
// stored with -1, so the read fails and the sheet and document stay as they were.
TEST(RVFStyles, MappedNowhereIsRefused) {
  TRVStyle A;
  TStyleData D(&A);
  D.RVFOptions = SaveStyles;
  D.AddText("x", 1, 0);
  const std::string Bytes = SaveOf(D);
  for (TRVFOptions Conv : {TRVFOptions{0}, rvfoConvUnknownStylesToZero}) {
    TRVStyle B;
    B.TextStyles().Clear();
    TStyleData E(&B);
    E.TextMode = rvf_sInsertMap;
    E.RVFOptions = Conv;
    EXPECT_FALSE(InsertInto(E, Bytes)) << Conv;
    EXPECT_EQ(E.GetItemCount(), 0);
    EXPECT_EQ(B.TextStyles().Count(), 0);
    EXPECT_EQ(E.Warnings & rvfrwStyleIndexUnknown, rvfrwStyleIndexUnknown);
  }
}

TEST(RVFStyles, StyleNamesNameTheFilesOwnStyles) {
  auto A = RichSheet();
  TStyleData D(A.get());
  D.RVFOptions = SaveStyles | rvfoUseStyleNames;
  D.AddText("k", 3, 1);
  D.AddText("d", rvsDefStyle, 0);
  const std::string Bytes = SaveOf(D);
  EXPECT_NE(Bytes.find("\"Keywords\" 1 \"Centered\" 0 0 0\r\nk\r\n"), std::string::npos);
  EXPECT_NE(Bytes.find("2147483647 1 \"Paragraph Style\" 0 0 0\r\nd\r\n"), std::string::npos);

  // A sheet that calls the same style otherwise: the name is the file's style 3, merged onto
  // the equal style 3 of the sheet (names are not compared).
  TRVStyle B;
  B.TextStyles().Items(3)->SetStyleName("Renamed");
  TStyleData E(&B);
  ASSERT_TRUE(InsertInto(E, Bytes));
  EXPECT_EQ(E.GetItem(0)->StyleNo, 3);
  EXPECT_EQ(E.GetItem(1)->StyleNo, rvsDefStyle);

  // Without style records a name is the sheet's; an unknown one is style 0.
  TStyleData F(&B);
  ASSERT_TRUE(InsertInto(F, "-8 1 3\r\n\"Renamed\" 1 \"Centered\" 0 0 0\r\na\r\n\"Nobody\" 1 0 0 0 0\r\nb\r\n"));
  EXPECT_EQ(F.GetItem(0)->StyleNo, 3);
  EXPECT_EQ(F.GetItem(0)->ParaNo, 1);
  EXPECT_EQ(F.GetItem(1)->StyleNo, 0);
}

// A load that fails after its style records puts the sheet back.
TEST(RVFStyles, FailedLoadRestoresTheSheet) {
  const std::string Bytes = StyledFile(SaveStyles) + "0 x\r\n";
  TRVStyle B;
  B.ListStyles().Add()->SetListID(99);
  const std::string Before = StreamOf(B.TextStyles()) + StreamOf(B.ParaStyles()) + StreamOf(B.ListStyles());
  TStyleData E(&B);
  E.AddText("kept", 0, 0);
  EXPECT_FALSE(LoadInto(E, Bytes));
  EXPECT_EQ(StreamOf(B.TextStyles()) + StreamOf(B.ParaStyles()) + StreamOf(B.ListStyles()), Before);
  EXPECT_EQ(E.GetItemCount(), 1);
  TStyleData F(&B);
  EXPECT_FALSE(InsertInto(F, Bytes));
  EXPECT_EQ(StreamOf(B.TextStyles()) + StreamOf(B.ParaStyles()) + StreamOf(B.ListStyles()), Before);
}

std::string TextRecord(const std::string& Stream) { return "-9 2 0 0 0 0 1\r\n\r\n" + RVFStringToHex(Stream) + "\r\n"; }

// Malformed style records, as rows of the reader's tolerance table.
TEST(RVFStyles, MalformedStyleRecords) {
  const std::string Unknown =
      "\x0E\x01\x04Size\x02\x0C\0\0\0\x06"
      "Future\x03\x01\0\0"s;
  TParaInfos Dangling(nullptr);
  Dangling.Add()->DefStyleNo = 50;
  const std::string DanglingRecord = "-9 2 0 0 0 0 2\r\n\r\n" + RVFStringToHex(StreamOf(Dangling)) + "\r\n";
  struct TCase {
    const char* Name;
    std::string Input;
    bool Ok;
    TRVFWarnings Warnings;
  };
  const std::vector<TCase> Cases = {
      {"unknown property skipped", "-8 1 3\r\n" + TextRecord(Unknown) + "0 1 0 0 0 0\r\nx\r\n", true,
       rvfrwStylePropertyUnknown},
      {"collection cut short", "-8 1 3\r\n" + TextRecord("\x0E\x01\x04Size"s), false, 0},
      {"unknown value type", "-8 1 3\r\n" + TextRecord("\x0E\x01\x04Size\x55\0\0"s), false, 0},
      {"hostile string length", "-8 1 3\r\n" + TextRecord("\x0E\x01\x01S\x06\xFF\xFF\xFF\x7F\0\0"s), false, 0},
      {"bad hexadecimal body", "-8 1 3\r\n-9 2 0 0 0 0 1\r\n\r\n0E0G\r\n", false, 0},
      {"empty body", "-8 1 3\r\n-9 2 0 0 0 0 2\r\n\r\n\r\n", false, 0},
      {"binary body past the data", "-8 1 3\r\n-9 2 0 0 2 0 4\r\n\r\n\x10\0\0\0\x0E\0"s, false, 0},
      {"empty collection changes nothing", "-8 1 3\r\n-9 2 0 0 0 0 1\r\n\r\n0E00\r\n0 1 0 0 0 0\r\nx\r\n", true, 0},
      {"styles replaced after items", "-8 1 3\r\n0 1 0 0 0 0\r\nx\r\n" + TextRecord(Unknown), false,
       rvfrwStylePropertyUnknown},
      {"default text style naming nothing", "-8 1 3\r\n" + DanglingRecord + "0 1 0 0 0 0\r\nx\r\n", true,
       rvfrwStyleIndexUnknown},
      {"unknown subtype skipped", "-8 1 3\r\n-9 2 0 0 0 0 9\r\n\r\nzz\r\n0 1 0 0 0 0\r\nx\r\n", true, 0},
  };
  for (const TCase& C : Cases) {
    TRVStyle S;
    TStyleData D(&S);
    EXPECT_EQ(LoadInto(D, C.Input), C.Ok) << C.Name;
    EXPECT_EQ(D.Warnings, C.Warnings) << C.Name;
    if (C.Ok) {
      EXPECT_EQ(D.GetItemCount(), 1) << C.Name;
    } else {
      EXPECT_EQ(S.TextStyles().Count(), 6) << C.Name;
    }
  }
  {
    TRVStyle S;
    TStyleData D(&S);
    ASSERT_TRUE(LoadInto(D, "-8 1 3\r\n" + DanglingRecord));
    EXPECT_EQ(S.ParaStyles().Items(0)->DefStyleNo, -1);
  }
  // The skipped property left the rest: the sheet's text styles are the file's one style.
  TRVStyle S;
  TStyleData D(&S);
  ASSERT_TRUE(LoadInto(D, "-8 1 3\r\n" + TextRecord(Unknown) + "0 1 0 0 0 0\r\nx\r\n"));
  ASSERT_EQ(S.TextStyles().Count(), 1);
  EXPECT_EQ(S.TextStyles().Items(0)->Size, 12);
}

TEST(RVFStyles, EveryPrefixOfAFileWithStylesReadsCalmly) {
  for (TRVFOptions Mode : {TRVFOptions{0}, rvfoSaveBinary}) {
    const std::string Bytes = StyledFile(SaveStyles | Mode);
    for (size_t N = 0; N < Bytes.size(); N += 3) {
      TRVStyle B;
      TStyleData E(&B);
      if (!LoadInto(E, Bytes.substr(0, N))) {
        EXPECT_EQ(E.GetItemCount(), 0) << N;
        EXPECT_EQ(B.TextStyles().Count(), 6) << N;
      }
    }
  }
}

// Strings with line terminators in hints, string tags, checkpoint names, style names, item
// property lines and document properties go in a form without them and come back exactly.
TEST(RVFStyles, TerminatorsInHeaderAndPropertyLines) {
  const std::string Nasty = "a\r\nb\0c\"d"s;
  for (TRVFOptions Mode : {TRVFOptions{0}, rvfoSaveBinary}) {
    TRVStyle S;
    S.TextStyles().Items(2)->SetStyleName("two\r\nlines");
    TStyleData D(&S, rvoTagsArePChars);
    D.RVFOptions = Mode | SaveStyles | rvfoUseStyleNames | rvfoSaveDocProperties | rvfoLoadDocProperties;
    D.Props.Add("p\x01q\0r"s);
    D.AddCheckpoint(Nasty, true, TRVTag(Nasty));
    D.AddTextTag("t", 2, 0, TRVTag(Nasty));
    D.GetItem(0)->Hint = Nasty;
    D.AddCheckpoint("plain", false, TRVTag("x"s));
    const std::string Bytes = SaveOf(D);
    // No line of the file other than binary blocks holds the strings' terminators.
    EXPECT_EQ(Bytes.find("a\r\nb"), std::string::npos);
    EXPECT_NE(Bytes.find("-2 1 0 0 3 #610D0A6200632264 1 0\r\n610D0A6200632264\r\n"), std::string::npos);
    EXPECT_NE(
        Bytes.find("#74776F0D0A6C696E6573 1 \"Paragraph Style\" 0 0 #610D0A6200632264 #610D0A6200632264\r\nt\r\n"),
        std::string::npos);
    TRVStyle B;
    TStyleData E(&B, rvoTagsArePChars);
    E.RVFOptions = D.RVFOptions;
    ASSERT_TRUE(LoadInto(E, Bytes)) << Mode;
    EXPECT_EQ(DumpDocument(E), DumpDocument(D));
    EXPECT_EQ(E.GetItem(0)->Tag.AsString(), Nasty);
    EXPECT_EQ(E.GetItem(0)->Hint, Nasty);
    EXPECT_EQ(E.GetItem(0)->Checkpoint->Tag.AsString(), Nasty);
    EXPECT_EQ(E.Props.Strings(0), "p\x01q\0r"s);
    EXPECT_EQ(SaveOf(E), Bytes);
  }
  // The forms without terminators read as before: quoted fields and raw names.
  TRVStyle S;
  TStyleData D(&S, rvoTagsArePChars);
  ASSERT_TRUE(LoadInto(D, "-8 1 3\r\n-2 1 0 0 0 \"c\" 0 0\r\nname\r\n0 1 0 0 0 \"t\" \"h\"\r\nx\r\n"));
  EXPECT_EQ(D.GetItem(0)->Checkpoint->Name, "name");
  EXPECT_EQ(D.GetItem(0)->Hint, "h");
  // A bad hexadecimal field fails the header.
  TStyleData F(&S, rvoTagsArePChars);
  EXPECT_FALSE(LoadInto(F, "-8 1 3\r\n0 1 0 0 0 #4G\r\nx\r\n"));
  EXPECT_FALSE(LoadInto(F, "-8 1 3\r\n-2 1 0 0 3 0 0 0\r\n4\r\n0 1 0 0 0 0\r\nx\r\n"));
  EXPECT_FALSE(LoadInto(F, "-8 1 3\r\n-9 1 0 0 3 0 5\r\nZZ\r\n0 1 0 0 0 0\r\nx\r\n"));
}

// A full-line item that writes its header and property lines and reads them back.
class THintedItem : public TRVFullLineItemInfo {
 public:
  using TRVFullLineItemInfo::TRVFullLineItemInfo;
  TRVItemClass ItemClass() const override { return ItemClassOf<THintedItem>(); }
  void WriteRVF(TStream& Stream, TCustomRVData* RVData, int, int ParaNo, const std::string&, int, bool) override {
    RVFWriteItemHeader(Stream, *this, RVData, CountRVFPropLines(), ParaNo, 0, false);
    WriteRVFPropLines(Stream);
  }
};

TEST(RVFStyles, ItemHintPropertyLineWithTerminators) {
  SetBuiltInItemClass(rvsBreak, ItemClassOf<THintedItem>());
  struct TReset {
    ~TReset() { ResetItemKinds(); }
  } Reset;
  TRVStyle S;
  TStyleData D(&S);
  D.AddBreak();
  D.GetItem(0)->Hint = "x\ny";
  const std::string Bytes = SaveOf(D);
  EXPECT_NE(Bytes.find("\r\nhint#=780A79\r\n"), std::string::npos);
  TStyleData E(&S);
  ASSERT_TRUE(LoadInto(E, Bytes));
  EXPECT_EQ(E.GetItem(0)->Hint, "x\ny");
  EXPECT_EQ(SaveOf(E), Bytes);
}

}  // namespace
}  // namespace quillamy::test
