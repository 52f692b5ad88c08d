// Drag and drop on the editor: a selection moved or copied inside one editor (one undo group
// that Undo gives back exactly), drags out that may move, dropped data and files inserted at
// the drop point, and dropped payloads that do not parse (nothing inserted).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editing/rv_live_spelling.h"
#include "model/rv_word_painter.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/clipboard_payloads.h"
#include "tests/editing/clip_test_editor.h"

namespace quillamy::test {
namespace {

// A drag over E ending with a drop at P (client pixels; every character is 12 wide).
uint32_t DragOnto(TClipEditor& E, const TDataObject& Data, TPoint P, uint32_t Allowed, TShiftState Shift = 0) {
  // Effect goes in as what the source allows and comes back as what the editor would do, so each
  // call needs it set afresh from Allowed.
  uint32_t Effect = Allowed;
  TWindowClient& Window = E.Editor;
  Window.HostDragEnter(Data, Shift, P, Effect);
  // A refusal on entering ends the drag with a leave and no drop, so a result of DROPEFFECT_NONE
  // can come from here as well as from HostDrop itself.
  if (Effect == DROPEFFECT_NONE) {
    Window.HostDragLeave();
    return DROPEFFECT_NONE;
  }
  // HostDragEnter may have narrowed Effect to a single choice; without this reset the drag-over
  // would be offered only that choice.
  Effect = Allowed;
  Window.HostDragOver(Shift, P, Effect);
  return Window.HostDrop(Data, Shift, P, Allowed);
}

// Drags E's selection and drops it on E itself at P.
uint32_t DragInside(TClipEditor& E, TPoint P, TShiftState Shift, uint32_t* Allowed = nullptr) {
  // Stays DROPEFFECT_NONE if the editor starts no drag, because only the callback below sets it.
  uint32_t Result = DROPEFFECT_NONE;
  // The host callback plays the drop target while DoOleDragDrop is still running: source and
  // target are the same editor, and the effect returned here is what the source side gets as the
  // outcome of the drag.
  E.Host.OnDoDragDrop = [&](const TDataObject& Data, uint32_t Effects) {
    if (Allowed) *Allowed = Effects;
    Result = DragOnto(E, Data, P, Effects, Shift);
    return Result;
  };
  E.Editor.EditData().DoOleDragDrop();
  // The lambda holds references to this function's locals and parameters, so it must not stay
  // installed after the return.
  E.Host.OnDoDragDrop = nullptr;
  return Result;
}

// Reads the selection as it stands after a drop, which is how the tests check that the inserted
// content ends up selected.
std::string Selected(TClipEditor& E) { return E.Editor.EditData().GetSelectedText(false); }

struct TTempDir {
  // The process id keeps test processes that run at the same time apart. Within one process the
  // path is the same each time, so two of these must not be alive together: the first one
  // destroyed would delete the other's files.
  TTempDir() : Path(std::filesystem::temp_directory_path() / ("quillamy_drop_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(Path);
  }
  ~TTempDir() { std::filesystem::remove_all(Path); }
  std::filesystem::path Put(const std::string& Name, const std::string& Bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed out. Binary mode keeps the bytes of an RVF or RTF file unchanged.
    std::ofstream(Path / Name, std::ios::binary) << Bytes;
    return Path / Name;
  }
  std::filesystem::path Path;
};

}  // namespace

TEST(EditorDrop, MovingASelectionInsideTheEditorIsOneUndoGroup) {
  struct TCase {
    // Offsets count from 1 and name the gap before a character: 2 to 4 in "abcdef" takes "bc", and
    // 7 is the end of the text.
    int From, To;  // the selection in "abcdef"
    // Measured in the text as it is before the move: 48 is 4 * 12, the gap after "abcd", so moving
    // "ab" there gives "cd" + "ab" + "ef".
    int32_t DropX;
    std::string Moved, Expected;
  } Cases[] = {
      {2, 4, 72, "bc", "adefbc"},  // after the selection, to the end
      {4, 6, 0, "de", "deabcf"},   // before it, to the start
      {1, 3, 48, "ab", "cdabef"},
      {6, 7, 12, "f", "afbcde"},
  };
  for (const TCase& C : Cases) {
    TClipEditor E;
    const std::string Before = E.RVF();
    E.Select(C.From, C.To);
    uint32_t Allowed = 0;
    EXPECT_EQ(DragInside(E, {C.DropX, 5}, 0, &Allowed), DROPEFFECT_MOVE) << C.Expected;
    // A writable editor offers both effects; which one is used is left to the target and the Ctrl
    // key.
    EXPECT_EQ(Allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(E.Text(), C.Expected);
    EXPECT_EQ(Selected(E), C.Moved) << C.Expected;
    EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugInsert);
    E.Editor.Undo();
    EXPECT_EQ(E.RVF(), Before) << C.Expected;
    // No group left after a single Undo shows that the removal at the old place and the insertion
    // at the new one were recorded together.
    EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugNone) << C.Expected;
    E.Editor.Redo();
    EXPECT_EQ(E.Text(), C.Expected) << "redone";
  }
}

// Live spelling over a move: the misspelt words of "xxqq yyqq zzqq" are marked; "yyqq" dragged
// to the end of the next paragraph keeps its neighbours' marks, and "endyyqq" there is marked.
TEST(EditorDrop, AMoveKeepsTheSpellingMarksOfTheWordsLeftBehind) {
  TClipEditor E("xxqq yyqq zzqq");
  TRVEditRVData& D = E.Editor.EditData();
  D.AddTextTag("end", 0, 0, 0);
  // Makes "end" a paragraph of its own, so that the drop lands in another paragraph than the one
  // the word leaves.
  D.GetItem(1)->SetContinuesPara(false);
  E.Editor.Format();
  E.Editor.OnSpellingCheck = [](TCustomViruZovi*, const std::u16string& Word, int32_t, bool& Misspelled) {
    Misspelled = Word.find(u"qq") != std::u16string::npos;
  };
  // Drives the background check to its end from the test's thread. The lambda returns void because
  // a failing ASSERT leaves it with a plain return.
  const auto Run = [&] {
    auto* T = static_cast<TRVLiveSpellingThread*>(E.Editor.LiveSpellingThread());
    ASSERT_NE(T, nullptr);
    // Replaces the worker's delay step with one that does nothing, so the test does not spend time
    // on it.
    T->SetDelayStep([] {});
    for (;;) {
      ASSERT_TRUE(T->WaitForWorker(std::chrono::seconds(30)));
      // Processing results can give the worker more to do, so the loop ends only when a pass had
      // nothing to process and the worker is found at rest without waiting.
      if (!E.Editor.ProcessLiveSpelling() && T->WaitForWorker(std::chrono::seconds(0))) break;
    }
  };
  // The marks as "item:start+length".
  const auto Marks = [&] {
    std::string R;
    for (int I = 0; I < D.GetItemCount(); ++I)
      for (int K = 0; D.GetItem(I)->WordPainters && K < D.GetItem(I)->WordPainters->Count(); ++K) {
        const TRVWordPainter* P = D.GetItem(I)->WordPainters->GetItem(K);
        R += (R.empty() ? "" : " ") + std::to_string(I) + ":" + std::to_string(P->StartOffs) + "+" +
             std::to_string(P->Length);
      }
    return R;
  };
  E.Editor.StartLiveSpelling();
  Run();
  // Starts count from 1, and each word is 4 letters plus a space: 1, 6 and 11.
  ASSERT_EQ(Marks(), "0:1+4 0:6+4 0:11+4");
  D.SetSelectionBounds(0, 6, 0, 10);
  int32_t Left = 0, Top = 0;
  ASSERT_TRUE(D.GetItemClientCoords(1, Left, Top));
  // 36 is 3 * 12, the right end of "end"; the 2 pixels down keep the point inside that line.
  EXPECT_EQ(DragInside(E, TPoint{Left + 36, Top + 2}, 0), static_cast<uint32_t>(DROPEFFECT_MOVE));
  // The move changed the text, so the worker must finish again before the marks can be compared.
  Run();
  EXPECT_EQ(E.Text(), "xxqq  zzqq|endyyqq");
  // Both spaces around the moved word stay, so "zzqq" now starts at 4 + 2 + 1 = 7, and the joined
  // word is marked over its 7 letters.
  EXPECT_EQ(Marks(), "0:1+4 0:7+4 1:1+7");
}

TEST(EditorDrop, CtrlCopiesAndADropOntoTheSelectionOnlyMovesTheCaret) {
  TClipEditor E;
  E.Select(2, 4);
  // The same drop without Ctrl is a move, as in the first case of the test above; here the source
  // text stays and the new copy at the end is the one selected.
  EXPECT_EQ(DragInside(E, {72, 5}, ssCtrl), DROPEFFECT_COPY);
  EXPECT_EQ(E.Text(), "abcdefbc");
  EXPECT_EQ(Selected(E), "bc");

  TClipEditor F;
  const std::string Before = F.RVF();
  F.Select(2, 5);
  // The selection "bcd" covers 12 to 48 pixels, so 30 lies inside it. The drop reports no effect,
  // which also keeps the source side from removing the text.
  EXPECT_EQ(DragInside(F, {30, 5}, 0), DROPEFFECT_NONE);
  EXPECT_EQ(F.RVF(), Before);
  EXPECT_EQ(F.Editor.GetUndoGroupType(), rvugNone);
  EXPECT_FALSE(F.Editor.EditData().SelectionExists());
}

// A drag offers its formats and renders none of them until a target asks for one; then only
// that one is made, and nothing is rendered once the drag is over.
TEST(EditorDrop, ADragRendersOnlyTheFormatAskedFor) {
  TClipEditor E;
  E.Select(2, 4);
  // A pending entry is a format that is on offer but whose bytes have not been made yet; this
  // lists the others.
  auto Rendered = [](const TDataObject& Data) {
    std::vector<uint32_t> R;
    for (const TDataObject::TEntry& Entry : Data.Entries)
      if (!Entry.Pending) R.push_back(Entry.Format);
    return R;
  };
  std::vector<uint32_t> AtStart, AfterAsking;
  std::string Text;
  E.Host.OnDoDragDrop = [&](const TDataObject& Data, uint32_t) {
    AtStart = Rendered(Data);
    // Get makes the bytes of a pending format on demand, so this one call is what moves
    // CF_UNICODETEXT out of the pending state.
    if (const std::string* T = Data.Get(CF_UNICODETEXT)) Text = Utf16ToUtf8(RawLEToUtf16(*T));
    AfterAsking = Rendered(Data);
    // Answering with a copy leaves the document as it was; a move would make the editor delete the
    // selection.
    return DROPEFFECT_COPY;
  };
  E.Editor.EditData().DoOleDragDrop();
  E.Host.OnDoDragDrop = nullptr;
  EXPECT_TRUE(AtStart.empty());
  EXPECT_EQ(AfterAsking, std::vector<uint32_t>{CF_UNICODETEXT});
  // The length of 3 is meant: the payload ends with a zero character, which is kept in the
  // conversion.
  EXPECT_EQ(Text, std::string("bc", 3));
  ASSERT_TRUE(E.Host.LastDrag);
  for (uint32_t F : {uint32_t(RVClipboardFormatRVF), uint32_t(RVClipboardFormatRTF), CF_TEXT})
    EXPECT_TRUE(E.Host.LastDrag->Has(F)) << F;
  // RTF is still listed, but it was not asked for during the drag, so there are no bytes for it
  // now and none are made.
  EXPECT_EQ(E.Host.LastDrag->Get(RVClipboardFormatRTF), nullptr);
}

TEST(EditorDrop, ADragOutMovesOnlyFromAWritableEditor) {
  TClipEditor E;
  E.Select(2, 4);
  // With no callback installed the host answers the drag with this value, as a target elsewhere
  // that took the text would; the editor then deletes its selection.
  E.Host.DragResult = DROPEFFECT_MOVE;
  E.Editor.EditData().DoOleDragDrop();
  EXPECT_EQ(E.Text(), "adef");
  ASSERT_TRUE(E.Host.LastDrag);
  for (uint32_t F : {uint32_t(RVClipboardFormatRVF), uint32_t(RVClipboardFormatRTF), CF_TEXT})
    EXPECT_TRUE(E.Host.LastDrag->Has(F)) << F;

  TClipEditor R;
  R.Select(2, 4);
  R.Editor.SetReadOnly(true);
  uint32_t Allowed = 0;
  R.Host.OnDoDragDrop = [&](const TDataObject&, uint32_t Effects) {
    Allowed = Effects;
    // Claims a move although only a copy was on offer: the read-only document must keep its text
    // whatever the target answers.
    return DROPEFFECT_MOVE;
  };
  R.Editor.EditData().DoOleDragDrop();
  EXPECT_EQ(Allowed, DROPEFFECT_COPY);
  EXPECT_EQ(R.Text(), "abcdef");
}

TEST(EditorDrop, DataFromElsewhereGoesInAtTheDropPointAndIsSelected) {
  TClipEditor E;
  TDataObject Data;
  Data.Set(CF_TEXT, std::string("XY\0", 3));
  // Both effects are allowed, yet the editor reports a copy, so the other source is not told to
  // delete its data. The closing zero of the payload is not inserted, and x = 24 is the gap after
  // "ab".
  EXPECT_EQ(DragOnto(E, Data, {24, 5}, DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_COPY);
  EXPECT_EQ(E.Text(), "abXYcdef");
  EXPECT_EQ(Selected(E), "XY");
  EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugInsert);

  TClipEditor R;
  R.Editor.SetReadOnly(true);
  uint32_t Effect = DROPEFFECT_COPY;
  static_cast<TWindowClient&>(R.Editor).HostDragEnter(Data, 0, {24, 5}, Effect);
  // Refused already on entering, so DragOnto would go no further than a leave.
  EXPECT_EQ(Effect, DROPEFFECT_NONE);
}

TEST(EditorDrop, DroppedFilesGoInAsDropFileSays) {
  TTempDir Dir;
  TClipEditor Source("from rvf");
  const std::filesystem::path Txt = Dir.Put("a.txt", "from txt");
  const std::filesystem::path Rtf = Dir.Put("b.rtf", "{\\rtf1\\ansi from rtf}");
  const std::filesystem::path Rvf = Dir.Put("c.rvf", Source.RVF());
  std::filesystem::copy_file(std::string(QUILLAMY_TEST_DATA) + "/import/fidelity/plain.png", Dir.Path / "d.png");
  const std::filesystem::path Png = Dir.Path / "d.png";
  const std::filesystem::path Other = Dir.Put("e.xyz", "some bytes");
  const std::filesystem::path BadPng = Dir.Put("f.png", "no picture");
  // This path is named but not created, for the case of a file that cannot be opened.
  const std::filesystem::path Missing = Dir.Path / "missing.txt";

  const std::pair<std::filesystem::path, std::string> Cases[] = {
      {Txt, "afrom txt"}, {Rtf, "afrom rtf"}, {Rvf, "afrom rvf"}, {Png, "a[pic]"},
      {Other, "a"},       {BadPng, "a"},      {Missing, "a"},
  };
  for (const auto& [File, Expected] : Cases) {
    TClipEditor E("a");
    E.Editor.EditData().SetCaretAtItem(0, 2, false, false);
    // An expected text of "a" doubles as the mark of a refused file: DropFile must then return
    // false and leave the document's text alone.
    EXPECT_EQ(E.Editor.DropFile(File), Expected != "a") << File;
    EXPECT_EQ(E.Text(), Expected) << File;
  }

  // Several at once: each goes in at the drop point in order, a failing one is not counted and
  // the others still go in, all in one undo group.
  TClipEditor E("ab");
  const std::string Before = E.RVF();
  TDataObject Data;
  // The missing file and the one of unknown type stand between good ones, so stopping at the first
  // failure would lose the picture and the RTF text.
  Data.Set(CF_HDROP, MakeFileList({Txt, Missing, Other, Png, Rtf}));
  EXPECT_EQ(DragOnto(E, Data, {12, 5}, DROPEFFECT_COPY), DROPEFFECT_COPY);
  EXPECT_EQ(E.Text(), "afrom txt[pic]from rtfb");
  E.Editor.Undo();
  EXPECT_EQ(E.RVF(), Before);

  // Only files that were not inserted: the drop does nothing.
  TClipEditor N;
  const std::string NBefore = N.RVF();
  TDataObject None;
  None.Set(CF_HDROP, MakeFileList({Missing, Other}));
  // With nothing inserted the source is told that no drop took place, and no empty undo group may
  // stay behind.
  EXPECT_EQ(DragOnto(N, None, {12, 5}, DROPEFFECT_COPY), DROPEFFECT_NONE);
  EXPECT_EQ(N.RVF(), NBefore);
  EXPECT_EQ(N.Editor.GetUndoGroupType(), rvugNone);
}

TEST(EditorDrop, TheApplicationMayTakeDroppedFilesItself) {
  TTempDir Dir;
  const std::filesystem::path Txt = Dir.Put("a.txt", "from txt");
  TClipEditor E;
  const std::string Before = E.RVF();
  std::vector<std::string> Seen;
  E.Editor.OnDropFiles = [&](TCustomViruZoviEdit*, const std::vector<std::string>& Files, TRVDropFileAction& Action,
                             bool& DoDefault) {
    Seen = Files;
    Action = rvdfLink;
    // Turns off the editor's own insertion. The drop still counts as done, so the source gets
    // DROPEFFECT_COPY while document and undo list stay untouched.
    DoDefault = false;
  };
  TDataObject Data;
  Data.Set(CF_HDROP, MakeFileList({Txt}));
  EXPECT_EQ(DragOnto(E, Data, {24, 5}, DROPEFFECT_COPY), DROPEFFECT_COPY);
  EXPECT_EQ(Seen, std::vector<std::string>{Txt.string()});
  EXPECT_EQ(E.RVF(), Before);
  EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugNone);
}

