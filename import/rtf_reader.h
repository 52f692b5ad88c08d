// TRVRTFReader: reads RTF from a file or a stream and reports what it finds through events;
// it builds nothing itself. The handlers read the tables and the current group state while
// an event runs. Every reading answers a result code; the reader never throws.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/rtf_reader_state.h"
#include "model/rv_nesting_limit.h"

namespace quillamy {

class TGraphic;
class TStream;
struct TRVRTFWordIndex;

enum TRVRTFReadResult : uint8_t {
  rtf_rr_Ok = 0,
  rtf_rr_GroupUnderflow = 1,
  rtf_rr_OutOfMemory = 2,  // also: groups nested deeper than the reader allows
  rtf_rr_UnclosedGroup = 3,
  rtf_rr_BadHex = 4,
  rtf_rr_BadTable = 5,
  rtf_rr_BadState = 6,
  rtf_rr_EndInControl = 7,
  rtf_rr_CannotOpen = 8,
  rtf_rr_Exception = 9,
  rtf_rr_BadPicture = 10,
  rtf_rr_HandlerFailed = 11,
  rtf_rr_TablesTooDeep = 12  // \itap beyond MaxTableNesting (the document read to its end)
};

// What a result code means, for messages ("the file ends inside a group").
std::string RTFReadResultText(int Result);

enum TRVRTFPosition : uint8_t { rtf_ts_ContinuePara = 0, rtf_ts_NewLine = 1, rtf_ts_NewPara = 2 };
enum TRVRTFTableEventKind : uint8_t {
  rvf_tbl_TableStart = 0,
  rvf_tbl_TableEnd = 1,
  rvf_tbl_RowEnd = 2,
  rvf_tbl_CellEnd = 3
};
enum TRVRTFProgressStage : uint8_t { rvprtfprStarting = 0, rvprtfprRunning = 1, rvprtfprEnding = 2 };
enum TRVRTFHighlightConvert : uint8_t { rtf_hl_Ignore = 0, rtf_hl_FixedColors = 1, rtf_hl_ColorTable = 2 };

enum TRVRTFDestKind : uint8_t {
  rtf_dk_Normal = 0,
  rtf_dk_Skip,
  rtf_dk_FontTable,
  rtf_dk_StyleSheet,
  rtf_dk_ColorTable,
  rtf_dk_StyleEntry,
  rtf_dk_Picture,
  rtf_dk_ShpPict,
  rtf_dk_Object,
  rtf_dk_ObjData,
  rtf_dk_Field,
  rtf_dk_FieldInstr,
  rtf_dk_Marker,
  rtf_dk_MarkerTextAfter,
  rtf_dk_MarkerTextBefore,
  rtf_dk_SectionMarker,
  rtf_dk_ListTable,
  rtf_dk_List,
  rtf_dk_ListLevel,
  rtf_dk_ListName,
  rtf_dk_LevelText,
  rtf_dk_LevelNumbers,
  rtf_dk_OverrideTable,
  rtf_dk_Override,
  rtf_dk_OverrideLevel,
  rtf_dk_Bookmark,
  rtf_dk_Info,  // the document information: only its title is read
  rtf_dk_Title
};

enum TRVRTFPictureKind : uint8_t {
  rtf_pk_Emf = 0,
  rtf_pk_Png,
  rtf_pk_Jpeg,
  rtf_pk_MacPict,
  rtf_pk_OS2Metafile,
  rtf_pk_Wmf,
  rtf_pk_Dib,
  rtf_pk_Ddb
};
enum TRVRTFObjectKind : uint8_t {
  rtf_ok_Emb = 0,
  rtf_ok_Link,
  rtf_ok_AutLink,
  rtf_ok_Sub,
  rtf_ok_Pub,
  rtf_ok_IcEmb,
  rtf_ok_Html,
  rtf_ok_Ocx
};

struct TRVRTFPicture {
  TRVRTFPictureKind PicKind = rtf_pk_Emf;
  int32_t MetaMapMode = 0;
  int32_t SrcWidth = 0, SrcHeight = 0;
  int32_t GoalWidthTw = 0, GoalHeightTw = 0;
  int32_t ScaleWPct = 100, ScaleHPct = 100;
  int32_t BmpWidthBytes = 0;
  int32_t BmpBitsPerPixel = 1, BmpPlanes = 1;
  bool IsPicBmp = false;
  bool InShpPict = false;
  std::string PicData;
  int32_t GoalWidthPx = 0, GoalHeightPx = 0;
  int64_t StartOffset = 0;  // of the picture's group in the input, for warnings
  bool BadData = false;     // a byte that is no hexadecimal digit came
};

struct TRVRTFObject {
  TRVRTFObjectKind ObjKind = rtf_ok_Emb;
  std::string ObjData;
  int32_t ObjWidthTw = 0, ObjHeightTw = 0;
};

class TRVRTFReader {
 public:
  TRVRTFReader();
  ~TRVRTFReader();
  TRVRTFReader(const TRVRTFReader&) = delete;
  TRVRTFReader& operator=(const TRVRTFReader&) = delete;

