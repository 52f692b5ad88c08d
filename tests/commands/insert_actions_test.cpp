// The insert commands: files other programs wrote, pictures, lines and hyperlinks, each one
// undoable step; broken files change nothing.
#include "commands/insert_actions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "commands/hyperlink_dialogs.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/symbol_dialog.h"
#include "import/html_importer.h"
#include "model/rv_types.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "tests/commands/command_test_doc.h"
#include "tests/support/swallowed_capture.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

// Root of the read-only sample files. The path comes in as a build definition, so the tests do not
// depend on the working directory.
const fs::path Data = QUILLAMY_TEST_DATA;

// Saves the whole document as text into memory and returns the bytes. The length is taken from the
// stream, so a zero byte in the text does not cut the string short. A failed save is recorded
// without stopping the caller.
std::string PlainText(TEditDocument& Doc) {
  TMemoryStream M;
  EXPECT_TRUE(Doc.SaveTextToStream("", M, 1000, false, true));
  return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
}

// Fixture that answers dialogs from a script: a test pushes its answers into Runner before it
// calls Execute, then reads back the messages that were shown. Dir is a scratch folder for files a
// test writes itself.
class InsertActionsTest : public TCommandTest {
 protected:
  void SetUp() override {
    TCommandTest::SetUp();
    // The runner is registered by address and Runner belongs to the fixture, so TearDown has to
    // unregister it before the fixture is destroyed.
    SetDialogRunner(&Runner);
    // The process id and the test name together keep tests that run at the same time in separate
    // processes out of each other's folder.
    Dir = fs::temp_directory_path() / ("quillamy-insert-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Dir);
  }
  void TearDown() override {
    SetDialogRunner(nullptr);
    fs::remove_all(Dir);
    TCommandTest::TearDown();
  }
  TRVScriptedDialogRunner Runner;
  fs::path Dir;
};

TEST_F(InsertActionsTest, FilesOtherProgramsWroteGoInAtTheCaretAsOneStep) {
  TRvHtmlImporter Importer;
  // The settings get a pointer to a local importer, which is why the test ends by setting it back
  // to null.
  RVASettings().RVHTMLImporter.Set(&Importer);
  struct TCase {
    const char* File;
    // Counted from 1 in the order given here, so 2 is RTF and 6 is HTML. The Markdown case uses 3,
    // Auto, and leaves the format to be detected.
    int FilterLine;  // RVF, RTF, Auto, ANSI, Unicode, HTML
    const char* Expect;
  };
  const TCase Cases[] = {
      {"import/fidelity/libreoffice_links.rtf", 2, "moorings"},
      {"import/fidelity/abiword_list_table.rtf", 2, "Second point"},
      {"import/fidelity/pandoc_czech.rtf", 2, " lub "},
      {"import/fidelity/libreoffice_links.html", 6, "moorings"},
      {"import/fidelity/pandoc_loose_list.html", 6, "Loose"},
      {"import/fidelity/list_table.html", 6, "Apple"},
      {"import/fidelity/czech.md", 3, " lub "},
  };
  for (const TCase& K : Cases) {
    TCommandDoc C;
    C.Doc->SetOptions(C.Doc->GetOptions() | rvoTagsArePChars);
    C.Text({"start"});
    // The caret goes behind "start", so the check below that the text still begins with "start"
    // proves the file went in at the caret and not in front.
    C.D().SetCaretAtItem(0, C.Doc->GetOffsAfterItem(0), false, true);
    const std::string Before = C.Doc->RVF();
    TrvActionInsertFile Insert;
    Runner.PushFile((Data / K.File).string(), K.FilterLine);
    ASSERT_TRUE(Insert.Execute(C.Doc.get())) << K.File;
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Runner.Messages().empty()) << K.File << ": " << Runner.Messages().front();
    const std::string Text = PlainText(*C.Doc);
    EXPECT_EQ(Text.rfind("start", 0), 0u) << K.File;
    EXPECT_NE(Text.find(K.Expect), std::string::npos) << K.File << ": " << Text.substr(0, 200);
    EXPECT_EQ(Insert.LastFileName, (Data / K.File).string());
    // A single Undo has to restore the exact RVF text; an insertion recorded as several steps
    // would leave a remainder here.
    C.Doc->Undo();
    EXPECT_EQ(C.Doc->RVF(), Before) << K.File;
  }
  RVASettings().RVHTMLImporter.Set(nullptr);
}

