// HTML and plain-text output of a table. The HTML table serves both document writers: the
// classic one gets attributes (bgcolor, bordercolor, background), the CSS one style
// declarations; each cell's document is written by the same writer that writes the table.
// Declarations always go into one plain style attribute per tag.
#include <filesystem>
#include <string>

#include "model/rv_background.h"
#include "model/rv_data.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/arith.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

// Every line the table writes ends with this pair, whatever the platform.
const char* const CRLF = "\r\n";

// A best width or height as HTML text: pixels as digits, a negative value -N as "N%".
std::string HTMLLengthValue(int32_t V) {
  // An empty result means "no size set": Attr then leaves the whole attribute out. Otherwise 120
  // gives "120" and -50 gives "50%".
  if (V == 0) return std::string();
  if (V > 0) return IntToStr(V);
  // Widened to 64 bits before the sign is turned, because the negative of the smallest int32_t
  // does not fit into 32 bits.
  return IntToStr(-int64_t{V}) + "%";
}

// The same as an attribute value: a percentage always stands in double quotes.
std::string HTMLLengthAttrValue(int32_t V) {
  const std::string S = HTMLLengthValue(V);
  return V < 0 ? "\"" + S + "\"" : S;
}

// The same in CSS: pixels need their unit there.
std::string CSSLengthValue(int32_t V) {
  const std::string S = HTMLLengthValue(V);
  // Only pixels get the unit: 120 gives "120px", -50 stays "50%", and zero stays empty, so callers
  // test for zero before they write a declaration.
  return V > 0 ? S + "px" : S;
}

// Serves rows and cells alike. A value outside the three cases gives an empty string, so no valign
// is written and HTML's own inheritance from the row applies.
std::string VAlignName(TRVCellVAlign A) {
  switch (A) {
    case rvcTop:
      return "top";
    case rvcMiddle:
      return "middle";
    case rvcBottom:
      return "bottom";
    default:
      return std::string();
  }
}

// A location inside url('...') within a style attribute: FileNameToHTML has escaped it for
// the attribute; quotes and line ends must not end the CSS string either.
std::string CSSURL(const std::string& Location) {
  std::string R;
  for (char C : Location) {
    // Both characters are special inside a quoted CSS string, so each gets a backslash in front:
    // a'b becomes a\'b. The space after the hexadecimal escapes below ends the escape; without it
    // a following letter such as "b" would be read as another digit of the code.
    if (C == '\'' || C == '\\')
      R += std::string("\\") + C;
    else if (C == '\n')
      R += "\\a ";
    else if (C == '\r')
      R += "\\d ";
    else
      R += C;
  }
  return "url('" + R + "')";
}

// The one style attribute of a tag, or nothing.
std::string StyleAttr(const std::string& CSS) { return CSS.empty() ? std::string() : " style=\"" + CSS + "\""; }

// Both styles come out as the same CSS, a single centred image that does not repeat.
bool IsStretchedOrCentered(TRVItemBackgroundStyle S) { return S == rvbsStretched || S == rvbsCentered; }

// What one WriteHTML call works with.
struct THTMLTableWriter {
  // The writer only borrows what it works with: its references and pointers belong to the running
  // WriteHTML call, so it must not outlive that call.
  TRVTableItemInfo& T;
  TStream& S;
  TCustomRVData* RVData;
  TRVList<TRVHTMLBulletInfo>* Bullets;
  bool CSSVersion;
  TRVSaveOptions Options;
  TColor CurrentFileColor;
  // A reference to the caller's counter: the table's background, the cell backgrounds and the cell
  // documents are all handed this one variable.
  int& ImageSaveNo;
  const std::string& ImagePrefix;
  const std::string& Path;
  // Tells whether style attributes are written at all. It is also true for the classic writer
  // under rvsoForceNonTextCSS, so it is wider than CSSVersion, which means that the CSS writer is
  // at work.
  bool CSSOutput = false;
  // When set, the cell sizes move from the width and height attributes of the td into its style.
  bool XHTML = false;

  // Returns the attribute with a leading space, so that results can be joined directly, or nothing
  // for an empty or default value. With Default "1", a colspan of "1" disappears while "2" is
  // written.
  std::string Attr(const std::string& Name, const std::string& Value, const std::string& Default = "") const {
    if (Value.empty() || Value == Default) return std::string();
    return " " + Name + "=" + HTMLStrAttrValue(Value, Options, CSSVersion);
  }
  std::string IntAttr(int64_t V) const { return HTMLIntAttrValue(static_cast<int32_t>(V), Options, CSSVersion); }

