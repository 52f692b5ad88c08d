// The selection as the writers and the clipboard see it: the item range of a selection-only
// save, the selected text through the plain-text writer, the one selected picture.
#include "layout/rv_formatted_data.h"
#include "platform/base/streams.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

bool TCustomRVFormattedData::SelectionExists() {
  int StartNo = -1, StartOffs = 0, EndNo = -1, EndOffs = 0;
  GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
  if (StartNo < 0 || EndNo < 0) return false;
  return StartNo != EndNo || StartOffs != EndOffs || PartialSelectedItem != nullptr;
}

void TCustomRVFormattedData::GetSaveLimits(TRVSaveRange Range, int& StartItemNo, int& EndItemNo, int& StartOffs,
                                           int& EndOffs) {
  if (Range != rvsrSelection) {
    TCustomRVData::GetSaveLimits(Range, StartItemNo, EndItemNo, StartOffs, EndOffs);
    return;
  }
  GetSelectionBounds(StartItemNo, StartOffs, EndItemNo, EndOffs, true);
  // Nothing selected: an empty range, so a selection-only save writes no items.
  if (StartItemNo < 0 || EndItemNo < 0 || (StartItemNo == EndItemNo && StartOffs == EndOffs)) {
    StartItemNo = -1;
    EndItemNo = -1;
  }
}

std::string TCustomRVFormattedData::GetSelectedText(bool Unicode) {
  if (!SelectionExists()) return std::string();
  TMemoryStream Stream;
  // A selection whose text fails to save gives none, never a part (the save has kept its error).
  if (!SaveTextToStream(std::string(), Stream, 80, true, false, Unicode, false)) return std::string();
  const std::vector<uint8_t>& Bytes = Stream.Bytes();
  return std::string(Bytes.begin(), Bytes.end());
}

TGraphic* TCustomRVFormattedData::GetSelectedImage() {
  int StartNo = -1, StartOffs = 0, EndNo = -1, EndOffs = 0;
  GetSelectionBounds(StartNo, StartOffs, EndNo, EndOffs, true);
  if (StartNo < 0 || EndNo < 0) return nullptr;
  int ItemNo = -1;
  if (StartNo == EndNo) {
    if (StartOffs <= 0 && EndOffs > 0) ItemNo = StartNo;
  } else if (EndNo == StartNo + 1) {
    if (StartOffs >= GetOffsAfterItem(StartNo) && EndOffs >= GetOffsAfterItem(EndNo))
      ItemNo = EndNo;
    else if (StartOffs <= GetOffsBeforeItem(StartNo) && EndOffs <= GetOffsBeforeItem(EndNo))
      ItemNo = StartNo;
  } else if (EndNo == StartNo + 2) {
    if (StartOffs >= GetOffsAfterItem(StartNo) && EndOffs <= GetOffsBeforeItem(EndNo)) ItemNo = StartNo + 1;
  }
  if (ItemNo < 0 || GetItem(ItemNo)->StyleNo >= 0) return nullptr;
  return GetItem(ItemNo)->GetGraphic();
}

}  // namespace quillamy
