// The document container: an ordered list of items with the stored text of each, the
// checkpoint list, the add operations that build documents, item accessors, caret offsets,
// paragraph navigation, the chain from nested documents to the root, normalisation,
// position comparison, enumeration, and the hooks through which a container reaches its
// control. Every item index is checked: a bad one raises "Item index is out of bounds".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/rv_item.h"
#include "model/rv_state_bits.h"
#include "model/rv_tag.h"
#include "model/rv_types.h"
#include "model/rv_unicode.h"
#include "platform/base/object.h"

namespace quillamy {

class TRVStyle;
class TRVRTFReaderProperties;
class TStringList;
class TCustomImageList;
class TRVMarkerList;
class TRVMarkerItemInfo;
class TCustomViruZovi;
class TRVLayoutInfo;
class TRVBackground;
class TRVFWriter;
class TRVHTMLBulletInfo;
class TGraphic;
class TBitmap;
class TStream;
class TRVFReader;
class TRVRTFFontTable;
class TStream;
struct TRVFStyleMaps;

// Fixed messages of the container.
inline constexpr const char* errRVItemRangeError = "Item index is out of bounds";
inline constexpr const char* errRVTypesMismatch = "Can't get or set this kind of information for this item";
inline constexpr const char* errRVUnicode = "Can't perform Unicode operation";
inline constexpr const char* errRVTagsTypesMismatch = "Can't assign ViruZovi to ViruZovi - tags types mismatch";
inline constexpr const char* errRVCompare = "Error when comparing positions in the document";

// Raises EViruZoviError(errRVTypesMismatch): the item is not of the class asked for.
[[noreturn]] void RaiseTypesMismatch();

// The state bits of StateFlags are in model/rv_state_bits.h.

// The (text, item) pairs of a document, in order. Entries own their items.
//
// The entries lie in one array with a gap of unused entries at the place of the last
// insertion or deletion: editing inserts and removes items one by one, near each other (a
// pasted document, the runs merged at its edges, an undo putting them back, keys typed in a
// long document), and only the entries between the old place and the new one move, not the
// whole rest of the document. Indices are the logical ones; the gap is never visible.
class TRVItemList {
 public:
  struct TEntry {
    std::string Text;
    std::unique_ptr<TCustomRVItemInfo> Item;
  };

  int Count() const { return static_cast<int>(Entries_.size() - GapLength_); }
  const std::string& Text(int Index) const { return Entries_[Slot(Index)].Text; }
  void SetText(int Index, std::string Value) {
    Entries_[Slot(Index)].Text = std::move(Value);
    Touch();
  }
  void AppendText(int Index, std::string_view More) {
    Entries_[Slot(Index)].Text += More;
    Touch();
  }
  TCustomRVItemInfo* Item(int Index) const { return Entries_[Slot(Index)].Item.get(); }
  int IndexOfItem(const TCustomRVItemInfo* Item) const;

  void Add(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item);
  void Insert(int Index, std::string Text, std::unique_ptr<TCustomRVItemInfo> Item);
  // Takes the item out of its entry, leaving the entry in place.
  std::unique_ptr<TCustomRVItemInfo> ReleaseItem(int Index) {
    Touch();
    return std::move(Entries_[Slot(Index)].Item);
  }
  void Put(int Index, std::unique_ptr<TCustomRVItemInfo> Item) {
    NoteItem(Item.get());
    Entries_[Slot(Index)].Item = std::move(Item);
    Touch();
  }
  // Moves the entry at From onto the entry at To (whose text and item go); From is left
  // empty, for a Delete to remove.
  void MoveEntry(int From, int To);
  // Removes entries (their items too, when still held).
  void Delete(int Index, int Count = 1);
  // Gives back the room the list grew by beyond its entries (after a whole document was read).
  void ReleaseSpare();
  void Clear() {
    Entries_.clear();
    GapStart_ = GapLength_ = 0;
    MayHoldControls_ = false;
    Touch();
  }
  // False while no control item was ever put into the list since it was last cleared: then
  // a layout has no controls to place.
  bool MayHoldControls() const { return MayHoldControls_; }
  // Advances with every change of the list or of an entry's text; whoever changes an item
  // through its pointer calls Touch. Layouts made of other documents' items (printing) keep
  // the version they were made for and know when they have gone stale.
  uint64_t Version() const { return Version_; }
  void Touch() { ++Version_; }
  void BeginUpdate() { ++UpdateCount_; }
  void EndUpdate() { --UpdateCount_; }