  std::string BackgroundImageLocation(const TRVBackground* Back, TColor Color, int ItemNo, const std::string& FileName,
                                      TCustomRVData* FiringData) const;
  std::string CellBorderCSS(const TRVTableCellData* Cell) const;
  std::string CellStyleAttr(TRVTableCellData& Cell, const std::string& TableCellCSS) const;
  std::string TableStyleCSS(TRVBackground* Back, int ItemNo) const;
  std::string BorderColorAttrs(TRVTableBorderStyle Style, TColor Dark, TColor Light) const;
  void WriteCellContent(TRVTableCellData& Cell);
};

// Returns a location already escaped for an attribute, or an empty string when there is no image
// to refer to. The classic writer calls it for the background attribute and the CSS writer for the
// style, never both for one image, so one export does not save the same background twice.
std::string THTMLTableWriter::BackgroundImageLocation(const TRVBackground* Back, TColor Color, int ItemNo,
                                                      const std::string& FileName, TCustomRVData* FiringData) const {
  if (!Back || !Back->IsVisible()) return std::string();
  // With no fill of its own, the image is handed on with the colour of the page behind it.
  if (Color == clNone) Color = CurrentFileColor;
  std::string Relative;
  if (!FileName.empty() && (Options & rvsoUseItemImageFileNames)) {
    // The name is made relative to the output folder: with Path "out", "out/img/a.png" becomes
    // "img/a.png". An empty result means that no relative form exists, for instance across drives,
    // and the full name is kept. generic_string gives the forward slashes a URL needs.
    const std::filesystem::path Rel =
        Path.empty() ? std::filesystem::path(FileName) : std::filesystem::path(FileName).lexically_relative(Path);
    Relative = Rel.empty() ? FileName : Rel.generic_string();
  }
  // The event starts with the relative name as its proposal. Its Location counts only if DoDefault
  // comes back false; otherwise the file name, or else a newly saved image, replaces it.
  std::string Location = Relative;
  bool DoDefault = true;
  if (FiringData) FiringData->DoHTMLSaveImage(FiringData, ItemNo, Path, Color, Location, DoDefault);
  if (DoDefault) {
    if (!Relative.empty())
      Location = Relative;
    else if (RVData)
      Location = RVData->SaveImage(rvsfHTML, ImagePrefix, Path, ImageSaveNo, (Options & rvsoOverrideImages) != 0, Color,
                                   Back->GetImage());
  }
  if (Location.empty()) return std::string();
  const TRVStyle* Style = RVData ? RVData->GetRVStyle() : nullptr;
  // Without a document or a style the code page passed is 0.
  return FileNameToHTML(Location, Options, Style ? Style->DefCodePage : 0);
}

// Builds the border declarations of one cell, or with a null Cell those that hold for the whole
// table. The dark and the light colour fall back to the table's separately, so a cell may override
// just one of them.
std::string THTMLTableWriter::CellBorderCSS(const TRVTableCellData* Cell) const {
  if (!CSSOutput) return std::string();
  const TColor Dark = Cell && Cell->BorderColor != clNone ? Cell->BorderColor : T.CellBorderColor;
  const TColor Light = Cell && Cell->BorderLightColor != clNone ? Cell->BorderLightColor : T.CellBorderLightColor;
  std::string R;
  const int32_t Cbw = T.CellBorderWidth, Bw = T.BorderWidth;
  // The width is left out where the table's border attribute already gives it: HTML draws no cell
  // borders for border 0 and one-pixel ones for any larger value. So cell 1 in table 3 writes
  // nothing, while cell 2 in table 2 writes 2px and cell 0 in table 1 writes 0px.
  if (!(Cbw == Bw && Bw <= 1) && !(Cbw == 1 && Bw > 1))
    AppendWithSpace(R, Format("border-width : %dpx;", {int64_t{Cbw}}));
  if (Cbw > 0) {
    const std::string D = ColorToHTML(Dark, false), L = ColorToHTML(Light, false);
    switch (T.CellBorderStyle) {
      case rvtbRaised:
        AppendWithSpace(R, "border-style: outset;");
        break;
      case rvtbLowered:
        AppendWithSpace(R, "border-style: inset;");
        break;
      case rvtbColor:
        AppendWithSpace(R, "border-color: " + D + "; border-style: solid;");
        break;
      case rvtbRaisedColor:
      case rvtbLoweredColor: {
        // A cell whose two colours equal the table's, in a table that also uses a two-colour
        // style, gets no colours of its own.
        const bool SameAsTable = Dark == T.BorderColor && Light == T.BorderLightColor &&
                                 (T.BorderStyle == rvtbRaisedColor || T.BorderStyle == rvtbLoweredColor);
        if (SameAsTable) break;
        const bool Raised = T.CellBorderStyle == rvtbRaisedColor;
        // CSS lists the sides as top, right, bottom, left. A is the top and left colour, B the
        // right and bottom one, so a raised cell gets light, dark, dark, light.
        const std::string A = Raised ? L : D, B = Raised ? D : L;
        AppendWithSpace(R, "border-color : " + A + " " + B + " " + B + " " + A + "; border-style: solid;");
        break;
      }
    }
  }
  return R;
}

