// The RTF reader on small strings: the events it raises and the result code, in one table.
#include "import/rtf_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/codecs/pixel_buffer.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/wmf_writer.h"

namespace quillamy {
namespace {

// Text events are T (8-bit) or U (UTF-16) with the position digit and the text in brackets
// (UTF-16 units above 127 as \uXXXX, bytes above 127 as \xHH); other events are |PB (page
// break), |E (end of parsing), |t0 to |t3 (table events), |P<kind>:<bytes> (pictures).
// UTF-16 text as the log shows it.
std::string UnitsText(const std::u16string& T) {
  std::string S;
  for (char16_t C : T) {
    char B[10];
    std::snprintf(B, sizeof B, "\\u%04X", static_cast<unsigned>(C));
    S += C < 128 ? std::string(1, static_cast<char>(C)) : std::string(B);
  }
  return S;
}

struct TRecorder {
  std::string Log;
  void Attach(TRVRTFReader& R, bool Unicode) {
    R.OnNewText = [this](TRVRTFReader&, const std::string& T, TRVRTFPosition P) {
      Log += "T" + std::to_string(P) + "[";
      for (unsigned char C : T) {
        if (C < 128) {
          Log += static_cast<char>(C);
        } else {
          char B[8];
          std::snprintf(B, sizeof B, "\\x%02X", C);
          Log += B;
        }
      }
      Log += "]";
    };
    if (Unicode)
      R.OnNewUnicodeText = [this](TRVRTFReader&, const std::u16string& T, TRVRTFPosition P) {
        Log += "U" + std::to_string(P) + "[" + UnitsText(T) + "]";
      };
    R.OnRequiredPageBreak = [this](TRVRTFReader&) { Log += "|PB"; };
    R.OnEndParsing = [this](TRVRTFReader&) { Log += "|E"; };
    R.OnTable = [this](TRVRTFReader&, TRVRTFTableEventKind K) { Log += "|t" + std::to_string(K); };
    R.OnNewPicture = [this](TRVRTFReader&, TRVRTFPicture* P, std::unique_ptr<TGraphic>& G, TRVRTFPosition,
                            const std::string&, bool& Inserted) {
      Log += "|P" + std::to_string(P ? P->PicKind : 99) + ":" + std::to_string(P ? P->PicData.size() : 0) +
             (G ? "g" : "-");
      Inserted = G != nullptr;
    };
    R.OnNewObject = [this](TRVRTFReader&, TRVRTFObject& O, TRVRTFPosition, bool& Inserted) {
      Log += "|O" + std::to_string(O.ObjKind) + ":" + std::to_string(O.ObjData.size());
      Inserted = true;
    };
  }
};

// The events of "a" in tables nested to the limit.
std::string Nested16() {
  std::string S;
  for (int I = 0; I < MaxTableNesting; ++I) S += "|t0";
  S += "|ET2[a]";
  for (int I = 0; I < MaxTableNesting; ++I) S += "|t1";
  return S;
}

TRVRTFReadResult Read(const std::string& Rtf, bool Unicode, std::string& Log) {
  TRVRTFReader R;
  TRecorder Rec;
  Rec.Attach(R, Unicode);
  TMemoryStream M(Rtf);
  const TRVRTFReadResult Res = R.ReadFromStream(M);
  Log = Rec.Log;
  return Res;
}

struct TCase {
  const char* Name;
  std::string Rtf;
  bool Unicode;
  std::string Events;
  TRVRTFReadResult Result;
};

class RTFReaderEvents : public ::testing::TestWithParam<TCase> {};

TEST_P(RTFReaderEvents, RaisesTheseEventsAndAnswersThisCode) {
  const TCase& C = GetParam();
  std::string Log;
  const TRVRTFReadResult R = Read(C.Rtf, C.Unicode, Log);
  EXPECT_EQ(Log, C.Events);
  EXPECT_EQ(R, C.Result);
}

const TCase Cases[] = {
    {"TextAtTheEndComesAfterEndParsing", "{\\rtf1 A\\par B}", false, "T2[A]|ET2[B]", rtf_rr_Ok},
    {"TwoParsReportAnEmptyParagraph", "{\\rtf1 a\\par\\par b}", false, "T2[a]T2[]|ET2[b]", rtf_rr_Ok},
    {"DataAfterTheLastBraceIsNotRead", "{\\rtf1 a}\\'zz{{", false, "|ET2[a]", rtf_rr_Ok},
    {"CaseSensitiveWords", "{\\rtf1 \\B a\\b b}", false, "T2[a]|ET0[b]", rtf_rr_Ok},
    // \u with and without a UTF-16 handler; the fallback after \u is skipped by \uc.
    {"UnicodeSkipsItsFallback", "{\\rtf1 a\\u8364?b}", true, "T2[a]U0[\\u20AC]|ET0[b]", rtf_rr_Ok},
    {"UnicodeWithoutHandlerReadsTheFallback", "{\\rtf1 a\\u8364?b}", false, "|ET2[a?b]", rtf_rr_Ok},
    {"UnicodeSkipsAHexFallback", "{\\rtf1 \\u8364\\'80b}", true, "U2[\\u20AC]|ET0[b]", rtf_rr_Ok},
    {"UnicodeSkipsAParFallback", "{\\rtf1 \\u8364\\par b}", true, "U2[\\u20AC]|ET0[b]", rtf_rr_Ok},
    {"NegativeUnicodeWraps", "{\\rtf1 \\u-4064?}", true, "|EU2[\\uF020]", rtf_rr_Ok},
    // \uc belongs to its group: after the group the outer count (1) skips one character again.
    {"UcIsScopedToItsGroup", "{\\rtf1 {\\uc2\\u8364xx}\\u8364?b}", true, "U2[\\u20AC]U0[\\u20AC]|ET0[b]", rtf_rr_Ok},
    {"UcZeroSkipsNothing", "{\\rtf1 \\uc0\\u8364 e}", true, "U2[\\u20AC]|ET0[e]", rtf_rr_Ok},
    // \bin: the bytes are data, braces and backslashes too.
    {"BinBytesAreData", "{\\rtf1 a\\bin3 {}\\b}", false, "|ET2[a{}\\b]", rtf_rr_Ok},
    {"BinZeroReadsNothing", "{\\rtf1 a\\bin0 b}", false, "|ET2[ab]", rtf_rr_Ok},
    {"BinLongerThanTheDataEndsCalmly", "{\\rtf1 a\\bin2000000000 xyz", false, "", rtf_rr_UnclosedGroup},
    {"BinInsideASkippedGroup", "{\\rtf1 {\\*\\x\\bin2 }}}b}", false, "|ET2[b]", rtf_rr_Ok},
    // Hex escapes.
    {"HexEscapes", "{\\rtf1 \\'41\\'e9\\'4A}", false, "|ET2[A\\xE9J]", rtf_rr_Ok},
    {"HexDigitsAcrossALineEnd", "{\\rtf1 \\'4\r\n1}", false, "|ET2[A]", rtf_rr_Ok},
    {"BadHex", "{\\rtf1 \\'4g}", false, "", rtf_rr_BadHex},
    {"BadHexInASkippedGroupDoesNoHarm", "{\\rtf1 {\\*\\x \\'zz}b}", false, "|ET2[b]", rtf_rr_Ok},
    // Braces.
    {"BraceUnderflow", "}{\\rtf1 a}", false, "", rtf_rr_GroupUnderflow},
    {"UnclosedGroupLosesTheUnreportedText", "{\\rtf1 a\\par b", false, "T2[a]", rtf_rr_UnclosedGroup},
    {"EndRightAfterABackslash", "{\\rtf1 a\\", false, "", rtf_rr_EndInControl},
    {"NestingTooDeep", std::string(5000, '{'), false, "", rtf_rr_OutOfMemory},
    {"DeepButAllowedNesting", std::string(1000, '{') + "x" + std::string(1000, '}'), false, "T2[x]|E", rtf_rr_Ok},
    // Star destinations: unknown words after \* skip their group; known ones are read.
    {"StarSkipsAnUnknownGroup", "{\\rtf1 a{\\*\\unknown hidden}b}", false, "|ET2[ab]", rtf_rr_Ok},
    {"UnknownWordWithoutStarIsIgnored", "{\\rtf1 a{\\unknown shown}b}", false, "T2[ashown]|ET0[b]", rtf_rr_Ok},
    {"SkippedDestinations", "{\\rtf1 {\\info{\\title T}}{\\*\\generator G;}x}", false, "|ET2[x]", rtf_rr_Ok},
    {"UnknownControlSymbolsAreIgnored", "{\\rtf1 a\\:b\\|c}", false, "|ET2[abc]", rtf_rr_Ok},
    // Parameters.
    {"FsOverflow", "{\\rtf1 \\fs2147483648 a}", false, "", rtf_rr_Exception},
    {"FsMostNegativeParameter", "{\\rtf1 \\fs-2147483648 a}", false, "|ET2[a]", rtf_rr_Ok},
    {"NegativeFsOverflow", "{\\rtf1 \\fs-2147483649 a}", false, "", rtf_rr_Exception},
    {"FsLargestParameter", "{\\rtf1 \\fs2147483647 a}", false, "|ET2[a]", rtf_rr_Ok},
    {"FsDashWithoutDigits", "{\\rtf1 \\fs- a}", false, "|ET2[a]", rtf_rr_Ok},
    {"NegativeLangFails", "{\\rtf1 \\lang-1 a}", false, "", rtf_rr_Exception},
    // Symbols and words that would otherwise lose text.
    {"TypographicCharacters", "{\\rtf1 \\lquote a\\rquote\\endash\\emdash\\~}", true,
     "U2[\\u2018]T0[a]U0[\\u2019\\u2013\\u2014]|ET0[\\xA0]", rtf_rr_Ok},
    {"NonBreakingHyphenAndSpaces", "{\\rtf1 a\\_b\\emspace\\enspace\\qmspace c}", true,
     "T2[a]U0[\\u2011]T0[b]U0[\\u2003\\u2002\\u2005]|ET0[c]", rtf_rr_Ok},
    {"TheirFallbacksWithoutUnicode", "{\\rtf1 a\\_b\\emspace c}", false, "|ET2[a-b c]", rtf_rr_Ok},
    // Page breaks: \page always, \sect where the next section asks for a new page, \pagebb.
    {"PageBreak", "{\\rtf1 a\\par\\page b}", false, "T2[a]|PB|ET2[b]", rtf_rr_Ok},
    {"SectionBreaks", "{\\rtf1 a\\sect\\sectd b\\sect\\sectd\\sbknone c}", false, "T2[a]|PBT2[b]|ET2[c]", rtf_rr_Ok},
    {"PageBreakBefore", "{\\rtf1 a\\par\\pard\\pagebb b\\par\\pard c}", false, "T2[a]|PBT2[b]|ET2[c]", rtf_rr_Ok},
    {"NoBreakBeforeTheFirstParagraph", "{\\rtf1 \\pagebb a}", false, "|ET2[a]", rtf_rr_Ok},
    // Hidden text is reported on its own.
    {"HiddenText", "{\\rtf1 a{\\v h}b}", false, "T2[a]T0[]T0[h]|ET0[b]", rtf_rr_Ok},
    // Tables are opened by \intbl and closed by a paragraph outside them.
    {"TableEvents", "{\\rtf1 \\trowd\\cellx100\\intbl a\\cell\\row\\pard b}", false, "|t0T2[a]|t3|t2|t1|ET2[b]",
     rtf_rr_Ok},
    // Tables nest as deep as the program allows; a document that asks for more is read to its
    // end, at the limit, and then refused.
    {"NestingUpToTheLimit", "{\\rtf1 \\itap16 a}", false, Nested16(), rtf_rr_Ok},
    {"NestingBeyondTheLimitIsRefused", "{\\rtf1 \\itap17 a}", false, Nested16(), rtf_rr_TablesTooDeep},
    {"HugeNestingLevelIsRefused", "{\\rtf1 \\itap2000000000 a}", false, Nested16(), rtf_rr_TablesTooDeep},
    // Pictures: hex data (white space inside skipped), binary data, a picture in a picture.
    {"PictureHexWithSpaces", "{\\rtf1 {\\pict\\macpict 01 02\t03\r\n04}}", false, "|P3:4-|E", rtf_rr_Ok},
    // A picture whose data is no hexadecimal is left out; the reading goes on.
    {"PictureBadHex", "{\\rtf1 {\\pict\\pngblip 0x}}", false, "|E", rtf_rr_Ok},
    {"PictureBinary", "{\\rtf1 {\\pict\\macpict\\bin2 }}}}", false, "|P3:2-|E", rtf_rr_Ok},
    {"PictureInAPicture", "{\\rtf1 {\\pict{\\pict 00}}}", false, "", rtf_rr_BadPicture},
    {"DdbShorterThanItsSize", "{\\rtf1 {\\pict\\wbitmap0\\picw100\\pich100\\wbmbitspixel1 00ff}}", false, "|E",
     rtf_rr_Ok},
    {"Ddb", "{\\rtf1 {\\pict\\wbitmap0\\picw8\\pich2\\wbmbitspixel1\\wbmwidthbytes2 ff00 0f00}}", false, "|P7:4g|E",
     rtf_rr_Ok},
    {"ShapePictureInsertedSkipsTheAlternative",
     "{\\rtf1 {\\*\\shppict{\\pict\\wbitmap0\\picw8\\pich1\\wbmwidthbytes2 ff00}}{\\nonshppict{\\pict 00}}}", false,
     "|P7:2g|E", rtf_rr_Ok},
    {"RefusedShapePictureReadsTheAlternative",
     "{\\rtf1 {\\*\\shppict{\\pict\\macpict 00}}{\\nonshppict{\\pict\\wbitmap0\\picw8\\pich1\\wbmwidthbytes2 ff00}}}",
     false, "|P3:1-|P7:2g|E", rtf_rr_Ok},
    {"Dib",
     "{\\rtf1 {\\pict\\dibitmap0 28000000 02000000 01000000 0100 1800 00000000 08000000 "
     "00000000 00000000 00000000 00000000 0000ff00ff000000}}",
     false, "|P6:62g|E", rtf_rr_Ok},
    // Objects: the data is delivered, an inserted object's result is skipped; an odd last
    // nibble is dropped.
    {"ObjectInserted", "{\\rtf1 {\\object\\objlink{\\*\\objdata 01020}{\\result r}}x}", false, "|O1:2|ET0[x]",
     rtf_rr_Ok},
    // Fields: SYMBOL adds its character; without a size it changes nothing.
    {"SymbolField", "{\\rtf1 {\\field{\\*\\fldinst SYMBOL 65 \\\\f \"Arial\" \\\\s 10}{\\fldrslt B}}}", false,
     "T2[A]T0[B]|E", rtf_rr_Ok},
    {"SymbolFieldWithoutSize", "{\\rtf1 {\\field{\\*\\fldinst SYMBOL 65 \\\\f \"Arial\"}{\\fldrslt B}}}", false,
     "T2[B]|E", rtf_rr_Ok},
    // Lists: an empty level text is read without reading past it.
    {"EmptyLevelText", "{\\rtf1 {\\*\\listtable{\\list{\\listlevel{\\leveltext}{\\levelnumbers}}}}a}", false, "|ET2[a]",
     rtf_rr_Ok},
    {"ListWordsOutsideAListAreIgnored", "{\\rtf1 {\\*\\listtable\\listid5}a}", false, "|ET2[a]", rtf_rr_Ok},
    {"FontNameBeforeAnyFont", "{\\rtf1 {\\fonttbl Arial;}a}", false, "", rtf_rr_Exception},
};

INSTANTIATE_TEST_SUITE_P(Table, RTFReaderEvents, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase>& I) { return std::string(I.param.Name); });

// Plain text after Unicode text goes into the same report where the handler lets it, until a
// control word, a group or a byte that is no ASCII character ends it; ?<position>[...] is a
// question to the handler with the Unicode text waiting.
TEST(RTFReader, PlainTextJoinsUnicodeWhereTheHandlerLetsIt) {
  struct TJoinCase {
    const char* Rtf;
    bool Answer;
    const char* Events;
  };
  const TJoinCase JoinCases[] = {
      {"{\\rtf1 \\u945\\'3f a \\u946\\'3f b}", true, "?2[\\u03B1]|EU2[\\u03B1 a \\u03B2 b]"},
      {"{\\rtf1 \\u945\\'3f a \\u946\\'3f b}", false, "?2[\\u03B1]U2[\\u03B1]T0[ a ]?0[\\u03B2]U0[\\u03B2]|ET0[ b]"},
      {"{\\rtf1 x\\u945\\'3f a\\b b}", true, "T2[x]?0[\\u03B1]U0[\\u03B1 a]|ET0[b]"},
      {"{\\rtf1 \\u945\\'3f a\\uc1 b\\{ c}", true, "?2[\\u03B1]?2[\\u03B1 a]U2[\\u03B1 ab]|ET0[{ c]"},
      {"{\\rtf1 \\u945\\'3f a{ b}c}", true, "?2[\\u03B1]?2[\\u03B1 a]U2[\\u03B1 a b]|ET0[c]"},
      {"{\\rtf1 \\u945\\'3f a\\'e9\\tab b}", true, "?2[\\u03B1]U2[\\u03B1 a]|ET0[\\xE9\tb]"},
  };
  for (const auto& C : JoinCases) {
    SCOPED_TRACE(C.Rtf);
    TRVRTFReader R;
    TRecorder Rec;
    Rec.Attach(R, true);
    R.OnPlainTextJoinsUnicode = [&](TRVRTFReader&, const std::u16string& Pending, TRVRTFPosition P) {
      Rec.Log += "?" + std::to_string(P) + "[" + UnitsText(Pending) + "]";
      return C.Answer;
    };
    TMemoryStream M(std::string(C.Rtf));
    EXPECT_EQ(R.ReadFromStream(M), rtf_rr_Ok);
    EXPECT_EQ(Rec.Log, C.Events);
  }
}

TEST(RTFReader, TablesOfTheDocument) {
  TRVRTFReader R;
  int32_t FontPos = -1, SizePt = -1;
  R.OnNewText = [&](TRVRTFReader& Rd, const std::string&, TRVRTFPosition) {
    FontPos = Rd.CurState.CharAttrs.FontPos;
    SizePt = Rd.CurState.CharAttrs.SizePt;
  };
  TMemoryStream M(
      "{\\rtf1\\ansi\\ansicpg1251\\deff1{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman Cyr;}"
      "{\\f1\\fswiss\\fcharset0 Arial CYR;}{\\f2\\fcharset204 Cyr;}{\\f3\\fcharset300 Mac;}}"
      "{\\colortbl;\\red300\\green-5\\blue255;\\red0\\green128\\blue0;}"
      "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\snext0 Heading 1;}}"
      "\\plain\\fs21 x}");
  ASSERT_EQ(R.ReadFromStream(M), rtf_rr_Ok);
  ASSERT_EQ(R.FontTable.Items.size(), 4u);
  EXPECT_EQ(R.FontTable.Items[0].FontName, "Times New Roman");  // the charset suffix goes
  EXPECT_EQ(R.FontTable.Items[0].FontFamily, rtf_ff_Roman);
  EXPECT_EQ(R.FontTable.Items[1].FontName, "Arial CYR");  // charset 0 keeps it
  EXPECT_EQ(R.FontTable.Items[2].FontName, "Cyr");        // nothing before the suffix: kept
  EXPECT_EQ(R.FontTable.Items[3].FontCharset, 77);
  // Components clamp to 0-255 instead of spilling into their neighbours; the entry opened by
  // the last ";" is gone.
  ASSERT_EQ(R.ColorTable.size(), 3u);
  EXPECT_EQ(R.ColorTable[0], rtf_AutoColor);
  EXPECT_EQ(R.ColorTable[1], static_cast<TColor>(0xFF00FF));
  EXPECT_EQ(R.ColorTable[2], static_cast<TColor>(0x008000));
  ASSERT_EQ(R.StyleSheet.Items.size(), 2u);
  EXPECT_EQ(R.StyleSheet.Items[1].StyleName, "Heading 1");
  EXPECT_EQ(R.StyleSheet.Items[1].BasedOn, 0);
  EXPECT_EQ(R.CodePage, 1251u);
  // \plain takes the default font (\deff1); \fs21 is 10 points (halves to even).
  EXPECT_EQ(FontPos, 1);
  EXPECT_EQ(SizePt, 10);
}

TEST(RTFReader, PropertyModelEdgeCases) {
  struct TProp {
    std::string Body;
    std::function<void(const TRVRTFReader&)> Check;
  };
  const TProp Props[] = {
      {"\\fs23", [](const TRVRTFReader& R) { EXPECT_EQ(R.CurState.CharAttrs.SizePt, 12); }},
      {"\\fs", [](const TRVRTFReader& R) { EXPECT_EQ(R.CurState.CharAttrs.SizePt, 12); }},
      {"\\ul0", [](const TRVRTFReader& R) { EXPECT_EQ(R.CurState.CharAttrs.Styles, 0); }},
      {"\\ul\\ulnone5", [](const TRVRTFReader& R) { EXPECT_EQ(R.CurState.CharAttrs.Styles, 0); }},
      {"\\b", [](const TRVRTFReader& R) { EXPECT_EQ(R.CurState.CharAttrs.Styles, rtf_fs_Bold); }},
      {"\\cf5", [](const TRVRTFReader& R) { EXPECT_EQ(R.CurState.CharAttrs.TextColor, rtf_AutoColor); }},
      {"\\cf1", [](const TRVRTFReader& R) { EXPECT_EQ(R.CurState.CharAttrs.TextColor, static_cast<TColor>(0xFF)); }},
      {"\\brdrb\\brdrs\\brdrdb",
       [](const TRVRTFReader& R) { EXPECT_EQ(R.CurState.ParaAttrs.BorderObj->BorderSides[3]->BorderType, 1); }},
      {"\\trowd\\clmgf\\clmrg",
       [](const TRVRTFReader& R) { EXPECT_EQ(R.CurState.RowAttrs->CellList.back().HorzMerge, rtf_mg_First); }},
      {"\\trowd\\trftsWidth2\\trwWidth5000",
       [](const TRVRTFReader& R) { EXPECT_EQ(R.CurState.RowAttrs->PreferredWidth, -5000); }},
      {"\\trowd\\trwWidth5000\\trftsWidth2",
       [](const TRVRTFReader& R) { EXPECT_EQ(R.CurState.RowAttrs->PreferredWidth, -5000); }},
      {"\\trowd\\trpaddt30\\trpaddft3",
       [](const TRVRTFReader& R) {
         EXPECT_EQ(R.CurState.RowAttrs->Padding[rtf_sd_Top], 30);
         EXPECT_TRUE(R.CurState.RowAttrs->PaddingInTwips[rtf_sd_Top]);
       }},
      {"\\highlight2",
       [](const TRVRTFReader& R) { EXPECT_EQ(R.CurState.CharAttrs.BackColor, static_cast<TColor>(0xFF0000)); }},
  };
  for (const auto& P : Props) {
    SCOPED_TRACE(P.Body);
    TRVRTFReader R;
    // Read up to the open group's end: the words are still in force when the data stops.
    TMemoryStream M("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}" + P.Body + " ");
    EXPECT_EQ(R.ReadFromStream(M), rtf_rr_UnclosedGroup);
    P.Check(R);
  }
}

TEST(RTFReader, StyleSheetEntriesAreBounded) {
  TRVRTFReader R;
  std::string Rtf = "{\\rtf1{\\stylesheet";
  for (size_t I = 0; I < TRVRTFReader::MaxTableEntries + 10; ++I) Rtf += "{}";
  Rtf += "}x}";
  TMemoryStream M(Rtf);
  EXPECT_EQ(R.ReadFromStream(M), rtf_rr_Ok);
  EXPECT_EQ(R.StyleSheet.Items.size(), TRVRTFReader::MaxTableEntries);
}

TEST(RTFReader, ShadingMixesWhenTextIsReported) {
  TRVRTFReader R;
  TColor Seen = 0;
  R.OnNewText = [&](TRVRTFReader& Rd, const std::string&, TRVRTFPosition) {
    Seen = Rd.CurState.ParaAttrs.BackgroundColor;
  };
  TMemoryStream M(
      "{\\rtf1{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue0;}\\cbpat1\\cfpat2\\shading5000 a}");
  ASSERT_EQ(R.ReadFromStream(M), rtf_rr_Ok);
  EXPECT_EQ(Seen, static_cast<TColor>(0x7F7F7F));
}

TEST(RTFReader, ProgressOfLargeInput) {
  TRVRTFReader R;
  std::vector<std::pair<int, int>> Seen;
  R.OnProgress = [&](TRVRTFReader&, TRVRTFProgressStage S, uint8_t P) { Seen.emplace_back(S, P); };
  TMemoryStream M("{\\rtf1 " + std::string(50000, 'x') + "}");
  ASSERT_EQ(R.ReadFromStream(M), rtf_rr_Ok);
  ASSERT_GE(Seen.size(), 4u);
  EXPECT_EQ(Seen.front(), std::make_pair(int(rvprtfprStarting), 0));
  EXPECT_EQ(Seen.back(), std::make_pair(int(rvprtfprEnding), 0));
  for (size_t I = 2; I + 1 < Seen.size(); ++I) EXPECT_GE(Seen[I].second, Seen[I - 1].second);
  EXPECT_LE(Seen[Seen.size() - 2].second, 100);
  // Small input reports nothing.
  Seen.clear();
  TMemoryStream Small("{\\rtf1 x}");
  ASSERT_EQ(R.ReadFromStream(Small), rtf_rr_Ok);
  EXPECT_TRUE(Seen.empty());
}

TEST(RTFReader, ReadsTheSameWhereverTheInputBlocksEnd) {
  // The input is read in blocks of 4096 bytes: runs of text, control words with their numbers,
  // a word longer than any known one, escapes and table words read alike on both sides of a
  // block's end.
  const std::string Tail = "ab\\fs24 cd\\" + std::string(70, 'q') + "12 ef\\'e9g\\u8364?hi\\u946\\'3fz\\b1 jk" +
                           "\\par\\intbl lm\\cell\\row no}";
  std::string Reference;
  ASSERT_EQ(Read("{\\rtf1 \\par " + Tail, true, Reference), rtf_rr_Ok);
  ASSERT_EQ(Reference.rfind("T2[]", 0), 0u) << Reference;
  for (size_t Pad = 3990; Pad <= 4100; ++Pad) {
    std::string Log;
    ASSERT_EQ(Read("{\\rtf1 " + std::string(Pad, 'x') + "\\par " + Tail, true, Log), rtf_rr_Ok) << Pad;
    EXPECT_EQ(Log, "T2[" + std::string(Pad, 'x') + "]" + Reference.substr(4)) << Pad;
  }
}

TEST(RTFReader, MissingFileCannotBeOpened) {
  TRVRTFReader R;
  EXPECT_EQ(R.ReadFromFile("/nonexistent/quillamy.rtf"), rtf_rr_CannotOpen);
  EXPECT_EQ(R.ReadFromFile("/dev/null"), rtf_rr_CannotOpen);  // not a regular file
}

TEST(RTFReader, HandlerExceptionsEndWithTheirOwnCode) {
  TRVRTFReader R;
  R.OnNewText = [](TRVRTFReader&, const std::string&, TRVRTFPosition) { throw EInput<EConvertError>("x"); };
  TMemoryStream M("{\\rtf1 a\\par b}");
  EXPECT_EQ(R.ReadFromStream(M), rtf_rr_HandlerFailed);
}

// A fault of ours inside a handler is not the file's: it goes on as it is, and the reader is
// ready for the next file.
TEST(RTFReader, InternalErrorsInHandlersGoOn) {
  TRVRTFReader R;
  R.OnNewText = [](TRVRTFReader&, const std::string&, TRVRTFPosition) {
    throw EListError("List index out of bounds (3)");
  };
  TMemoryStream M("{\\rtf1 a\\par b}");
  EXPECT_THROW(R.ReadFromStream(M), EListError);
  R.OnNewText = nullptr;
  TMemoryStream Again("{\\rtf1 a\\par b}");
  EXPECT_EQ(R.ReadFromStream(Again), rtf_rr_Ok);
}

TEST(RTFReader, FieldParameters) {
  EXPECT_EQ(TRVRTFReader::GetFieldParameter("INCLUDEPICTURE \"a b.png\" \\d"), "a b.png");
  EXPECT_EQ(TRVRTFReader::GetFieldParameter("HYPERLINK http://x/"), "http://x/");
  EXPECT_EQ(TRVRTFReader::GetFieldParameter("PAGE"), "");
  // A blank after the opening quote is the argument's, not its end.
  EXPECT_EQ(TRVRTFReader::GetFieldParameter("HYPERLINK \" #place \" \\o tip"), " #place ");
  EXPECT_EQ(TRVRTFReader::GetFieldParameter("HYPERLINK \"\" \\l place"), "");
}

}  // namespace
}  // namespace quillamy

