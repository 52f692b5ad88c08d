/*
 * Carries out the insert commands for files, text, pictures, horizontal lines, symbols and
 * hyperlinks. Each action's UpdateTarget decides whether it is enabled, and its ExecuteTarget gets
 * the input from a dialog or an event handler and hands it to the editor. A file goes through a
 * check of its content, which may change the chosen format, before the matching reader gets it.
 * Symbols and links need a text style of their own: a matching one is reused, or else a new one is
 * added to the editor's list. What the user chose is kept in the action as the start for the next
 * run.
 */
#include "commands/insert_actions.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/action_registry.h"
#include "commands/dialog_runner.h"
#include "commands/hyperlink_dialogs.h"
#include "commands/symbol_dialog.h"
#include "editing/rv_edit_face.h"
#include "editing/rv_editor.h"
#include "editing/rv_undo_group_types.h"
#include "import/document_kind.h"
#include "import/document_normaliser.h"
#include "import/html_importer.h"
#include "import/rtf_picture_data.h"
#include "import/text_converters.h"
#include "layout/rv_document_face.h"
#include "layout/rv_items_change.h"
#include "layout/rv_report_helper.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/code_pages.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/base/swallowed.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/graphic.h"
#include "platform/host/message_beep.h"

namespace quillamy {

namespace {

namespace fs = std::filesystem;

// The system's reason why the file cannot be opened for reading ("Permission denied"); empty
// when it can. Opened without waiting: a FIFO would wait for a writer.
std::string UnreadableReason(const std::string& FileName) {
  // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal, and
  // O_CLOEXEC keeps the descriptor out of programs started in the meantime.
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0) return std::strerror(errno);
  ::close(Fd);
  return {};
}

// As large a picture file as a document may bring in.
constexpr int64_t MaxPictureFileBytes = int64_t(256) << 20;

// The insert commands stay off while a block of table cells is selected.
bool NoCellBlock(TCustomViruZoviEdit* Editor) {
  // No editor counts as not allowed, so callers need no null test of their own.
  return Editor && DocumentFace(*Editor->GetInnermostEditor()).PartialSelectedItem() == nullptr;
}

void UpdateInsert(TrvAction& Action, TControl* Target) {
  // The qualified name runs the base class's version. A virtual call would come back here through
  // the action's own UpdateTarget, without end.
  Action.TrvAction::UpdateTarget(Target);
  if (Action.Enabled) Action.Enabled = NoCellBlock(Action.GetControl(Target));
}

bool ReadWholeFile(const fs::path& FileName, std::string& Bytes) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return false;
  std::ostringstream S;
  // With an empty file this sets failbit on S because no character was copied. S is not tested, so
  // the result is true with empty Bytes.
  S << In.rdbuf();
  Bytes = S.str();
  return !In.bad();
}

// One empty text paragraph (a new document) or nothing.
bool IsEmptyDocument(TCustomRVData& D) {
  // The style is tested before the text: a style number below zero marks an item that is not text,
  // such as a picture or a table.
  return D.GetItemCount() == 0 || (D.GetItemCount() == 1 && D.GetItemStyle(0) >= 0 && D.GetItemTextW(0).empty());
}

