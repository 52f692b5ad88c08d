// The RTF import: the options that decide how RTF becomes items and styles of a document, and
// the engine that does it. For each import it creates a TRVRTFReader, attaches its handlers to
// the reader's events, runs the reader and detaches again. Text, styles, paragraphs, page breaks,
// pictures, tab stops, list numbering and hyperlinks are mapped here; tables go to the table
// handler registered by the table library (without one, cell text flows as paragraphs).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "import/rtf_reader.h"
#include "import/rtf_table_handler.h"
#include "model/rv_rtf_reader_properties.h"
#include "model/rv_tag.h"
#include "platform/base/exceptions.h"

namespace quillamy {

class TCustomRVData;
class TCustomRVItemInfo;
class TFontInfos;
class TParaInfo;
class TRVListInfo;
class TRVListLevel;
class TRVStyle;
class TStream;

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
  int ReadFromStream(TStream& Stream, TCustomRVData* RVData) override;
  // Inserts RTF at item Index of RVData; Index becomes the first inserted root item (-1: none).
  // Exceptions pass (an insertion the container refuses raises EAbort with Refused set).
  // A refusal of the container answers rtf_rr_HandlerFailed, with Refused set.
  int InsertFromStream(TStream& Stream, TCustomRVData* RVData, int& Index) override;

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
  // Containers that receive the RTF header and footer (emptied first); unset, both are skipped.
  TCustomRVData* HeaderTarget = nullptr;
  TCustomRVData* FooterTarget = nullptr;
  int32_t GetTextStyleNo() const { return TextStyleNo_; }

  // Results of the last import.
  // Distance of the header and footer from the page edge in pixels (-1: none read).
  int32_t HeaderY = -1;
  int32_t FooterY = -1;
  bool Refused = false;

 protected:
  // Tables go to the registered handler; without one a cell end only settles the marker.
  virtual void TableEvent(TRVRTFTableEventKind WhatHappens);
  // The marker inserted last takes its final list style (numbering of the older kind) or marker
  // size (list table).
  virtual void MarkerEvent();
  // A list marker at the start of a new paragraph when the RTF numbers it; whether one was put.
  [[nodiscard]] virtual bool InsertMarkerIfNeeded(int32_t ParaNo);
  virtual bool IsInHyperlinkField() const;
  // The target, hint and remaining switches of the current HYPERLINK field; false outside one.
  // PlaceAsWritten: for a place in this document ("#name"), its name as the field wrote it
  // when that differs from the name Target gives (percent-encoded), else empty.
  bool ParseHyperlinkField(std::string& Target, std::string& Hint, std::string& Extras,
                           std::string& PlaceAsWritten) const;
  // Tag, style and text of an item in a hyperlink field, as the container decides.
  void ReadHyperlink(int32_t& StyleNo, TRVTag& Tag, std::string& ItemText, std::string& Hint);

