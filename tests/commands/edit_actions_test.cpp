// The edit commands: case changes (the cycle, word starts, the letter before the selection,
// Unicode and 8-bit items, one undo group, the selection kept), enabling and running on an
// editor and on a plain text box, paste preferring our format and falling back to HTML, the
// Paste Special list and its choice, and clipboard payloads that must change nothing.
#include "commands/edit_actions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "commands/char_case.h"
#include "commands/control_panel.h"
#include "commands/paste_special_dialog.h"
#include "commands/scripted_dialog_runner.h"
#include "editing/rv_undo_group_types.h"
#include "import/html_importer.h"
#include "model/rv_font_info.h"
#include "platform/base/unicode_strings.h"
#include "platform/host/clipboard_formats.h"
#include "platform/host/clipboard_payloads.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_inplace_edit.h"
#include "tables/rv_table_item.h"
#include "tests/commands/command_test_doc.h"
#include "tests/editing/clip_test_editor.h"

namespace quillamy::test {
namespace {

using TEditActionTest = TCommandTest;

// A plain box as the toolkit side wraps one: a line of text with a selection and an undo step.
class TFakeBox : public TControl, public TRVPlainEditBox {
 public:
  bool IsPlainBox() const override { return Editable; }
  bool HasSelectedText() const override { return SelLength > 0; }
  bool CanPaste() const override { return !Clip.empty(); }
  bool CanUndo() const override { return !Undo.empty() || Undone; }
  void CopyText() override { Clip = Text.substr(SelStart, SelLength); }
  void CutText() override {
    CopyText();
    Undo = Text;
    Text.erase(SelStart, SelLength);
    SelLength = 0;
  }
  void PasteText() override {
    Undo = Text;
    Text.replace(SelStart, SelLength, Clip);
    SelLength = 0;
  }
  void UndoText() override {
    Text = Undo;
    Undone = true;
  }
  bool Editable = true;
  std::string Text = "hello box";
  std::string Undo;
  bool Undone = false;
  size_t SelStart = 0, SelLength = 5;
  std::string Clip;
};

std::string Utf8Text(TCustomViruZoviEdit& E, int ItemNo) { return Utf16ToUtf8(E.EditData().GetItemTextW(ItemNo)); }

TEST_F(TEditActionTest, ChangeTextCaseTable) {
  struct TCase {
    std::u16string Prev, Text;
    TRVCaseChange Kind;
    std::u16string Want;
  } Cases[] = {
      {u"", u"2nd place", rvccCapitalize, u"2nd Place"},
      {u"", u"o'neil", rvccCapitalize, u"O'Neil"},
      {u"", u"e-mail", rvccCapitalize, u"E-Mail"},
      {u"hel", u"LO", rvccCapitalize, u"lo"},
      {u"hel ", u"LO", rvccCapitalize, u"Lo"},
      {u"", u"hello world", rvccUpper, u"HELLO WORLD"},
      {u"", u"HELLO WORLD", rvccCapitalize, u"Hello World"},
      {u"", u"Hello World", rvccLower, u"hello world"},
      {u"", u"straße", rvccUpper, u"STRAßE"},  // one to one: the length stays
      {u"", u"αβγ δέλτα", rvccCapitalize, u"Αβγ Δέλτα"},
      {u"", u"привет мир", rvccUpper, u"ПРИВЕТ МИР"},
      {u"", u"", rvccUpper, u""},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(Utf16ToUtf8(ChangeTextCase(C.Prev, C.Text, C.Kind)), Utf16ToUtf8(C.Want)) << Utf16ToUtf8(C.Text);
  bool NoLower = true, NoUpper = true;
  EXPECT_TRUE(TextCaseFlags(u"12 ab", NoLower, NoUpper));
  EXPECT_FALSE(NoLower);
  EXPECT_TRUE(NoUpper);
  EXPECT_FALSE(TextCaseFlags(u"Ab", NoLower, NoUpper));
}

TEST_F(TEditActionTest, CharCaseCyclesAndKeepsTheSelection) {
  TClipEditor E("hello world");
  E.Select(1, 12);
  TrvActionCharCase Command;
  const std::string Before = E.RVF();
  for (const char* Want : {"HELLO WORLD", "Hello World", "hello world", "HELLO WORLD"}) {
    ASSERT_TRUE(Command.Execute(&E.Editor));
    EXPECT_EQ(E.Text(), Want);
    EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugModifyItem);
    int SI, SO, EI, EO;
    E.Editor.EditData().GetSelectionBounds(SI, SO, EI, EO, false);
    EXPECT_EQ((std::vector<int>{SI, SO, EI, EO}), (std::vector<int>{0, 1, 0, 12}));
  }
  // Each change is one undo step.
  for (int I = 0; I < 4; ++I) E.Editor.Undo();
  EXPECT_EQ(E.RVF(), Before);
  // A single capital letter stays a capital; digits alone change nothing.
  TClipEditor One("a 12");
  One.Select(1, 2);
  Command.Execute(&One.Editor);
  Command.Execute(&One.Editor);
  EXPECT_EQ(One.Text(), "A 12");
  One.Select(3, 5);
  Command.Execute(&One.Editor);
  EXPECT_EQ(One.Text(), "A 12");
  // Without a selection the command is disabled.
  One.Select(2, 2);
  Command.Update(&One.Editor);
  EXPECT_FALSE(Command.Enabled);
}

TEST_F(TEditActionTest, CapitalisingContinuesTheWordBeforeTheSelection) {
  TClipEditor E("helLO");
  E.Select(4, 6);
  ChangeSelectionCase(&E.Editor, rvccCapitalize);
  EXPECT_EQ(E.Text(), "hello");
}

// The window paints nothing while the items change, and what changed is painted afterwards.
TEST_F(TEditActionTest, CharCaseLocksTheWindowsDrawingWhileItChanges) {
  TClipEditor E("hello world");
  E.Host.Update();
  E.Select(1, 12);
  std::vector<bool> LockedAtChange;
  E.Editor.OnChange = [&](TObject*) { LockedAtChange.push_back(E.Host.DrawingLocked); };
  const int Painted = E.Host.PaintCount;
  ChangeSelectionCase(&E.Editor, rvccUpper);
  EXPECT_EQ(E.Text(), "HELLO WORLD");
  ASSERT_FALSE(LockedAtChange.empty());
  EXPECT_TRUE(LockedAtChange.front()) << "the change is made under the lock";
  EXPECT_FALSE(E.Host.DrawingLocked);
  EXPECT_EQ(E.Host.PaintCount, Painted);
  EXPECT_FALSE(E.Host.InvalidRect().IsEmpty());
  E.Host.Update();
  EXPECT_EQ(E.Host.PaintCount, Painted + 1);
}

TEST_F(TEditActionTest, CharCaseOverSeveralItemsUnicodeAnd8Bit) {
  TClipEditor E("HEL");
  // A Cyrillic 8-bit style (code page 1251) and the Unicode style 1.
  TFontInfo* Cyr = E.Style->TextStyles().Add();
  Cyr->FontName = "Courier New";
  Cyr->Charset = 204;
  const int CyrNo = E.Style->TextStyles().Count() - 1;
  TRVEditRVData& D = E.Editor.EditData();
  D.AddTextTag("LO", 0, -1, 0);  // continues the paragraph: "HEL" + "LO" is one word
  D.GetItem(1)->SetContinuesPara(true);
  D.AddUnicodeTextTag(Utf16ToRawLE(u" ΑΒΓ ΔΕΛΤΑ"), 1, -1, 0);
  D.GetItem(2)->SetContinuesPara(true);
  D.AddTextTag(" \xcf\xd0\xc8\xc2\xc5\xd2", CyrNo, -1, 0);  // " ПРИВЕТ" in 1251
  D.GetItem(3)->SetContinuesPara(true);
  E.Editor.Format();
  D.SetSelectionBounds(0, 1, 3, 8);
  TrvActionCharCase Command;
  ASSERT_TRUE(Command.Execute(&E.Editor));  // all capitals: capitalise
  EXPECT_EQ(Utf8Text(E.Editor, 0), "Hel");
  EXPECT_EQ(Utf8Text(E.Editor, 1), "Lo");  // each item begins as at a word start
  EXPECT_EQ(Utf8Text(E.Editor, 2), " Αβγ Δελτα");
  EXPECT_EQ(Utf8Text(E.Editor, 3), " Привет");
  EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugModifyItem);
  E.Editor.Undo();
  EXPECT_EQ(Utf8Text(E.Editor, 3), " ПРИВЕТ");
  EXPECT_EQ(Utf8Text(E.Editor, 0), "HEL");
}

TEST_F(TEditActionTest, EditCommandsOnAnEditor) {
  TClipEditor E("abcdef");
  TrvActionUndo Undo;
  TrvActionRedo Redo;
  TrvActionCut Cut;
  TrvActionCopy Copy;
  TrvActionPaste Paste;
  TrvActionSelectAll SelectAll;
  Undo.Update(&E.Editor);
  EXPECT_FALSE(Undo.Enabled);  // an empty history
  Copy.Update(&E.Editor);
  EXPECT_FALSE(Copy.Enabled);  // nothing selected
  E.Select(2, 4);
  ASSERT_TRUE(Copy.Execute(&E.Editor));
  ASSERT_TRUE(Cut.Execute(&E.Editor));
  EXPECT_EQ(E.Text(), "adef");
  Undo.Update(&E.Editor);
  EXPECT_TRUE(Undo.Enabled);
  ASSERT_TRUE(Paste.Execute(&E.Editor));
  EXPECT_EQ(E.Text(), "abcdef");
  ASSERT_TRUE(Undo.Execute(&E.Editor));
  EXPECT_EQ(E.Text(), "adef");
  ASSERT_TRUE(Redo.Execute(&E.Editor));
  EXPECT_EQ(E.Text(), "abcdef");
  ASSERT_TRUE(SelectAll.Execute(&E.Editor));
  EXPECT_EQ(E.Editor.EditData().GetSelectedText(false), "abcdef");
  RVASettings().ActionsEnabled = false;
  Paste.Update(&E.Editor);
  EXPECT_FALSE(Paste.Enabled);
}

// Copy and Cut with the caret in a table cell take the cell's selection, whether the command is
// offered the document or the cell's editor, and put it on the one clipboard the document's
// window shares with the cell editor's area.
TEST_F(TEditActionTest, CopyInsideATableCellTakesTheCellsSelection) {
  for (const bool OfferCell : {false, true}) {
    SCOPED_TRACE(OfferCell);
    TClipEditor E("before");
    auto Table = TRVTableItemInfo::CreateSized(1, 1, &E.Editor.EditData());
    Table->GetCell(0, 0)->Clear();
    Table->GetCell(0, 0)->AddTextTag("a cat here", 0, 0, 0);
    TRVTableItemInfo& T = *Table;
    E.Editor.EditData().AddItem(std::string(), std::move(Table));
    E.Editor.EditData().AddText("after", 0, 0);
    E.Editor.Format();
    T.EditCellEx(0, 0, true);
    TCustomViruZoviEdit* Cell = T.GetInplaceEditor();
    ASSERT_NE(Cell, nullptr);
    Cell->EditData().SetSelectionBounds(0, 3, 0, 6);
    TControl* Target = OfferCell ? static_cast<TControl*>(Cell) : &E.Editor;
    TrvActionCopy Copy;
    Copy.Update(Target);
    EXPECT_TRUE(Copy.Enabled);
    E.Host.Clipboard().Clear();
    ASSERT_TRUE(Copy.Execute(Target));
    const TDataObject Data = E.Host.Clipboard().GetData();
    ASSERT_TRUE(Data.Has(CF_TEXT));
    EXPECT_EQ(*Data.Get(CF_TEXT), std::string("cat", 4));
    ASSERT_TRUE(Data.Has(RVClipboardFormatRVF));
    // Cut takes the same text out of the cell; the document window's clipboard holds it.
    E.Host.Clipboard().Clear();
    TrvActionCut Cut;
    ASSERT_TRUE(Cut.Execute(Target));
    EXPECT_EQ(Cell->EditData().GetItemTextA(0), "a  here");
    ASSERT_TRUE(E.Host.Clipboard().HasFormat(CF_TEXT));
    EXPECT_EQ(*E.Host.Clipboard().GetData().Get(CF_TEXT), std::string("cat", 4));
  }
}

TEST_F(TEditActionTest, PlainBoxTargetWinsAndTheDocumentStaysAsItWas) {
  TClipEditor E("abcdef");
  const std::string Before = E.RVF();
  RVASettings().DefaultControl = &E.Editor;  // the box still wins
  TFakeBox Box;
  TrvActionCopy Copy;
  TrvActionCut Cut;
  TrvActionPaste Paste;
  TrvActionUndo Undo;
  TrvActionPasteSpecial Special;
  ASSERT_TRUE(Copy.Execute(&Box));
  EXPECT_EQ(Box.Clip, "hello");
  ASSERT_TRUE(Cut.Execute(&Box));
  EXPECT_EQ(Box.Text, " box");
  Box.SelLength = 0;
  Cut.Update(&Box);
  EXPECT_FALSE(Cut.Enabled);
  RVASettings().ActionsEnabled = false;
  Paste.Update(&Box);
  EXPECT_TRUE(Paste.Enabled);  // the clipboard's text alone decides
  RVASettings().ActionsEnabled = true;
  ASSERT_TRUE(Paste.Execute(&Box));
  EXPECT_EQ(Box.Text, "hello box");
  ASSERT_TRUE(Undo.Execute(&Box));
  EXPECT_EQ(Box.Text, " box");
  // Paste Special has no formats to offer a plain box.
  Special.Update(&Box);
  EXPECT_FALSE(Special.Enabled);
  EXPECT_EQ(E.RVF(), Before);
  // A combo box without an edit part is no plain box: the editor rules hold.
  TFakeBox List;
  List.Editable = false;
  EXPECT_FALSE(PlainEditHook(&List, 0));
  E.Select(1, 3);
  ASSERT_TRUE(Copy.Execute(&List));
  EXPECT_EQ(List.Clip, "");
}

// An "HTML Format" payload around a fragment.
std::string HtmlPayload(const std::string& Fragment, const std::string& Pre = "<html><body><!--StartFragment-->",
                        const std::string& Post = "<!--EndFragment--></body></html>") {
  const auto Num = [](size_t N) {
    std::string S = std::to_string(N);
    return std::string(10 - S.size(), '0') + S;
  };
  const std::string HeaderShape =
      "Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000000\r\nStartFragment:0000000000\r\nEndFragment:"
      "0000000000\r\n";
  const size_t H = HeaderShape.size();
  return "Version:0.9\r\nStartHTML:" + Num(H) + "\r\nEndHTML:" + Num(H + Pre.size() + Fragment.size() + Post.size()) +
         "\r\nStartFragment:" + Num(H + Pre.size()) + "\r\nEndFragment:" + Num(H + Pre.size() + Fragment.size()) +
         "\r\n" + Pre + Fragment + Post;
}

TEST_F(TEditActionTest, PastePrefersOurFormatAndFallsBackToHtmlForAnEmptyRtf) {
  TRvHtmlImporter Importer;
  RVASettings().RVHTMLImporter = &Importer;
  TClipEditor E("");
  TrvActionPaste Paste;
  TDataObject Data;
  Data.Set(RVClipboardFormatRTF, "");
  Data.Set(RVClipboardFormatHTML, HtmlPayload("<b>html</b> words"));
  Data.Set(CF_TEXT, std::string("plain", 6));
  E.Offer(Data);
  EXPECT_TRUE(ShouldPasteHTML(&E.Editor));
  ASSERT_TRUE(Paste.Execute(&E.Editor));
  EXPECT_EQ(E.Text(), "html words");
  // Our block on the clipboard wins over everything.
  TClipEditor Source("native");
  Source.Select(1, 7);
  ASSERT_TRUE(Source.Editor.CopyDefault());
  Data.Set(RVClipboardFormatRVF, *Source.Host.Clipboard().GetData().Get(RVClipboardFormatRVF));
  TClipEditor F("");
  F.Offer(Data);
  EXPECT_FALSE(ShouldPasteHTML(&F.Editor));
  ASSERT_TRUE(Paste.Execute(&F.Editor));
  EXPECT_EQ(F.Text(), "native");
}

// What Paste takes from a clipboard of another program: RTF before HTML, HTML before the plain
// text beside it (which would lose the formatting), the text when nothing richer is there.
TEST_F(TEditActionTest, PasteTakesTheRichestFormatOffered) {
  TRvHtmlImporter Importer;
  RVASettings().RVHTMLImporter = &Importer;
  struct TCase {
    const char* Name;
    const char* Rtf;  // null: no RTF offered
    const char* Html;
    bool Text;
    bool TakesHtml;
    const char* Result;
  } Cases[] = {
      {"HTML and text", nullptr, "<b>html</b> words", true, true, "html words"},
      {"RTF, HTML and text", "{\\rtf1\\ansi rtf words}", "<b>html</b> words", true, false, "rtf words"},
      {"empty RTF, HTML and text", "", "<b>html</b> words", true, true, "html words"},
      {"HTML alone", nullptr, "<b>html</b> words", false, true, "html words"},
      {"text alone", nullptr, nullptr, true, false, "plain"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TClipEditor E("");
    // The fragment travels with its styles, as in the desktop's documents.
    E.Editor.SetRVFOptions(E.Editor.GetRVFOptions() | rvfoSaveTextStyles | rvfoSaveParaStyles);
    TDataObject Data;
    if (C.Rtf) Data.Set(RVClipboardFormatRTF, C.Rtf);
    if (C.Html) Data.Set(RVClipboardFormatHTML, HtmlPayload(C.Html));
    if (C.Text) Data.Set(CF_TEXT, std::string("plain", 6));
    E.Offer(Data);
    EXPECT_EQ(ShouldPasteHTML(&E.Editor), C.TakesHtml);
    TrvActionPaste Paste;
    Paste.Update(&E.Editor);
    EXPECT_TRUE(Paste.Enabled);
    ASSERT_TRUE(Paste.Execute(&E.Editor));
    EXPECT_EQ(E.Text(), C.Result);
    if (C.TakesHtml) {
      // The word that was bold in the page is bold, and only that.
      TRVEditRVData& D = E.Editor.EditData();
      for (int I = 0; I < D.GetItemCount(); ++I) {
        if (D.GetItemStyle(I) < 0 || D.GetItemTextW(I).empty()) continue;
        EXPECT_EQ(E.Style->TextStyles().Items(D.GetItemStyle(I))->Style.Contains(fsBold), D.GetItemTextW(I) == u"html")
            << Utf16ToUtf8(D.GetItemTextW(I));
      }
    }
  }
}

// An editor that reads only Unicode text gets pasted HTML as Unicode text items: the fragment
// and its styles are converted before they are inserted.
TEST_F(TEditActionTest, PastedHtmlBecomesUnicodeWhenTheEditorReadsOnlyUnicode) {
  TRvHtmlImporter Importer;
  RVASettings().RVHTMLImporter = &Importer;
  TClipEditor E("");
  auto* Read = dynamic_cast<TRVRTFReaderPropertiesImpl*>(E.Editor.GetRTFReadProperties());
  ASSERT_NE(Read, nullptr);
  Read->UnicodeMode = rvruOnlyUnicode;
  // The fragment travels with its styles, as in the desktop's documents.
  E.Editor.SetRVFOptions(E.Editor.GetRVFOptions() | rvfoSaveTextStyles | rvfoSaveParaStyles);
  TDataObject Data;
  Data.Set(RVClipboardFormatRTF, "");
  Data.Set(RVClipboardFormatHTML, HtmlPayload("<b>caf\xC3\xA9</b> words"));
  E.Offer(Data);
  TrvActionPaste Paste;
  ASSERT_TRUE(Paste.Execute(&E.Editor));
  TRVEditRVData& D = E.Editor.EditData();
  std::string Text;
  int Texts = 0;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    if (D.GetItemStyle(I) < 0 || D.GetItemTextW(I).empty()) continue;
    ++Texts;
    Text += Utf16ToUtf8(D.GetItemTextW(I));
    EXPECT_TRUE(E.Style->TextStyles().Items(D.GetItemStyle(I))->Unicode) << I;
  }
  EXPECT_EQ(Texts, 2);
  EXPECT_EQ(Text, "caf\xC3\xA9 words");
  // A page another program wrote (subscript and superscript runs) comes in as Unicode too.
  std::ifstream In(std::string(QUILLAMY_TEST_DATA) + "/import/html/libreoffice_scripts.html", std::ios::binary);
  ASSERT_TRUE(In);
  const std::string Page((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  TClipEditor F("");
  auto* FRead = dynamic_cast<TRVRTFReaderPropertiesImpl*>(F.Editor.GetRTFReadProperties());
  ASSERT_NE(FRead, nullptr);
  FRead->UnicodeMode = rvruOnlyUnicode;
  F.Editor.SetRVFOptions(F.Editor.GetRVFOptions() | rvfoSaveTextStyles | rvfoSaveParaStyles);
  TDataObject Other;
  Other.Set(RVClipboardFormatRTF, "");
  Other.Set(RVClipboardFormatHTML, HtmlPayload(Page.substr(Page.find("<p>"), Page.find("</body>") - Page.find("<p>"))));
  F.Offer(Other);
  ASSERT_TRUE(Paste.Execute(&F.Editor));
  TRVEditRVData& FD = F.Editor.EditData();
  Text.clear();
  for (int I = 0; I < FD.GetItemCount(); ++I) {
    if (FD.GetItemStyle(I) < 0) continue;
    Text += Utf16ToUtf8(FD.GetItemTextW(I));
    EXPECT_TRUE(F.Style->TextStyles().Items(FD.GetItemStyle(I))->Unicode) << I;
  }
  EXPECT_EQ(Text, "Water is H2O and E = mc2.");
}

TEST_F(TEditActionTest, MalformedPayloadsChangeNothing) {
  TRvHtmlImporter Importer;
  RVASettings().RVHTMLImporter = &Importer;
  const std::string Block = MakeNativeBlock("-8 1 0\r\n");
  struct TCase {
    const char* Name;
    uint32_t Format;
    std::string Payload;
  } Cases[] = {
      {"empty native block", RVClipboardFormatRVF, ""},
      {"truncated native block", RVClipboardFormatRVF, Block.substr(0, Block.size() - 3)},
      {"HTML without header", RVClipboardFormatHTML, "<html><body>x</body></html>"},
      {"HTML without body", RVClipboardFormatHTML, HtmlPayload("", "<html><head><title>t</title></head>", "</html>")},
      {"HTML cut short", RVClipboardFormatHTML, HtmlPayload("x").substr(0, 120)},
      {"HTML offsets past the end", RVClipboardFormatHTML,
       "Version:0.9\r\nStartHTML:10\r\nEndHTML:99999\r\nStartFragment:20\r\nEndFragment:30\r\n"},
  };
  for (const TCase& C : Cases) {
    TClipEditor E("abc");
    const std::string Before = E.RVF();
    TDataObject Data;
    Data.Set(C.Format, C.Payload);
    if (C.Format == RVClipboardFormatHTML) Data.Set(RVClipboardFormatRTF, "");
    E.Offer(Data);
    TrvActionPaste Paste;
    Paste.Execute(&E.Editor);
    EXPECT_EQ(E.RVF(), Before) << C.Name;
    EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugNone) << C.Name;
  }
}

TEST_F(TEditActionTest, PasteSpecialListsTheClipboardsFormatsInOrder) {
  TfrmRVList Form;
  Form.FormCreate();
  TDataObject Data;
  Data.Set(CF_UNICODETEXT, Utf16ToRawLE(u"x"));
  Data.Set(CF_TEXT, "x");
  Data.Set(RVClipboardFormatHTML, HtmlPayload("x"));
  Form.PreparePasteSpecial("Ours", Data, false);
  EXPECT_EQ(Form.Caption, "Paste Special");
  EXPECT_EQ(Form.Label1->Caption, "&Paste as:");
  EXPECT_EQ(Form.lst->Items, (std::vector<std::string>{"Text", "Unicode text"}));
  EXPECT_EQ(Form.lst->ItemIndex, 0);
  EXPECT_EQ(Form.ChosenCode(), rvpfText);
  Data.Set(RVClipboardFormatRVF, "x");
  Data.Set(RVClipboardFormatRTF, "x");
  Data.Set(CF_DIB, "x");
  Data.Set(CF_ENHMETAFILE, "x");
  Form.PreparePasteSpecial("Ours", Data, true);
  EXPECT_EQ(Form.lst->Items, (std::vector<std::string>{"Ours", "Rich text format", "HTML format", "Text",
                                                       "Unicode text", "Bitmap picture", "Metafile picture"}));
  EXPECT_EQ(Form.Codes(), (std::vector<int>{1, 2, 7, 3, 4, 5, 6}));
  Form.PreparePasteSpecial("Ours", TDataObject{}, true);
  EXPECT_TRUE(Form.lst->Items.empty());
  EXPECT_EQ(Form.ChosenCode(), 0);
}

TEST_F(TEditActionTest, PasteSpecialPastesTheChosenFormat) {
  TRVScriptedDialogRunner Runner;
  SetDialogRunner(&Runner);
  TClipEditor E("");
  TDataObject Data;
  Data.Set(CF_TEXT, std::string("eight", 6));
  Data.Set(CF_UNICODETEXT, Utf16ToRawLE(u"wide\0"));
  E.Offer(Data);
  TrvActionPasteSpecial Special;
  Runner.PushForm("TfrmRVList", {"lst=#1"}, mrOk);
  ASSERT_TRUE(Special.Execute(&E.Editor));
  EXPECT_EQ(E.Text(), "wide");
  // A double click on an item pastes it as OK would.
  Runner.PushForm("TfrmRVList", {"lst=#0", "!!lst"}, mrCancel);
  ASSERT_TRUE(Special.Execute(&E.Editor));
  EXPECT_EQ(E.Text(), "wideeight");
  // Cancel pastes nothing; an empty clipboard shows no dialog.
  Runner.PushForm("TfrmRVList", {}, mrCancel);
  Special.Execute(&E.Editor);
  EXPECT_EQ(E.Text(), "wideeight");
  E.Offer(TDataObject{});
  Special.Update(&E.Editor);
  EXPECT_FALSE(Special.Enabled);
  SetDialogRunner(nullptr);
  EXPECT_EQ(Runner.Log().size(), 3u);
}

}  // namespace
}  // namespace quillamy::test