// An HTML file read into a windowless document over copies of the editor's styles, then
// inserted as RVF, so the editor receives it as one insertion.
[[nodiscard]] bool InsertHTMLFile(TCustomViruZoviEdit* Editor, const std::string& FileName) {
  TRvHtmlImporter* Importer = RVASettings().RVHTMLImporter.Get();
  if (!Importer) return false;
  std::string Bytes;
  if (!ReadWholeFile(FileName, Bytes)) return false;
  // Styles that the import adds land in this copy, not in the editor's lists. It is declared
  // before Hidden so that it outlives the document that points to it.
  TRVStyle Style;
  if (TRVStyle* Source = Editor->GetStyle()) {
    Style.TextStyles().Assign(&Source->TextStyles());
    Style.ParaStyles().Assign(&Source->ParaStyles());
    Style.ListStyles().Assign(&Source->ListStyles());
    Style.DefCodePage = Source->DefCodePage;
  }
  TRVReportHelper Hidden;
  TReportViruZovi& Doc = Hidden.GetViruZovi();
  Doc.Style = &Style;
  Doc.Options = Editor->GetOptions();
  Doc.RVFOptions = Editor->GetRVFOptions();
  TCustomRVData* SavedTarget = Importer->RVData;
  const std::string SavedBase = Importer->BasePath;
  // The importer belongs to the settings and outlives this call, so it must not keep a pointer to
  // the local document. The guard is declared after Hidden and therefore runs before the document
  // goes, on each return and on an exception.
  TScopeGuard Restore([&] {
    Importer->RVData = SavedTarget;
    Importer->BasePath = SavedBase;
  });
  Importer->RVData = &Doc.RVData();
  const fs::path Folder = fs::path(FileName).parent_path();
  // Relative names in the page are resolved against its own folder: "docs/page.html" gives
  // "docs/", and a bare "page.html" gives "./".
  Importer->BasePath = Folder.empty() ? std::string("./") : Folder.string() + "/";
  try {
    Importer->LoadHtml(Bytes);
    NormalizeRVData(&Doc.RVData());
    // The empty line that keeps blocks apart would stand above the text of an empty document,
    // which an RTF file's text replaces.
    if (IsEmptyDocument(*Editor->GetRVData())) DropLeadingEmptyLines(Doc.RVData());
    TMemoryStream Stream;
    if (!Doc.RVData().SaveRVFToStream(Stream, false, clNone, nullptr, nullptr)) return false;
    // Saving leaves the position at the end of the stream; without the rewind nothing would be
    // read.
    Stream.SetPosition(0);
    return Editor->InsertRVFFromStream(Stream);
  } catch (const std::exception&) {
    // The exception ends here as a plain failure, so that InsertFile still gets to reformat the
    // document and restore the caret.
    ReportSwallowed(std::current_exception(), "insert HTML");
    return false;
  }
}

bool IsLinkText(TCustomViruZoviEdit* Editor, int ItemNo) {
  const int32_t S = Editor->GetItemStyle(ItemNo);
  // The test for S >= 0 comes first because S is used as an index into the text styles.
  return S >= 0 && Editor->GetStyle()->TextStyles().Items(S)->Jump;
}

bool IsPicture(int32_t Style) { return Style == rvsPicture || Style == rvsHotPicture; }

// A document type chosen for a file whose content is another kind: the content decides, as it
// does for the publisher (a page saved under .rtf is HTML; a .docx chosen as RTF goes to the
// converter of its extension). Text and converter choices are the user's to make.
TrvFileImportFilter FormatOfContent(const std::string& FileName, TrvFileImportFilter Chosen,
                                    TRVOfficeConverter* Converter, int& SubIndex) {
  if (Chosen != ffiRVF && Chosen != ffiRTF && Chosen != ffiHTML) return Chosen;
  std::ifstream In(FileName, std::ios::binary);
  std::string Head(InputKindHeadSize, '\0');
  In.read(Head.data(), static_cast<std::streamsize>(Head.size()));
  // A file shorter than the buffer leaves zero bytes at its end, which must not be taken for
  // content. A file that could not be opened gives an empty head.
  Head.resize(static_cast<size_t>(std::max<std::streamsize>(In.gcount(), 0)));
  switch (DetectInputKind(Head, FileName)) {
    case ikRTF:
      return ffiRTF;
    case ikRVF:
      return ffiRVF;
    case ikHTML:
      // Without an importer HTML could not be read at all, so the user's choice stands.
      return RVASettings().RVHTMLImporter ? ffiHTML : Chosen;
    case ikText:
      // Content that is neither RTF, RVF nor HTML may still have a converter for its file name.
      // SubIndex is changed only here, together with the format it belongs to; without a converter
      // object the index is -1 and the choice stands.
      if (const int Index = Converter ? Converter->FindImportConverter(FileName) : -1; Index >= 0) {
        SubIndex = Index;
        return ffiOfficeConverters;
      }
      return Chosen;
    case ikProject:
      break;
  }
  return Chosen;
}

}  // namespace

// ---- Insert File ----

TrvActionInsertFile::TrvActionInsertFile() { MessageID = 56; }

void TrvActionInsertFile::UpdateTarget(TControl* Target) { UpdateInsert(*this, Target); }