// The cascade: which of the offered formats a drop from elsewhere uses.
TEST(EditorDrop, TheFormatCascade) {
  TTempDir Dir;
  const std::filesystem::path File = Dir.Put("f.txt", "file");
  TClipEditor Source("rvf");
  Source.Select(1, 4);
  ASSERT_TRUE(Source.Editor.CopyDefault());
  // The native block is taken from a real copy, so its framing is the one the editor itself
  // writes.
  const std::string Block = *Source.Host.Clipboard().GetData().Get(RVClipboardFormatRVF);
  struct TCase {
    // The text of each payload names its format, so the text after the drop tells which one was
    // used. The first rows leave out the winner of the row before, which brings the next format to
    // the front.
    std::vector<std::string> Offered;
    // With both text formats offered, the style decides: Unicode text for a Unicode style, plain
    // text otherwise. Unicode text still goes in under the other style when it is the only text
    // there.
    bool UnicodeStyle, AcceptURL;
    std::string Expected;
  } Cases[] = {
      {{"rvf", "rtf", "files", "url", "unicode", "text", "bmp"}, false, true, "rvf"},
      {{"rtf", "files", "url", "unicode", "text", "bmp"}, false, true, "rtf"},
      {{"files", "url", "unicode", "text", "bmp"}, false, true, "file"},
      {{"url", "unicode", "text", "bmp"}, false, true, "http://example.com/"},
      {{"url", "unicode", "text", "bmp"}, false, false, "text"},
      {{"unicode", "text", "bmp"}, true, false, "unicode"},
      {{"unicode", "bmp"}, false, false, "unicode"},
      {{"bmp"}, false, false, "[pic]"},
  };
  for (const TCase& C : Cases) {
    TClipEditor E("");
    // Addresses are taken only when the application opts in; the row without this flag passes over
    // "url" and ends with "text".
    if (C.AcceptURL) E.Editor.AcceptDragDropFormats |= rvddURL;
    if (C.UnicodeStyle) {
      // The drop point's text style decides.
      E.Editor.EditData().GetItem(0)->StyleNo = 1;
      E.Editor.Format();
    }
    TDataObject Data;
    for (const std::string& F : C.Offered) {
      if (F == "rvf") Data.Set(RVClipboardFormatRVF, Block);
      if (F == "rtf") Data.Set(RVClipboardFormatRTF, "{\\rtf1\\ansi rtf}");
      if (F == "files") Data.Set(CF_HDROP, MakeFileList({File}));
      if (F == "url") Data.Set(RVClipboardFormatURL, "http://example.com/\r\n");
      if (F == "unicode") Data.Set(CF_UNICODETEXT, Utf16ToRawLE(u"unicode"));
      if (F == "text") Data.Set(CF_TEXT, "text");
      if (F == "bmp") {
        TBitmap B(3, 2);
        TMemoryStream M;
        B.SaveToStream(M);
        // Passed with an explicit size because picture data contains zero bytes, at which a plain
        // C string would end.
        Data.Set(CF_DIB, std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize())));
      }
    }
    EXPECT_EQ(DragOnto(E, Data, {0, 5}, DROPEFFECT_COPY), DROPEFFECT_COPY) << C.Expected;
    EXPECT_EQ(E.Text(), C.Expected);
  }
}

