// A document session's initial state, style sheet, close decision and hyperlink tags.
#include "app/document_session.h"

#include <gtest/gtest.h>

#include "app/main_window_language.h"
#include "app_test_support.h"
#include "model/rv_font_info.h"
#include "model/rv_para_info.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

TEST(DocumentSession, NewWindowState) {
  // The 120 given here must come back as the resolution of the PDF document.
  TDocumentSession S(120);
  EXPECT_EQ(S.PageSizeKind, 2);
  EXPECT_EQ(S.PageOrientation, 0);
  EXPECT_EQ(S.TopMarginMM, 10);
  EXPECT_EQ(S.BottomMarginMM, 10);
  EXPECT_EQ(S.LeftMargin, 10);
  EXPECT_EQ(S.RightMargin, 10);
  TPDFDocument& P = S.PDF();
  EXPECT_EQ(P.Resolution(), 120);
  EXPECT_TRUE(P.AutoLaunch);
  EXPECT_TRUE(P.AutoCreateURL);
  EXPECT_EQ(P.Compression, ctNone);
  EXPECT_EQ(P.JPEGQuality, 80);
  EXPECT_EQ(P.Version(), v13);
  EXPECT_FALSE(P.ProtectionEnabled());
  EXPECT_FALSE(P.OnePass());
  EXPECT_EQ(P.DocumentInfo().Author, "Ostrabel");
  EXPECT_EQ(P.DocumentInfo().Creator, "Inkarrow");
  EXPECT_EQ(P.DocumentInfo().Title, "No Title");
  EXPECT_EQ(P.DocumentInfo().Keywords, "");
  EXPECT_EQ(P.DocumentInfo().Subject, "");
  // The options are a set of bits, so one is tested and the others are left open.
  EXPECT_TRUE(S.Rich().GetOptions() & rvoTagsArePChars);
}

TEST(DocumentSession, StyleSheet) {
  TDocumentSession S;
  const TRVStyle& R = S.Style();
  // One row for each text style in index order, since the loop compares by position and text
  // items, as in the hyperlink test, refer to styles by number.
  struct TText {
    const char* Name;
    TFontStyles Style;
    TColor Color;
    bool Jump;
  } Texts[] = {{"Normal text", TFontStyles(), clWindowText, false},
               {"Heading", fsBold, clBlue, false},
               {"Subheading", fsBold, clNavy, false},
               {"Keywords", fsItalic, clMaroon, false},
               {"Jump 1", fsUnderline, clGreen, true},
               {"Jump 2", fsUnderline, clGreen, true}};
  // Ends the test on another count, because the loop would otherwise ask for styles that do not
  // exist or leave some unchecked.
  ASSERT_EQ(R.TextStyles().Count(), 6);
  for (int I = 0; I < 6; ++I) {
    SCOPED_TRACE(I);
    const TFontInfo* F = R.TextStyles().Items(I);
    EXPECT_EQ(F->GetStyleName(), Texts[I].Name);
    EXPECT_EQ(F->FontName, "Arial");
    EXPECT_EQ(F->Style, Texts[I].Style);
    EXPECT_EQ(F->Color, Texts[I].Color);
    EXPECT_EQ(F->Jump, Texts[I].Jump);
    // Only style 0 is expected to be Unicode, which agrees with DefUnicodeStyle being 0 below.
    EXPECT_EQ(F->Unicode, I == 0);
  }
  EXPECT_EQ(R.DefUnicodeStyle, 0);
  ASSERT_EQ(R.ParaStyles().Count(), 2);
  EXPECT_EQ(R.ParaStyles().Items(0)->GetStyleName(), "Paragraph Style");
  EXPECT_EQ(R.ParaStyles().Items(1)->GetStyleName(), "Centered");
  EXPECT_EQ(R.ParaStyles().Items(1)->Alignment, rvaCenter);
  EXPECT_EQ(R.ListStyles().Count(), 0);
}

class CloseQuery : public TScratch {};

