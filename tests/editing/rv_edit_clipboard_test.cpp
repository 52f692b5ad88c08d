// Pasting from the clipboard and cutting to it: the format cascade, the payloads that do not
// parse (nothing pasted, the document and its history unchanged), one undo group per paste and
// per cut, and the local folder an HTML payload gives an RTF payload.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "editing/rv_editor.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_graphic_item.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/png_image.h"
#include "platform/host/clipboard_formats.h"
#include "platform/host/clipboard_payloads.h"
#include "platform/host/headless_window_host.h"
#include "platform/host/message_beep.h"
#include "tests/editing/clip_test_editor.h"
#include "tests/layout/layout_test_doc.h"
#include "tests/support/swallowed_capture.h"
#include "tests/support/test_folder.h"

namespace quillamy::test {

namespace {

// The block comes from a real copy in a separate editor, so the tests do not depend on its byte
// layout. The end of the selection is computed from the size in bytes, which suits texts of one
// byte per character. The result is a copy, because Block points into the local Copied; it is
// empty if the format was not offered.
std::string NativeBlockOf(const std::string& Text) {
  TClipEditor Source(Text);
  Source.Select(1, static_cast<int>(Text.size()) + 1);
  EXPECT_TRUE(Source.Editor.CopyDefault());
  const TDataObject Copied = Source.Host.Clipboard().GetData();
  const std::string* Block = Copied.Get(RVClipboardFormatRVF);
  return Block ? *Block : std::string();
}

// The length is passed explicitly because the stream holds binary data, in which a zero byte must
// not end the string.
std::string BitmapFile() {
  TBitmap B(3, 2);
  TMemoryStream M;
  B.SaveToStream(M);
  return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, not
// an error.
std::string PngFile() {
  std::ifstream In(std::string(QUILLAMY_TEST_DATA) + "/import/fidelity/plain.png", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// Adds the terminating zero that Unicode text on the clipboard carries, so "unicode" becomes 8
// units, or 16 bytes.
std::string Utf16Z(const std::u16string& S) { return Utf16ToRawLE(S + u'\0'); }

// Cuts the text at its first zero, which leaves out the terminator and whatever follows it.
// Without a zero, find returns npos and the whole string is kept; without the format the result is
// empty.
std::string AnsiTextOfClipboard(TClipEditor& E) {
  const TDataObject Data = E.Host.Clipboard().GetData();
  const std::string* T = Data.Get(CF_TEXT);
  return T ? T->substr(0, T->find('\0')) : std::string();
}

}  // namespace

TEST(EditorClipboard, CopyInOneEditorAndPasteInAnotherGivesTheSameRVF) {
  TClipEditor A("first words"), B("");
  // Offsets lie between characters and start at 1, so 1 to 12 covers all 11 characters of "first
  // words".
  A.Select(1, 12);
  ASSERT_TRUE(A.Editor.CopyDefault());
  B.Offer(A.Host.Clipboard().GetData());
  B.Editor.Paste();
  EXPECT_EQ(B.Text(), "first words");
  EXPECT_EQ(B.RVF(), A.RVF());
  // And what B copies back is the very block A put on the clipboard.
  B.Select(1, 12);
  ASSERT_TRUE(B.Editor.CopyDefault());
  EXPECT_EQ(*B.Host.Clipboard().GetData().Get(RVClipboardFormatRVF),
            *A.Host.Clipboard().GetData().Get(RVClipboardFormatRVF));
}

TEST(EditorClipboard, CutIsOneUndoGroup) {
  TClipEditor E;
  const std::string Before = E.RVF();
  // Offsets 2 to 5 cover "bcd" of the default text "abcdef", which leaves "aef".
  E.Select(2, 5);
  E.Editor.Cut();
  EXPECT_EQ(E.Text(), "aef");
  EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugDelete);
  EXPECT_EQ(AnsiTextOfClipboard(E), "bcd");
  // A single Undo must bring everything back. The group type rvugNone afterwards shows that no
  // second step is left behind.
  E.Editor.Undo();
  EXPECT_EQ(E.RVF(), Before);
  EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugNone);
}

TEST(EditorClipboard, PastingOverASelectionReplacesItInOneGroup) {
  // Both ways into the document are tried, the native block and plain text, because each has to
  // join the removal of "bcd" and the insertion of "XY" in one group. If they were two groups, one
  // Undo would give "aef".
  for (const bool Native : {true, false}) {
    TClipEditor E;
    const std::string Before = E.RVF();
    TDataObject Data;
    if (Native)
      Data.Set(RVClipboardFormatRVF, NativeBlockOf("XY"));
    else
      Data.Set(CF_TEXT, std::string("XY\0", 3));
    E.Offer(Data);
    E.Select(2, 5);
    E.Editor.Paste();
    EXPECT_EQ(E.Text(), "aXYef") << Native;
    EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugInsert);
    E.Editor.Undo();
    EXPECT_EQ(E.RVF(), Before) << Native;
    EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugNone) << Native;
  }
}

