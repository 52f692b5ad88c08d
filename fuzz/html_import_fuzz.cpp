// The HTML parser, the importer and the normaliser with hostile pages: never a crash, a hang
// or a huge allocation; a document that was built must save as RVF, and what was saved must
// read back as the same document. Seeds (an option byte, then the page or clipboard data):
// tests/data/html_import_fuzz: the importer's fixture pages, hand-written hostile pages and
// clipboard blocks, and inputs kept from fuzzing (found_*).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_rv_data.h"
#include "import/document_normaliser.h"
#include "import/html_importer.h"
#include "import/rtf_reader_properties.h"
#include "model/rv_break_item.h"
#include "model/rvf_options.h"
#include "platform/base/streams.h"
#include "tables/rv_table_import.h"
#include "tables/rv_table_item.h"

namespace {

using namespace quillamy;

// A grid of cell documents standing in for the table item. Cell documents are made when the
// importer first asks for them, so that hostile spans cost slots, not documents.
class TFuzzTable : public THtmlTableBuilder {
 public:
  explicit TFuzzTable(TCustomRVData* Owner) : Owner_(Owner) { AddRowOf(1); }
  int RowCount() const override { return static_cast<int>(Grid_.size()); }
  int ColCount() const override { return Cols_; }
  void AddRow() override { AddRowOf(Cols_); }
  void AddColumn() override {
    ++Cols_;
    for (auto& R : Grid_) R.emplace_back();
    for (auto& R : Covered_) R.push_back(false);
  }
  TCustomRVData* Cell(int Row, int Col) override {
    if (Row < 0 || Col < 0 || Row >= RowCount() || Col >= Cols_) __builtin_trap();
    if (Covered_[Row][Col]) return nullptr;
    auto& C = Grid_[Row][Col];
    if (!C) C = std::make_unique<TFuzzRVData>(Owner_->GetRVStyle(), Owner_->GetOptions());
    return C.get();
  }
  void SetCellProps(int Row, int Col, THtmlCellProps&) override {
    if (!Cell(Row, Col)) __builtin_trap();
  }
  void MergeCells(int Row, int Col, int ColSpan, int RowSpan) override {
    if (Row + RowSpan > RowCount() || Col + ColSpan > Cols_ || Covered_[Row][Col]) __builtin_trap();
    for (int R = Row; R < Row + RowSpan; ++R)
      for (int C = Col; C < Col + ColSpan; ++C)
        if (R != Row || C != Col) {
          Grid_[R][C].reset();
          Covered_[R][C] = true;
        }
  }
  void DeleteRowsFrom(int Row) override {
    if (Row <= 0 || Row >= RowCount()) __builtin_trap();
    Grid_.resize(static_cast<size_t>(Row));
    Covered_.resize(static_cast<size_t>(Row));
  }
  std::unique_ptr<TCustomRVItemInfo> TakeItem() override {
    for (auto& R : Grid_)
      for (auto& C : R)
        if (C) NormalizeRVData(C.get());
    return std::make_unique<TRVBreakItemInfo>(Owner_);
  }

 private:
  void AddRowOf(int N) {
    Grid_.emplace_back(static_cast<size_t>(N));
    Covered_.emplace_back(static_cast<size_t>(N), false);
    Cols_ = N;
  }
  TCustomRVData* Owner_;
  std::vector<std::vector<std::unique_ptr<TFuzzRVData>>> Grid_;
  std::vector<std::vector<bool>> Covered_;
  int Cols_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  static const bool Registered = (RegisterTableItemKind(), true);
  (void)Registered;
  // The first byte: tables through the hook (with 0x40 the program's own table items, whose
  // cells belong to the table around them), clipboard data, string tags, list levels, one item
  // per token, the style sheet's code page.
  const uint8_t O = Data[0];
  const std::string Input(reinterpret_cast<const char*>(Data + 1), Size - 1);
  TRVStyle Style;
  Style.DefCodePage = (O & 0x80) ? 1251 : 1252;
  TFuzzRVData D(&Style, (O & 0x04) ? rvoTagsArePChars : 0);
  if ((O & 0x41) == 0x41)
    RegisterTableImport();
  else if (O & 0x01)
    SetHtmlTableFactory([](TCustomRVData* Owner, THtmlTableProps&) { return std::make_unique<TFuzzTable>(Owner); });
  TRvHtmlImporter Imp;
  Imp.RVData = &D;
  Imp.EnforceListLevels = (O & 0x08) == 0;
  Imp.SeparateLines = (O & 0x10) != 0;
  Imp.Options = (O & 0x20) ? rvhtmloImgSrcToImageName : (rvhtmloAutoHyperlinks | rvhtmloBasePathLinks);
  try {
    if (O & 0x02)
      Imp.ParseHTMLFormat(Input);
    else
      Imp.LoadHtml(Input);
  } catch (const EAbort&) {
  } catch (const EInputError&) {
  }
  SetHtmlTableFactory(nullptr);
  TCustomRVData* FD = nullptr;
  int First = 0, Last = 0;
  if (Imp.GetFragmentRange(FD, First, Last) && FD->GetItemCount() > 0 &&
      (First < 0 || First >= FD->GetItemCount() || Last >= FD->GetItemCount()))
    __builtin_trap();
  NormalizeRVData(&D);
  if (D.GetItemCount() == 0) return 0;
  // Saved as the editor saves (binary RVF with the pictures): a text-mode record hex-encodes
  // each nested table again inside its parent, so its size doubles per level and deep pages
  // would time out in the writer instead of finding faults in the importer.
  D.SetRVFOptions(rvfoSavePicturesBody | rvfoSaveControlsBody | rvfoSaveBinary);
  TMemoryStream Out;
  if (!D.SaveRVFToStream(Out, false, clNone, nullptr, nullptr)) __builtin_trap();
  // The reader takes what the writer wrote, and the document read is the one that was saved.
  const std::string Saved(reinterpret_cast<const char*>(Out.Memory()), static_cast<size_t>(Out.GetSize()));
  TFuzzRVData Reopened(&Style, D.GetOptions());
  Reopened.SetRVFOptions(D.GetRVFOptions());
  TMemoryStream In(Saved);
  TColor Color = clNone;
  if (!Reopened.LoadRVFFromStream(In, Color, nullptr, nullptr)) __builtin_trap();
  TMemoryStream Again;
  if (!Reopened.SaveRVFToStream(Again, false, clNone, nullptr, nullptr)) __builtin_trap();
  if (std::string(reinterpret_cast<const char*>(Again.Memory()), static_cast<size_t>(Again.GetSize())) != Saved)
    __builtin_trap();
  return 0;
}