 private:
  size_t Check(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseRangeError();
    return static_cast<size_t>(Index);
  }
  [[noreturn]] static void RaiseRangeError();
  // The array position of a checked logical index.
  size_t Slot(int Index) const {
    const size_t I = Check(Index);
    return I < GapStart_ ? I : I + GapLength_;
  }
  // Moves the gap to lie before logical index Index (0..Count()).
  void MoveGap(size_t Index);
  void NoteItem(const TCustomRVItemInfo* Item) {
    if (Item && Item->StyleNo == rvsComponent) MayHoldControls_ = true;
  }
  std::vector<TEntry> Entries_;
  size_t GapStart_ = 0;
  size_t GapLength_ = 0;
  bool MayHoldControls_ = false;
  int UpdateCount_ = 0;
  uint64_t Version_ = 0;
};

class TCustomRVData : public TPersistent {
 public:
  using TRVEnumItemsProc = std::function<void(TCustomRVData* RVData, int ItemNo, int& UserData1,
                                              const std::string& UserData2, bool& ContinueEnum)>;

  TCustomRVData();
  ~TCustomRVData() override;
  TCustomRVData(const TCustomRVData&) = delete;
  TCustomRVData& operator=(const TCustomRVData&) = delete;
  std::string ClassName() const override { return "TCustomRVData"; }

  // The largest size (device pixels) a picture is shown at when laid out on pages, spacing
  // included; false where pictures keep their own size.
  virtual bool GetPictureArea(int32_t& Width, int32_t& Height) {
    (void)Width, (void)Height;
    return false;
  }
  // Settings asked of the root data.
  virtual TRVOptions GetOptions() const;
  virtual void SetOptions(TRVOptions Value);
  virtual TRVFOptions GetRVFOptions() const;
  virtual void SetRVFOptions(TRVFOptions Value);
  virtual TRVRTFOptions GetRTFOptions() const;
  virtual void SetRTFOptions(TRVRTFOptions Value);
  virtual TRVFWarnings GetRVFWarnings() const;
  virtual void SetRVFWarnings(TRVFWarnings Value);
  virtual TRVFReaderStyleMode GetRVFTextStylesReadMode() const;
  virtual TRVFReaderStyleMode GetRVFParaStylesReadMode() const;
  // Unregisters a list marker, frees the checkpoint (unlinking it) and destroys the item.
  virtual void FreeItem(std::unique_ptr<TCustomRVItemInfo> Item, bool Clearing);
  virtual uint16_t GetFlags() const = 0;
  virtual void SetFlags(uint16_t Value) = 0;
  virtual TCustomRVData* GetEditingRVData() { return this; }
  virtual TCustomRVData* GetEditedRVData() { return this; }
  virtual TRVStyle* GetRVStyle() const;
  virtual TCustomRVData* GetParentData() const { return nullptr; }
  virtual TCustomRVData* GetRootData() { return this; }
  virtual TCustomRVData* GetAbsoluteParentData() const { return nullptr; }
  virtual TCustomRVData* GetAbsoluteRootData() { return this; }
  virtual HPALETTE GetRVPalette() const;
  virtual const TLogPalette* GetRVLogPalette() const;
  virtual TRVPaletteAction GetDoInPaletteMode() const;
  virtual TRVBiDiMode GetBiDiMode() const;
  virtual bool DoSaveItemToFile(const std::string& Path, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat,
                                bool Unicode, std::string& OutStr);
  virtual void DoItemAction(TRVItemAction ItemAction, TCustomRVItemInfo* Item, std::string& Text,
                            TCustomRVData* RVData);
  virtual void DoSaveComponentToFile(const std::string& Path, TPersistent* SaveMe, TRVSaveFormat SaveFormat,
                                     std::string& OutStr);

