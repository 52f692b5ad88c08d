// The Font toolbar's window-free core over a window-less editor: the size box's text, the recent
// font names, colours chosen without a document, style reuse, the caret's typing style, the boxes
// that follow the caret, and every choice one step that Undo gives back byte for byte.
#include "app/font_toolbar_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "commands/control_panel.h"
#include "editing/rv_undo_group_types.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "tools/edit_document.h"

namespace quillamy::test {
namespace {

// Runs the Font toolbar's choices against an editor without a window and checks the text styles,
// the toolbar's fields and the undo state that result. A choice sets a pending value in the state
// object, and the conversion turns a style number into that of an equal or newly appended style
// with the one attribute changed. This helper owns the style table and the document over it; text
// must be added and formatted before a selection is set. Tests take the document's RVF bytes
// first, make a choice, and compare the bytes again after Undo.
struct TToolbarDoc {
  TToolbarDoc() {
    RegisterEngine();
    // Reset here and again in the fixture's TearDown, so that a document does not start with
    // settings left by an earlier test.
    ResetRVASettings();
    TFontInfo& Bold = *Style.TextStyles().Add();  // bold Arial 10
    Bold.FontName = "Arial";
    Bold.Size = 10;
    Bold.Style = fsBold;
    Bold.SetStyleName("Bold");
    // The index is computed because the table already holds default styles before this Add; tests
    // use style 0 without creating it.
    BoldNo = Style.TextStyles().Count() - 1;
    Doc = std::make_unique<TEditDocument>();
    Doc->SetStyle(&Style);
    // Without the style sheet: styles a choice appended stay after Undo, by design.
    Doc->SetRVFOptions(rvfoSaveBinary | rvfoSaveBack | rvfoSaveLayout);
  }
  TRVEditRVData& D() { return Doc->EditData(); }
  // One paragraph "abcdef" in StyleNo, "cd" selected.
  void TextWithSelection(int StyleNo = 0) {
    D().AddTextTag("abcdef", StyleNo, 0, 0);
    Doc->Format();
    // Offsets are caret positions counted from 1: 3 lies before "c" and 5 before "e". A style
    // applied to this selection splits the text into "ab", "cd" and "ef", which is why the tests
    // look at item 1 for the change and item 0 for the untouched part.
    D().SetSelectionBounds(0, 3, 0, 5);
  }
  const TFontInfo& StyleOfItem(int ItemNo) { return *Style.TextStyles().Items(D().GetItemStyle(ItemNo)); }
  int StyleCount() { return Style.TextStyles().Count(); }
  TRVStyle Style;
  int BoldNo = 0;
  // Declared after Style, which it points to, so the document is destroyed first.
  std::unique_ptr<TEditDocument> Doc;
};

TEST(FontToolbarSize, TheSizeBoxText) {
  struct TCase {
    const char* Text;
    // An empty value means the size is refused, which differs from text that is no number and
    // gives 10.
    std::optional<int32_t> Size;
  };
  // The accepted range is 1 to 100. "12pt" is not read up to its digits but counts as no number,
  // so it gives 10; "99999999999" is too big for 32 bits yet still counts as a number and is
  // refused; "$0C" is read as hexadecimal 12.
  const std::vector<TCase> Cases = {
      {"12", 12}, {"1", 1},   {"100", 100}, {"abc", 10},         {"12pt", 10}, {"", 10},
      {"0", {}},  {"-5", {}}, {"101", {}},  {"99999999999", {}}, {"$0C", 12},
  };
  for (const TCase& C : Cases) EXPECT_EQ(FontSizeOfText(C.Text), C.Size) << '"' << C.Text << '"';
}

TEST(FontToolbarNames, RecentNamesGatherAtTheTop) {
  std::vector<std::string> Four = {"A", "B", "C", "D"};
  EXPECT_FALSE(AddRecentFontName(Four, "X")) << "four names: nothing added";
  EXPECT_EQ(Four.size(), 4u);
  // "E" is fifth and stays where it is. "G" is seventh, so a copy goes to the front while the old
  // entry remains, making nine names out of eight.
  std::vector<std::string> Names = {"A", "B", "C", "D", "E", "F", "G", "H"};
  EXPECT_FALSE(AddRecentFontName(Names, "E")) << "among the first five";
  EXPECT_TRUE(AddRecentFontName(Names, "G"));
  EXPECT_EQ(Names, (std::vector<std::string>{"G", "A", "B", "C", "D", "E", "F", "G", "H"}));
}

TEST(FontToolbarStrip, TwoPixelsAtTheBottomOfTheMovedImage) {
  // The strip spans the image's full width and ends at its bottom: 20 - 2 = 18 gives the top.
  // Moved by one pixel, it runs from 19 to 21.
  EXPECT_EQ(ColorStripRect(Rect(3, 4, 19, 20), Point(0, 0)), Rect(3, 18, 19, 20));
  EXPECT_EQ(ColorStripRect(Rect(3, 4, 19, 20), Point(1, 1)), Rect(4, 19, 20, 21));
}

class FontToolbarState : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters to the tests: "DejaVu Serif" is among the first five and is not copied to
    // the top, while "Verdana" is ninth and is.
    State.FontNames = {"Arial",           "Courier New",      "DejaVu Sans",     "DejaVu Serif", "Liberation Mono",
                       "Liberation Sans", "Liberation Serif", "Times New Roman", "Verdana",      "Tahoma"};
  }
  void TearDown() override { ResetRVASettings(); }
  TFontToolbarState State;
};