TEST_F(InsertActionsTest, ABrokenFileShowsTheLoadErrorAndChangesNothing) {
  const fs::path Truncated = Dir / "cut.rtf";
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the command opens it. The RTF stops inside an open group, with two braces never closed.
  std::ofstream(Truncated) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\pard hel";
  const fs::path NotADoc = Dir / "noise.rvf";
  std::ofstream(NotADoc) << "\x01\x02 this is nothing";
  struct TCase {
    fs::path File;
    int Line;
  };
  for (const TCase& K : {TCase{Truncated, 2}, TCase{NotADoc, 1}}) {
    TCommandDoc C;
    C.Text({"start"});
    const std::string Before = C.Doc->RVF();
    TrvActionInsertFile Insert;
    Runner.PushFile(K.File.string(), K.Line);
    // The outcome is read from the message list and the document instead of the return value.
    Insert.Execute(C.Doc.get());
    ASSERT_FALSE(Runner.Messages().empty()) << K.File;
    EXPECT_EQ(Runner.Messages().back().rfind("Error loading file.", 0), 0u);
    EXPECT_EQ(C.Doc->RVF(), Before) << K.File;
    // The action is new for each case, so an empty name shows that a failed load is not remembered
    // as the last file.
    EXPECT_TRUE(Insert.LastFileName.empty());
  }
}

TEST_F(InsertActionsTest, PicturesAndLines) {
  TCommandDoc C;
  C.Text({"a"});
  // Offsets in a text item count from 1, so 2 is the place behind the single character "a".
  C.D().SetCaretAtItem(0, 2, false, true);
  TrvActionInsertPicture Picture;
  Picture.StoreFileName = true;
  const std::string Png = (Data / "graphics/png_rgb.png").string();
  Runner.PushFile(Png);
  Picture.Execute(C.Doc.get());
  EXPECT_TRUE(Runner.LastFileDialog().Picture);
  EXPECT_EQ(Runner.LastFileDialog().Title, u"Picture");
  ASSERT_EQ(C.Doc->GetItemCount(), 2);
  EXPECT_EQ(C.Doc->GetItemStyle(1), rvsPicture);
  const fs::path Broken = Dir / "broken.png";
  std::ofstream(Broken) << "\x89PNG\r\n\x1a\nbroken";
  Runner.PushFile(Broken.string());
  Picture.Execute(C.Doc.get());
  EXPECT_EQ(Runner.Messages().back().rfind("Error loading image file.", 0), 0u);
  // Still the text and the first picture: the damaged file added no item.
  EXPECT_EQ(C.Doc->GetItemCount(), 2);

  TrvActionInsertHLine Line;
  Line.Width = 3;
  Line.Execute(C.Doc.get());
  EXPECT_EQ(C.Doc->GetItemStyle(C.Doc->GetItemCount() - 1), rvsBreak);
  // Takes back the line alone; the picture inserted before it stays, which shows that the two are
  // separate undo steps.
  C.Doc->Undo();
  EXPECT_EQ(C.Doc->GetItemCount(), 2);

  // A block of table cells disables the insert commands.
  TCommandDoc T;
  TRVTableItemInfo& Table = T.Table(2, 2);
  Table.Select(0, 0, 1, 1);
  for (TrvAction* A : std::initializer_list<TrvAction*>{&Picture, &Line}) {
    // Both actions have just worked on the other document, so Update has to work out Enabled
    // afresh from the document it is given.
    A->Update(T.Doc.get());
    EXPECT_FALSE(A->Enabled) << A->ClassName();
  }
}

// A file that holds no picture we read is the user's choice, not a fault: the message of a
// damaged picture, the document as it was, and nothing reported besides.
TEST_F(InsertActionsTest, AFileWithoutAPictureIsRefusedWithTheMessage) {
  TCommandDoc C;
  C.Text({"a"});
  C.D().SetCaretAtItem(0, 2, false, true);
  const std::string Before = C.Doc->RVF();
  std::ofstream(Dir / "scan.tif") << "II*\0";
  // A folder with a picture's name can be picked but not read as a file, and missing.png is never
  // created, so three different kinds of failure must end in the same message.
  fs::create_directories(Dir / "folder.png");
  TrvActionInsertPicture Picture;
  for (const fs::path& File : {Dir / "scan.tif", Dir / "folder.png", Dir / "missing.png"}) {
    // Made anew for each file, so a report caught for one file cannot count against the next.
    TSwallowedCapture Swallowed;
    const size_t Shown = Runner.Messages().size();
    Runner.PushFile(File.string());
    Picture.Execute(C.Doc.get());
    ASSERT_EQ(Runner.Messages().size(), Shown + 1) << File;
    EXPECT_EQ(Runner.Messages().back().rfind("Error loading image file.", 0), 0u) << File;
    EXPECT_EQ(C.Doc->RVF(), Before) << File;
    EXPECT_TRUE(Swallowed.Seen().empty()) << File << ": " << Swallowed.Seen()[0].Message;
  }
}

