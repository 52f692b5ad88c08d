// The classic HTML writer (font tags, "div" paragraphs with alignment attributes) and what
// both writers share: hyperlink tags, anchors, the HTML of text items and the background
// picture. Everything that comes from the document is escaped where it lands in markup.
#include "model/rv_html_writer.h"

#include <algorithm>
#include <memory>

#include "model/rv_background.h"
#include "model/rv_data.h"
#include "model/rv_font_info.h"
#include "model/rv_html_bullet_info.h"
#include "model/rv_list_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_para_info.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "model/rv_write_helpers.h"
#include "platform/base/code_pages.h"
#include "platform/base/link_targets.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"
#include "platform/base/swallowed.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

// ---------------------------------------------------------------------------------------------
// Shared pieces

namespace html_writer {

// The blank is written just when there is code to follow, so an empty answer leaves the
// surrounding markup unchanged.
void WriteExtra(TCustomRVData& Data, TStream& Stream, TRVHTMLSaveArea Area, bool CSSVersion, bool BlankBefore) {
  std::string Code;
  Data.DoSaveHTMLExtra(Area, CSSVersion, Code);
  if (Code.empty()) return;
  if (BlankBefore) WriteStrToStream(Stream, " ");
  WriteStrToStream(Stream, Code);
}

// ItemNo is the item that starts the paragraph when Opening is true. On closing it is the item
// after the paragraph, which equals the item count at the end of the document, so a handler must
// not use it as an index unchecked.
void WriteParaHook(TCustomRVData& Data, TStream& Stream, int ItemNo, bool Opening, bool CSSVersion) {
  std::string Code;
  Data.DoSaveParaToHTML(&Data, ItemNo, Opening, CSSVersion, Code);
  if (!Code.empty()) WriteStrToStream(Stream, Code);
}

// Escaping comes first, because it can itself produce numeric references to control characters,
// which the filter then removes.
std::string TitleText(const TRVStyle& Style, const std::string& Title, TRVSaveOptions Options) {
  return WithoutControlChars(TextToHTML(Title, Options, Style.DefCodePage));
}

// Drops the control characters that markup may not contain, both as raw bytes and as decimal
// references. Tab, line feed and carriage return stay in either form: "&#7;" disappears, while
// "&#10;" and "&#65;" are copied.
std::string WithoutControlChars(const std::string& S) {
  std::string R;
  R.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(S[I]);
    if (C < 0x20 && C != '\t' && C != '\n' && C != '\r') continue;
    if (C == '&' && I + 2 < S.size() && S[I + 1] == '#') {
      // A decimal reference below 32 (as the 8-bit writer of Unicode text makes them).
      size_t E = I + 2;
      unsigned V = 0;
      while (E < S.size() && E < I + 12 && S[E] >= '0' && S[E] <= '9') V = V * 10 + static_cast<unsigned>(S[E++] - '0');
      // At least one digit and the closing semicolon are required. Without them the ampersand is
      // copied as an ordinary character and the rest follows in later rounds.
      if (E < S.size() && S[E] == ';' && E > I + 2 && V < 0x20 && V != 9 && V != 10 && V != 13) {
        I = E;
        continue;
      }
    }
    R += static_cast<char>(C);
  }
  return R;
}

// The page has one charset, taken from text style 0 unless UTF-8 is asked for. An empty result
// means that no name is known, and the header then omits its charset line.
std::string CharsetName(const TRVStyle& Style, TRVSaveOptions Options, bool CSSVersion) {
  if (Options & rvsoUTF8) return "UTF-8";
  const uint8_t Charset = Style.TextStyles().GetItem(0)->Charset;
  std::string Name = GetHTMLCharsetName(Charset);
  // XML without an encoding is read as UTF-8: 8-bit XHTML must name its code page.
  if (Name.empty() && CSSVersion && (Options & rvsoXHTML)) {
    unsigned CodePage = CharsetToCodePage(Charset);
    // CP_ACP stands for the system's code page and has no name of its own, so it is replaced by
    // the actual number before the name is built.
    if (CodePage == CP_ACP) CodePage = GetACP();
    // These are the code pages whose charset name is "windows-" plus the number, such as
    // "windows-1251" for 1251. For others the name stays empty.
    if (CodePage == 874 || (CodePage >= 1250 && CodePage <= 1258)) Name = "windows-" + std::to_string(CodePage);
  }
  return Name;
}

