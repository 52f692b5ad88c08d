// Every editing command of the editor control, as a table: on an editable document it changes
// the document as one undo group of its type, and Undo gives back the document byte for byte;
// on a read-only editor it changes nothing, records nothing and notifies nothing. Then the
// ownership of the pictures handed to the picture commands on refusal and failure (the
// sanitizer build shows a leak or a double free), and the live spell check started by the
// first change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editing/rv_live_spelling.h"
#include "import/rtf_reader_properties.h"
#include "model/rv_graphic_item.h"
#include "model/rv_list_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_tab_item.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "tests/editing/edit_test_doc.h"

namespace quillamy::test {
namespace {

// Item numbers in the document that Build() makes. Each test builds its own document, so they hold
// when a command starts, but anything inserted further up, in Build() or in a row's setup, would
// shift them.
constexpr int BreakItem = 3, PictureItem = 7;

// The document the table runs on. The OnChange handler captures this, so an instance must stay
// where it was constructed; the tests keep it as a local and hand it on by reference.
struct TTableDoc : TEditTestDoc {
  TTableDoc() {
    RegisterRTFReader();
    // The ChangeListLevels row moves a paragraph by one level from level 0, so list style 0 needs
    // a level to move to.
    Style->ListStyles().GetItem(0)->Levels().Add()->LeftIndent = 48;  // a second level
    Build();
    Doc->OnChange = [this](TCustomViruZoviEdit*) { ++Changes; };
    // Both handlers answer style 1 whatever they are asked, so a conversion row alters the
    // document only while the converted text or paragraph has another style.
    Doc->OnStyleConversion = [](TCustomViruZoviEdit*, int32_t, int, bool, int32_t& NewStyleNo) { NewStyleNo = 1; };
    Doc->OnParaStyleConversion = [](TCustomViruZoviEdit*, int32_t, int, bool, int32_t& NewStyleNo) { NewStyleNo = 1; };
  }
  void Caret(int ItemNo, int Offs) { D().SetCaretAtItem(ItemNo, Offs, false, false); }
  // Runs a row's setup and forgets its changes; answers the document's bytes then.
  std::string Prepare(const std::function<void(TTableDoc&)>& Setup, bool ReadOnly) {
    // Setup has to run while the editor still accepts changes: some rows insert a page break,
    // apply a list or convert a picture here, and a read-only editor would refuse that.
    Setup(*this);
    // The tests count undo groups from zero, so a group left by the setup would be taken for the
    // command's own.
    Doc->ClearUndo();
    Doc->SetModified(false);
    Doc->SetReadOnly(ReadOnly);
    // Reset after the setup, whose commands raise OnChange as well.
    Changes = 0;
    return Doc->RVF();
  }
  int Changes = 0;
};

// Binary mode keeps the CR LF pairs and the UTF-16 bytes as given on any platform. The unnamed
// stream is destroyed at the end of its statement, so the file is flushed and closed before the
// path is returned.
std::filesystem::path WriteFile(const std::string& Name, const std::string& Bytes) {
  const std::filesystem::path P = std::filesystem::path(::testing::TempDir()) / Name;
  std::ofstream(P, std::ios::binary) << Bytes;
  return P;
}

// Two paragraphs, "one" and "two", with no paragraph mark after the second.
std::string SmallRtf() { return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 one\\par two}"; }

// The source document uses T's own style object, so style numbers mean the same in the bytes and
// in the document that receives them. T keeps ownership and has to outlive Source, which ends with
// this call.
std::string SmallRvf(TTableDoc& T) {
  TEditDocument Source;
  Source.SetStyle(T.Style.get());
  Source.EditData().AddText("rvf", 0, 0);
  return Source.RVF();
}

// Setup and Run are separate so that Prepare can clear the undo list and take the bytes between
// them. An empty optional from Run means the command returns nothing; the tests then judge it by
// its effects alone.
struct TCommandRow {
  const char* Name;
  // Puts the caret or selection (and what the command needs) in place; its own changes are
  // forgotten before the command runs.
  std::function<void(TTableDoc&)> Setup;
  // The command's answer, for the commands that answer.
  std::function<std::optional<bool>(TTableDoc&)> Run;
  // Expected as the undo type after the command and as the redo type after Undo.
  TRVUndoGroupType Group;
};

// Builds the table anew for each test and writes the input files on the way. The file rows capture
// their paths by value because they run after this function has returned. std::function needs
// copyable lambdas, so a row cannot capture a unique_ptr: pictures and items are made inside Run.
std::vector<TCommandRow> CommandRows() {
  const auto AtText = [](TTableDoc& T) { T.Caret(0, 3); };
  const auto AtBreak = [](TTableDoc& T) { T.Caret(BreakItem, 1); };
  const auto AtPicture = [](TTableDoc& T) { T.Caret(PictureItem, 1); };
  // Offsets count from 1, before the first character, so 2 to 6 covers four characters, the second
  // to the fifth.
  const auto Selected = [](TTableDoc& T) { T.D().SetSelectionBounds(0, 2, 0, 6); };
  const std::filesystem::path Text = WriteFile("table_text.txt", "from\r\nfile");
  // The length is given because the bytes contain zeros: without it the string would end after
  // three bytes. The ten are the little-endian byte order mark and four two-byte characters,
  // "wide".
  const std::filesystem::path Wide = WriteFile("table_wide.txt", std::string("\xFF\xFEw\0i\0d\0e\0", 10));
  const std::filesystem::path Rtf = WriteFile("table_small.rtf", SmallRtf());
  return {
      {"InsertBreak", AtText,
       [](TTableDoc& T) { return std::optional<bool>(T.Doc->InsertBreak(2, blsRectangle, clRed)); }, rvugInsert},
      {"InsertItem", AtText,
       [](TTableDoc& T) {
         return std::optional<bool>(T.Doc->InsertItem("", std::make_unique<TRVTabItemInfo>(&T.D())));
       },
       rvugInsert},
      {"InsertPicture", AtText,
       [](TTableDoc& T) {
         return std::optional<bool>(T.Doc->InsertPicture("pic", std::make_unique<TBitmap>(8, 8), rvvaMiddle));
       },
       rvugInsert},
      {"InsertTab", AtText, [](TTableDoc& T) { return std::optional<bool>(T.Doc->InsertTab()); }, rvugInsert},
      {"InsertTextWithTag", AtText,
       [](TTableDoc& T) { return std::optional<bool>(T.Doc->InsertTextWithTag("a\tb", 77)); }, rvugInsert},
      {"InsertText", Selected,
       [](TTableDoc& T) {
         // The text replaces a selection and holds a paragraph break, yet all of it has to end up
         // in a single group of the insert type.
         T.Doc->InsertText("x\r\ny");
         return std::optional<bool>();
       },
       rvugInsert},
      {"InsertTextW", AtText,
       [](TTableDoc& T) {
         T.Doc->InsertTextW(u"\u00FCber");
         return std::optional<bool>();
       },
       rvugInsert},
      {"InsertTextFromFile", AtText,
       [Text](TTableDoc& T) { return std::optional<bool>(T.Doc->InsertTextFromFile(Text)); }, rvugInsert},
      {"InsertTextFromFileW", AtText,
       [Wide](TTableDoc& T) { return std::optional<bool>(T.Doc->InsertTextFromFileW(Wide)); }, rvugInsert},
      {"InsertRVFFromStream", AtText,
       [](TTableDoc& T) {
         TMemoryStream M(SmallRvf(T));
         return std::optional<bool>(T.Doc->InsertRVFFromStream(M));
       },
       rvugInsert},
      {"InsertRVFFromFile", AtText,
       [](TTableDoc& T) {
         // Written here and not beside the other files, because SmallRvf needs the style of the
         // document under test.
         return std::optional<bool>(T.Doc->InsertRVFFromFile(WriteFile("table_small.rvf", SmallRvf(T))));
       },
       rvugInsert},
      {"InsertRTFFromStream", AtText,
       [](TTableDoc& T) {
         TMemoryStream M(SmallRtf());
         return std::optional<bool>(T.Doc->InsertRTFFromStream(M));
       },
       rvugInsert},
      {"InsertRTFFromFile", AtText, [Rtf](TTableDoc& T) { return std::optional<bool>(T.Doc->InsertRTFFromFile(Rtf)); },
       rvugInsert},
      {"DeleteSelection", Selected,
       [](TTableDoc& T) {
         T.Doc->DeleteSelection();
         return std::optional<bool>();
       },
       rvugDelete},
      {"ApplyParaStyle", AtText,
       [](TTableDoc& T) {
         T.Doc->ApplyParaStyle(1);
         return std::optional<bool>();
       },
       rvugParaStyle},
      {"ApplyParaStyleConversion", AtText,
       [](TTableDoc& T) {
         // The new style comes from OnParaStyleConversion, which answers 1, and not from the 0
         // passed here.
         T.Doc->ApplyParaStyleConversion(0);
         return std::optional<bool>();
       },
       rvugParaStyle},
      {"ApplyStyleConversion", Selected,
       [](TTableDoc& T) {
         T.Doc->ApplyStyleConversion(0);
         return std::optional<bool>();
       },
       rvugTextStyle},
      {"InsertPageBreak", AtText,
       [](TTableDoc& T) {
         T.Doc->InsertPageBreak();
         return std::optional<bool>();
       },
       rvugInsertPageBreak},
      {"RemoveCurrentPageBreak",
       [](TTableDoc& T) {
         T.Caret(2, 0);
         // Gives the command a page break to remove; without it the document would stay as it was
         // and the row would fail.
         T.Doc->InsertPageBreak();
       },
       [](TTableDoc& T) {
         T.Doc->RemoveCurrentPageBreak();
         return std::optional<bool>();
       },
       rvugRemovePageBreak},
      {"ChangeItemTag", AtText,
       [](TTableDoc& T) {
         // Item 2 carries tag 5, so 9 is a real change. The caret is in item 0: the command goes
         // by the item number it is given.
         T.Doc->ChangeItemTag(2, 9);
         return std::optional<bool>();
       },
       rvugTag},
      {"SetBreakInfo", AtText,
       [](TTableDoc& T) {
         T.Doc->SetBreakInfo(BreakItem, 3, bls3D, clBlue, 4);
         return std::optional<bool>();
       },
       rvugModifyItem},
      {"SetCurrentBreakInfo", AtBreak,
       [](TTableDoc& T) {
         // Takes no item number and works on the item at the caret, hence the AtBreak setup.
         T.Doc->SetCurrentBreakInfo(3, bls3D, clBlue, 4);
         return std::optional<bool>();
       },
       rvugModifyItem},
      {"SetPictureInfo", AtText,
       [](TTableDoc& T) {
         // The built picture is 10 by 20, so this row changes the size of the item too.
         T.Doc->SetPictureInfo(PictureItem, "new", std::make_unique<TBitmap>(30, 40), rvvaMiddle, 6);
         return std::optional<bool>();
       },
       rvugModifyItem},
      {"SetCurrentPictureInfo", AtPicture,
       [](TTableDoc& T) {
         // A null picture means keep the present one; the name and the other arguments make the
         // change.
         T.Doc->SetCurrentPictureInfo("same size", nullptr, rvvaBaseline, 6);
         return std::optional<bool>();
       },
       rvugModifyItem},
      {"ChangeItemText", Selected,
       [](TTableDoc& T) {
         // The selection reaches offset 6, but "Hi" ends at offset 3, so the row also covers a
         // selection that the new text is too short to hold.
         T.Doc->ChangeItemText(0, "Hi");
         return std::optional<bool>();
       },
       rvugModifyItem},
      {"SetItemExtraIntProperty", AtText,
       [](TTableDoc& T) {
         T.Doc->SetItemExtraIntProperty(PictureItem, rvipSpacing, 5, true);
         return std::optional<bool>();
       },
       rvugModifyItem},
      {"SetCurrentItemExtraIntProperty", AtPicture,
       [](TTableDoc& T) {
         T.Doc->SetCurrentItemExtraIntProperty(rvipSpacing, 5, true);
         return std::optional<bool>();
       },
       rvugModifyItem},
      {"SetItemExtraStrProperty", AtText,
       [](TTableDoc& T) {
         T.Doc->SetItemExtraStrProperty(PictureItem, rvspAlt, "alt text", true);
         return std::optional<bool>();
       },
       rvugModifyItem},
      {"SetCurrentItemExtraStrProperty", AtPicture,
       [](TTableDoc& T) {
         T.Doc->SetCurrentItemExtraStrProperty(rvspAlt, "alt text", true);
         return std::optional<bool>();
       },
       rvugModifyItem},
      {"ConvertToHotPicture", AtText,
       [](TTableDoc& T) {
         T.Doc->ConvertToHotPicture(PictureItem);
         return std::optional<bool>();
       },
       rvugModifyItem},
      {"ConvertToPicture", [](TTableDoc& T) { T.Doc->ConvertToHotPicture(PictureItem); },
       [](TTableDoc& T) {
         // The setup turned the item into a hot picture under the same item number. On a plain
         // picture this command does nothing.
         T.Doc->ConvertToPicture(PictureItem);
         return std::optional<bool>();
       },
       rvugModifyItem},
      {"ApplyListStyle", AtText,
       [](TTableDoc& T) {
         T.Doc->ApplyListStyle(0, -1, 1, false, false);
         return std::optional<bool>();
       },
       rvugList},
      {"RemoveLists",
       [](TTableDoc& T) {
         T.Caret(2, 3);
         // The paragraph must be in a list before the command can take it out of one.
         T.Doc->ApplyListStyle(0, -1, 1, false, false);
       },
       [](TTableDoc& T) {
         T.Doc->RemoveLists(false);
         return std::optional<bool>();
       },
       rvugList},
      {"ChangeListLevels",
       [](TTableDoc& T) {
         T.Caret(2, 3);
         T.Doc->ApplyListStyle(0, -1, 1, false, false);
       },
       [](TTableDoc& T) {
         // Goes from level 0 to level 1, the level added in the TTableDoc constructor.
         T.Doc->ChangeListLevels(1);
         return std::optional<bool>();
       },
       rvugList},
  };
}

TEST(EditorCommandTable, EachCommandIsOneGroupThatUndoGivesBack) {
  TBeeps Beeps;
  for (const TCommandRow& Row : CommandRows()) {
    SCOPED_TRACE(Row.Name);
    TTableDoc T;
    const std::string Before = T.Prepare(Row.Setup, false);
    const std::optional<bool> Answer = Row.Run(T);
    if (Answer) {
      EXPECT_TRUE(*Answer);
    }
    // Asserted, since the lines below need a group to look at and to undo. A failure here ends the
    // whole test, so the rows after it are not run.
    ASSERT_EQ(T.D().UndoList->Count(), 1);
    EXPECT_EQ(T.Doc->GetUndoGroupType(), Row.Group);
    // The number of notifications is left open; a command may raise more than one.
    EXPECT_GE(T.Changes, 1);
    // Without this check a command that did nothing would pass the comparison after Undo.
    EXPECT_NE(T.Doc->RVF(), Before);
    T.Doc->Undo();
    EXPECT_EQ(T.Doc->RVF(), Before);
    // Undo must move the group to the redo side with its type unchanged.
    EXPECT_EQ(T.Doc->GetRedoGroupType(), Row.Group);
  }
}

TEST(EditorCommandTable, AReadOnlyEditorRefusesEachCommand) {
  TBeeps Beeps;
  for (const TCommandRow& Row : CommandRows()) {
    SCOPED_TRACE(Row.Name);
    TTableDoc T;
    const std::string Before = T.Prepare(Row.Setup, true);
    const std::optional<bool> Answer = Row.Run(T);
    // Commands without an answer are judged by the checks below alone.
    if (Answer) {
      EXPECT_FALSE(*Answer);
    }
    EXPECT_EQ(T.Doc->RVF(), Before);
    EXPECT_EQ(T.D().UndoList->Count(), 0);
    // Count() is not enough here: a refused command could also leave a group begun and not yet
    // recorded.
    EXPECT_FALSE(T.D().UndoList->HasPendingGroup());
    EXPECT_EQ(T.Changes, 0);
    EXPECT_FALSE(T.Doc->GetModified());
  }
}

// ---- Pictures handed to the editor ----

TEST(EditorPictureOwnership, RefusedAndFailedPictureCommandsFreeThePicture) {
  TBeeps Beeps;
  TTableDoc T;
  const std::string Before = T.Doc->RVF();
  // Three ways to fail follow: a read-only editor, a veto from OnChanging, and an item of the
  // wrong class. In all of them the picture has already been moved into the call, so the caller
  // can no longer free it.
  T.Doc->SetReadOnly(true);
  EXPECT_FALSE(T.Doc->InsertPicture("", std::make_unique<TBitmap>(5, 5), rvvaBaseline));
  T.Doc->SetPictureInfo(PictureItem, "", std::make_unique<TBitmap>(5, 5), rvvaBaseline, 0);
  T.Doc->SetReadOnly(false);
  T.Doc->OnChanging = [](TCustomViruZoviEdit*, bool& CanEdit) { CanEdit = false; };
  EXPECT_FALSE(T.Doc->InsertPicture("", std::make_unique<TBitmap>(5, 5), rvvaBaseline));
  // The veto is lifted so that the next call is stopped by the item's class and not by the
  // handler.
  T.Doc->OnChanging = nullptr;
  // A picture for an item that holds none: the error, no group, the picture freed.
  EXPECT_THROW(T.Doc->SetPictureInfo(0, "", std::make_unique<TBitmap>(5, 5), rvvaBaseline, 0), EViruZoviError);
  EXPECT_EQ(T.Doc->RVF(), Before);
  EXPECT_EQ(T.D().UndoList->Count(), 0);
  EXPECT_FALSE(T.D().UndoList->HasPendingGroup());
}

TEST(EditorPictureOwnership, KeepingThePictureGivesTheNewItemACopy) {
  TTableDoc T;
  const auto* Old = dynamic_cast<TRVGraphicItemInfo*>(T.D().GetItem(PictureItem));
  ASSERT_NE(Old, nullptr);
  // Kept for comparing addresses, never read through. The comparison means something because the
  // old item lives on in the undo group, so its picture's address cannot be used again for the
  // copy.
  const TGraphic* OldPicture = Old->Image.get();
  const std::string Before = T.Doc->RVF();
  T.Doc->SetPictureInfo(PictureItem, "renamed", nullptr, rvvaBaseline, 3);
  const auto* New = dynamic_cast<TRVGraphicItemInfo*>(T.D().GetItem(PictureItem));
  ASSERT_NE(New, nullptr);
  ASSERT_NE(New->Image, nullptr);
  EXPECT_NE(New->Image.get(), OldPicture);
  // The copy keeps the size of the built picture, 10 by 20.
  EXPECT_EQ(New->Image->GetWidth(), 10);
  EXPECT_EQ(New->Image->GetHeight(), 20);
  EXPECT_EQ(T.D().GetItemTextA(PictureItem), "renamed");
  T.Doc->Undo();
  EXPECT_EQ(T.Doc->RVF(), Before);
  // The item back in the document is the old one, with its first picture.
  EXPECT_EQ(dynamic_cast<TRVGraphicItemInfo*>(T.D().GetItem(PictureItem))->Image.get(), OldPicture);
}

TEST(EditorCommands, ItemCommandsThatChangeNothingTestNothing) {
  TTableDoc T;
  int Asked = 0;
  // Counts the questions and leaves CanEdit alone, so a command that went ahead by mistake would
  // also show in the undo count and in Changes.
  T.Doc->OnChanging = [&Asked](TCustomViruZoviEdit*, bool&) { ++Asked; };
  T.Doc->ChangeItemTag(2, 5);                               // its tag already
  T.Doc->SetItemExtraIntProperty(0, rvipSpacing, 3, true);  // text has no spacing
  // The picture has no alt text yet, so an empty one changes nothing.
  T.Doc->SetItemExtraStrProperty(PictureItem, rvspAlt, "", true);
  T.Doc->ConvertToPicture(PictureItem);  // a plain picture already
  T.Doc->ConvertToHotPicture(0);         // text
  EXPECT_EQ(Asked, 0);
  EXPECT_EQ(T.D().UndoList->Count(), 0);
  EXPECT_EQ(T.Changes, 0);
}

TEST(EditorCommands, WrongItemClassRaisesBeforeAnyChange) {
  TTableDoc T;
  const std::string Before = T.Doc->RVF();
  EXPECT_THROW(T.Doc->SetBreakInfo(0, 1, blsLine, clNone, 0), EViruZoviError);
  EXPECT_EQ(T.Doc->RVF(), Before);
  EXPECT_EQ(T.D().UndoList->Count(), 0);
  // The error must not leave a group open, or the next edit could end up in it.
  EXPECT_FALSE(T.D().UndoList->HasPendingGroup());
}

TEST(EditorCommands, CaretItemQueries) {
  TTableDoc T;
  T.Caret(2, 3);
  EXPECT_EQ(T.Doc->GetCurrentTag(), TRVTag(5));
  EXPECT_EQ(T.Doc->GetCurrentItemText(), "second paragraph text");
  EXPECT_EQ(T.Doc->GetCaretItem(), T.D().GetItem(2));
  T.Caret(PictureItem, 1);
  TCustomViruZoviEdit* Editor = nullptr;
  TRVGraphicItemInfo* Picture = nullptr;
  EXPECT_TRUE(T.Doc->FindCaretItemOfClass(Editor, Picture));
  EXPECT_EQ(Editor, T.Doc.get());
  EXPECT_EQ(Picture, T.D().GetItem(PictureItem));
  // The pointer's type selects the class to look for; the caret is still at the picture, so a tab
  // is not found.
  TRVTabItemInfo* Tab = nullptr;
  EXPECT_FALSE(T.Doc->FindCaretItemOfClass(Editor, Tab));
  // A failed search also clears the editor pointer that the successful one had set.
  EXPECT_EQ(Editor, nullptr);
}

TEST(EditorCommands, SearchTextSelectsWhatItFinds) {
  TTableDoc T;
  T.Caret(0, 1);
  EXPECT_TRUE(T.Doc->SearchText(u"PARAGRAPH", 2));
  int SI = 0, SO = 0, EI = 0, EO = 0;
  T.D().GetSelectionBounds(SI, SO, EI, EO, true);
  // In "second paragraph text" the word follows seven characters. Offsets count from 1, so it
  // starts at 8 and, nine letters long, ends at 17.
  EXPECT_EQ(SI, 2);
  EXPECT_EQ(SO, 8);
  EXPECT_EQ(EO, 17);
  EXPECT_FALSE(T.Doc->SearchText(u"PARAGRAPH", 2 | 1));  // match case
}

// ---- List numbers after an insertion or a deletion ----

// Ten numbered paragraphs "p0".."p9" (markers at even items, texts at odd ones): the numbers
// of the last ones cross from one digit to two, so a stale number shows in the layout.
struct TListDoc : TEditTestDoc {
  TListDoc() {
    RegisterRTFReader();
    // The base document already has list style 0, so the added one gets number 1, which the
    // SetListMarker calls pass.
    TRVListLevel* L = Style->ListStyles().Add()->Levels().Add();  // 1: numbered
    L->ListType = rvlstDecimal;
    L->FormatString = "%0:s.";
    for (int I = 0; I < 10; ++I) D().AddText("p" + std::to_string(I), 0, 0);
    for (int I = 9; I >= 0; --I) D().SetListMarker(I, 1, 0, 1, 0, false);
    Doc->Format();
  }
  // Returns the text stored in the last marker item without working it out again, so a number that
  // an edit failed to refresh is seen as it is. Empty if the document has no marker.
  std::string LastNumber() {
    for (int I = D().GetItemCount() - 1; I >= 0; --I)
      if (auto* M = dynamic_cast<TRVMarkerItemInfo*>(D().GetItem(I))) return M->DisplayString;
    return "";
  }
};

TEST(ListNumbering, InsertionsAndDeletionsRenumberTheRestOfTheList) {
  struct TCase {
    const char* Name;
    std::function<void(TListDoc&)> Run;
    std::string Last;
  };
  const std::vector<TCase> Cases = {
      {"text with a new paragraph",
       [](TListDoc& T) {
         T.D().SetCaretAtItem(1, 3, false, false);
         // Item 1 is "p0" and offset 3 is its end. The new paragraph joins the list, so the ten
         // items become eleven.
         T.Doc->InsertText("\r\nnew");
       },
       "11."},
      {"RTF with two paragraphs: the second is no list item",
       [](TListDoc& T) {
         T.D().SetCaretAtItem(1, 3, false, false);
         TMemoryStream M(SmallRtf());
         // Inside a lambda ASSERT_TRUE leaves the lambda only; the checks in the loop below still
         // run.
         ASSERT_TRUE(T.Doc->InsertRTFFromStream(M));
       },
       "10."},
      {"RVF with a list item of the same list",
       [](TListDoc& T) {
         TEditDocument Source;
         Source.SetStyle(T.Style.get());
         Source.EditData().AddText("in", 0, 0);
         Source.EditData().AddText("new", 0, 0);
         // Only the second paragraph, "new", gets a marker, so the list grows by one, to eleven.
         // List number 1 means the same list in both documents because they use the same style
         // object.
         Source.EditData().SetListMarker(1, 1, 0, 1, 0, false);
         TMemoryStream M(Source.RVF());
         T.D().SetCaretAtItem(1, 3, false, false);
         ASSERT_TRUE(T.Doc->InsertRVFFromStream(M));
       },
       "11."},
      {"a selection over three items",
       [](TListDoc& T) {
         // Items 1, 3 and 5 are "p0", "p1" and "p2". Cutting from after the "p" of the first to
         // after the "p" of the third joins them into one paragraph, so two of ten list items go
         // and eight stay.
         T.D().SetSelectionBounds(1, 2, 5, 2);
         T.Doc->DeleteSelection();
       },
       "8."},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TListDoc T;
    EXPECT_EQ(T.LastNumber(), "10.");
    const std::string Before = T.Doc->RVF();
    C.Run(T);
    EXPECT_EQ(T.LastNumber(), C.Last);
    // No particular layout is expected, just that both results agree; a stale "10." beside a new
    // "11." would make them differ.
    const auto [Partial, Full] = T.PartialAndFull();
    EXPECT_EQ(Partial, Full);
    T.Doc->Undo();
    EXPECT_EQ(T.Doc->RVF(), Before);
    // Checked besides the bytes because it reads the string held in the marker item, which must go
    // back to the old number as well.
    EXPECT_EQ(T.LastNumber(), "10.");
    const auto [UndoPartial, UndoFull] = T.PartialAndFull();
    EXPECT_EQ(UndoPartial, UndoFull);
  }
}

}  // namespace
}  // namespace quillamy::test