TEST_F(InsertActionsTest, CleanTargetDropsLineEndsAndFillsBlanks) {
  TrvActionInsertHyperlink Link;
  struct TCase {
    const char* Filler;
    const char* In;
    const char* Out;
  };
  // Line ends are dropped, not filled: "a b\r\nc" becomes "a bc". An empty filler removes the
  // blanks. A filler that itself contains a blank, such as "_ ", leaves the target's blanks as
  // they are.
  for (const TCase& K : {TCase{" ", "a b\r\nc", "a bc"}, TCase{"%20", "a b c", "a%20b%20c"}, TCase{"", "a b\n", "ab"},
                         TCase{"_ ", "a b", "a b"}}) {
    Link.SpaceFiller = K.Filler;
    EXPECT_EQ(Link.CleanTarget(K.In), K.Out) << K.In;
  }
}

TEST_F(InsertActionsTest, HyperlinkNewAndOnTheSelection) {
  TCommandDoc C;
  C.Doc->SetOptions(C.Doc->GetOptions() | rvoTagsArePChars);
  C.Text({"plain text here"});
  C.D().SetCaretAtItem(0, 16, false, true);
  TrvActionInsertHyperlink Link;
  Link.SpaceFiller = "%20";
  // A new link: OK needs a text and a target of more than blanks.
  Runner.PushForm("TfrmRVHyp", {"txtText=site", "txtTarget=  "});
  // One Execute uses up both scripts: the first is not accepted because its target is blank, yet
  // its text "site" is kept, and the second supplies only the target.
  Runner.PushForm("TfrmRVHyp", {"txtTarget=http://x.org/a b"});
  ASSERT_TRUE(Link.Execute(C.Doc.get()));
  ASSERT_EQ(C.Doc->GetItemCount(), 2);
  EXPECT_EQ(C.Doc->GetItemText(1), "site");
  EXPECT_EQ(C.Doc->GetItemTag(1).AsString(), "http://x.org/a%20b");
  const int32_t LinkStyle = C.Doc->GetItemStyle(1);
  EXPECT_TRUE(C.Style.TextStyles().Items(LinkStyle)->Jump);
  EXPECT_EQ(C.Style.TextStyles().Items(LinkStyle)->NextStyleNo, 0);
  // The current style is back to 0, so the link's style does not stay in force after the
  // insertion.
  EXPECT_EQ(C.Doc->GetCurTextStyleNo(), 0);

  // The caret inside the link selects it and offers its target; the text box shows the text.
  C.D().SetCaretAtItem(1, 2, false, true);
  std::string Shown;
  // The lambda runs inside Execute, while the form is open, so it can record what the user would
  // see before it empties the target. OK is checked while the target is still filled.
  Runner.PushForm([&](TfrmRVBase& F) {
    auto& H = static_cast<TfrmRVHyp&>(F);
    Shown = H.txtText->Text + "|" + H.txtTarget->Text + "|" + (H.txtText->Enabled ? "on" : "off");
    EXPECT_TRUE(H.btnOk->Enabled);
    H.CtlSetText(*H.txtTarget, "");
    return mrOk;
  });
  // Counted before the removal to prove that taking the link off finds an existing style and adds
  // none.
  const size_t Styles = C.Style.TextStyles().Count();
  Link.Execute(C.Doc.get());
  EXPECT_EQ(Shown, "site|http://x.org/a%20b|off");
  // An empty target removes the link, back to style 0's look; one tag undo group.
  EXPECT_FALSE(C.Style.TextStyles().Items(C.Doc->GetItemStyle(1))->Jump);
  EXPECT_TRUE(C.Doc->GetItemTag(1).IsEmpty());
  EXPECT_EQ(C.Doc->GetUndoGroupType(), rvugTag);
  EXPECT_EQ(C.Style.TextStyles().Count(), Styles);

  // A selection of two lines shows "<<selection>>".
  TCommandDoc Two;
  Two.Doc->SetOptions(Two.Doc->GetOptions() | rvoTagsArePChars);
  Two.Text({"one", "two"});
  Two.Doc->SelectAll();
  Runner.PushForm([&](TfrmRVBase& F) {
    Shown = static_cast<TfrmRVHyp&>(F).txtText->Text;
    return mrCancel;
  });
  Link.Execute(Two.Doc.get());
  EXPECT_EQ(Shown, "<<selection>>");
}