std::string ItemHintAttribute(TCustomRVData& Data, int ItemNo, TRVSaveOptions Options) {
  std::string Hint;
  Data.GetItem(ItemNo)->GetExtraStrProperty(rvspHint, Hint);
  return HintToHTML(Hint, Options, Data.GetDefaultCodePage());
}

void WriteItemHTML(TCustomRVData& Data, TStream& Stream, int ItemNo, const std::string& Path,
                   const std::string& ImagesPrefix, int& ImageSaveNo, TColor CurrentFileColor, TRVSaveOptions Options,
                   bool CSSVersion, TRVList<TRVHTMLBulletInfo>* Bullets) {
  std::string Out;
  // A handler that returns true replaces the item's own HTML, even with an empty string, which
  // removes the item's content from the page.
  if (Data.DoSaveItemToFile(Path, &Data, ItemNo, rvsfHTML, false, Out)) {
    WriteStrToStream(Stream, Out);
    return;
  }
  Data.GetItem(ItemNo)->WriteHTML(Stream, &Data, ItemNo, Data.GetItemTextRaw(ItemNo), Path, ImagesPrefix, ImageSaveNo,
                                  CurrentFileColor, Options, CSSVersion, Bullets);
}

// Style is bound by dereferencing GetRVStyle, so a writer may be created only for data that has a
// style. SaveHTMLToStream tests this before it makes one.
TWriterContext::TWriterContext(TCustomRVData& Data, TStream& Stream, const std::string& Path,
                               const std::string& ImagesPrefix, TRVSaveOptions Options, TColor Color, int& ImageSaveNo,
                               TRVList<TRVHTMLBulletInfo>* Bullets)
    : D(Data),
      S(Stream),
      Path(Path),
      ImagesPrefix(ImagesPrefix),
      Options(Options),
      Color(Color),
      ImageSaveNo(ImageSaveNo),
      Bullets(Bullets),
      Style(*Data.GetRVStyle()) {}

// Gives the marker if the paragraph is to become an HTML list item, otherwise null: when markers
// are saved as text, when the item is no marker, or when its level has no definition in the style.
// Callers then treat the paragraph as an ordinary one.
const TRVMarkerItemInfo* TWriterContext::ListMarker(int ItemNo) const {
  if (Options & rvsoMarkersAsText) return nullptr;
  auto* M = dynamic_cast<const TRVMarkerItemInfo*>(D.GetItem(ItemNo));
  return M && M->GetLevelInfo(&Style) ? M : nullptr;
}

// ItemNo is the item that starts the next paragraph, or the item count at the end. The result
// tells whether a list item was open, so that CloseParagraph does not also close a div. For a
// level 0 item followed by a level 1 marker the closing li is withheld and ItemHeld is set on the
// innermost open level; SwitchLists writes the tag later.
bool TWriterContext::CloseListItem(int ItemNo, bool CSSVersion) {
  if (!ListItemOpen) return false;
  // An item followed by a deeper list level stays open: the nested list goes inside it.
  const TRVMarkerItemInfo* Next = ItemNo < D.GetItemCount() ? ListMarker(ItemNo) : nullptr;
  if (OpenMarker && Next && Next->Level > OpenMarker->Level && !OpenLevels.empty())
    OpenLevels.back().ItemHeld = true;
  else
    WriteLineToStream(S, "</li>");
  // The paragraph itself is over even if its li stays open for a nested list, so the closing hook
  // runs in both cases.
  WriteParaHook(D, S, ItemNo, false, CSSVersion);
  ListItemOpen = false;
  return true;
}

void TWriterContext::CloseLists(bool CSSVersion) { SwitchLists(nullptr, CSSVersion); }