  TRVRTFReadResult ReadFromFile(const std::filesystem::path& FileName);
  // From the stream's position to its end (the size is taken once at the start).
  TRVRTFReadResult ReadFromStream(TStream& Stream);

  // Windows code-page conversion with the fallbacks of the reader: the system code page, then
  // one "?" per byte or character.
  std::u16string AnsiToUnicode(const std::string& Text, unsigned CodePage) const;
  std::string UnicodeToAnsi(const std::u16string& Text) const;

  // The first parameter of a field instruction, and the same with the position after it
  // (1-based, as the instruction's characters are counted).
  static std::string GetFieldParameter(const std::string& Instr);
  static std::string ExtractFieldParameter(const std::string& Instr, size_t& Pos);
  // The instruction of the field whose result is being read (empty outside fields).
  const std::string& FieldInstr() const { return FieldInstr_; }
  // The same in UTF-8, every character as the file gave it (\'hh in the file's code page, \uN).
  std::string FieldInstrUtf8() const;
  // The document's title (\info\title) as far as it was read, as it stands in the file.
  std::u16string InfoTitle() const;

  // The byte offset the last reading stopped at (after a failure: where it went wrong).
  int64_t StoppedAt() const;

  // Settings.
  unsigned DefCodePage = 0;
  TRVRTFHighlightConvert ConvertHighlight = rtf_hl_FixedColors;
  bool ExtractMetafileBitmaps = true;
  int PixelsPerInch = 0;
  std::filesystem::path BasePath;
  bool SeparateTabs = false;

  // Events.
  std::function<void(TRVRTFReader&, const std::string& Text, TRVRTFPosition Position)> OnNewText;
  std::function<void(TRVRTFReader&, const std::u16string& Text, TRVRTFPosition Position)> OnNewUnicodeText;
  // Asked when plain ASCII text (a blank or a printable character) comes after Unicode text
  // not yet reported (Pending, to be reported at Position), nothing but \u words between:
  // true lets that text, and the Unicode text after it, go into the same report until a
  // control word or a group ends it. A writer of Greek or Cyrillic words with blanks between
  // gives one report where there were two a word. The handler answers true only where it
  // makes of the joined text what it makes of its pieces one after the other. Unset, every
  // piece is reported by itself.
  std::function<bool(TRVRTFReader&, const std::u16string& Pending, TRVRTFPosition Position)> OnPlainTextJoinsUnicode;
  // A handler that inserts the picture sets Inserted and takes Graphic (moves it out).
  std::function<void(TRVRTFReader&, TRVRTFPicture* RTFPicture, std::unique_ptr<TGraphic>& Graphic,
                     TRVRTFPosition Position, const std::string& FileName, bool& Inserted)>
      OnNewPicture;
  std::function<void(TRVRTFReader&, TRVRTFObject& RTFObject, TRVRTFPosition Position, bool& Inserted)> OnNewObject;
  std::function<void(TRVRTFReader&, const std::string& Location, std::unique_ptr<TGraphic>& Graphic, bool& Invalid)>
      OnImportPicture;
  std::function<void(TRVRTFReader&, TRVRTFTableEventKind WhatHappens)> OnTable;
  std::function<void(TRVRTFReader&)> OnRequiredPageBreak;
  // A bookmark starts here (\bkmkstart): a place that links name. Name is in UTF-8, whatever
  // code page or \u characters the file wrote it in, as link targets are.
  std::function<void(TRVRTFReader&, const std::string& Name)> OnBookmark;
  std::function<void(TRVRTFReader&, TRVRTFHeaderFooterType HFType, bool Starting, bool& Supported)> OnHeaderFooter;
  std::function<void(TRVRTFReader&)> OnUpdateMarker;
  std::function<void(TRVRTFReader&, TRVRTFProgressStage Stage, uint8_t PercentDone)> OnProgress;
  std::function<void(TRVRTFReader&)> OnEndParsing;

