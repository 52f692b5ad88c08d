// The table's RVF record: header, name, property lines, the line "1", then the component
// stream (a hexadecimal line, or a length-prefixed block in binary mode) of the wrapper
// "TRVTableSW" whose property T is the table, with its cells in the property C and the row
// alignments in RowVAlign; each cell travels in a nested wrapper "TD" (property C).
#include <algorithm>
#include <functional>
#include <vector>

#include "model/rv_data.h"
#include "model/rv_graphic_classes.h"
#include "model/rv_int_props.h"
#include "model/rv_nesting_limit.h"
#include "model/rvf_funcs.h"
#include "model/rvf_item_header.h"
#include "model/rvf_lines.h"
#include "model/rvf_options.h"
#include "model/rvf_picture_io.h"
#include "model/rvf_read_modes.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "tables/rv_component_stream.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

const char* const errCellsList = "Wrong end of cells list";
// The grid a record may ask for is bounded by the bytes that follow (every listed cell takes
// at least one byte per slot row and column) and by this many slots.
constexpr int64_t MaxSlots = 4'000'000;

using TIntProp = TRVIntProp;

// The stored files name the properties "T." or "C." and the published name.
void WriteProps(TRVComponentWriter& W, const char* Prefix, const std::vector<TIntProp>& Props) {
  for (const TIntProp& P : Props) {
    const int64_t V = P.Get();
    if (V == P.Default) continue;
    W.PropName(Prefix + std::string(P.Name));
    W.Int(static_cast<int32_t>(V));
  }
}

// True when Name is one of Props (its value read and set).
bool ReadProp(TRVComponentReader& Rd, const std::string& Name, const char* Prefix, const std::vector<TIntProp>& Props) {
  const size_t N = std::char_traits<char>::length(Prefix);
  if (Name.compare(0, N, Prefix) != 0) return false;
  for (const TIntProp& P : Props)
    if (Name.compare(N, std::string::npos, P.Name) == 0) {
      if (!P.Set(Rd.Int())) throw EReadError("Invalid property value");
      return true;
    }
  return false;
}

// Class name length, class name, then the picture as a length-prefixed block.
std::string BackgroundImgBytes(const TGraphic& G) {
  TMemoryStream M;
  RVFSavePictureBinary(M, G);
  const std::string Name = G.ClassName();
  return RVFLengthPrefixedBlock(Name) +
         std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
}

std::unique_ptr<TGraphic> ReadBackgroundImg(const std::string& Bytes) {
  size_t P = 0;
  const std::string ClassName = RVFReadLengthPrefixedBlock(Bytes, P);
  const std::string Picture = RVFReadLengthPrefixedBlock(Bytes, P);
  if (P != Bytes.size()) throw EReadError("Invalid property value");
  std::unique_ptr<TGraphic> G = CreateGraphicByClassName(ClassName);
  if (!G) throw EReadError("Unknown picture class");
  RVFLoadPictureFromRaw(Picture, *G);
  return G;
}

}  // namespace

// ---- writing ----

void TRVTableItemInfo::WriteCell(TRVComponentWriter& W, TRVTableCellData& Cell, int SpannedCols, int SpannedRows,
                                 bool WithData) {
  W.Int(SpannedCols);
  W.Int(SpannedRows);
  W.NestedComponent("TD");
  WriteProps(W, "C.", Cell.GetIntProps());
  if (!Cell.BackgroundImageFileName.empty()) {
    W.PropName("C.BackgroundImageFileName");
    W.String(Cell.BackgroundImageFileName);
  }
  // A cell being edited holds its items in the cell editor's document: that is what is saved,
  // by the same rule, so a file saved with the editor open equals one saved after it closed.
  TCustomRVData* Doc = Cell.GetEditingRVData();
  const bool HasData = TRVTableCellData::HasDataIn(*Doc, true);
  if (WithData && HasData) {
    TMemoryStream M;
    Doc->WriteDocumentBinary(M);
    W.PropName("C.Data");
    W.Binary(std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize())));
  }
  if (TGraphic* G = Cell.GetBackgroundImage(); G && !G->GetEmpty()) {
    W.PropName("C.BackgroundImg");
    W.Binary(BackgroundImgBytes(*G));
  }
  W.EndComponent();
}