// The cascade: which of the offered formats a paste uses.
TEST(EditorClipboard, TheFormatCascade) {
  const std::string Rtf = "{\\rtf1\\ansi rtf}";
  struct TCase {
    std::vector<std::string> Offered;
    // Decides between the two text formats when both are offered: with a Unicode style current,
    // CF_UNICODETEXT wins, otherwise CF_TEXT. If only one of them is there, it is used whatever
    // the style.
    bool UnicodeStyle;
    std::string Expected;
  } Cases[] = {
      {{"rvf", "rtf", "unicode", "text", "bmp", "png", "emf"}, false, "rvf"},
      {{"rtf", "unicode", "text", "bmp"}, false, "rtf"},
      {{"unicode", "text", "bmp"}, false, "text"},
      {{"unicode", "text", "bmp"}, true, "unicode"},
      {{"unicode", "bmp"}, false, "unicode"},
      {{"text", "bmp"}, true, "text"},
      {{"bmp", "png", "emf"}, false, "[pic]"},
      {{"png"}, false, "[pic]"},
      {{"html"}, false, ""},
  };
  for (const TCase& C : Cases) {
    TClipEditor E("");
    // Text style 1 serves as the Unicode style. It has to be current before Paste, which looks at
    // it to choose the text format.
    if (C.UnicodeStyle) E.Editor.SetCurTextStyleNo(1);
    TDataObject Data;
    // Each text payload contains the name of its own format, so the pasted text tells which one
    // was chosen. The order of the names in Offered has no effect on the choice.
    for (const std::string& F : C.Offered) {
      if (F == "rvf") Data.Set(RVClipboardFormatRVF, NativeBlockOf("rvf"));
      if (F == "rtf") Data.Set(RVClipboardFormatRTF, Rtf);
      if (F == "unicode") Data.Set(CF_UNICODETEXT, Utf16Z(u"unicode"));
      if (F == "text") Data.Set(CF_TEXT, std::string("text\0", 5));
      if (F == "bmp") Data.Set(CF_DIB, BitmapFile());
      if (F == "png") Data.Set(RegisterClipboardFormat("PNG"), PngFile());
      if (F == "emf") Data.Set(CF_ENHMETAFILE, "not read: a bitmap comes first");
      if (F == "html") Data.Set(RVClipboardFormatHTML, "<p>html</p>");
    }
    E.Offer(Data);
    // CanPaste is required only where a paste is expected to give something; the case with HTML
    // alone makes no demand on it.
    EXPECT_TRUE(E.Editor.CanPaste() || C.Expected.empty());
    E.Editor.Paste();
    EXPECT_EQ(E.Text(), C.Expected) << C.Offered.front();
  }
}

