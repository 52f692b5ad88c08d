#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/rv_marker_list.h"
#include "model/rvf_options.h"
#include "platform/base/exceptions.h"
#include "tables/rv_component_stream.h"
#include "tests/tables/table_test_support.h"

namespace quillamy::test {
namespace {

// A document with text, a 3x3 table with a merged block, cell properties, aligned rows and a
// nested 2x2 table in one of its cells.
void FillDocument(TTableDoc& Doc) {
  Doc.Data.AddText("before", 0, 0);
  TRVTableItemInfo* T = Doc.AddTable(3, 3);
  T->BorderWidth = 1;
  T->CellPadding = 4;
  T->HeadingRowCount = 1;
  T->Color = clNone;
  T->TextColSeparator = "\t";
  T->VisibleBorders.SetValues(true, false, true, false);
  T->BackgroundImageFileName = "paper.png";
  T->Rows().MergeCells(0, 0, 2, 2, false, true);
  T->Rows().GetRow(2)->VAlign = rvcBottom;
  TRVTableCellData* C = T->GetCell(0, 0);
  C->Clear();
  C->AddText("merged", 0, 0);
  C->Color = 0x00FF00;
  C->BestWidth = -50;
  C->VAlign = rvcMiddle;
  T->GetCell(2, 1)->BackgroundImageFileName = "cell.png";
  TRVTableCellData* Host = T->GetCell(2, 2);
  Host->Clear();
  Host->AddText("outer", 0, 0);
  TRVTableItemInfo* Inner = Doc.AddTable(2, 2, Host);
  Inner->GetCell(1, 1)->Clear();
  Inner->GetCell(1, 1)->AddText("inner", 0, 0);
  Inner->BestWidth = 200;
  Doc.Data.AddText("after", 0, 0);
}

TEST(TableRVF, DocumentsWithTablesRoundTripByteForByte) {
  for (const TRVFOptions Mode : {TRVFOptions{0}, TRVFOptions{rvfoSaveBinary}}) {
    SCOPED_TRACE(Mode ? "binary" : "text");
    TTableDoc Doc;
    Doc.Data.RVFOptions = Mode;
    FillDocument(Doc);
    const std::string First = SaveRVF(Doc.Data);
    TTableDoc Copy;
    Copy.Data.RVFOptions = Mode;
    ASSERT_TRUE(LoadRVF(Copy.Data, First));
    EXPECT_EQ(SaveRVF(Copy.Data), First);
    auto* T = dynamic_cast<TRVTableItemInfo*>(Copy.Data.GetItem(1));
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(GridShape(T->Rows()), "2x2 - 1 / - - 1 / 1 1 1");
    EXPECT_EQ(T->Rows().CheckGrid(), "");
    EXPECT_EQ(T->GetCell(0, 0)->BestWidth, -50);
    EXPECT_EQ(T->Rows().GetRow(2)->VAlign, rvcBottom);
    EXPECT_EQ(T->BackgroundImageFileName, "paper.png");
    auto* Inner = dynamic_cast<TRVTableItemInfo*>(T->GetCell(2, 2)->GetItem(1));
    ASSERT_NE(Inner, nullptr);
    EXPECT_EQ(Inner->GetCell(1, 1)->Items().Text(0), "inner");
    EXPECT_EQ(Inner->GetMainRVData(), T->GetCell(2, 2));
  }
}

TEST(TableRVF, BinaryAndTextRecordsReadBackToTheSameTable) {
  TTableDoc Text, Binary;
  Binary.Data.RVFOptions = rvfoSaveBinary;
  FillDocument(Text);
  FillDocument(Binary);
  TTableDoc FromBinary;
  ASSERT_TRUE(LoadRVF(FromBinary.Data, SaveRVF(Binary.Data)));
  EXPECT_EQ(SaveRVF(FromBinary.Data), SaveRVF(Text.Data));
}

TEST(TableRVF, ADefaultTableWritesOnlyItsCells) {
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(1, 1);
  TRVComponentWriter W;
  W.Signature();
  W.BeginComponent("TRVTableSW");
  W.PropName("C");
  W.Int(1);
  W.Int(1);
  W.ListBegin();
  W.Int(1);
  W.Int(1);
  W.NestedComponent("TD");
  W.EndComponent();
  W.ListEnd();
  W.EndComponent();
  EXPECT_EQ(T->SaveToComponentStream(), W.Out);
  // The record: header with 3 data lines, empty name, "1", the stream in hexadecimal.
  const std::string Rvf = SaveRVF(Doc.Data);
  EXPECT_NE(Rvf.find("-60 3 0 0 0 0 \r\n\r\n1\r\n"), std::string::npos) << Rvf;
}

std::string CellsStream(int Rows, int Cols, const std::vector<std::pair<int, int>>& Spans, bool CloseList = true) {
  TRVComponentWriter W;
  W.Signature();
  W.BeginComponent("TRVTableSW");
  W.PropName("C");
  W.Int(Rows);
  W.Int(Cols);
  W.ListBegin();
  for (const auto& [SC, SR] : Spans) {
    W.Int(SC);
    W.Int(SR);
    W.NestedComponent("TD");
    W.EndComponent();
  }
  if (CloseList) W.ListEnd();
  W.EndComponent();
  return W.Out;
}

TEST(TableRVF, CellListsThatDoNotFitTheGridAreRefused) {
  struct TCase {
    const char* What;
    std::string Bytes;
  };
  const TCase Cases[] = {
      {"fewer cells than slots", CellsStream(2, 2, {{1, 1}, {1, 1}, {1, 1}})},
      {"more cells than slots", CellsStream(1, 2, {{1, 1}, {1, 1}, {1, 1}})},
      {"a list cut short", CellsStream(2, 2, {{1, 1}, {1, 1}}, false).substr(0, 40)},
      {"huge row and column counts", CellsStream(2000000000, 2000000000, {{1, 1}})},
      {"rows x columns beyond what the data holds", CellsStream(3000, 3000, {{1, 1}})},
      {"negative counts", CellsStream(-5, 3, {{1, 1}})},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TTableDoc Doc;
    TRVTableItemInfo* T = Doc.AddTable(1, 1);
    try {
      T->LoadFromComponentStream(C.Bytes);
      ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
      if (std::string(C.What) != "a list cut short") {
        EXPECT_STREQ(E.what(), "Wrong end of cells list");
      }
    }
  }
}

// A damaged property name is quoted with its control bytes escaped: a line end inside it would
// split the one line a message is.
TEST(TableRVF, AnUnknownPropertyIsNamedOnOneLine) {
  TRVComponentWriter W;
  W.Signature();
  W.BeginComponent("TRVTableSW");
  W.PropName("Odd\r\nName\x7f");
  W.Int(1);
  W.EndComponent();
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(1, 1);
  try {
    T->LoadFromComponentStream(W.Out);
    ADD_FAILURE() << "read";
  } catch (const EReadError& E) {
    EXPECT_STREQ(E.what(), "Unknown property Odd\\x0d\\x0aName\\x7f");
  }
}

// One cell merged over a grid wider or longer than the bytes its record takes.
TEST(TableRVF, AMergedCellOverAWideOrLongGridReadsBack) {
  for (const auto& [Rows, Cols] : {std::pair{2, 100}, std::pair{300, 2}, std::pair{40, 40}}) {
    SCOPED_TRACE(std::to_string(Rows) + "x" + std::to_string(Cols));
    for (const TRVFOptions Mode : {TRVFOptions{0}, TRVFOptions{rvfoSaveBinary}}) {
      TTableDoc Doc;
      Doc.Data.RVFOptions = Mode;
      TRVTableItemInfo* T = Doc.AddTable(Rows, Cols);
      T->Rows().MergeCells(0, 0, Cols, Rows, true, true);
      const std::string Saved = SaveRVF(Doc.Data);
      TTableDoc Copy;
      Copy.Data.RVFOptions = Mode;
      ASSERT_TRUE(LoadRVF(Copy.Data, Saved)) << Copy.Data.GetLastFileError();
      EXPECT_EQ(SaveRVF(Copy.Data), Saved);
      auto* Read = dynamic_cast<TRVTableItemInfo*>(Copy.Data.GetItem(0));
      ASSERT_NE(Read, nullptr);
      EXPECT_EQ(Read->RowCount(), Rows);
      EXPECT_EQ(Read->GetCell(0, 0)->SpannedCols, Cols);
      EXPECT_EQ(Read->Rows().CheckGrid(), "");
    }
  }
}

TEST(TableRVF, SpansOutsideTheGridAreKeptInside) {
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(1, 1);
  // A cell claiming 9 columns and -3 rows, then cells overlapping it.
  T->LoadFromComponentStream(CellsStream(2, 3, {{9, -3}, {2, 5}, {1, 1}}));
  EXPECT_EQ(GridShape(T->Rows()), "3x1 - - / 2x1 - 1");
  EXPECT_EQ(T->Rows().CheckGrid(), "");
}

// Pasting cells into an existing table: from row 1 on, merging the blocks the stream spans,
// leaving the rows above, the columns right of the stream and the cells' neighbours alone.
TEST(TableRVF, CellsReadIntoAnExistingTableFromALaterRow) {
  TTableDoc Doc;
  TRVTableItemInfo* T = Doc.AddTable(3, 3);
  T->GetCell(0, 0)->Clear();
  T->GetCell(0, 0)->AddText("kept", 0, 0);
  std::string Bytes = CellsStream(2, 2, {{2, 1}, {1, 1}, {1, 1}});
  // The same stream with its row alignments, for the two rows read.
  TRVComponentWriter W;
  W.PropName("RowVAlign");
  W.ListBegin();
  W.Int(rvcBottom);
  W.Int(rvcMiddle);
  W.ListEnd();
  Bytes.insert(Bytes.size() - 1, W.Out);
  T->LoadFromComponentStream(Bytes, 1);
  EXPECT_EQ(GridShape(T->Rows()), "1 1 1 / 2x1 - 1 / 1 1 1");
  EXPECT_EQ(T->Rows().CheckGrid(), "");
  EXPECT_EQ(T->GetCell(0, 0)->GetItemTextA(0), "kept");
  EXPECT_EQ(T->Rows().GetRow(0)->VAlign, rvcTop);
  EXPECT_EQ(T->Rows().GetRow(1)->VAlign, rvcBottom);
  EXPECT_EQ(T->Rows().GetRow(2)->VAlign, rvcMiddle);
}

TEST(TableRVF, CellsThatDoNotFitAnExistingTableAreRefused) {
  struct TCase {
    const char* What;
    int Offset;
    std::string Bytes;
  } Cases[] = {
      {"more columns than the first row has", 1, CellsStream(1, 3, {{1, 1}, {1, 1}, {1, 1}})},
      {"more rows than are left", 2, CellsStream(2, 2, {{1, 1}, {1, 1}, {1, 1}, {1, 1}})},
      {"fewer cells than slots", 1, CellsStream(1, 2, {{1, 1}})},
      {"more cells than slots", 1, CellsStream(1, 2, {{1, 1}, {1, 1}, {1, 1}})},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TTableDoc Doc;
    TRVTableItemInfo* T = Doc.AddTable(3, 2);
    try {
      T->LoadFromComponentStream(C.Bytes, C.Offset);
      ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
      EXPECT_STREQ(E.what(), "Wrong end of cells list");
    }
  }
}

// Hostile records inside a whole RVF file: the load fails and the open document is unchanged.
TEST(TableRVF, HostileTableRecordsLeaveTheOpenDocumentAsItWas) {
  TTableDoc Good;
  Good.Data.RVFOptions = rvfoSaveBinary;
  Good.AddTable(1, 1);
  const std::string Healthy = SaveRVF(Good.Data);
  const size_t Block = Healthy.find("1\r\n", Healthy.find("-60")) + 3;
  ASSERT_NE(Block, std::string::npos);
  const auto Record = [&](const std::string& Stream) {
    std::string R = Healthy.substr(0, Block);
    R += RVFLengthPrefixedBlock(Stream);
    return R;
  };
  TRVComponentWriter BadImg;
  BadImg.Signature();
  BadImg.BeginComponent("TRVTableSW");
  BadImg.PropName("T.BackgroundImg");
  BadImg.Binary(std::string("\xff\xff\xff\x7f", 4) + "TBitmap");
  BadImg.EndComponent();
  TRVComponentWriter BadAlign;
  BadAlign.Out = CellsStream(1, 1, {{1, 1}});
  BadAlign.Out.pop_back();
  BadAlign.PropName("RowVAlign");
  BadAlign.ListBegin();
  for (int I = 0; I < 5; ++I) BadAlign.Int(1);
  BadAlign.ListEnd();
  BadAlign.EndComponent();
  TRVComponentWriter FewAligns;
  FewAligns.Out = CellsStream(3, 1, {{1, 1}, {1, 1}, {1, 1}});
  FewAligns.Out.pop_back();
  FewAligns.PropName("RowVAlign");
  FewAligns.ListBegin();
  FewAligns.Int(2);
  FewAligns.ListEnd();
  FewAligns.EndComponent();
  const std::pair<const char*, std::string> Cases[] = {
      {"truncated cell list", Record(CellsStream(2, 2, {{1, 1}}))},
      {"huge counts", Record(CellsStream(INT32_MAX, INT32_MAX, {}))},
      {"picture lengths past the data", Record(BadImg.Out)},
      {"row alignments for rows that are not there", Record(BadAlign.Out)},
      {"fewer row alignments than rows", Record(FewAligns.Out)},
      {"unknown property", Record(std::string("TPF0\x0aTRVTableSW\x00\x03XYZ\x03\x01\x00\x00\x00\x00", 22))},
      {"stream cut in the middle", Record(CellsStream(1, 1, {{1, 1}}).substr(0, 20))},
  };
  for (const auto& [What, Bytes] : Cases) {
    SCOPED_TRACE(What);
    TTableDoc Doc;
    FillDocument(Doc);
    const std::string Before = SaveRVF(Doc.Data);
    EXPECT_FALSE(LoadRVF(Doc.Data, Bytes));
    EXPECT_EQ(SaveRVF(Doc.Data), Before);
  }
}

void AddDecimalList(TRVStyle& Style) {
  TRVListInfo* L = Style.ListStyles().Add();
  TRVListLevel* L0 = L->Levels().Add();
  L0->ListType = rvlstDecimal;
  L0->FormatString = "%0:s.";
}

// List markers inside cells join the root's marker list, and leave it when the table goes.
TEST(TableRVF, CellMarkersLeaveTheRootListBeforeTheCellsAreFreed) {
  TTableDoc Doc;
  AddDecimalList(Doc.Style);
  auto T = TRVTableItemInfo::CreateSized(1, 2, &Doc.Data);
  TRVTableCellData* Cell = T->GetCell(0, 1);
  Cell->SetListMarker(0, 0, 0, 0, 0, false);
  T->ParaNo = 0;
  Doc.Data.AddItem(std::string(), std::move(T));
  Doc.Data.SetListMarker(Doc.Data.GetItemCount(), 0, 0, 0, 0, false);
  Doc.Data.AddText("after", 0, -1);
  TRVMarkerList* List = Doc.Data.GetMarkers(false);
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->Count(), 2);
  Doc.Data.DeleteItems(0, 1);
  List = Doc.Data.GetMarkers(false);
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->Count(), 1);
  // Renumbering walks the list; a freed cell marker left in it would be read here.
  Doc.Data.UpdateMarkerNumbers(0, false);
}