// Asks for a file, inserts it and explains a failure. The converter object lives to the end of the
// method, since its error and messages are read after InsertFile returns.
void TrvActionInsertFile::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* Editor = GetControl(Target);
  if (!Editor) return;
  // Stays null when the filter offers no converters; the calls below accept that.
  std::unique_ptr<TRVOfficeConverter> Converter;
  if (Filter & FileFilterBit(ffiOfficeConverters)) {
    Converter = std::make_unique<TRVOfficeConverter>();
    Converter->ExcludeHTMLImportConverter = true;
    Converter->ExtensionsInFilter = true;
    Converter->OnConverting = OnConverting;
    Converter->OnConverted = OnConverted;
  }
  std::vector<int> Formats;
  TRVFileDialog Dialog;
  std::string Filters;
  // Formats records what the entries of the filter text stand for, and GetImportFormat later uses
  // it to turn the chosen entry back into a format.
  BuildImportFilter(Filter, Formats, RVASettings().RVFFilter, Filters, Converter.get(), CustomFilter);
  Dialog.Filter = LanguageToUnicode(Filters);
  Dialog.DefaultExt = RVASettings().DefaultExt;
  Dialog.FileMustExist = true;
  Dialog.Title = LanguageToUnicode(DialogTitle.empty() ? CaptionToDialogTitle(LanguageMessage(56)) : DialogTitle);
  Dialog.FilterIndex = FilterIndex;
  Dialog.FileName = LastFileName;
  Dialog.InitialDir = InitialDir;
  // Cancelling leaves the remembered filter and file name as they were.
  if (!ExecuteFileDialog(Dialog)) return;
  FilterIndex = Dialog.FilterIndex;
  TrvFileImportFilter Format = ffiRVF;
  int SubIndex = 0;
  // The dialog counts its filters from 1 and this call from 0, so the third entry is passed as 2.
  GetImportFormat(Formats, Dialog.FilterIndex - 1, Format, SubIndex);
  if (InsertFile(Editor, Dialog.FileName, Format, SubIndex, Converter.get())) {
    if (AutoUpdateFileName) LastFileName = Dialog.FileName;
  } else {
    // A file the system will not let us read says so in the system's words, as Open does; a
    // converter that failed usually says why (a missing filter, a damaged file). That line
    // follows the general reasons, as the publisher prints it.
    std::u16string Text = LanguageMessageUnicode(223);
    // The system's reason goes first: if the file cannot even be opened, what the converter says
    // about it adds nothing.
    std::string Why = UnreadableReason(Dialog.FileName);
    if (Why.empty() && Converter && Converter->ConverterError != 0)
      Why = ConverterErrorLine(Converter->ConverterMessages);
    // The reason may be UTF-8 or in the system's code page, so it is tested before it is turned
    // into UTF-16.
    if (!Why.empty()) Text += u"\r\r" + (IsUtf8(Why) ? Utf8ToUtf16(Why) : CodePageToUnicode(Why, GetACP()));
    RVAMessageBox(Text, mtError, mbOK, LanguageMessageUnicode(222));
  }
}