// Moves from the lists open now to those that Marker needs, or closes them all for null. Call it
// after the previous item was closed by CloseListItem, because held items decide which of the two
// ways is taken. OpenLevels lists the open levels from the outermost to the innermost.
void TWriterContext::SwitchLists(const TRVMarkerItemInfo* Marker, bool CSSVersion) {
  const TRVMarkerItemInfo* Prev = OpenMarker;
  bool Held = false;
  for (const TOpenLevel& L : OpenLevels) Held = Held || L.ItemHeld;
  // OpenMarker is changed at the start, before the early returns below; Prev keeps the old marker
  // for the closing tags.
  OpenMarker = Marker;
  if (!Held) {
    // No item holds a nested list: the lists change as they always did.
    if (Marker)
      Marker->WriteListTagsFromPrevious(S, Prev, &Style, CSSVersion, Options);
    else if (Prev)
      Prev->WriteListTagsBetweenLevels(S, Prev->Level, -1, &Style, CSSVersion, Options);
    // The stack is rebuilt here although this way does not read it: a later CloseListItem may mark
    // its last entry as held, and the level-by-level way then relies on it. A marker at level 2
    // gives entries 0, 1 and 2, none held.
    OpenLevels.clear();
    if (Marker)
      for (int L = 0; L <= std::min(Marker->Level, MaxMarkerLevel); ++L) OpenLevels.push_back({Marker, L, false});
    return;
  }
  // Level by level: what the new marker does not continue is closed, each list after the item
  // it was held in; an item at the new marker's own level ends before its sibling starts.
  while (!OpenLevels.empty()) {
    const TOpenLevel& T = OpenLevels.back();
    // A level above the new marker's stays open whichever list it belongs to; the marker's own
    // level stays only for the same list. Going from a nested level 1 back to level 0 of the same
    // list pops level 1 and stops at level 0. With another ListNo level 0 would be popped too.
    if (Marker && (T.Level < Marker->Level || (T.Level == Marker->Level && T.Marker->ListNo == Marker->ListNo))) break;
    // This li contained the nested list that was just closed, so its tag must come after that
    // list's end and before the end of its own list.
    if (T.ItemHeld) WriteLineToStream(S, "</li>");
    // The closing tag is asked of the marker that opened this level, not of the new one, whose
    // list may use another kind of tag.
    T.Marker->WriteListTagsBetweenLevels(S, T.Level, T.Level - 1, &Style, CSSVersion, Options);
    OpenLevels.pop_back();
  }
  if (!Marker) return;
  // The new marker is a sibling of the held item. Its li ends here, and the flag is cleared so
  // that it is not ended a second time when the level is closed.
  if (!OpenLevels.empty() && OpenLevels.back().Level == Marker->Level && OpenLevels.back().ItemHeld) {
    WriteLineToStream(S, "</li>");
    OpenLevels.back().ItemHeld = false;
  }
  // With nothing open this starts at level 0, and the first call goes from -1 to 0. If level 0 is
  // open and the marker is at level 2, levels 1 and 2 are opened, both recorded under the new
  // marker.
  for (int L = OpenLevels.empty() ? 0 : OpenLevels.back().Level + 1; L <= std::min(Marker->Level, MaxMarkerLevel);
       ++L) {
    Marker->WriteListTagsBetweenLevels(S, L - 1, L, &Style, CSSVersion, Options);
    OpenLevels.push_back({Marker, L, false});
  }
}

// Adds CSS to an attribute string without creating a second style attribute, which would be
// invalid. An existing value is extended after a blank: style="a:b;" with "c:d;" becomes
// style="a:b; c:d;". The old declarations must end with a semicolon, since none is inserted. An
// unterminated value is returned unchanged.
std::string WithStyle(const std::string& Attr, const std::string& CSS) {
  if (CSS.empty()) return Attr;
  const std::string Key = "style=\"";
  const size_t P = Attr.find(Key);
  if (P == std::string::npos) return Attr.empty() ? Key + CSS + "\"" : Attr + " " + Key + CSS + "\"";
  const size_t End = Attr.find('"', P + Key.size());
  if (End == std::string::npos) return Attr;
  const bool Empty = End == P + Key.size();
  return Attr.substr(0, End) + (Empty ? "" : " ") + CSS + Attr.substr(End);
}

bool IsHyperlink(const TCustomRVData& Data, int ItemNo) {
  const TCustomRVItemInfo* Item = Data.GetItem(ItemNo);
  const TRVStyle* Style = Data.GetRVStyle();
  // The text style is looked up through GetItemStyle, not through the raw StyleNo tested above.
  // Items that are not text answer through their trait.
  if (Item->StyleNo >= 0) return Style->TextStyles().GetItem(Data.GetItemStyle(ItemNo))->Jump;
  return Item->TestStyledTrait(stJump, Style);
}