namespace quillamy {
namespace {

// A Windows metafile that only draws one bitmap becomes that bitmap, unless that is turned off.
TEST(RTFReader, MetafileOfOneBitmap) {
  const std::string Placeable = WritePlaceableWmf(TPixelBuffer(4, 2, pf24bit), 4, 2, 96);
  std::string Hex;
  for (unsigned char C : Placeable.substr(22)) {  // RTF carries the metafile without its header
    static const char* H = "0123456789abcdef";
    Hex += H[C >> 4];
    Hex += H[C & 15];
  }
  for (bool Extract : {true, false}) {
    SCOPED_TRACE(Extract);
    TRVRTFReader R;
    R.ExtractMetafileBitmaps = Extract;
    std::string Kind;
    int32_t GoalW = 0;
    R.OnNewPicture = [&](TRVRTFReader&, TRVRTFPicture* P, std::unique_ptr<TGraphic>& G, TRVRTFPosition,
                         const std::string&, bool&) {
      Kind = G ? G->ClassName() : "none";
      GoalW = P->GoalWidthPx;
    };
    TMemoryStream M("{\\rtf1 {\\pict\\wmetafile8\\picw2540\\pich1270 " + Hex + "}}");
    ASSERT_EQ(R.ReadFromStream(M), rtf_rr_Ok);
    EXPECT_EQ(Kind, Extract ? "TBitmap" : "TMetafile");
    EXPECT_EQ(GoalW, 96);  // 2540 hundredths of a millimetre at 96 pixels per inch
  }
}

}  // namespace
}  // namespace quillamy