TEST_F(FontToolbarState, ASizeThatIsNotANumberAppliesTenInOneUndoStep) {
  TToolbarDoc Doc;
  // Style 0 starts at size 10, so it is made 14 first; otherwise applying 10 would change nothing
  // that could be seen.
  Doc.Style.TextStyles().Items(0)->Size = 14;
  Doc.TextWithSelection();
  const std::string Before = Doc.Doc->RVF();
  EXPECT_TRUE(State.cmbFontSizeItemClick(Doc.Doc.get(), "abc"));
  ASSERT_EQ(Doc.D().GetItemCount(), 3);
  EXPECT_EQ(Doc.StyleOfItem(1).Size, 10);
  EXPECT_EQ(Doc.StyleOfItem(0).Size, 14);
  // The whole choice forms one undo group, so the single Undo below must bring back the exact
  // bytes.
  EXPECT_EQ(Doc.Doc->GetUndoGroupType(), rvugTextStyle);
  Doc.Doc->Undo();
  EXPECT_EQ(Doc.Doc->RVF(), Before);
}

TEST_F(FontToolbarState, ASizeOutOfRangeIsRefusedAndTheBoxShowsTheCurrentSize) {
  TToolbarDoc Doc;
  Doc.Style.TextStyles().Items(0)->Size = 14;
  Doc.TextWithSelection();
  // Fills the size box with 14 from the current style, the value a refusal has to put back.
  State.RichCurTextStyleChanged(*Doc.Doc);
  const std::string Before = Doc.Doc->RVF();
  const int Styles = Doc.StyleCount();
  // The list holds values just outside both ends, one above the largest 32-bit integer, and one
  // far beyond it.
  for (const char* Text : {"0", "-3", "101", "2147483648", "99999999999"}) {
    State.FontSizeText = Text;  // what the user typed
    EXPECT_FALSE(State.cmbFontSizeItemClick(Doc.Doc.get(), Text)) << Text;
    EXPECT_EQ(State.FontSizeText, "14") << Text;
    EXPECT_EQ(Doc.Doc->RVF(), Before) << Text;
    // A refused size must not leave an unused style in the table, which the RVF comparison alone
    // might not show.
    EXPECT_EQ(Doc.StyleCount(), Styles) << Text;
    EXPECT_EQ(Doc.Doc->GetUndoGroupType(), rvugNone) << Text;
  }
}