// Meant for strings in the system code page, such as the font tags, as opposed to document text,
// which GetHTMLItemText converts from the code page of its own style.
std::string SystemTextToOutput(const std::string& S, TRVSaveOptions Options) {
  return (Options & rvsoUTF8) ? AnsiToUTF8(CP_ACP, S) : S;
}

}  // namespace html_writer

using namespace html_writer;

bool TCustomRVData::ShouldSaveTextToHTML(int32_t StyleNo) const {
  const TRVStyle* S = GetRVStyle();
  if (!S) return true;
  const TRVTextOptions O = S->TextStyles().GetItem(StyleNo)->Options;
  // Text is left out when its style marks it as RTF code and not as HTML code. With both flags, or
  // neither, it is saved.
  return !((O & rvteoRTFCode) && !(O & rvteoHTMLCode));
}

// Returns the opening tag, or an empty string when the item is to be written without a link. The
// caller must then omit the closing tag too. A link with extra attributes but no target still gets
// a tag, with an empty href.
std::string TCustomRVData::GetHTMLHyperlinkTag(int ItemNo, const std::string& ExtraAttributes, bool UTF8) {
  std::string Target;
  std::string Extras;
  // The item stores an index within this document; adding GetFirstJumpNo gives the number that the
  // handler knows the link by.
  DoWriteHyperlink(GetFirstJumpNo() + GetItem(ItemNo)->JumpIndex, this, ItemNo, rvsfHTML, Target, Extras);
  // A link that would run a script in the reader's browser is left out, as the PDF leaves it
  // out: its text is written as plain text.
  if ((Target.empty() && Extras.empty()) || IsScriptOrDataTarget(Target)) return std::string();
  // The extra attributes (a hint's title) come escaped, their text in UTF-8 or the code page.
  Extras = MarkupToHTML(Extras, UTF8 ? rvsoUTF8 : TRVSaveOptions(), GetDefaultCodePage());
  if (!Extras.empty()) Extras = " " + Extras;
  const std::string Attrs = ExtraAttributes.empty() ? std::string() : " " + ExtraAttributes;
  // The target is document content: it must not be able to leave its attribute.
  return "<a" + Attrs + " href=\"" + URLToHTML(Target, UTF8 ? rvsoUTF8 : TRVSaveOptions(), GetDefaultCodePage()) +
         "\"" + Extras + ">";
}

// Writes the anchor for a checkpoint and does nothing for null, in which case the counter does not
// move either.
void TCustomRVData::SaveHTMLCheckpoint(TStream& Stream, const TRVCPInfo* Checkpoint, TRVSaveOptions Options,
                                       bool LineBefore, const std::string& Prefix, int& Counter) {
  if (!Checkpoint) return;
  if (LineBefore) WriteLineToStream(Stream, "");
  if ((Options & rvsoUseCheckpointsNames) && !Checkpoint->Name.empty()) {
    // The name reads as the text a "#name" link's target names (URLToHTML).
    WriteLineToStream(Stream, "<a name=\"" + TextToHTML(Checkpoint->Name, Options, GetDefaultCodePage()) + "\"></a>");
  } else {
    // XHTML needs the quotes that HTML can do without.
    const std::string Quote = (Options & rvsoXHTML) ? "\"" : "";
    WriteLineToStream(Stream, "<a name=" + Quote + Prefix + std::to_string(Counter) + Quote + "></a>");
  }
  // Named checkpoints use up a number as well, so a number depends on position alone: starting
  // from 0, an unnamed, a named and an unnamed checkpoint leave the last one with number 2.
  ++Counter;
}