bool TrvActionInsertFile::InsertFile(TCustomViruZoviEdit* Editor, const std::string& FileName,
                                     TrvFileImportFilter Format, int SubIndex, TRVOfficeConverter* Converter) {
  // Only a regular file is read: opening a FIFO would wait for a writer for ever, and a device
  // or a folder holds no document. The caller says the file could not be loaded.
  std::error_code Ec;
  // With the error code argument a missing file gives false instead of an exception.
  if (!fs::is_regular_file(FileName, Ec)) return false;
  TPictureImportScope Pictures(this, Editor);
  // May change both Format and SubIndex, so it has to come before the switch that uses them.
  Format = FormatOfContent(FileName, Format, Converter, SubIndex);
  // (The place is kept outside table cells only: a cell editor has its own.)
  TRVEditFace Data = EditFace(*Editor);
  // The value -1 stands for a caret in a table cell, and the restoring step below then leaves it
  // alone.
  const int CaretItem = Editor->GetInnermostEditor() == Editor ? Data.GetCaretItemNo() : -1;
  const int CaretOffset = Data.GetCaretOffset(), Count = Editor->Document().GetItemCount();
  bool Ok = false;
  switch (Format) {
    case ffiRVF:
      Ok = Editor->InsertRVFFromFile(FileName);
      break;
    case ffiRTF:
      Ok = Editor->InsertRTFFromFile(FileName);
      break;
    case ffiTextANSI:
      Ok = Editor->InsertTextFromFile(FileName);
      break;
    case ffiTextUnicode:
      Ok = Editor->InsertTextFromFileW(FileName);
      break;
    case ffiTextAuto:
      // Kind 1 goes to the wide-character reader, any other result to the reader for byte text.
      Ok =
          GetTextFileKind(FileName) == 1 ? Editor->InsertTextFromFileW(FileName) : Editor->InsertTextFromFile(FileName);
      break;
    case ffiCustom: {
      TrvFileSaveFilter Save = ffeCustom;
      // The call takes a save filter as well, which has no use when inserting; Save only fills
      // that place.
      Ok = DoCustomFileOperation(this, Editor, SubIndex, Save, rvafoInsert, FileName);
      break;
    }
    case ffiHTML:
      Ok = InsertHTMLFile(Editor, FileName);
      break;
    case ffiOfficeConverters:
      // A missing converter or a failed conversion leaves Ok false, and the steps for a failed
      // insert follow.
      if (Converter && Converter->ConvertFileToRTF(FileName, SubIndex)) {
        // The conversion has written the stream up to its end, so reading must start over at the
        // beginning.
        Converter->Stream.SetPosition(0);
        Ok = Editor->InsertRTFFromStream(Converter->Stream);
      }
      break;
  }
  // A failed insert may have left part of the file in the document. When it left nothing, the
  // caret goes back to where the person was.
  if (!Ok) {
    // The layout is rebuilt before the caret is set. The item count then tells whether something
    // was left: with 5 items before and 7 now, the old place may no longer be the same text and
    // the caret is not moved.
    DocumentFace(*Editor).ReformatAfterChange(TRVItemsChange::All());
    if (CaretItem >= 0 && Editor->Document().GetItemCount() == Count)
      Data.SetCaretAtItem(CaretItem, CaretOffset, true, false);
  }
  return Ok;
}

// ---- Insert Text ----

void TrvActionInsertText::UpdateTarget(TControl* Target) { UpdateInsert(*this, Target); }

void TrvActionInsertText::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* Editor = GetControl(Target);
  if (!Editor) return;
  // The text comes from the event handler alone, so without one there is nothing to insert and the
  // user hears a beep.
  if (!OnInsertText) {
    MessageBeep(0);
    return;
  }
  std::string Text;
  OnInsertText(this, Editor, Text);
  // A handler that leaves Text empty cancels the insertion without a sound.
  if (!Text.empty()) Editor->InsertText(Text);
}

// ---- Insert Picture ----

TrvActionInsertPicture::TrvActionInsertPicture() { MessageID = 58; }

void TrvActionInsertPicture::UpdateTarget(TControl* Target) { UpdateInsert(*this, Target); }

void TrvActionInsertPicture::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* Editor = GetControl(Target);
  if (!Editor) return;
  TRVFileDialog Dialog;
  Dialog.Picture = true;
  Dialog.Filter = LanguageToUnicode(Filter);
  Dialog.Title = LanguageToUnicode(DialogTitle.empty() ? CaptionToDialogTitle(LanguageMessage(58)) : DialogTitle);
  Dialog.DefaultExt = DefaultExt;
  Dialog.FileMustExist = true;
  Dialog.FilterIndex = FilterIndex;
  Dialog.InitialDir = InitialDir;
  if (!ExecuteFileDialog(Dialog)) return;
  FilterIndex = Dialog.FilterIndex;
  // A file that holds no picture we read (another kind, too large, no regular file) is the
  // user's choice, not a fault: it gets the same message as a damaged picture.
  bool Loaded = false;
  try {
    // A null result means that no picture was read, and Loaded stays false. The limit is 256
    // shifted left by 20, which is 268,435,456 bytes.
    if (std::unique_ptr<TGraphic> Picture = LoadLocalPictureFile(Dialog.FileName, MaxPictureFileBytes)) {
      Loaded = true;
      // An editor that refuses the insertion beeps: the picture itself was read.
      (void)Editor->InsertPicture(StoreFileName ? Dialog.FileName : std::string(), std::move(Picture),
                                  static_cast<TRVVAlign>(VAlign));
    }
  } catch (const std::exception&) {
    // Loaded may already be true if the insertion itself threw, so it is set back and the user
    // still gets the message.
    ReportSwallowed(std::current_exception(), "insert a picture");
    Loaded = false;
  }
  if (!Loaded) RVAMessageBox(LanguageMessageUnicode(224), mtWarning, mbOK, LanguageMessageUnicode(222));
}

