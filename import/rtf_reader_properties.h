// The RTF import: the options that decide how RTF becomes items and styles of a document, and
// the engine that does it. For each import it creates a TRVRTFReader, attaches its handlers to
// the reader's events, runs the reader and detaches again. Text, styles, paragraphs, page breaks
// and pictures are mapped here; tables, lists, tab stops, hyperlinks, headers and footers come
// through the protected hooks below, which do nothing yet (cell text flows as paragraphs).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "import/rtf_reader.h"
#include "model/rv_rtf_reader_properties.h"
#include "platform/base/exceptions.h"

namespace quillamy {

class TCustomRVData;
class TCustomRVItemInfo;
class TParaInfo;
class TRVStyle;
class TStream;

// The silent abort: an import stops without a message (the container refused an item).
class EAbort : public Exception {
 public:
  explicit EAbort(const std::string& Msg) : Exception(Msg) {}
};

enum TRVReaderUnicode : uint8_t { rvruMixed = 0, rvruNoUnicode = 1, rvruOnlyUnicode = 2 };
enum TRVReaderStyleMode : uint8_t { rvrsUseSpecified = 0, rvrsUseClosest = 1, rvrsAddIfNeeded = 2 };
enum TRVRTFHighlight : uint8_t { rtfhlIgnore = 0, rtfhlFixedColors = 1, rtfhlColorTable = 2 };

class TRVRTFReaderPropertiesImpl : public TRVRTFReaderProperties {
 public:
  TRVRTFReaderPropertiesImpl();
  ~TRVRTFReaderPropertiesImpl() override;
  void Assign(const TPersistent* Source) override;

  // Appends the RTF file to RVData; the reader's result code, 9 for any exception.
  int ReadFromFile(const std::filesystem::path& FileName, TCustomRVData* RVData) override;
  // Inserts RTF at item Index of RVData; Index becomes the first inserted root item (-1: none).
  // Exceptions pass (an insertion the container refuses raises EAbort with Refused set).
  int InsertFromStream(TStream& Stream, TCustomRVData* RVData, int& Index);

  TRVReaderUnicode UnicodeMode = rvruNoUnicode;
  TRVReaderStyleMode TextStyleMode = rvrsUseClosest;
  TRVReaderStyleMode ParaStyleMode = rvrsUseClosest;
  bool IgnorePictures = false;
  bool IgnoreTables = false;
  bool UseHypertextStyles = false;
  bool SkipHiddenText = true;
  bool AutoHideTableGridLines = false;
  bool LineBreaksAsParagraphs = false;
  bool StoreImagesFileNames = false;
  bool ExtractMetafileBitmaps = true;
  TRVRTFHighlight ConvertHighlight = rtfhlColorTable;
  int32_t GetTextStyleNo() const { return TextStyleNo_; }
  int32_t GetParaStyleNo() const { return ParaStyleNo_; }
  // "Value must not be negative" for a negative value; the old one stays.
  void SetTextStyleNo(int32_t Value);
  void SetParaStyleNo(int32_t Value);

  // Results of the last import.
  int ResultCode = 0;
  bool Refused = false;
  int InsertedCount = 0;
  bool FullReformat = false;

 protected:
  // Hooks for tables, lists, headers and footers. The reader reaches them through its events;
  // these do nothing, so cell text is read as ordinary paragraphs.
  virtual void TableEvent(TRVRTFTableEventKind WhatHappens) { (void)WhatHappens; }
  virtual void MarkerEvent() {}
  virtual void InsertMarkerIfNeeded(int32_t ParaNo) { (void)ParaNo; }
  virtual bool IsInHyperlinkField() const { return false; }

  // The mapping that those hooks build on.
  int32_t GetTextStyleNo(bool Unicode);
  int32_t GetParaNoForItem(TRVRTFPosition Position);
  int32_t DefaultParaNo(uint8_t Alignment);
  std::unique_ptr<TCustomRVItemInfo> MakeTextItem(std::string& Text, bool IsWide, int32_t ParaNo, int32_t StyleNo);
  void InsertRTFItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item, TRVRTFPosition Position);
  int32_t ToPixels(int32_t Twips) const;

  TRVRTFReader* Reader = nullptr;
  TCustomRVData* RVData = nullptr;
  TCustomRVData* CurrentData = nullptr;
  TRVStyle* RVStyle = nullptr;
  double TwipsToPixels = 1.0 / 15;
  bool InsertMode = false;
  int InsertIndex = 0;
  bool FirstItem = true;
  int FirstInsertedIndex = -1;
  bool PageBreakPending = false;
  TCustomRVData* PageBreakData = nullptr;
  bool MovingItems = false;
  int LastMarkerIndex = -1;
  int32_t DefaultParaNoCache = -1;

 private:
  int Run(TStream* Stream, const std::filesystem::path* FileName);
  void Attach(TRVRTFReader& R);
  void Detach();
  void TextHandler(const std::string& Text, TRVRTFPosition Position);
  void UnicodeTextHandler(const std::u16string& Text, TRVRTFPosition Position);
  void InsertText(std::string Text, bool IsWide, bool Unicode, TRVRTFPosition Position);
  void PictureHandler(TRVRTFPicture* RTFPicture, std::unique_ptr<TGraphic>& Graphic, TRVRTFPosition Position,
                      const std::string& FileName, bool& Inserted);
  // The font name and charset that text is shown in.
  void EffectiveFont(std::string& Name, uint8_t& Charset) const;
  int32_t ClosestTextStyle(bool Unicode, bool Hyperlink);
  int32_t ExactTextStyle(bool Unicode, bool Hyperlink);
  int32_t NewTextStyle(bool Unicode, bool Hyperlink);
  int32_t NewParaStyleNo();
  int32_t ClosestParaStyle();
  void MakeParaStyle(TParaInfo& P);

  int32_t TextStyleNo_ = 0;
  int32_t ParaStyleNo_ = 0;
};

// Makes the model create TRVRTFReaderPropertiesImpl for its controls (LoadRTF reaches the reader
// this way). Programs call it once at start-up.
void RegisterRTFReader();

}  // namespace quillamy