// Returns bare declarations, which StyleAttr wraps. A cell without border colours of its own
// reuses TableCellCSS, which WriteHTML computes once, instead of building the same text again.
std::string THTMLTableWriter::CellStyleAttr(TRVTableCellData& Cell, const std::string& TableCellCSS) const {
  std::string R = Cell.BorderColor == clNone && Cell.BorderLightColor == clNone ? TableCellCSS : CellBorderCSS(&Cell);
  if (!CSSOutput) return std::string();
  if (Cell.GetBackground() && Cell.GetBackground()->IsVisible()) {
    // A tiled image needs explicit declarations only when the table's own style is centred or
    // stretched; otherwise the CSS defaults already mean tiling from the top left.
    if (IsStretchedOrCentered(Cell.GetBackgroundStyle()))
      AppendWithSpace(R, "background-position: center center; background-repeat: no-repeat;");
    else if (IsStretchedOrCentered(T.GetBackgroundStyle()))
      AppendWithSpace(R, "background-position: left top; background-repeat: repeat;");
    // The classic writer puts the image into the td's background attribute instead, even when
    // styles are forced.
    if (CSSVersion) {
      const std::string Location = BackgroundImageLocation(Cell.GetBackground(), T.GetCellEditorColor(Cell), -1,
                                                           Cell.BackgroundImageFileName, &Cell);
      if (!Location.empty()) AppendWithSpace(R, "background-image: " + CSSURL(Location) + ";");
    }
  }
  // The hidden sides must follow the border declarations above: within one style attribute the
  // later declaration wins, so "none" would be overridden if it stood first.
  if (T.CellBorderWidth > 0) {
    if (!Cell.VisibleBorders.Top) AppendWithSpace(R, "border-top: none;");
    if (!Cell.VisibleBorders.Right) AppendWithSpace(R, "border-right: none;");
    if (!Cell.VisibleBorders.Bottom) AppendWithSpace(R, "border-bottom: none;");
    if (!Cell.VisibleBorders.Left) AppendWithSpace(R, "border-left: none;");
  }
  // A cell in the table's colour needs no fill, since the table's own shows through it.
  if (Cell.Color != T.Color && Cell.Color != clNone)
    AppendWithSpace(R, "background-color: " + ColorToHTML(Cell.Color, false) + ";");
  if (XHTML) {
    if (Cell.BestWidth != 0) AppendWithSpace(R, "width: " + CSSLengthValue(Cell.BestWidth) + ";");
    if (Cell.BestHeight != 0) AppendWithSpace(R, "height: " + CSSLengthValue(Cell.BestHeight) + ";");
  }
  return R;
}

// Called only when CSSOutput is set. The result follows any "border-width: 0px;" that WriteHTML
// has already put into the same attribute.
std::string THTMLTableWriter::TableStyleCSS(TRVBackground* Back, int ItemNo) const {
  std::string R;
  const std::string D = ColorToHTML(T.BorderColor, false), L = ColorToHTML(T.BorderLightColor, false);
  switch (T.BorderStyle) {
    case rvtbLowered:
      AppendWithSpace(R, "border-style: inset;");
      break;
    case rvtbRaisedColor:
      AppendWithSpace(R, "border-color: " + L + " " + D + " " + D + " " + L + "; border-style: solid;");
      break;
    case rvtbLoweredColor:
      AppendWithSpace(R, "border-color: " + D + " " + L + " " + L + " " + D + "; border-style: solid;");
      break;
    case rvtbColor:
      // The classic writer gives this single colour in its bordercolor attribute, so only the CSS
      // writer needs the declaration.
      if (CSSVersion) AppendWithSpace(R, "border-color: " + D + ";");
      break;
    // Nothing to write: a table with a border attribute is drawn raised by default.
    case rvtbRaised:
      break;
  }
  if (IsStretchedOrCentered(T.GetBackgroundStyle()))
    AppendWithSpace(R, "background-position: center center; background-repeat: no-repeat;");
  if (CSSVersion && Back && Back->IsVisible()) {
    const std::string Location = BackgroundImageLocation(Back, T.Color, ItemNo, T.BackgroundImageFileName, RVData);
    if (!Location.empty()) AppendWithSpace(R, "background-image: " + CSSURL(Location) + ";");
  }
  // HTML spacing cannot be negative, so a negative average is shown as shared borders. Spacings of
  // -2 and 0 average -1 and collapse; 2 and -2 average 0 and do not.
  if (Round((T.CellVSpacing + T.CellHSpacing) / 2.0) < 0) AppendWithSpace(R, "border-collapse: collapse;");
  if (T.Color != clNone) AppendWithSpace(R, "background-color: " + ColorToHTML(T.Color, false) + ";");
  return R;
}

