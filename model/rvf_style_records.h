// The style records of RVF (-9 records of subtypes 1, 2 and 4): text, paragraph and list
// styles as property streams, written by the writer and merged, mapped or taken whole by the
// reader.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/rv_types.h"

namespace quillamy {

class TCustomRVData;
class TCustomRVInfos;
class TStream;
class TRVStyle;
class TFontInfos;
class TParaInfos;
class TRVListInfos;
struct TRVFStyleMaps;

constexpr int rvfstTextStyles = 1;
constexpr int rvfstParaStyles = 2;
constexpr int rvfstListStyles = 4;

// The whole record: header, the (empty) sheet-name line, and the collection as one hexadecimal
// line, or under Binary as a binary block.
void RVFWriteStyleRecord(TStream& Stream, TCustomRVData& RVData, const TCustomRVInfos& Styles, int Subtype,
                         bool Binary);

// The reader's side for one read. Collections it replaces or merges into are kept, so that a
// failed read can put the sheet back as it was.
class TRVFStyleRecordReader {
 public:
  TRVFStyleRecordReader(TCustomRVData& RVData, TRVStyle* Sheet, bool ReplaceStyles, TRVFStyleMaps& Maps);
  ~TRVFStyleRecordReader();

  // The collection stream of a style record (decoded). False when the stream is malformed, or
  // when it would replace styles after items were read (AfterItems): the read must end.
  // Warnings receives rvfrwStylePropertyUnknown for skipped properties and
  // rvfrwStyleIndexUnknown for references between styles that named no style (now -1).
  bool Read(int Subtype, const std::string& Block, bool AfterItems, TRVFWarnings& Warnings);
  void RollBack();

  // The names of the styles the file itself carried (quoted style fields name them), or null
  // when the read had no record of that kind.
  const std::vector<std::string>* FileTextNames() const { return HasTextNames_ ? &TextNames_ : nullptr; }
  const std::vector<std::string>* FileParaNames() const { return HasParaNames_ ? &ParaNames_ : nullptr; }

 private:
  TCustomRVData& D;
  TRVStyle* Sheet;
  bool Replace;
  TRVFStyleMaps& Maps;
  std::unique_ptr<TFontInfos> OldText_;
  std::unique_ptr<TParaInfos> OldPara_;
  std::unique_ptr<TRVListInfos> OldList_;
  std::vector<std::string> TextNames_, ParaNames_;
  bool HasTextNames_ = false, HasParaNames_ = false;
};

}  // namespace quillamy
