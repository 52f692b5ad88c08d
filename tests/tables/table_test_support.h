// A root document for table tests, the grid written as a short picture, and RVF helpers.
#pragma once

#include <memory>
#include <string>

#include "app/engine_registration.h"
#include "layout/rv_fixed_width_data.h"
#include "model/rv_style.h"
#include "platform/base/streams.h"
#include "tables/rv_table_item.h"

namespace quillamy::test {

// One token per slot, rows split by " / ": "1" a single cell, "CxR" a merged cell of C columns
// and R rows, "-" a covered slot.
inline std::string GridShape(const TRVTableRows& Rows) {
  std::string S;
  for (int R = 0; R < Rows.Count(); ++R) {
    if (R) S += " /";
    for (int C = 0; C < Rows.GetRow(R)->Count(); ++C) {
      const TRVTableCellData* Cell = Rows.GetCell(R, C);
      S += (R || C) ? " " : "";
      if (!Cell)
        S += "-";
      else if (Cell->SpannedCols == 1 && Cell->SpannedRows == 1)
        S += "1";
      else
        S += std::to_string(Cell->SpannedCols) + "x" + std::to_string(Cell->SpannedRows);
    }
  }
  return S;
}

inline std::string SaveRVF(TCustomRVData& D) {
  TMemoryStream M;
  EXPECT_TRUE(D.SaveRVFToStream(M, false, clNone, nullptr, nullptr));
  return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
}

inline bool LoadRVF(TCustomRVData& D, const std::string& Bytes) {
  TMemoryStream M(Bytes);
  TColor Color = clNone;
  return D.LoadRVFFromStream(M, Color, nullptr, nullptr);
}

struct TTableDoc {
  TTableDoc() {
    RegisterEngine();
    Data.RVFOptions = 0;
  }
  TRVStyle Style;
  TRVFixedWidthData Data{&Style};
  // A table of Rows x Cols placed at the end of the document; null Fill leaves cells empty.
  TRVTableItemInfo* AddTable(int Rows, int Cols, TCustomRVData* Into = nullptr) {
    TCustomRVData* D = Into ? Into : &Data;
    auto T = TRVTableItemInfo::CreateSized(Rows, Cols, D);
    TRVTableItemInfo* Raw = T.get();
    T->ParaNo = 0;
    D->AddItem(std::string(), std::move(T));
    return Raw;
  }
};

}  // namespace quillamy::test