  // What the handlers read.
  TRVRTFFontList FontTable;
  std::vector<TColor> ColorTable;
  TRVRTFStyleSheet StyleSheet;
  TRVRTFListTable97 ListTable;
  TRVRTFListOverrideTable97 ListOverrideTable;
  TRVRTFReaderState CurState;
  unsigned CodePage = 0;
  // Raised and lowered text is at the size its \fs gives: our files that say so. Other
  // files (older ones of ours, other programs') give it twice the size it is shown in.
  bool ShiftedTextAtItsSize = false;
  uint8_t RowAlign = 0;
  bool RowAlignSet = false;
  int Depth() const { return Depth_; }
  // Bytes of the input read so far: where the reading is, for messages.
  int64_t InputOffset() const;

  // What the reading left out and went on without, one line each saying what and where (a
  // picture that does not load). At most MaxWarnings lines; a last line says that more were.
  std::vector<std::string> Warnings;
  static constexpr size_t MaxWarnings = 100;

  // Limits against hostile input: open groups, and the size of a picture file a field names.
  static constexpr int MaxDepth = 2000;
  static constexpr int MaxTableNesting = quillamy::MaxTableNesting;
  static constexpr int64_t MaxFieldPictureBytes = 64 * 1024 * 1024;
  // Style-sheet entries and levels of one list: further ones are skipped (each is a large
  // record opened by a few bytes).
  static constexpr size_t MaxTableEntries = 32768;
  // A control word is looked up by at most this many of its letters.
  static constexpr size_t MaxWordLength = 64;
  // A document's title longer than this (in bytes or characters) is cut there.
  static constexpr size_t MaxTitleLength = 1000;
  // A bookmark's name is short: a longer one is cut after this many UTF-16 units.
  static constexpr size_t MaxBookmarkNameLength = 1024;
  // A name (UTF-8) as a bookmark keeps it and as a link to it must give it: cut after
  // MaxBookmarkNameLength units (never inside a character), then without blanks and control
  // characters around it.
  static std::string BookmarkName(const std::string& Utf8);

