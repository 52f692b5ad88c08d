// The editor control: its defaults, the change protocol and its refusals, the change
// notification, undo and redo through the control, the deferred undo and redo that first close
// a cell editor, and the caret that the headless host shows.
#include "editing/rv_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "import/rtf_reader_properties.h"
#include "model/rv_graphic_item.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/headless_window_host.h"
#include "platform/host/message_beep.h"
#include "tests/layout/layout_test_doc.h"
#include "tests/support/test_folder.h"

namespace quillamy::test {
namespace {

struct TEditor : TViruZoviEdit {
  std::string RVF() {
    TMemoryStream M;
    if (!SaveRVFToStream(M, false)) return {};
    return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
  }
  // A spell check that fails when it is asked about the word being left.
  bool SpellingFails = false;
  void RecheckModifiedWord(TCustomRVData*, int) override {
    if (SpellingFails) throw EViruZoviError("spelling failed");
  }
};

struct TEditorFixture {
  TEditorFixture() : Host(200, 300) {
    Style = MakeLayoutStyle();
    Style->UseSound = true;
    Editor.SetStyle(Style.get());
    Editor.LeftMargin = Editor.RightMargin = Editor.TopMargin = Editor.BottomMargin = 0;
    Editor.EditData().AddText("abcdef", 0, 0);
    Host.Attach(&Editor);
    Editor.Format();
    Editor.EditData().SetCaretAtItem(0, 4, false, false);
    Editor.OnChange = [this](TCustomViruZoviEdit* Sender) { Changes.push_back(Sender); };
    SetMessageBeepHandler([this](unsigned) { ++Beeps; });
  }
  ~TEditorFixture() {
    SetMessageBeepHandler(nullptr);
    Host.Attach(nullptr);
  }
  std::unique_ptr<TCustomRVItemInfo> Picture() {
    return TRVGraphicItemInfo::CreateWithGraphic(&Editor.EditData(), std::make_unique<TBitmap>(10, 20), rvvaBaseline);
  }
  std::unique_ptr<TRVStyle> Style;
  TEditor Editor;
  THeadlessWindowHost Host;
  std::vector<TCustomViruZoviEdit*> Changes;
  int Beeps = 0;
};

TEST(Editor, Defaults) {
  TViruZoviEdit E;
  EXPECT_EQ(E.EditData().ClassName(), "TRVEditRVData");
  EXPECT_EQ(E.EditorOptions, rvoCtrlJumps | rvoWantTabs);
  EXPECT_EQ(E.AcceptDragDropFormats, 191);
  EXPECT_EQ(E.GetUndoLimit(), -1);
  EXPECT_EQ(E.LiveSpellingMode, rvlspOnChange);
  EXPECT_EQ(E.Cursor, crIBeam);
  EXPECT_FALSE(E.ScrollByKeys);
  EXPECT_FALSE(E.GetReadOnly());
  EXPECT_FALSE(E.GetModified());
  EXPECT_EQ(E.GetFlags() & (rvflUseJumps | rvflUseExternalLeading), 0);
  EXPECT_NE(E.GetFlags() & rvflSaveBuildsJumps, 0);
  TCustomViruZovi& Viewer = E;
  EXPECT_THROW(Viewer.SetTabNavigation(rvtnTab), EViruZoviError);
  Viewer.SetTabNavigation(rvtnNone);
  // The document as a container, for the document window.
  TCustomRVData& Doc = E.Document();
  EXPECT_EQ(&Doc, &E.EditData());
}

struct TRefusalCase {
  const char* Name;
  void (*Prepare)(TEditorFixture&);
  bool ChangingFired;
  int Beeps;  // the document beep: silent without a style sheet
};

TEST(EditorProtocol, EveryRefusalChangesNothingAndLeavesNoUndoGroup) {
  const std::vector<TRefusalCase> Cases = {
      {"read-only", [](TEditorFixture& F) { F.Editor.SetReadOnly(true); }, false, 1},
      {"no style sheet", [](TEditorFixture& F) { F.Editor.SetStyle(nullptr); }, false, 0},
      {"mouse capture",
       [](TEditorFixture& F) { F.Editor.EditData().CaptureMouseItem = F.Editor.EditData().GetItem(0); }, false, 1},
      {"OnChanging refuses",
       [](TEditorFixture& F) { F.Editor.OnChanging = [](TCustomViruZoviEdit*, bool& CanEdit) { CanEdit = false; }; },
       true, 1},
  };
  for (const TRefusalCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEditorFixture F;
    const std::string Before = F.Editor.RVF();
    bool Fired = false;
    if (!F.Editor.OnChanging) F.Editor.OnChanging = [&Fired](TCustomViruZoviEdit*, bool&) { Fired = true; };
    C.Prepare(F);
    if (F.Editor.OnChanging && C.ChangingFired) {
      auto Inner = F.Editor.OnChanging;
      F.Editor.OnChanging = [&Fired, Inner](TCustomViruZoviEdit* S, bool& CanEdit) {
        Fired = true;
        Inner(S, CanEdit);
      };
    }
    EXPECT_FALSE(F.Editor.InsertItem("", F.Picture()));
    EXPECT_EQ(Fired, C.ChangingFired);
    F.Editor.EditData().CaptureMouseItem = nullptr;
    F.Editor.SetStyle(F.Style.get());
    EXPECT_EQ(F.Editor.RVF(), Before);
    EXPECT_EQ(F.Editor.GetUndoGroupType(), rvugNone);
    EXPECT_EQ(F.Editor.EditData().UndoList->Count(), 0);
    EXPECT_TRUE(F.Changes.empty());
    EXPECT_FALSE(F.Editor.GetModified());
    EXPECT_EQ(F.Beeps, C.Beeps);
  }
}

TEST(EditorProtocol, AnAcceptedChangeNotifiesOnceWithTheEditorAsSender) {
  TEditorFixture F;
  TCustomViruZoviEdit* ChangingSender = nullptr;
  F.Editor.OnChanging = [&](TCustomViruZoviEdit* S, bool&) { ChangingSender = S; };
  ASSERT_TRUE(F.Editor.InsertItem("", F.Picture()));
  EXPECT_EQ(ChangingSender, &F.Editor);
  ASSERT_EQ(F.Changes.size(), 1u);
  EXPECT_EQ(F.Changes[0], &F.Editor);
  EXPECT_TRUE(F.Editor.GetModified());
  EXPECT_EQ(F.Editor.GetUndoGroupType(), rvugInsert);
  EXPECT_EQ(F.Editor.EditData().UndoList->Count(), 1);
  EXPECT_EQ(F.Beeps, 0);
  // The caret stands after the picture.
  EXPECT_EQ(F.Editor.GetCaretItemNo(), 1);
  EXPECT_EQ(F.Editor.GetCaretOffset(), 1);
}

TEST(EditorProtocol, TheChangeTestCanIgnoreTheMouseCapture) {
  TEditorFixture F;
  F.Editor.EditData().CaptureMouseItem = F.Editor.EditData().GetItem(0);
  EXPECT_FALSE(F.Editor.BeforeChange(false));
  EXPECT_TRUE(F.Editor.CanChangeWhileCaptured());
  F.Editor.EditData().CaptureMouseItem = nullptr;
}

TEST(EditorProtocol, AFailingSpellCheckNeverFailsTheChange) {
  TEditorFixture F;
  F.Editor.SpellingFails = true;
  EXPECT_TRUE(F.Editor.BeforeChange(false));
  EXPECT_TRUE(F.Editor.InsertItem("", F.Picture()));
  EXPECT_EQ(F.Changes.size(), 1u);
}

TEST(EditorProtocol, TheNotificationRunsWhateverTheCaretDoes) {
  TEditorFixture F;
  // The caret's own notification fails after the document changed.
  F.Editor.OnCaretMove = [](TCustomViruZoviEdit*) { throw EViruZoviError("caret failed"); };
  EXPECT_THROW((void)F.Editor.InsertItem("", F.Picture()), EViruZoviError);  // raises: no answer
  EXPECT_EQ(F.Editor.EditData().GetItemCount(), 3);
  EXPECT_EQ(F.Changes.size(), 1u);
  EXPECT_TRUE(F.Editor.GetModified());
  EXPECT_EQ(F.Editor.EditData().UndoList->GroupModeLevel, 0);
}

TEST(EditorUndo, UndoGivesBackTheDocumentAndRedoTheChange) {
  TEditorFixture F;
  const std::string Before = F.Editor.RVF();
  ASSERT_TRUE(F.Editor.InsertItem("", F.Picture()));
  const std::string After = F.Editor.RVF();
  EXPECT_TRUE(F.Editor.EMCanUndo());
  EXPECT_TRUE(F.Editor.WMUndo());
  EXPECT_EQ(F.Editor.RVF(), Before);
  EXPECT_EQ(F.Editor.GetCaretItemNo(), 0);
  EXPECT_EQ(F.Editor.GetCaretOffset(), 4);
  // Undo keeps the redo history.
  EXPECT_TRUE(F.Editor.EMCanRedo());
  EXPECT_TRUE(F.Editor.EMRedo());
  EXPECT_EQ(F.Editor.RVF(), After);
  EXPECT_EQ(F.Changes.size(), 3u);
  // Nothing more to redo; another change clears the redo history.
  EXPECT_FALSE(F.Editor.EMRedo());
  F.Editor.Undo();
  ASSERT_TRUE(F.Editor.InsertItem("", F.Picture()));
  EXPECT_FALSE(F.Editor.EMCanRedo());
  EXPECT_EQ(F.Beeps, 0);
}

TEST(EditorUndo, NothingToUndoBeepsAndReadOnlyBeepsAlways) {
  TEditorFixture F;
  EXPECT_FALSE(F.Editor.WMUndo());
  EXPECT_EQ(F.Beeps, 1);
  F.Style->UseSound = false;
  EXPECT_FALSE(F.Editor.WMUndo());
  EXPECT_EQ(F.Beeps, 1);  // the document beep is silent now
  ASSERT_TRUE(F.Editor.InsertItem("", F.Picture()));
  F.Editor.SetReadOnly(true);
  EXPECT_TRUE(F.Editor.EMCanUndo());
  EXPECT_TRUE(F.Editor.WMUndo());  // answers truthfully, but refuses
  EXPECT_EQ(F.Beeps, 2);           // the system beep sounds whatever the style sheet says
  EXPECT_EQ(F.Editor.EditData().GetItemCount(), 3);
}

// With nothing recorded, every change still notifies and marks the document modified, the
// commands answer as they do with a history, and there is nothing to undo.
TEST(EditorUndo, UndoLimitZeroStillNotifies) {
  const testing::TTestFolder Temp;
  const std::filesystem::path Text = Temp / "quillamy_limit_zero.txt";
  std::ofstream(Text, std::ios::binary) << "from file";
  struct TCase {
    const char* Name;
    std::function<bool(TEditorFixture&)> Run;
  };
  const TCase Cases[] = {
      {"an item", [](TEditorFixture& F) { return F.Editor.InsertItem("", F.Picture()); }},
      {"RVF",
       [](TEditorFixture& F) {
         TEditor Source;
         Source.SetStyle(F.Style.get());
         Source.EditData().AddText("rvf", 0, 0);
         TMemoryStream M(Source.RVF());
         return F.Editor.InsertRVFFromStream(M);
       }},
      {"RTF",
       [](TEditorFixture& F) {
         RegisterRTFReader();
         TMemoryStream M(std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 rtf}"));
         return F.Editor.InsertRTFFromStream(M);
       }},
      {"a text file", [&](TEditorFixture& F) { return F.Editor.InsertTextFromFile(Text); }},
      {"a picture resized with the mouse",
       [](TEditorFixture& F) {
         F.Editor.EditData().AddItem("", F.Picture());
         F.Editor.Format();
         F.Editor.EditData().ResizeItemByMouse(1, 30, 40);
         return true;
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEditorFixture F;
    F.Editor.SetUndoLimit(0);
    const std::string Before = F.Editor.RVF();
    EXPECT_TRUE(C.Run(F));
    EXPECT_NE(F.Editor.RVF(), Before);
    EXPECT_EQ(F.Changes.size(), 1u);
    EXPECT_TRUE(F.Editor.GetModified());
    EXPECT_FALSE(F.Editor.WMUndo());
    EXPECT_EQ(F.Beeps, 1);
  }
  std::filesystem::remove(Text);
}

TEST(EditorUndo, WithACellEditorOpenTheUndoIsPostedAndRunsAfterItCloses) {
  TEditorFixture F;
  ASSERT_TRUE(F.Editor.InsertItem("", F.Picture()));
  ASSERT_TRUE(F.Editor.InsertItem("", F.Picture()));
  F.Editor.Undo();  // two groups, one undone: one to undo and one to redo
  const std::string Middle = F.Editor.RVF();
  // A cell editor with nothing to undo is open.
  TViruZoviEdit Cell;
  F.Editor.InplaceEditor = &Cell;
  F.Editor.ActiveSubData = &Cell.EditData();
  bool Closed = false;
  F.Editor.OnDestroyInplaceEditor = [&](TRVScroller*) {
    Closed = true;
    F.Editor.ActiveSubData = nullptr;
  };
  F.Editor.Undo();
  F.Editor.Redo();
  // Posted, never run inline.
  EXPECT_EQ(F.Host.PendingDeferredEvents(), 2u);
  EXPECT_EQ(F.Editor.RVF(), Middle);
  EXPECT_EQ(F.Host.DispatchDeferredEvents(), 2);
  EXPECT_TRUE(Closed);
  // Undo first, then Redo, in the order posted: the document is where it was.
  EXPECT_EQ(F.Editor.RVF(), Middle);
  EXPECT_EQ(F.Editor.EditData().UndoList->Count(), 1);
  EXPECT_EQ(F.Editor.EditData().RedoList->Count(), 1);
}

TEST(EditorStyles, SettersNotifyOnlyOnChangeUnlessForced) {
  TEditorFixture F;
  int Text = 0, Para = 0;
  F.Editor.OnCurTextStyleChanged = [&](TCustomViruZoviEdit*) { ++Text; };
  F.Editor.OnCurParaStyleChanged = [&](TCustomViruZoviEdit*) { ++Para; };
  F.Editor.SetCurTextStyleNo(F.Editor.GetCurTextStyleNo());
  EXPECT_EQ(Text, 0);
  F.Editor.EditData().StateFlags |= rvstForceStyleNotify;
  F.Editor.SetCurTextStyleNo(F.Editor.GetCurTextStyleNo());
  EXPECT_EQ(Text, 1);
  EXPECT_FALSE(F.Editor.EditData().StateFlags & rvstForceStyleNotify);
  F.Editor.SetCurTextStyleNo(1);
  EXPECT_EQ(Text, 2);
  F.Editor.SetCurParaStyleNo(0);
  EXPECT_EQ(Para, 0);
}

TEST(EditorCaret, TheHostShowsTheCaretWhileFocusedAndAClickMovesIt) {
  TEditorFixture F;
  int Moves = 0;
  F.Editor.OnCaretMove = [&](TCustomViruZoviEdit* S) {
    EXPECT_EQ(S, &F.Editor);
    ++Moves;
  };
  EXPECT_FALSE(F.Host.CaretCreated);
  F.Host.FocusIn(frOther);
  ASSERT_TRUE(F.Host.CaretCreated);
  EXPECT_TRUE(F.Host.CaretVisible);
  const TRVEditRVData& D = F.Editor.EditData();
  EXPECT_EQ(F.Host.CaretSize.cy, D.DrawItems[0]->Height + 2);
  EXPECT_EQ(F.Host.CaretPos.X, 36);  // after "abc"
  EXPECT_EQ(F.Host.CaretPos.Y, -2);
  // A click after "a".
  F.Editor.HostMouseDown(mbLeft, ssLeft, 14, 5);
  F.Editor.HostMouseUp(mbLeft, 0, 14, 5);
  EXPECT_EQ(F.Editor.GetCaretOffset(), 2);
  EXPECT_EQ(F.Host.CaretPos.X, 12);
  EXPECT_GT(Moves, 0);
  // The focus goes: the caret goes with it.
  F.Host.FocusOut();
  EXPECT_FALSE(F.Host.CaretCreated);
  // Read-only with the option hides the caret, but it still moves.
  F.Editor.EditorOptions |= rvoHideReadOnlyCaret;
  F.Editor.SetReadOnly(true);
  F.Host.FocusIn(frOther);
  EXPECT_FALSE(F.Host.CaretCreated);
  F.Editor.EditData().SetCaretAtItem(0, 5, false, false);
  EXPECT_EQ(F.Editor.GetCaretOffset(), 5);
}

// Hyperlinks written to RTF carry the numbers of their order in the document, also after edits
// that laid out only a part of it.
TEST(Editor, SavedHyperlinksAreNumberedInDocumentOrderAfterEdits) {
  TEditorFixture F;
  TRVEditRVData& D = F.Editor.EditData();
  D.Clear();
  D.AddText("first ", 0, 0);
  D.AddText("link", 2, 0);  // style 2 is a hyperlink
  D.GetItem(1)->SetContinuesPara(true);
  D.AddText("second", 2, 0);
  F.Editor.Format();
  D.SetCaretAtItem(0, 1, false, false);
  F.Editor.SetCurTextStyleNo(2);
  F.Editor.InsertText("new", false);
  std::vector<std::pair<int, std::string>> Written;
  F.Editor.OnWriteHyperlink = [&](TCustomViruZovi*, int Id, TCustomRVData* Data, int ItemNo, TRVSaveFormat,
                                  std::string&, std::string&) { Written.emplace_back(Id, Data->GetItemTextA(ItemNo)); };
  TMemoryStream M;
  ASSERT_TRUE(F.Editor.SaveRTFToStream(M, false));
  EXPECT_EQ(Written, (std::vector<std::pair<int, std::string>>{{0, "new"}, {1, "link"}, {2, "second"}}));
}

}  // namespace
}  // namespace quillamy::test