  virtual bool SharesItems() const { return false; }
  virtual bool IsMainDocumentData() const { return false; }
  virtual void DoURLNeeded(int Id, std::string& URL) = 0;
  virtual std::string GetDelimiters() const;
  virtual TRVRTFReaderProperties* GetRTFReadProperties();
  virtual void AfterDeleteStyles(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                                 const TRVIntegerList& ListShift);
  virtual bool SupportsPageBreaks() const { return true; }
  virtual void DestroyMarkers();
  virtual TCustomViruZovi* GetParentControl();
  // The number of the item in the parent container that holds this one, and the position
  // inside it; -1 and null at the top.
  virtual int GetParentInfo(std::unique_ptr<TRVStoreSubRVData>& Location);
  virtual TCustomRVData* GetActiveSubData() { return nullptr; }
  virtual TCustomRVItemInfo* GetActiveSubItem() { return nullptr; }
  virtual void Clear();
  virtual void DeleteItems(int FirstItemNo, int Count);
  virtual bool HasProgressHandler();
  virtual void DoProgress(TRVLongOperation Operation, TRVProgressStage Stage, uint8_t PercentDone);
  virtual void DoSaveRTFExtra(TRVRTFSaveArea Area, TObject* Obj, int Index1, int Index2, bool InStyleSheet,
                              std::string& RTFCode);
  virtual void DoSaveHTMLExtra(TRVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode);
  virtual void DoSaveParaToHTML(TCustomRVData* RVData, int ItemNo, bool ParaStart, bool CSSVersion,
                                std::string& HTMLCode);
  virtual void DoReadHyperlink(const std::string& Target, const std::string& Extras, TRVLoadFormat DocFormat,
                               int32_t& StyleNo, TRVTag& ItemTag, std::string& ItemName);
  virtual void DoWriteHyperlink(int Id, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat,
                                std::string& Target, std::string& Extras);
  virtual void DoImportPicture(const std::string& Location, int Width, int Height, std::unique_ptr<TGraphic>& Graphic);
  virtual void DoItemHint(TCustomRVData* RVData, int ItemNo, std::string& HintText);
  // Shows Hint as the hint of the control showing the document (empty: none); no control here.
  virtual void SetControlHint(const std::string& Hint) { (void)Hint; }
  virtual void DoRVFPictureNeeded(const std::string& Name, const TRVTag& Tag, std::unique_ptr<TGraphic>& Graphic);
  virtual void DoControlAction(TRVControlAction ControlAction, int ItemNo, TControl*& Control) = 0;
  virtual void DoRVFControlNeeded(const std::string& Name, const TRVTag& Tag, std::unique_ptr<TControl>& Control);
  virtual TCustomImageList* DoRVFImageListNeeded(int ImageListTag);
  virtual void DoHTMLSaveImage(TCustomRVData* RVData, int ItemNo, const std::string& Path, TColor BackgroundColor,
                               std::string& Location, bool& DoDefault);
  virtual void DoSaveImage2(TGraphic* Graphic, TRVSaveFormat SaveFormat, const std::string& Path,
                            const std::string& ImagePrefix, int& ImageSaveNo, std::string& Location, bool& DoDefault);
  // The location of Graphic saved as an image file for an export (HTML writer); the application's
  // handler may supply it instead.
  virtual std::string SaveImage(TRVSaveFormat SaveFormat, const std::string& ImagesPrefix, const std::string& Path,
                                int& ImageSaveNo, bool OverrideImages, TColor BackColor, TGraphic* Graphic);
  // Inserts one item read by a reader at Index. The base ignores Editing.
  [[nodiscard]] virtual bool InsertLoadedItem(int& Index, std::string& Text, int& NewListNo, bool& FullReformat,
                                              bool Editing, std::unique_ptr<TCustomRVItemInfo>& Item);
  virtual TRVMarkerList* GetMarkers(bool AllowCreate);
  // Embedded controls (rv_data_controls.cpp). The window that controls inside this document are
  // children of: the viewer showing it (its data answers); a container of its own has none.
  virtual TControl* GetParentWindow();
  // The picture of embedded control PrintMe while it is printed, when the print component
  // drawing this document lets the application supply one: false when nobody does (the control
  // then paints its own picture); true with Image left null when the application gave none.
  virtual bool DoPrintComponent(TControl* PrintMe, std::unique_ptr<TBitmap>& Image);
  virtual TRVMarkerList* GetPrevMarkers() { return nullptr; }
  virtual TCustomRVData* Edit() { return this; }
  virtual TStringList* GetDocProperties() { return nullptr; }

  // Items.
  TRVItemList& Items() { return *Items_; }
  const TRVItemList& Items() const { return *Items_; }
  // Uses Source's item list (only when SharesItems answers true).
  void ShareItemsFrom(TCustomRVData* Source);
  // Goes back to the data's own item list after sharing another's.
  void UseOwnItems();

