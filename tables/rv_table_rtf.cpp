// RTF output of a table: each row's definition (gaps, padding, spacing, widths, borders, cell
// edges) and its cells' documents, written by the document writer one nesting level deeper.
// Besides the standard words, \viruzovitbw, \viruzovicbw and \viruzovicbh keep the table's
// and the cells' own best widths and heights (pixels, or negative percentages) for our reader.
#include <algorithm>
#include <string>
#include <vector>

#include "model/rv_data.h"
#include "model/rv_para_info.h"
#include "model/rv_style.h"
#include "platform/base/arith.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

// The width a table gets when it is written before it was ever laid out.
constexpr int32_t UnformattedTableWidth = 600;

std::string Int(int64_t V) { return IntToStr(V); }

int ColorIndex(const TRVColorList& Colors, TColor C) { return std::max(0, Colors.IndexOf(C)); }

std::string RTFBorderWord(TRVTableBorderStyle Style, int64_t WidthTw, TColor Color, const TRVColorList& Colors) {
  switch (Style) {
    case rvtbRaised:
      return "\\brdroutset\\brdrw" + Int(WidthTw);
    case rvtbLowered:
      return "\\brdrinset\\brdrw" + Int(WidthTw);
    default:
      return "\\brdrs\\brdrw" + Int(WidthTw) + "\\brdrcf" + Int(ColorIndex(Colors, Color));
  }
}

// The four border-side groups of a row ("tr") or a cell ("cl"); Visible null means all sides.
std::string WriteRTFBorderSides(TRVTableBorderStyle Style, int32_t Width, TColor Color, TColor LightColor,
                                const std::string& Prefix, const TRVBooleanRect* Visible, const TRVColorList& Colors,
                                double TwipsPerPixel) {
  if (Width <= 0) return std::string();
  const int64_t W = Round(Width * TwipsPerPixel);
  TColor LeftTop = Color, RightBottom = Color;
  if (Style == rvtbRaisedColor) LeftTop = LightColor;
  if (Style == rvtbLoweredColor) RightBottom = LightColor;
  const bool All = Visible == nullptr;
  std::string R;
  if (All || Visible->Left) R += "\\" + Prefix + "brdrl" + RTFBorderWord(Style, W, LeftTop, Colors);
  if (All || Visible->Top) R += "\\" + Prefix + "brdrt" + RTFBorderWord(Style, W, LeftTop, Colors);
  if (All || Visible->Right) R += "\\" + Prefix + "brdrr" + RTFBorderWord(Style, W, RightBottom, Colors);
  if (All || Visible->Bottom) R += "\\" + Prefix + "brdrb" + RTFBorderWord(Style, W, RightBottom, Colors);
  return R;
}

std::string SaveRTFExtra(TCustomRVData* RVData, TRVRTFSaveArea Area, TRVTableItemInfo* Table, int Index1, int Index2) {
  std::string Code;
  if (RVData) RVData->DoSaveRTFExtra(Area, Table, Index1, Index2, false, Code);
  return Code;
}

bool EndsWithTable(TCustomRVData& Data) {
  const int N = Data.GetItemCount();
  return N > 0 && dynamic_cast<const TRVTableItemInfo*>(Data.GetItem(N - 1)) != nullptr;
}

}  // namespace

TColor TRVTableItemInfo::GetCellEditorColor(const TRVTableCellData& Cell) const {
  if (Cell.Color != clNone) return Cell.Color;
  if (Color != clNone) return Color;
  const TCustomRVData* D = GetMainRVData();
  const TRVStyle* Style = D ? D->GetRVStyle() : nullptr;
  if (!Style) return clNone;
  if (ParaNo >= 0 && ParaNo < Style->ParaStyles().Count()) {
    const TColor ParaColor = Style->ParaStyles().GetItem(ParaNo)->Background().Color;
    if (ParaColor != clNone) return ParaColor;
  }
  return Style->Color;
}

