// The CSS HTML writer: a style block from the style sheet (or inline style attributes),
// classes "rvts"/"rvps" on spans and paragraphs, optionally XHTML 1.1 and UTF-8.
#include <memory>

#include "model/rv_background.h"
#include "model/rv_data.h"
#include "model/rv_font_info.h"
#include "model/rv_html_bullet_info.h"
#include "model/rv_html_writer.h"
#include "model/rv_list_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_para_info.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "model/rv_write_helpers.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "platform/base/swallowed.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

using namespace html_writer;

namespace {

// Writes a document as an HTML or XHTML page whose look comes from CSS. WriteHeader, WriteBody and
// WriteEnd must run in that order to give a whole page, though each can also be run alone to
// export a page in parts. WriteBody walks the items once: OpenParagraph closes the previous
// paragraph or list item and starts the next, then WriteItem adds the content. OpenPara,
// OpenSpanStyle and the base's ListItemOpen record which elements are still open, so every step
// that writes a start or end tag must keep them in step with the output.
class TCSSWriter : private TWriterContext {
 public:
  TCSSWriter(TCustomRVData& Data, TStream& Stream, const std::string& Path, const std::string& ImagesPrefix,
             TRVSaveOptions Options, TColor Color, TColor& CurrentFileColor, int& ImageSaveNo,
             TRVList<TRVHTMLBulletInfo>* Bullets)
      : TWriterContext(Data, Stream, Path, ImagesPrefix, Options, Color, ImageSaveNo, Bullets),
        CurrentFileColor(CurrentFileColor),
        Inline((Options & rvsoInlineCSS) != 0),
        XHTML((Options & rvsoXHTML) != 0) {
    // Runs of text style 0 may go without a span of their own only if that style is no hyperlink,
    // has no background colour and the default style is not excluded by the options. WriteItem
    // asks for this flag before it opens a span.
    const TFontInfos& TS = Style.TextStyles();
    BodyDefault =
        TS.Count() > 0 && !TS.Items(0)->Jump && TS.Items(0)->BackColor == clNone && !(Options & rvsoNoDefCSSStyle);
  }

  void WriteHeader(const std::string& Title, const std::string& ExtraStyles, const std::string& ExternalCSS,
                   int LeftMargin, int TopMargin, int RightMargin, int BottomMargin, const TRVBackground* Background);
  void WriteBody(const std::string& CPPrefix);
  void WriteEnd();

 private:
  // Joins the prefix and the style's index, so "rvts" and 3 name class rvts3. The numbers are
  // positions in the style lists, so a page and its style sheet match only while the lists keep
  // their order.
  std::string ClassValue(const char* Prefix, int32_t StyleNo) const {
    return HTMLStrAttrValue(Prefix + std::to_string(StyleNo), Options, true);
  }
  std::string TextAttribute(int32_t RunStyle) const;
  // Empty when there is no page break, which callers test to avoid writing a needless style
  // attribute.
  std::string PageBreakCSS(int ItemNo) const {
    return D.GetItem(ItemNo)->GetPageBreakBefore() ? "page-break-before: always;" : "";
  }
  std::string ParaAttribute(int ItemNo) const;
  int32_t RunStyleOf(int ItemNo) const;
  void CloseParagraph(int ItemNo);
  void OpenParagraph(int ItemNo);
  void WriteItem(int ItemNo, const std::string& CPPrefix);
  void WriteItemContent(int ItemNo) {
    WriteItemHTML(D, S, ItemNo, Path, ImagesPrefix, ImageSaveNo, CurrentFileColor, Options, true, Bullets);
  }