// The rows are written as one grid, top to bottom. Spans are kept inside the grid and off the
// slots that earlier cells cover, so every written grid is sound; a cell's document is written
// once, at its own slot (a slot of a merged cell that its span did not reach is written as an
// empty cell with the merged cell's properties).
void TRVTableItemInfo::WriteCells(TRVComponentWriter& W) {
  const int R = RowCount();
  W.Int(R);
  if (R == 0) return;
  const int N = ColCount();
  W.Int(N);
  W.ListBegin();
  std::vector<bool> Covered(static_cast<size_t>(R) * static_cast<size_t>(N), false);
  const auto Slot = [N](int Row, int C) {
    return static_cast<size_t>(Row) * static_cast<size_t>(N) + static_cast<size_t>(C);
  };
  for (int Row = 0; Row < R; ++Row) {
    for (int C = 0; C < N; ++C) {
      if (Covered[Slot(Row, C)]) continue;
      int MR = Row, MC = C;
      TRVTableCellData* Main = Rows_->GetMainCell(Row, C, MR, MC);
      int SC = 1, SR = 1;
      if (Main) {
        SC = std::clamp(MC + Main->SpannedCols - C, 1, N - C);
        for (int C2 = C + 1; C2 < C + SC; ++C2)
          if (Covered[Slot(Row, C2)]) SC = C2 - C;
        const int LastRow = MR + Main->SpannedRows - 1;
        while (Row + SR < R && Row + SR <= LastRow) ++SR;
      }
      for (int R2 = Row; R2 < Row + SR; ++R2)
        for (int C2 = C; C2 < C + SC; ++C2) Covered[Slot(R2, C2)] = true;
      if (Main) {
        WriteCell(W, *Main, SC, SR, MR == Row && MC == C);
      } else {
        // A slot nothing covers (not in a sound grid): an empty cell keeps the list whole.
        W.Int(1);
        W.Int(1);
        W.NestedComponent("TD");
        W.EndComponent();
      }
    }
  }
  W.ListEnd();
}

std::string TRVTableItemInfo::SaveToComponentStream() {
  TRVComponentWriter W;
  W.Signature();
  W.BeginComponent("TRVTableSW");
  WriteProps(W, "T.", GetIntProps());
  for (const auto& [Name, Value, Default] : {std::tuple{"T.TextRowSeparator", &TextRowSeparator, "\r\n"},
                                             std::tuple{"T.TextColSeparator", &TextColSeparator, "\r\n"}})
    if (*Value != Default) {
      W.PropName(Name);
      W.String(*Value);
    }
  if (TGraphic* G = GetBackgroundImage(); G && !G->GetEmpty()) {
    W.PropName("T.BackgroundImg");
    W.Binary(BackgroundImgBytes(*G));
  }
  IncBusyCount();
  {
    TScopeGuard NotBusy([&] { DecBusyCount(); });
    W.PropName("C");
    WriteCells(W);
  }
  bool HasRowVAlign = false;
  for (int R = 0; R < RowCount(); ++R) HasRowVAlign = HasRowVAlign || Rows_->GetRow(R)->VAlign != rvcTop;
  if (HasRowVAlign) {
    W.PropName("RowVAlign");
    W.ListBegin();
    for (int R = 0; R < RowCount(); ++R) W.Int(Rows_->GetRow(R)->VAlign);
    W.ListEnd();
  }
  W.EndComponent();
  return W.Out;
}

void TRVTableItemInfo::WriteRVF(TStream& Stream, TCustomRVData* RVData, int, int ParaNo, const std::string& Name, int,
                                bool) {
  const bool Binary = RVData && (RVData->GetRVFOptions() & rvfoSaveBinary);
  RVFWriteItemHeader(Stream, *this, RVData, CountRVFPropLines() + RVFNameExtraLines(Name) + 3, ParaNo, Binary ? 2 : 0,
                     false);
  RVFWriteNameLine(Stream, Name);
  RVFWriteNameProperty(Stream, Name);
  WriteRVFPropLines(Stream);
  RVFWriteLine(Stream, "1");
  const std::string Bytes = SaveToComponentStream();
  if (Binary)
    RVFWriteString(Stream, RVFLengthPrefixedBlock(Bytes));
  else
    RVFWriteLine(Stream, RVFStringToHex(Bytes));
}

// ---- reading ----