TEST_F(CloseQuery, Decisions) {
  // An unmodified document closes without a question, so its mrCancel is not used. For a modified
  // one, Yes saves and closes, No closes without saving, and Cancel does neither.
  struct TCase {
    bool Modified;
    TModalResult Answer;
    bool Questions, Closes, Saved;
  } Cases[] = {{false, mrCancel, false, true, false},
               {true, mrYes, true, true, true},
               {true, mrNo, true, true, false},
               {true, mrCancel, true, false, false}};
  for (const TCase& C : Cases) {
    // Adding 10 for a modified document tells the two mrCancel cases apart in a failure message.
    SCOPED_TRACE(int(C.Answer) + 10 * C.Modified);
    TDocumentSession S;
    S.ProjectFileName = Dir / "close.qlp";
    // The cases share one file name; without this the file saved by the Yes case would still be
    // there when the No case expects none.
    fs::remove(S.ProjectFileName);
    S.Modified = C.Modified;
    TScriptedMessages M;
    M.Answer = C.Answer;
    EXPECT_EQ(S.FormCloseQuery(M), C.Closes);
    ASSERT_EQ(M.Texts.size(), C.Questions ? 1u : 0u);
    if (C.Questions) {
      EXPECT_EQ(M.Texts[0], "File was changed. Save it?");
      EXPECT_EQ(M.Captions[0], "Quillamy");
    }
    EXPECT_EQ(fs::exists(S.ProjectFileName), C.Saved);
  }
  // A failed save keeps the window open: the error goes to the caller.
  TDocumentSession S;
  // The folder "missing" is not created, so the project file cannot be written there.
  S.ProjectFileName = Dir / "missing" / "x.qlp";
  S.Modified = true;
  TScriptedMessages M;
  M.Answer = mrYes;
  EXPECT_ANY_THROW(S.FormCloseQuery(M));
}

TEST(DocumentSession, HyperlinkTargetsAreTags) {
  TDocumentSession S;
  TRVTag Tag;
  int32_t StyleNo = 4;
  std::string Name;
  S.Rich().DoReadHyperlink("https://example.org/x", "", rvlfRTF, StyleNo, Tag, Name);
  EXPECT_EQ(Tag.AsString(), "https://example.org/x");
  // The three texts are addressed below as 0, 1 and 2: a web target, a local file and a text
  // without a target. Style 4 is the first jump style.
  S.Rich().AddTextTag("web", 4, 0, Tag);
  S.Rich().AddTextTag("local", 4, 0, TRVTag(std::string("file:///etc/passwd")));
  S.Rich().AddAnsiTextTag("plain", 0, 0, 0);
  // The leftover value shows that the call replaces Target; for text 2, which has no target, it
  // must become empty again.
  std::string Target = "old", Extras;
  S.Rich().DoWriteHyperlink(0, &S.Rich(), 0, rvsfHTML, Target, Extras);
  EXPECT_EQ(Target, "https://example.org/x");
  S.Rich().DoWriteHyperlink(0, &S.Rich(), 2, rvsfHTML, Target, Extras);
  EXPECT_EQ(Target, "");
  TRecordingShell Shell;
  const std::string Why = TMainWindowTexts().MsgLinkNotOpened;
  // An empty result means there is nothing to tell the user.
  EXPECT_EQ(S.RichJump(Shell, &S.Rich(), 0, Why), "");
  // A file on this computer is refused, and the user is told why.
  const std::string Refused = S.RichJump(Shell, &S.Rich(), 1, Why);
  EXPECT_NE(Refused.find("\"file:///etc/passwd\" is not opened"), std::string::npos) << Refused;
  EXPECT_EQ(S.RichJump(Shell, &S.Rich(), 2, Why), "");
  // Three jumps but one start: neither the local file nor the text without a target may reach the
  // shell.
  ASSERT_EQ(Shell.Started.size(), 1u);
  EXPECT_EQ(Shell.Started[0].second[0], "https://example.org/x");
}

}  // namespace
}  // namespace quillamy::test
