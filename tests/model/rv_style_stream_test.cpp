/*
 * Checks the binary property stream at two heights. The PropertyStream tests drive
 * TRVPropertyWriter through Bytes and compare raw bytes, step through a TRVPropertyReader, or feed
 * in broken input. The StyleStream tests write whole collections with StreamOf and read them with
 * ReadStyleCollection, which returns true when it had to skip something and raises EReadError when
 * the data is malformed. Begin and End calls must be paired, with properties inside items and
 * items inside a stream or a collection.
 */
#include "model/rv_style_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/rv_property_stream.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "tests/model/style_sheet_data.h"

namespace quillamy {
namespace {

using test::ExpectSameStyles;
using test::RichSheet;

using namespace std::string_literals;

// The writer is still alive when the result is taken, so its bytes must already have reached the
// memory stream by then.
std::string Bytes(const std::function<void(TRVPropertyWriter&)>& Body) {
  TMemoryStream M;
  TRVPropertyWriter W(M);
  Body(W);
  return M.DataString();
}

TEST(PropertyStream, ExactBytes) {
  const std::string S = Bytes([](TRVPropertyWriter& W) {
    W.BeginStream();
    W.BeginItem();
    W.Int("A", -2);
    W.Bool("B", true);
    W.String("C", "xy");
    W.Set("D", 0x100000001ull);
    W.BeginObject("E");
    // The s suffix keeps the zero as one byte of data. A plain "\0" literal would convert to an
    // empty string.
    W.Binary("F", "\0"s);
    W.EndObject();
    W.EndItem();
    W.EndStream();
  });
  // A property is a length byte, the name, a type byte and the value, with numbers stored low byte
  // first: -2 is FE FF FF FF. Strings and binaries carry a four-byte length. The last three zeros
  // close the object, the item and the stream. The literal is split because a hex escape takes in
  // every hex digit after it, so "\x01B" would not be a 1 followed by B.
  EXPECT_EQ(S,
            "\x0E\x01"
            "\x01"
            "A\x02\xFE\xFF\xFF\xFF"
            "\x01"
            "B\x03\x01"
            "\x01"
            "C\x06\x02\0\0\0xy"
            "\x01"
            "D\x0B\x01\0\0\0\x01\0\0\0"
            "\x01"
            "E\x0F"
            "\x01"
            "F\x0A\x01\0\0\0\0"
            "\0\0\0"s);
  // Defaults are left out.
  EXPECT_EQ(Bytes([](TRVPropertyWriter& W) {
              W.Int("A", 5, 5);
              W.Bool("B", false, false);
              W.Set("C", 3, 3);
            }),
            "");
}

TEST(PropertyStream, ReadsSkipsAndChecksTypes) {
  const std::string S = Bytes([](TRVPropertyWriter& W) {
    W.BeginStream();
    W.BeginItem();
    W.BeginCollection("Unknown");
    W.BeginItem();
    W.BeginObject("Deep");
    W.String("S", "abc");
    W.EndObject();
    W.EndItem();
    W.EndCollection();
    W.String("Size", "not a number");
    W.Int("Size", 12);
    W.EndItem();
    W.EndStream();
  });
  TRVPropertyReader R(S.data(), S.size());
  R.BeginStream();
  ASSERT_TRUE(R.NextItem());
  std::string Name;
  TRVPropType T{};
  ASSERT_TRUE(R.NextProperty(Name, T));
  EXPECT_EQ(Name, "Unknown");
  // Skip has to consume the collection with the object nested in it. If it stopped early, the next
  // property name would be read from the middle of the skipped data.
  R.Skip(T);
  int32_t V = 0;
  ASSERT_TRUE(R.NextProperty(Name, T));
  // The failed call has still moved past the string, so the next property is the second "Size".
  EXPECT_FALSE(R.Int(T, V));  // a string where a number belongs is skipped
  ASSERT_TRUE(R.NextProperty(Name, T));
  EXPECT_TRUE(R.Int(T, V));
  EXPECT_EQ(V, 12);
  EXPECT_FALSE(R.NextProperty(Name, T));
  EXPECT_FALSE(R.NextItem());
  EXPECT_TRUE(R.AtEnd());
  EXPECT_TRUE(R.HadUnknown());
}

// Reading the whole stream as text styles: malformed input raises EReadError and nothing else.
TEST(PropertyStream, HostileInputRaisesReadError) {
  std::string Deep = "\x0E\x01"s;
  for (int I = 0; I < 40; ++I) Deep += "\x01X\x0F"s;
  std::string Many = "\x0E"s;
  // Each pair is an empty item: its marker and the zero that ends its properties. The closing zero
  // added after the loop makes the stream well formed, so only the number of styles is wrong.
  for (int I = 0; I < 70000; ++I) Many += "\x01\x00"s;
  Many += '\0';
  // Each input breaks one rule of the format. "cut in name" promises five characters and gives
  // two, "cut int" has two of the four value bytes, and the binary length 0x80000000 is negative
  // when taken as a signed 32-bit number.
  const std::vector<std::pair<const char*, std::string>> Cases = {
      {"empty", ""},
      {"not a collection", "\x0F\x00"s},
      {"cut after marker", "\x0E"s},
      {"cut in name", "\x0E\x01\x05Si"s},
      {"unknown type", "\x0E\x01\x04Size\x63\x00\x00"s},
      {"string longer than data",
       "\x0E\x01\x08"
       "FontName\x06\xFF\xFF\xFF\xFF"
       "ab"s},
      {"binary longer than data", "\x0E\x01\x01Q\x0A\x00\x00\x00\x80"s},
      {"bad item marker", "\x0E\x07"s},
      {"nesting too deep", Deep},
      {"too many styles", Many},
      {"cut int", "\x0E\x01\x04Size\x02\x01\x02"s},
  };
  for (const auto& [Name, Input] : Cases) {
    TFontInfos Styles(nullptr);
    EXPECT_THROW(ReadStyleCollection(Input, Styles), EReadError) << Name;
  }
}

template <class TStyles>
std::string StreamOf(const TStyles& Styles) {
  TMemoryStream M;
  WriteStyleCollection(M, Styles);
  return M.DataString();
}

TEST(StyleStream, EveryKindRoundTrips) {
  auto A = RichSheet();
  TRVStyle B;
  // False means that nothing was skipped: the reader knows every property the writer produces for
  // this sheet.
  EXPECT_FALSE(ReadStyleCollection(StreamOf(A->TextStyles()), B.TextStyles()));
  EXPECT_FALSE(ReadStyleCollection(StreamOf(A->ParaStyles()), B.ParaStyles()));
  EXPECT_FALSE(ReadStyleCollection(StreamOf(A->ListStyles()), B.ListStyles()));
  ExpectSameStyles(A->TextStyles(), B.TextStyles());
  ExpectSameStyles(A->ParaStyles(), B.ParaStyles());
  ExpectSameStyles(A->ListStyles(), B.ListStyles());
  const TParaInfo* P = B.ParaStyles().Items(2);
  ASSERT_EQ(P->Tabs().Count(), 3);
  EXPECT_EQ(P->Tabs().Items(0)->GetPosition(), 100);
  EXPECT_EQ(P->Tabs().Items(1)->Leader, ".");
  EXPECT_EQ(B.ListStyles().Items(0)->GetListID(), 4242);
  EXPECT_TRUE(B.ListStyles().Items(0)->Levels().Items(2)->HasPicture());
  // Written again, the same bytes.
  EXPECT_EQ(StreamOf(B.TextStyles()), StreamOf(A->TextStyles()));
  EXPECT_EQ(StreamOf(B.ParaStyles()), StreamOf(A->ParaStyles()));
  EXPECT_EQ(StreamOf(B.ListStyles()), StreamOf(A->ListStyles()));
}

bool Contains(const std::string& S, const std::string& Part) { return S.find(Part) != std::string::npos; }

TEST(StyleStream, CustomPropertiesKeepTheirNamesAndEncodings) {
  auto A = RichSheet();
  const std::string Lists = StreamOf(A->ListStyles());
  // The text "%0:s." is stored as the hex digits of its characters, 25 30 3A 73 2E, which makes a
  // string of ten characters. The first byte, 0x10, is the length of the property name.
  EXPECT_TRUE(Contains(Lists,
                       "\x10"
                       "FormatStringCode\x06\x0A\0\0\0"
                       "25303A732E"s));
  // Wide text is stored as hex digits too, low byte first: U+2022 gives 2220 and U+25E6 gives
  // E625.
  EXPECT_TRUE(Contains(Lists,
                       "\x11"
                       "FormatStringWCode\x06\x08\0\0\0"
                       "2220E625"s));
  // The list ID 4242 is 0x1092, so its bytes are 92 10 00 00.
  EXPECT_TRUE(Contains(Lists,
                       "\x05"
                       "LstID\x02\x92\x10\0\0"s));
  // A default text style writes its name only.
  TFontInfos One(nullptr);
  One.Add();
  // The name is written although it is the default "Font Style", ten characters long. The two
  // zeros at the end close the item and the collection.
  EXPECT_EQ(StreamOf(One), "\x0E\x01\x09StyleName\x06\x0A\0\0\0Font Style\0\0"s);
}

// A stream with known names holding unusable values and names nobody knows: each is skipped
// and reported, the rest is read.
TEST(StyleStream, UnknownAndUnusablePropertiesAreSkipped) {
  const std::string S = Bytes([](TRVPropertyWriter& W) {
    W.BeginStream();
    W.BeginItem();
    W.Int("Size", 14);
    W.Int("BiDiMode", 9);          // outside the enumeration
    W.Set("Style", 0x30);          // bits that are no font style
    W.String("Jump", "yes");       // wrong type
    W.BeginObject("FutureThing");  // unknown, nested
    W.Int("X", 1);
    W.EndObject();
    W.Bool("SingleSymbols", true);  // older streams
    // A character set is a single byte, so 300 does not fit and the default stays.
    W.Int("Charset", 300);
    W.Int("CharScale", 1 << 30);  // no font is that wide
    W.EndItem();
    W.EndStream();
  });
  TFontInfos Styles(nullptr);
  EXPECT_TRUE(ReadStyleCollection(S, Styles));
  ASSERT_EQ(Styles.Count(), 1);
  const TFontInfo* F = Styles.Items(0);
  EXPECT_EQ(F->Size, 14);
  EXPECT_EQ(F->BiDiMode, rvbdUnspecified);
  EXPECT_TRUE(F->Style.Empty());
  EXPECT_FALSE(F->Jump);
  EXPECT_EQ(F->Charset, DEFAULT_CHARSET);
  EXPECT_EQ(F->CharScale, 100);
  EXPECT_EQ(F->Protection, rvprStyleProtect | rvprDoNotAutoSwitch);
  // A clean stream reports nothing.
  EXPECT_FALSE(ReadStyleCollection(StreamOf(Styles), Styles));
}

TEST(StyleStream, EveryPrefixReadsOrRaises) {
  auto A = RichSheet();
  const std::string S = StreamOf(A->ParaStyles());
  const std::string L = StreamOf(A->ListStyles());
  for (const std::string* Full : {&S, &L}) {
    // N stops short of the full size, so each input lacks at least the last closing zero and has
    // to raise.
    for (size_t N = 0; N < Full->size(); ++N) {
      TRVStyle B;
      // The cast to the common base class lets one loop serve paragraph and list styles.
      TCustomRVInfos& Target =
          Full == &S ? static_cast<TCustomRVInfos&>(B.ParaStyles()) : static_cast<TCustomRVInfos&>(B.ListStyles());
      const int Before = Target.Count();
      EXPECT_THROW(ReadStyleCollection(Full->substr(0, N), Target), EReadError) << N;
      // A failed read must leave the collection with as many styles as before, neither emptied nor
      // partly filled.
      EXPECT_EQ(Target.Count(), Before) << N;
    }
  }
}

}  // namespace
}  // namespace quillamy