  // The caller's variable, not a copy: OpenParagraph changes it as the background under the
  // content changes, and the caller sees the last value.
  TColor& CurrentFileColor;
  bool Inline;
  bool XHTML;
  bool BodyDefault = false;
  // The open paragraph element ("p" or "div"), empty for none.
  std::string OpenPara;
  // Text style of the span now open, or -1 for none. It can stay set between two calls of
  // WriteItem, when the next item continues the run.
  int32_t OpenSpanStyle = -1;
};

// Left without a body on purpose of use: just the two specializations below can be called, and
// another style type would fail to link.
template <class TStyleInfo>
std::string InlineCSS(const TStyleInfo& Info, bool UTF8);

template <>
std::string InlineCSS(const TFontInfo& Info, bool UTF8) {
  TMemoryStream M;
  Info.SaveCSSToStream(M, nullptr, false, UTF8);
  return M.DataString();
}

// The second parameter is unnamed because paragraph CSS is written the same way with or without
// UTF-8; it is there to match the template.
template <>
std::string InlineCSS(const TParaInfo& Info, bool) {
  TMemoryStream M;
  Info.SaveCSSToStream(M, nullptr, false, false, false);
  return M.DataString();
}

// Strips blanks only, not tabs or line ends. For "  a b " the first kept position is 2 and the
// last is 4, so 3 characters remain: "a b". Text of blanks alone gives an empty string, which
// ParaAttribute relies on when it tests for CSS.
std::string Trimmed(const std::string& S) {
  const size_t B = S.find_first_not_of(' ');
  if (B == std::string::npos) return std::string();
  return S.substr(B, S.find_last_not_of(' ') - B + 1);
}

void TCSSWriter::WriteHeader(const std::string& Title, const std::string& ExtraStyles, const std::string& ExternalCSS,
                             int LeftMargin, int TopMargin, int RightMargin, int BottomMargin,
                             const TRVBackground* Background) {
  const std::string Charset = CharsetName(Style, Options, true);
  const bool UTF8 = (Options & rvsoUTF8) != 0;
  // An XML declaration is valid only at the very start of a document, so nothing may be written to
  // the page before this.
  if (XHTML) {
    WriteStrToStream(S, "<?xml version=\"1.0\"");
    if (!Charset.empty()) WriteStrToStream(S, " encoding=\"" + Charset + "\"");
    WriteLineToStream(S, "?>");
    WriteLineToStream(S,
                      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                      "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">");
    WriteLineToStream(S, "<html xmlns=\"http://www.w3.org/1999/xhtml\">");
  } else {
    WriteLineToStream(S, "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
    WriteStrToStream(S, "<html>");
  }
  const std::string TitleMarkup = TitleText(Style, Title, Options);
  WriteLineToStream(S, "<head><title>" + TitleMarkup + "</title>");
  if (!Charset.empty())
    WriteLineToStream(S, Format("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\"%s>",
                                {Charset, HTMLEmptyTagEnd(Options, true)}));
  WriteStrToStream(S, "<style type=\"text/css\">");
  // HTML wraps the rules in a comment for browsers that do not know the style element. In XHTML an
  // XML parser may drop comments along with the rules inside them, so the wrapper is left out here
  // and at the end of the block.
  if (XHTML)
    WriteLineToStream(S, "");
  else
    WriteLineToStream(S, "<!--");
  WriteLineToStream(S, "body {");
  // CSS takes the margins clockwise from the top, which differs from the order of this method's
  // parameters.
  WriteLineToStream(S, Format("  margin: %dpx %dpx %dpx %dpx;",
                              {int64_t{TopMargin}, int64_t{RightMargin}, int64_t{BottomMargin}, int64_t{LeftMargin}}));
  if (Color != clNone) WriteLineToStream(S, "  background-color: " + ColorToHTML(Color, false) + ";");
  if (Background && Background->Style != bsNoBitmap && Background->Image && !Background->Image->GetEmpty()) {
    // Saving the picture comes first because its location is needed in the rule; an empty location
    // means there is nothing to refer to, and all background rules are skipped.
    const std::string Location =
        D.SaveHTMLBackgroundImage(Background->Image.get(), Color, Path, ImagesPrefix, ImageSaveNo, Options);
    if (!Location.empty()) {
      const bool Repeat = Background->Style == bsTiled || Background->Style == bsTiledAndScrolled;
      WriteLineToStream(S, Format("  background-image: url(\"%s\");", {Location}));
      WriteLineToStream(S, std::string("  background-repeat: ") + (Repeat ? "repeat" : "no-repeat") + ";");
      WriteLineToStream(S, std::string("  background-attachment: ") +
                               (Background->Style == bsTiledAndScrolled ? "scroll" : "fixed") + ";");
      if (Background->Style == bsStretched || Background->Style == bsCentered)
        WriteLineToStream(S, "  background-position: center center;");
    }
  }
  WriteLineToStream(S, "}");
  // The style sheet is written into the page only if neither an external file nor inline
  // attributes supply the styles.
  if (ExternalCSS.empty() && !Inline) {
    TRVSaveCSSOptions CSSOptions = 0;
    if (Options & rvsoNoDefCSSStyle) CSSOptions |= cssNoDefaultStyle;
    if (UTF8) CSSOptions |= cssUTF8;
    Style.SaveCSSToStream(S, CSSOptions);
  }
  // Placed after the generated rules, so that the caller's rules win over them where selectors are
  // equally specific.
  if (!ExtraStyles.empty()) WriteLineToStream(S, UTF8 ? AnsiToUTF8(Style.DefCodePage, ExtraStyles) : ExtraStyles);
  if (!XHTML) WriteStrToStream(S, "-->");
  WriteLineToStream(S, "</style>");
  // The link follows the style block, so the external file wins over ExtraStyles where selectors
  // are equally specific.
  if (!ExternalCSS.empty() && !Inline)
    WriteLineToStream(S, "<link type=\"text/css\" href=\"" + FileNameToHTML(ExternalCSS, Options, Style.DefCodePage) +
                             "\" rel=\"stylesheet\"" + HTMLEmptyTagEnd(Options, true) + ">");
  WriteExtra(D, S, rv_thms_Head, true);
  WriteLineToStream(S, "</head>");
  WriteStrToStream(S, "<body");
  WriteExtra(D, S, rv_thms_BodyAttribute, true, true);
  WriteLineToStream(S, ">");
  WriteExtra(D, S, rv_thms_Body, true);
}

void TCSSWriter::WriteEnd() {
  WriteLineToStream(S, "");
  WriteExtra(D, S, rv_thms_End, true);
  WriteLineToStream(S, "</body></html>");
}

// RunStyle must be an index in the text styles. WriteItem guarantees that for non-text items by
// returning earlier when they have no associated text style.
std::string TCSSWriter::TextAttribute(int32_t RunStyle) const {
  if (Inline)
    return "style=\"" + Trimmed(InlineCSS(*Style.TextStyles().GetItem(RunStyle), (Options & rvsoUTF8) != 0)) + "\"";
  return "class=" + ClassValue("rvts", RunStyle);
}

// Inline mode puts the paragraph's CSS and the page break into one style attribute. Otherwise
// paragraph style 0 gets no class unless the default style is excluded from the sheet, so a plain
// paragraph of that style can yield an empty string. Style 2 with a page break yields class rvps2
// followed by a style attribute for the break.
std::string TCSSWriter::ParaAttribute(int ItemNo) const {
  const int32_t ParaNo = D.GetItem(ItemNo)->ParaNo;
  const std::string PageBreak = PageBreakCSS(ItemNo);
  if (Inline) {
    std::string CSS = Trimmed(InlineCSS(*Style.ParaStyles().GetItem(ParaNo), false));
    if (!CSS.empty() && !PageBreak.empty()) CSS += ' ';
    return "style=\"" + CSS + PageBreak + "\"";
  }
  const std::string PageBreakAttr = PageBreak.empty() ? std::string() : "style=\"" + PageBreak + "\"";
  if (ParaNo > 0 || (Options & rvsoNoDefCSSStyle)) {
    std::string A = "class=" + ClassValue("rvps", ParaNo);
    if (!PageBreakAttr.empty()) A += " " + PageBreakAttr;
    return A;
  }
  return PageBreakAttr;
}

// A non-text item takes its associated text style, so that it can share a span with the text
// around it. Without one the result is its own negative number, which never equals the style of an
// open span, so WriteItem does not hold a span open for it.
int32_t TCSSWriter::RunStyleOf(int ItemNo) const {
  const TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  if (Item->StyleNo >= 0) return D.GetItemStyle(ItemNo);
  const int32_t A = Item->GetAssociatedTextStyleNo();
  return A >= 0 ? A : Item->StyleNo;
}

// ItemNo is the item after the paragraph being closed; at the end of the document it equals the
// item count and is no valid index. CloseListItem has to be tried first, because a list item
// leaves OpenPara empty.
void TCSSWriter::CloseParagraph(int ItemNo) {
  if (CloseListItem(ItemNo, true) || OpenPara.empty()) return;
  WriteLineToStream(S, "</" + OpenPara + ">");
  WriteParaHook(D, S, ItemNo, false, true);
  OpenPara.clear();
}

void TCSSWriter::OpenParagraph(int ItemNo) {
  const TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  CloseParagraph(ItemNo);
  const TColor ParaColor = Style.ParaStyles().GetItem(Item->ParaNo)->Background().Color;
  // Must be set before the marker's attribute and the paragraph's content are written, since both
  // are given this colour. A paragraph without a background shows the page colour.
  CurrentFileColor = ParaColor == clNone ? Color : ParaColor;
  auto* Marker = dynamic_cast<TRVMarkerItemInfo*>(D.GetItem(ItemNo));
  const TRVListLevel* Level = Marker ? Marker->GetLevelInfo(&Style) : nullptr;
  // With markers as text no HTML list is ever opened by this class, so there is none to close
  // here. The list level contributes just its indent, merged into the paragraph's style attribute.
  if (Level && (Options & rvsoMarkersAsText)) {
    WriteParaHook(D, S, ItemNo, true, true);
    std::string Attr;
    if ((Item->ParaNo == 0 && !(Options & rvsoNoDefCSSStyle)) || Inline)
      Attr = "style=\"" + Trimmed(InlineCSS(*Style.ParaStyles().GetItem(Item->ParaNo), false)) + " " +
             Level->GetIndentCSS() + "\"";
    else
      Attr = WithStyle(ParaAttribute(ItemNo), Level->GetIndentCSS());
    WriteStrToStream(S, "<p " + Attr + ">");
    OpenPara = "p";
    return;
  }
  if (Level) {
    // Lists are brought to the marker's level before the hook and the item tag, so that both land
    // inside the right list.
    SwitchLists(Marker, true);
    WriteParaHook(D, S, ItemNo, true, true);
    std::string Tag = "<li";
    // The explicit value makes the browser show the marker's own counter rather than its own
    // count, which matters when numbering continues or restarts.
    if (Level->HasNumbering()) Tag += " value=" + HTMLIntAttrValue(Marker->Counter, Options, true);
    std::string Attr = ParaAttribute(ItemNo);
    const std::string LIStyle =
        Marker->GetLIStyleAttribute(&D, ItemNo, Path, ImagesPrefix, ImageSaveNo, CurrentFileColor, Options, Bullets);
    // The marker's attribute is ' style="..."': merged into a style attribute already there.
    const std::string Key = " style=\"";
    // A page break or inline mode may already have given Attr a style attribute, and an element
    // may have just one. The key is 8 characters long, so for a marker attribute holding "x:y", 12
    // characters in all, the middle 12 - 8 - 1 = 3 are taken out and merged.
    if (LIStyle.size() > Key.size() + 1 && LIStyle.compare(0, Key.size(), Key) == 0 && LIStyle.back() == '"')
      Attr = WithStyle(Attr, LIStyle.substr(Key.size(), LIStyle.size() - Key.size() - 1));
    else
      Attr += LIStyle;
    if (!Attr.empty()) Tag += " " + Attr;
    WriteStrToStream(S, Tag + ">");
    // OpenPara stays empty for a list item; this flag is what makes the next CloseParagraph end
    // it.
    ListItemOpen = true;
    return;
  }
  // A break gets no paragraph element and no hook. The paragraph before it was closed above, and
  // OpenPara stays empty.
  if (Item->StyleNo == rvsBreak) return;
  CloseLists(true);
  WriteParaHook(D, S, ItemNo, true, true);
  const std::string Attr = ParaAttribute(ItemNo);
  // Kept in OpenPara so that CloseParagraph writes the matching end tag.
  OpenPara = Item->TestTrait(itReserved12) ? "div" : "p";
  WriteStrToStream(S, "<" + OpenPara + (Attr.empty() ? std::string() : " " + Attr) + ">");
}

void TCSSWriter::WriteItem(int ItemNo, const std::string& CPPrefix) {
  TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  // Written ahead of the early returns below, so the checkpoint of an item whose text is not saved
  // is still passed on.
  D.SaveHTMLCheckpoint(S, Item->Checkpoint.get(), Options, false, CPPrefix, AnchorCounter);
  const bool UTF8 = (Options & rvsoUTF8) != 0;
  const bool IsJump = IsHyperlink(D, ItemNo);
  if (Item->StyleNo < 0 && Item->GetAssociatedTextStyleNo() < 0) {
    const std::string LinkTag = IsJump ? D.GetHTMLHyperlinkTag(ItemNo, "", UTF8) : std::string();
    WriteStrToStream(S, LinkTag);
    WriteItemContent(ItemNo);
    if (!LinkTag.empty()) WriteStrToStream(S, "</a>");
    return;
  }
  const int32_t RunStyle = RunStyleOf(ItemNo);
  if (!D.ShouldSaveTextToHTML(RunStyle)) return;
  // A link carries the text style on its own tag, so it needs no span; an empty tag sends the item
  // down the ordinary path.
  const std::string LinkTag = IsJump ? D.GetHTMLHyperlinkTag(ItemNo, TextAttribute(RunStyle), UTF8) : std::string();
  std::string Hint;
  if (!LinkTag.empty()) {
    WriteStrToStream(S, LinkTag);
  } else {
    // For runs of styles 1, 1 and 2 on one line, the first opens a span, the second adds its text
    // to it and closes it, and the third opens its own.
    if (RunStyle != OpenSpanStyle) {
      // A span left open for a run that was not written must not stay around this one.
      if (OpenSpanStyle >= 0) WriteStrToStream(S, "</span>");
      OpenSpanStyle = -1;
      if (!(BodyDefault && RunStyle == 0 && !Inline)) {
        WriteStrToStream(S, "<span " + TextAttribute(RunStyle) + ">");
        OpenSpanStyle = RunStyle;
      }
    }
    Hint = ItemHintAttribute(D, ItemNo, Options);
    // The hint's span lies inside the style's span, so it is closed first, and the style's span
    // can go on into the next item.
    if (!Hint.empty()) WriteStrToStream(S, "<span " + Hint + ">");
  }
  if (Item->StyleNo >= 0) {
    const std::string Text = D.GetHTMLItemText(Path, ItemNo, Options, true);
    WriteStrToStream(S, WithoutControlChars(Text));
  } else {
    WriteItemContent(ItemNo);
  }
  if (!Hint.empty()) WriteStrToStream(S, "</span>");
  if (!LinkTag.empty()) {
    WriteStrToStream(S, "</a>");
    return;
  }
  if (OpenSpanStyle < 0) return;
  const int Next = ItemNo + 1;
  // The next item must be on the same line as well as of the same style. Otherwise the span would
  // straddle the line break or paragraph end that WriteBody writes before that item.
  const bool KeepOpen = Next < D.GetItemCount() && D.GetItem(Next)->GetContinuesPara() && RunStyleOf(Next) == RunStyle;
  if (!KeepOpen) {
    WriteStrToStream(S, "</span>");
    OpenSpanStyle = -1;
  }
}

void TCSSWriter::WriteBody(const std::string& CPPrefix) {
  const int Count = D.GetItemCount();
  for (int I = 0; I < Count; ++I) {
    const TCustomRVItemInfo* Item = D.GetItem(I);
    const bool ParaStart = I == 0 || Item->StartsParagraph();
    // An item that does not continue the line starts either a paragraph or, when ParaStart is
    // false, a new line in the same paragraph, which becomes a br element.
    if (I == 0 || !Item->GetContinuesPara()) {
      // Has to be read before OpenParagraph, which closes the open element and changes both
      // values.
      const bool NothingOpen = OpenPara.empty() && !ListItemOpen;
      if (NothingOpen || !ParaStart) WriteLineToStream(S, "");
      if (!ParaStart) WriteStrToStream(S, "<br" + HTMLEmptyTagEnd(Options, true) + ">");
    }
    if (ParaStart) OpenParagraph(I);
    WriteItem(I, CPPrefix);
  }
  // There is no next item to trigger the closing, so the last paragraph or list item is ended
  // here, then the lists around it.
  CloseParagraph(Count);
  CloseLists(true);
  D.SaveHTMLCheckpoint(S, D.PendingCheckpoint(), Options, false, CPPrefix, AnchorCounter);
}

}  // namespace

// Without part options the whole page is written. rvsoFirstOnly leaves just the header,
// rvsoMiddleOnly just the body and rvsoLastOnly just the end, so three calls on one stream can
// build a page around several documents. A failure derived from std::exception is reported, its
// message stored and false returned; what was written by then stays in the stream.
bool TCustomRVData::SaveHTMLToStreamEx(TStream& Stream, const std::string& Path, const std::string& Title,
                                       const std::string& ImagesPrefix, const std::string& ExtraStyles,
                                       const std::string& ExternalCSS, const std::string& CPPrefix,
                                       TRVSaveOptions Options, TColor Color, TColor& CurrentFileColor, int& ImageSaveNo,
                                       int LeftMargin, int TopMargin, int RightMargin, int BottomMargin,
                                       const TRVBackground* Background, TRVList<TRVHTMLBulletInfo>* Bullets) {
  // The writer uses the style by reference throughout, so a document without one is turned away
  // before the writer is built.
  if (!GetRVStyle()) return false;
  try {
    // Declared before the writer, which keeps a pointer to it when the caller passes no list.
    TRVList<TRVHTMLBulletInfo> OwnBullets;
    CurrentFileColor = Color;
    TCSSWriter W(*this, Stream, Path, ImagesPrefix, Options, Color, CurrentFileColor, ImageSaveNo,
                 Bullets ? Bullets : &OwnBullets);
    if (!(Options & (rvsoMiddleOnly | rvsoLastOnly)))
      W.WriteHeader(Title, ExtraStyles, ExternalCSS, LeftMargin, TopMargin, RightMargin, BottomMargin, Background);
    if (!(Options & (rvsoFirstOnly | rvsoLastOnly)))
      W.WriteBody(CPPrefix.empty() ? std::string("ViruZoviCheckpoint") : CPPrefix);
    if (!(Options & (rvsoFirstOnly | rvsoMiddleOnly))) W.WriteEnd();
    return true;
  } catch (const std::exception& E) {
    ReportSwallowed(std::current_exception(), "save");
    SetLastFileError(E.what());
    return false;
  }
}

}  // namespace quillamy