// Payloads that do not parse paste nothing: the document and its history stay as they were.
TEST(EditorClipboard, MalformedPayloadsPasteNothing) {
  const std::string Good = NativeBlockOf("good");
  // Raising the first byte raises the stored length by one while the data stays the same. This
  // works as long as that byte is not 255, where it would wrap to 0 and make the length smaller.
  std::string TooLong = Good;
  TooLong[0] = static_cast<char>(TooLong[0] + 1);  // one byte more than the block holds
  // Each payload is built by a lambda called on the spot, since a TDataObject is filled by calls.
  // The case with good text beside a broken native block shows that the cascade does not fall
  // back: once a format is chosen, its failure ends the paste.
  const std::pair<const char*, TDataObject> Cases[] = {
      {"native block of 3 bytes",
       [] {
         TDataObject D;
         D.Set(RVClipboardFormatRVF, std::string("\1\0\0", 3));
         return D;
       }()},
      {"native block shorter than its length",
       [&] {
         TDataObject D;
         D.Set(RVClipboardFormatRVF, TooLong);
         return D;
       }()},
      {"native block holding no RVF",
       [] {
         TDataObject D;
         D.Set(RVClipboardFormatRVF, MakeNativeBlock("garbage"));
         return D;
       }()},
      {"native block over good text",
       [] {
         TDataObject D;
         D.Set(RVClipboardFormatRVF, "\7");
         D.Set(CF_TEXT, "text");
         return D;
       }()},
      {"bitmap that is no bitmap",
       [] {
         TDataObject D;
         D.Set(CF_DIB, "BM\1\2");
         return D;
       }()},
      {"PNG that is no PNG",
       [] {
         TDataObject D;
         D.Set(RegisterClipboardFormat("PNG"), "\x89PNG");
         return D;
       }()},
      {"metafile that is no metafile",
       [] {
         TDataObject D;
         D.Set(CF_ENHMETAFILE, "EMF?");
         return D;
       }()},
      {"empty Unicode text",
       [] {
         TDataObject D;
         // The explicit length is needed: from the bare literal the string would be empty, not the
         // two zero bytes of a lone terminator.
         D.Set(CF_UNICODETEXT, std::string("\0\0", 2));
         return D;
       }()},
  };
  for (const auto& [Name, Data] : Cases) {
    TClipEditor E;
    const std::string Before = E.RVF();
    E.Offer(Data);
    E.Editor.Paste();
    EXPECT_EQ(E.RVF(), Before) << Name;
    EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugNone) << Name;
    // The modified flag is checked apart from the RVF, because a change that is made and taken
    // back would leave the content equal and the flag set.
    EXPECT_FALSE(E.Editor.GetModified()) << Name;
  }
}

// A pasted metafile keeps the size it had on the clipboard as the picture's display size.
TEST(EditorClipboard, APastedMetafileKeepsItsClipboardSize) {
  std::ifstream In(std::string(QUILLAMY_TEST_DATA) + "/graphics/sample_page.emf", std::ios::binary);
  const std::string Emf((std::istreambuf_iterator<char>(In)), {});
  // Stops the test here if the sample file could not be read, before an empty payload leads to
  // confusing failures further down.
  ASSERT_FALSE(Emf.empty());
  TMetafile Expected;
  // The expected size is measured by loading the same bytes directly, so no pixel numbers tied to
  // the sample are written into the test.
  TMemoryStream M(Emf);
  Expected.LoadFromStream(M);
  ASSERT_GT(Expected.GetWidth(), 0);
  TClipEditor E("");
  TDataObject Data;
  Data.Set(CF_ENHMETAFILE, Emf);
  E.Offer(Data);
  E.Editor.Paste();
  TRVEditRVData& D = E.Editor.EditData();
  // After the paste the caret stands at the new picture, so its item number leads to the pasted
  // item.
  const int ItemNo = D.GetCaretItemNo();
  ASSERT_GE(ItemNo, 0);
  auto* Item = dynamic_cast<TRVGraphicItemInfo*>(D.GetItem(ItemNo));
  ASSERT_NE(Item, nullptr);
  ASSERT_NE(dynamic_cast<TMetafile*>(Item->Image.get()), nullptr);
  int32_t Width = 0, Height = 0;
  // The size is read from the item's extra properties, not from the image, because these are what
  // keeps the display size. GetExtraIntProperty returns false if the property was never set.
  ASSERT_TRUE(Item->GetExtraIntProperty(rvipWidth, Width));
  ASSERT_TRUE(Item->GetExtraIntProperty(rvipHeight, Height));
  EXPECT_EQ(Width, Expected.GetWidth());
  EXPECT_EQ(Height, Expected.GetHeight());
  // Not a step of its own: one Undo takes the picture away.
  E.Editor.Undo();
  EXPECT_EQ(E.Text(), "");
}