// A dropped address becomes a link when the application reads links: the handler gives its
// style and tag, and one undo takes it away.
TEST(EditorDrop, ADroppedAddressBecomesALinkThroughTheLinkHandler) {
  TClipEditor E;
  E.Editor.AcceptDragDropFormats |= rvddURL;
  E.Editor.SetOptions(E.Editor.GetOptions() | rvoTagsArePChars);
  // The count before Add is the index the new style gets.
  const int32_t LinkStyle = E.Style->TextStyles().Count();
  E.Style->TextStyles().Add()->Jump = true;
  std::vector<std::string> Seen;
  E.Editor.OnReadHyperlink = [&](TCustomViruZovi*, const std::string& Target, const std::string& Extras,
                                 TRVLoadFormat Format, int32_t& StyleNo, TRVTag& Tag, std::string& Name) {
    // Recorded before StyleNo and Tag are overwritten, so that Seen holds what the editor passed
    // in: style "0" and the address as the suggested name.
    Seen = {Target, Extras, std::to_string(Format), std::to_string(StyleNo), Name};
    StyleNo = LinkStyle;
    Tag = TRVTag(Target);
  };
  const std::string Before = E.RVF();
  TDataObject Data;
  Data.Set(RVClipboardFormatURL, "https://example.org/a%20b\r\n");
  EXPECT_EQ(DragOnto(E, Data, {0, 5}, DROPEFFECT_COPY), DROPEFFECT_COPY);
  // The line end of the URI list is removed, while "%20" stays as it is: the address is not
  // decoded.
  EXPECT_EQ(Seen, (std::vector<std::string>{"https://example.org/a%20b", "", std::to_string(rvlfURL), "0",
                                            "https://example.org/a%20b"}));
  TRVEditRVData& D = E.Editor.EditData();
  int Link = -1;
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (D.GetItemTextA(I) == "https://example.org/a%20b") Link = I;
  ASSERT_GE(Link, 0) << E.Text();
  EXPECT_EQ(D.GetItemStyle(Link), LinkStyle);
  EXPECT_EQ(D.GetItemTag(Link).AsString(), "https://example.org/a%20b");
  E.Editor.Undo();
  EXPECT_EQ(E.RVF(), Before);
}