// ---- Insert Horizontal Line ----

TrvActionInsertHLine::TrvActionInsertHLine() { MessageID = 60; }

void TrvActionInsertHLine::UpdateTarget(TControl* Target) { UpdateInsert(*this, Target); }

void TrvActionInsertHLine::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* Editor = GetControl(Target);
  if (!Editor) return;
  // An editor that refuses the insertion beeps.
  (void)Editor->GetInnermostEditor()->InsertBreak(Width, static_cast<TRVBreakLineStyle>(0), Color);
}

// ---- Insert Symbol ----

void TrvActionInsertSymbol::UpdateTarget(TControl* Target) { UpdateInsert(*this, Target); }

// Inserts one character in a text style that differs from the current one in font and charset,
// then returns to the current style.
void TrvActionInsertSymbol::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* Editor = GetControl(Target);
  if (!Editor) return;
  {
    TfrmRVInsertSymbol Form;
    // Only after a first OK are there a code, font and charset to start from; before that the form
    // keeps its own defaults.
    if (Chosen) Form.Init(LastCode, LastFontName, LastCharset);
    // The first flag is off for rvisSingleByte only and the second for rvisUnicode only, so any
    // other setting turns both on.
    Form.SetSymbolType(SymbolType != rvisSingleByte, SymbolType != rvisUnicode);
    if (ShowModal(Form) != mrOk) return;
    Form.GetResult(LastCode, LastFontName, LastCharset);
    Chosen = true;
  }
  TFontInfos& Styles = Editor->GetStyle()->TextStyles();
  const int32_t Current = Editor->GetCurTextStyleNo();
  TFontInfo Symbol;
  // Starting from the current style keeps its size, colour and other properties, so the symbol
  // matches the text around it.
  Symbol.Assign(Styles.Items(Current));
  Symbol.FontName = LastFontName;
  Symbol.Charset = LastCharset;
  Symbol.Unicode = LastCharset == 1 || AlwaysInsertUnicode;
  // Typing on after the symbol must not switch this style to another font by itself.
  Symbol.Protection |= rvprDoNotAutoSwitch;
  Symbol.SetStandard(false);
  // An identical style is reused, so inserting the same symbol again does not add one style after
  // another.
  int32_t StyleNo = Styles.FindMatchingStyle(Current, Symbol, RVAllFontInfoProperties);
  if (StyleNo < 0) {
    // The count before the addition is the new style's index: with 12 styles, numbered 0 to 11,
    // the new one gets 12.
    StyleNo = Styles.Count();
    TFontInfo* Added = Styles.Add();
    Added->Assign(&Symbol);
    Added->SetStandard(false);
    // Called once the style is complete, so that whoever is told of it sees its final properties.
    DoAddStyle(this, Added);
  }
  Editor->SetCurTextStyleNo(StyleNo);
  if (Symbol.Unicode)
    Editor->InsertTextW(std::u16string(1, static_cast<char16_t>(LastCode)));
  else
    Editor->InsertText(std::string(1, static_cast<char>(LastCode)));
  // Text typed after the symbol gets the earlier style again.
  Editor->SetCurTextStyleNo(Current);
}

// ---- Insert Hyperlink ----

TrvActionInsertHyperlink::TrvActionInsertHyperlink() { MessageID = 62; }

// A link's target is kept in the item's tag as a string, so the command needs an editor with
// string tags. It is also off when the selection includes a table.
void TrvActionInsertHyperlink::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  if (!Enabled) return;
  try {
    TCustomViruZoviEdit* Editor = GetControl(Target);
    Enabled = NoCellBlock(Editor);
    if (!Enabled) return;
    TCustomViruZoviEdit* Inner = Editor->GetInnermostEditor();
    if (!(Inner->GetOptions() & rvoTagsArePChars)) {
      Enabled = false;
      return;
    }
    int First = -1, Last = -1;
    GetSelectedItemRange(Inner, First, Last);
    // An empty range comes back as -1, and the loop is then skipped.
    for (int I = First; I >= 0 && I <= Last; ++I)
      if (Inner->GetItemStyle(I) == rvsTable) Enabled = false;
  } catch (const std::exception&) {
    // Updating must not fail for the caller, so an exception only turns the command off.
    ReportSwallowed(std::current_exception(), "command update");
    Enabled = false;
  }
}

