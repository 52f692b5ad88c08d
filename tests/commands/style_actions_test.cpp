// The style conversion protocol: formatting commands reuse equal styles, append new ones once
// (reported through OnAddStyle), leave protected styles alone, always give the editors their
// previous handlers back, and make one undo group that Undo gives back exactly.
#include "commands/style_actions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "commands/control_panel.h"
#include "editing/rv_editor.h"
#include "editing/rv_undo_group_types.h"
#include "model/rv_font_info.h"
#include "model/rv_para_info.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy::test {
namespace {

using TStyleActionTest = TCommandTest;

// The smallest text command: it only edits the style handed to it, and the base class decides
// whether an equal style is reused or a new one appended. Throw makes the conversion fail in the
// middle of a command.
class TBoldAction : public TrvActionTextStyles {
 public:
  void ConvertStyle(TCustomViruZoviEdit*, TFontInfo& StyleInfo, int32_t, int) override {
    if (Throw) throw std::runtime_error("no bold today");
    StyleInfo.Style.Include(fsBold);
  }
  bool Throw = false;
};

// The paragraph counterpart of the bold command, with the same switch for failing.
class TCenterAction : public TrvActionParaStyles {
 public:
  void ConvertStyle(TCustomViruZoviEdit*, TParaInfo& StyleInfo, int32_t, int) override {
    if (Throw) throw std::runtime_error("no centring today");
    StyleInfo.Alignment = rvaCenter;
  }
  bool Throw = false;
};

// Counts OnAddStyle and remembers the styles reported.
struct TAddedStyles {
  // The handler captures this object's address, so the object must stay in place and alive while
  // commands run. The pointers it gathers belong to the style tables.
  TAddedStyles() {
    RVASettings().Events.OnAddStyle = [this](TrvAction*, TCustomRVInfo* Info) { Added.push_back(Info); };
  }
  std::vector<TCustomRVInfo*> Added;
};

TEST_F(TStyleActionTest, ASecondBoldReusesTheStyleTheFirstAdded) {
  TCommandDoc Doc;
  // The name is set so that the test can see the appended style take it over from the style it was
  // made from.
  Doc.Style.TextStyles().Items(0)->SetStyleName("Body");
  Doc.Text({"one two", "three four"});
  TAddedStyles Events;
  TBoldAction Bold;
  // New styles go to the end, so the old count is also the index of the first style added.
  const int Count = Doc.Style.TextStyles().Count();
  // Offsets 1 to 4 cover "one". Bolding it splits the item, and item 0 then holds just that word.
  Doc.D().SetSelectionBounds(0, 1, 0, 4);
  Bold.Execute(Doc.Doc.get());
  ASSERT_EQ(Doc.Style.TextStyles().Count(), Count + 1);
  const TFontInfo* New = Doc.Style.TextStyles().Items(Count);
  EXPECT_TRUE(New->Style.Contains(fsBold));
  EXPECT_EQ(New->GetStyleName(), "Body");
  EXPECT_FALSE(New->GetStandard());
  ASSERT_EQ(Events.Added.size(), 1u);
  EXPECT_EQ(Events.Added[0], New);
  EXPECT_EQ(Doc.D().GetItemStyle(0), Count);

  // The same change on another selection of the same style, and bold on bold text again.
  Doc.D().SetSelectionBounds(Doc.D().GetItemCount() - 1, 1, Doc.D().GetItemCount() - 1, 3);
  // Bold made from style 0 equals the style already appended, so that one is used and nothing is
  // reported. The third run converts text that is already bold, which adds nothing either.
  Bold.Execute(Doc.Doc.get());
  Doc.D().SetSelectionBounds(0, 1, 0, 4);
  Bold.Execute(Doc.Doc.get());
  EXPECT_EQ(Doc.Style.TextStyles().Count(), Count + 1);
  EXPECT_EQ(Events.Added.size(), 1u);
}

TEST_F(TStyleActionTest, ProtectedStylesStay) {
  TCommandDoc Doc;
  // Text and paragraph styles are protected separately, one for each of the two commands run
  // below.
  Doc.Style.TextStyles().Items(0)->Protection = rvprStyleProtect;
  Doc.Style.ParaStyles().Items(0)->Options = rvpaoStyleProtect;
  Doc.Text({"protected text"});
  TAddedStyles Events;
  const int Texts = Doc.Style.TextStyles().Count(), Paras = Doc.Style.ParaStyles().Count();
  Doc.D().SetSelectionBounds(0, 1, 0, 5);
  TBoldAction Bold;
  TCenterAction Center;
  Bold.Execute(Doc.Doc.get());
  Center.Execute(Doc.Doc.get());
  EXPECT_EQ(Doc.D().GetItemStyle(0), 0);
  EXPECT_EQ(Doc.D().GetItem(0)->ParaNo, 0);
  EXPECT_EQ(Doc.Style.TextStyles().Count(), Texts);
  EXPECT_EQ(Doc.Style.ParaStyles().Count(), Paras);
  EXPECT_TRUE(Events.Added.empty());
}

TEST_F(TStyleActionTest, AStyleThatMustNotAutoSwitchIsConvertedInTheSelectionButStaysTheTypingStyle) {
  TCommandDoc Doc;
  Doc.Style.TextStyles().Items(0)->Protection = rvprDoNotAutoSwitch;
  Doc.Text({"keep typing"});
  TBoldAction Bold;
  Doc.D().SetSelectionBounds(0, 1, 0, 5);
  Bold.Execute(Doc.Doc.get());
  EXPECT_NE(Doc.D().GetItemStyle(0), 0);
  // With an empty selection there is no text to convert, so bold could only change the style for
  // typing, which this protection keeps at 0.
  Doc.D().SetSelectionBounds(Doc.D().GetItemCount() - 1, 3, Doc.D().GetItemCount() - 1, 3);
  Doc.Doc->SetCurTextStyleNo(0);
  Bold.Execute(Doc.Doc.get());
  EXPECT_EQ(Doc.Doc->GetCurTextStyleNo(), 0);
}

TEST_F(TStyleActionTest, TheHandlerIsRestoredOnTheCellEditorChainAfterSuccessAndAfterAThrow) {
  // Two separate documents are linked by hand to act as a table editor and its cell editor.
  // Commands are run on Outer and must work on Inner.
  TCommandDoc Outer, Inner;
  Outer.Text({"outer"});
  Inner.Text({"inner text"});
  // Inner stands open as the cell editor of Outer.
  Inner.Doc->SetParent(Outer.Doc.get());
  Outer.Doc->InplaceEditor = Inner.Doc.get();
  Outer.Doc->ActiveSubData = Inner.Doc->RVData();
  int OuterCalls = 0;
  // The text and paragraph events have the same signature, so one handler counts the calls of
  // both.
  const auto Previous = [&OuterCalls](TCustomViruZoviEdit*, int32_t, int, bool, int32_t&) { ++OuterCalls; };
  Outer.Doc->OnStyleConversion = Previous;
  Outer.Doc->OnParaStyleConversion = Previous;
  // Inner starts without a text handler, yet Check later expects Outer's handler to be on it, as
  // for an editor that belongs to Outer.
  Inner.Doc->OnStyleConversion = nullptr;
  const auto Check = [&](const char* Name) {
    SCOPED_TRACE(Name);
    for (TCustomViruZoviEdit* E :
         {static_cast<TCustomViruZoviEdit*>(Outer.Doc.get()), static_cast<TCustomViruZoviEdit*>(Inner.Doc.get())}) {
      ASSERT_TRUE(E->OnStyleConversion);
      ASSERT_TRUE(E->OnParaStyleConversion);
      // The counter runs on through the whole test, so the difference is compared: one text call
      // and one paragraph call make 2.
      const int Before = OuterCalls;
      int32_t N = 0;
      E->OnStyleConversion(E, 0, 0, true, N);
      E->OnParaStyleConversion(E, 0, 0, true, N);
      EXPECT_EQ(OuterCalls, Before + 2) << "the outer editor's own handler";
    }
  };
  Inner.D().SetSelectionBounds(0, 1, 0, 6);
  TBoldAction Bold;
  TCenterAction Center;
  Bold.Execute(Outer.Doc.get());
  EXPECT_NE(Inner.D().GetItemStyle(0), 0) << "the conversion reached the cell editor";
  EXPECT_EQ(Outer.D().GetItemStyle(0), 0);
  Center.Execute(Outer.Doc.get());
  EXPECT_NE(Inner.D().GetItem(0)->ParaNo, 0);
  Check("after success");
  // From here both conversions throw while the commands' own handlers are in place, so the second
  // Check covers the way out through an exception.
  Bold.Throw = Center.Throw = true;
  Inner.D().SetSelectionBounds(0, 7, 0, 10);
  EXPECT_THROW(Bold.Execute(Outer.Doc.get()), std::runtime_error);
  Inner.D().SetSelectionBounds(0, 1, 0, 2);
  EXPECT_THROW(Center.Execute(Outer.Doc.get()), std::runtime_error);
  Check("after a throw");
  // Inner is declared last and so destroyed first; the links are removed before that, or Outer
  // would be left pointing at a dead editor.
  Outer.Doc->ActiveSubData = nullptr;
  Outer.Doc->InplaceEditor = nullptr;
  Inner.Doc->SetParent(nullptr);
}

TEST_F(TStyleActionTest, OneUndoGroupOfItsTypeThatUndoGivesBackExactly) {
  TCommandDoc Doc;
  Doc.Text({"first paragraph|second item", "third"});
  const std::string Before = Doc.Doc->RVF();
  TBoldAction Bold;
  TCenterAction Center;
  struct TCase {
    const char* Name;
    TrvAction* Action;
    TRVUndoGroupType Group;
  };
  const std::vector<TCase> Cases = {{"text", &Bold, rvugTextStyle}, {"paragraph", &Center, rvugParaStyle}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The selection runs from inside item 0 into item 2, so the one group has to cover several
    // items and both paragraphs.
    Doc.D().SetSelectionBounds(0, 3, 2, 3);
    C.Action->Execute(Doc.Doc.get());
    EXPECT_EQ(Doc.Doc->GetUndoGroupType(), C.Group);
    EXPECT_NE(Doc.Doc->RVF(), Before);
    Doc.Doc->Undo();
    EXPECT_EQ(Doc.Doc->RVF(), Before);
    // No group is left after a single Undo, which shows that the command made exactly one.
    EXPECT_EQ(Doc.Doc->GetUndoGroupType(), rvugNone);
  }
  // Nothing to change leaves no group.
  Doc.Style.ParaStyles().Items(0)->Alignment = rvaCenter;
  // Style 0 is now centred itself, so the conversion yields an equal style and the command has
  // nothing to record.
  Doc.D().SetSelectionBounds(0, 3, 2, 3);
  Center.Execute(Doc.Doc.get());
  EXPECT_EQ(Doc.Doc->GetUndoGroupType(), rvugNone);
}

TEST_F(TStyleActionTest, ABlockOfSelectedCellsIsConverted) {
  TCommandDoc Doc;
  TRVTableItemInfo& T = Doc.Table(2, 2);
  const std::string Before = Doc.Doc->RVF();
  // This selects the two cells of the top row; cell (1,0) stays outside the block and shows that
  // the conversion does not spread.
  T.Select(0, 0, 0, 1);
  TBoldAction Bold;
  Bold.Execute(Doc.Doc.get());
  EXPECT_NE(T.GetCell(0, 0)->GetItemStyle(0), 0);
  EXPECT_NE(T.GetCell(0, 1)->GetItemStyle(0), 0);
  EXPECT_EQ(T.GetCell(1, 0)->GetItemStyle(0), 0);
  Doc.Doc->Undo();
  EXPECT_EQ(Doc.Doc->RVF(), Before);
}

}  // namespace
}  // namespace quillamy::test
