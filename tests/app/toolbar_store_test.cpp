// Saving, restoring and deleting toolbar layouts and the theme in the settings store.
#include "app/toolbar_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app_test_support.h"
#include "platform/base/exceptions.h"
#include "toolbar_test_form.h"

namespace quillamy::test {
namespace {

using Strings = std::vector<std::string>;
// Each toolbar has a key of its own name below this one, with the subkeys Options, Buttons,
// Captions, Hints and Font. The tests go to these keys directly, both to prepare values and to
// check what a save has written.
const std::string FormKeyPath = "\\Software\\Ostrabel\\Quillamy\\MainForm";

// One started window saves, or a test writes the values by hand, and another window then restores
// them as the next run of the program would; what they share is the settings store.
class ToolbarStore : public TScratch {
 protected:
  // A window as the program starts it: File and Edit toolbars, the status-bar item as anchor.
  struct TStartedWindow : TTestWindow {
    TStartedWindow() {
      File = &AddTestToolbar(Form, "tbFile", {"Open", "Save", "Print"});
      Edit = &AddTestToolbar(Form, "tbEdit", {"Cut", "Paste"});
      // The toggle of a recreated user toolbar is put right after this item and has the item's
      // name at the end of its own.
      State.ToggleAnchors = {&Menu().Item(1)};
    }
    void Restore() {
      LoadToolbarLayouts(State, Form, "Software\\Ostrabel\\Quillamy", Form.FindImageList("MainImages"), nullptr, 24,
                         24);
    }
    TToolbar* File = nullptr;
    TToolbar* Edit = nullptr;
  };
  // A failed ASSERT_TRUE leaves this helper but not the test that called it, which goes on and is
  // reported as failed. The macro also needs the void return type.
  static void Put(const std::string& Key, const std::string& Name, int32_t Value) {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey(FormKeyPath + "\\" + Key, true));
    R.WriteInteger(Name, Value);
    R.Flush();
  }
  static void PutString(const std::string& Key, const std::string& Name, const std::string& Value) {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey(FormKeyPath + "\\" + Key, true));
    R.WriteString(Name, Value);
    R.Flush();
  }
  static Strings ValueNames(const std::string& Key) {
    TRegistry R;
    // The marker tells a key that does not exist from one that exists without values, which gives
    // an empty list.
    if (!R.OpenKeyReadOnly(FormKeyPath + "\\" + Key)) return {"<none>"};
    return R.GetValueNames();
  }
  static bool KeyExists(const std::string& Key) {
    TRegistry R;
    return R.OpenKeyReadOnly(FormKeyPath + "\\" + Key);
  }
  // Applies Names to the toolbar with the dialog's settings and saves it.
  static void ApplyAndSave(TStartedWindow& W, TToolbar& T, const Strings& Names, int Mode = 1) {
    W.State.CurrentToolbarKey = T.Name;
    W.State.CurrentCaption = T.Caption;
    ApplyToolbarLayout(W.State, T, Names, {}, {}, Mode, false, false, 24, 24);
    SaveToolbarLayout(W.State, T);
  }
};

TEST_F(ToolbarStore, HiddenItemsLeaveGapsInTheIndexes) {
  TStartedWindow W;
  W.File->Item(1).Visible = false;
  W.State.CurrentToolbarKey = "tbFile";
  SaveToolbarLayout(W.State, *W.File);
  EXPECT_EQ(ValueNames("tbFile\\Buttons"), (Strings{"Button00", "Button02"}));
  TStartedWindow Next;
  Next.Restore();
  // The gap is closed on the way back: the two entries found take positions 0 and 1, so Print
  // comes before the hidden Save although it was stored as Button02.
  EXPECT_EQ(Layout(*Next.File), (Strings{"Open", "Print", "(Save)"}));
}

TEST_F(ToolbarStore, CopiesAndNewSeparatorsComeBackInANewWindow) {
  TStartedWindow W;
  W.State.SaveCaptions = W.State.SaveHints = true;
  W.State.CurrentToolbarKey = "tbEdit";
  W.State.CurrentCaption = "Editing";
  W.State.CaptionFontSize = 85;
  ApplyToolbarLayout(W.State, *W.Edit, {"Paste", "TTBXSeparatorItem:NewItem", "TBXItem_Print"}, {"Put", "", "Out"},
                     {"Put it", "", "Out it"}, 3, true, false, 24, 24);
  SaveToolbarLayout(W.State, *W.Edit);
  EXPECT_EQ(ValueNames("tbEdit\\Captions"), (Strings{"Caption00", "Caption01", "Caption02"}));
  TRegistry R;
  ASSERT_TRUE(R.OpenKeyReadOnly(FormKeyPath + "\\tbEdit\\Buttons"));
  // A copy is stored as the request that made it and not under its own name, as a new window has
  // no such copy yet and must make one from Print.
  EXPECT_EQ(R.ReadString("Button02"), "TBXItem_Print");
  EXPECT_EQ(R.ReadString("Button01"), "TTBXSeparatorItem:NewItem");
  R.CloseKey();

  // The start-up restore runs before any setup of the dialog, and still shows the captions.
  TStartedWindow Next;
  Next.Restore();
  // No other separator exists in this window, so the new one gets number 1.
  EXPECT_EQ(Layout(*Next.Edit), (Strings{"Paste", "NewSep1", "TB2KItemtbEdit1_Print", "(Cut)"}));
  EXPECT_EQ(Next.Edit->Caption, "Editing");
  EXPECT_EQ(Next.Edit->Item(0).Caption, "Put");
  EXPECT_EQ(Next.Edit->Item(2).Caption, "Out");
  EXPECT_EQ(Next.Edit->Item(2).Hint, "Out it");
  EXPECT_TRUE(Next.Edit->Wrap);
  EXPECT_EQ(CaptionModeOf(*Next.Edit), 3);
  EXPECT_EQ(Next.Edit->Item(0).CaptionFontSize, 85);
  EXPECT_FALSE(Next.State.SaveCaptions);
  EXPECT_EQ(Next.File->Layouts, 0) << "no saved layout: as designed";
  EXPECT_EQ(Next.Edit->Layouts, 1);
}