// A target of blanks only (spaces, tabs, line breaks) is no target: OK stays disabled.
TEST_F(InsertActionsTest, HyperlinkTargetOfBlanksKeepsOKDisabled) {
  const struct {
    const char* Target;
    bool Ok;
  } Cases[] = {{"", false},         {"  ", false}, {"\t", false},   {"\r\n", false},
               {" \t\r\n ", false}, {"x", true},   {"\tx\n", true}, {" a b ", true}};
  for (const auto& C : Cases) {
    TfrmRVHyp Form;
    Form.CtlSetText(*Form.txtText, "site");
    Form.CtlSetText(*Form.txtTarget, C.Target);
    // The change handler is called directly, so the state of OK is tested without a dialog runner.
    Form.txtTargetChange();
    EXPECT_EQ(Form.btnOk->Enabled, C.Ok) << "[" << C.Target << "]";
  }
}

TEST_F(InsertActionsTest, HyperlinkAttributesAsNormal) {
  TfrmRVHyp Form;
  Form.LinkColor = 0x0000FF;
  Form.LinkBackColor = clNone;
  Form.LinkHoverColor = 0x00FF00;
  Form.LinkHoverBackColor = clNone;
  // The order of the settings matters: checking the box copies the link colour of that moment,
  // 0x0000FF, to the hover colour, and only then does the text colour change to 0xFF0000.
  Runner.PushForm("TfrmRVHypProp", {"cbAsNormal=1", "cmbText=$FF0000"});
  Form.btnHypPropClick();
  EXPECT_EQ(Form.LinkColor, 0xFF0000);
  EXPECT_EQ(Form.LinkHoverColor, 0x0000FF);  // copied when checked, not again afterwards
  Runner.PushForm("TfrmRVHypProp", {"cmbText=$123456"}, mrCancel);
  Form.btnHypPropClick();
  // The cancelled dialog had $123456 entered, and none of it reaches the form.
  EXPECT_EQ(Form.LinkColor, 0xFF0000);
  TfrmRVHypProp Prop;
  Prop.CtlSetChecked(*Prop.cbAsNormal, true);
  Prop.cbAsNormalClick();
  EXPECT_FALSE(Prop.cmbHoverText->Enabled);
}

TEST_F(InsertActionsTest, SymbolDialogGridAndCodes) {
  TfrmRVInsertSymbol Form;
  EXPECT_EQ(Form.SymbolFontName, "Symbol");
  EXPECT_EQ(Form.SymbolCharset, 2);
  // A row holds 28 cells and the first cell is code 32, so code = 32 + row * 28 + column. For 183
  // that is row 5, column 11: 32 + 140 + 11.
  EXPECT_EQ(TfrmRVInsertSymbol::CellCode(Form.Col, Form.Row), 183);
  EXPECT_EQ(Form.Label1->Caption, "Character code: 183");
  // Codes 32 to 255 are 224 characters, which fill exactly 8 rows of 28.
  EXPECT_EQ(Form.RowCount(), 8);
  // The Unicode entry: 2340 rows; the last row's cells above 65535 hold no character.
  TRVScriptedDialogRunner::SetControlValue(Form, "cmbCharset", "#0");
  EXPECT_EQ(Form.SymbolCharset, 1);
  EXPECT_EQ(Form.RowCount(), 2340);
  // This cell would be 32 + 2339 * 28 + 27 = 65551, past the last 16-bit code 65535.
  Form.dgSelectCell(27, 2339);
  EXPECT_EQ(Form.Label1->Caption, "(no character)");
  EXPECT_FALSE(Form.btnOk->Enabled);
  // Column 0 of row 1 is 32 + 28 = 60. Moving back to a real character must enable OK again.
  Form.dgSelectCell(0, 1);
  EXPECT_EQ(Form.Label1->Caption, "Character code: Unicode 60");
  EXPECT_TRUE(Form.btnOk->Enabled);
  // The grid paints with the engine's fonts, headless.
  TBitmap Bitmap;
  Bitmap.SetSize(544, 168);
  Form.dg->OnPaint(Bitmap.Canvas(), TRect{0, 0, 544, 168});
  // Unicode only: the script combo hides; single-byte only: no Unicode entry.
  TfrmRVInsertSymbol U;
  U.SetSymbolType(true, false);
  EXPECT_FALSE(U.cmbCharset->Visible);
  EXPECT_EQ(U.SymbolCharset, 1);
  TfrmRVInsertSymbol B;
  B.SetSymbolType(false, true);
  EXPECT_EQ(std::count(B.cmbCharset->Items.begin(), B.cmbCharset->Items.end(), "Unicode"), 0);
  // The magnifier is the focused cell grown by 10 pixels on each side; a character wider than
  // that (the three-em dash) widens it to the character's width.
  TfrmRVInsertSymbol Z;
  Z.Init(u'A', "Symbola", 1);
  Z.dg->OnPaint(Bitmap.Canvas(), TRect{0, 0, 544, 168});
  Z.dgSelectCell(Z.Col, Z.Row);
  // "A" fits into the grown cell, so its panel width is the base that the wide character is
  // measured against.
  const int Base = Z.ZoomPanel->Bounds.Width();
  EXPECT_EQ(Z.Zoom.BaseWidth, Base);
  Z.Init(0x2E3B, "Symbola", 1);
  Z.dgSelectCell(Z.Col, Z.Row);
  EXPECT_EQ(TfrmRVInsertSymbol::CellCode(Z.Col, Z.Row), 0x2E3B);
  EXPECT_GT(Z.ZoomPanel->Bounds.Width(), Base + 20);
  // The expected width is measured at the panel's own height, since the magnified character is
  // sized by that height.
  EXPECT_EQ(Z.ZoomPanel->Bounds.Width(), Z.Zoom.TextWidth(Z.ZoomPanel->Bounds.Height()));
  // A face that is not installed: the first listed.
  TfrmRVInsertSymbol N;
  N.Init(65, "No Such Face Here", 0);
  EXPECT_EQ(N.SymbolFontName, N.cmbFont->Items[0]);
}

