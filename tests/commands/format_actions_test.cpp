// The character and paragraph formatting commands: the size steps, the toggles and their checked
// state, the indent steps (with borders, hanging first lines and lists), alignment and direction,
// line spacing and word wrap; each change one undo step that Undo gives back byte for byte.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "commands/action_registry.h"
#include "commands/para_actions.h"
#include "commands/text_actions.h"
#include "editing/rv_undo_group_types.h"
#include "model/rv_list_info.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy::test {
namespace {

using TFormatActionTest = TCommandTest;

// Looks the style up through the item's current style number and returns a reference into the live
// style sheet, not a copy. Call it again after a command, because the command may have given the
// item another style number.
const TFontInfo& TextStyleOf(TCommandDoc& Doc, int ItemNo) {
  return *Doc.Style.TextStyles().Items(Doc.D().GetItemStyle(ItemNo));
}
// Takes an item number, not a paragraph number: the two differ as soon as a paragraph holds
// several items.
const TParaInfo& ParaStyleOf(TCommandDoc& Doc, int ItemNo) {
  return *Doc.Style.ParaStyles().Items(Doc.D().GetItemPara(ItemNo));
}

TEST(FontSizeSteps, TheTableOfSteps) {
  struct TCase {
    const char* Name;
    // A plain function pointer, so the lambdas below must capture nothing or they will not convert
    // to it.
    int32_t (*Step)(int32_t);
    int32_t Size, Expected;
  };
  // Takes 10 percent off with a floor of 1. 5 gives 4.5 and 15 gives 13.5; both halves round to
  // the even neighbour, 4 and 14.
  const auto Shrink = [](int32_t S) { return ShrinkFontSize(S, 10, 1); };
  // Adds 10 percent with a cap of 100. 3 gives 3.3, which rounds back to 3, so one point is added
  // to make 4; 95 gives 104.5 and is cut to 100.
  const auto Grow = [](int32_t S) { return GrowFontSize(S, 10, 100); };
  const auto GrowOne = [](int32_t S) { return GrowFontSizeOnePoint(S, 100); };
  const auto ShrinkOne = [](int32_t S) { return ShrinkFontSizeOnePoint(S, 1); };
  const std::vector<TCase> Cases = {
      {"shrink 10", Shrink, 10, 9},
      {"shrink 1 (0 becomes 1)", Shrink, 1, 1},
      {"shrink 5 (4.5 to even)", Shrink, 5, 4},
      {"shrink 15 (13.5 to even)", Shrink, 15, 14},
      {"grow 10", Grow, 10, 11},
      {"grow 3 (no change: one more)", Grow, 3, 4},
      {"grow 95 (capped)", Grow, 95, 100},
      {"grow one point at 100", GrowOne, 100, 100},
      {"grow one point", GrowOne, 12, 13},
      {"shrink one point at 1", ShrinkOne, 1, 1},
      {"shrink one point", ShrinkOne, 12, 11},
  };
  for (const TCase& C : Cases) EXPECT_EQ(C.Step(C.Size), C.Expected) << C.Name;
  // Near the integer limit the arithmetic raises instead of wrapping.
  EXPECT_THROW(GrowFontSize(INT32_MAX - 1, 10, INT32_MAX), EIntOverflow);
  // Shrinking by minus 20 percent moves the size to 1.2 times its distance from zero, below the
  // 32-bit range. It has to raise, not end up quietly at the minimum of 1.
  EXPECT_THROW(ShrinkFontSize(INT32_MIN + 1, -20, 1), EIntOverflow);
}

TEST_F(TFormatActionTest, EachSelectedStyleStepsFromItsOwnSize) {
  TCommandDoc Doc;
  Doc.Style.TextStyles().Items(0)->Size = 10;
  Doc.Style.TextStyles().Items(1)->Size = 15;
  Doc.D().AddTextTag("ten", 0, 0, 0);
  Doc.D().AddTextTag("fifteen", 1, 0, 0);
  // Puts "fifteen" in the same paragraph as "ten", so one selection covers two styles inside a
  // single paragraph.
  Doc.D().GetItem(1)->SetContinuesPara(true);
  Doc.Doc->Format();
  // Bounds are pairs of item number and offset, and offsets count from 1 before the first
  // character. "fifteen" has 7 characters, so 8 is its end.
  Doc.D().SetSelectionBounds(0, 1, 1, 8);
  TrvActionFontShrink Shrink;
  ASSERT_TRUE(Shrink.Execute(Doc.Doc.get()));
  EXPECT_EQ(TextStyleOf(Doc, 0).Size, 9);
  EXPECT_EQ(TextStyleOf(Doc, 1).Size, 14);
}

// Bolding "cd" first gives an undo step of known content. After the failed Grow, that step must
// still be the newest one.
TEST_F(TFormatActionTest, ASizeNearTheIntegerLimitRaisesAndChangesNothing) {
  TCommandDoc Doc;
  Doc.Text({"abcdef"});
  const std::string Original = Doc.Doc->RVF();
  TrvActionFontBold Bold;
  Doc.D().SetSelectionBounds(0, 3, 0, 5);
  Bold.Execute(Doc.Doc.get());
  const std::string Bolded = Doc.Doc->RVF();
  // Written straight into the style sheet, so it is not an undo step. It has to be put back by
  // hand before the document is compared with Bolded.
  Doc.Style.TextStyles().Items(Doc.D().GetItemStyle(1))->Size = INT32_MAX - 1;
  Doc.D().SetSelectionBounds(1, 1, 1, 3);
  TrvActionFontGrow Grow;
  // The cap is lifted to the integer limit so that the growing arithmetic itself is what fails.
  Grow.MaxSize = INT32_MAX;
  EXPECT_THROW(Grow.Execute(Doc.Doc.get()), EIntOverflow);
  Doc.Style.TextStyles().Items(Doc.D().GetItemStyle(1))->Size = 10;
  EXPECT_EQ(Doc.Doc->RVF(), Bolded);
  // A single Undo must reach Original. Had the failed Grow left a step behind, this call would
  // only have taken back that one.
  Doc.Doc->Undo();
  EXPECT_EQ(Doc.Doc->RVF(), Original);
}

TEST_F(TFormatActionTest, TogglesAreCheckedByTheCaretStyleAndTurnTheSelectionOnAndOff) {
  struct TCase {
    const char* Name;
    std::unique_ptr<TrvActionTextStyles> Action;
    std::function<bool(const TFontInfo&)> Has;
  };
  // Filled with push_back because a case owns its action through a unique_ptr and can only be
  // moved; an initializer list would need copies.
  std::vector<TCase> Cases;
  Cases.push_back(
      {"bold", std::make_unique<TrvActionFontBold>(), [](const TFontInfo& S) { return S.Style.Contains(fsBold); }});
  Cases.push_back({"italic", std::make_unique<TrvActionFontItalic>(),
                   [](const TFontInfo& S) { return S.Style.Contains(fsItalic); }});
  Cases.push_back({"underline", std::make_unique<TrvActionFontUnderline>(),
                   [](const TFontInfo& S) { return S.Style.Contains(fsUnderline); }});
  Cases.push_back({"strike out", std::make_unique<TrvActionFontStrikeout>(),
                   [](const TFontInfo& S) { return S.Style.Contains(fsStrikeOut); }});
  Cases.push_back({"overline", std::make_unique<TrvActionFontOverline>(),
                   [](const TFontInfo& S) { return (S.StyleEx & rvfsOverline) != 0; }});
  Cases.push_back({"all caps", std::make_unique<TrvActionFontAllCaps>(),
                   [](const TFontInfo& S) { return (S.StyleEx & rvfsAllCaps) != 0; }});
  Cases.push_back({"right to left", std::make_unique<TrvActionTextRTL>(),
                   [](const TFontInfo& S) { return S.BiDiMode == rvbdRightToLeft; }});
  for (TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCommandDoc Doc;
    Doc.Text({"abcdef"});
    const std::string Before = Doc.Doc->RVF();
    // Offsets 3 to 5 enclose "cd", so turning a style on must split the text into "ab", "cd" and
    // "ef".
    Doc.D().SetSelectionBounds(0, 3, 0, 5);
    C.Action->Update(Doc.Doc.get());
    EXPECT_TRUE(C.Action->Enabled);
    EXPECT_FALSE(C.Action->Checked);
    ASSERT_TRUE(C.Action->Execute(Doc.Doc.get()));
    // Asserted, not just expected, because the checks below read items 0 to 2.
    ASSERT_EQ(Doc.D().GetItemCount(), 3) << Doc.Doc->RVF();
    EXPECT_FALSE(C.Has(TextStyleOf(Doc, 0)));
    EXPECT_TRUE(C.Has(TextStyleOf(Doc, 1)));
    EXPECT_FALSE(C.Has(TextStyleOf(Doc, 2)));
    C.Action->Update(Doc.Doc.get());
    EXPECT_TRUE(C.Action->Checked) << "the caret stands in the changed text";
    EXPECT_EQ(Doc.Doc->GetUndoGroupType(), rvugTextStyle);
    // Executing again while checked takes it off.
    // (Direction is no toggle: it stays; the selection now starts at the end of "ab".)
    const bool Toggle = dynamic_cast<TrvActionTextBiDi*>(C.Action.get()) == nullptr;
    EXPECT_NO_THROW(C.Action->Execute(Doc.Doc.get()));
    // For a toggle the expected value is false on all items; for direction it is true on "cd"
    // alone. The count is read afresh, since equal runs may have joined again.
    for (int I = 0; I < Doc.D().GetItemCount(); ++I)
      EXPECT_EQ(C.Has(TextStyleOf(Doc, I)), !Toggle && Doc.D().GetItemTextA(I) == "cd") << I;
    Doc.Doc->Undo();
    Doc.Doc->Undo();
    EXPECT_EQ(Doc.Doc->RVF(), Before);
    // This setting is shared by all cases, so it is switched back on before the next one. No
    // ASSERT stands between the two writes, so an early return cannot leave it off.
    RVASettings().ActionsEnabled = false;
    C.Action->Update(Doc.Doc.get());
    EXPECT_FALSE(C.Action->Checked);
    RVASettings().ActionsEnabled = true;
  }
}

TEST_F(TFormatActionTest, BoldOnPartOfAWordIsBoldOnlyThereInRTF) {
  TCommandDoc Doc;
  Doc.Text({"abcdef"});
  Doc.D().SetSelectionBounds(0, 3, 0, 5);
  TrvActionFontBold Bold;
  Bold.Execute(Doc.Doc.get());
  TMemoryStream M;
  ASSERT_TRUE(Doc.Doc->SaveRTFToStream(M, false));
  const std::string RTF(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
  // Starts at the first \pard to skip the RTF header, whose control words and tables could also
  // contain "ab" or "cd". If there is no \pard, the later searches find nothing either and the
  // next assertion stops the test.
  const size_t Text = RTF.find("\\pard");
  const size_t Ab = RTF.find("ab", Text), Cd = RTF.find("cd", Text), Ef = RTF.find("ef", Text);
  ASSERT_NE(Cd, std::string::npos) << RTF;
  ASSERT_TRUE(Ab < Cd && Cd < Ef) << RTF;
  // Looks for the control word \b alone: the next character must be a space or a backslash, so \b0
  // and longer words such as \brdr do not count.
  const auto BoldOn = [&RTF](size_t From, size_t To) {
    const std::string Part = RTF.substr(From, To - From);
    for (size_t P = Part.find("\\b"); P != std::string::npos; P = Part.find("\\b", P + 1))
      if (P + 2 < Part.size() && (Part[P + 2] == ' ' || Part[P + 2] == '\\')) return true;
    return false;
  };
  EXPECT_FALSE(BoldOn(Text, Ab)) << RTF;
  EXPECT_TRUE(BoldOn(Ab, Cd)) << RTF;
  EXPECT_FALSE(BoldOn(Cd, Ef)) << RTF;
}

TEST_F(TFormatActionTest, IncreaseIndentStepsUpToTheMaximum) {
  TCommandDoc Doc;
  Doc.Text({"indented"});
  TrvActionIndentInc Inc;
  std::vector<int32_t> Seen;
  for (int I = 0; I < 9; ++I) {
    Inc.Execute(Doc.Doc.get());
    Seen.push_back(ParaStyleOf(Doc, 0).LeftIndent);
  }
  // Steps of 24: eight of them reach 192, and the ninth would be 216 but stops at the maximum of
  // 200.
  EXPECT_EQ(Seen, (std::vector<int32_t>{24, 48, 72, 96, 120, 144, 168, 192, 200}));
  // A right-to-left paragraph indents on the right.
  TrvActionParaRTL RTL;
  RTL.Execute(Doc.Doc.get());
  Inc.Execute(Doc.Doc.get());
  EXPECT_EQ(ParaStyleOf(Doc, 0).RightIndent, 24);
}

TEST_F(TFormatActionTest, DecreaseIndentKeepsTheFirstLineAndTheBorderInside) {
  struct TCase {
    const char* Name;
    int32_t Left, First;
    bool Border;
    // An ExpectedLeft of -1 is no indent; it tells the check below to work out the limit from the
    // border.
    int32_t ExpectedLeft, ExpectedFirst;
  };
  // With a step of 24, 10 would become -14 and stops at 0, while 50 becomes 26. In the border case
  // 20 would become -4 but stops at 3 + 2 - 1 = 4.
  const std::vector<TCase> Cases = {
      {"hanging first line at the edge", 10, -20, false, 0, -5},
      {"a border of width 3 with offset 2", 20, 0, true, -1, 0},
      {"plain", 50, 0, false, 26, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCommandDoc Doc;
    TParaInfo& P = *Doc.Style.ParaStyles().Items(0);
    P.LeftIndent = C.Left;
    P.FirstIndent = C.First;
    if (C.Border) {
      P.Border().Style = rvbSingle;
      P.Border().Width = 3;
      P.Border().BorderOffsets().Left = 2;
    }
    // The first line may hang into this margin but not past it, which is why -20 is cut to -5 once
    // the left indent is 0.
    Doc.Doc->LeftMargin = 5;
    Doc.Text({"paragraph"});
    TrvActionIndentDec Dec;
    Dec.Execute(Doc.Doc.get());
    if (C.ExpectedLeft >= 0) {
      EXPECT_EQ(ParaStyleOf(Doc, 0).LeftIndent, C.ExpectedLeft);
    } else {
      // Never inside the border: its total width and offset, less one.
      EXPECT_GE(ParaStyleOf(Doc, 0).LeftIndent, 4);
      EXPECT_EQ(ParaStyleOf(Doc, 0).LeftIndent, ParaStyleOf(Doc, 0).Border().GetTotalWidth() + 2 - 1);
    }
    EXPECT_EQ(ParaStyleOf(Doc, 0).FirstIndent, C.ExpectedFirst);
  }
}

TEST_F(TFormatActionTest, IncreaseIndentOnAListParagraphRaisesItsLevelInTheSameStep) {
  TCommandDoc Doc;
  TRVListInfo* List = Doc.Style.ListStyles().Add();
  // Two levels are needed so that the item can rise from level 0 to level 1.
  for (int I = 0; I < 2; ++I) {
    TRVListLevel* L = List->Levels().Add();
    L->ListType = rvlstDecimal;
    L->FormatString = "%0:s.";
  }
  Doc.Text({"item"});
  Doc.D().SetListMarker(0, 0, 0, 1, 0, false);
  Doc.Doc->Format();
  const std::string Before = Doc.Doc->RVF();
  // The list marker is item 0 of the paragraph, so the text "item" is now item 1.
  Doc.D().SetSelectionBounds(1, 1, 1, 3);
  TrvActionIndentInc Inc;
  Inc.Execute(Doc.Doc.get());
  // Starts at -1 so that a call that fills nothing in cannot pass for level 1.
  int32_t ListNo = -1, Level = -1, StartFrom = 0;
  bool Reset = false;
  Doc.D().GetListMarkerInfo(0, ListNo, Level, StartFrom, Reset);
  EXPECT_EQ(Level, 1);
  EXPECT_EQ(Doc.Doc->GetUndoGroupType(), rvugParaStyle);
  Doc.Doc->Undo();
  EXPECT_EQ(Doc.Doc->RVF(), Before) << "one Undo gives back both changes";
}

TEST_F(TFormatActionTest, AlignmentsDirectionsLineSpacingAndWordWrap) {
  TCommandDoc Doc;
  Doc.Text({"one", "two"});
  Doc.D().SetSelectionBounds(0, 1, 1, 2);
  TrvActionAlignRight Right;
  TrvActionAlignLeft Left;
  TrvActionAlignCenter Center;
  TrvActionAlignJustify Justify;
  // The element type is spelled out because the four addresses have different class types and
  // would not deduce a common one.
  for (TrvActionAlignment* A : std::initializer_list<TrvActionAlignment*>{&Right, &Left, &Center, &Justify}) {
    A->Execute(Doc.Doc.get());
    EXPECT_EQ(ParaStyleOf(Doc, 0).Alignment, A->Alignment);
    EXPECT_EQ(ParaStyleOf(Doc, 1).Alignment, A->Alignment);
    A->Update(Doc.Doc.get());
    EXPECT_TRUE(A->Checked);
  }
  // Left to right and back mirrors left and right alignment.
  Right.Execute(Doc.Doc.get());
  TrvActionParaRTL RTL;
  TrvActionParaLTR LTR;
  RTL.Execute(Doc.Doc.get());
  EXPECT_EQ(ParaStyleOf(Doc, 0).BiDiMode, rvbdRightToLeft);
  EXPECT_EQ(ParaStyleOf(Doc, 0).Alignment, rvaLeft);
  LTR.Execute(Doc.Doc.get());
  EXPECT_EQ(ParaStyleOf(Doc, 0).Alignment, rvaRight);
  // The paragraph is left to right again here, so the next RTL is a real change of direction, and
  // centring must survive it unmirrored.
  Center.Execute(Doc.Doc.get());
  RTL.Execute(Doc.Doc.get());
  EXPECT_EQ(ParaStyleOf(Doc, 0).Alignment, rvaCenter);

  TrvActionLineSpacing100 S100;
  TrvActionLineSpacing150 S150;
  TrvActionLineSpacing200 S200;
  // S100 runs last on purpose: it leaves the paragraphs at single spacing, so the unchecked state
  // tested below can come only from the changed spacing type and value.
  for (TrvActionLineSpacing* A : std::initializer_list<TrvActionLineSpacing*>{&S150, &S200, &S100}) {
    A->Execute(Doc.Doc.get());
    EXPECT_EQ(ParaStyleOf(Doc, 1).LineSpacing, A->LineSpacing);
    A->Update(Doc.Doc.get());
    EXPECT_TRUE(A->Checked);
  }
  // Space-between 0 looks single in the dialog but is not checked here.
  Doc.Style.ParaStyles().Items(Doc.D().GetItemPara(0))->LineSpacingType = rvlsSpaceBetween;
  Doc.Style.ParaStyles().Items(Doc.D().GetItemPara(0))->LineSpacing = 0;
  S100.Update(Doc.Doc.get());
  EXPECT_FALSE(S100.Checked);

  TrvActionWordWrap Wrap;
  Wrap.Update(Doc.Doc.get());
  // The command is checked while text wraps, the reverse of the option bit, which is set when
  // wrapping is off.
  EXPECT_TRUE(Wrap.Checked);
  Wrap.Execute(Doc.Doc.get());
  EXPECT_TRUE(ParaStyleOf(Doc, 0).Options & rvpaoNoWrap);
  EXPECT_TRUE(ParaStyleOf(Doc, 1).Options & rvpaoNoWrap);
  Wrap.Update(Doc.Doc.get());
  EXPECT_FALSE(Wrap.Checked);
  Wrap.Execute(Doc.Doc.get());
  EXPECT_FALSE(ParaStyleOf(Doc, 0).Options & rvpaoNoWrap);
}

TEST_F(TFormatActionTest, EveryFormattingCommandIsRegisteredByClassName) {
  // Fills the registry that the lookups by name depend on, so it must come first.
  RegisterStandardActions();
  for (const char* Name :
       {"TrvActionFontBold", "TrvActionFontEx", "TrvActionFontShrinkOnePoint", "TrvActionAlignJustify",
        "TrvActionParagraph", "TrvActionParaBorder", "TrvActionIndentDec", "TrvActionFontColor", "TrvActionFillColor",
        "TrvActionParaColorAndPadding", "TrvActionColor"}) {
    std::unique_ptr<TrvCustomAction> A = CreateActionByClassName(Name);
    // Stops on a null result before ClassName is called through it. The comparison after it
    // catches a name registered for the wrong class.
    ASSERT_TRUE(A) << Name;
    EXPECT_EQ(A->ClassName(), Name);
  }
}

}  // namespace
}  // namespace quillamy::test
