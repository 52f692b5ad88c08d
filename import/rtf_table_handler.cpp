/*
 * Forwards a table handler's calls to the RTF import it was constructed with, and holds the one
 * factory that makes such handlers. The handler keeps no copy of import state, so whatever it sets
 * here changes the running import at once. It holds only a reference, so the import object must
 * outlive it.
 */
#include "import/rtf_table_handler.h"

#include "import/rtf_reader_properties.h"
#include "model/rv_data.h"
#include "model/rv_item.h"

namespace quillamy {

namespace {
// Built on first call, so registering from another file's static initializer works whatever the
// initialization order.
TRVRTFTableHandlerFactory& Factory() {
  static TRVRTFTableHandlerFactory F;
  return F;
}
}  // namespace

void SetRTFTableHandlerFactory(TRVRTFTableHandlerFactory F) { Factory() = std::move(F); }
const TRVRTFTableHandlerFactory& GetRTFTableHandlerFactory() { return Factory(); }

const TRVRTFReader& TRVRTFTableHandler::Reader() const { return *Import_.Reader; }
TCustomRVData* TRVRTFTableHandler::CurrentData() const { return Import_.CurrentData; }
void TRVRTFTableHandler::SetCurrentData(TCustomRVData* Data) { Import_.CurrentData = Data; }
// Any HFKind other than 1 or 2 falls to the document itself.
TCustomRVData* TRVRTFTableHandler::OuterData() const {
  switch (Import_.HFKind) {
    case 1:
      return Import_.HeaderTarget;
    case 2:
      return Import_.FooterTarget;
    default:
      return Import_.RVData;
  }
}
// Returned by reference: assigning to the result changes the importer's own flag.
bool& TRVRTFTableHandler::PageBreakPending() { return Import_.PageBreakPending; }
TCustomRVData*& TRVRTFTableHandler::PageBreakData() { return Import_.PageBreakData; }
void TRVRTFTableHandler::AddEmptyParagraph() { Import_.TextHandler(std::string(), rtf_ts_NewPara); }
void TRVRTFTableHandler::SettleMarker() { Import_.MarkerEvent(); }
// Ownership of Item passes to the importer.
void TRVRTFTableHandler::InsertItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item,
                                    TRVRTFPosition Position) {
  Import_.InsertRTFItem(std::move(Text), std::move(Item), Position);
}
void TRVRTFTableHandler::SetMovingItems(bool Value) { Import_.MovingItems = Value; }
void TRVRTFTableHandler::ForgetLastMarker() { Import_.LastMarkerIndex = -1; }
int32_t TRVRTFTableHandler::DefaultParaNo(uint8_t Alignment) { return Import_.DefaultParaNo(Alignment); }
// Outside rvrsUseSpecified mode this is style 0.
int32_t TRVRTFTableHandler::EmptyCellTextStyle() const {
  return Import_.TextStyleMode == rvrsUseSpecified ? Import_.GetTextStyleNo() : 0;
}
double TRVRTFTableHandler::TwipsToPixels() const { return Import_.TwipsToPixels; }
bool TRVRTFTableHandler::AutoHideTableGridLines() const { return Import_.AutoHideTableGridLines; }

}  // namespace quillamy