TEST_F(InsertActionsTest, SymbolsGoInWithAStyleMadeOnceAndReused) {
  TCommandDoc C;
  C.Text({"x"});
  C.D().SetCaretAtItem(0, 2, false, true);
  TrvActionInsertSymbol Symbol;
  const size_t Before = C.Style.TextStyles().Count();
  Runner.PushForm("TfrmRVInsertSymbol", {});  // the default: Symbol, 183
  Symbol.Execute(C.Doc.get());
  ASSERT_EQ(C.Style.TextStyles().Count(), Before + 1);
  // New styles are appended, so the old count is the index of the one just made.
  const TFontInfo* Made = C.Style.TextStyles().Items(static_cast<int>(Before));
  EXPECT_EQ(Made->FontName, "Symbol");
  EXPECT_FALSE(Made->Unicode);
  EXPECT_TRUE(Made->Protection & rvprDoNotAutoSwitch);
  // The style is not Unicode, so the item holds the character as one byte: 0xB7 is 183.
  EXPECT_EQ(C.D().GetItemTextA(C.Doc->GetItemCount() - 1), std::string(1, '\xB7'));
  EXPECT_EQ(C.Doc->GetCurTextStyleNo(), 0);
  // Offered again and reused.
  Runner.PushForm([](TfrmRVBase& F) {
    EXPECT_EQ(
        TfrmRVInsertSymbol::CellCode(static_cast<TfrmRVInsertSymbol&>(F).Col, static_cast<TfrmRVInsertSymbol&>(F).Row),
        183);
    return mrOk;
  });
  Symbol.Execute(C.Doc.get());
  EXPECT_EQ(C.Style.TextStyles().Count(), Before + 1);
  // A Unicode character makes a Unicode style.
  Runner.PushForm([](TfrmRVBase& F) {
    auto& S = static_cast<TfrmRVInsertSymbol&>(F);
    TRVScriptedDialogRunner::SetControlValue(S, "cmbCharset", "#0");
    S.dgSelectCell(0, (0x263A - 32) / 28);
    // 0x263A is 9786; less 32 that is 9754 = 348 * 28 + 10, so row 348, column 10.
    S.dgSelectCell((0x263A - 32) % 28, (0x263A - 32) / 28);
    // The result comes from clicking the button, not from a fixed mrOk, so the form's own OK
    // handling takes part.
    F.ClickButton(*F.FindControl("btnOk"));
    return F.ModalResult;
  });
  Symbol.Execute(C.Doc.get());
  EXPECT_EQ(Symbol.LastCode, 0x263A);
  EXPECT_TRUE(C.Style.TextStyles().Items(C.Doc->GetItemStyle(C.Doc->GetItemCount() - 1))->Unicode);
}

}  // namespace
}  // namespace quillamy::test