// Dropped payloads that do not parse insert nothing.
TEST(EditorDrop, MalformedPayloadsInsertNothing) {
  TTempDir Dir;
  // A file that exists, so the file-list cases fail because of the list's form and not because the
  // file cannot be found.
  const std::string Txt = Dir.Put("a.txt", "from txt").string();
  const std::pair<const char*, TDataObject> Cases[] = {
      {"native block of 3 bytes",
       [] {
         TDataObject D;
         D.Set(RVClipboardFormatRVF, std::string("\1\0\0", 3));
         return D;
       }()},
      {"native block length past its end",
       [] {
         TDataObject D;
         // Keeps just the 4-byte length, which promises one byte of content that is no longer
         // there.
         D.Set(RVClipboardFormatRVF, MakeNativeBlock("x").substr(0, 4));
         return D;
       }()},
      {"file list without its end",
       [&] {
         TDataObject D;
         // The zero closes the name, but the second zero that closes the list is absent.
         D.Set(CF_HDROP, Txt + '\0');
         return D;
       }()},
      {"file list cut inside a name",
       [&] {
         TDataObject D;
         D.Set(CF_HDROP, Txt.substr(0, 5));
         return D;
       }()},
      {"empty file list",
       [] {
         TDataObject D;
         // Closed properly but holding no name, so there is nothing to insert.
         D.Set(CF_HDROP, std::string(1, '\0'));
         return D;
       }()},
      {"URI list with a line that is no URI",
       [] {
         TDataObject D;
         D.Set(RVClipboardFormatURL, "not a uri\r\n");
         return D;
       }()},
      {"URI list of comments only",
       [] {
         TDataObject D;
         D.Set(RVClipboardFormatURL, "# nothing\r\n");
         return D;
       }()},
  };
  for (const auto& [Name, Data] : Cases) {
    TClipEditor E;
    // Without this the URI cases would be turned down for their format alone, and their parsing
    // would not be reached.
    E.Editor.AcceptDragDropFormats |= rvddURL;
    const std::string Before = E.RVF();
    EXPECT_EQ(DragOnto(E, Data, {24, 5}, DROPEFFECT_COPY), DROPEFFECT_NONE) << Name;
    EXPECT_EQ(E.RVF(), Before) << Name;
    EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugNone) << Name;
  }
}