TEST_F(FontToolbarState, FontChoicesGatherAtTheTopNewestFirst) {
  TToolbarDoc Doc;
  Doc.TextWithSelection();
  const std::string Before = Doc.Doc->RVF();
  const std::vector<std::string> Original = State.FontNames;
  State.cmbFontItemClick(Doc.Doc.get(), "DejaVu Serif");  // fourth: among the first five
  EXPECT_EQ(State.FontNames, Original);
  EXPECT_EQ(Doc.StyleOfItem(1).FontName, "DejaVu Serif");
  EXPECT_EQ(State.PendingFontName, "DejaVu Serif");
  Doc.Doc->Undo();
  EXPECT_EQ(Doc.Doc->RVF(), Before);

  State.cmbFontItemClick(Doc.Doc.get(), "Verdana");
  EXPECT_EQ(State.FontNames.front(), "Verdana");
  EXPECT_EQ(State.FontNames.size(), Original.size() + 1);

  // A fresh state is used because the "Verdana" choice above already changed the first list.
  TFontToolbarState Six;
  Six.FontNames = Original;
  // "Liberation Mono" is fifth at the start and would not be copied then. By the time it is
  // chosen, five copies stand before it and its old entry is tenth, so it goes to the top like the
  // others.
  const std::vector<std::string> Choices = {"Tahoma",           "Verdana",         "Times New Roman",
                                            "Liberation Serif", "Liberation Sans", "Liberation Mono"};
  for (const std::string& C : Choices) Six.cmbFontItemClick(Doc.Doc.get(), C);
  const std::vector<std::string> Top(Six.FontNames.begin(), Six.FontNames.begin() + 6);
  EXPECT_EQ(Top, std::vector<std::string>(Choices.rbegin(), Choices.rend()));
}

TEST_F(FontToolbarState, WithoutADocumentNothingHappensButAColourIsKept) {
  State.cmbFontItemClick(nullptr, "Verdana");
  EXPECT_EQ(State.PendingFontName, "");
  // The text is accepted as a size, hence true, but without a document the pending size stays at
  // 10.
  EXPECT_TRUE(State.cmbFontSizeItemClick(nullptr, "12"));
  EXPECT_EQ(State.PendingFontSize, 10);
  State.FontColorPaletteChange(nullptr, clRed);
  State.BackColorPaletteChange(nullptr, clYellow);
  EXPECT_EQ(State.PendingTextColor, clRed);
  EXPECT_EQ(State.PendingBackColor, clYellow);

  // The next click of the button part applies the stored colour.
  TToolbarDoc Doc;
  Doc.TextWithSelection();
  const std::string Before = Doc.Doc->RVF();
  // No colour is passed here, so the red must come from the choice made while there was no
  // document.
  State.FontColorBoxClick(Doc.Doc.get());
  EXPECT_EQ(Doc.StyleOfItem(1).Color, clRed);
  EXPECT_EQ(Doc.StyleOfItem(1).BackColor, clNone);
  State.BackColorBoxClick(Doc.Doc.get());
  EXPECT_EQ(Doc.StyleOfItem(1).BackColor, clYellow);
  // The two clicks were two separate steps, so two Undo calls are needed.
  Doc.Doc->Undo();
  Doc.Doc->Undo();
  EXPECT_EQ(Doc.Doc->RVF(), Before);
}

TEST_F(FontToolbarState, AutoIsWindowTextForTextAndNoColourForTheBackground) {
  TToolbarDoc Doc;
  Doc.TextWithSelection();
  State.FontColorPaletteChange(Doc.Doc.get(), clBlue);
  State.BackColorPaletteChange(Doc.Doc.get(), clAqua);
  EXPECT_EQ(Doc.StyleOfItem(1).Color, clBlue);
  EXPECT_EQ(Doc.StyleOfItem(1).BackColor, clAqua);
  // Each Auto undoes one attribute. Once both are back the selected text equals style 0 again, and
  // the three items can join into one.
  State.mitTextAutoColorClick(Doc.Doc.get());
  State.mitBackAutoColorClick(Doc.Doc.get());
  EXPECT_EQ(State.FontColorPaletteColor, clWindowText);
  EXPECT_EQ(State.BackColorPaletteColor, clNone);
  // Back to the plain style: the text is one item again.
  ASSERT_EQ(Doc.D().GetItemCount(), 1);
  EXPECT_EQ(Doc.D().GetItemStyle(0), 0);
}