namespace quillamy {
namespace {

std::string HexOf(const std::string& Bytes) {
  std::string Hex;
  for (unsigned char C : Bytes) {
    static const char* H = "0123456789abcdef";
    Hex += H[C >> 4];
    Hex += H[C & 15];
  }
  return Hex;
}

// A picture without a kind word is an enhanced metafile; a Windows metafile takes the size its
// mapping mode and extents give, and goal words win over the extents.
TEST(RTFReader, PictureKindsAndSizes) {
  const std::string Wmf = WritePlaceableWmf(TPixelBuffer(4, 2, pf24bit), 4, 2, 96).substr(22);
  TMetafile Emf;
  Emf.LoadWinMetaFileBits(Wmf, TWmfPictureSize{});
  const struct {
    const char* Name;
    std::string Words, Data;
    TRVRTFPictureKind Kind;
    bool Enhanced;
    int32_t GoalW, GoalH, Width, Height;
  } Cases[] = {
      {"no kind word", "", HexOf(Emf.Data()), rtf_pk_Emf, true, 0, 0, 4, 2},
      {"anisotropic", "\\wmetafile8\\picw2540\\pich1270", HexOf(Wmf), rtf_pk_Wmf, true, 96, 48, 96, 48},
      {"goal words win", "\\wmetafile8\\picw2540\\pich1270\\picwgoal2880\\pichgoal1440", HexOf(Wmf), rtf_pk_Wmf, true,
       192, 96, 96, 48},
      {"one goal word is no goal", "\\wmetafile8\\picw2540\\pich1270\\picwgoal2880", HexOf(Wmf), rtf_pk_Wmf, true, 96,
       48, 96, 48},
      {"twips", "\\wmetafile6\\picw2880\\pich1440", HexOf(Wmf), rtf_pk_Wmf, true, 0, 0, 192, 96},
      {"pixels", "\\wmetafile\\picw150\\pich75", HexOf(Wmf), rtf_pk_Wmf, true, 0, 0, 150, 75},
      {"unknown mode is pixels", "\\wmetafile9\\picw150\\pich75", HexOf(Wmf), rtf_pk_Wmf, true, 0, 0, 150, 75},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRVRTFReader R;
    R.ExtractMetafileBitmaps = false;
    R.PixelsPerInch = 96;
    int Calls = 0;
    R.OnNewPicture = [&](TRVRTFReader&, TRVRTFPicture* P, std::unique_ptr<TGraphic>& G, TRVRTFPosition,
                         const std::string&, bool&) {
      ++Calls;
      ASSERT_NE(P, nullptr);
      EXPECT_EQ(P->PicKind, C.Kind);
      EXPECT_EQ(P->GoalWidthPx, C.GoalW);
      EXPECT_EQ(P->GoalHeightPx, C.GoalH);
      auto* M = dynamic_cast<TMetafile*>(G.get());
      ASSERT_NE(M, nullptr);
      EXPECT_EQ(M->GetEnhanced(), C.Enhanced);
      EXPECT_EQ(M->GetWidth(), C.Width);
      EXPECT_EQ(M->GetHeight(), C.Height);
    };
    TMemoryStream M("{\\rtf1 {\\pict" + C.Words + " " + C.Data + "}}");
    ASSERT_EQ(R.ReadFromStream(M), rtf_rr_Ok);
    EXPECT_EQ(Calls, 1);
  }
}

// LibreOffice's metafile of an SVG draws two bitmaps: it stays a metafile, in the picture and
// in its plain alternative, at the goal size.
TEST(RTFReader, MetafileOfTwoBitmapsStaysAMetafile) {
  TMemoryStream M;
  M.LoadFromFile(std::filesystem::path(QUILLAMY_TEST_DATA) / "import" / "fidelity" / "libreoffice_wmf.rtf");
  TRVRTFReader R;
  ASSERT_TRUE(R.ExtractMetafileBitmaps);
  std::vector<std::string> Kinds;
  R.OnNewPicture = [&](TRVRTFReader&, TRVRTFPicture* P, std::unique_ptr<TGraphic>& G, TRVRTFPosition,
                       const std::string&, bool&) {
    Kinds.push_back(G ? G->ClassName() : "none");
    EXPECT_EQ(P->GoalWidthPx, 49);  // 735 twips
    EXPECT_EQ(P->GoalHeightPx, 25);
  };
  ASSERT_EQ(R.ReadFromStream(M), rtf_rr_Ok);
  EXPECT_EQ(Kinds, (std::vector<std::string>{"TMetafile", "TMetafile"}));
}

}  // namespace
}  // namespace quillamy