void TRVTableItemInfo::ReadCell(TRVComponentReader& Rd, TRVTableCellData& Cell) {
  Rd.NestedComponent("TD");
  const std::vector<TIntProp> Props = Cell.GetIntProps();
  for (std::string Name = Rd.NextPropName(); !Name.empty(); Name = Rd.NextPropName()) {
    if (ReadProp(Rd, Name, "C.", Props)) continue;
    if (Name == "C.BackgroundImageFileName") {
      Cell.BackgroundImageFileName = Rd.String();
    } else if (Name == "C.Data") {
      const std::string Block = Rd.Binary();
      size_t P = 0;
      TMemoryStream M(RVFReadLengthPrefixedBlock(Block, P));
      if (P != Block.size()) throw EReadError("Invalid property value");
      Cell.Clear();
      const uint32_t Was = Cell.StateFlags & rvstLoadingAsPartOfComponent;
      Cell.StateFlags |= rvstLoadingAsPartOfComponent;
      TColor Color = clNone;
      const bool Ok = Cell.LoadRVFFromStream(M, Color, nullptr, nullptr);
      Cell.StateFlags = (Cell.StateFlags & ~rvstLoadingAsPartOfComponent) | Was;
      if (!Ok) {
        // The cell's reader counts lines and bytes from the start of the cell's own block.
        const std::string& Why = Cell.GetLastFileError();
        if (Why.ends_with(TablesNestedTooDeeplyText)) throw EReadError(TablesNestedTooDeeplyText);
        throw EReadError("in a cell: " + (Why.empty() ? std::string("its document cannot be read") : Why));
      }
    } else if (Name == "C.BackgroundImg") {
      Cell.AdoptBackgroundImage(ReadBackgroundImg(Rd.Binary()));
    } else {
      throw EReadError("Unknown property " + NameInMessage(Name));
    }
  }
}

int TRVTableItemInfo::ReadCells(TRVComponentReader& Rd, int FirstRowOffset) {
  Changed();
  const int32_t R = Rd.Int();
  if (R == 0) {
    if (FirstRowOffset == 0) Rows_->Reset(0, 0);
    return 0;
  }
  const int32_t N = Rd.Int();
  // The counts are not bounded by the bytes left: one merged cell may cover the whole grid,
  // so a wide or long table can have a short record. The grid's slots are bounded instead.
  if (R < 0 || N <= 0 || Rd.Remaining() == 0 || int64_t{R} * N > MaxSlots) throw EReadError(errCellsList);
  if (FirstRowOffset > 0) {
    ReadCellsIntoGrid(Rd, FirstRowOffset, R, N);
    return R;
  }
  // The grid is made of empty slots; a cell is made only for an entry that is there, so the
  // memory taken follows the data, not the counts.
  Rows_->Reset(R, 0);
  for (int Row = 0; Row < R; ++Row) {
    // Appended in one pass: inserting each slot before the others moved every earlier one.
    TRVTableRow* Slots = Rows_->GetRow(Row);
    Slots->Capacity(N);
    for (int C = 0; C < N; ++C) Slots->Add(nullptr);
  }
  std::vector<bool> Covered(static_cast<size_t>(R) * static_cast<size_t>(N), false);
  const auto At = [&](int Row, int C) {
    return Covered[static_cast<size_t>(Row) * static_cast<size_t>(N) + static_cast<size_t>(C)];
  };
  Rd.ListBegin();
  for (int Row = 0; Row < R; ++Row)
    for (int C = 0; C < N; ++C) {
      if (At(Row, C)) continue;
      if (Rd.AtListEnd()) throw EReadError(errCellsList);
      int64_t SC = Rd.Int(), SR = Rd.Int();
      // Spans are kept inside the grid and off the slots that earlier cells cover.
      SC = std::clamp<int64_t>(SC, 1, N - C);
      SR = std::clamp<int64_t>(SR, 1, R - Row);
      for (int C2 = C + 1; C2 < C + SC; ++C2)
        if (At(Row, C2)) SC = C2 - C;
      for (int R2 = Row + 1; R2 < Row + SR; ++R2)
        for (int C2 = C; C2 < C + SC; ++C2)
          if (At(R2, C2)) SR = std::min<int64_t>(SR, R2 - Row);
      for (int R2 = Row; R2 < Row + SR; ++R2)
        for (int C2 = C; C2 < C + SC; ++C2)
          Covered[static_cast<size_t>(R2) * static_cast<size_t>(N) + static_cast<size_t>(C2)] = true;
      TRVTableRow* TheRow = Rows_->GetRow(Row);
      auto Cell = std::make_unique<TRVTableCellData>(TheRow);
      Cell->SpannedCols = static_cast<int32_t>(SC);
      Cell->SpannedRows = static_cast<int32_t>(SR);
      TRVTableCellData* Raw = Cell.get();
      TheRow->SetCell(C, std::move(Cell));
      ReadCell(Rd, *Raw);
    }
  if (!Rd.AtListEnd()) throw EReadError(errCellsList);
  Rd.ListEnd();
  return R;
}