// Gives the text of one item as HTML in the encoding of the page. A handler's text has priority,
// then come the empty line, raw Unicode text, and text in the code page of its style.
std::string TCustomRVData::GetHTMLItemText(const std::string& Path, int ItemNo, TRVSaveOptions Options,
                                           bool CSSVersion) {
  std::string Text;
  if (DoSaveItemToFile(Path, this, ItemNo, rvsfHTML, false, Text)) return Text;
  const std::string& Raw = GetItemTextRaw(ItemNo);
  // An empty item that is alone on its line becomes a line break, because an empty paragraph would
  // have no height in a browser. An empty item with others after it on the same line yields no
  // text and needs no break.
  if (Raw.empty() && IsFromNewLine(ItemNo) && (ItemNo == GetItemCount() - 1 || IsFromNewLine(ItemNo + 1)))
    return "<br" + HTMLEmptyTagEnd(Options, CSSVersion) + ">";
  const int32_t StyleNo = GetItemStyle(ItemNo);
  const TFontInfo& F = *GetRVStyle()->TextStyles().GetItem(StyleNo);
  const bool CodeMode = (F.Options & rvteoHTMLCode) != 0;
  const bool SymbolFont = CSSVersion && SameText(F.FontName, "Symbol");
  // Raw Unicode text is independent of code pages, so it is finished here, before the style's code
  // page is looked at.
  if (GetItemOptions(ItemNo) & rvifUnicodeText) {
    if (SymbolFont) return SymbolUnicodeToHTML(Raw);
    return (Options & rvsoUTF8) ? RawUnicodeToUTF8HTML(Raw, CodeMode) : RawUnicodeToHTML(Raw, CodeMode);
  }
  if (SymbolFont) return SymbolToHTML(Raw);
  const unsigned CodePage = GetStyleCodePage(StyleNo);
  // Escaping is done while the text is still in its own code page. The conversion to references
  // below passes true in place of CodeMode, so that the ampersands made here are not escaped
  // again.
  Text = MakeHTMLText(Raw, CodeMode);
  if (Options & rvsoUTF8) return AnsiToUTF8(CodePage, Text);
  // An 8-bit page is in the code page of text style 0 (the charset it declares): text stored in
  // another code page has its letters beyond ASCII as references, or its bytes would be read as
  // the page's letters. (The escapes are ASCII, which every code page keeps as it is.)
  if (ResolveCodePage(CodePage) != ResolveCodePage(GetStyleCodePage(0)))
    return RawUnicodeToHTML(AnsiToRawUnicode(CodePage, Text), true);
  return Text;
}

std::string TCustomRVData::SaveHTMLBackgroundImage(TGraphic* Graphic, TColor Color, const std::string& Path,
                                                   const std::string& ImagesPrefix, int& ImageSaveNo,
                                                   TRVSaveOptions Options) {
  std::string Location;
  bool DoDefault = true;
  // The item number -1 tells the handler that this is the page background and not an item. A
  // location that the handler gives skips the conversion below, so it must be ready to stand in an
  // attribute.
  DoHTMLSaveImage(this, -1, Path, Color, Location, DoDefault);
  if (DoDefault) {
    Location =
        SaveImage(rvsfHTML, ImagesPrefix, Path, ImageSaveNo, (Options & rvsoOverrideImages) != 0, Color, Graphic);
    Location = FileNameToHTML(Location, Options, GetRVStyle()->DefCodePage);
  }
  return Location;
}

// ---------------------------------------------------------------------------------------------
// File wrappers

namespace {

// The page's folder as the writers expect it: with a trailing "/", or empty.
std::string FolderOf(const std::filesystem::path& FileName) {
  // The slash matters because image names are built by joining Path and prefix directly.
  // "/out/page.html" gives "/out/", and a bare "page.html" gives an empty string.
  std::string Folder = FileName.parent_path().string();
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  return Folder;
}

}  // namespace

bool TCustomRVData::SaveHTML(const std::filesystem::path& FileName, const std::string& Title,
                             const std::string& ImagesPrefix, TRVSaveOptions Options, TColor Color, int& ImageSaveNo,
                             int LeftMargin, int TopMargin, int RightMargin, int BottomMargin,
                             const TRVBackground* Background) {
  // Pictures are written to their own files while the page is being produced, so a failure late in
  // the page can leave pictures on disk and ImageSaveNo advanced. The null at the end makes the
  // stream writer use an image list of its own.
  return SaveFileAtomically(FileName, [&](TStream& Stream) {
    return SaveHTMLToStream(Stream, FolderOf(FileName), Title, ImagesPrefix, Options, Color, ImageSaveNo, LeftMargin,
                            TopMargin, RightMargin, BottomMargin, Background, nullptr);
  });
}