  int GetItemCount() const { return Items_->Count(); }
  // The list checks the number (the hot path of layout and painting: kept inline).
  TCustomRVItemInfo* GetItem(int ItemNo) const { return Items_->Item(ItemNo); }
  int GetItemNo(const TCustomRVItemInfo* Item) const { return Items_->IndexOfItem(Item); }
  const std::string& GetItemTextRaw(int ItemNo) const { return Items_->Text(ItemNo); }
  void SetItemTextRaw(int ItemNo, const std::string& S);
  std::string GetItemTextA(int ItemNo) const;
  std::u16string GetItemTextW(int ItemNo) const;
  int32_t GetItemStyle(int ItemNo) const { return GetActualStyle(GetItem(ItemNo)); }
  int32_t GetActualStyle(const TCustomRVItemInfo* Item) const;
  int32_t GetActualTextStyle(int32_t StyleNo, int32_t ParaNo) const;
  int32_t GetItemPara(int ItemNo) const { return GetItem(ItemNo)->ParaNo; }
  const TRVTag& GetItemTag(int ItemNo) const { return GetItem(ItemNo)->Tag; }
  TRVItemOptions GetItemOptions(int ItemNo) const { return GetItem(ItemNo)->ItemOptions; }
  TRVCPInfo* GetItemCheckpoint(int ItemNo) const { return GetItem(ItemNo)->Checkpoint.get(); }
  bool IsParaStart(int ItemNo) const { return GetItem(ItemNo)->StartsParagraph(); }
  bool IsFromNewLine(int ItemNo) const { return !GetItem(ItemNo)->GetContinuesPara(); }
  bool GetPageBreakBefore(int ItemNo) const;
  void SetPageBreakBefore(int ItemNo, bool Value);
  template <class T>
  T* CheckItemClass(int ItemNo) const {
    auto* Item = dynamic_cast<T*>(GetItem(ItemNo));
    if (!Item) RaiseTypesMismatch();
    return Item;
  }
  int FindControlItemNo(const TControl* Control) const;
  bool SetItemExtraIntProperty(int ItemNo, TRVItemIntPropId PropId, int32_t Value);
  bool GetItemExtraIntProperty(int ItemNo, TRVItemIntPropId PropId, int32_t& Value) const;
  bool GetItemExtraStrProperty(int ItemNo, TRVItemStrPropId PropId, std::string& Value) const;
  void ClampItemNo(int& ItemNo) const;
  bool TagsArePChars() const { return (GetOptions() & rvoTagsArePChars) != 0; }