// Used by the classic writer only. The lowered style is the raised one with the two colours
// exchanged; the styles without colours give no attribute.
std::string THTMLTableWriter::BorderColorAttrs(TRVTableBorderStyle Style, TColor Dark, TColor Light) const {
  switch (Style) {
    case rvtbColor:
      return Attr("bordercolor", ColorToHTML(Dark, true));
    case rvtbRaisedColor:
      return Attr("bordercolorlight", ColorToHTML(Light, true)) + Attr("bordercolordark", ColorToHTML(Dark, true));
    case rvtbLoweredColor:
      return Attr("bordercolorlight", ColorToHTML(Dark, true)) + Attr("bordercolordark", ColorToHTML(Light, true));
    default:
      return std::string();
  }
}

void THTMLTableWriter::WriteCellContent(TRVTableCellData& Cell) {
  // An empty cell gets a line break, so that its td is not left without content.
  if (!Cell.HasData(true)) {
    S.WriteString("<br" + HTMLEmptyTagEnd(Options, CSSVersion) + ">" + CRLF);
    return;
  }
  TCustomRVData* Doc = Cell.GetEditingRVData();
  // The cell goes inside an open td, so it must be written as a middle part, whichever part of the
  // page the outer call was asked for.
  const TRVSaveOptions CellOptions = (Options & ~(rvsoFirstOnly | rvsoLastOnly)) | rvsoMiddleOnly;
  const TColor Back = T.GetCellEditorColor(Cell);
  bool Ok;
  if (CSSVersion) {
    // A copy, so that whatever the nested writer does to its argument, the next cell starts from
    // the same page colour.
    TColor FileColor = CurrentFileColor;
    Ok = Doc->SaveHTMLToStreamEx(S, Path, "", ImagePrefix, "", "", "", CellOptions, Back, FileColor, ImageSaveNo, 0, 0,
                                 0, 0, nullptr, Bullets);
  } else {
    Ok = Doc->SaveHTMLToStream(S, Path, "", ImagePrefix, CellOptions, Back, ImageSaveNo, 0, 0, 0, 0, nullptr, Bullets);
  }
  // A cell that fails fails the whole export (the writer reports it), never a half table.
  if (!Ok) RaiseCellNotWritten(*Doc, "A table cell could not be written as HTML");
}

}  // namespace