// A loaded table's cells were read while it was in no document; their markers still join the
// root's list once the table is placed, in document order with the document's own.
TEST(TableRVF, MarkersOfLoadedCellsJoinTheRootList) {
  TTableDoc Doc;
  AddDecimalList(Doc.Style);
  Doc.Data.SetListMarker(0, 0, 0, 0, 0, false);
  Doc.Data.AddText("one", 0, -1);
  TRVTableItemInfo* T = Doc.AddTable(1, 1);
  T->GetCell(0, 0)->Clear();
  T->GetCell(0, 0)->SetListMarker(0, 0, 0, 0, 0, false);
  T->GetCell(0, 0)->AddText("two", 0, -1);
  const std::string Saved = SaveRVF(Doc.Data);
  TTableDoc Copy;
  AddDecimalList(Copy.Style);
  ASSERT_TRUE(LoadRVF(Copy.Data, Saved));
  TRVMarkerList* List = Copy.Data.GetMarkers(false);
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->Count(), 2);
  Copy.Data.Clear();
  EXPECT_EQ(Copy.Data.GetMarkers(false), nullptr);
}

TEST(TableRVF, TablesNestedTooDeeplyAreRefusedCalmly) {
  // Binary mode: in text mode every level doubles the record (hexadecimal inside hexadecimal).
  TTableDoc Doc;
  Doc.Data.RVFOptions = rvfoSaveBinary;
  TCustomRVData* Into = &Doc.Data;
  for (int I = 0; I < 20; ++I) Into = Doc.AddTable(1, 1, Into)->GetCell(0, 0);
  const std::string Deep = SaveRVF(Doc.Data);
  TTableDoc Copy;
  Copy.Data.AddText("kept", 0, 0);
  const std::string Before = SaveRVF(Copy.Data);
  EXPECT_FALSE(LoadRVF(Copy.Data, Deep));
  EXPECT_EQ(SaveRVF(Copy.Data), Before);
}