// A drag resting within 20 pixels of the top or bottom edge scrolls the document on every
// auto-scroll tick (the drop caret follows); elsewhere the tick does nothing, and leaving stops
// the timer.
TEST(EditorDrop, ADragNearAnEdgeScrollsTheDocument) {
  TClipEditor E("first");
  for (int I = 0; I < 80; ++I) E.Editor.EditData().AddText("line " + std::to_string(I), 0, 0);
  E.Editor.Format();
  // Starts a little way down, so that a tick near the top edge has room to scroll up.
  E.Editor.SetVPos(20, false);
  TDataObject Data;
  Data.Set(CF_TEXT, "x");
  struct TStep {
    int32_t Y;
    int Direction;  // of the scroll a tick makes
  };
  uint32_t Effect = DROPEFFECT_COPY;
  // A tick carries no point of its own, so the host's cursor is kept equal to the point passed to
  // the drag calls.
  E.Host.CursorPos = {30, 150};
  TWindowClient& Window = E.Editor;
  Window.HostDragEnter(Data, 0, E.Host.CursorPos, Effect);
  ASSERT_NE(Effect, DROPEFFECT_NONE);
  EXPECT_TRUE(E.Host.Timers.count(RVAutoScrollTimerId));
  for (const TStep& K :
       {TStep{150, 0}, TStep{5, -1}, TStep{19, -1}, TStep{20, 0}, TStep{280, 0}, TStep{281, 1}, TStep{299, 1}}) {
    E.Host.CursorPos = {30, K.Y};
    Effect = DROPEFFECT_COPY;
    Window.HostDragOver(0, E.Host.CursorPos, Effect);
    const int32_t Before = E.Editor.GetVPos();
    ASSERT_TRUE(E.Host.FireTimer(RVAutoScrollTimerId)) << K.Y;
    // The drop caret placed again under the pointer may scroll a little further itself.
    const int32_t Moved = E.Editor.GetVPos() - Before;
    // Reduces the distance to its sign, so a scroll of any size counts: -1 is up, 1 is down.
    EXPECT_EQ((Moved > 0) - (Moved < 0), K.Direction) << K.Y;
  }
  // Leaving must undo what entering set up, both the timer and the drop caret.
  Window.HostDragLeave();
  EXPECT_FALSE(E.Host.Timers.count(RVAutoScrollTimerId));
  EXPECT_EQ(E.Editor.EditData().GetDragDropCaretInfo(), nullptr);
}