// Removes line breaks and replaces each space by SpaceFiller: with "%20" as filler, "my page.htm"
// becomes "my%20page.htm".
std::string TrvActionInsertHyperlink::CleanTarget(const std::string& Target) const {
  std::string S;
  for (char C : Target)
    if (C != '\r' && C != '\n') S += C;
  // A filler that itself contains a space could not rid the target of spaces, so the text is left
  // as it is.
  if (SpaceFiller.find(' ') != std::string::npos) return S;
  std::string Out;
  for (char C : S) {
    if (C == ' ')
      Out += SpaceFiller;
    else
      Out += C;
  }
  return Out;
}

// Finds what the command will work on: true means that a selection is to be linked, false that a
// new link is to be inserted. Without a selection it looks for a link at the caret and selects the
// whole of it, so the caret only has to stand in a link to edit it.
bool TrvActionInsertHyperlink::PrepareLinkSelection(TCustomViruZoviEdit* Editor, std::string& Target) {
  TCustomViruZoviEdit* E = Editor->GetInnermostEditor();
  if (!E->SelectionExists()) {
    const int I = E->GetCaretItemNo();
    const int Offs = E->GetCaretOffset();
    const int Count = E->GetItemCount();
    int Chosen = -1;
    if (I >= 0 && I < Count) {
      // The caret between two items belongs to one of them only, so the neighbours are tried as
      // well: the item before when the caret is at the start, the item after when it is at the
      // end. Both must be in the same paragraph.
      if (IsLinkText(E, I))
        Chosen = I;
      else if (I > 0 && E->Document().GetItem(I)->GetContinuesPara() && Offs <= E->GetOffsBeforeItem(I) &&
               IsLinkText(E, I - 1))
        Chosen = I - 1;
      else if (I + 1 < Count && E->Document().GetItem(I + 1)->GetContinuesPara() && Offs >= E->GetOffsAfterItem(I) &&
               IsLinkText(E, I + 1))
        Chosen = I + 1;
      // A picture at the caret is taken only if no text link was found there or next to it.
      if (Chosen < 0 && SetToPictures && IsPicture(E->GetItemStyle(I))) Chosen = I;
    }
    if (Chosen >= 0) {
      E->SetSelectionBounds(Chosen, E->GetOffsBeforeItem(Chosen), Chosen, E->GetOffsAfterItem(Chosen));
      E->Invalidate();
    }
  }
  Target.clear();
  int StartNo = -1, StartOffs = 0, EndNo = -1, EndOffs = 0;
  E->GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
  // Start and end at the same place mean that nothing is selected, even after the search above.
  if (StartNo < 0 || (StartNo == EndNo && StartOffs == EndOffs)) return false;
  bool First = true;
  // Target becomes the tag shared by the selected texts and, with SetToPictures, pictures. Tags
  // "a", "a" and "b" have none in common, so the dialog starts empty. First tells an empty first
  // tag from no tag seen yet.
  for (int I = StartNo; I <= EndNo; ++I) {
    const int32_t S = E->GetItemStyle(I);
    if (!(S >= 0 || (SetToPictures && IsPicture(S)))) continue;
    const std::string Tag = E->GetItemTag(I).AsString();
    if (First) {
      Target = Tag;
      First = false;
    } else if (Tag != Target) {
      Target.clear();
      break;
    }
  }
  return true;
}