// Every cut and every flipped byte of a binary document with tables: the load answers true or
// false, never crashes, and a failed load leaves the open document as it was.
TEST(TableRVF, CutAndDamagedRecordsNeverHarmTheOpenDocument) {
  TTableDoc Source;
  Source.Data.RVFOptions = rvfoSaveBinary;
  FillDocument(Source);
  const std::string Good = SaveRVF(Source.Data);
  TTableDoc Doc;
  Doc.Data.AddText("kept", 0, 0);
  const std::string Before = SaveRVF(Doc.Data);
  int Failed = 0;
  for (size_t I = 0; I < Good.size(); ++I)
    for (int Kind = 0; Kind < 2; ++Kind) {
      std::string Bad = Kind == 0 ? Good.substr(0, I) : Good;
      if (Kind == 1) Bad[I] = static_cast<char>(Bad[I] ^ 0x5A);
      if (LoadRVF(Doc.Data, Bad)) {
        Doc.Data.Clear();
        Doc.Data.AddText("kept", 0, 0);
        continue;
      }
      ++Failed;
      ASSERT_EQ(SaveRVF(Doc.Data), Before) << "byte " << I << " kind " << Kind;
    }
  EXPECT_GT(Failed, static_cast<int>(Good.size()));
}

// Tables at the edges of what a file may hold, for the fuzz corpus and the pagination of the
// seeds: lengths of 2e9 and below zero, more heading rows than rows, a row taller than any page,
// a heading table split over many pages, merged blocks and tables nested three deep.
void FillExtremeDocument(TTableDoc& Doc) {
  Doc.Data.AddText("extreme", 0, 0);
  TRVTableItemInfo* T = Doc.AddTable(4, 3);
  T->BorderWidth = 2000000000;
  T->CellPadding = -5000;
  T->CellHSpacing = -40;
  T->CellVSpacing = 2000000000;
  T->HeadingRowCount = 50;
  T->BestWidth = -1000;
  T->VRuleWidth = 7;
  T->HRuleWidth = 1000000;
  T->HOutermostRule = true;
  T->Options |= rvtoIgnoreContentWidth | rvtoOverlappingCorners | rvtoCellBelowBorders;
  T->Rows().MergeCells(1, 0, 3, 3, false, true);
  T->GetCell(0, 1)->BestHeight = 100000;
  T->GetCell(0, 2)->BestWidth = 2000000000;
  T->GetCell(0, 0)->VAlign = rvcBottom;
  T->Rows().GetRow(0)->VAlign = rvcMiddle;
  TRVTableCellData* Host = T->GetCell(1, 0);
  for (int Depth = 0; Depth < 3; ++Depth) {
    TRVTableItemInfo* Inner = Doc.AddTable(2, 2, Host);
    Inner->BorderWidth = 3;
    Inner->CellPadding = 100;
    Inner->GetCell(0, 0)->Clear();
    Inner->GetCell(0, 0)->AddText("level " + std::to_string(Depth), 0, 0);
    Host = Inner->GetCell(1, 1);
  }
  TRVTableItemInfo* Long = Doc.AddTable(30, 2);
  Long->HeadingRowCount = 2;
  Long->Rows().MergeCells(5, 0, 1, 4, false, true);
  Long->Rows().MergeCells(0, 0, 2, 1, false, true);
  for (int R = 0; R < Long->RowCount(); ++R) {
    if (TRVTableCellData* C = Long->GetCell(R, 1)) {
      C->Clear();
      C->AddText("row " + std::to_string(R), 0, 0);
    }
  }
  Doc.Data.AddText("end", 0, 0);
}