TEST(ClipboardPayloads, FileAndURIListsAndTheNativeBlock) {
  EXPECT_EQ(ReadNativeBlock(MakeNativeBlock("rvf")), "rvf");
  // The stored length decides where the content ends; bytes after it are ignored.
  EXPECT_EQ(ReadNativeBlock(MakeNativeBlock("rvf") + "tail"), "rvf");
  EXPECT_FALSE(ReadNativeBlock("abc"));
  // A little-endian length of 5 with only 4 bytes behind it is refused rather than cut short.
  EXPECT_FALSE(ReadNativeBlock(std::string("\5\0\0\0abcd", 8)));

  const std::vector<std::filesystem::path> Files = {"/tmp/a b.txt", "/home/ü.png"};
  EXPECT_EQ(ReadFileList(MakeFileList(Files)), Files);

  const std::pair<std::string, std::vector<std::filesystem::path>> UriLists[] = {
      {"file:///tmp/a%20b.txt\r\nfile://localhost/home/%C3%BC.png\r\n", Files},
      {"# a comment\r\nfile:///tmp/a%20b.txt\nfile:///home/\xC3\xBC.png", Files},
  };
  // Between them the lists cover escaped and raw UTF-8 names, "localhost" as host, a comment, a
  // bare line feed, and a last line without an end.
  for (const auto& [List, Expected] : UriLists) EXPECT_EQ(FilesOfUriList(List), Expected) << List;
  // One bad line rejects the whole list, as the last entry shows. Also refused are a raw space, a
  // cut escape, an escaped zero, another host and another scheme.
  for (const std::string Bad : {"", "\r\n", "file:///tmp/a b.txt", "relative/path", "file:///x%2", "file:///x%00y",
                                "file://host/x", "http://example.com/x", "file:///a\r\nhttp://example.com/"})
    EXPECT_FALSE(FilesOfUriList(Bad)) << Bad;
  // value_or turns a failed parse into an empty list, which makes the comparison fail instead of
  // reading an empty optional.
  EXPECT_EQ(ReadUriList("http://example.com/a\r\n").value_or(std::vector<std::string>{}),
            std::vector<std::string>{"http://example.com/a"});
}

}  // namespace quillamy::test