bool TCustomRVData::SaveHTMLEx(const std::filesystem::path& FileName, const std::string& Title,
                               const std::string& ImagesPrefix, const std::string& ExtraStyles,
                               const std::string& ExternalCSS, const std::string& CPPrefix, TRVSaveOptions Options,
                               TColor Color, TColor& CurrentFileColor, int& ImageSaveNo, int LeftMargin, int TopMargin,
                               int RightMargin, int BottomMargin, const TRVBackground* Background) {
  return SaveFileAtomically(FileName, [&](TStream& Stream) {
    return SaveHTMLToStreamEx(Stream, FolderOf(FileName), Title, ImagesPrefix, ExtraStyles, ExternalCSS, CPPrefix,
                              Options, Color, CurrentFileColor, ImageSaveNo, LeftMargin, TopMargin, RightMargin,
                              BottomMargin, Background, nullptr);
  });
}

// ---------------------------------------------------------------------------------------------
// Classic writer

namespace {

// Writes the page in three steps that must run in this order: WriteHeader leaves the body tag open
// for content, WriteBody writes the paragraphs, and WriteEnd closes the page. A step can be
// skipped when the page is put together from several exports.
class TClassicWriter : private TWriterContext {
 public:
  using TWriterContext::TWriterContext;

  void WriteHeader(const std::string& Title, int LeftMargin, int TopMargin, int RightMargin, int BottomMargin,
                   const TRVBackground* Background);
  void WriteBody();
  void WriteEnd();

 private:
  std::string PageBreakAttr(int ItemNo) const;
  void CloseParagraph(int ItemNo);
  void OpenParagraph(int ItemNo);
  void WriteItem(int ItemNo);