bool TrvActionInsertHyperlink::ShowHyperlinkForm(bool InsertNew, std::string& Text, std::string& Target) {
  // A handler replaces the built-in dialog entirely. It may change Text and Target, and cancels by
  // setting Proceed to false.
  if (OnHyperlinkForm) {
    bool Proceed = true;
    OnHyperlinkForm(this, InsertNew, Text, Target, Proceed);
    return Proceed;
  }
  TfrmRVHyp Form;
  Form.LinkColor = Color;
  Form.LinkBackColor = BackColor;
  Form.LinkHoverColor = HoverColor;
  Form.LinkHoverBackColor = HoverBackColor;
  if (!InsertNew) {
    // The words of an existing selection are not edited here, so the box only shows them, or a
    // general message when there are none to show.
    Form.txtText->Enabled = false;
    Form.CtlSetText(*Form.txtText, Text.empty() ? LanguageToUtf8(LanguageMessage(345)) : Text);
    Form.txtText->Color = clBtnFace;
    Form.CtlSetText(*Form.txtTarget, Target);
  }
  // OK depends on whether the text box is enabled and on both texts, which have changed since the
  // constructor's check.
  Form.FormActivate();
  if (ShowModal(Form) != mrOk) return false;
  // The colours are stored in the action, where ConvertStyle takes them from, and the next dialog
  // starts with them.
  Color = Form.LinkColor;
  BackColor = Form.LinkBackColor;
  HoverColor = Form.LinkHoverColor;
  HoverBackColor = Form.LinkHoverBackColor;
  Text = Form.CtlGetText(*Form.txtText);
  Target = Form.CtlGetText(*Form.txtTarget);
  return true;
}

// Turns StyleInfo into a link style when UserData is 1, else back into a plain one. Only the
// properties that Valid admits are touched; the rest of the style stays, so a large bold word
// remains large.
void TrvActionInsertHyperlink::ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo,
                                            int UserData) {
  const bool Make = UserData == 1;
  const TFontInfo* From = ReferenceStyle_;
  // Removing needs the reference style that ApplyLink sets for the time of its conversion; without
  // it there are no plain values to go back to.
  if (!Make && !From) return;
  if (Valid(rvhlJump)) StyleInfo.Jump = Make;
  if (Valid(rvhlColor)) StyleInfo.Color = Make ? Color : From->Color;
  if (Valid(rvhlHoverColor)) StyleInfo.HoverColor = Make ? HoverColor : From->HoverColor;
  if (Valid(rvhlBackColor)) StyleInfo.BackColor = Make ? BackColor : From->BackColor;
  if (Valid(rvhlHoverBackColor)) StyleInfo.HoverBackColor = Make ? HoverBackColor : From->HoverBackColor;
  if (Valid(rvhlCursor)) StyleInfo.JumpCursor = Make ? static_cast<TCursor>(Cursor) : From->JumpCursor;
  struct TBit {
    TRVHyperlinkProperty Property;
    TFontStyle Style;
  };
  for (const TBit& B : {TBit{rvhlBold, fsBold}, TBit{rvhlItalic, fsItalic}, TBit{rvhlUnderline, fsUnderline},
                        TBit{rvhlStrikeout, fsStrikeOut}}) {
    if (!Valid(B.Property)) continue;
    // When making a link the action's own Style decides each attribute, when removing one the
    // reference style does; an attribute that is off is taken away, not just left out.
    const bool On = Make ? (Style & B.Style) != 0 : From->Style.Contains(B.Style);
    if (On)
      StyleInfo.Style.Include(B.Style);
    else
      StyleInfo.Style.Exclude(B.Style);
  }
  if (Make) {
    const TFontInfo* Base = Editor->GetStyle()->TextStyles().Items(StyleNo);
    // Names the plain style that follows the link. Plain style 3 made into a link gets 3; a link
    // style whose next style is already 3 keeps 3, so the chain does not lead to another link.
    StyleInfo.NextStyleNo = Base->Jump ? Base->NextStyleNo : StyleNo;
  } else {
    StyleInfo.NextStyleNo = -1;
  }
}

int32_t TrvActionInsertHyperlink::GetHyperlinkStyleNo(TCustomViruZoviEdit* Editor, int32_t StyleNo) {
  // A negative number asks for the link form of the current text style.
  if (StyleNo < 0) StyleNo = Editor->GetCurTextStyleNo();
  TFontInfos& Styles = Editor->GetStyle()->TextStyles();
  TFontInfo Copy;
  Copy.Assign(Styles.Items(StyleNo));
  ConvertStyle(Editor, Copy, StyleNo, 1);
  int32_t Found = Styles.FindMatchingStyle(StyleNo, Copy, RVAllFontInfoProperties);
  // A style with the same properties already in the list is used again, and nothing is added.
  if (Found >= 0) return Found;
  // Read before Add, the count equals the index that the new style will have.
  Found = Styles.Count();
  TFontInfo* Added = Styles.Add();
  Added->Assign(&Copy);
  Added->SetStandard(false);
  Added->NextStyleNo = StyleNo;
  DoAddStyle(this, Added);
  return Found;
}