void TRVTableItemInfo::WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string& ItemName,
                                 const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo,
                                 TColor CurrentFileColor, TRVSaveOptions SaveOptions, bool UseCSS,
                                 TRVList<TRVHTMLBulletInfo>* Bullets) {
  (void)ItemName;
  // HTML has no table without cells.
  if (RowCount() == 0 || ColCount() == 0) return;
  THTMLTableWriter W{*this,       Stream,           RVData,      Bullets,      UseCSS,
                     SaveOptions, CurrentFileColor, ImageSaveNo, ImagesPrefix, Path};
  // Both flags must be set before the first CellBorderCSS call, which returns an empty string
  // while CSSOutput is false.
  W.CSSOutput = UseCSS || (SaveOptions & rvsoForceNonTextCSS);
  W.XHTML = UseCSS && (SaveOptions & rvsoXHTML);
  const std::string TableCellCSS = W.CellBorderCSS(nullptr);
  // HTML has a single spacing for both directions, so the two are averaged: 2 and 4 give 3.
  const int64_t CellSpacing = Round((CellVSpacing + CellHSpacing) / 2.0);

  std::string Tag = "<table" + W.Attr("width", HTMLLengthAttrValue(BestWidth));
  std::string CSS;
  // With border 0 browsers would drop the cell borders too. The attribute therefore says 1, which
  // keeps them, and the style takes the outer frame away.
  if (W.CSSOutput && BorderWidth <= 0 && CellBorderWidth != 0) {
    Tag += " border=" + W.IntAttr(1);
    CSS = "border-width: 0px;";
  } else {
    Tag += " border=" + W.IntAttr(BorderWidth);
  }
  Tag += W.Attr("cellpadding", IntToStr(CellPadding));
  if (!UseCSS) Tag += W.BorderColorAttrs(BorderStyle, BorderColor, BorderLightColor);
  Tag += W.Attr("cellspacing", IntToStr(CellSpacing));
  if (!UseCSS) {
    Tag += W.Attr("bgcolor", ColorToHTML(Color, true));
    const std::string Location =
        W.BackgroundImageLocation(Background_.get(), Color, ItemNo, BackgroundImageFileName, RVData);
    if (!Location.empty()) Tag += " background=\"" + Location + "\"";
  }
  if (W.CSSOutput) AppendWithSpace(CSS, W.TableStyleCSS(Background_.get(), ItemNo));
  Stream.WriteString(Tag + StyleAttr(CSS) + ">" + CRLF);

  for (int R = 0; R < RowCount(); ++R) {
    const TRVTableRow* Row = Rows_->GetRow(R);
    Stream.WriteString("<tr" + W.Attr("valign", VAlignName(Row->VAlign)) + ">" + CRLF);
    for (int C = 0; C < Row->Count(); ++C) {
      TRVTableCellData* Cell = Row->GetCell(C);
      // A slot without a cell gets no td: the span of the merged cell already occupies it, and
      // another td would push the rest of the row to the right.
      if (!Cell) continue;
      std::string Td = "<td" + W.Attr("colspan", IntToStr(Cell->SpannedCols), "1") +
                       W.Attr("rowspan", IntToStr(Cell->SpannedRows), "1");
      if (!W.XHTML)
        Td += W.Attr("width", HTMLLengthAttrValue(Cell->BestWidth)) +
              W.Attr("height", HTMLLengthAttrValue(Cell->BestHeight));
      Td += W.Attr("valign", VAlignName(Cell->VAlign));
      if (!UseCSS) {
        // The table's colour is passed as the default, so a cell of the same colour writes no
        // bgcolor.
        Td += W.Attr("bgcolor", ColorToHTML(Cell->Color, true), ColorToHTML(Color, true));
        // A cell is not an item of the document, hence item number -1, and the event is fired
        // through the cell itself.
        const std::string Location = W.BackgroundImageLocation(Cell->GetBackground(), GetCellEditorColor(*Cell), -1,
                                                               Cell->BackgroundImageFileName, Cell);
        if (!Location.empty()) Td += " background=\"" + Location + "\"";
      }
      Stream.WriteString(Td + StyleAttr(W.CellStyleAttr(*Cell, TableCellCSS)) + ">");
      W.WriteCellContent(*Cell);
      Stream.WriteString(std::string("</td>") + CRLF);
    }
    Stream.WriteString(std::string("</tr>") + CRLF);
  }
  Stream.WriteString(std::string("</table>") + CRLF);
}

void TRVTableItemInfo::GetPlainText(int LineWidth, TCustomRVData* RVData, const std::string& ItemText,
                                    const std::string& Path, bool TextOnly, bool Unicode, std::string& Text) {
  (void)ItemText;
  // The separators must have the same encoding as the cell texts, because everything is joined as
  // raw bytes in one stream.
  std::string RowSep = TextRowSeparator, ColSep = TextColSeparator;
  if (Unicode) {
    const TRVStyle* Style = RVData ? RVData->GetRVStyle() : nullptr;
    const unsigned CodePage = Style ? Style->DefCodePage : 0;
    RowSep = AnsiToRawUnicode(CodePage, RowSep);
    ColSep = AnsiToRawUnicode(CodePage, ColSep);
  }
  TMemoryStream M;
  for (int R = 0; R < RowCount(); ++R) {
    const TRVTableRow* Row = Rows_->GetRow(R);
    for (int C = 0; C < Row->Count(); ++C) {
      if (TRVTableCellData* Cell = Row->GetCell(C))
        if (!Cell->GetEditingRVData()->SaveTextToStream(Path, M, LineWidth, false, TextOnly, Unicode, false))
          RaiseCellNotWritten(*Cell->GetEditingRVData(), "A table cell could not be written as text");
      // Written for slots without a cell too, so that the columns stay in step: if the first two
      // of three columns are merged, the row is "A", two separators, "B". The last column gets
      // none, whereas every row, the last included, ends with RowSep.
      if (C < Row->Count() - 1) M.WriteString(ColSep);
    }
    M.WriteString(RowSep);
  }
  // Assigned only after the last cell, so a cell that raises an error leaves the caller's Text as
  // it was.
  Text = M.DataString();
}

}  // namespace quillamy