TEST_F(FontToolbarState, ABoldArialTenAtTwelveReusesAnEqualStyleOrAddsExactlyOne) {
  // Run once with a matching style in the table and once without, since both paths must give the
  // same look but a different style count.
  for (const bool HasTwelve : {true, false}) {
    TToolbarDoc Doc;
    if (HasTwelve) {
      // Differs from the wanted style only in its name, which shows that the name does not prevent
      // reuse.
      TFontInfo& Twelve = *Doc.Style.TextStyles().Add();  // bold Arial 12, another name
      Twelve.Assign(Doc.Style.TextStyles().Items(Doc.BoldNo));
      Twelve.Size = 12;
      Twelve.SetStyleName("Heading");
    }
    Doc.TextWithSelection(Doc.BoldNo);
    const std::string Before = Doc.Doc->RVF();
    const int Styles = Doc.StyleCount();
    EXPECT_TRUE(State.cmbFontSizeItemClick(Doc.Doc.get(), "12"));
    const TFontInfo& Changed = Doc.StyleOfItem(1);
    EXPECT_EQ(Changed.Size, 12);
    EXPECT_TRUE(Changed.Style.Contains(fsBold));
    if (HasTwelve) {
      // The prepared style was added last, so its index is the count minus one, and no style may
      // be added.
      EXPECT_EQ(Doc.D().GetItemStyle(1), Styles - 1);
      EXPECT_EQ(Doc.StyleCount(), Styles);
    } else {
      EXPECT_EQ(Doc.StyleCount(), Styles + 1);
      // An appended style takes the old count as its index. It is marked as not standard and keeps
      // the name of the style it was derived from.
      EXPECT_EQ(Doc.D().GetItemStyle(1), Styles);
      EXPECT_FALSE(Changed.GetStandard());
      EXPECT_EQ(Changed.GetStyleName(), "Bold");
    }
    Doc.Doc->Undo();
    EXPECT_EQ(Doc.Doc->RVF(), Before) << HasTwelve;
  }
}

TEST_F(FontToolbarState, WithNoSelectionOnlyTheTypingStyleChanges) {
  TToolbarDoc Doc;
  Doc.D().AddTextTag("abcdef", 0, 0, 0);
  Doc.Doc->Format();
  // Equal bounds make a bare caret between "b" and "c", not a selection.
  Doc.D().SetSelectionBounds(0, 3, 0, 3);
  const std::string Before = Doc.Doc->RVF();
  State.cmbFontItemClick(Doc.Doc.get(), "Courier New");
  EXPECT_EQ(Doc.Doc->RVF(), Before) << "the text keeps its style";
  const int32_t Cur = Doc.Doc->GetCurTextStyleNo();
  ASSERT_NE(Cur, 0);
  EXPECT_EQ(Doc.Style.TextStyles().Items(Cur)->FontName, "Courier New");
  // Typing now uses it.
  Doc.Doc->Type(u"x");
  // The typed letter splits the text into "ab", "x" and "cdef", so item 1 is the new one.
  EXPECT_EQ(Doc.Style.TextStyles().Items(Doc.D().GetItemStyle(1))->FontName, "Courier New");
}

TEST_F(FontToolbarState, TheBoxesFollowTheCaretsStyleAndStayQuietMeanwhile) {
  TToolbarDoc Doc;
  TFontInfo& Big = *Doc.Style.TextStyles().Add();  // Courier New 18, Cyrillic
  Big.FontName = "Courier New";
  Big.Size = 18;
  Big.Charset = 204;
  const int BigNo = Doc.StyleCount() - 1;
  Doc.D().AddTextTag("plain", 0, 0, 0);
  Doc.D().AddTextTag("big", BigNo, 0, 0);
  Doc.Doc->Format();
  // Gathers the result over each run of the callback, so one disturbance among several caret
  // changes is enough to fail the test.
  bool Quiet = true;
  // Plays the window's part: it fills the boxes, then sends the events they would raise while the
  // flag is up. None of the three calls may touch the document or open an undo group.
  Doc.Doc->OnCurTextStyleChanged = [&](TCustomViruZoviEdit* Sender) {
    State.RichCurTextStyleChanged(*Sender);
    // While the boxes fill, their own events convert nothing.
    State.UpdatingFontControls = true;
    const std::string Rvf = Doc.Doc->RVF();
    State.cmbFontSizeItemClick(Doc.Doc.get(), "30");
    State.FontCharsetComboTBItemClick(Doc.Doc.get(), 0);
    State.cmbFontItemClick(Doc.Doc.get(), "Verdana");
    Quiet = Quiet && Doc.Doc->RVF() == Rvf && Doc.Doc->GetUndoGroupType() == rvugNone;
    State.UpdatingFontControls = false;
  };
  Doc.D().SetSelectionBounds(1, 2, 1, 2);
  Doc.Doc->SetCurTextStyleNo(BigNo);
  EXPECT_EQ(State.FontNameText, "Courier New");
  EXPECT_EQ(State.FontSizeText, "18");
  // Entry 0 is "(Default)", so a real match lies at 1 or above. Stopping here also keeps a
  // negative index out of the cast below.
  ASSERT_GE(State.CharsetIndex, 1) << "Cyrillic is among the scripts of Courier New";
  EXPECT_EQ(State.Charsets[static_cast<size_t>(State.CharsetIndex)], 204);
  EXPECT_EQ(State.CharsetNames.front(), "(Default)");
  Doc.Doc->SetCurTextStyleNo(0);
  EXPECT_EQ(State.FontNameText, "Arial");
  EXPECT_EQ(State.FontSizeText, "10");
  // Charset 1 is the Windows value for the default charset.
  EXPECT_EQ(State.Charsets[static_cast<size_t>(State.CharsetIndex)], 1) << "(Default)";
  EXPECT_TRUE(Quiet);
  EXPECT_FALSE(State.UpdatingFontControls);
}

