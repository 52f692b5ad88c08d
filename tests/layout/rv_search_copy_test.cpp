// Searching the viewer's document and copying its selection to the host's clipboard.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "layout_test_doc.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_graphic_item.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/graphic.h"
#include "platform/host/headless_window_host.h"
#include "tests/import/rtf_import_helpers.h"
#include "tests/support/run_tool.h"
#include "tests/support/test_folder.h"

namespace quillamy {
namespace {

// A viewer with short items for searching. Items added with 0 as second argument hold 8-bit text,
// those with 1 hold UTF-16 bytes. Style is declared before Viewer because the viewer keeps using
// it and must be destroyed first.
struct SearchViewer {
  std::unique_ptr<TRVStyle> Style = test::MakeLayoutStyle();
  TViruZovi Viewer;
  THeadlessWindowHost Host{300, 200};
  SearchViewer() {
    Style->DefCodePage = 1252;
    Viewer.SetStyle(Style.get());
    TViruZoviRVData& D = *Viewer.RVData();
    D.AddTextRaw("word one word", 0, 0, 0);                                                      // 0
    D.AddTextRaw("aaa aa", 0, 0, 0);                                                             // 1
    D.AddTextRaw(test::U(u"ab"), 1, 0, 0);                                                       // 2
    D.AddTextRaw("ba a a", 0, 0, 0);                                                             // 3
    D.AddTextRaw(test::U(u"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440"), 1, 0, 0);  // 4
    Host.Attach(&Viewer);
  }
  // Host is declared last and so destroyed first; detaching here separates the two while both
  // still exist.
  ~SearchViewer() { Host.Detach(); }
  // Gives the bounds as item.offset pairs without normalizing them, so the direction of the search
  // stays visible. Offsets count from 1, before the first character: the first "word" is 0.1-0.5.
  std::string Selection() {
    int S, SO, E, EO;
    Viewer.RVData()->GetSelectionBounds(S, SO, E, EO, false);
    std::ostringstream Out;
    Out << S << "." << SO << "-" << E << "." << EO;
    return Out.str();
  }
};

// Whole-word search passes over matches inside longer words: "aa" skips "aaa" and is found at 1.5,
// and "a a" skips the one after "b" and is found at 3.4. The Cyrillic rows check that ignoring
// case works beyond Latin letters. An empty text is never found.
TEST(Search, Table) {
  struct Case {
    const char16_t* Text;
    bool Down, MatchCase, WholeWord;
    const char* Selection;  // start-end as stored (the end on the side searched to); "" not found
  } Cases[] = {
      {u"word", true, false, false, "0.1-0.5"},
      {u"WORD", true, true, false, ""},
      {u"word", false, false, false, "0.14-0.10"},
      {u"aa", true, false, true, "1.5-1.7"},
      {u"aa", true, false, false, "1.1-1.3"},
      {u"b", true, false, false, "2.2-2.3"},
      {u"a a", true, false, true, "3.4-3.7"},
      {u"\u041C\u0418\u0420", true, false, false, "4.8-4.11"},
      {u"\u041C\u0418\u0420", true, true, false, ""},
      {u"\u043C\u0438\u0440", true, true, true, "4.8-4.11"},
      {u"", true, false, false, ""},
  };
  for (const Case& C : Cases) {
    // A new viewer for every case, since a search starts from the selection an earlier one left.
    SearchViewer T;
    const bool Found = T.Viewer.RVData()->SearchText(C.Down, C.MatchCase, C.WholeWord, C.Text);
    EXPECT_EQ(Found, *C.Selection != 0) << C.Selection;
    if (Found) {
      EXPECT_EQ(T.Selection(), C.Selection);
    }
  }
}

// Down twice gives the finds at 1 and 10. Going up from the second leads back to the first, stored
// end before start as 0.5-0.1. Another search upward has nothing left before offset 1 and fails
// instead of wrapping round to the end.
TEST(Search, RepeatsContinueFromTheFind) {
  SearchViewer T;
  TViruZoviRVData& D = *T.Viewer.RVData();
  ASSERT_TRUE(D.SearchText(true, false, false, u"word"));
  ASSERT_TRUE(D.SearchText(true, false, false, u"word"));
  EXPECT_EQ(T.Selection(), "0.10-0.14");
  ASSERT_TRUE(D.SearchText(false, false, false, u"word"));
  EXPECT_EQ(T.Selection(), "0.5-0.1");
  EXPECT_FALSE(D.SearchText(false, false, false, u"word"));
  EXPECT_EQ(T.Selection(), "0.5-0.1");  // a failed search changes nothing
}

// A viewer 100 pixels high holding what Fill adds.
struct ShortViewer {
  // Fill runs once the style is set and before the window is attached, so the items are there when
  // the viewer gets its window.
  explicit ShortViewer(const std::function<void(TViruZovi&)>& Fill) {
    Viewer.SetStyle(Style.get());
    Fill(Viewer);
    Host.Attach(&Viewer);
  }
  ~ShortViewer() { Host.Detach(); }
  // Normalize true gives the bounds in document order; false gives them as the search stored them.
  std::vector<int> Selection(bool Normalize) {
    int S, SO, E, EO;
    Viewer.RVData()->GetSelectionBounds(S, SO, E, EO, Normalize);
    return {S, SO, E, EO};
  }
  std::unique_ptr<TRVStyle> Style = test::MakeLayoutStyle();
  TViruZovi Viewer;
  THeadlessWindowHost Host{300, 100};
};

// Adds 40 items with a needle at item 0 and at each multiple of Every: 20 gives items 0 and 20, 10
// gives 0, 10, 20 and 30.
void Needles(TViruZovi& V, int Every) {
  for (int I = 0; I < 40; ++I) V.AddText(I % Every == 0 ? "needle" : "hay", 0, 0);
}

TEST(Search, WithoutASelectionStartsAtTheFirstVisibleItem) {
  ShortViewer T([](TViruZovi& V) { Needles(V, 20); });
  T.Viewer.ScrollToY(T.Viewer.GetDocumentHeight() / 4);
  // Item 0 holds a needle too, so it must be scrolled out of view; otherwise the search would
  // rightly stop there and not at 20.
  ASSERT_GT(T.Viewer.RVData()->GetFirstVisibleItemNo(), 0);
  ASSERT_TRUE(T.Viewer.RVData()->SearchText(true, false, false, u"needle"));
  EXPECT_EQ(T.Selection(true)[0], 20);
}

TEST(Search, UpwardWithoutASelectionStartsAfterTheLastVisibleItem) {
  ShortViewer T([](TViruZovi& V) { Needles(V, 10); });
  const int Last = T.Viewer.RVData()->GetLastVisibleItemNo();
  ASSERT_GT(Last, 0);
  // The last visible item must lie between the needles at 0 and 10. Searching up from there can
  // then only find 0, while a search from the end of the document would find 30.
  ASSERT_LT(Last, 10);
  ASSERT_TRUE(T.Viewer.RVData()->SearchText(false, false, false, u"needle"));
  EXPECT_EQ(T.Selection(true)[0], 0);
}

// Only an item's own text is looked at: its edges are word edges even where the next item
// goes on with the word on the same line.
TEST(Search, AnItemsEdgesAreWordEdges) {
  ShortViewer T([](TViruZovi& V) {
    V.AddText("xx", 0, 0);
    V.AddText("ab", 0, -1);
    V.AddText("cd", 0, -1);
  });
  ASSERT_TRUE(T.Viewer.RVData()->SearchText(true, false, true, u"ab"));
  // The line reads "xxabcd", yet "ab" counts as a whole word because it fills item 1 from offset 1
  // to 3. For the same reason "xxab", which spans two items, is not found.
  EXPECT_EQ(T.Selection(false), std::vector<int>({1, 1, 1, 3}));
  EXPECT_FALSE(T.Viewer.RVData()->SearchText(true, false, true, u"xxab"));
}

// ---------------------------------------------------------------------------------------------

struct CopyViewer {
  // A viewer with "hello" selected out of "hello world": the bounds 1 and 6 enclose the first five
  // characters. Tests can therefore tell a copied selection from a copied document by looking for
  // "world".
  std::unique_ptr<TRVStyle> Style = test::MakeLayoutStyle();
  TViruZovi Viewer;
  THeadlessWindowHost Host{300, 200};
  CopyViewer() {
    // The RVF and RTF formats get their numbers by registration, so this comes before any copying
    // or comparing of formats.
    RegisterRVClipboardFormats();
    Viewer.SetStyle(Style.get());
    Viewer.AddText("hello world", 0, 0);
    Host.Attach(&Viewer);
    Viewer.RVData()->SetSelectionBounds(0, 1, 0, 6);
  }
  ~CopyViewer() {
    Host.Detach();
    // This setting is global and one test switches it off. Restoring it here keeps that change
    // from altering the formats other tests expect.
    RVClipboardDerivesAnsiText = true;
  }
  // Lists the formats in the order of the clipboard's entries, which the tests compare as well as
  // the set.
  std::vector<uint32_t> Formats() {
    std::vector<uint32_t> F;
    for (const auto& E : Host.Clipboard().GetData().Entries) F.push_back(E.Format);
    return F;
  }
};

// With all options on, the image format is still missing from both lists, since the selection
// holds only text. CF_TEXT is written only when the clipboard does not derive it from the Unicode
// text.
TEST(Copy, FormatsInOrderAndTheUnicodeRule) {
  const TRVOptions All = rvoAutoCopyRVF | rvoAutoCopyText | rvoAutoCopyImage | rvoAutoCopyUnicodeText | rvoAutoCopyRTF;
  {
    CopyViewer T;
    T.Viewer.SetOptions(All);
    EXPECT_TRUE(T.Viewer.CopyDefault());
    // The clipboard makes 8-bit text from the Unicode text itself.
    EXPECT_EQ(T.Formats(), (std::vector<uint32_t>{RVClipboardFormatRVF, CF_UNICODETEXT, RVClipboardFormatRTF}));
  }
  {
    CopyViewer T;
    RVClipboardDerivesAnsiText = false;
    T.Viewer.SetOptions(All);
    EXPECT_TRUE(T.Viewer.CopyDefault());
    EXPECT_EQ(T.Formats(),
              (std::vector<uint32_t>{RVClipboardFormatRVF, CF_TEXT, CF_UNICODETEXT, RVClipboardFormatRTF}));
    // The terminating zero is part of the stored block, so it is appended explicitly; a literal
    // alone would lose it on conversion to std::string.
    EXPECT_EQ(*T.Host.Clipboard().GetData().Get(CF_TEXT), std::string("hello") + '\0');
  }
}

TEST(Copy, BlocksOfTheFormats) {
  CopyViewer T;
  T.Viewer.SetOptions(rvoAutoCopyRVF | rvoAutoCopyUnicodeText | rvoAutoCopyRTF);
  ASSERT_TRUE(T.Viewer.CopyDefault());
  const TDataObject Data = T.Host.Clipboard().GetData();
  // RVF: a little-endian length, then that many bytes of the selection's RVF.
  const std::string& RVF = *Data.Get(RVClipboardFormatRVF);
  ASSERT_GT(RVF.size(), 4u);
  // Each byte goes through uint8_t, because a plain char of 0x80 or more may be negative and would
  // spoil the higher bits. The top byte is widened to uint32_t before the shift, as moving such a
  // value left by 24 would overflow an int.
  const uint32_t N = uint8_t(RVF[0]) | uint8_t(RVF[1]) << 8 | uint8_t(RVF[2]) << 16 | uint32_t(uint8_t(RVF[3])) << 24;
  EXPECT_EQ(N, RVF.size() - 4);
  TMemoryStream Saved;
  // The same selection is saved directly as a reference, so the block must match what
  // SaveRVFToStream writes, byte for byte after the length.
  ASSERT_TRUE(T.Viewer.RVData()->SaveRVFToStream(Saved, true, T.Viewer.GetColor(), nullptr, nullptr));
  EXPECT_EQ(RVF.substr(4), std::string(Saved.Bytes().begin(), Saved.Bytes().end()));
  // Unicode text: UTF-16LE with exactly one 16-bit zero at the end.
  EXPECT_EQ(*Data.Get(CF_UNICODETEXT), test::U(u"hello") + std::string(2, '\0'));
  // RTF: read back by another program's RTF reader (this test program has no reader of ours).
  const std::string& RTF = *Data.Get(RVClipboardFormatRTF);
  EXPECT_EQ(RTF.rfind("{\\rtf", 0), 0u);
  const testing::TTestFolder Temp;
  const std::filesystem::path Path = Temp / "quillamy_copy_test.rtf";
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the tool opens it.
  std::ofstream(Path, std::ios::binary) << RTF;
  const testing::TToolResult R = testing::RunTool("unrtf --text " + testing::Quote(Path) + " 2>/dev/null");
  // Removed ahead of the checks, because a failing ASSERT returns from the test at once.
  std::filesystem::remove(Path);
  ASSERT_EQ(R.Status, 0) << R.Output;
  EXPECT_NE(R.Output.find("hello"), std::string::npos) << R.Output;
  EXPECT_EQ(R.Output.find("world"), std::string::npos) << R.Output;
}

// The result tells whether any copying was asked for, not whether something was put: without
// options it is false, with an option but an empty selection it is true. The earlier content must
// survive both.
TEST(Copy, NothingToCopyLeavesTheClipboardAlone) {
  CopyViewer T;
  TDataObject Sentinel;
  Sentinel.Set(CF_TEXT, "keep");
  T.Host.Clipboard().SetData(Sentinel);
  T.Viewer.SetOptions(0);
  EXPECT_FALSE(T.Viewer.CopyDefault());
  EXPECT_EQ(*T.Host.Clipboard().GetData().Get(CF_TEXT), "keep");
  T.Viewer.SetOptions(rvoAutoCopyText);
  T.Viewer.RVData()->SetSelectionBounds(0, 3, 0, 3);
  EXPECT_TRUE(T.Viewer.CopyDefault());
  EXPECT_EQ(*T.Host.Clipboard().GetData().Get(CF_TEXT), "keep");
}

TEST(Copy, AFailureMidwayStillClosesTheClipboard) {
  CopyViewer T;
  T.Viewer.SetOptions(rvoAutoCopyUnicodeText);
  // The handler throws in the middle of CopyDefault, and the exception must reach the caller
  // unchanged.
  T.Viewer.OnCopy = [](TCustomViruZovi*) { throw EViruZoviError("No memory"); };
  EXPECT_THROW(T.Viewer.CopyDefault(), EViruZoviError);
  // Cleared at the start, and usable again at once.
  EXPECT_TRUE(T.Host.Clipboard().GetData().Entries.empty());
  // Without the handler the same viewer copies normally, which shows that the failed attempt did
  // not keep the clipboard open.
  T.Viewer.OnCopy = nullptr;
  EXPECT_TRUE(T.Viewer.CopyDefault());
  EXPECT_TRUE(T.Host.Clipboard().HasFormat(CF_UNICODETEXT));
}

// A picture whose data is lost: writing or drawing it fails once the bytes before it went out.
class TLostPicture : public TGraphic {
 public:
  int32_t GetWidth() const override { return 8; }
  int32_t GetHeight() const override { return 8; }
  bool GetEmpty() const override { return false; }
  void Draw(TCanvas&, const TRect&) const override { throw EInvalidGraphic("Picture data lost"); }
  void LoadFromStream(TStream&) override {}
  void SaveToStream(TStream& Stream) const override {
    Stream.WriteString("partial");
    throw EInvalidGraphic("Picture data lost");
  }
};

// A format whose save fails half-way is left out, never put as the part written before the
// failure; the other formats go on.
TEST(Copy, AFormatThatFailsToSaveIsLeftOut) {
  const struct {
    const char* Name;
    TRVOptions Option;
  } Cases[] = {{"RVF", rvoAutoCopyRVF}, {"RTF", rvoAutoCopyRTF}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    CopyViewer T;
    // The picture item is filled in completely before AddItem, which takes over its ownership.
    auto Pic = std::make_unique<TRVGraphicItemInfo>(T.Viewer.RVData());
    Pic->StyleNo = rvsPicture;
    Pic->Image = std::make_unique<TLostPicture>();
    T.Viewer.AddItem("pic", std::move(Pic));
    T.Viewer.Format();
    // Runs from the start of the text to offset 1 of item 1, behind the picture, so saving the
    // selection has to write the picture's data.
    T.Viewer.RVData()->SetSelectionBounds(0, 1, 1, 1);
    T.Viewer.SetOptions(C.Option | rvoAutoCopyUnicodeText);
    // One failed format does not fail the copy: the Unicode text is still put, and the picture's
    // exception message is kept as the last file error.
    EXPECT_TRUE(T.Viewer.CopyDefault());
    EXPECT_EQ(T.Formats(), std::vector<uint32_t>{CF_UNICODETEXT});
    EXPECT_EQ(T.Viewer.RVData()->GetLastFileError(), "Picture data lost");
  }
}

// Offsets in such an item count bytes, not characters. Two characters of two bytes take offsets 1
// to 4, so "abc" is found at 5, where counting characters would give 3. The last row ends at 13,
// behind the item's twelve bytes.
TEST(Search, EightBitItemsOfDoubleByteCodePagesCountTheirOwnOffsets) {
  std::unique_ptr<TRVStyle> Style = test::MakeLayoutStyle();
  Style->TextStyles().GetItem(0)->Charset = 128;  // Shift JIS, code page 932
  TViruZovi Viewer;
  THeadlessWindowHost Host{300, 200};
  Viewer.SetStyle(Style.get());
  // The literal below is split before "abc" because a hex escape takes in every hex digit that
  // follows, and a, b and c are hex digits.
  TViruZoviRVData& D = *Viewer.RVData();
  // Two characters of two bytes each, then "abc ab", then one more of two bytes.
  D.AddTextRaw(
      "\x82\xA0\x82\xA2"
      "abc ab\x82\xA4",
      0, 0, 0);
  Host.Attach(&Viewer);
  struct Case {
    const char16_t* Text;
    bool Down;
    const char* Selection;
  } Cases[] = {
      {u"abc", true, "0.5-0.8"},
      {u"AB", false, "0.11-0.9"},
      {u"\u3044a", true, "0.3-0.6"},    // a two-byte character and a one-byte one
      {u"b\u3046", true, "0.10-0.13"},  // ends with the item's last character
  };
  for (const Case& C : Cases) {
    // Clears the previous find so that every search starts from the visible items. After "AB" at
    // offset 9, a search down for the text at offset 3 would otherwise miss it.
    D.Deselect(nullptr, false);
    ASSERT_TRUE(D.SearchText(C.Down, false, false, C.Text)) << C.Selection;
    int S, SO, E, EO;
    D.GetSelectionBounds(S, SO, E, EO, false);
    EXPECT_EQ(std::to_string(S) + "." + std::to_string(SO) + "-" + std::to_string(E) + "." + std::to_string(EO),
              C.Selection);
  }
  // There is no fixture here, so the test itself separates the host from the viewer before both
  // are destroyed.
  Host.Detach();
}

// The round trip through the program's own reader: Load returns 0 on success, and the text must be
// the selection alone, with no "world" and no extra characters.
TEST(Copy, RtfOnTheClipboardReadsBackWithOurReader) {
  CopyViewer T;
  T.Viewer.SetOptions(rvoAutoCopyRTF);
  ASSERT_TRUE(T.Viewer.CopyDefault());
  const TDataObject Data = T.Host.Clipboard().GetData();
  const std::string RTF = *Data.Get(RVClipboardFormatRTF);
  // Declared before the import data that uses it, so it is destroyed after it.
  std::unique_ptr<TRVStyle> Style = rtf_test::NewStyle();
  rtf_test::TImportData Back(Style.get());
  ASSERT_EQ(rtf_test::Load(Back, RTF), 0);
  EXPECT_EQ(rtf_test::DocText(Back), u"hello");
}

}  // namespace
}  // namespace quillamy