TEST_F(ToolbarStore, OptionsValuesAsTheyAreFound) {
  struct Case {
    const char* What;
    std::function<void()> Write;
    Strings Layout;
    int Mode;
  };
  // Options decides whether a toolbar counts as saved. With Options but no Buttons the list of
  // entries is empty and all items are hidden; with Buttons but no Options the toolbar is left as
  // designed.
  const Case Cases[] = {
      {"no Buttons: empty", [] { Put("tbFile\\Options", "Captions", 1); }, {"(Open)", "(Save)", "(Print)"}, 1},
      {"Captions 2 drops images",
       [] {
         Put("tbFile\\Options", "Captions", 2);
         Put("tbFile\\Options", "Large Icons", 1);
         PutString("tbFile\\Buttons", "Button00", "Save");
       },
       {"Save", "(Open)", "(Print)"},
       2},
      {"Captions 300 gives 1",
       [] {
         Put("tbFile\\Options", "Captions", 300);
         PutString("tbFile\\Buttons", "Button00", "Print");
       },
       {"Print", "(Open)", "(Save)"},
       1},
      {"no Options: as designed",
       [] { PutString("tbFile\\Buttons", "Button00", "Print"); },
       {"Open", "Save", "Print"},
       1},
  };
  for (const Case& C : Cases) {
    // A fresh store for each row: an Options key left by one row would make the last row, which
    // must have none, restore a layout.
    TearDown();
    SetUp();
    C.Write();
    TStartedWindow W;
    W.Restore();
    EXPECT_EQ(Layout(*W.File), C.Layout) << C.What;
    EXPECT_EQ(CaptionModeOf(*W.File), C.Mode) << C.What;
  }
}

TEST_F(ToolbarStore, UserToolbarIsRecreatedWithItsToggle) {
  Put("UserToolBar_2\\Options", "Wrap", 0);
  PutString("UserToolBar_2\\Buttons", "Button00", "TBXItem_Save");
  TStartedWindow W;
  W.Restore();
  TToolbar* User = W.Form.FindToolbar("UserToolBar_2");
  ASSERT_NE(User, nullptr);
  EXPECT_EQ(User->Caption, "User Toolbar");
  EXPECT_EQ(User->Dock, "TopDock");
  // The digits run together: 2 ends the toolbar's name UserToolBar_2 and 1 is the number of the
  // copy.
  EXPECT_EQ(Layout(*User), (Strings{"TB2KItemUserToolBar_21_Save"}));
  // The View menu shows it right after the status-bar item.
  ASSERT_EQ(W.Menu().ItemCount(), 4);
  EXPECT_EQ(W.Menu().Item(2).Name, "TTBXToggle_UserToolBar_2vtiStatusBar");
  EXPECT_EQ(W.Menu().Item(2).Controls, User);
  EXPECT_EQ(W.Menu().Item(2).Hint, "Toggle visibility of User Toolbar toolbar");
}

TEST_F(ToolbarStore, UserToolbarWithoutDocksOrOptionsIsSkipped) {
  PutString("UserToolBar_3\\Buttons", "Button00", "TBXItem_Save");
  Put("UserToolBar_4\\Options", "Wrap", 0);
  TStartedWindow W;
  // UserToolBar_4 has its Options, so the missing dock is what keeps it out.
  W.Form.Docks.clear();
  W.Restore();
  EXPECT_EQ(W.Form.FindToolbar("UserToolBar_3"), nullptr);
  EXPECT_EQ(W.Form.FindToolbar("UserToolBar_4"), nullptr);
}

TEST_F(ToolbarStore, SavingWithoutCaptionsLeavesTheirKey) {
  PutString("tbFile\\Captions", "Caption00", "Old");
  TStartedWindow W;
  ApplyAndSave(W, *W.File, {"Print"});
  // SaveCaptions and SaveHints are off, so the save neither clears an old Captions key nor makes a
  // Hints key.
  EXPECT_EQ(ValueNames("tbFile\\Captions"), (Strings{"Caption00"}));
  EXPECT_EQ(ValueNames("tbFile\\Hints"), (Strings{"<none>"}));
  EXPECT_EQ(ValueNames("tbFile\\Buttons"), (Strings{"Button00"}));
}