// Applies the target to the selection in two passes, first the text styles and then pictures and
// tags. An empty target removes the link in both.
void TrvActionInsertHyperlink::ApplyLink(TCustomViruZoviEdit* Editor, const std::string& Target) {
  Editor->BeginUndoGroup(rvugTag);
  Editor->SetUndoGroupMode(true);
  // Group mode ends on each way out, also after an exception, so later edits do not join this undo
  // group.
  TScopeGuard Leave([Editor] { Editor->SetUndoGroupMode(false); });
  // Text style 0 supplies the plain look that removed links return to. The guard below clears the
  // pointer as soon as the conversion ends.
  ReferenceStyle_ = Editor->GetStyle()->TextStyles().Items(0);
  {
    TScopeGuard Clear([this] { ReferenceStyle_ = nullptr; });
    ApplyConversion(Editor, Target.empty() ? 0 : 1);
  }
  TCustomViruZoviEdit* E = Editor->GetInnermostEditor();
  int First = -1, Last = -1;
  // The range is read after the conversion, so that the numbers fit the items as they are now.
  GetSelectedItemRange(E, First, Last);
  for (int I = First; I >= 0 && I <= Last; ++I) {
    const int32_t S = E->GetItemStyle(I);
    // Pictures have no text style to convert; they become links by a change of item type, and lose
    // the link by the reverse.
    if (SetToPictures && Valid(rvhlJump)) {
      if (S == rvsPicture && !Target.empty())
        E->ConvertToHotPicture(I);
      else if (S == rvsHotPicture && Target.empty())
        E->ConvertToPicture(I);
    }
    // The style is read again because the item's type may just have changed.
    const int32_t Now = E->GetItemStyle(I);
    // Other items, such as tables, keep their tags. Removing the link writes an empty tag.
    if (Now >= 0 || (SetToPictures && IsPicture(Now))) E->ChangeItemTag(I, Target.empty() ? TRVTag() : TRVTag(Target));
  }
}

void TrvActionInsertHyperlink::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* Editor = GetControl(Target);
  if (!Editor) return;
  std::string LinkTarget;
  // This must come before the text is read: it may select the link at the caret, and that
  // selection supplies Text below.
  const bool InsertNew = !PrepareLinkSelection(Editor, LinkTarget);
  // The link's text is the user's own: it goes through the dialog and into the item as Unicode.
  std::string Text =
      Utf16ToUtf8(RawUnicodeToWideString(DocumentFace(*Editor->GetInnermostEditor()).GetSelectedText(true)));
  // A text over several lines does not fit the one-line box; emptied, it makes the form show its
  // general message instead.
  if (Text.find_first_of("\r\n") != std::string::npos) Text.clear();
  if (!ShowHyperlinkForm(InsertNew, Text, LinkTarget)) return;
  const int32_t Saved = Editor->GetCurTextStyleNo();
  if (InsertNew) {
    // The new text takes the current style at the time of insertion, so the link style is made
    // current first and the saved one is restored at the end.
    Editor->SetCurTextStyleNo(GetHyperlinkStyleNo(Editor, -1));
    // An editor that refuses the insertion beeps.
    (void)Editor->InsertTextWithTagW(Utf8ToUtf16(Text), TRVTag(CleanTarget(LinkTarget)));
  } else {
    // Text is not passed on: for a selection only the target and the look change, never the words.
    ApplyLink(Editor, CleanTarget(LinkTarget));
  }
  Editor->SetCurTextStyleNo(Saved);
}

void RegisterInsertActions() {
  RegisterActionClass<TrvActionInsertFile>();
  RegisterActionClass<TrvActionInsertText>();
  RegisterActionClass<TrvActionInsertPicture>();
  RegisterActionClass<TrvActionInsertHLine>();
  RegisterActionClass<TrvActionInsertSymbol>();
  RegisterActionClass<TrvActionInsertHyperlink>();
}

}  // namespace quillamy