std::vector<int32_t> TRVTableItemInfo::GetOutputColumnRightEdges() const {
  const int N = ColCount();
  std::vector<int32_t> Right(static_cast<size_t>(N), -1);
  if (N == 0) return Right;
  // Laid out: a cell's rectangle ends where its last column does.
  bool Known = GetTotalWidth() > 0;
  if (Known) {
    Rows_->ForEachCell([&](int, int C, TRVTableCellData& Cell) {
      const int Last = std::min(N - 1, C + Cell.SpannedCols - 1);
      if (Cell.Width > 0)
        Right[static_cast<size_t>(Last)] = std::max(Right[static_cast<size_t>(Last)], Cell.Left + Cell.Width);
    });
    for (int C = 0; C < N; ++C)
      if (Right[static_cast<size_t>(C)] < 0 ||
          (C > 0 && Right[static_cast<size_t>(C)] <= Right[static_cast<size_t>(C - 1)]))
        Known = false;
  }
  if (Known) return Right;
  // Never laid out: the columns share the table's width as their cells' best widths ask, the
  // columns without a wish equally.
  int32_t TableWidth = UnformattedTableWidth;
  if (BestWidth > 0) TableWidth = BestWidth;
  if (BestWidth < 0)
    TableWidth = static_cast<int32_t>(int64_t{UnformattedTableWidth} * std::min(-BestWidth, 100) / 100);
  const int32_t Frame = std::max(0, BorderWidth) + std::max(0, BorderHSpacing);
  const int32_t CellExtra = 2 * (std::max(0, CellPadding) + std::max(0, CellBorderWidth));
  const int64_t Gaps = int64_t{std::max(0, CellHSpacing)} * (N - 1);
  const int64_t Inner = std::max<int64_t>(int64_t{N}, int64_t{TableWidth} - 2 * Frame - Gaps);
  std::vector<int64_t> Width(static_cast<size_t>(N), -1);
  Rows_->ForEachCell([&](int, int C, TRVTableCellData& Cell) {
    if (Cell.SpannedCols != 1 || Cell.BestWidth == 0) return;
    const int64_t W = Cell.BestWidth > 0 ? int64_t{Cell.BestWidth} + CellExtra
                                         : Inner * std::min(-int64_t{Cell.BestWidth}, int64_t{100}) / 100;
    Width[static_cast<size_t>(C)] = std::max(Width[static_cast<size_t>(C)], W);
  });
  int64_t Used = 0;
  int Free = 0;
  for (int64_t W : Width) W < 0 ? ++Free : (Used += W, 0);
  const int64_t Share = Free ? std::max<int64_t>(CellExtra + 1, (Inner - Used) / Free) : 0;
  int64_t X = Frame;
  for (int C = 0; C < N; ++C) {
    if (C) X += std::max(0, CellHSpacing);
    const int64_t W = Width[static_cast<size_t>(C)] < 0 ? Share : Width[static_cast<size_t>(C)];
    X += std::max<int64_t>(1, W);
    Right[static_cast<size_t>(C)] = static_cast<int32_t>(std::min<int64_t>(X, INT32_MAX / 2));
  }
  return Right;
}