// The reader fuzz corpus carries table seeds: an option byte, then RVF. They read back and
// save byte for byte. QUILLAMY_WRITE_TABLE_SEEDS=1 writes them anew.
TEST(TableRVF, FuzzSeedsWithTablesReadAndSaveUnchanged) {
  const std::filesystem::path Dir = std::filesystem::path(QUILLAMY_TEST_DATA) / "rvf_reader_fuzz";
  struct TSeed {
    const char* File;
    TRVFOptions Mode;
    void (*Fill)(TTableDoc&);
  } Seeds[] = {{"seed_tables_hex.bin", 0, FillDocument},
               {"seed_tables_binary.bin", rvfoSaveBinary, FillDocument},
               {"seed_tables_extreme_hex.bin", 0, FillExtremeDocument},
               {"seed_tables_extreme_binary.bin", rvfoSaveBinary, FillExtremeDocument}};
  for (const TSeed& S : Seeds) {
    SCOPED_TRACE(S.File);
    TTableDoc Doc;
    Doc.Data.RVFOptions = S.Mode;
    S.Fill(Doc);
    const std::string Rvf = SaveRVF(Doc.Data);
    if (const char* W = std::getenv("QUILLAMY_WRITE_TABLE_SEEDS"); W && *W == '1') {
      std::ofstream(Dir / S.File, std::ios::binary) << '\0' << Rvf;
    }
    std::ifstream F(Dir / S.File, std::ios::binary);
    const std::string Seed((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(Seed.empty());
    EXPECT_EQ(Seed.substr(1), Rvf);
    TTableDoc Copy;
    Copy.Data.RVFOptions = S.Mode;
    ASSERT_TRUE(LoadRVF(Copy.Data, Seed.substr(1)));
    EXPECT_EQ(SaveRVF(Copy.Data), Rvf);
  }
}

}  // namespace
}  // namespace quillamy::test