  // True while a div is open. Paragraphs that are list items are tracked by ListItemOpen instead.
  bool ParaOpen = false;
};

void TClassicWriter::WriteHeader(const std::string& Title, int LeftMargin, int TopMargin, int RightMargin,
                                 int BottomMargin, const TRVBackground* Background) {
  WriteLineToStream(S, "<html><head><title>" + TitleText(Style, Title, Options) + "</title>");
  const std::string Charset = CharsetName(Style, Options, false);
  if (!Charset.empty())
    WriteLineToStream(S, Format("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\">", {Charset}));
  WriteExtra(D, S, rv_thms_Head, false);
  WriteLineToStream(S, "</head>");
  WriteStrToStream(S, "<body");
  if (Color != clNone) WriteStrToStream(S, " bgcolor=" + ColorToHTML(Color, true));
  if (Background && Background->Style != bsNoBitmap && Background->Image && !Background->Image->GetEmpty()) {
    const std::string Location =
        D.SaveHTMLBackgroundImage(Background->Image.get(), Color, Path, ImagesPrefix, ImageSaveNo, Options);
    // With no location, as when a handler declined to save the picture, the attribute is omitted
    // and the page keeps its plain colour.
    if (!Location.empty()) {
      WriteStrToStream(S, " background=\"" + Location + "\"");
      if (Background->Style != bsTiledAndScrolled) WriteStrToStream(S, " bgproperties=fixed");
    }
  }
  // The body tag is still open here, so this code lands among its attributes and needs the blank
  // before it. The margins that follow close the tag.
  WriteExtra(D, S, rv_thms_BodyAttribute, false, true);
  WriteLineToStream(S, Format(" leftmargin=%d topmargin=%d rightmargin=%d bottommargin=%d>",
                              {int64_t{LeftMargin}, int64_t{TopMargin}, int64_t{RightMargin}, int64_t{BottomMargin}}));
  WriteExtra(D, S, rv_thms_Body, false);
}

void TClassicWriter::WriteEnd() {
  WriteExtra(D, S, rv_thms_End, false);
  WriteLineToStream(S, "</body></html>");
}

std::string TClassicWriter::PageBreakAttr(int ItemNo) const {
  if ((Options & rvsoForceNonTextCSS) && D.GetItem(ItemNo)->GetPageBreakBefore())
    return " style=\"page-break-before: always;\"";
  return std::string();
}

void TClassicWriter::CloseParagraph(int ItemNo) {
  // The list item is tried first. If there was one, CloseListItem has already run the closing
  // hook, and going on would call it twice. With nothing open, as before the first paragraph, this
  // does nothing.
  if (CloseListItem(ItemNo, false) || !ParaOpen) return;
  WriteLineToStream(S, "</div>");
  WriteParaHook(D, S, ItemNo, false, false);
  ParaOpen = false;
}

// Starts a paragraph as a list item or as a div. The previous one must be closed before this,
// because SwitchLists writes list tags that may not fall inside an open li unless that item is
// held.
void TClassicWriter::OpenParagraph(int ItemNo) {
  const TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  if (const TRVMarkerItemInfo* M = ListMarker(ItemNo)) {
    SwitchLists(M, false);
    WriteParaHook(D, S, ItemNo, true, false);
    // The value is written out for numbered levels so that the browser shows the document's own
    // number, for example 7 where a list resumes after other text.
    if (M->GetLevelInfo(&Style)->HasNumbering())
      WriteStrToStream(S, Format("<li value=%d%s>", {int64_t{M->Counter}, PageBreakAttr(ItemNo)}));
    else
      WriteStrToStream(S, "<li" + PageBreakAttr(ItemNo) + ">");
    ListItemOpen = true;
    return;
  }
  // A break gets neither a div nor an opening hook. ParaOpen stays false, so the next
  // CloseParagraph has nothing to close for it.
  if (Item->StyleNo == rvsBreak) return;
  // An ordinary paragraph ends the open lists before its div. A marker that gets here was refused
  // by ListMarker and leaves them as they are.
  if (Item->StyleNo != rvsListMarker) CloseLists(false);
  WriteParaHook(D, S, ItemNo, true, false);
  const char* Align = "";
  switch (Style.ParaStyles().GetItem(Item->ParaNo)->Alignment) {
    case rvaRight:
      Align = " align=right";
      break;
    case rvaCenter:
      Align = " align=center";
      break;
    case rvaJustify:
      Align = " align=justify";
      break;
    default:
      break;
  }
  WriteStrToStream(S, std::string("<div") + Align + PageBreakAttr(ItemNo) + ">");
  ParaOpen = true;
}

void TClassicWriter::WriteItem(int ItemNo) {
  TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  // The anchor comes before the link tag, since anchors must not be nested.
  D.SaveHTMLCheckpoint(S, Item->Checkpoint.get(), Options, true, "ViruZoviCheckpoint", AnchorCounter);
  std::string LinkTag;
  std::string Hint;
  if (IsHyperlink(D, ItemNo)) LinkTag = D.GetHTMLHyperlinkTag(ItemNo, "", (Options & rvsoUTF8) != 0);
  if (!LinkTag.empty())
    WriteStrToStream(S, LinkTag);
  else
    Hint = ItemHintAttribute(D, ItemNo, Options);
  const bool IsText = Item->StyleNo >= 0;
  // Items without an associated text style write their own markup and get no font tags. The
  // others, such as text, are wrapped in the tags of their style below.
  if (!IsText && Item->GetAssociatedTextStyleNo() < 0) {
    WriteItemHTML(D, S, ItemNo, Path, ImagesPrefix, ImageSaveNo, Color, Options, false, Bullets);
    if (Item->StyleNo == rvsBreak) WriteLineToStream(S, "");
  } else {
    const int32_t RunStyle = IsText ? D.GetItemStyle(ItemNo) : Item->GetAssociatedTextStyleNo();
    // This leaves out just the content: the checkpoint and the link tags around it are still
    // written.
    if (D.ShouldSaveTextToHTML(RunStyle)) {
      if (!Hint.empty()) WriteStrToStream(S, "<span " + Hint + ">");
      const TFontInfo& Run = *Style.TextStyles().GetItem(RunStyle);
      const TFontInfo& Base = *Style.TextStyles().GetItem(0);
      // Style 0 needs no tags here, because WriteBody has opened its font around the whole body
      // or, with rvsoDefault0Style, has left it to the page's defaults.
      if (RunStyle != 0) WriteStrToStream(S, SystemTextToOutput(HTMLOpenFontTags(Run, Base, true), Options));
      if (IsText)
        WriteStrToStream(S, WithoutControlChars(D.GetHTMLItemText(Path, ItemNo, Options, false)));
      else
        WriteItemHTML(D, S, ItemNo, Path, ImagesPrefix, ImageSaveNo, Color, Options, false, Bullets);
      // The arguments must match those of the opening call, or the tags would not pair up.
      if (RunStyle != 0) WriteStrToStream(S, SystemTextToOutput(HTMLCloseFontTags(Run, Base, true), Options));
      if (!Hint.empty()) WriteStrToStream(S, "</span>");
    }
  }
  if (!LinkTag.empty()) WriteStrToStream(S, "</a>");
}

void TClassicWriter::WriteBody() {
  const TFontInfo& Style0 = *Style.TextStyles().GetItem(0);
  if (!(Options & rvsoDefault0Style))
    WriteLineToStream(S, SystemTextToOutput(HTMLOpenFontTags(Style0, Style0, false), Options));
  const int Count = D.GetItemCount();
  for (int I = 0; I < Count; ++I) {
    const TCustomRVItemInfo* Item = D.GetItem(I);
    // The first item starts a paragraph whatever its flags say, so that there is an open element
    // for the content.
    const bool ParaStart = I == 0 || Item->StartsParagraph();
    // Three cases: an item that continues the line adds nothing, a new line inside a paragraph
    // adds a break, and a new paragraph closes the previous one. For A, B on the same line, C on a
    // new line and D in a new paragraph, the first div holds A, B, a break and C, and the second
    // holds D.
    if (!Item->GetContinuesPara() || I == 0) {
      if (!ParaStart)
        WriteLineToStream(S, "<br>");
      else
        CloseParagraph(I);
    }
    if (ParaStart) OpenParagraph(I);
    WriteItem(I);
  }
  // Count stands for the paragraph after the last. CloseListItem finds no marker there and ends
  // the last li, which has to happen before CloseLists ends the lists around it.
  CloseParagraph(Count);
  CloseLists(false);
  if (!(Options & rvsoDefault0Style))
    WriteLineToStream(S, SystemTextToOutput(HTMLCloseFontTags(Style0, Style0, false), Options));
  // A checkpoint that waits behind the last item has no item to be written with. It goes at the
  // end and continues the same numbering.
  D.SaveHTMLCheckpoint(S, D.PendingCheckpoint(), Options, false, "ViruZoviCheckpoint", AnchorCounter);
}

}  // namespace

