// How the RTF import builds tables. The table item lives in the table library, which registers a
// handler factory here; while none is registered (or IgnoreTables is on), cell text arrives as
// ordinary paragraphs. The handler sees the running import through the protected members below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "import/rtf_reader.h"

namespace quillamy {

class TCustomRVData;
class TCustomRVItemInfo;
class TRVRTFReaderPropertiesImpl;

class TRVRTFTableHandler {
 public:
  explicit TRVRTFTableHandler(TRVRTFReaderPropertiesImpl& AImport) : Import_(AImport) {}
  virtual ~TRVRTFTableHandler() = default;
  TRVRTFTableHandler(const TRVRTFTableHandler&) = delete;
  TRVRTFTableHandler& operator=(const TRVRTFTableHandler&) = delete;

  virtual void TableEvent(TRVRTFTableEventKind WhatHappens) = 0;

 protected:
  const TRVRTFReader& Reader() const;
  // Where the next item goes.
  TCustomRVData* CurrentData() const;
  void SetCurrentData(TCustomRVData* Data);
  // The container of an outermost table: the header, the footer or the document.
  TCustomRVData* OuterData() const;
  // The page break waiting for the next item of its container.
  bool& PageBreakPending();
  TCustomRVData*& PageBreakData();
  // An empty paragraph in the current container (an empty cell), then the marker settles.
  void AddEmptyParagraph();
  void SettleMarker();
  void InsertItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item, TRVRTFPosition Position);
  // Items inserted while this is set keep their paragraph flags and get no list marker.
  void SetMovingItems(bool Value);
  void ForgetLastMarker();
  int32_t DefaultParaNo(uint8_t Alignment);
  // The text style of the empty paragraph of an empty cell.
  int32_t EmptyCellTextStyle() const;
  double TwipsToPixels() const;
  bool AutoHideTableGridLines() const;

 private:
  TRVRTFReaderPropertiesImpl& Import_;
};

using TRVRTFTableHandlerFactory = std::function<std::unique_ptr<TRVRTFTableHandler>(TRVRTFReaderPropertiesImpl&)>;
// An empty factory goes back to cells as paragraphs.
void SetRTFTableHandlerFactory(TRVRTFTableHandlerFactory Factory);
const TRVRTFTableHandlerFactory& GetRTFTableHandlerFactory();

}  // namespace quillamy