  // The mapping that those hooks build on.
  int32_t GetTextStyleNo(bool Unicode);
  int32_t GetParaNoForItem(TRVRTFPosition Position);
  int32_t DefaultParaNo(uint8_t Alignment);
  std::unique_ptr<TCustomRVItemInfo> MakeTextItem(std::string& Text, bool IsWide, int32_t ParaNo, int32_t StyleNo);
  // Text at Position that the join after the reading would put after the run before it goes
  // there now (converted as its item's text would be); false when it does not.
  bool AppendToRun(const std::string& Text, bool IsWide, TRVRTFPosition Position, int32_t StyleNo);
  // A run's text as its item in StyleNo keeps it: in the style's encoding, tabs expanded.
  void ConvertRunText(std::string& Text, bool IsWide, int32_t StyleNo);
  void InsertRTFItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item, TRVRTFPosition Position);
  // The bookmark waiting for its place becomes a checkpoint of item ItemNo of Data.
  void PlaceBookmark(TCustomRVData& Data, int ItemNo);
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
  // A cell whose pending page break has already ended a paragraph there.
  TCustomRVData* BreakEndedParaIn = nullptr;
  std::string PendingBookmark;
  bool MovingItems = false;
  int LastMarkerIndex = -1;
  bool LastMarkerFromListTable = false;
  // List styles of the older paragraph numbering per level 1-11, and of each RTF list.
  std::vector<int32_t> LevelListMap;
  // The list-table list (\ls) each level of the older numbering was started by, -1 none.
  std::vector<int32_t> LevelOverrideMap;
  std::vector<int32_t> ListTableMap;
  bool ListTableConverted = false;
  int32_t OldListCount = 0;
  int32_t DefaultParaNoCache = -1;
  int HFKind = 0;  // 0 main text, 1 header, 2 footer

 private:
  friend class TRVRTFTableHandler;
  // The table handler of the running import (owned by Run).
  TRVRTFTableHandler* TableHandler_ = nullptr;
  int Run(TStream* Stream, const std::filesystem::path* FileName);
  // A link read into items FirstItemNo..EndItemNo-1 of RVData (or the documents inside them),
  // the header or the footer, whose place names no bookmark of the file while the name as the
  // link wrote it is one, leads to that bookmark.
  void TakeLinksToBookmarksAsWritten(int FirstItemNo, int EndItemNo);
  void Attach(TRVRTFReader& R);
  void Detach();
  void HeaderFooterHandler(TRVRTFHeaderFooterType HFType, bool Starting, bool& Supported);
  void TextHandler(const std::string& Text, TRVRTFPosition Position);
  void UnicodeTextHandler(const std::u16string& Text, TRVRTFPosition Position);
  // StyleNo: the text style when the caller has found it already, else -1. The text is copied
  // only where it becomes an item of its own: most runs go into the run before them.
  void InsertText(const std::string& Text, bool IsWide, bool Unicode, TRVRTFPosition Position, int32_t StyleNo);
  // Mixed mode: whether text at Position continues a Unicode run of the current formatting
  // (and so is kept in Unicode too); when it does, StyleNo is that run's text style.
  bool ContinuesUnicodeRun(TRVRTFPosition Position, int32_t& StyleNo);
  // Whether plain ASCII text after the Unicode text Pending (to be reported at Position) may
  // come in one report with it (TRVRTFReader::OnPlainTextJoinsUnicode): only where the pieces
  // would go into one Unicode run as they come.
  bool PlainTextJoinsUnicode(const std::u16string& Pending, TRVRTFPosition Position);
  void PictureHandler(TRVRTFPicture* RTFPicture, std::unique_ptr<TGraphic>& Graphic, TRVRTFPosition Position,
                      const std::string& FileName, bool& Inserted);
  // The font name (kept by the reader or the style sheet) and charset that text is shown in.
  const std::string& EffectiveFont(uint8_t& Charset) const;
  int32_t ExactLineSpace() const;
  int32_t ClosestTextStyle(bool Unicode, bool Hyperlink);
  // The size a run is shown in: raised and lowered text is written at twice it, unless the
  // file says otherwise.
  int32_t ShownSize(const TRVRTFCharProperties& C) const;
  int32_t ExactTextStyle(bool Unicode, bool Hyperlink);
  int32_t NewTextStyle(bool Unicode, bool Hyperlink);
  int32_t NewParaStyleNo();
  int32_t ClosestParaStyle();
  void MakeParaStyle(TParaInfo& P);

  int32_t FindOrAddNumberingList(const TRVRTFMarkerProperties& M);
  void ConvertListTable();
  void ListLevelFromRTF(const TRVRTFListLevel97& L, int32_t LevelIndex, TRVListLevel& Level) const;
  bool ListMatches(const TRVListInfo& List, const TRVRTFList97& RTFList) const;

  int32_t TextStyleNo_ = 0;
  int32_t ParaStyleNo_ = 0;
  // Style numbers by the key of what an exact match compares as numbers, each list in the
  // collection's order (the first style that matches wins, as a walk of all would find). Only
  // this reader adds styles while it reads: an index takes the styles added since it last
  // looked, and starts afresh at every reading.
  struct TStyleIndex {
    std::unordered_map<uint64_t, std::vector<int32_t>> ByKey;
    const void* Styles = nullptr;
    int32_t Count = 0;
    void Reset() { Styles = nullptr; }
    // The styles of Key (null: none), after indexing the styles added to Collection.
    template <class TInfos, class TKeyOf>
    const std::vector<int32_t>* Find(const TInfos& Collection, const TKeyOf& KeyOf, uint64_t Key) {
      if (Styles != &Collection || Count > Collection.Count()) {
        ByKey.clear();
        Styles = &Collection;
        Count = 0;
      }
      for (; Count < Collection.Count(); ++Count) ByKey[KeyOf(*Collection.Items(Count))].push_back(Count);
      const auto Found = ByKey.find(Key);
      return Found == ByKey.end() ? nullptr : &Found->second;
    }
  };
  // Every run of text asks for its style (TextStyleKey), every paragraph for its paragraph
  // style (ParaStyleKey), and a document has them by the dozen.
  TStyleIndex TextStyleIndex_;
  TStyleIndex ParaStyleIndex_;
  // The names of the bookmarks placed in this reading, and the places its links gave (as their
  // targets read) with the other spellings the links wrote them in.
  std::unordered_set<std::string> BookmarksPlaced_;
  std::unordered_map<std::string, std::set<std::string>> PlacesAsWritten_;
};

// Makes the model create TRVRTFReaderPropertiesImpl for its controls (LoadRTF reaches the reader
// this way). Programs call it once at start-up.
void RegisterRTFReader();

}  // namespace quillamy