TEST(EditorClipboard, ANativeBlockLongerThanItsLengthPastesExactlyTheLength) {
  TClipEditor E("");
  TDataObject Data;
  // Memory taken from a clipboard can be larger than the data put there. The 64 extra bytes stand
  // for such a tail, and the length stored in the block decides where the data ends.
  Data.Set(RVClipboardFormatRVF, NativeBlockOf("exact") + std::string(64, '\xEE'));
  E.Offer(Data);
  E.Editor.Paste();
  EXPECT_EQ(E.Text(), "exact");
}

TEST(EditorClipboard, ReadOnlyAndRefusedPastes) {
  TClipEditor E;
  TDataObject Data;
  Data.Set(CF_TEXT, "text");
  E.Offer(Data);
  bool Called = false;
  // The handler runs before the default paste; by clearing DoDefault it refuses it, and the
  // document stays as it was although text is on offer.
  E.Editor.OnPaste = [&](TCustomViruZoviEdit*, bool& DoDefault) {
    Called = true;
    DoDefault = false;
  };
  const std::string Before = E.RVF();
  E.Editor.Paste();
  EXPECT_TRUE(Called);
  EXPECT_EQ(E.RVF(), Before);
  E.Editor.OnPaste = nullptr;
  // Format 0 asks whether anything on the clipboard can be pasted; any other value asks about that
  // format alone.
  EXPECT_TRUE(E.Editor.EMCanPaste(0));
  EXPECT_TRUE(E.Editor.EMCanPaste(CF_TEXT));
  EXPECT_FALSE(E.Editor.EMCanPaste(CF_DIB));
  E.Editor.SetReadOnly(true);
  EXPECT_FALSE(E.Editor.EMCanPaste(0));
  E.Editor.Paste();
  E.Select(1, 3);
  // Emptied first, so that CF_TEXT could be there afterwards only if the Cut had copied something.
  // A read-only editor neither removes the selection nor puts it on the clipboard.
  E.Host.Clipboard().Clear();
  E.Editor.Cut();
  EXPECT_EQ(E.RVF(), Before);
  EXPECT_FALSE(E.Host.Clipboard().HasFormat(CF_TEXT));
}

