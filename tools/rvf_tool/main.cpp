// rvf-tool: looks inside RVF files and rewrites them.
//   rvf-tool dump FILE                      items, styles, layout and warnings
//   rvf-tool roundtrip IN OUT [--binary|--hex]
//   rvf-tool export IN.rvf OUT.rtf             the document as RTF
//   rvf-tool export IN.rvf OUT.html|OUT.txt [options], import-text IN.txt OUT.rvf
//                                           (see html_text_commands.h)
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "model/rv_background.h"
#include "model/rv_data.h"
#include "model/rv_layout_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_marker_list.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rvf_funcs.h"
#include "model/rvf_options.h"
#include "platform/base/string_list.h"
#include "platform/graphics/graphic.h"
#include "tables/rv_table_item.h"
#include "tools/rvf_tool/html_text_commands.h"
#include "tools/tool_help.h"

namespace quillamy {
namespace {

// A document as a control holds one: its own style sheet, options, warnings and properties.
class TToolData : public TCustomRVData {
 public:
  // The style sheet is borrowed, not owned: whoever makes this object keeps the sheet alive
  // longer. Main does so by declaring Style before D.
  explicit TToolData(TRVStyle* Style) : Style_(Style) {}
  TRVOptions GetOptions() const override { return rvoTagsArePChars; }
  TRVStyle* GetRVStyle() const override { return Style_; }
  // One field serves reading and writing. Main puts the load options in it before a read and
  // replaces them with the save options before writing RVF.
  TRVFOptions GetRVFOptions() const override { return Options; }
  void SetRVFOptions(TRVFOptions Value) override { Options = Value; }
  TRVFWarnings GetRVFWarnings() const override { return Warnings; }
  void SetRVFWarnings(TRVFWarnings Value) override { Warnings = Value; }
  TStringList* GetDocProperties() override { return &Props; }
  uint16_t GetFlags() const override { return 0x0100; }
  // The flags are fixed: a value set here is dropped, and GetFlags goes on answering the same
  // number.
  void SetFlags(uint16_t) override {}
  // There is no control behind this document to pass these requests to, so they do nothing and
  // leave their arguments as they came.
  void DoURLNeeded(int, std::string&) override {}
  void DoControlAction(TRVControlAction, int, TControl*&) override {}
  // A hyperlink's target is its item's string tag, as the editor stores it; its hint goes
  // with it (a title in HTML, a field switch in RTF).
  void DoWriteHyperlink(int, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat, std::string& Target,
                        std::string& Extras) override {
    // ItemNo counts within the RVData passed in, which need not be this object, so the tag and the
    // hint are both fetched from there.
    const TRVTag& Tag = RVData->GetItemTag(ItemNo);
    // With a tag that is not a string, Target stays as the caller set it; likewise Extras when the
    // item has no hint.
    if (Tag.IsString()) Target = Tag.AsString();
    std::string Hint;
    if (RVData->GetItemExtraStrProperty(ItemNo, rvspHint, Hint)) Extras = FormatHintAttribute(SaveFormat, Hint);
  }
  // The list is made on demand by Markers_, which also drops it, so callers do not delete what
  // they get here.
  TRVMarkerList* GetMarkers(bool AllowCreate) override { return Markers_.Get(AllowCreate); }
  void DestroyMarkers() override { Markers_.Destroy(); }

  TRVFOptions Options = 0;
  TRVFWarnings Warnings = 0;
  TStringList Props;