 private:
  struct TAbortReading {
    TRVRTFReadResult Code;
  };
  void Reset();
  void Warn(const std::string& Text);
  // One line of the warnings for each kind of document text the reading left out, with its count.
  void SayWhatWasLeftOut();
  // The next byte of the input, -1 at its end.
  int GetChar() { return ReadPos_ < ReadLen_ ? ReadBuffer_[ReadPos_++] : FillBuffer(); }
  int FillBuffer();
  // The byte just read is read again (it is still in the buffer: only reading on refills it).
  void UngetChar() { --ReadPos_; }
  bool IsEOF();
  TRVRTFReadResult Parse();
  TRVRTFReadResult ParseControl();
  // The rest of ParseControl where the word or its parameter reaches past the read buffer; C is
  // the word's first letter, read.
  TRVRTFReadResult ParseControlAcrossBuffers(int C);
  // \' and its two digits taken at once, where that is what the hexadecimal state would do
  // with them; false (nothing read) otherwise.
  bool TakeHexEscape(TRVRTFReadResult& R);
  // Word has eight bytes to read from its start (ControlWordHead), in the read buffer's margin
  // when the word ends at its data's end.
  TRVRTFReadResult DispatchKeyword(std::string_view Word, int32_t Param, bool HasParam);
  TRVRTFReadResult ApplySpecial(int32_t Action, int32_t Param);
  TRVRTFReadResult ApplyProperty(int32_t Action, int32_t Value);
  // ApplyProperty hands each group of words to the member that decides it (rtf_reader_words.cpp).
  void ApplyLevelMarkerWord(int32_t Action, int32_t Value);
  TRVRTFReadResult ApplyCharWord(int32_t Action, int32_t Value);
  TRVRTFReadResult ApplyParaWord(int32_t Action, int32_t Value);
  TRVRTFReadResult ApplyBorderWord(int32_t Action, int32_t Value);
  TRVRTFReadResult ApplyDocumentWord(int32_t Action, int32_t Value);
  TRVRTFReadResult ApplyRowWord(int32_t Action, int32_t Value);
  TRVRTFReadResult ApplyCellWord(int32_t Action, int32_t Value);
  TRVRTFReadResult ApplyHeaderTableWord(int32_t Action, int32_t Value);
  TRVRTFReadResult ApplyPictureWord(int32_t Action, int32_t Value);
  TRVRTFReadResult ApplyNumberingWord(int32_t Action, int32_t Value);
  TRVRTFReadResult ApplyListWord(int32_t Action, int32_t Value);
  // Sets Out to the colour-table entry I; false (Out untouched) when the table has none.
  bool ColorAt(int32_t I, TColor& Out) const;
  bool Accepts(int32_t Action) const;
  TRVRTFReadResult ChangeDestination(int32_t Action);
  TRVRTFReadResult EndDestination(uint8_t Dest);
  TRVRTFReadResult PushGroup();
  TRVRTFReadResult PopGroup();
  TRVRTFReadResult PutChar(uint8_t Ch);
  // After a byte of running text: the plain text that follows it in the read buffer.
  void TakePlainText();
  // Whether the plain byte just read goes into the Unicode text waiting to be reported
  // (OnPlainTextJoinsUnicode, asked once for each piece of such text).
  bool PlainJoinsPendingUnicode();
  TRVRTFReadResult PutUnicodeChar(char16_t U);
  TRVRTFReadResult AddChar(uint8_t Ch, bool TableClosing, bool TableCheck);
  TRVRTFReadResult DoTextEvent(TRVRTFPosition Position);
  // Opens and closes tables to the paragraph's nesting level; outside tables (nearly every
  // character of most documents) there is nothing to do.
  void CheckTables(bool TableClosing) {
    if (TableLevel_ != 0 || CurState.ParaAttrs.InTable) SettleTables(TableClosing);
  }
  void SettleTables(bool TableClosing);
  void DoTableEvent(TRVRTFTableEventKind Kind);
  void UpdateMarker();
  TRVRTFReadResult PageBreak();
  void BeforeParagraphContent(TRVRTFPosition Position);
  TRVRTFReadResult ApplyUnicode(int32_t Param);
  TRVRTFReadResult SetHidden(bool Value);
  TRVRTFReadResult PutPictureByte(uint8_t Ch, std::string& Data);
  // Pictures, objects and fields (rtf_reader_pictures.cpp).
  TRVRTFReadResult EndPicture();
  std::unique_ptr<TGraphic> CreatePictureGraphic();
  void LoadPictureGraphic(std::unique_ptr<TGraphic>& Graphic);
  TRVRTFReadResult DeliverPicture(std::unique_ptr<TGraphic>& Graphic, bool& Inserted);
  TRVRTFReadResult DeliverFieldGraphic(std::unique_ptr<TGraphic>& Graphic, const std::string& FileName);
  TRVRTFReadResult DeliverObject();
  void DoIncludePicture();
  std::unique_ptr<TGraphic> LoadFieldPicture(const std::string& Path, bool& Invalid);
  TRVRTFReadResult DoSymbolField();
  TRVRTFMarkerProperties& MarkerTarget();
  TRVRTFList97& LastList();
  TRVRTFListLevel97& LastLevel();
  TRVRTFFont& LastFont();