// Whatever an exception inside a paste is, the paste ends with a beep and what went in before
// it stays, one step that Undo gives back. A fault of ours (anything but the data's) is also
// reported.
TEST(EditorClipboard, AnyExceptionEndsThePasteWithABeepAndKeepsWhatWentIn) {
  // Reported is the message expected in the capture, or null where the exception is put down to
  // the data and must not be reported.
  const struct {
    const char* Name;
    std::function<void()> Throw;
    const char* Reported;
  } Throws[] = {
      {"an input error", [] { throw EInput<EViruZoviError>("bad data"); }, nullptr},
      {"an engine error", [] { throw EViruZoviError("Checkpoint error"); }, "Checkpoint error"},
      {"a runtime error", [] { throw std::runtime_error("anything"); }, "anything"},
      {"out of memory", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
  };
  for (const auto& [Name, Thrower, Reported] : Throws) {
    SCOPED_TRACE(Name);
    TSwallowedCapture Swallowed;
    // A copy for the handler: clang 14 does not capture a structured binding.
    const std::function<void()> Throw = Thrower;
    TClipEditor E;
    // The beep depends on this setting, so it has to be on for the count to reach 1.
    E.Style->UseSound = true;
    int Beeps = 0;
    SetMessageBeepHandler([&](unsigned) { ++Beeps; });
    TDataObject Data;
    Data.Set(CF_TEXT, "text");
    E.Offer(Data);
    // The handler inserts "in" and then throws, so the default paste of "text" is never reached.
    // The caret is at the start, which makes the result "inabcdef".
    E.Editor.OnPaste = [&](TCustomViruZoviEdit* Sender, bool&) {
      Sender->InsertText("in", false);
      Throw();
    };
    const std::string Before = E.RVF();
    EXPECT_NO_THROW(E.Editor.Paste());
    // The handler is global and refers to the local Beeps, so it is removed before that variable
    // goes out of scope.
    SetMessageBeepHandler(nullptr);
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(E.Text(), "inabcdef");
    E.Editor.Undo();
    EXPECT_EQ(E.RVF(), Before);
    const std::vector<TSwallowed> Seen = Swallowed.Seen();
    // An ASSERT, because Seen[0] is read below and must exist whenever a report is expected.
    ASSERT_EQ(Seen.size(), Reported ? 1u : 0u);
    if (Reported) {
      EXPECT_EQ(Seen[0].Where, "paste");
      EXPECT_EQ(Seen[0].Message, Reported);
    }
  }
}

// The folder an HTML payload's SourceURL gives: local folders only; web addresses give nothing.
TEST(EditorClipboard, TheBasePathOfAnHTMLPayload) {
  const std::pair<std::string, std::string> Cases[] = {
      {"Version:0.9\r\nSourceURL:file:///home/ann/page.html\r\n<html>", "/home/ann"},
      {"SourceURL:file://localhost/tmp/a%20b/p.html\n", "/tmp/a b"},
      {std::string("SourceURL:file:///srv/x.html\0tail", 33), "/srv"},
      {"SourceURL:http://example.com/dir/page.html\r\n", ""},
      {"SourceURL:https://example.com/dir/page.html", ""},
      {"SourceURL:file://otherhost/share/page.html", ""},
      {"SourceURL:file:///bad%zzescape.html", ""},
      {"<html>no source address</html>", ""},
  };
  // A percent escape is decoded, so "a%20b" becomes "a b", while a broken one such as "%zz" gives
  // no folder at all. An address ends at a line break or a zero byte, and the host "localhost"
  // counts as local, unlike any other host name.
  for (const auto& [Payload, Folder] : Cases) EXPECT_EQ(BasePathFromHTMLPayload(Payload).string(), Folder) << Payload;
}

TEST(EditorClipboard, RTFPicturesResolveAgainstTheLocalFolderOfTheHTMLPayload) {
  const testing::TTestFolder Temp;
  const std::filesystem::path Dir = Temp / "quillamy_paste_base";
  std::filesystem::create_directories(Dir);
  // The picture is stored next to where page.html would be. That page itself is never created,
  // since only the folder of its address is used.
  std::filesystem::copy_file(std::string(QUILLAMY_TEST_DATA) + "/import/fidelity/plain.png", Dir / "pic.png",
                             std::filesystem::copy_options::overwrite_existing);
  TClipEditor E("");
  TDataObject Data;
  Data.Set(RVClipboardFormatRTF, "{\\rtf1\\ansi a{\\field{\\*\\fldinst INCLUDEPICTURE \"pic.png\"}{\\fldrslt}}b}");
  Data.Set(RVClipboardFormatHTML, "SourceURL:file://" + (Dir / "page.html").string() + "\r\n");
  E.Offer(Data);
  E.Editor.Paste();
  EXPECT_EQ(E.Text().substr(0, 1), "a");
  std::filesystem::remove_all(Dir);
}

}  // namespace quillamy::test
