// Rebuilding a toolbar from button entries: order, hiding, copies, separators, images, fonts.
#include "app/toolbar_layout.h"

#include <gtest/gtest.h>

#include "toolbar_test_form.h"

namespace quillamy::test {
namespace {

using Strings = std::vector<std::string>;

// The tests rebuild a toolbar through ApplyToolbarLayout and read the outcome back with Layout,
// where parentheses mark a hidden item, or from the names the counting host collected. tbFile has
// three plain buttons; tbEdit has one item of each kind: a button, a separator, an edit and a
// control.
class ToolbarLayout : public ::testing::Test {
 protected:
  ToolbarLayout() {
    File = &AddTestToolbar(W.Form, "tbFile", {"Open", "Save", "Print"});
    Edit = &AddTestToolbar(W.Form, "tbEdit", {"Cut", "-EditSep", "#Find", "=Zoom"});
    W.State.CurrentCaption = "File";
  }
  // The two empty lists are the captions and the hints, false is the wrapping, and 24 by 24 is the
  // size for generated large images.
  void Apply(TToolbar& T, const Strings& Names, int Mode = 1, bool Large = false) {
    ApplyToolbarLayout(W.State, T, Names, {}, {}, Mode, false, Large, 24, 24);
  }
  TTestWindow W;
  TToolbar* File = nullptr;
  TToolbar* Edit = nullptr;
};

TEST_F(ToolbarLayout, EntriesOrderTheToolbarAndHideTheRest) {
  struct Case {
    Strings Names;
    Strings Expected;
  };
  // The edit toolbar's separator counts: the first new one is NewSep2.
  const Case Cases[] = {
      {{"Save", "TTBXSeparatorItem:NewItem", "Open"}, {"Save", "NewSep2", "Open", "(Print)"}},
      {{}, {"(Open)", "(Save)", "(Print)"}},
      // A skipped entry keeps its position.
      {{"Print", "Nothing", "Open"}, {"Print", "(Save)", "Open"}},
      {{"Print", "Print"}, {"(Open)", "Print", "(Save)"}},
  };
  // In the last row the first Print goes to position 0 and the second entry moves the same item on
  // to position 1, which leaves the hidden Open before it. A row needs a window of its own, since
  // applying a layout changes the items.
  for (const Case& C : Cases) {
    TTestWindow Fresh;
    TToolbar& T = AddTestToolbar(Fresh.Form, "tbFile", {"Open", "Save", "Print"});
    AddTestToolbar(Fresh.Form, "tbEdit", {"-EditSep"});
    ApplyToolbarLayout(Fresh.State, T, C.Names, {}, {}, 1, false, false, 24, 24);
    EXPECT_EQ(Layout(T), C.Expected);
    EXPECT_EQ(T.Layouts, 1) << "laid out once";
  }
}

TEST_F(ToolbarLayout, CopiesAreNumberedAndCarryNoShortcut) {
  // A copy is named after the target toolbar, a number counted for each source and the source
  // itself, so two copies of Print get the numbers 1 and 2.
  Apply(*Edit, {"TBXItem_Print", "Cut", "TBXItem_Print"});
  ASSERT_EQ(Layout(*Edit)[0], "TB2KItemtbEdit1_Print");
  EXPECT_EQ(Layout(*Edit)[2], "TB2KItemtbEdit2_Print");
  const TToolbarItem& Copy = Edit->Item(0);
  const TToolbarItem& Print = File->Item(2);
  EXPECT_EQ(Copy.Source, &Print);
  EXPECT_EQ(Copy.Caption, "Print");
  EXPECT_EQ(Copy.Hint, "Print hint");
  EXPECT_EQ(Copy.ImageIndex, 0);
  // Two actions on one key would make the key fire neither.
  EXPECT_EQ(Copy.ShortCut, "");
  // The two toolbars lead the list because the fixture adds them after the form has got its host;
  // the View menu went in before that and is missing.
  EXPECT_EQ(W.Host.Created, (Strings{"tbFile", "tbEdit", "TB2KItemtbEdit1_Print", "TB2KItemtbEdit2_Print"}));
}

TEST_F(ToolbarLayout, ReapplyingRecreatesCopiesAndKeepsOnesListedByName) {
  Apply(*Edit, {"TBXItem_Print", "TBXItem_Open"});
  W.Host.Destroyed.clear();
  Apply(*Edit, {"TBXItem_Print", "TBXItem_Open"});
  // Both copies are made anew and numbered from 1 again. They are destroyed from the last position
  // to the first, so Open goes before Print.
  EXPECT_EQ(W.Host.Destroyed, (Strings{"TB2KItemtbEdit1_Open", "TB2KItemtbEdit1_Print"}));
  EXPECT_EQ(Layout(*Edit)[0], "TB2KItemtbEdit1_Print");
  EXPECT_EQ(Layout(*Edit)[1], "TB2KItemtbEdit1_Open");
  // The dialog lists an existing copy under its own name: kept and moved.
  W.Host.Destroyed.clear();
  Apply(*Edit, {"Cut", "TB2KItemtbEdit1_Open"});
  // A copy that is not listed is destroyed, while a designed item would stay in the toolbar
  // hidden.
  EXPECT_EQ(W.Host.Destroyed, (Strings{"TB2KItemtbEdit1_Print"}));
  EXPECT_EQ(Layout(*Edit)[0], "Cut");
  EXPECT_EQ(Layout(*Edit)[1], "TB2KItemtbEdit1_Open");
}

TEST_F(ToolbarLayout, CopyEntriesNameTheSourceAfterTheLastUnderscore) {
  struct Case {
    std::string Entry;
    bool Made;
  };
  const Case Cases[] = {
      {"TBXItem_Unknown", false},
      {"TBXItem_tbFile_Nothing", false},
      {"TBXItem_any_thing_Save", true},
      {"TBXItem_mView", false},  // a menu is not an item
  };
  for (const Case& C : Cases) {
    const int Before = Edit->ItemCount();
    Apply(*Edit, {C.Entry});
    // Apply drops the copy left by the row before, so two neighbouring rows that each make one
    // would keep the count level, 5 and 5, and fail here. A row with true has to follow one with
    // false.
    EXPECT_EQ(Edit->ItemCount() > Before, C.Made) << C.Entry;
  }
}

TEST_F(ToolbarLayout, PlainEntriesCannotNameItemsThatLookLikeRequests) {
  File->Item(0).Name = "xTBXItem_Open";
  File->Item(1).Name = "Save:NewItem";
  Apply(*File, {"xTBXItem_Open", "Save:NewItem", "Print"});
  // The first asks for a copy of "Open" (none now), the second for a new separator.
  EXPECT_EQ(Layout(*File), (Strings{"(xTBXItem_Open)", "NewSep2", "Print", "(Save:NewItem)"}));
}

TEST_F(ToolbarLayout, CopiesOfSeparatorsControlsAndEdits) {
  Edit->Item(1).Blank = true;
  Apply(*File, {"TBXItem_EditSep", "TBXItem_Zoom", "TBXItem_Zoom", "TBXItem_Find"});
  EXPECT_EQ(File->Item(0).Kind, tikSeparator);
  EXPECT_TRUE(File->Item(0).Blank);
  EXPECT_EQ(File->Item(1).ControlName, "ZoomBox__1");
  EXPECT_EQ(File->Item(2).ControlName, "ZoomBox__2");
  EXPECT_EQ(File->Item(3).Kind, tikEdit);
  EXPECT_EQ(File->Item(3).Caption, "Find");
}

TEST_F(ToolbarLayout, CaptionModesAndImages) {
  Apply(*File, {"Open"}, 2, true);
  EXPECT_EQ(File->Images, nullptr);
  EXPECT_EQ(CaptionModeOf(*File), 2);
  Apply(*File, {"Open"}, 3, false);
  EXPECT_EQ(File->Images, W.State.NormalImages);
  EXPECT_EQ(CaptionModeOf(*File), 3);
  // Large without large images: generated once, at the first call's size.
  ApplyToolbarLayout(W.State, *File, {"Open"}, {}, {}, 1, true, true, 24, 24);
  ASSERT_NE(File->Images, nullptr);
  EXPECT_EQ(File->Images->Name, "ILOnFly1");
  EXPECT_EQ(File->Images->Width, 24);
  EXPECT_TRUE(File->Wrap);
  EXPECT_TRUE(ShowsLargeImages(W.State, *File));
  ApplyToolbarLayout(W.State, *Edit, {"Cut"}, {}, {}, 1, false, true, 32, 32);
  EXPECT_EQ(Edit->Images, File->Images);
  // MainImages and the one generated list: the call with 32 by 32 reuses the 24 by 24 list.
  EXPECT_EQ(W.Form.ImageLists.size(), 2u);
  // Another mode leaves the options.
  Apply(*File, {"Open"}, 7, false);
  EXPECT_EQ(CaptionModeOf(*File), 1);
}

TEST_F(ToolbarLayout, CaptionsHintsAndFonts) {
  W.State.SaveCaptions = true;
  W.State.SaveHints = true;
  W.State.CaptionFontSize = 85;
  W.State.CaptionFontColor = 0x0000FF;
  ApplyToolbarLayout(W.State, *Edit, {"Cut", "Zoom", "Find", "EditSep"}, {"Snip"}, {"Snip it", "Zoom hint"}, 1, false,
                     false, 24, 24);
  EXPECT_EQ(Edit->Item(0).Caption, "Snip");
  EXPECT_EQ(Edit->Item(0).Hint, "Snip it");
  EXPECT_EQ(Edit->Item(1).ControlHint, "Zoom hint");
  EXPECT_EQ(Edit->Item(0).CaptionFontSize, 85);
  EXPECT_EQ(Edit->Item(0).CaptionFontColor, 0x0000FF);
  EXPECT_EQ(Edit->Item(2).CaptionFontSize, 85);
  EXPECT_EQ(Edit->Item(2).EditFontSize, 85);
  EXPECT_EQ(Edit->Item(2).EditFontColor, 0x0000FF);
  EXPECT_EQ(Edit->Item(3).CaptionFontSize, 100) << "a separator keeps its font";
}

TEST_F(ToolbarLayout, CaptionSizeOutOfRangeChangesNothing) {
  for (int Size : {24, 1001}) {
    W.State.CaptionFontSize = Size;
    // Mode 2 would have dropped the images, so finding them in place, with no layout done, shows
    // that the size is checked before anything is touched. 24 lies just below 25, which is
    // accepted.
    EXPECT_THROW(Apply(*File, {"Print"}, 2), ECaptionFontSize);
    EXPECT_EQ(Layout(*File), (Strings{"Open", "Save", "Print"}));
    EXPECT_NE(File->Images, nullptr);
    EXPECT_EQ(File->Layouts, 0);
  }
  W.State.CaptionFontSize = 25;
  Apply(*File, {"Print"});
  EXPECT_EQ(File->Layouts, 1);
}

}  // namespace
}  // namespace quillamy::test
