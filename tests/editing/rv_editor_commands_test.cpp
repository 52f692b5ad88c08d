// The editor's insertion and style commands through the control: each command's undo group,
// what a refusal answers and leaves (nothing changed, no group, no change notification), and
// Undo giving back the document byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/rv_editor.h"
#include "import/rtf_reader_properties.h"
#include "model/rv_font_info.h"
#include "platform/base/streams.h"
#include "platform/host/message_beep.h"
#include "tests/layout/layout_test_doc.h"
#include "tests/support/test_folder.h"

namespace quillamy::test {
namespace {

// Adds a snapshot of the whole document as RVF bytes, which the tests compare before and after a
// command. The string is built from pointer and size, so zero bytes inside the stream are kept. A
// save that fails gives an empty string.
struct TEditor : TViruZoviEdit {
  std::string RVF() {
    TMemoryStream M;
    if (!SaveRVFToStream(M, false)) return {};
    return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
  }
};

// An editor over the single item "abcdef" that counts its change notifications. Style is declared
// before Editor, so it is destroyed after it; the editor is only given the raw pointer. OnChange
// captures this, so the fixture has to stay where it was built.
struct TCommandFixture {
  TCommandFixture() {
    RegisterRTFReader();
    Style = MakeLayoutStyle();
    TFontInfo* Bold = Style->TextStyles().Add();  // 4: bold
    // The copy of style 0 comes first and bold is added to it; the other way round, Assign would
    // overwrite the bold.
    Bold->Assign(Style->TextStyles().GetItem(0));
    Bold->Style.Include(fsBold);
    Editor.SetStyle(Style.get());
    Editor.SetBounds(0, 0, 200, 300);
    Editor.LeftMargin = Editor.RightMargin = Editor.TopMargin = Editor.BottomMargin = 0;
    Editor.EditData().AddText("abcdef", 0, 0);
    Editor.Format();
    // Offsets in an item count from 1, so 4 puts the caret between "c" and "d", and inserted text
    // has to split the item.
    Editor.EditData().SetCaretAtItem(0, 4, false, false);
    // Hooked up only after the text is loaded, formatted and the caret placed, so nothing in the
    // setup can be counted.
    Editor.OnChange = [this](TCustomViruZoviEdit*) { ++Changes; };
    // Whatever style comes in, the answer is the bold style added above, so this number must
    // follow if styles are added before it.
    Editor.OnStyleConversion = [](TCustomViruZoviEdit*, int32_t, int, bool, int32_t& NewStyleNo) { NewStyleNo = 4; };
    SetMessageBeepHandler([](unsigned) {});
  }
  // The beep handler is set through a free function and outlives the fixture unless it is reset
  // here. Two fixtures alive together would share it, which is why each block below has its own
  // scope.
  ~TCommandFixture() { SetMessageBeepHandler(nullptr); }
  std::unique_ptr<TRVStyle> Style;
  TEditor Editor;
  int Changes = 0;
};

std::string Rtf() { return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 one\\par two}"; }

// Run is called twice per case, each time on a fresh fixture, so it must not depend on anything
// left by the earlier call.
struct TCommandCase {
  const char* Name;
  std::function<bool(TCommandFixture&)> Run;  // the command's answer (true for commands without one)
  TRVUndoGroupType Group;
};

TEST(EditorCommands, GroupsAndRefusals) {
  const testing::TTestFolder Temp;
  const std::filesystem::path Text = Temp / "quillamy_command_text.txt";
  // The temporary stream closes at the end of the statement, so the bytes are on disk before a
  // command reads them. Binary mode keeps the line break as exactly \r\n.
  std::ofstream(Text, std::ios::binary) << "from\r\nfile";
  const std::filesystem::path Wide = Temp / "quillamy_command_wide.txt";
  // The length is given because the text holds zero bytes: 2 for the byte order mark and 4
  // characters of 2 bytes make 10. Without it the string would end after "w", at 3 bytes.
  std::ofstream(Wide, std::ios::binary) << std::string("\xFF\xFEw\0i\0d\0e\0", 10);
  const std::vector<TCommandCase> Cases = {
      {"InsertText",
       [](TCommandFixture& F) {
         // The text spans two paragraphs and must still make a single undo group.
         F.Editor.InsertText("x\r\ny");
         return true;
       },
       rvugInsert},
      {"InsertTextW",
       [](TCommandFixture& F) {
         F.Editor.InsertTextW(u"\u00FCber");
         return true;
       },
       rvugInsert},
      {"InsertTextFromFile", [&](TCommandFixture& F) { return F.Editor.InsertTextFromFile(Text); }, rvugInsert},
      {"InsertTextFromFileW", [&](TCommandFixture& F) { return F.Editor.InsertTextFromFileW(Wide); }, rvugInsert},
      {"InsertRTFFromStream",
       [](TCommandFixture& F) {
         TMemoryStream M(Rtf());
         return F.Editor.InsertRTFFromStream(M);
       },
       rvugInsert},
      {"InsertRVFFromStream",
       [](TCommandFixture& F) {
         TEditor Source;
         // Both editors use the same style object, so style 0 in the inserted RVF is the same
         // style in the target.
         Source.SetStyle(F.Style.get());
         Source.EditData().AddText("rvf", 0, 0);
         TMemoryStream M(Source.RVF());
         return F.Editor.InsertRVFFromStream(M);
       },
       rvugInsert},
      {"ApplyStyleConversion",
       [](TCommandFixture& F) {
         // Selects "bc", from before offset 2 to before offset 4, so only part of the item is
         // converted.
         F.Editor.EditData().SetSelectionBounds(0, 2, 0, 4);
         F.Editor.ApplyStyleConversion(0);
         return true;
       },
       rvugTextStyle},
  };
  for (const TCommandCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    {
      TCommandFixture F;
      const std::string Before = F.Editor.RVF();
      EXPECT_TRUE(C.Run(F));
      // Stops here on any other count, as the group type below is only meaningful when there is
      // one group.
      ASSERT_EQ(F.Editor.EditData().UndoList->Count(), 1);
      EXPECT_EQ(F.Editor.GetUndoGroupType(), C.Group);
      EXPECT_GE(F.Changes, 1);
      // Without a visible change, the comparison after Undo would prove nothing.
      EXPECT_NE(F.Editor.RVF(), Before);
      F.Editor.Undo();
      EXPECT_EQ(F.Editor.RVF(), Before);
    }
    {
      // The change test says no: nothing changes, no group, no notification, and the
      // commands with an answer answer false.
      TCommandFixture F;
      F.Editor.OnChanging = [](TCustomViruZoviEdit*, bool& CanEdit) { CanEdit = false; };
      const std::string Before = F.Editor.RVF();
      const bool Answer = C.Run(F);
      const std::string Name = C.Name;
      // The cases whose command returns a result are recognised by "From" in their name; the
      // others return a fixed true. A new case has to keep to this naming.
      if (Name.find("From") != std::string::npos) {
        EXPECT_FALSE(Answer);
      }
      EXPECT_EQ(F.Editor.RVF(), Before);
      EXPECT_EQ(F.Editor.EditData().UndoList->Count(), 0);
      EXPECT_EQ(F.Changes, 0);
    }
  }
  std::filesystem::remove(Text);
  std::filesystem::remove(Wide);
}

TEST(EditorCommands, EmptyTextChangesNothing) {
  TCommandFixture F;
  // No OnChanging handler refuses here, so the empty text alone is what makes the command do
  // nothing.
  F.Editor.InsertText("");
  EXPECT_EQ(F.Editor.EditData().UndoList->Count(), 0);
  EXPECT_EQ(F.Changes, 0);
  EXPECT_FALSE(F.Editor.GetModified());
}

TEST(EditorCommands, UnreadableFilesAnswerFalse) {
  TCommandFixture F;
  const std::string Before = F.Editor.RVF();
  EXPECT_FALSE(F.Editor.InsertTextFromFile("/nonexistent/quillamy.txt"));
  EXPECT_FALSE(F.Editor.InsertRTFFromFile("/nonexistent/quillamy.rtf"));
  // Checked straight after the RTF call, before another command runs.
  EXPECT_EQ(F.Editor.EditData().GetRTFReadProperties()->ResultCode, 8);
  EXPECT_FALSE(F.Editor.InsertRVFFromFile("/nonexistent/quillamy.rvf"));
  EXPECT_EQ(F.Editor.RVF(), Before);
  EXPECT_EQ(F.Editor.EditData().UndoList->Count(), 0);
  EXPECT_EQ(F.Changes, 0);
}

// A paragraph style conversion over paragraphs of different styles (Align Right over a plain
// and a centred paragraph) is undone to each paragraph's own style, and redone.
TEST(EditorCommands, AParagraphConversionOverDifferentStylesUndoesEachParagraph) {
  TCommandFixture F;
  TParaInfo* Centred = F.Style->ParaStyles().Add();
  Centred->Alignment = rvaCenter;
  // Add appends, so the new style's number is the count less one, read before the next Add.
  const int32_t CentredNo = F.Style->ParaStyles().Count() - 1;
  TParaInfo* Right = F.Style->ParaStyles().Add();
  Right->Alignment = rvaRight;
  const int32_t RightNo = F.Style->ParaStyles().Count() - 1;
  TRVEditRVData& D = F.Editor.EditData();
  // Removes the fixture's "abcdef", so the three paragraphs below are items 0, 1 and 2.
  D.Clear();
  D.AddText("plain", 0, 0);
  D.AddText("centred", 0, CentredNo);
  D.AddText("third", 0, 0);
  F.Editor.Format();
  // Covers only parts of items 0 and 1. Both paragraphs are converted whole, and item 2 lies
  // outside.
  D.SetSelectionBounds(0, 2, 1, 3);
  F.Editor.OnParaStyleConversion = [&](TCustomViruZoviEdit*, int32_t, int, bool, int32_t& NewStyleNo) {
    NewStyleNo = RightNo;
  };
  const std::string Before = F.Editor.RVF();
  F.Editor.ApplyParaStyleConversion(0);
  EXPECT_EQ(D.GetItem(0)->ParaNo, RightNo);
  EXPECT_EQ(D.GetItem(1)->ParaNo, RightNo);
  EXPECT_EQ(D.GetItem(2)->ParaNo, 0);
  const std::string After = F.Editor.RVF();
  F.Editor.Undo();
  EXPECT_EQ(D.GetItem(0)->ParaNo, 0);
  EXPECT_EQ(D.GetItem(1)->ParaNo, CentredNo);
  EXPECT_EQ(F.Editor.RVF(), Before);
  F.Editor.Redo();
  EXPECT_EQ(F.Editor.RVF(), After);
  // The second Undo shows that Redo kept each paragraph's former style as well.
  F.Editor.Undo();
  EXPECT_EQ(F.Editor.RVF(), Before);
}

// Cell editors take the root editor's handlers this way: the drop events too, never the
// change events.
TEST(EditorCommands, AssignEventsCopiesTheEditingAndDropEventsButNotTheChangeEvents) {
  TEditor Source;
  std::vector<std::string> Called;
  Source.OnPaste = [&](TCustomViruZoviEdit*, bool&) { Called.push_back("Paste"); };
  Source.OnCaretMove = [&](TCustomViruZoviEdit*) { Called.push_back("CaretMove"); };
  Source.OnOleDragEnter = [&](TCustomViruZoviEdit*, const TDataObject&, TShiftState, int32_t, int32_t, uint32_t,
                              uint32_t&) { Called.push_back("OleDragEnter"); };
  Source.OnOleDragOver = [&](TCustomViruZoviEdit*, TShiftState, int32_t, int32_t, uint32_t, uint32_t&) {
    Called.push_back("OleDragOver");
  };
  Source.OnOleDrop = [&](TCustomViruZoviEdit*, const TDataObject&, TShiftState, int32_t, int32_t, uint32_t, uint32_t&,
                         bool&) { Called.push_back("OleDrop"); };
  Source.OnOleDragLeave = [&](TCustomViruZoviEdit*) { Called.push_back("OleDragLeave"); };
  Source.OnChange = [&](TCustomViruZoviEdit*) { Called.push_back("Change"); };
  Source.OnChanging = [&](TCustomViruZoviEdit*, bool&) { Called.push_back("Changing"); };
  TEditor Target;
  Target.AssignEvents(Source);
  // Ends the test before an unset handler could be called below.
  ASSERT_TRUE(Target.OnOleDragEnter && Target.OnOleDragOver && Target.OnOleDrop && Target.OnOleDragLeave);
  TDataObject Data;
  uint32_t Effect = 0;
  bool DoDefault = true;
  // The handlers are called directly, with no real drag or paste, and in a different order from
  // their assignment. Each records its own name, so a handler copied into the wrong event shows up
  // in Called.
  Target.OnOleDragEnter(&Target, Data, 0, 0, 0, 0, Effect);
  Target.OnOleDragOver(&Target, 0, 0, 0, 0, Effect);
  Target.OnOleDrop(&Target, Data, 0, 0, 0, 0, Effect, DoDefault);
  Target.OnOleDragLeave(&Target);
  Target.OnPaste(&Target, DoDefault);
  Target.OnCaretMove(&Target);
  EXPECT_EQ(Called,
            (std::vector<std::string>{"OleDragEnter", "OleDragOver", "OleDrop", "OleDragLeave", "Paste", "CaretMove"}));
  EXPECT_FALSE(Target.OnChange);
  EXPECT_FALSE(Target.OnChanging);
}

}  // namespace
}  // namespace quillamy::test