  // Adding items at the end. The container takes ownership of the item.
  void AddItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item);
  void AddItemAsIs(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item);
  void AddTextRaw(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag);
  void AddTextTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag);
  void AddText(const std::string& Text, int32_t StyleNo, int32_t ParaNo) { AddTextTag(Text, StyleNo, ParaNo, 0); }
  void AddAnsiTextRaw(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag);
  void AddAnsiTextTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag);
  void AddUnicodeTextTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag);
  void AddBreakItem(uint8_t LineWidth, uint8_t Style, TColor Color, const TRVTag& Tag);
  void AddBreakTag(const TRVTag& Tag);
  void AddBreak() { AddBreakTag(0); }
  int AddCheckpoint(const std::string& Name, bool RaiseEvent, const TRVTag& Tag);
  void SetAddAsParagraphs(bool Value) { AddAsParagraphs_ = Value; }
  bool GetAddAsParagraphs() const { return AddAsParagraphs_; }
  std::string ReplaceTabs(const std::string& Text, int32_t StyleNo, bool UnicodeWithoutStyleSheet) const;
  static void ReplaceNullChars(std::string& Text);

  // Plain text in and out (text_io.cpp). Loaders answer False on failure, keeping what they
  // added; AddTextBlockW raises instead (LoadTextW turns that into False).
  bool AddTextBlock(const std::string& Text, int32_t StyleNo, int32_t FirstParaNo, int32_t NextParaNo,
                    bool AsSingleParagraph, bool AnsiText, const TRVTag& Tag);
  [[nodiscard]] bool LoadTextFromStream(TStream& Stream, int32_t StyleNo, int32_t ParaNo, bool AsSingleParagraph);
  void AddTextBlockW(const std::string& Text, int32_t StyleNo, int32_t FirstParaNo, int32_t NextParaNo,
                     bool AsSingleParagraph);
  [[nodiscard]] bool LoadTextW(const std::filesystem::path& FileName, int32_t StyleNo, int32_t ParaNo,
                               bool AsSingleParagraph);
  // A text file of any kind: UTF-16 (with a byte-order mark, or zero bytes as GetTextFileKind
  // finds them), UTF-8 (with a byte-order mark, or well-formed with characters beyond ASCII)
  // or 8-bit text in the style's code page. Unicode text that StyleNo's code page cannot hold
  // (here and in LoadTextW) comes in under a Unicode twin of StyleNo, added when missing.
  [[nodiscard]] bool LoadText(const std::filesystem::path& FileName, int32_t StyleNo, int32_t ParaNo,
                              bool AsSingleParagraph);
  // The same from the file's bytes, already read.
  [[nodiscard]] bool LoadTextBytes(const std::string& Bytes, int32_t StyleNo, int32_t ParaNo, bool AsSingleParagraph);
  [[nodiscard]] bool SaveTextToStream(const std::string& Path, TStream& Stream, int LineWidth, bool SelectionOnly,
                                      bool TextOnly, bool Unicode, bool UnicodeWriteSignature);
  [[nodiscard]] bool SaveText(const std::filesystem::path& FileName, int LineWidth, bool Unicode);
  // Appends an RTF file through the reader properties; 6 when there are none.
  int LoadRTF(const std::filesystem::path& FileName);
  // The same from a stream holding a file's bytes; pictures that fields name are looked for in
  // BasePath, the file's folder.
  int LoadRTFFromStream(TStream& Stream, const std::filesystem::path& BasePath);

  // RTF output (rv_rtf_writer.cpp). Level 0 writes a whole file and makes the writer's context
  // (colour list, per-style font numbers, override numbers, font table, twips per pixel);
  // a Level above 0 writes the body of a nested document (a table cell) into the caller's
  // context. Writers answer false when an exception stopped them, and for an empty range at
  // Level 0 (nothing was exported).
  [[nodiscard]] bool SaveRTF(const std::filesystem::path& FileName, bool SelectionOnly, TColor Color,
                             const TRVBackground* Background);
  [[nodiscard]] virtual bool SaveRTFToStream(TStream& Stream, const std::string& Path, bool SelectionOnly, int Level,
                                             TColor Color, const TRVBackground* Background, TRVColorList* ColorList,
                                             TRVIntegerList* TextStyleFonts, TRVIntegerList* RunningOverrideNumbers,
                                             TRVIntegerList* FirstOverrideNumbers, TRVRTFFontTable* FontTable,
                                             double TwipsPerPixel);
  // The fixed and style colours and one override count per list style (IncludeStyles), then
  // what the items add (their colours, restarting markers).
  void MakeRTFTables(TRVColorList& ColorList, TRVIntegerList* ListOverrideCounts, bool IncludeStyles);
  bool ShouldSaveTextToRTF(int32_t StyleNo) const;
  // The number of the document's first hyperlink (the control's FirstJumpNo).
  virtual int GetFirstJumpNo() const { return 0; }

  // Checkpoints.
  TRVCPInfo* FirstCheckpoint() const { return FirstCheckpoint_; }
  TRVCPInfo* LastCheckpoint() const { return LastCheckpoint_; }
  TRVCPInfo* PendingCheckpoint() const { return PendingCheckpoint_.get(); }
  int CheckpointCount() const { return CheckpointCount_; }
  // Attaches the pending checkpoint (if any) to Item, linking it after PrevCheckpoint.
  void LinkCheckpoint(TCustomRVItemInfo* Item, TRVCPInfo* PrevCheckpoint, std::unique_ptr<TRVCPInfo>& Checkpoint);
  void UnlinkCheckpoint(TRVCPInfo* Checkpoint, bool DecCount);
  void FreeCheckpoint(std::unique_ptr<TRVCPInfo>& Checkpoint, bool AdjustLinks, bool DecCount);
  // Attaches Checkpoint to item ItemNo and links it by item order.
  void InsertCheckpointSorted(std::unique_ptr<TRVCPInfo> Checkpoint, int ItemNo);
  void UpdateCheckpointItemNos();
  TRVCPInfo* FindCheckpointBefore(int ItemNo);
  // Replaces the pending checkpoint (readers restore the document's end checkpoint).
  void SetPendingCheckpoint(std::unique_ptr<TRVCPInfo> Checkpoint);

  void FreeItemAt(int ItemNo, bool Clearing);

  // Caret offsets.
  int GetOffsBeforeItem(int ItemNo) const;
  int GetOffsAfterItem(int ItemNo) const;
  int GetItemLength(int ItemNo) const;
  // Steps over whole grapheme clusters of Unicode text (never into a surrogate pair).
  int NextCharOffs(const std::string& Text, int ItemNo, int Offs) const;
  int PrevCharOffs(const std::string& Text, int ItemNo, int Offs) const;

  // Paragraphs and lines.
  int GetFirstParaItem(int ItemNo) const;
  int GetFirstParaSectionItem(int ItemNo) const;
  void ExpandToPara(int ItemNo1, int ItemNo2, int& FirstItemNo, int& LastItemNo) const;
  void ExpandToParaSection(int ItemNo1, int ItemNo2, int& FirstItemNo, int& LastItemNo) const;
  void SpreadParaNo(int ItemNo);

  // Style and language of items.
  unsigned GetStyleCodePage(int32_t StyleNo) const;
  unsigned GetDefaultCodePage() const;
  TRVBiDiMode GetItemBiDiMode(int ItemNo) const;
  TRVBiDiMode GetParaBiDiMode(int32_t ParaNo) const;
  bool IsDelimiterA(char Ch) const;
  bool IsDelimiterW(char16_t Ch) const;
  bool IsDelimiter(const std::string& Text, int Index, TRVItemOptions ItemOptions) const;
  void Beep() const;

  // Nested documents.
  int ComparePositions(int ItemNo1, TCustomRVData* RVData2, int ItemNo2);
  bool EnumItems(const TRVEnumItemsProc& Proc, int& UserData1, const std::string& UserData2);
  void NormalizeItems(int FirstItemNo, int LastItemNo);
  void NormalizeSubDocuments(int ItemNo);
  bool CanMergeTextItems(int ItemNo, const TCustomRVItemInfo* Item1, bool IgnoreParagraphs,
                         const TCustomRVItemInfo* Item2) const;
  // The two halves of a join, for items whose texts are not (yet) where CanMergeTextItems
  // looks: whether the runs may join, and the join of everything but the text (which is
  // the first run's text followed by the second's).
  bool CanJoinRuns(const TCustomRVItemInfo* Item1, bool Empty1, const TCustomRVItemInfo* Item2, bool Empty2,
                   bool IgnoreParagraphs) const;
  void JoinRunProperties(TCustomRVItemInfo* Item1, bool Empty1, TCustomRVItemInfo* Item2, bool Empty2);
  // Whether CanJoinRuns joins item ItemNo to a run with text after it that continues its
  // paragraph in text style StyleNo (Unicode text or not), with no hint, tag or checkpoint:
  // the join then only puts the run's text after the item's.
  bool JoinsPlainRun(int ItemNo, int32_t StyleNo, bool Unicode) const;
  void AppendFrom(TCustomRVData* Source);
  void PrepareItemsForInsertion(TCustomRVData* RVData, bool Safe);
  void NotifyControlAction(TRVControlAction ControlAction, int ItemNo, TCustomRVItemInfo* Item);

  // List-marker registry (rv_marker_registry.cpp). The marker list lives with the absolute
  // root (GetMarkers); these keep it in document order and numbered.
  void AddMarkerToList(int ItemNo);
  void RemoveMarkerFromList(TCustomRVItemInfo* Item, bool Clearing);
  // Puts a marker in front of ItemNo's paragraph (or at the end for an ItemNo outside the
  // document) or changes the one there; the marker's index, or -1 before a full-line item.
  int SetListMarker(int ItemNo, int32_t ListNo, int32_t ListLevel, int32_t StartFrom, int32_t ParaNo, bool Reset);
  void UpdateMarkerNumbers(int ItemNo, bool AllowCreate);
  // The marker starting ItemNo's paragraph: its index and settings, or -1 (nothing changed).
  int GetListMarkerInfo(int ItemNo, int32_t& ListNo, int32_t& ListLevel, int32_t& StartFrom, bool& Reset);
  // The nearest marker at or before ItemNo in document order, nested documents included.
  TRVMarkerItemInfo* FindPreviousMarker(int ItemNo);

  uint32_t StateFlags = 0;

  // Style clean-up (rv_style_cleanup.cpp). Usage lists hold one entry per style (0 unused);
  // after deletion they are shift lists: a kept style j has entry 1 + the number of deleted
  // styles before it, and a reference j becomes j - (entry - 1).
  // Deletes the unused styles of the flagged collections from the style sheet and renumbers
  // every reference to the styles that remain (items, nested documents, the styles' own links).
  void DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles);
  // Every item marks the styles it uses (items with nested documents mark theirs).
  virtual void MarkStylesInUse(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                               TRVIntegerList& UsedListStyles);
  // Every item renumbers its style references through the shift lists.
  void UpdateStyles(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift, const TRVIntegerList& ListShift);

  // RVF (rvf_writer.cpp, rvf_reader.cpp). Writers answer false when an exception stopped
  // them; readers answer false for malformed data and leave the document as it was.
  [[nodiscard]] bool SaveRVF(const std::filesystem::path& FileName, bool SelectionOnly, TColor Color,
                             const TRVBackground* Background, const TRVLayoutInfo* Layout);
  [[nodiscard]] bool SaveRVFToStream(TStream& Stream, bool SelectionOnly, TColor Color, const TRVBackground* Background,
                                     const TRVLayoutInfo* Layout);
  [[nodiscard]] bool SaveRVFToStreamEx(TStream& Stream, TRVSaveRange Range, TColor Color,
                                       const TRVBackground* Background, const TRVLayoutInfo* Layout);
  // A 4-byte length and the whole document's RVF, without background and layout.
  void WriteDocumentBinary(TStream& Stream);
  // The item range of a save; the base answers the whole document for both ranges.
  virtual void GetSaveLimits(TRVSaveRange Range, int& StartItemNo, int& EndItemNo, int& StartOffs, int& EndOffs);
  [[nodiscard]] bool LoadRVF(const std::filesystem::path& FileName, TColor& Color, TRVBackground* Background,
                             TRVLayoutInfo* Layout);
  [[nodiscard]] bool LoadRVFFromStream(TStream& Stream, TColor& Color, TRVBackground* Background,
                                       TRVLayoutInfo* Layout);
  [[nodiscard]] bool InsertRVFFromStream(TStream& Stream, int Index, TColor& Color, TRVBackground* Background,
                                         TRVLayoutInfo* Layout, bool ReplaceStyles);
  [[nodiscard]] bool InsertRVFFromStreamEx(TStream& Stream, int& Index, int ParaNoForFirst, bool ReplaceStyles,
                                           bool FirstTakesParagraph, bool Editing, TColor& Color,
                                           TRVBackground* Background, TRVLayoutInfo* Layout, int& NonFirstItemCount,
                                           bool& Unfinished, bool& FullReformat);
  // Style maps of the read in progress, kept by the root so nested documents share them.
  std::shared_ptr<TRVFStyleMaps> RVFStyleMaps;
  // What made the last failed read or save of this container fail, with where in the file for
  // RVF ("line 4, byte 37: ..."); empty after a success.
  const std::string& GetLastFileError() const;
  void SetLastFileError(std::string Value);
  // How every writer of this container saves a file: into a temporary file beside it, renamed
  // over FileName only when Writer answers true, so a failure leaves the previous file as it
  // was; the failure's cause goes to GetLastFileError. False on failure.
  [[nodiscard]] bool SaveFileAtomically(const std::filesystem::path& FileName,
                                        const std::function<bool(TStream&)>& Writer);

  // HTML writers (rv_html_writer.cpp: classic; rv_html_writer_css.cpp: CSS;
  // rv_html_image_files.cpp: picture files beside the page). Path is the page's folder with a
  // trailing "/" (or empty); ImageSaveNo is the number of the last image file written. The
  // stream writers answer false without a style sheet or when an exception stopped them; the
  // output written so far stays in the stream. Bullets may be null (a temporary list is used).
  [[nodiscard]] bool SaveHTML(const std::filesystem::path& FileName, const std::string& Title,
                              const std::string& ImagesPrefix, TRVSaveOptions Options, TColor Color, int& ImageSaveNo,
                              int LeftMargin, int TopMargin, int RightMargin, int BottomMargin,
                              const TRVBackground* Background);
  [[nodiscard]] bool SaveHTMLEx(const std::filesystem::path& FileName, const std::string& Title,
                                const std::string& ImagesPrefix, const std::string& ExtraStyles,
                                const std::string& ExternalCSS, const std::string& CPPrefix, TRVSaveOptions Options,
                                TColor Color, TColor& CurrentFileColor, int& ImageSaveNo, int LeftMargin, int TopMargin,
                                int RightMargin, int BottomMargin, const TRVBackground* Background);
  [[nodiscard]] virtual bool SaveHTMLToStream(TStream& Stream, const std::string& Path, const std::string& Title,
                                              const std::string& ImagesPrefix, TRVSaveOptions Options, TColor Color,
                                              int& ImageSaveNo, int LeftMargin, int TopMargin, int RightMargin,
                                              int BottomMargin, const TRVBackground* Background,
                                              TRVList<TRVHTMLBulletInfo>* Bullets);
  [[nodiscard]] virtual bool SaveHTMLToStreamEx(TStream& Stream, const std::string& Path, const std::string& Title,
                                                const std::string& ImagesPrefix, const std::string& ExtraStyles,
                                                const std::string& ExternalCSS, const std::string& CPPrefix,
                                                TRVSaveOptions Options, TColor Color, TColor& CurrentFileColor,
                                                int& ImageSaveNo, int LeftMargin, int TopMargin, int RightMargin,
                                                int BottomMargin, const TRVBackground* Background,
                                                TRVList<TRVHTMLBulletInfo>* Bullets);
  bool ShouldSaveTextToHTML(int32_t StyleNo) const;
  // "<a ... href="...">" for a hyperlink item (empty when the handler gives no target and no
  // extras); the target is escaped for the attribute, Extras are attribute markup by contract.
  std::string GetHTMLHyperlinkTag(int ItemNo, const std::string& ExtraAttributes, bool UTF8);
  void SaveHTMLCheckpoint(TStream& Stream, const TRVCPInfo* Checkpoint, TRVSaveOptions Options, bool LineBefore,
                          const std::string& Prefix, int& Counter);
  std::string GetHTMLItemText(const std::string& Path, int ItemNo, TRVSaveOptions Options, bool CSSVersion);
  std::string SaveHTMLBackgroundImage(TGraphic* Graphic, TColor Color, const std::string& Path,
                                      const std::string& ImagesPrefix, int& ImageSaveNo, TRVSaveOptions Options);
  // Writes Graphic as ImagesPrefix + number + ".jpg" (".bmp" for other formats) and answers the
  // location relative to the page.
  std::string SaveImageFile(TRVSaveFormat SaveFormat, const std::string& ImagesPrefix, const std::string& Path,
                            int& ImageSaveNo, bool OverrideImages, TColor BackColor, TGraphic* Graphic);
  virtual std::string GetNextImageFileName(const std::string& ImagesPrefix, const std::string& Path,
                                           bool OverrideImages, int& ImageSaveNo, const std::string& Extension);

 protected:
  void CheckItemNo(int ItemNo) const;
  // The root data when it is another container (settings are asked of it), else null.
  const TCustomRVData* OtherRoot() const;
  TCustomRVData* OtherRoot();
  TCustomRVData* OtherAbsoluteRoot();

 private:
  void AddTextItem(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag, bool Unicode);
  const class TFontInfo* ActualTextStyleForAdd(int32_t StyleNo, int32_t ParaNo) const;
  // UTF-16 text (raw bytes, with or without a byte-order mark) added as LoadTextW adds a file.
  // An RTF read through the reader properties with its pictures' folder (LoadRTF and
  // LoadRTFFromStream).
  int ReadRTF(const std::filesystem::path& BasePath, const std::function<int(TRVRTFReaderProperties&)>& Read);
  [[nodiscard]] bool LoadUtf16Bytes(const std::string& Text, int32_t StyleNo, int32_t ParaNo, bool AsSingleParagraph);

  friend class TRVFWriter;
  friend class TRVFReader;

  // Made again when needed after sharing: every printable copy of a table cell shares its
  // cell's items, and there can be hundreds of thousands of them.
  std::unique_ptr<TRVItemList> OwnItems_;
  TRVItemList* Items_ = nullptr;
  bool AddAsParagraphs_ = true;
  TRVCPInfo* FirstCheckpoint_ = nullptr;
  TRVCPInfo* LastCheckpoint_ = nullptr;
  std::unique_ptr<TRVCPInfo> PendingCheckpoint_;
  int CheckpointCount_ = 0;
  // Null while there is no error to tell (the usual case for each of many table cells).
  std::unique_ptr<std::string> LastFileError_;
};

}  // namespace quillamy