TEST_F(ToolbarStore, DeleteRemovesTheWholeKey) {
  TStartedWindow W;
  ApplyAndSave(W, *W.Edit, {"Paste"});
  ApplyAndSave(W, *W.File, {"Print"});
  // Checked first, so that the key missing after the delete means it was removed and not that it
  // was never written.
  ASSERT_TRUE(KeyExists("tbFile\\Font"));
  // DeleteToolbarLayout is given the state alone, so this key decides what is removed.
  W.State.CurrentToolbarKey = "tbFile";
  DeleteToolbarLayout(W.State);
  EXPECT_FALSE(KeyExists("tbFile"));
  EXPECT_TRUE(KeyExists("tbEdit\\Font"));
}

TEST_F(ToolbarStore, AValueOfTheWrongTypeEndsTheRestore) {
  // Without Options the toolbar would be left as designed and the bad button value, a number where
  // a string is expected, would not be read.
  Put("tbEdit\\Options", "Captions", 1);
  Put("tbEdit\\Buttons", "Button00", 5);
  Put("tbFile\\Options", "Captions", 1);
  TStartedWindow W;
  EXPECT_THROW(W.Restore(), ERegistryException);
  // Unreadable options keep their defaults; only strings end the restore.
  TearDown();
  SetUp();
  PutString("tbFile\\Options", "Wrap", "yes");
  PutString("tbFile\\Font", "Size", "big");
  PutString("tbFile\\Buttons", "Button00", "Save");
  TStartedWindow Next;
  Next.Restore();
  EXPECT_EQ(Layout(*Next.File), (Strings{"Save", "(Open)", "(Print)"}));
  EXPECT_FALSE(Next.File->Wrap) << "without a Captions value Wrap is not read";
  EXPECT_EQ(Next.State.CaptionFontSize, 100);
}

// Settings too large to be read are not replaced by a save: every save fails with the key it
// could not open, and writes nothing anywhere else.
TEST_F(ToolbarStore, SavesNeverWriteOverSettingsThatCouldNotBeRead) {
  const std::filesystem::path File = Dir / "config" / "Software.reg";
  std::ofstream(File) << "[Software]\n";
  // One byte more than 16 MiB, 16,777,217 bytes in all; the file grows by zero bytes after the
  // header line.
  std::filesystem::resize_file(File, (16u << 20) + 1);
  TStartedWindow W;
  const struct {
    const char* Name;
    std::function<void()> Save;
    const char* Key;
  } Saves[] = {
      {"layout", [&] { ApplyAndSave(W, *W.File, {"Print"}); },
       "Software\\Ostrabel\\Quillamy\\MainForm\\tbFile\\Options"},
      {"theme", [&] { SaveToolbarTheme(W.State, "Fusion"); }, "Software\\Ostrabel\\Quillamy\\Theme"},
  };
  for (const auto& [Name, Save, Key] : Saves) {
    SCOPED_TRACE(Name);
    try {
      Save();
      ADD_FAILURE() << "saved";
    } catch (const ERegistryException& E) {
      EXPECT_EQ(E.what(), "Failed to create key " + std::string(Key));
      EXPECT_EQ(ClassifyFailure(E), fkSystem);
    }
    EXPECT_EQ(std::filesystem::file_size(File), (16u << 20) + 1);
    // One entry in the directory means that no partly written second file was left beside the
    // settings.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir / "config"), {}), 1);
  }
}

TEST_F(ToolbarStore, Themes) {
  TStartedWindow W;
  W.State.RegistryPath = "Software\\Ostrabel\\Quillamy";
  SaveToolbarTheme(W.State, "Unknown");
  EXPECT_EQ(W.Form.CurrentTheme, "Aluminum");
  {
    TRegistry R;
    ASSERT_TRUE(R.OpenKeyReadOnly("\\Software\\Ostrabel\\Quillamy\\Theme"));
    // An unknown theme leaves no value behind, although the Theme key itself is there to be
    // opened.
    EXPECT_FALSE(R.ValueExists("Theme"));
  }
  SaveToolbarTheme(W.State, "Fusion");
  EXPECT_EQ(W.Host.Themes, (Strings{"Fusion"}));
  TStartedWindow Next;
  Next.State.RegistryPath = "Software\\Ostrabel\\Quillamy";
  LoadToolbarTheme(Next.State);
  EXPECT_EQ(Next.Form.CurrentTheme, "Fusion");
  {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey("\\Software\\Ostrabel\\Quillamy\\Theme", true));
    R.WriteString("Theme", "Gone");
    R.Flush();
  }
  TStartedWindow Third;
  Third.State.RegistryPath = "Software\\Ostrabel\\Quillamy";
  LoadToolbarTheme(Third.State);
  // Gone is not among the form's themes, so the load keeps the current one and the host is not
  // told of a change.
  EXPECT_EQ(Third.Form.CurrentTheme, "Aluminum");
  EXPECT_TRUE(Third.Host.Themes.empty());
}

}  // namespace
}  // namespace quillamy::test