  const TRVRTFWordIndex* WordIndex_;
  TStream* InputStream_ = nullptr;
  int64_t StreamSize_ = 0;
  int64_t StreamRead_ = 0;
  // The bytes read: at most ReadBlock at a time, then a margin for ControlWordHead.
  static constexpr size_t ReadBlock = 4096;
  std::vector<uint8_t> ReadBuffer_;
  size_t ReadPos_ = 0, ReadLen_ = 0;
  std::string PendingText_;
  std::u16string PendingUnicodeText_;
  // OnPlainTextJoinsUnicode answered true for the Unicode text waiting: forgotten when that
  // text is reported, at a group's start or end and at any control word but \u.
  bool PlainJoinsUnicode_ = false;
  TRVRTFPosition NextPosition_ = rtf_ts_NewPara;
  bool ForceTextEvent_ = false;
  int Depth_ = 0;
  std::vector<TRVRTFReaderState> StateStack_;
  int32_t BinLeft_ = 0;
  int32_t SkipLeft_ = 0;
  bool StarSeen_ = false;
  // Footnotes, headers and footers skipped so far, by kind, that held text; and whether the
  // one being skipped holds any.
  std::array<int64_t, rtf_lo_Count> LeftOutCounts_{};
  bool LeftOutHasText_ = false;
  int TableLevel_ = 0;
  // A paragraph asked for tables nested deeper than the limit: the document is read to its
  // end (the tables open are closed as usual) and then refused.
  bool TablesTooDeep_ = false;
  uint8_t HexByte_ = 0;
  bool HexFirst_ = true;
  // Running text's \'hh: the digits still to come and the value so far. An escape cut off by
  // a closing brace goes on in the next one, as it always has.
  int HexDigitsLeft_ = 2;
  uint8_t HexValue_ = 0;
  bool ProgressOn_ = false;
  bool ShpPictInserted_ = false;
  bool ObjectInserted_ = false;
  int32_t SectionLevelNo_ = 0;
  std::unique_ptr<TRVRTFPicture> CurPicture_;
  std::unique_ptr<TRVRTFObject> CurObject_;
  std::unique_ptr<TRVRTFMarkerProperties> CurMarker_;
  // Field state: stays with the reader across group boundaries.
  std::string FieldInstr_;
  // The instruction's characters, and its bytes not yet converted (as for the title).
  std::u16string FieldInstrW_;
  std::string FieldInstrBytes_;
  // A bookmark's name read so far, and its bytes not yet converted (as for the title).
  std::u16string BookmarkNameW_;
  std::string BookmarkName_;
  // The name so far in UTF-8, the form links give it in.
  std::string BookmarkNameUtf8() const;
  // Bytes and characters of a name that are kept as it is read: more than MaxBookmarkNameLength
  // units in any code page (at most three bytes a unit), so that BookmarkName cuts the name
  // where it cuts the same name given by a link.
  static constexpr size_t BookmarkNameRead = 4 * MaxBookmarkNameLength;
  // The title read so far, and its bytes not yet converted: a character of a double-byte code
  // page comes as two \'hh escapes.
  std::u16string Title_;
  std::string TitleBytes_;
  bool FieldPicDone_ = false;
  std::unique_ptr<TGraphic> FieldFallbackPic_;
  int32_t DefaultFontNo_ = 0;
  int32_t DefaultFontPos_ = -1;
  // A \sect ended a section: the next paragraph starts on a new page when its section asks.
  bool SectionBreakPending_ = false;
  bool ContentReported_ = false;
  TRVRTFSide WordSide_ = rtf_sd_Left;
};

}  // namespace quillamy
