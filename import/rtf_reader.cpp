/*
 * Turns a stream of RTF bytes into calls on handlers for text runs, tables, markers and page
 * breaks. ReadFromStream resets the reader and runs Parse, which splits the input into control
 * words, braces and plain bytes and passes them to ParseControl, PushGroup, PopGroup and PutChar.
 * CurState holds the attributes of the open group, StateStack_ those of the groups around it, and
 * the Destination in CurState decides where a byte goes. Body text waits in PendingText_ or
 * PendingUnicodeText_ until AddChar sends it on through DoTextEvent. Waiting text is reported with
 * the attributes of that moment, so it has to be flushed before they change.
 */
#include "import/rtf_reader.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "import/rtf_control_words.h"
#include "model/rv_str_funcs.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

namespace {

// A damaged table in the input ends the reading with code 9.
struct ERTFReadError : std::runtime_error, EInputError {
  // Thrown by functions that return a reference and so have no result code to give. The
  // EInputError base lets ReadFromStream catch it and end with rtf_rr_Exception.
  ERTFReadError() : std::runtime_error("RTF reading error") {}
  std::string Message() const override { return what(); }
};

// Ends a step with its result when it is not 0.
#define RTF_TRY(Expr)                   \
  do {                                  \
    const TRVRTFReadResult R_ = (Expr); \
    if (R_ != rtf_rr_Ok) return R_;     \
  } while (0)

// V is set only when the result is true. For 'b' it becomes 'b' - 'a' + 10 = 11.
bool IsHexDigit(uint8_t C, uint8_t& V) {
  if (C >= '0' && C <= '9')
    V = static_cast<uint8_t>(C - '0');
  else if (C >= 'a' && C <= 'f')
    V = static_cast<uint8_t>(C - 'a' + 10);
  else if (C >= 'A' && C <= 'F')
    V = static_cast<uint8_t>(C - 'A' + 10);
  else
    return false;
  return true;
}

// Takes an int so that the negative value GetChar gives at the end of input can be tested too; it
// is no letter. Only ASCII letters count, whatever the locale.
bool IsLetter(int C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

// The bytes of running text that go into the pending text as they are: no control word, group,
// line end or other control character.
constexpr std::array<bool, 256> PlainTextBytes = [] {
  std::array<bool, 256> T{};
  // Bytes up to 13 stay out because AddChar gives 9, 10 and 13 a meaning of their own; Parse and
  // PutChar draw the same line with Ch > 13. Keep the three in step.
  for (int B = 14; B < 256; ++B) T[static_cast<size_t>(B)] = B != '\\' && B != '{' && B != '}';
  return T;
}();

// The plain text bytes that are ASCII characters (a blank or a printable one): what may join
// Unicode text waiting to be reported as the same characters.
constexpr std::array<bool, 256> PlainAsciiBytes = [] {
  std::array<bool, 256> T{};
  // Bytes from 0x80 on are left out: what character they stand for depends on the code page, so
  // they cannot be widened to UTF-16 as they are.
  for (int B = 0x20; B < 0x7F; ++B) T[static_cast<size_t>(B)] = PlainTextBytes[static_cast<size_t>(B)];
  return T;
}();

}  // namespace

// The side a word names is a TRVRTFSide.
static_assert(TRVRTFsymbol::SideOfWord("brdrt") == rtf_sd_Top && TRVRTFsymbol::SideOfWord("brdrr") == rtf_sd_Right &&
              TRVRTFsymbol::SideOfWord("brdrb") == rtf_sd_Bottom && TRVRTFsymbol::SideOfWord("brdrl") == rtf_sd_Left);

// A word read across buffers is kept in MaxWordLength bytes, which ControlWordHead reads eight of.
static_assert(TRVRTFReader::MaxWordLength >= sizeof(uint64_t));

TRVRTFReader::TRVRTFReader() : WordIndex_(&ControlWordIndex()) {}
TRVRTFReader::~TRVRTFReader() = default;

// ---------------------------------------------------------------------------------------------
// Entry points

TRVRTFReadResult TRVRTFReader::ReadFromFile(const std::filesystem::path& FileName) {
  std::unique_ptr<TFileStream> F;
  try {
    std::error_code Ec;
    // With an error code the test does not throw: a missing path simply counts as no regular file.
    // Folders, devices and FIFOs are turned away here, before an open that could block.
    if (!std::filesystem::is_regular_file(FileName, Ec)) return rtf_rr_CannotOpen;
    F = std::make_unique<TFileStream>(FileName, fmOpenRead);
  } catch (const EInputError&) {
    return rtf_rr_CannotOpen;
  }
  return ReadFromStream(*F);
}

std::string RTFReadResultText(int Result) {
  switch (Result) {
    case rtf_rr_Ok:
      return "no error";
    case rtf_rr_GroupUnderflow:
      return "a group is closed that was never opened";
    case rtf_rr_OutOfMemory:
      return "groups are nested too deeply, or memory ran out";
    case rtf_rr_UnclosedGroup:
      return "the file ends inside a group";
    case rtf_rr_BadHex:
      return "bad hexadecimal data";
    case rtf_rr_BadTable:
      return "a damaged table";
    case rtf_rr_BadState:
      return "a control word where it cannot be";
    case rtf_rr_EndInControl:
      return "the file ends inside a control word";
    case rtf_rr_CannotOpen:
      return "the file cannot be opened";
    case rtf_rr_Exception:
      return "the content cannot be read";
    case rtf_rr_BadPicture:
      return "a damaged picture";
    case rtf_rr_HandlerFailed:
      return "the content cannot be taken in";
    // A code without a text of its own still gives a message, with its number in it.
    default:
      return "reader error " + std::to_string(Result);
  }
}

int64_t TRVRTFReader::StoppedAt() const {
  // While a block is being read, this is the stream position less the bytes of the block not yet
  // consumed. With StreamRead_ 1000, ReadLen_ 300 and ReadPos_ 120 it gives 1000 - 180 = 820. The
  // min keeps the unsigned difference from wrapping.
  return StreamRead_ - static_cast<int64_t>(ReadLen_ - std::min(ReadPos_, ReadLen_));
}

TRVRTFReadResult TRVRTFReader::ReadFromStream(TStream& Stream) {
  TRVRTFReadResult Result;
  // Also when an internal error goes on through here.
  TScopeGuard Release([this] {
    // Runs only when an exception leaves the function uncaught; the ordinary way out dismisses the
    // guard and does the same work below.
    ReadBuffer_.clear();
    ReadBuffer_.shrink_to_fit();
    InputStream_ = nullptr;
  });
  try {
    InputStream_ = &Stream;
    // Positions are absolute in the stream, so reading may begin in the middle of one. The size is
    // taken once, here, and limits what FillBuffer asks for.
    StreamRead_ = Stream.GetPosition();
    StreamSize_ = Stream.GetSize();
    Reset();
    // The eight bytes beyond the block let ControlWordHead load eight bytes from a word that
    // stands at the very end of the block.
    ReadBuffer_.resize(ReadBlock + sizeof(uint64_t));
    ReadPos_ = ReadLen_ = 0;
    // Progress is reported only when more than 20480 bytes lie ahead and there is a handler. The
    // flag is settled once, so the start, running and end calls go together.
    ProgressOn_ = StreamSize_ - StreamRead_ > 20480 && OnProgress;
    if (ProgressOn_) OnProgress(*this, rvprtfprStarting, 0);
    Result = Parse();
    // Tables nested too deeply do not stop the reading; they are told at the end, and only when no
    // other failure is there to report.
    if (Result == rtf_rr_Ok && TablesTooDeep_) Result = rtf_rr_TablesTooDeep;
    SayWhatWasLeftOut();
  } catch (const TAbortReading& A) {
    Result = A.Code;
  } catch (const EInputError&) {
    Result = rtf_rr_Exception;
  }
  Release.Dismiss();
  ReadBuffer_.clear();
  ReadBuffer_.shrink_to_fit();
  ReadLen_ = std::min(ReadPos_, ReadLen_);  // what was read stays counted by StoppedAt
  ReadPos_ = ReadLen_;
  InputStream_ = nullptr;
  if (ProgressOn_) {
    try {
      OnProgress(*this, rvprtfprEnding, 0);
    } catch (const EInputError&) {
      // A failure in the closing progress call must not hide an earlier result, so it counts only
      // after a good reading.
      if (Result == rtf_rr_Ok) Result = rtf_rr_Exception;
    }
  }
  return Result;
}

void TRVRTFReader::Reset() {
  TablesTooDeep_ = false;
  StyleSheet.Items.clear();
  Warnings.clear();
  FontTable.Items.clear();
  ColorTable.clear();
  ListTable.Items.clear();
  ListOverrideTable.Items.clear();
  StateStack_.clear();
  CurState = TRVRTFReaderState();
  PendingText_.clear();
  PendingUnicodeText_.clear();
  PlainJoinsUnicode_ = false;
  // The first text of a document begins a paragraph.
  NextPosition_ = rtf_ts_NewPara;
  CurPicture_.reset();
  CurObject_.reset();
  CurMarker_.reset();
  FieldInstr_.clear();
  FieldInstrW_.clear();
  FieldInstrBytes_.clear();
  FieldPicDone_ = false;
  FieldFallbackPic_.reset();
  Title_.clear();
  TitleBytes_.clear();
  DefaultFontNo_ = 0;
  DefaultFontPos_ = -1;
  CodePage = DefCodePage;
  SkipLeft_ = 0;
  BinLeft_ = 0;
  StarSeen_ = false;
  LeftOutCounts_ = {};
  LeftOutHasText_ = false;
  Depth_ = 0;
  TableLevel_ = 0;
  ForceTextEvent_ = false;
  // A resolution set by the caller outlives the reset; only zero or a negative one is replaced.
  if (PixelsPerInch <= 0) PixelsPerInch = 96;
  ShpPictInserted_ = ObjectInserted_ = false;
  SectionBreakPending_ = ContentReported_ = false;
  RowAlign = 0;
  RowAlignSet = false;
  ShiftedTextAtItsSize = false;
  // The next hexadecimal digit of picture or object data is the high half of a byte.
  HexFirst_ = true;
  HexByte_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Input

int TRVRTFReader::FillBuffer() {
  // Called before the next block is read, so the percentage covers the blocks already taken,
  // rounded to the nearest. With 65536 of 200000 bytes read it is (6553600 + 100000) / 200000 =
  // 33.
  if (ProgressOn_ && StreamSize_ > 0) {
    // 64-bit: a position times 100 overflows 32 bits beyond 21 MB.
    const int64_t Pct = (StreamRead_ * 100 + StreamSize_ / 2) / StreamSize_;
    OnProgress(*this, rvprtfprRunning, static_cast<uint8_t>(std::clamp<int64_t>(Pct, 0, 100)));
  }
  const int64_t Want = std::min<int64_t>(ReadBlock, StreamSize_ - StreamRead_);
  const int64_t Got = Want > 0 ? InputStream_->Read(ReadBuffer_.data(), Want) : 0;
  // A stream that yields less than its size promised ends here: StreamRead_ is moved to the size
  // so that IsEOF holds and nothing asks again.
  if (Got <= 0) {
    StreamRead_ = StreamSize_;
    ReadLen_ = ReadPos_ = 0;
    return -1;
  }
  StreamRead_ += Got;
  ReadLen_ = static_cast<size_t>(Got);
  ReadPos_ = 0;
  // The first byte of the new block is handed out at once, so ReadPos_ is 1 on return.
  // ParseControl relies on this when it steps back one byte to the first letter of a word.
  return ReadBuffer_[ReadPos_++];
}

int64_t TRVRTFReader::InputOffset() const { return StreamRead_ - static_cast<int64_t>(ReadLen_ - ReadPos_); }

void TRVRTFReader::Warn(const std::string& Text) {
  // The list stops at MaxWarnings entries and one closing note; at that size neither branch
  // applies and further texts are dropped.
  if (Warnings.size() < MaxWarnings)
    Warnings.push_back(Text);
  else if (Warnings.size() == MaxWarnings)
    Warnings.push_back("further warnings left out");
}

// Adds one line for each kind with a count, such as "2 endnotes left out: endnotes are not read".
// It pushes to Warnings directly because Warn would drop the line once the list is full.
void TRVRTFReader::SayWhatWasLeftOut() {
  static constexpr struct {
    TRVRTFLeftOutText Kind;
    const char *One, *Many, *Why;
  } Kinds[] = {
      {rtf_lo_Footnote, "footnote", "footnotes", "footnotes are not read"},
      {rtf_lo_Endnote, "endnote", "endnotes", "endnotes are not read"},
      {rtf_lo_Header, "header", "headers", "page headers are not read"},
      {rtf_lo_Footer, "footer", "footers", "page footers are not read"},
  };
  // Said whatever the other warnings: this is the text of the document that the pages lack.
  for (const auto& K : Kinds)
    if (const int64_t N = LeftOutCounts_[K.Kind])
      Warnings.push_back(std::to_string(N) + " " + (N == 1 ? K.One : K.Many) + " left out: " + K.Why);
}

// Both halves are needed: after the last block is read the stream is at its end while the buffer
// still holds bytes.
bool TRVRTFReader::IsEOF() { return ReadPos_ >= ReadLen_ && StreamRead_ >= StreamSize_; }

// ---------------------------------------------------------------------------------------------
// Tokenizer

TRVRTFReadResult TRVRTFReader::Parse() {
  HexDigitsLeft_ = 2;
  HexValue_ = 0;
  TRVRTFReadResult R = rtf_rr_Ok;
  bool Ended = false;
  // Reading ends with the brace that closes the outermost group, so bytes after it are not parsed.
  while (!Ended && !IsEOF()) {
    const int C = GetChar();
    if (C < 0) break;
    const uint8_t Ch = static_cast<uint8_t>(C);
    // Binary data is taken before any look at syntax: a brace or backslash in it is data. PutChar
    // counts the bytes and returns to the normal state after the last one.
    if (CurState.ParseState == rtf_ps_Binary) {
      RTF_TRY(PutChar(Ch));
      continue;
    }
    switch (Ch) {
      case '\\':
        R = ParseControl();
        break;
      case '\n':
      // Line ends in the file are only wrapping, even between the two digits of an escape.
      // Paragraph and line ends of the text reach PutChar through other ways.
      case '\r':
        break;
      case '{':
        // A brace ends the run of fallback characters that a Unicode character announced, however
        // many are still owed.
        SkipLeft_ = 0;
        R = PushGroup();
        break;
      case '}':
        SkipLeft_ = 0;
        R = PopGroup();
        if (R == rtf_rr_Ok && Depth_ == 0) Ended = true;
        break;
      default:
        if (CurState.ParseState == rtf_ps_Normal) {
          if (SkipLeft_ > 0) {
            --SkipLeft_;
          } else {
            R = PutChar(Ch);
            if (R == rtf_rr_Ok && Ch > 13 && CurState.Destination == rtf_dk_Normal) TakePlainText();
          }
        } else if (CurState.ParseState == rtf_ps_Hex) {
          uint8_t V;
          if (!IsHexDigit(Ch, V)) return rtf_rr_BadHex;
          // The digits '4' and '1' give 0x04 and then 0x41. The pair counts as one character, also
          // when it is skipped as fallback.
          HexValue_ = static_cast<uint8_t>((HexValue_ << 4) | V);
          if (--HexDigitsLeft_ == 0) {
            if (SkipLeft_ > 0)
              --SkipLeft_;
            else
              R = PutChar(HexValue_);
            HexDigitsLeft_ = 2;
            HexValue_ = 0;
            CurState.ParseState = rtf_ps_Normal;
          }
        } else {
          return rtf_rr_BadState;
        }
    }
    if (R != rtf_rr_Ok) return R;
  }
  UpdateMarker();
  while (TableLevel_ > 0) {
    // The level goes down before the event, as in SettleTables. Since this comes before the test
    // for unclosed groups, handlers get an end for each table still open even when the file is cut
    // short.
    --TableLevel_;
    DoTableEvent(rvf_tbl_TableEnd);
  }
  if (!ColorTable.empty()) ColorTable.pop_back();
  if (Depth_ > 0) return rtf_rr_UnclosedGroup;
  // Hands on the text that is still pending; a file that ends inside a group returns before this.
  return AddChar(0, true, true);
}

void TRVRTFReader::TakePlainText() {
  // A byte of running text has just been put: the bytes after it in the buffer that are plain
  // text too would each take the same way into the pending text, so they are taken at once. Tables were settled and
  // Unicode text was handed on (or joined, when the byte went into it) by the byte before them.
  if (CurState.ParseState != rtf_ps_Normal) return;
  const uint8_t* Begin = ReadBuffer_.data() + ReadPos_;
  const uint8_t* End = ReadBuffer_.data() + ReadLen_;
  const uint8_t* P = Begin;
  if (PendingUnicodeText_.empty()) {
    while (P != End && PlainTextBytes[*P]) ++P;
    if (P == Begin) return;
    PendingText_.append(reinterpret_cast<const char*>(Begin), static_cast<size_t>(P - Begin));
  } else {
    // Without the handler's consent the next byte goes back through PutChar, which asks again or
    // reports the Unicode text first.
    if (!PlainJoinsUnicode_) return;
    while (P != End && PlainAsciiBytes[*P]) ++P;
    if (P == Begin) return;
    // Each byte is widened to one UTF-16 unit, which is right only because the table admits
    // nothing but ASCII.
    PendingUnicodeText_.append(Begin, P);
  }
  // Only the buffer position moves and no new block is read here. A run that crosses the end of
  // the block goes on with the next byte Parse gets.
  ReadPos_ += static_cast<size_t>(P - Begin);
}

// Asks whether plain bytes may join the waiting Unicode text. A yes is kept, so a long run costs
// one call; a no is asked again at the next byte. The yes is cleared by a brace, by a control word
// other than the Unicode one and by a text event, since the answer was given for the text and
// attributes before them.
bool TRVRTFReader::PlainJoinsPendingUnicode() {
  if (!PlainJoinsUnicode_ && OnPlainTextJoinsUnicode) {
    try {
      PlainJoinsUnicode_ = OnPlainTextJoinsUnicode(*this, PendingUnicodeText_, NextPosition_);
    } catch (const EInputError&) {
      // The text goes its usual way, where the handler meets the same again.
    }
  }
  return PlainJoinsUnicode_;
}

namespace {

// One more digit of a control word's parameter; TooBig once it leaves 32 bits.
void AddParamDigit(int64_t& Value, bool& TooBig, int Digit, bool Negative) {
  // Further digits are passed over without being added, so the 64-bit value cannot overflow
  // however long the number is.
  if (TooBig) return;
  Value = Value * 10 + Digit;
  // The sign is applied later, so the limit depends on it: 2147483648 is accepted after a minus
  // and is too big without one.
  if (Value > (Negative ? 2147483648 : 2147483647)) TooBig = true;
}

// -2147483648 is a 32-bit number, but handlers may negate what they get: they see the most
// negative number that has a positive counterpart.
int32_t ParamValue(int64_t Value, bool Negative) {
  // So a parameter of -2147483648 reaches the handlers as -2147483647.
  if (Value > 2147483647) Value = 2147483647;
  return static_cast<int32_t>(Negative ? -Value : Value);
}

}  // namespace

// A short way for \'hh. When it returns false it has consumed nothing and left R unset, and
// ParseControl goes on to look the symbol up as usual.
bool TRVRTFReader::TakeHexEscape(TRVRTFReadResult& R) {
  // Only where the hexadecimal state would take the two digits that follow at once: not in a
  // skipped group (which ignores \'), not in the middle of another escape.
  if (CurState.Destination == rtf_dk_Skip || CurState.ParseState != rtf_ps_Normal || HexDigitsLeft_ != 2 ||
      ReadLen_ - ReadPos_ < 2)
    return false;
  uint8_t High, Low;
  // Digits parted by a line end also take the slower way, where Parse passes over the line end; a
  // byte that is no digit is reported there as rtf_rr_BadHex.
  if (!IsHexDigit(ReadBuffer_[ReadPos_], High) || !IsHexDigit(ReadBuffer_[ReadPos_ + 1], Low)) return false;
  ReadPos_ += 2;
  // DispatchKeyword is not called on this way, so the mark left by \* is cleared here as it would
  // be there.
  StarSeen_ = false;
  if (SkipLeft_ > 0) {
    --SkipLeft_;
    R = rtf_rr_Ok;
  } else {
    R = PutChar(static_cast<uint8_t>((High << 4) | Low));
  }
  return true;
}

TRVRTFReadResult TRVRTFReader::ParseControl() {
  int C = GetChar();
  if (C < 0) return rtf_rr_EndInControl;
  if (!IsLetter(C)) {
    TRVRTFReadResult R;
    if (C == '\'' && TakeHexEscape(R)) return R;
    // A control symbol is one character, with no parameter and no blank to swallow. The array is
    // padded with zeros to the eight bytes that ControlWordHead reads.
    const char Symbol[sizeof(uint64_t)] = {static_cast<char>(C)};
    return DispatchKeyword(std::string_view(Symbol, 1), 0, false);
  }
  // Nearly always the word, its parameter and the byte after them are in the read buffer: they
  // are read there, the word looked up where it stands.
  const uint8_t* const Begin = ReadBuffer_.data() + ReadPos_ - 1;
  const uint8_t* const End = ReadBuffer_.data() + ReadLen_;
  const uint8_t* P = Begin + 1;
  while (P != End && IsLetter(*P)) ++P;
  const uint8_t* const WordEnd = P;
  const bool Negative = P != End && *P == '-';
  if (Negative) ++P;
  int64_t Value = 0;
  bool TooBig = false;
  const uint8_t* const Digits = P;
  while (P != End && *P >= '0' && *P <= '9') AddParamDigit(Value, TooBig, *P++ - '0', Negative);
  // If the scan ran into the end of the block, ReadPos_ has not been moved, and
  // ParseControlAcrossBuffers can start over from the first letter in C.
  if (P != End) {
    // A word without digits differs from one with the parameter 0: DispatchKeyword gives the first
    // its default.
    const bool HasParam = P != Digits;
    // The byte after the parameter is read; it stays to be read again unless it is the blank
    // that ends the word (or the parameter is too large: reading stops there).
    if (*P == ' ' || TooBig) ++P;
    // After "\li720 x" reading goes on at the x, after "\li720\b" at the second backslash.
    ReadPos_ = static_cast<size_t>(P - ReadBuffer_.data());
    if (TooBig) return rtf_rr_Exception;
    // A control word with its parameter counts as one fallback character and is dropped whole.
    if (SkipLeft_ > 0) {
      --SkipLeft_;
      return rtf_rr_Ok;
    }
    // Real words are short; a long run of letters is kept only as far as it can name one.
    const size_t WordLength = std::min<size_t>(static_cast<size_t>(WordEnd - Begin), MaxWordLength);
    return DispatchKeyword(std::string_view(reinterpret_cast<const char*>(Begin), WordLength),
                           HasParam ? ParamValue(Value, Negative) : 0, HasParam);
  }
  return ParseControlAcrossBuffers(C);
}

// Reads the same grammar as ParseControl, but byte by byte through GetChar, which can fetch the
// next block in the middle of a word. A change to one of the two has to be made in the other.
TRVRTFReadResult TRVRTFReader::ParseControlAcrossBuffers(int C) {
  char Word[MaxWordLength] = {};
  size_t WordLength = 0;
  while (C >= 0 && IsLetter(C)) {
    // Letters beyond the array are consumed but not kept, so a long word does not spill into the
    // text.
    if (WordLength < sizeof(Word)) Word[WordLength++] = static_cast<char>(C);
    C = GetChar();
  }
  bool Negative = false;
  if (C == '-') {
    Negative = true;
    C = GetChar();
  }
  bool HasParam = false;
  int64_t Value = 0;
  bool TooBig = false;
  while (C >= '0' && C <= '9') {
    HasParam = true;
    AddParamDigit(Value, TooBig, C - '0', Negative);
    C = GetChar();
  }
  if (TooBig) return rtf_rr_Exception;
  // The byte after the word belongs to what follows, unless it is the blank that ends the word. At
  // the end of input there is nothing to put back.
  if (C >= 0 && C != ' ') UngetChar();
  if (SkipLeft_ > 0) {
    --SkipLeft_;
    return rtf_rr_Ok;
  }
  return DispatchKeyword(std::string_view(Word, WordLength), HasParam ? ParamValue(Value, Negative) : 0, HasParam);
}

TRVRTFReadResult TRVRTFReader::DispatchKeyword(std::string_view Word, int32_t Param, bool HasParam) {
  const TRVRTFsymbol* S = WordIndex_->Find(Word, ControlWordHead(Word.data(), Word.size()));
  // Anything but another Unicode character may change the attributes or the destination, so the
  // handler's consent to join plain text no longer holds.
  if (!S || S->Kind != rtf_kk_Property || S->Action != rtf_pa_Unicode) PlainJoinsUnicode_ = false;
  if (!S) {
    // A footnote that says it is an endnote, in its own group.
    if (CurState.LeftOut == rtf_lo_Footnote && Word == "ftnalt" && !StateStack_.empty() &&
        StateStack_.back().LeftOut == rtf_lo_None)
      CurState.LeftOut = rtf_lo_Endnote;
    // An unknown word after \* makes the rest of its group skipped. Without the star only the word
    // is ignored, and the text of the group is still read.
    if (StarSeen_) CurState.Destination = rtf_dk_Skip;
    StarSeen_ = false;
    return rtf_rr_Ok;
  }
  StarSeen_ = false;
  switch (S->Kind) {
    case rtf_kk_Char:
      return PutChar(static_cast<uint8_t>(S->Action));
    case rtf_kk_TypoChar:
      if (CurState.Destination == rtf_dk_Normal && OnNewUnicodeText)
        return PutUnicodeChar(static_cast<char16_t>(S->DefaultParam));
      return PutChar(static_cast<uint8_t>(S->Action));
    case rtf_kk_Destination:
      return ChangeDestination(S->Action);
    case rtf_kk_Property: {
      // "\b0" brings the parameter 0, a bare "\b" takes DefaultParam, and ForceDefault ignores
      // what the file says.
      const int32_t Value = S->ForceDefault || !HasParam ? S->DefaultParam : Param;
      if (!Accepts(S->Action)) return rtf_rr_Ok;
      WordSide_ = static_cast<TRVRTFSide>(S->Side);
      // The pending text still belongs to the old character attributes: in "a\b c" the "a" must be
      // reported before ApplyProperty changes them.
      if (CurState.Destination == rtf_dk_Normal && S->Category == rtf_kc_Char) RTF_TRY(AddChar(0, false, true));
      return ApplyProperty(S->Action, Value);
    }
    case rtf_kk_Special:
      return ApplySpecial(S->Action, Param);
  }
  return rtf_rr_BadTable;
}

TRVRTFReadResult TRVRTFReader::ApplySpecial(int32_t Action, int32_t Param) {
  // \bin is obeyed even in a skipped group, because its bytes may hold braces that would upset the
  // group count.
  if (CurState.Destination == rtf_dk_Skip && Action != rtf_sa_Bin) return rtf_rr_Ok;
  switch (Action) {
    case rtf_sa_Bin:
      if (Param > 0) {
        CurState.ParseState = rtf_ps_Binary;
        // From here Parse hands bytes over unread until PutChar has counted this many. Zero or a
        // negative count leaves the state as it was.
        BinLeft_ = Param;
      }
      return rtf_rr_Ok;
    case rtf_sa_Hex:
      CurState.ParseState = rtf_ps_Hex;
      return rtf_rr_Ok;
    case rtf_sa_Star:
      StarSeen_ = true;
      return rtf_rr_Ok;
  }
  return rtf_rr_BadTable;
}

// ---------------------------------------------------------------------------------------------
// Groups

TRVRTFReadResult TRVRTFReader::PushGroup() {
  // Depth is limited because each open group keeps a full copy of the state.
  if (Depth_ >= MaxDepth) return rtf_rr_OutOfMemory;
  PlainJoinsUnicode_ = false;
  try {
    // CurState itself is kept, which is how a group inherits the attributes around it; the copy
    // brings them back when the group closes.
    StateStack_.push_back(CurState);
  } catch (const std::bad_alloc&) {
    return rtf_rr_OutOfMemory;
  }
  CurState.ParseState = rtf_ps_Normal;
  ++Depth_;
  if (CurState.Destination == rtf_dk_StyleSheet && StyleSheet.Items.size() >= MaxTableEntries) {
    // An entry costs far more than the two bytes of "{}" that open it.
    CurState.Destination = rtf_dk_Skip;
  } else if (CurState.Destination == rtf_dk_StyleSheet) {
    StyleSheet.Items.emplace_back();
    // Until something else is set, an entry's NextStyle is its own index: the third entry gets 2.
    StyleSheet.Items.back().NextStyle = static_cast<int32_t>(StyleSheet.Items.size()) - 1;
    CurState.Destination = rtf_dk_StyleEntry;
  }
  return rtf_rr_Ok;
}

TRVRTFReadResult TRVRTFReader::PopGroup() {
  if (StateStack_.empty()) return rtf_rr_GroupUnderflow;
  PlainJoinsUnicode_ = false;
  // The outermost group is closing: the marker and OnEndParsing are handled while CurState is
  // still that group's state.
  if (StateStack_.size() == 1) {
    UpdateMarker();
    if (OnEndParsing) OnEndParsing(*this);
  }
  // This refers into the stack, so it must not be used once the state has been moved back and
  // popped below.
  TRVRTFReaderState& Saved = StateStack_.back();
  // A style is described by the attributes its group has gathered by the closing brace. A group
  // nested in the entry has the same destination inside and out, so it stores nothing.
  if (CurState.Destination == rtf_dk_StyleEntry && Saved.Destination == rtf_dk_StyleSheet &&
      !StyleSheet.Items.empty()) {
    auto& E = StyleSheet.Items.back();
    E.StyleParaAttrs = CurState.ParaAttrs;
    // FontPos of the entry is kept over the copy of the character attributes, which would
    // overwrite it.
    const int32_t FontPos = E.StyleCharAttrs.FontPos;
    E.StyleCharAttrs = CurState.CharAttrs;
    E.StyleCharAttrs.FontPos = FontPos;
  }
  // Text read in the group has to be reported before its attributes give way to the outer ones.
  if (CurState.Destination == rtf_dk_Normal) RTF_TRY(AddChar(0, false, false));
  // Runs only for the group that changed the destination, and before the outer state is back, so
  // it still finds the inner attributes.
  if (CurState.Destination != Saved.Destination) RTF_TRY(EndDestination(CurState.Destination));
  if (CurState.LeftOut != Saved.LeftOut) {
    // The group that skips a footnote, header or footer ends.
    if (LeftOutHasText_) ++LeftOutCounts_[CurState.LeftOut];
    LeftOutHasText_ = false;
  }
  if (CurState.HFKind != Saved.HFKind && CurState.HFKind != rtf_hf_MainText && OnHeaderFooter) {
    bool Supported = false;
    OnHeaderFooter(*this, CurState.HFKind, false, Supported);
  }
  // Noted now, because CurState is about to be replaced.
  const bool WasMarker = CurState.Destination == rtf_dk_Marker;
  // A row definition of an outermost table in body text belongs to the rows that follow, not
  // to its group: writers wrap "\trowd ... \cellx" into the group of the paragraph before the
  // table. A nested row's definition stays in its group (\nesttableprops).
  const bool KeepRow = CurState.Destination == rtf_dk_Normal && Saved.Destination == rtf_dk_Normal &&
                       CurState.RowAttrs && CurState.ParaAttrs.NestingLevel <= 1;
  TRVRTFShared<TRVRTFRowProperties> Row;
  if (KeepRow) Row = std::move(CurState.RowAttrs);
  CurState = std::move(StateStack_.back());
  StateStack_.pop_back();
  if (KeepRow) CurState.RowAttrs = std::move(Row);
  // The finished marker goes to the paragraph attributes of the enclosing state. Done before the
  // state was restored, it would be lost with the inner one.
  if (WasMarker && CurState.Destination != rtf_dk_Marker && CurMarker_) {
    CurState.ParaAttrs.MarkerObj.emplace();
    CurState.ParaAttrs.MarkerObj->Assign(*CurMarker_, false);
    CurMarker_.reset();
  }
  --Depth_;
  return rtf_rr_Ok;
}

// ---------------------------------------------------------------------------------------------
// Bytes and text

TRVRTFReadResult TRVRTFReader::PutPictureByte(uint8_t Ch, std::string& Data) {
  // Binary bytes are stored as they come; otherwise two digits make a byte, and HexFirst_ and
  // HexByte_ carry the half-made one from call to call.
  if (CurState.ParseState == rtf_ps_Binary) {
    Data += static_cast<char>(Ch);
    return rtf_rr_Ok;
  }
  uint8_t V;
  if (!IsHexDigit(Ch, V)) {
    // Writers wrap hex data with spaces and tabs as well as line ends.
    if (Ch == ' ' || Ch == '\t' || Ch == '\f' || Ch == '\v') return rtf_rr_Ok;
    return rtf_rr_BadPicture;
  }
  if (HexFirst_) {
    // For "4d" the first digit leaves 0x40 here, and the second appends 0x40 | 0x0D = 0x4D.
    HexByte_ = static_cast<uint8_t>(V << 4);
    HexFirst_ = false;
  } else {
    Data += static_cast<char>(HexByte_ | V);
    HexFirst_ = true;
  }
  return rtf_rr_Ok;
}

// A table word can come before any entry exists. LastFont, LastList and LastLevel then throw
// instead of touching an empty list.
TRVRTFFont& TRVRTFReader::LastFont() {
  if (FontTable.Items.empty()) throw ERTFReadError();
  return FontTable.Items.back();
}
TRVRTFList97& TRVRTFReader::LastList() {
  if (ListTable.Items.empty()) throw ERTFReadError();
  return ListTable.Items.back();
}
TRVRTFListLevel97& TRVRTFReader::LastLevel() {
  auto& L = LastList();
  if (L.Levels.empty()) throw ERTFReadError();
  return L.Levels.back();
}

TRVRTFReadResult TRVRTFReader::PutChar(uint8_t Ch) {
  TRVRTFReadResult R = rtf_rr_Ok;
  switch (CurState.Destination) {
    case rtf_dk_Normal:
      // The common case: a plain byte of running text outside tables.
      if (Ch > 13 && PendingUnicodeText_.empty() && TableLevel_ == 0 && !CurState.ParaAttrs.InTable) {
        // Outside tables, with TableLevel_ 0 and InTable off, settling the tables would change
        // nothing, so it is left out for speed.
        PendingText_ += static_cast<char>(Ch);
      } else if (PlainAsciiBytes[Ch] && !PendingUnicodeText_.empty() && OnPlainTextJoinsUnicode) {
        // As AddChar: the tables first, then the handler is asked about the text as it would
        // be reported.
        CheckTables(true);
        // On a no, AddChar reports the Unicode text before it takes the byte; the tables are
        // settled already, hence the false.
        if (PlainJoinsPendingUnicode())
          PendingUnicodeText_ += static_cast<char16_t>(Ch);
        else
          R = AddChar(Ch, true, false);
      } else if (Ch == 10 || Ch == 13) {
        // The marker is brought up to date on both sides of the break: before it for the paragraph
        // or line that ends, after it for the state that follows.
        UpdateMarker();
        R = AddChar(Ch, true, true);
        UpdateMarker();
      } else {
        R = AddChar(Ch, true, true);
      }
      break;
    case rtf_dk_FontTable:
      if (Ch == ';') break;
      // A blank before the first font has no entry to go to, and LastFont would end the reading
      // over it.
      if (FontTable.Items.empty() && Ch == ' ') break;
      LastFont().FontName += static_cast<char>(Ch);
      break;
    case rtf_dk_ColorTable:
      if (Ch == ';') ColorTable.push_back(rtf_AutoColor);
      break;
    case rtf_dk_StyleEntry:
      if (Ch != ';' && !StyleSheet.Items.empty()) StyleSheet.Items.back().StyleName += static_cast<char>(Ch);
      break;
    case rtf_dk_Picture:
      if (CurPicture_ && !CurPicture_->BadData) {
        // A picture with bytes that are no data is left out when it ends; the document goes on.
        if (PutPictureByte(Ch, CurPicture_->PicData) != rtf_rr_Ok) CurPicture_->BadData = true;
      }
      break;
    case rtf_dk_ObjData:
      // Unlike a picture, an object with bytes that are no data ends the reading: the result goes
      // back to Parse.
      if (CurObject_) R = PutPictureByte(Ch, CurObject_->ObjData);
      break;
    case rtf_dk_FieldInstr:
      // Kept twice: FieldInstr_ holds the whole instruction in the code page, FieldInstrBytes_
      // only the bytes since the last Unicode character, which are converted together later.
      FieldInstr_ += static_cast<char>(Ch);
      FieldInstrBytes_ += static_cast<char>(Ch);
      break;
    case rtf_dk_Title:
      if (TitleBytes_.size() + Title_.size() < MaxTitleLength) TitleBytes_ += static_cast<char>(Ch);
      break;
    case rtf_dk_Bookmark:
      if (BookmarkNameW_.size() + BookmarkName_.size() < BookmarkNameRead) BookmarkName_ += static_cast<char>(Ch);
      break;
    case rtf_dk_MarkerTextAfter:
      if (CurMarker_) CurMarker_->AfterText += static_cast<char>(Ch);
      break;
    case rtf_dk_MarkerTextBefore:
      if (CurMarker_) CurMarker_->BeforeText += static_cast<char>(Ch);
      break;
    case rtf_dk_ListName:
      LastList().ListName += static_cast<char>(Ch);
      break;
    case rtf_dk_LevelText: {
      auto& L = LastLevel();
      L.LevelText += static_cast<char>(Ch);
      // LevelTextW stays empty until the first Unicode character arrives; from then on both forms
      // are extended together.
      if (!L.LevelTextW.empty()) L.LevelTextW += AnsiToUnicode(std::string(1, static_cast<char>(Ch)), CodePage);
      break;
    }
    case rtf_dk_LevelNumbers:
      LastLevel().LevelNumbers += static_cast<char>(Ch);
      break;
    case rtf_dk_Skip:
      // Blanks and control bytes do not count: a footnote or header that holds nothing else is not
      // listed as left out.
      if (Ch > ' ' && CurState.LeftOut != rtf_lo_None) LeftOutHasText_ = true;
      break;
    default:
      break;
  }
  // Counted for every destination, skipped ones included. After \bin3 the third byte brings the
  // count to 0 and the normal state returns.
  if (CurState.ParseState == rtf_ps_Binary && --BinLeft_ < 1) CurState.ParseState = rtf_ps_Normal;
  return R;
}

TRVRTFReadResult TRVRTFReader::AddChar(uint8_t Ch, bool TableClosing, bool TableCheck) {
  // Tables come first, so that text lands inside or outside them as its paragraph says. The calls
  // this function makes to itself pass false, as that is done by then.
  if (TableCheck) CheckTables(TableClosing);
  if (SeparateTabs && Ch == 9) {
    // With SeparateTabs a tab is a text event of its own: "a", tab, "b" are reported as three
    // runs.
    RTF_TRY(AddChar(0, TableClosing, false));
    PendingText_ = "\t";
    return AddChar(0, TableClosing, false);
  }
  if (Ch == 0 || Ch == 10 || Ch == 13) {
    // This is the position of the text to come, not of the text reported now: 10 starts a
    // paragraph, 13 a line, and 0 only flushes.
    TRVRTFPosition NewPos = Ch == 10 ? rtf_ts_NewPara : Ch == 13 ? rtf_ts_NewLine : rtf_ts_ContinuePara;
    if (!PendingUnicodeText_.empty()) RTF_TRY(PutUnicodeChar(0));
    // With nothing pending, a break still reports an empty paragraph or line that was due to
    // start, so two paragraph ends in a row give an empty paragraph. A mere flush reports nothing
    // and keeps the due position. After text already flushed, the position is ContinuePara and a
    // break adds no empty event.
    if (!ForceTextEvent_ && PendingText_.empty() && PendingUnicodeText_.empty()) {
      if (NextPosition_ != rtf_ts_ContinuePara) {
        if (Ch == 0)
          NewPos = NextPosition_;
        else
          RTF_TRY(DoTextEvent(NextPosition_));
      }
    } else {
      RTF_TRY(DoTextEvent(NextPosition_));
    }
    NextPosition_ = NewPos;
    return rtf_rr_Ok;
  }
  // The two pending texts are never to be filled together: DoTextEvent reports one of them and
  // clears both.
  if (!PendingUnicodeText_.empty()) RTF_TRY(AddChar(0, TableClosing, false));
  PendingText_ += static_cast<char>(Ch);
  return rtf_rr_Ok;
}

void TRVRTFReader::BeforeParagraphContent(TRVRTFPosition Position) {
  // Page breaks belong before a paragraph. A section break met earlier stays pending until one
  // starts.
  if (Position != rtf_ts_NewPara) return;
  bool Break = false;
  if (SectionBreakPending_) {
    // Used up even when its kind asks for no new page.
    SectionBreakPending_ = false;
    const auto K = CurState.SectionAttrs.BreakKind;
    Break = K == rtf_sb_Page || K == rtf_sb_Even || K == rtf_sb_Odd;
  }
  if (CurState.ParaAttrs.PageBreakBefore) Break = true;
  // No break is made before the first content, and a section break together with PageBreakBefore
  // gives only one.
  if (Break && ContentReported_ && OnRequiredPageBreak) OnRequiredPageBreak(*this);
}

TRVRTFReadResult TRVRTFReader::DoTextEvent(TRVRTFPosition Position) {
  CurState.ParaAttrs.Complete();
  PlainJoinsUnicode_ = false;
  try {
    BeforeParagraphContent(Position);
    if (OnNewUnicodeText && !PendingUnicodeText_.empty()) {
      // Taken out and cleared before the call, so the handler finds no pending text; a moved-from
      // string is not certain to be empty.
      const std::u16string T = std::move(PendingUnicodeText_);
      PendingUnicodeText_.clear();
      PendingText_.clear();
      OnNewUnicodeText(*this, T, Position);
    } else {
      // The handler gets the text and its buffer comes back for the next run: a run's text is
      // gathered without growing a new string each time.
      std::string T;
      T.swap(PendingText_);
      PendingUnicodeText_.clear();
      if (OnNewText) OnNewText(*this, T, Position);
      // The old buffer is put back only if the handler has left no new pending text, which the
      // swap would lose.
      if (PendingText_.empty()) {
        T.clear();
        PendingText_.swap(T);
      }
    }
  } catch (const EInputError&) {
    return rtf_rr_HandlerFailed;
  }
  // Set only after the event, so BeforeParagraphContent still sees false for the first one.
  ContentReported_ = true;
  return rtf_rr_Ok;
}

TRVRTFReadResult TRVRTFReader::PutUnicodeChar(char16_t U) {
  switch (CurState.Destination) {
    case rtf_dk_Normal:
      CheckTables(true);
      if (OnNewUnicodeText) {
        // Pending code page text comes earlier in the document, so it is reported first; the
        // Unicode text then continues the same paragraph.
        if (!PendingText_.empty()) {
          RTF_TRY(DoTextEvent(NextPosition_));
          NextPosition_ = rtf_ts_ContinuePara;
        }
        // AddChar passes 0 when it flushes, which adds no character.
        if (U != 0) PendingUnicodeText_ += U;
      }
      break;
    case rtf_dk_LevelText: {
      auto& L = LastLevel();
      // The first Unicode character converts what has been gathered so far, so that LevelTextW
      // holds the whole text and not just its end.
      if (L.LevelTextW.empty()) L.LevelTextW = AnsiToUnicode(L.LevelText, CodePage);
      L.LevelTextW += U;
      L.LevelText += UnicodeToAnsi(std::u16string(1, U));
      break;
    }
    default:
      break;
  }
  return rtf_rr_Ok;
}

// FieldInstrW_ ends at the last Unicode character and FieldInstrBytes_ holds what came after it,
// so this order gives the text as written. Bookmark names and the title are put together the same
// way.
std::string TRVRTFReader::FieldInstrUtf8() const {
  return Utf16ToUtf8(FieldInstrW_ + AnsiToUnicode(FieldInstrBytes_, CodePage));
}

std::string TRVRTFReader::BookmarkNameUtf8() const {
  return Utf16ToUtf8(BookmarkNameW_ + AnsiToUnicode(BookmarkName_, CodePage));
}

std::string TRVRTFReader::BookmarkName(const std::string& Utf8) {
  size_t Units = 0, End = 0;
  for (; End < Utf8.size(); ++End) {
    const auto B = static_cast<unsigned char>(Utf8[End]);
    if ((B & 0xC0) == 0x80) continue;  // the rest of a character
    Units += B >= 0xF0 ? 2 : 1;        // four bytes: beyond the BMP, a surrogate pair
    // The loop stops at the first byte of the character that does not fit, so the cut never splits
    // one. With one unit of room left, a character of two units is left out whole.
    if (Units > MaxBookmarkNameLength) break;
  }
  return RTFTrim(Utf8.substr(0, End));
}

std::u16string TRVRTFReader::InfoTitle() const {
  return TitleBytes_.empty() ? Title_ : Title_ + AnsiToUnicode(TitleBytes_, CodePage);
}

TRVRTFReadResult TRVRTFReader::ApplyUnicode(int32_t Param) {
  // RTF writes the code as a signed 16-bit number: -4064 becomes 0xF020.
  const char16_t U = static_cast<char16_t>(static_cast<uint32_t>(Param) & 0xFFFF);
  const int32_t Skip = CurState.UnicodeSkip;
  switch (CurState.Destination) {
    case rtf_dk_Normal:
      // With no handler for Unicode text SkipLeft_ is not set, so the fallback characters in the
      // file are read as the text.
      if (!OnNewUnicodeText) return rtf_rr_Ok;
      SkipLeft_ = Skip;
      return PutUnicodeChar(U);
    case rtf_dk_MarkerTextAfter:
    case rtf_dk_MarkerTextBefore:
      // For a marker in the Symbol font, codes in this private range stand for the font's own
      // bytes: 0xF0B7 is put as 0xB7. Other characters leave the switch and are converted through
      // the code page.
      if (CurMarker_ && U >= 0xF000 && U <= 0xF0FF) {
        const int32_t P = CurMarker_->MarkerFontPos;
        if (P >= 0 && P < static_cast<int32_t>(FontTable.Items.size()) &&
            SameText(FontTable.Items[static_cast<size_t>(P)].FontName, "Symbol")) {
          SkipLeft_ = Skip;
          return PutChar(static_cast<uint8_t>(U & 0xFF));
        }
      }
      break;
    case rtf_dk_LevelText:
      SkipLeft_ = Skip;
      return PutUnicodeChar(U);
    case rtf_dk_FieldInstr:
      SkipLeft_ = Skip;
      // The bytes read before this character are converted first, or it would end up ahead of
      // them.
      FieldInstrW_ += AnsiToUnicode(FieldInstrBytes_, CodePage);
      FieldInstrBytes_.clear();
      FieldInstrW_ += U;
      FieldInstr_ += UnicodeToAnsi(std::u16string(1, U));
      return rtf_rr_Ok;
    case rtf_dk_Bookmark:
      SkipLeft_ = Skip;
      BookmarkNameW_ += AnsiToUnicode(BookmarkName_, CodePage);
      BookmarkName_.clear();
      if (BookmarkNameW_.size() < BookmarkNameRead) BookmarkNameW_ += U;
      return rtf_rr_Ok;
    case rtf_dk_Title:
      SkipLeft_ = Skip;
      Title_ = InfoTitle();
      TitleBytes_.clear();
      if (Title_.size() < MaxTitleLength) Title_ += U;
      return rtf_rr_Ok;
    default:
      break;
  }
  if (Skip <= 0) return rtf_rr_Ok;
  // PutChar does not look at SkipLeft_, so the bytes put below are kept and only the fallback that
  // follows in the file is dropped.
  SkipLeft_ = Skip;
  for (char B : UnicodeToAnsi(std::u16string(1, U))) RTF_TRY(PutChar(static_cast<uint8_t>(B)));
  return rtf_rr_Ok;
}

// ---------------------------------------------------------------------------------------------
// Tables, markers, breaks

void TRVRTFReader::SettleTables(bool TableClosing) {
  const TRVRTFParaProperties& P = CurState.ParaAttrs;
  // Brings TableLevel_ to the paragraph's level, one event a step: from 0 to 2 gives two starts,
  // from 2 to 1 one end. The clamp bounds the events that a huge nesting number could cause.
  const int Level = P.InTable ? std::clamp(P.NestingLevel, 0, MaxTableNesting) : 0;
  // Then, and whenever the caller passes false, deeper tables stay open until a later check that
  // may close them; tables are still opened.
  if (P.KeepTablesOpen) TableClosing = false;
  if (TableLevel_ < Level) {
    while (TableLevel_ < Level) {
      ++TableLevel_;
      DoTableEvent(rvf_tbl_TableStart);
    }
  } else if (TableLevel_ > Level && TableClosing) {
    while (TableLevel_ > Level) {
      --TableLevel_;
      DoTableEvent(rvf_tbl_TableEnd);
    }
  }
}

void TRVRTFReader::DoTableEvent(TRVRTFTableEventKind Kind) {
  UpdateMarker();
  // The row alignment of an earlier table must not count as set for the new one.
  if (Kind == rvf_tbl_TableStart) RowAlignSet = false;
  if (OnTable) OnTable(*this, Kind);
}

void TRVRTFReader::UpdateMarker() {
  if (!OnUpdateMarker) return;
  // The marker takes the current character attributes just before the handler sees it.
  if (CurState.ParaAttrs.MarkerObj) CurState.ParaAttrs.MarkerObj->UpdateFromChar(CurState.CharAttrs);
  OnUpdateMarker(*this);
}

TRVRTFReadResult TRVRTFReader::PageBreak() {
  if (!OnRequiredPageBreak || CurState.Destination != rtf_dk_Normal) return rtf_rr_Ok;
  // The text before the break has to reach the handler first, and tables the paragraph is no
  // longer in are closed.
  RTF_TRY(AddChar(0, true, true));
  OnRequiredPageBreak(*this);
  return rtf_rr_Ok;
}

TRVRTFReadResult TRVRTFReader::SetHidden(bool Value) {
  auto& C = CurState.CharAttrs;
  if (Value == C.Hidden) return rtf_rr_Ok;
  if (Value) {
    // Makes AddChar send an event even with no text pending, so the handler learns where hidden
    // text starts.
    ForceTextEvent_ = true;
    // With nothing pending the forced event belongs to the hidden text. Pending text is still
    // visible, so it is reported before Hidden is set.
    if (PendingText_.empty() && PendingUnicodeText_.empty()) C.Hidden = true;
  }
  const TRVRTFReadResult R = AddChar(0, false, false);
  // Cleared before the result is returned, so that a failed event does not leave it on.
  ForceTextEvent_ = false;
  C.Hidden = Value;
  return R;
}

TRVRTFMarkerProperties& TRVRTFReader::MarkerTarget() {
  if (CurState.Destination == rtf_dk_SectionMarker) {
    // Levels count from 1 to 11 and are stored from 0 to 10; the test keeps a bad number from
    // indexing outside the array.
    if (SectionLevelNo_ < 1 || SectionLevelNo_ > 11) throw ERTFReadError();
    auto& S = CurState.SectionAttrs;
    if (!S.LevelMarkers) S.LevelMarkers.emplace();
    return (*S.LevelMarkers)[static_cast<size_t>(SectionLevelNo_ - 1)];
  }
  // Created at first use and then filled by later words, until PopGroup hands it to the paragraph.
  if (!CurMarker_) CurMarker_ = std::make_unique<TRVRTFMarkerProperties>();
  return *CurMarker_;
}

// ---------------------------------------------------------------------------------------------
// Conversions and fields

std::u16string TRVRTFReader::AnsiToUnicode(const std::string& Text, unsigned CP) const {
  if (Text.empty()) return {};
  for (unsigned Page : {CP, 0u}) {
    try {
      std::u16string R = CodePageToUnicode(Text, Page);
      if (!R.empty()) return R;
    } catch (const EConvertError&) {
      // The file's code page is unknown or its text does not convert: the next one is tried.
    }
    // Page 0 has just been tried, so a second round would fail the same way.
    if (CP == 0) break;
  }
  // One question mark for each byte keeps the length when no page converts the text.
  return std::u16string(Text.size(), u'?');
}

std::string TRVRTFReader::UnicodeToAnsi(const std::u16string& Text) const {
  if (Text.empty()) return {};
  // The same order as in AnsiToUnicode: the file's page, then page 0, then one question mark for
  // each UTF-16 unit.
  for (unsigned Page : {CodePage, 0u}) {
    try {
      std::string R = UnicodeToCodePage(Text, Page);
      if (!R.empty()) return R;
    } catch (const EConvertError&) {
    }
    if (CodePage == 0) break;
  }
  return std::string(Text.size(), '?');
}

std::string TRVRTFReader::ExtractFieldParameter(const std::string& Instr, size_t& Pos) {
  // Characters are counted from 1; the scan starts at the second.
  const size_t N = Instr.size();
  // Finds the first word after a blank, passing over switches. In HYPERLINK "a b" x the scan stops
  // at the opening quote, position 11, and the argument ends before the blank at 16, giving a b
  // with Pos 16.
  size_t I = 2;
  while (I <= N) {
    const char C = Instr[I - 1];
    if (C == ' ' || C == '\\') {
      ++I;
      continue;
    }
    // A letter straight after a backslash does not follow a blank, so a switch such as \o is
    // passed over and the word after it is taken.
    if (Instr[I - 2] == ' ') break;
    ++I;
  }
  if (I > N) {
    Pos = N + 1;
    return {};
  }
  const size_t Start = I;
  size_t End;
  // A quoted argument may hold blanks: it ends at a blank that follows a quote, or at the end of
  // the text. An unquoted one ends at the first blank.
  if (Instr[Start - 1] == '"') {
    // The closing quote is not the opening one: a quoted argument may start with a blank.
    End = std::min(Start + 2, N + 1);
    while (End <= N && !(Instr[End - 1] == ' ' && Instr[End - 2] == '"')) ++End;
  } else {
    End = Start;
    while (End <= N && Instr[End - 1] != ' ') ++End;
  }
  std::string P = Instr.substr(Start - 1, End - Start);
  if (P.size() > 1 && P[0] == '"') P = P.substr(1, P.size() - 2);
  // Pos is the position just after the argument, counted from 1; it is one past the length when
  // nothing follows or nothing was found.
  Pos = End;
  return P;
}

std::string TRVRTFReader::GetFieldParameter(const std::string& Instr) {
  size_t Pos;
  return ExtractFieldParameter(Instr, Pos);
}

}  // namespace quillamy