void TRVTableItemInfo::ReadCellsIntoGrid(TRVComponentReader& Rd, int FirstRowOffset, int R, int N) {
  // Every row the stream fills must exist and be as wide as the stream's rows.
  if (RowCount() == 0 || Rows_->GetRow(0)->Count() < N || int64_t{FirstRowOffset} + R > RowCount())
    throw EReadError(errCellsList);
  for (int Row = FirstRowOffset; Row < FirstRowOffset + R; ++Row)
    if (Rows_->GetRow(Row)->Count() < N) throw EReadError(errCellsList);
  Rd.ListBegin();
  for (int Row = FirstRowOffset; Row < FirstRowOffset + R; ++Row)
    for (int C = 0; C < N; ++C) {
      if (!Rows_->GetRow(Row)->GetCell(C)) continue;
      if (Rd.AtListEnd()) throw EReadError(errCellsList);
      const int64_t SC = Rd.Int(), SR = Rd.Int();
      // A block reaching out of the filled rows or columns is not merged beyond them.
      const int Cols = static_cast<int>(std::clamp<int64_t>(SC, 1, N - C));
      const int Rs = static_cast<int>(std::clamp<int64_t>(SR, 1, FirstRowOffset + R - Row));
      if (Cols > 1 || Rs > 1) Rows_->MergeCells(Row, C, Cols, Rs, true, true);
      ReadCell(Rd, *Rows_->GetRow(Row)->GetCell(C));
    }
  if (!Rd.AtListEnd()) throw EReadError(errCellsList);
  Rd.ListEnd();
}

void TRVTableItemInfo::ReadRowVAlign(TRVComponentReader& Rd, int FirstRowOffset, int RowsRead) {
  Rd.ListBegin();
  std::vector<TRVCellVAlign> Values;
  while (!Rd.AtListEnd()) {
    const int32_t V = Rd.Int();
    if (V < 0 || V > 3 || static_cast<int>(Values.size()) >= RowsRead) throw EReadError("Wrong row alignment list");
    Values.push_back(static_cast<TRVCellVAlign>(V));
  }
  Rd.ListEnd();
  if (static_cast<int>(Values.size()) != RowsRead) throw EReadError("Wrong row alignment list");
  for (int R = 0; R < RowsRead; ++R) Rows_->GetRow(FirstRowOffset + R)->VAlign = Values[static_cast<size_t>(R)];
}

void TRVTableItemInfo::LoadFromComponentStream(const std::string& Bytes, int FirstRowOffset) {
  if (NestingDepth() > MaxTableNesting) throw EReadError(TablesNestedTooDeeplyText);
  TRVComponentReader Rd(Bytes);
  Rd.Signature();
  Rd.BeginComponent("TRVTableSW");
  const std::vector<TIntProp> Props = GetIntProps();
  bool HadCells = false;
  int RowsRead = 0;
  for (std::string Name = Rd.NextPropName(); !Name.empty(); Name = Rd.NextPropName()) {
    if (ReadProp(Rd, Name, "T.", Props)) continue;
    if (Name == "T.TextRowSeparator") {
      TextRowSeparator = Rd.String();
    } else if (Name == "T.TextColSeparator") {
      TextColSeparator = Rd.String();
    } else if (Name == "T.BackgroundImg") {
      AdoptBackgroundImage(ReadBackgroundImg(Rd.Binary()));
    } else if (Name == "C" && !HadCells) {
      RowsRead = ReadCells(Rd, FirstRowOffset);
      HadCells = true;
    } else if (Name == "RowVAlign" && HadCells) {
      ReadRowVAlign(Rd, FirstRowOffset, RowsRead);
    } else {
      throw EReadError("Unknown property " + NameInMessage(Name));
    }
  }
  if (!HadCells || !Rd.AtEnd()) throw EReadError(errCellsList);
}

bool TRVTableItemInfo::ReadRVFDataLine(const std::string& Line, TCustomRVData* RVData, int BodyMode, int LineIndex,
                                       int LineCount, std::string& Name, TRVFReadMode& ReadMode,
                                       TRVFReadState& ReadState) {
  (void)RVData;
  if (BodyMode != 0 && BodyMode != 2) return false;
  if (LineIndex == 0) {
    Name = Line;
    return true;
  }
  if (LineIndex == LineCount - 1) {
    ReadState = rstSkip;
    std::string Bytes;
    if (BodyMode == 2) {
      Bytes = Line;
    } else if (!RVFHexToString(Line, Bytes)) {
      return false;
    }
    // An input error goes on to the reader, which adds the place to its reason.
    LoadFromComponentStream(Bytes);
    return true;
  }
  if (LineIndex == LineCount - 2) {
    if (BodyMode == 2) ReadMode = rmBeforeBinary;
    return Line == "1";
  }
  if (!RVFReadNameProperty(Line, Name)) ReadRVFPropLine(Line);
  return true;
}

}  // namespace quillamy