bool TCustomRVData::SaveHTMLToStream(TStream& Stream, const std::string& Path, const std::string& Title,
                                     const std::string& ImagesPrefix, TRVSaveOptions Options, TColor Color,
                                     int& ImageSaveNo, int LeftMargin, int TopMargin, int RightMargin, int BottomMargin,
                                     const TRVBackground* Background, TRVList<TRVHTMLBulletInfo>* Bullets) {
  if (!GetRVStyle()) return false;
  try {
    // This list lives for one call. Exports that write a page in several parts must pass their own
    // Bullets if the parts are to share saved images.
    TRVList<TRVHTMLBulletInfo> OwnBullets;
    TClassicWriter W(*this, Stream, Path, ImagesPrefix, Options, Color, ImageSaveNo, Bullets ? Bullets : &OwnBullets);
    // Each part is written unless one of the other two options asks for its own part alone.
    // rvsoFirstOnly gives just the header, rvsoMiddleOnly the body, rvsoLastOnly the end, and none
    // of them the whole page.
    if (!(Options & (rvsoMiddleOnly | rvsoLastOnly)))
      W.WriteHeader(Title, LeftMargin, TopMargin, RightMargin, BottomMargin, Background);
    if (!(Options & (rvsoFirstOnly | rvsoLastOnly))) W.WriteBody();
    if (!(Options & (rvsoFirstOnly | rvsoMiddleOnly))) W.WriteEnd();
    return true;
  } catch (const std::exception& E) {
    // An error becomes a false result with its text kept as the last file error. What was written
    // before it stays in Stream, so a caller with its own stream must discard that.
    ReportSwallowed(std::current_exception(), "save");
    SetLastFileError(E.what());
    return false;
  }
}

}  // namespace quillamy