void TRVTableItemInfo::WriteRTF(TStream& Stream, const std::string& Path, TCustomRVData* RVData, int ItemNo,
                                const std::string& ItemName, double TwipsPerPixel, int Level, TRVColorList& ColorList,
                                TRVIntegerList* TextStyleFonts, TRVIntegerList* RunningOverrideNumbers,
                                TRVIntegerList* FirstOverrideNumbers, TRVRTFFontTable* FontTable) {
  (void)ItemNo;
  (void)ItemName;
  const double Tpp = TwipsPerPixel;
  const auto Tw = [Tpp](double Pixels) { return Round(Pixels * Tpp); };
  const std::string Itap = "\\itap" + Int(int64_t{Level} + 1);
  const bool Nested = Level > 0;
  const TRVStyle* Style = RVData ? RVData->GetRVStyle() : nullptr;
  std::string Align;
  if (Style && ParaNo >= 0 && ParaNo < Style->ParaStyles().Count()) {
    const TRVAlignment A = Style->ParaStyles().GetItem(ParaNo)->Alignment;
    if (A == rvaRight) Align = "\\trqr";
    if (A == rvaCenter) Align = "\\trqc";
  }
  const std::vector<int32_t> RightEdges = GetOutputColumnRightEdges();
  const int32_t P = CellPadding, Cbw = CellBorderWidth, Hs = CellHSpacing, Vs = CellVSpacing;

  for (int R = 0; R < RowCount(); ++R) {
    std::string Def = "\\trowd" + Align + "\\trgaph" + Int(Tw((2.0 * (P + Cbw) + Hs) / 2)) + "\\trleft0" + Itap;
    if (R < HeadingRowCount) Def += "\\trhdr";
    int32_t RowHeight = 0;
    for (int C = 0; C < ColCount(); ++C)
      if (const TRVTableCellData* Cell = GetCell(R, C))
        if (Cell->SpannedRows == 1) RowHeight = std::max(RowHeight, Cell->BestHeight);
    if (RowHeight > 0) Def += "\\trrh" + Int(Tw(RowHeight));
    const std::string Pad = Int(Tw(P));
    Def += "\\trpaddl" + Pad + "\\trpaddt" + Pad + "\\trpaddr" + Pad + "\\trpaddb" + Pad +
           "\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3";
    const std::string HSpace = Int(Tw(Hs / 2.0));
    Def += "\\trspdl" + HSpace + "\\trspdr" + HSpace + "\\trspdfl3\\trspdfr3";
    Def += "\\trspdt" + Int(Tw((R == 0 ? BorderVSpacing : Vs) / 2.0)) + "\\trspdft3";
    Def += "\\trspdb" + Int(Tw((R == RowCount() - 1 ? BorderVSpacing : Vs) / 2.0)) + "\\trspdfb3";
    if (BestWidth > 0)
      Def += "\\trwWidth" + Int(Tw(int64_t{BestWidth} + 2 * int64_t{BorderWidth})) + "\\trftsWidth3";
    else if (BestWidth < 0)
      Def += "\\trwWidth" + Int(-int64_t{BestWidth} * 50) + "\\trftsWidth2";
    else
      Def += "\\trftsWidth1";
    if (Options & rvtoRTFAllowAutofit) Def += "\\trautofit1";
    Def += "\\viruzovitbw" + Int(BestWidth);
    Def += WriteRTFBorderSides(BorderStyle, BorderWidth, BorderColor, BorderLightColor, "tr", nullptr, ColorList, Tpp);
    Def += SaveRTFExtra(RVData, rv_rtfs_RowProps, this, -1, R);

    // The cells that start in this row's slots (covered slots of a vertical merge included).
    std::vector<int> Slots;
    for (int C = 0; C < ColCount(); ++C) {
      int Rm = -1, Cm = -1;
      TRVTableCellData* Cell = Rows_->GetMainCell(R, C, Rm, Cm);
      if (!Cell || Cm < C) continue;
      Slots.push_back(C);
      const bool Own = Rm == R;
      if (!Own) Def += "\\clvmrg";
      if (Own && Cell->SpannedRows > 1) Def += "\\clvmgf";
      if (Own) {
        if (Cell->BestWidth < 0)
          Def += "\\clwWidth" + Int(-int64_t{Cell->BestWidth} * 50) + "\\clftsWidth2";
        else if (Cell->BestWidth == 0)
          Def += "\\clftsWidth1";
        else if (Options & rvtoRTFSaveCellPixelBestWidth)
          Def += "\\clwWidth" + Int(Tw(Cell->BestWidth)) + "\\clftsWidth3";
        else
          Def += "\\clwWidth0";
        Def += "\\viruzovicbw" + Int(Cell->BestWidth) + "\\viruzovicbh" + Int(Cell->BestHeight);
      }
      const TColor Dark = Cell->BorderColor == clNone ? CellBorderColor : Cell->BorderColor;
      const TColor Light = Cell->BorderLightColor == clNone ? CellBorderLightColor : Cell->BorderLightColor;
      Def += WriteRTFBorderSides(CellBorderStyle, CellBorderWidth, Dark, Light, "cl", &Cell->VisibleBorders, ColorList,
                                 Tpp);
      const TColor Back = GetCellEditorColor(*Cell);
      if (Back != clNone) Def += "\\clcbpat" + Int(ColorIndex(ColorList, Back));
      const TRVCellVAlign VA = Cell->GetRealVAlign();
      if (VA == rvcMiddle) Def += "\\clvertalc";
      if (VA == rvcBottom) Def += "\\clvertalb";
      Def += SaveRTFExtra(RVData, rv_rtfs_CellProps, this, C, R);
      const int Last = std::min(ColCount() - 1, Cm + Cell->SpannedCols - 1);
      Def += "\\cellx" + Int(Round(RightEdges[static_cast<size_t>(Last)] * Tpp + Tpp * Hs / 2));
    }

    // A top-level row is one group: definition, then the cells. A nested row writes its cells
    // first and its definition last, inside \*\nesttableprops with \nestrow: readers that
    // know nested tables read the row there, readers that skip the group still get every
    // cell's text, kept apart by the \nonesttables groups that nested-table readers skip.
    if (!Nested) Stream.WriteString("{" + Def);
    Stream.WriteString("\\pard\\intbl" + Itap + "{");
    for (int C : Slots) {
      Stream.WriteString("{");
      int Rm = -1, Cm = -1;
      TRVTableCellData* Cell = Rows_->GetMainCell(R, C, Rm, Cm);
      // A cell that fails fails the whole export (the writer reports it), never a half table.
      if (Rm == R && !Cell->GetEditingRVData()->SaveRTFToStream(Stream, Path, false, Level + 1, clNone, nullptr,
                                                                &ColorList, TextStyleFonts, RunningOverrideNumbers,
                                                                FirstOverrideNumbers, FontTable, Tpp))
        RaiseCellNotWritten(*Cell->GetEditingRVData(), "A table cell could not be written as RTF");
      // A cell whose last item is a table would end in that table's paragraph state (one
      // level deeper): readers would take this cell's end, and the next cell's text, for the
      // inner table's. The cell ends in a paragraph of its own level.
      if (Rm == R && EndsWithTable(*Cell->GetEditingRVData())) Stream.WriteString("\\pard\\intbl" + Itap);
      Stream.WriteString(Nested ? "\\nestcell{\\nonesttables\\tab}}" : "\\cell}");
    }
    Stream.WriteString("}\\pard\\intbl" + Itap);
    if (Nested)
      Stream.WriteString("{\\*\\nesttableprops" + Def + "\\nestrow}{\\nonesttables\\par}");
    else
      Stream.WriteString("\\row}");
  }
  // The last row ended the table's paragraph (a table without rows wrote nothing to end).
  if (RVData && RowCount() > 0) RVData->StateFlags |= rvstRTFNoParBefore;
}

}  // namespace quillamy