TEST_F(FontToolbarState, ACharsetChoiceAppliesThatEntrysCharset) {
  TToolbarDoc Doc;
  Doc.TextWithSelection();
  // Fills the charset list from the current style; the index passed below refers to this list and
  // is not a charset value.
  State.RichCurTextStyleChanged(*Doc.Doc);
  ASSERT_GT(State.Charsets.size(), 1u);
  const std::string Before = Doc.Doc->RVF();
  State.FontCharsetComboTBItemClick(Doc.Doc.get(), 1);
  EXPECT_EQ(State.PendingCharset, State.Charsets[1]);
  EXPECT_EQ(Doc.StyleOfItem(1).Charset, State.Charsets[1]);
  // An index of -1 or one past the end is ignored. The single Undo below also shows that these two
  // calls left no step of their own.
  State.FontCharsetComboTBItemClick(Doc.Doc.get(), -1);
  State.FontCharsetComboTBItemClick(Doc.Doc.get(), 999);
  EXPECT_EQ(Doc.StyleOfItem(1).Charset, State.Charsets[1]) << "no entry: nothing";
  Doc.Doc->Undo();
  EXPECT_EQ(Doc.Doc->RVF(), Before);
}

TEST_F(FontToolbarState, TheWindowsConversionAnswersEachCode) {
  TToolbarDoc Doc;
  // The pending values are set directly, so the conversion is tested apart from the clicks that
  // normally set them.
  State.PendingFontName = "Courier New";
  State.PendingFontSize = 20;
  State.PendingTextColor = clRed;
  State.PendingBackColor = clYellow;
  State.PendingCharset = 204;
  struct TCase {
    int Code;
    bool (*Check)(const TFontInfo&);
  };
  const std::vector<TCase> Cases = {
      {ftcFontName, [](const TFontInfo& F) { return F.FontName == "Courier New"; }},
      {ftcFontSize, [](const TFontInfo& F) { return F.Size == 20; }},
      {ftcTextColor, [](const TFontInfo& F) { return F.Color == clRed; }},
      {ftcBackColor, [](const TFontInfo& F) { return F.BackColor == clYellow; }},
      {ftcCharset, [](const TFontInfo& F) { return F.Charset == 204; }},
  };
  // Each code starts from style 0, so an answer other than 0 means that a style with the changed
  // attribute was found or added.
  for (const TCase& C : Cases) {
    int32_t New = 0;
    RichStyleConversion(State, Doc.Doc.get(), 0, C.Code, true, New);
    ASSERT_NE(New, 0) << C.Code;
    EXPECT_TRUE(C.Check(*Doc.Style.TextStyles().Items(New))) << C.Code;
    int32_t Again = 0;
    RichStyleConversion(State, Doc.Doc.get(), 0, C.Code, true, Again);
    EXPECT_EQ(Again, New) << "the second answer reuses the first";
  }
  const int Styles = Doc.StyleCount();
  int32_t Same = 0;
  RichStyleConversion(State, Doc.Doc.get(), 0, 5, true, Same);
  EXPECT_EQ(Same, 0) << "other codes change nothing";
  EXPECT_EQ(Doc.StyleCount(), Styles);
}

}  // namespace
}  // namespace quillamy::test
