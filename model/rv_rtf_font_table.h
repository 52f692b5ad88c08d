// The RTF writer's shared tables: the font table whose positions are the \f numbers, and the
// writer's option bits read by the item kinds when they write their own RTF.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_lists.h"
#include "model/rv_types.h"

namespace quillamy {

constexpr TRVRTFOptions rvrtfSaveStyleSheet = 1u << 0;
constexpr TRVRTFOptions rvrtfDuplicateUnicode = 1u << 1;
constexpr TRVRTFOptions rvrtfSaveEMFAsWMF = 1u << 2;
constexpr TRVRTFOptions rvrtfSaveJpegAsJpeg = 1u << 3;
constexpr TRVRTFOptions rvrtfSaveBitmapDefault = 1u << 4;
constexpr TRVRTFOptions rvrtfSaveEMFDefault = 1u << 5;

class TRVRTFFontTableItem : public TObject {
 public:
  TRVRTFFontTableItem(std::string AFontName, uint8_t ACharset) : FontName(std::move(AFontName)), Charset(ACharset) {}
  std::string ClassName() const override { return "TRVRTFFontTableItem"; }
  std::string FontName;
  uint8_t Charset = 1;
};

class TRVRTFFontTable : public TRVList<TRVRTFFontTableItem> {
 public:
  // The entry with this name (case ignored) and charset, or -1.
  int Find(const std::string& FontName, uint8_t Charset) const;
  // Find, else append; the entry's index either way.
  int AddUnique(const std::string& FontName, uint8_t Charset);
  TRVRTFFontTableItem* GetItem(int Index) const { return this->Items(Index); }
};

}  // namespace quillamy