 private:
  TRVStyle* Style_;
  TRVRootMarkers Markers_;
};

// The last three options let a file with unknown styles, pictures or controls still load; what was
// changed or left out then shows up as warning bits, which PrintWarnings puts into words.
constexpr TRVFOptions LoadAll = rvfoLoadBack | rvfoLoadLayout | rvfoLoadDocProperties | rvfoConvUnknownStylesToZero |
                                rvfoIgnoreUnknownPicFmt | rvfoIgnoreUnknownCtrls;
// Binary is not among these, so RVF is written as hex unless roundtrip adds rvfoSaveBinary.
constexpr TRVFOptions SaveAll = rvfoSavePicturesBody | rvfoSaveControlsBody | rvfoSaveBack | rvfoSaveTextStyles |
                                rvfoSaveParaStyles | rvfoSaveLayout | rvfoSaveDocProperties;

// Answers the exit status, so that a command can report and leave in one statement.
int Fail(const std::string& Message) {
  std::cerr << "rvf-tool: " << Message << "\n";
  return 1;
}

// "cannot read FILE: what the reader says" (line and byte offset for RVF).
std::string WithCause(const std::string& Message, const TCustomRVData& D) {
  return D.GetLastFileError().empty() ? Message : Message + ": " + D.GetLastFileError();
}

// A read that went through but changed or left out something says so, one line each.
void PrintWarnings(const std::string& FileName, TRVFWarnings Warnings) {
  // Several bits can be set at once, and each one found prints its own line, in table order. A bit
  // without a row here prints nothing, so a new warning needs a row to be seen.
  static const std::pair<TRVFWarnings, const char*> Texts[] = {
      {rvfrwPictureClassUnknown, "pictures of a format this program does not know were left out"},
      {rvfrwControlNotLoaded, "controls that could not be created were left out"},
      {rvfrwStyleIndexUnknown, "references to styles the file does not have were changed to style 0"},
      {rvfrwImageIndexTooLarge, "image numbers beyond their image list were changed"},
      {rvfrwTextMadeUnicode, "8-bit text was converted to Unicode for its style"},
      {rvfrwTextMadeAnsi, "Unicode text was converted to 8-bit for its style (characters may be lost)"},
      {rvfrwPictureDataInvalid, "damaged pictures were replaced by a stand-in"},
      {rvfrwStylePropertyUnknown, "style properties this program does not know were skipped"},
  };
  for (const auto& [Bit, Text] : Texts)
    if (Warnings & Bit) std::cerr << "rvf-tool: warning: " << FileName << ": " << Text << "\n";
}

// Prints styles first, then document settings, then items, because the items refer to styles by
// the indexes printed with them.
void Dump(TToolData& D, const TRVLayoutInfo& Layout, const TRVBackground& Back, TColor Color) {
  const TRVStyle* S = D.GetRVStyle();
  std::cout << "text styles: " << S->TextStyles().Count() << "\nparagraph styles: " << S->ParaStyles().Count() << "\n";
  for (int I = 0; I < S->TextStyles().Count(); ++I) {
    const TFontInfo* F = S->TextStyles().Items(I);
    // The int conversions make sets, enumerations and small types print as numbers rather than as
    // characters.
    std::cout << "text style " << I << " \"" << F->GetStyleName() << "\": " << F->FontName << " " << F->Size
              << " style " << int(F->Style.Bits()) << " color " << F->Color << " charset " << int(F->Charset)
              << (F->Unicode ? " unicode" : "") << (F->Jump ? " jump" : "") << "\n";
  }
  for (int I = 0; I < S->ParaStyles().Count(); ++I) {
    const TParaInfo* P = S->ParaStyles().Items(I);
    std::cout << "paragraph style " << I << " \"" << P->GetStyleName() << "\": align " << int(P->Alignment)
              << " indents " << P->FirstIndent << " " << P->LeftIndent << " " << P->RightIndent << " tabs "
              << P->Tabs().Count() << " default text style " << P->DefStyleNo << "\n";
  }
  for (int I = 0; I < S->ListStyles().Count(); ++I) {
    const TRVListInfo* L = S->ListStyles().Items(I);
    std::cout << "list style " << I << " \"" << L->GetStyleName() << "\": levels " << L->Levels().Count() << " id "
              << L->GetListID() << "\n";
  }
  // A missing picture and an empty one both count as none; the pointer is tested first, since
  // GetEmpty is called through it.
  std::cout << "color: " << Color << " background style: " << int(Back.Style)
            << ((Back.Image && !Back.Image->GetEmpty()) ? " with picture" : "") << "\n";
  // Without this test a file that has no layout would show default margins as if they had been
  // stored in it.
  if (Layout.WasRead)
    std::cout << "layout: margins " << Layout.LeftMargin << " " << Layout.TopMargin << " " << Layout.RightMargin << " "
              << Layout.BottomMargin << " text width " << Layout.MinTextWidth << ".." << Layout.MaxTextWidth << " bidi "
              << int(Layout.BiDiMode) << "\n";
  for (int I = 0; I < D.Props.Count(); ++I) std::cout << "property: " << D.Props.Strings(I) << "\n";
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const TCustomRVItemInfo* It = D.GetItem(I);
    // A style number of 0 or more marks a text item and indexes the text styles; negative numbers
    // mark other kinds, which are shown by class name. Text is printed as hex of its raw form, so
    // line breaks, control characters and two-byte text cannot break up the one line per item.
    std::cout << I << ": style " << It->StyleNo << " para " << It->ParaNo << " options " << int(It->ItemOptions);
    if (It->Checkpoint) std::cout << " checkpoint \"" << It->Checkpoint->Name << "\"";
    if (It->StyleNo >= 0)
      std::cout << " text " << RVFStringToHex(D.GetItemTextRaw(I));
    else
      std::cout << " " << It->ClassName();
    // The cast answers null for anything but a list marker, so other items end their line here.
    // Reset decides the word before the start number: "restart" when it is set, "start" when not.
    if (const auto* M = dynamic_cast<const TRVMarkerItemInfo*>(It))
      std::cout << " list " << M->ListNo << " level " << M->Level << (M->Reset ? " restart " : " start ")
                << M->StartFrom << " number " << M->Counter << " text " << RVFStringToHex(M->DisplayString);
    std::cout << "\n";
  }
  // A checkpoint that stands after the last item belongs to no item, so the loop above cannot show
  // it.
  if (D.PendingCheckpoint()) std::cout << "end checkpoint \"" << D.PendingCheckpoint()->Name << "\"\n";
  // This is the whole bit set as a number, so it also shows bits that PrintWarnings has no text
  // for.
  std::cout << "warnings: " << int(D.Warnings) << "\n";
}

// A command runs only when its name, argument count and, for export, output extension all match;
// anything else falls through to the usage message at the end. The exit status is 0 on success and
// 1 on failure.
int Main(int Argc, char** Argv) {
  const std::string Usage =
      "usage: rvf-tool dump FILE | rvf-tool roundtrip IN OUT [--binary|--hex]"
      " | rvf-tool export IN.rvf OUT.rtf|OUT.html|OUT.txt [--css] [--xhtml] [--utf8] [--unicode]"
      " | rvf-tool import-text IN.txt OUT.rvf";
  // Argc counts the program's own name, so 3 means a command and one file, the least that a
  // command needs. Past this point Argv[1] and Argv[2] exist.
  if (Argc < 3) return Fail(Usage);
  // Like the application, the tool knows every picture format we have.
  RegisterEngine();
  const std::string Command = Argv[1];
  TRVStyle Style;
  TToolData D(&Style);
  // Must be set before Load, as the reader takes its options from D.
  D.Options = LoadAll;
  TRVLayoutInfo Layout;
  TRVBackground Back(false);
  // clNone stands for "no colour given" and is what the exports see if the file does not set one.
  TColor Color = clNone;
  // Fills D, Color, Back and Layout together. Warnings are printed only after a successful read;
  // on failure the caller reports through CannotRead, which adds the cause D recorded.
  const auto Load = [&](const char* FileName) {
    if (!D.LoadRVF(FileName, Color, &Back, &Layout)) return false;
    PrintWarnings(FileName, D.Warnings);
    return true;
  };
  const auto CannotRead = [&](const char* FileName) {
    return Fail(WithCause(std::string("cannot read ") + FileName, D));
  };
  const auto CannotWrite = [&](const char* FileName) {
    return Fail(WithCause(std::string("cannot write ") + FileName, D));
  };
  if (Command == "dump" && Argc == 3) {
    if (!Load(Argv[2])) return CannotRead(Argv[2]);
    Dump(D, Layout, Back, Color);
    return 0;
  }
  if (Command == "roundtrip" && (Argc == 4 || Argc == 5)) {
    bool Binary = false;
    // The mode is checked before the file is read, so a mistyped option costs no work and leaves
    // no output. Leaving it out means the same as --hex.
    if (Argc == 5) {
      const std::string Mode = Argv[4];
      if (Mode == "--binary")
        Binary = true;
      else if (Mode != "--hex")
        return Fail(Usage);
    }
    if (!Load(Argv[2])) return CannotRead(Argv[2]);
    // Replaces the load options, which contain none of the save bits; without this the styles,
    // pictures and layout would not be asked for in the output.
    D.Options = SaveAll | (Binary ? rvfoSaveBinary : 0);
    // The layout goes along only if the input had one, so a round trip does not add default
    // margins to a file without them.
    if (!D.SaveRVF(Argv[3], false, Color, &Back, Layout.WasRead ? &Layout : nullptr)) return CannotWrite(Argv[3]);
    return 0;
  }
  // export IN.rvf OUT.rtf
  if (Command == "export" && Argc == 4 && std::filesystem::path(Argv[3]).extension() == ".rtf") {
    if (!Load(Argv[2])) return CannotRead(Argv[2]);
    // An empty document is refused before SaveRTF, so no output file is made for it.
    if (D.GetItemCount() == 0) return Fail(std::string("nothing to export: ") + Argv[2] + " is empty");
    // A document without a colour of its own is exported with the window colour; one that has a
    // colour keeps it.
    if (!D.SaveRTF(Argv[3], false, Color == clNone ? clWindow : Color, &Back)) return CannotWrite(Argv[3]);
    return 0;
  }
  // HTML and plain text (html_text_commands.cpp).
  if (Command == "export" && Argc >= 4 && rvf_tool::IsHTMLOrTextFile(Argv[3])) {
    if (!Load(Argv[2])) return CannotRead(Argv[2]);
    // Options start after the output name. With Argc = 4 both pointers are equal and the list is
    // empty, which is valid.
    const std::string Error =
        rvf_tool::ExportHTMLOrText(D, Color, Back, Layout, Argv[3], std::vector<std::string>(Argv + 4, Argv + Argc));
    return Error.empty() ? 0 : Fail(Error);
  }
  if (Command == "import-text" && Argc == 4) {
    const std::string Error = rvf_tool::ImportText(D, Argv[2]);
    if (!Error.empty()) return Fail(Error);
    // The text is already in D, so the options can change over to saving now. Plain text carries
    // no background or layout, hence the empty arguments below.
    D.Options = SaveAll;
    return D.SaveRVF(Argv[3], false, clNone, nullptr, nullptr) ? 0 : CannotWrite(Argv[3]);
  }
  return Fail(Usage);
}

}  // namespace
}  // namespace quillamy

// Help is answered before Main, so it needs neither a full set of arguments nor the engine's
// registration.
int main(int Argc, char** Argv) {
  if (quillamy::AnswersHelp(
          Argc, Argv,
          "usage: rvf-tool dump FILE | rvf-tool roundtrip IN OUT [--binary|--hex] | rvf-tool export IN.rvf "
          "OUT.rtf|OUT.html|OUT.txt [--css] [--xhtml] [--utf8] [--unicode] | rvf-tool import-text IN.txt OUT.rvf"))
    return 0;

  // An exception from a command becomes a message in the same form as Fail's, with the same status
  // 1, instead of ending the program abnormally.
  try {
    return quillamy::Main(Argc, Argv);
  } catch (const std::exception& E) {
    std::cerr << "rvf-tool: " << E.what() << "\n";
    return 1;
  }
}
