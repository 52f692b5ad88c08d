#include "app/publish_job.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <typeinfo>

#include "app/document_session.h"
#include "app/html_export.h"
#include "app/input_file.h"
#include "app/pdf_export.h"
#include "app/program_options.h"
#include "app/run_outputs.h"
#include "app/shell_utils.h"
#include "app/ui_hosts.h"
#include "commands/print_actions.h"
#include "import/document_normaliser.h"
#include "import/html_importer.h"
#include "import/rtf_reader.h"
#include "import/rtf_reader_properties.h"
#include "import/text_converters.h"
#include "model/rv_unicode.h"
#include "model/rvf_options.h"
#include "pdf/pdf_page.h"
#include "platform/base/atomic_file_stream.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/heap_reserve.h"
#include "platform/base/interrupt_cleanup.h"
#include "platform/base/number_text.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/base/swallowed.h"
#include "platform/base/unicode_strings.h"
#include "platform/fonts/font_matcher.h"
#include "platform/settings/registry.h"

namespace quillamy {

namespace fs = std::filesystem;

namespace {

// A document that fills less heap than a large page or two is read without help.
constexpr std::size_t HeapAheadFrom = std::size_t{1} << 20;
constexpr std::size_t HeapAheadPerByte = 4;

// The publisher's failures are of the engine's kinds, so that the one classifier
// (ClassifyFailure) answers for them as for every other error.

// What is wrong with an input (a document, a file the options name): "FILE: REASON".
class TPublishError : public Exception, public EInputError {
 public:
  TPublishError(const fs::path& File, const std::string& Reason) : Exception(File.string() + ": " + Reason) {}
  std::string Message() const override { return what(); }
};

// The system's reason why a file could not be read or written (a full disk, a folder that
// cannot be made): "FILE: REASON".
class TPublishSystemError : public Exception, public ESystemError {
 public:
  TPublishSystemError(const fs::path& File, const std::string& Reason) : Exception(File.string() + ": " + Reason) {}
};

// A run refused, with the exit status it answers.
class TRunRefusal : public Exception, public ERefusal {
 public:
  TRunRefusal(const std::string& Message, int Status) : Exception(Message), Status(Status) {}
  int Status;
};

// Wrong arguments found once the documents are read (a page setup of the options that leaves
// no room for text): answered as every wrong argument is.
class TArgumentError : public TRunRefusal {
 public:
  explicit TArgumentError(const std::string& Message) : TRunRefusal(Message, 2) {}
};

// The failure a worker ended with: it has said why already; the parent answers its status.
class TWorkerFailure : public TRunRefusal {
 public:
  explicit TWorkerFailure(int Status) : TRunRefusal(std::string(), Status) {}
};

// Whether E is the allocator's answer that the system has no more memory to give (not a size
// that could never be allocated, std::bad_array_new_length, which is a fault of ours).
bool OutOfMemory(const std::exception& E) { return typeid(E) == typeid(std::bad_alloc); }

const char* const SNotEnoughMemory = "not enough memory";

// The error to raise for E: named with File (and Lead before its reason) when it is an input's
// or the system's; a fault of ours goes on as it is, never passed off as the file's. Memory the
// system could not give is the system's failure.
std::exception_ptr NamedFailure(const std::exception_ptr& E, const fs::path& File,
                                const std::string& Lead = std::string()) {
  try {
    std::rethrow_exception(E);
  } catch (const TPublishError&) {
    return E;
  } catch (const TPublishSystemError&) {
    return E;
  } catch (const EInputFileError& Caught) {
    // It named the file it opened: the reason goes with File's name instead.
    return std::make_exception_ptr(TPublishError(File, Lead + Caught.Reason()));
  } catch (const std::exception& Caught) {
    if (OutOfMemory(Caught)) return std::make_exception_ptr(TPublishSystemError(File, Lead + SNotEnoughMemory));
    switch (ClassifyFailure(Caught)) {
      case fkInput:
        return std::make_exception_ptr(TPublishError(File, Lead + Caught.what()));
      case fkSystem:
        return std::make_exception_ptr(TPublishSystemError(File, Lead + Caught.what()));
      case fkRefusal:
      case fkInternal:
        break;
    }
    return std::current_exception();
  }
}

std::string Lower(std::string S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return S;
}

// Messages of the drivers: errors are kept for the one line the program prints; questions
// are answered No (the publisher never opens anything).
class TCollectingMessages : public TRVNullDialogRunner {
 public:
  TModalResult MessageBox(const std::u16string& Text, const std::u16string&, TMsgDlgType Type,
                          TMsgDlgButtons) override {
    if (Type == mtError || Type == mtWarning) Last = Utf16ToUtf8(Text);
    return mrNo;
  }
  std::string Last;
};

// Progress on a terminal: the driver's status texts with a page counter; nothing otherwise.
class TTerminalProgress : public TProgressHost {
 public:
  TTerminalProgress(std::ostream& Err, bool Allowed) : Err_(Err), On_(Allowed && isatty(STDERR_FILENO) == 1) {}
  void ShowStatus(const std::string& Text) override { Show(Text); }
  void ShowProgress(const std::string& Text, int, int Max) override {
    Text_ = Text;
    Max_ = Max;
    Position_ = 0;
    Show(Text_ + " 0/" + std::to_string(Max_));
  }
  void SetProgressPosition(int P) override {
    Position_ = P;
    Show(Text_ + " " + std::to_string(Position_) + "/" + std::to_string(Max_));
  }
  void StepProgress() override { SetProgressPosition(Position_ + 1); }
  void HideProgress() override {
    if (On_ && Shown_) Err_ << "\n";
    Shown_ = false;
  }
  void SetBusyCursor(bool) override {}

 private:
  void Show(const std::string& Line) {
    if (!On_) return;
    Err_ << "\r" << Line << "\x1b[K" << std::flush;
    Shown_ = true;
  }
  std::ostream& Err_;
  bool On_;
  bool Shown_ = false;
  std::string Text_;
  int Max_ = 0, Position_ = 0;
};

// The most a password file's first line may have: far above any password (PDF's encryption
// uses 32 bytes of it), and small enough that a pipe without line ends is refused at once.
constexpr size_t MaxPasswordLine = 4096;

// The password is the first line of File; nothing after its end is read.
std::string ReadPasswordFile(const fs::path& File) {
  std::string Line = ReadFirstLine(File, true, "password file", MaxPasswordLine);
  if (Line.empty()) throw TPublishError(File, "the password file is empty");
  return Line;
}

std::string ReadPasswordEnv(const std::string& Name) {
  const char* V = std::getenv(Name.c_str());
  if (!V || !*V) throw TPublishError(Name, "the environment variable is not set or empty");
  return V;
}

bool SameFile(const fs::path& A, const fs::path& B) {
  struct stat X, Y;
  return ::stat(A.c_str(), &X) == 0 && ::stat(B.c_str(), &Y) == 0 && S_ISREG(X.st_mode) && X.st_dev == Y.st_dev &&
         X.st_ino == Y.st_ino;
}

// The document as UTF-8 text with the writer's line ends.
void WriteTextFile(TDocumentSession& S, const fs::path& File) {
  TMemoryStream Wide;
  if (!S.Rich().SaveTextToStream(File.parent_path().string(), Wide, 80, false, false, true, false))
    throw TPublishSystemError(File, "cannot write the text");
  WriteFileAtomically(File, Utf16ToUtf8(RawLEToUtf16(Wide.DataString())));
}

// Keeps what it is given until the process ends: reachable, never freed.
void LeaveToTheSystem(std::vector<std::unique_ptr<TDocumentSession>> Sessions,
                      std::unique_ptr<TPdfReportHelper> Helper) {
  struct TLeft {
    std::vector<std::unique_ptr<TDocumentSession>> Sessions;
    std::unique_ptr<TPdfReportHelper> Helper;
  };
  static TLeft* const Left = new TLeft;
  for (auto& S : Sessions) Left->Sessions.push_back(std::move(S));
  if (Helper) Left->Helper = std::move(Helper);
}

// What an RTF read that failed ran into, and where.
std::string RTFReadFailure(TCustomRVData& Data, int Result) {
  std::string Why = RTFReadResultText(Result);
  const TRVRTFReaderProperties* P = Data.GetRTFReadProperties();
  if (P && P->ErrorOffset >= 0) Why += " at byte " + std::to_string(P->ErrorOffset);
  return Why;
}

// Word-processor formats that are never text: without a converter they are refused, not read
// as characters.
bool IsOfficeDocument(const std::string& Ext) {
  return Ext == ".doc" || Ext == ".docx" || Ext == ".odt" || Ext == ".abw" || Ext == ".epub";
}

// How long a converter may take, in seconds: the converter's own limit, or less when the
// environment variable QUILLAMY_PUBLISH_CONVERTER_TIME says so.
int ConverterSeconds(const TRVOfficeConverter& Converter) {
  const int Default = Converter.TimeoutMs / 1000;
  if (const char* V = std::getenv("QUILLAMY_PUBLISH_CONVERTER_TIME")) {
    const std::optional<int> N = TryParseNumber<int>(V);
    if (N && *N > 0 && *N < Default) return *N;
  }
  return Default;
}

// The folder a document's relative links and pictures are joined to: the input's own, made
// absolute, so that a link names the same file whichever way the input was named and wherever
// the outputs go (as the desktop, which opens documents by their full names, has it).
fs::path DocumentFolder(const fs::path& FileName) {
  std::error_code E;
  const fs::path Absolute = fs::absolute(FileName, E);
  if (E) return FileName.parent_path().empty() ? fs::path(".") : FileName.parent_path();
  return Absolute.lexically_normal().parent_path();
}

// Reads FileName through the installed converter Index, which turns it into RTF; its relative
// links and pictures are joined to Folder.
void LoadConverted(TDocumentSession& S, const fs::path& FileName, const fs::path& Folder, TRVOfficeConverter& Converter,
                   int Index) {
  const std::string Name = Converter.ImportConverters()[static_cast<size_t>(Index)].Name;
  const int Seconds = ConverterSeconds(Converter);
  Converter.TimeoutMs = Seconds * 1000;
  if (!Converter.ConvertFileToRTF(FileName, Index)) {
    if (Converter.TimedOut)
      throw TPublishError(FileName,
                          "the converter for " + Name + " ran out of time (" + std::to_string(Seconds) + " s)");
    const std::string Why = ConverterErrorLine(Converter.ConverterMessages);
    throw TPublishError(FileName, "the converter for " + Name + " failed" + (Why.empty() ? "" : ": " + Why));
  }
  Converter.Stream.SetPosition(0);
  const int Result = S.Rich().LoadRTFFromStream(Converter.Stream, Folder);
  if (Result != 0)
    throw TPublishError(
        FileName, "the converter for " + Name + " wrote RTF that cannot be read: " + RTFReadFailure(S.Rich(), Result));
}

}  // namespace

namespace {

// Document information is kept in UTF-8, as the PDF writer takes it: from file names and the
// command line, UTF-8, or else bytes in the system code page.
std::string InfoText(const std::string& Bytes) {
  return IsUtf8(Bytes) ? Bytes : Utf16ToUtf8(CodePageToUnicode(Bytes, GetACP()));
}

}  // namespace

namespace {

// The page setup an RTF file gave becomes the document's: a paper size of the page kinds, or
// a size of its own in millimetres, the orientation and the margins.
void UseRTFPageSetup(TDocumentSession& S, const TRVRTFReaderProperties::TPageSetup& P) {
  const auto Mm = [](int32_t Tw) { return static_cast<int32_t>((static_cast<int64_t>(Tw) * 254 + 7200) / 14400); };
  // Sizes a page can have (from 20 mm to 5 m); anything else is left to the defaults.
  const auto Sane = [&](int32_t Tw) { return Mm(Tw) >= 20 && Mm(Tw) <= 5000; };
  if (Sane(P.PaperWidthTw) && Sane(P.PaperHeightTw)) {
    const int32_t Short = std::min(P.PaperWidthTw, P.PaperHeightTw) / 20,
                  Long = std::max(P.PaperWidthTw, P.PaperHeightTw) / 20;
    S.PageSizeKind = 0;
    S.UserPageWidthMM = Mm(std::min(P.PaperWidthTw, P.PaperHeightTw));
    S.UserPageHeightMM = Mm(std::max(P.PaperWidthTw, P.PaperHeightTw));
    for (int Kind = 1; Kind < PageSizeKindCount; ++Kind)
      if (std::abs(PageSizeInfo(Kind).Width - Short) <= 2 && std::abs(PageSizeInfo(Kind).Height - Long) <= 2) {
        S.PageSizeKind = static_cast<uint8_t>(Kind);
        break;
      }
    S.PageOrientation = P.Landscape || P.PaperWidthTw > P.PaperHeightTw ? 1 : 0;
  } else if (P.Landscape) {
    S.PageOrientation = 1;
  }
  const int32_t Margins[] = {P.MarginLeftTw, P.MarginTopTw, P.MarginRightTw, P.MarginBottomTw};
  if (std::all_of(std::begin(Margins), std::end(Margins), [&](int32_t Tw) { return Tw > 0 && Mm(Tw) <= 1000; })) {
    S.LeftMargin = Mm(P.MarginLeftTw);
    S.TopMarginMM = Mm(P.MarginTopTw);
    S.RightMargin = Mm(P.MarginRightTw);
    S.BottomMarginMM = Mm(P.MarginBottomTw);
  }
}

// Whether the bytes read as text the text reader takes: UTF-16 (a byte-order mark, or a zero
// byte early on) without control characters but line ends (a vertical tab is a line break
// there) and tabs, and no surrogate out of its pair; else 8-bit or UTF-8 text with control
// characters (other than tabs, line and page ends, and the end-of-file mark of old editors) rare:
// a stray zero byte among them, which the text reader reads as "?".
bool ReadsAsText(const std::string& Bytes) {
  const size_t Checked = std::min<size_t>(Bytes.size(), 65536);
  if (LooksLikeUtf16(Bytes)) {
    // In the order the text reader reads it.
    const bool Big = IsBigEndianUtf16(Bytes);
    bool HighBefore = false;
    for (size_t I = 0; I + 1 < Checked; I += 2) {
      const auto B0 = static_cast<uint8_t>(Bytes[I]), B1 = static_cast<uint8_t>(Bytes[I + 1]);
      const unsigned U = Big ? (B0 << 8 | B1) : (B1 << 8 | B0);
      const bool High = U >= 0xD800 && U < 0xDC00, Low = U >= 0xDC00 && U < 0xE000;
      if ((U < 0x20 && U != '\t' && U != '\n' && U != '\v' && U != '\r' && U != '\f') || (Low && !HighBefore) ||
          (HighBefore && !Low) || U == 0xFFFF)
        return false;
      HighBefore = High;
    }
    return true;
  }
  size_t Controls = 0;
  for (size_t I = 0; I < Checked; ++I) {
    const auto C = static_cast<uint8_t>(Bytes[I]);
    if ((C < 0x20 && C != '\t' && C != '\n' && C != '\r' && C != '\f' && C != 0x1A && C != 0x1B) || C == 0x7F)
      ++Controls;
  }
  return Controls == 0 || Controls * 100 < Checked;
}

// Whether the bytes after a signature of printable letters are those of the format: a line of
// text can begin with the same letters ("GIF89a is old", "RIFF and WAVE notes").
bool FitsPrintableSignature(const std::string& Bytes, std::string_view Magic) {
  const auto At = [&](size_t I) { return I < Bytes.size() ? static_cast<uint8_t>(Bytes[I]) : 0x100u; };
  const auto Binary = [&](size_t From, size_t To) {
    for (size_t I = From; I < To; ++I)
      if (At(I) < 0x20 || At(I) >= 0x7F) return true;
    return false;
  };
  if (Magic == "%PDF-") {
    // The header line is the version alone: "%PDF-1.7" and the line end.
    return std::isdigit(static_cast<int>(At(5))) && At(6) == '.' && std::isdigit(static_cast<int>(At(7))) &&
           (At(8) == '\r' || At(8) == '\n');
  }
  if (Magic == "GIF87a" || Magic == "GIF89a") return Binary(6, 13);  // the logical screen descriptor
  if (Magic == "ID3") {
    // Version and revision, the flags, and a size of four bytes of seven bits each.
    if (At(3) >= 0x10 || At(4) >= 0x10 || At(5) > 0xFF) return false;
    for (size_t I = 6; I < 10; ++I)
      if (At(I) >= 0x80) return false;
    return true;
  }
  if (Magic == "RIFF") {
    // The size of what follows (little-endian, at most the rest of the file) and a form type
    // of four letters.
    if (Bytes.size() < 12) return false;
    const uint64_t Size = At(4) | At(5) << 8 | At(6) << 16 | uint64_t{At(7)} << 24;
    return Size + 8 <= Bytes.size() && !Binary(8, 12);
  }
  if (Magic == "OggS") return At(4) == 0;  // the stream structure version
  if (Magic == "Rar!") return At(4) == 0x1A && At(5) == 0x07;
  if (Magic == "BZh")  // a block size, then a block or the end of the stream
    return At(3) >= '1' && At(3) <= '9' &&
           (Bytes.compare(4, 6, "1AY&SY") == 0 || Bytes.compare(4, 6, "\x17\x72\x45\x38\x50\x90") == 0);
  return true;
}

}  // namespace

bool IsNotADocument(const std::string& Bytes) {
  // The signatures with a zero byte are sized literals: a C string would end at the zero.
  using namespace std::string_view_literals;
  static const std::string_view Magics[] = {"\x89PNG\r\n\x1a\n",
                                            "\xFF\xD8\xFF",
                                            "PK\x03\x04",
                                            "PK\x05\x06",
                                            "\x1F\x8B",
                                            "\xFD"
                                            "7zXZ",
                                            "7z\xBC\xAF",
                                            "\x7F"
                                            "ELF",
                                            "II*\0"sv,
                                            "MM\0*"sv};
  for (const std::string_view M : Magics)
    if (Bytes.compare(0, M.size(), M.data(), M.size()) == 0) return true;
  static const std::string_view PrintableMagics[] = {"%PDF-", "GIF87a", "GIF89a", "BZh", "Rar!", "OggS", "ID3", "RIFF"};
  for (const std::string_view M : PrintableMagics)
    if (Bytes.compare(0, M.size(), M.data(), M.size()) == 0 && FitsPrintableSignature(Bytes, M)) return true;
  return !ReadsAsText(Bytes);
}

TInputKind LoadPublishInput(TDocumentSession& S, const fs::path& FileName, const fs::path& DisplayName,
                            bool SpareCores) {
  const fs::path Shown = DisplayName.empty() ? FileName : DisplayName;
  // RTF and RVF are read in place; the other kinds take a string of their own.
  const TInputBytes Input = ReadInputBytes(FileName, false, "document");
  // Reading a document and laying it out fill about five times its size of heap (an RTF file of
  // 20 MB: 100 MB), from where its bytes end on.
  if (SpareCores && Input.Size() >= HeapAheadFrom)
    FaultInReserveAhead(Input.Data() + Input.Size(), HeapAheadPerByte * Input.Size());
  const auto NotADocument = [&] { return TPublishError(Shown, "not a document we can read"); };
  S.Caption = Shown.stem().string();
  S.PDF().DocumentInfo().Title = InfoText(S.Caption);
  S.PDF().DocumentInfo().Creator = "Quillamy";
  // A new window starts uncompressed, but a published file is meant to be small: the
  // publisher's own defaults deflate the pages and write version 1.5, whose object streams
  // pack the small objects too. A project file or --pdfset still decides both.
  S.PDF().Compression = ctFlate;
  S.PDF().SetVersion(v15);
  const TInputKind Kind = DetectInputKind(std::string(Input.View().substr(0, 1024)), Shown);
  switch (Kind) {
    case ikProject:
      try {
        S.LoadProjectData(std::string(Input.View()));
      } catch (const EInputError& E) {
        throw TPublishError(Shown, "not a readable Quillamy project: " + E.Message());
      }
      break;
    case ikRVF: {
      TReadOnlyMemoryStream Stream(Input.Data(), static_cast<int64_t>(Input.Size()));  // read in place
      if (!S.LoadRVFFromStream(Stream)) {
        // The reader says where it stopped (line and byte) and what was wrong there.
        const std::string& Why = S.Rich().GetLastFileError();
        throw TPublishError(Shown, "not a readable RVF document" + (Why.empty() ? std::string() : ": " + Why));
      }
      break;
    }
    case ikRTF: {
      // From the bytes read above: a file replaced meanwhile cannot give half of each.
      TReadOnlyMemoryStream Stream(Input.Data(), static_cast<int64_t>(Input.Size()));
      const int Result = S.Rich().LoadRTFFromStream(Stream, DocumentFolder(FileName));
      if (Result != 0) {
        // The reader's own reason when it gave one (tables nested too deep), else what and where.
        const std::string& Why = S.Rich().GetLastFileError();
        throw TPublishError(Shown,
                            "not a readable RTF document: " + (Why.empty() ? RTFReadFailure(S.Rich(), Result) : Why));
      }
      if (const TRVRTFReaderProperties* P = S.Rich().GetRTFReadProperties()) {
        if (!P->DocumentInfo.Title.empty()) S.PDF().DocumentInfo().Title = P->DocumentInfo.Title;
        UseRTFPageSetup(S, P->PageSetup);
      }
      break;
    }
    case ikHTML:
      try {
        TRvHtmlImporter Importer;
        Importer.RVData = &S.Rich();
        // The page's background picture and colour are the document's, as the page showed them.
        Importer.Background = &S.Background;
        Importer.BasePath = (DocumentFolder(FileName) / "").string();
        Importer.LoadHtml(std::string(Input.View()));
        S.HtmlReadWarnings = std::move(Importer.Warnings);
        if (S.Style().Color != Importer.DefaultBGColor) S.Color = S.Style().Color;
        NormalizeRVData(&S.Rich());
        // As when a page is opened in the program: a first picture taller than the page then
        // starts on page 1, not below an empty line that leaves page 1 blank.
        DropLeadingEmptyLines(S.Rich());
        std::string Title = Importer.Title;
        Title.erase(0, Title.find_first_not_of(" \t\r\n"));
        Title.erase(Title.find_last_not_of(" \t\r\n") + 1);
        if (!Title.empty()) S.PDF().DocumentInfo().Title = InfoText(Title);
      } catch (const EInputError& E) {
        throw TPublishError(Shown, "not a readable HTML page: " + E.Message());
      }
      break;
    case ikText: {
      const std::string Bytes(Input.View());
      const std::string Ext = Lower(Shown.extension().string());
      if (!Ext.empty() && Ext != ".txt") {
        TRVOfficeConverter Converter;
        const int Index = Converter.FindImportConverter(Shown);
        if (Index >= 0 && (IsOfficeDocument(Ext) || !IsNotADocument(Bytes))) {
          LoadConverted(S, FileName, DocumentFolder(FileName), Converter, Index);
          break;
        }
        if (IsOfficeDocument(Ext)) {
          const std::string Programs = BuiltInImportersFor(Shown);
          throw TPublishError(Shown, "no converter for " + Ext + " documents is installed" +
                                         (Programs.empty() ? "" : ": install " + Programs) + ", or name one in " +
                                         ConverterSettingsFile().string());
        }
      }
      if (IsNotADocument(Bytes)) throw NotADocument();
      if (!S.LoadTextBytes(Bytes)) throw TPublishError(Shown, "cannot read the text");
      break;
    }
  }
  return Kind;
}

namespace {

// "A4", "letter", "210x297": a size kind of the PDF pages, or 0 with the size in millimetres.
bool ParsePaper(const std::string& Text, TPublishOptions& O) {
  const std::string L = Lower(Text);
  static const std::pair<const char*, int> Kinds[] = {{"a4", 2}, {"letter", 1}, {"legal", 4}, {"a5", 9}};
  for (const auto& [Name, Kind] : Kinds)
    if (L == Name) {
      O.PageSizeKind = Kind;
      return true;
    }
  const size_t X = L.find('x');
  if (X == std::string::npos) return false;
  const std::optional<int> Width = TryParseNumber<int>(std::string_view(L).substr(0, X));
  const std::optional<int> Height = TryParseNumber<int>(std::string_view(L).substr(X + 1));
  if (!Width || !Height) return false;
  const int W = *Width, H = *Height;
  // From a business card to a poster of 5 m.
  if (W < 20 || H < 20 || W > 5000 || H > 5000) return false;
  O.PageSizeKind = 0;
  O.PaperWidthMM = W;
  O.PaperHeightMM = H;
  return true;
}

bool ParseMargins(const std::string& Text, TPublishOptions& O) {
  std::array<int, 4> M{};
  size_t N = 0;
  // Every value is read: one more than four is as wrong as one too few.
  for (size_t Start = 0;;) {
    const size_t End = std::min(Text.find(',', Start), Text.size());
    const std::string Part = Text.substr(Start, End - Start);
    if (N == 4 || Part.empty() || Part.size() > 4 || Part.find_first_not_of("0123456789") != std::string::npos)
      return false;
    M[N++] = TryParseNumber<int>(Part).value_or(0);  // four digits at most: always a number
    if (End == Text.size()) break;
    Start = End + 1;
  }
  if (N == 1)
    M = {M[0], M[0], M[0], M[0]};
  else if (N != 4)
    return false;
  O.MarginsMM = M;
  return true;
}

const char* const SAllowWithoutPassword =
    "--allow does nothing without a password: the file is not protected, so everything is allowed";
const char* const SKeyLengthWithoutPassword =
    "--key-length does nothing without a password: the file is not protected, so nothing is encrypted";

// The names of the eight permissions, in the order of the protection options.
constexpr std::pair<const char*, TPDFCriptoOption> PermissionNames[] = {
    {"print", coPrint},          {"modify", coModifyStructure},
    {"copy", coCopyInformation}, {"annotate", coModifyAnnotation},
    {"print-high", coPrintHi},   {"fill-forms", coFillAnnotation},
    {"extract", coExtractInfo},  {"assemble", coAssemble}};

bool ParseAllow(const std::string& Text, TPublishOptions& O) {
  unsigned Set = 0;
  if (Lower(Text) != "none") {
    size_t Start = 0;
    for (;;) {
      const size_t End = std::min(Text.find(',', Start), Text.size());
      const std::string Name = Lower(Text.substr(Start, End - Start));
      bool Known = false;
      for (const auto& [N, Option] : PermissionNames)
        if (Name == N) {
          Set |= 1u << Option;
          Known = true;
        }
      if (!Known) return false;
      if (End == Text.size()) break;
      Start = End + 1;
    }
  }
  O.Allow = Set;
  return true;
}

bool ParseKeyLength(const std::string& Text, TPublishOptions& O) {
  if (Text != "40" && Text != "128") return false;
  O.KeyLength128 = Text == "128";
  return true;
}

bool ParseJobs(const std::string& Text, TPublishOptions& O) {
  const std::optional<int> N = TryParseNumber<int>(Text);
  if (!N || *N < 1 || *N > TPDFDocument::MaxJobs) return false;
  O.Jobs = *N;
  return true;
}

// How an option takes its value: none (a switch), a file name (standard input or output, "-",
// only where Dash), a text (never "-" nor what looks like an option), a line (anything but
// another option "--...": a header line may itself begin with a dash), or a value its parser
// checks.
enum TValueKind : uint8_t { vkSwitch, vkFile, vkText, vkLine, vkParsed };

// One option of the command line: the parser and --help are made from the table of them.
struct TOptionRow {
  const char* Name;                // "--output"
  const char* Short = nullptr;     // "-o": shown instead of Name
  const char* Argument = nullptr;  // "OUT.pdf" in the synopsis and the help
  TValueKind Kind = vkSwitch;
  bool Dash = false;            // vkFile: "-" (a standard stream) is taken
  const char* Needs = nullptr;  // what the value must be: "--paper needs ..."
  bool TPublishOptions::*Flag = nullptr;
  std::optional<fs::path> TPublishOptions::*File = nullptr;
  std::optional<std::string> TPublishOptions::*Text = nullptr;
  bool (*Parse)(const std::string&, TPublishOptions&) = nullptr;
  // The synopsis: in the brackets of the option before, after a "|" (one of the two); shown on
  // the line of the options that are given alone (--help, --version) instead.
  bool OrTheOneBefore = false;
  bool Alone = false;
  // The help: the line's label (by default the option and its argument) and text; an option
  // without a text is told of by the line of the option before it. "\n" goes on a new line.
  const char* Label = nullptr;
  const char* Help = nullptr;
};

const TOptionRow OptionTable[] = {
    {.Name = "--output",
     .Short = "-o",
     .Argument = "OUT.pdf",
     .Kind = vkFile,
     .Dash = true,
     .File = &TPublishOptions::Output,
     .Help = "the PDF file (one input only); by default IN's name with .pdf, beside it"},
    {.Name = "--outdir",
     .Argument = "DIR",
     .Kind = vkFile,
     .File = &TPublishOptions::OutDir,
     .OrTheOneBefore = true,
     .Help = "the PDF files go into DIR (made when missing), named after their inputs"},
    {.Name = "--pdfset",
     .Argument = "FILE",
     .Kind = vkFile,
     .File = &TPublishOptions::PdfSet,
     .Help = "PDF settings (.pdfset) applied over the document's own"},
    {.Name = "--html",
     .Argument = "OUT.html",
     .Kind = vkFile,
     .Dash = true,
     .File = &TPublishOptions::Html,
     .Label = "--html/--rtf/--txt",
     .Help = "further outputs (one input only); with only these, no PDF is made"},
    {.Name = "--rtf", .Argument = "OUT.rtf", .Kind = vkFile, .Dash = true, .File = &TPublishOptions::Rtf},
    {.Name = "--txt", .Argument = "OUT.txt", .Kind = vkFile, .Dash = true, .File = &TPublishOptions::Txt},
    {.Name = "--paper",
     .Argument = "SIZE",
     .Kind = vkParsed,
     .Needs = "A4, Letter, Legal, A5 or WxH in millimetres",
     .Parse = ParsePaper,
     .Help = "A4, Letter, Legal, A5 or WxH in millimetres (210x297)"},
    {.Name = "--landscape", .Flag = &TPublishOptions::Landscape, .Help = "pages in landscape orientation"},
    {.Name = "--margins",
     .Argument = "MM|T,R,B,L",
     .Kind = vkParsed,
     .Needs = "millimetres: one number or top,right,bottom,left",
     .Parse = ParseMargins,
     .Label = "--margins M",
     .Help = "all four margins, or top,right,bottom,left, in millimetres"},
    {.Name = "--title",
     .Argument = "TEXT",
     .Kind = vkText,
     .Needs = "a text",
     .Text = &TPublishOptions::Title,
     .Label = "--title ...",
     .Help = "the document information (the title is the document's own, else the file name)"},
    {.Name = "--author", .Argument = "TEXT", .Kind = vkText, .Needs = "a text", .Text = &TPublishOptions::Author},
    {.Name = "--subject", .Argument = "TEXT", .Kind = vkText, .Needs = "a text", .Text = &TPublishOptions::Subject},
    {.Name = "--keywords", .Argument = "TEXT", .Kind = vkText, .Needs = "a text", .Text = &TPublishOptions::Keywords},
    {.Name = "--header",
     .Argument = "TEXT",
     .Kind = vkLine,
     .Needs = "a text",
     .Text = &TPublishOptions::Header,
     .Label = "--header/--footer",
     .Help = "a line above/below the text of every page, centred: &p page number,\n"
             "&P page count, &d date, &t time, && an ampersand"},
    {.Name = "--footer", .Argument = "TEXT", .Kind = vkLine, .Needs = "a text", .Text = &TPublishOptions::Footer},
    {.Name = "--user-password-file",
     .Argument = "FILE",
     .Kind = vkFile,
     .File = &TPublishOptions::UserPasswordFile,
     .Label = "--*-password-file",
     .Help = "the protection password is the first line of FILE (a file or a pipe)"},
    {.Name = "--user-password-env",
     .Argument = "NAME",
     .Kind = vkText,
     .Needs = "a variable name",
     .Text = &TPublishOptions::UserPasswordEnv,
     .OrTheOneBefore = true,
     .Label = "--*-password-env",
     .Help = "the protection password is the value of the environment variable NAME"},
    {.Name = "--owner-password-file", .Argument = "FILE", .Kind = vkFile, .File = &TPublishOptions::OwnerPasswordFile},
    {.Name = "--owner-password-env",
     .Argument = "NAME",
     .Kind = vkText,
     .Needs = "a variable name",
     .Text = &TPublishOptions::OwnerPasswordEnv,
     .OrTheOneBefore = true},
    {.Name = "--key-length",
     .Argument = "40|128",
     .Kind = vkParsed,
     .Needs = "40 or 128",
     .Parse = ParseKeyLength,
     .Label = "--key-length N",
     .Help = "40 or 128 bits (128 unless a project or settings file says otherwise)"},
    {.Name = "--allow",
     .Argument = "PERMISSIONS",
     .Kind = vkParsed,
     .Needs = "a list of print,print-high,modify,assemble,copy,extract,annotate,fill-forms, or none",
     .Parse = ParseAllow,
     .Label = "--allow LIST",
     .Help = "what a protected file allows, of print,print-high,modify,assemble,copy,\n"
             "extract,annotate,fill-forms (or none); all of them by default"},
    {.Name = "--jobs",
     .Argument = "N",
     .Kind = vkParsed,
     .Needs = "a number of threads from 1 to 64",
     .Parse = ParseJobs,
     .Help = "documents published at once, by as many worker processes, and threads\n"
             "that draw and finish pages side by side (1 to 64; by default the\n"
             "number of cores, at most 8); the files are the same for any N"},
    {.Name = "--help",
     .Short = "-h",
     .Flag = &TPublishOptions::Help,
     .Alone = true,
     .Label = "-h, --help",
     .Help = "this text"},
    {.Name = "--version",
     .Short = "-V",
     .Flag = &TPublishOptions::Version,
     .Alone = true,
     .Label = "-V, --version",
     .Help = "the program's version"},
};

const TOptionRow* FindOption(const std::string& A) {
  for (const TOptionRow& R : OptionTable)
    if (A == R.Name || (R.Short && A == R.Short)) return &R;
  return nullptr;
}

// How the option is shown: its short name where it has one, with its argument.
std::string Shown(const TOptionRow& R) {
  return std::string(R.Short ? R.Short : R.Name) + (R.Argument ? std::string(" ") + R.Argument : std::string());
}

// The text of --help, made from the table of options.
std::string UsageText() {
  const std::string Lead = std::string("usage: ") + PublisherName + " ";
  const size_t Width = 100;
  std::vector<std::string> Items{"IN..."};
  std::string AloneLine;
  for (const TOptionRow& R : OptionTable) {
    if (R.Alone) {
      AloneLine += (AloneLine.empty() ? "" : " | ") + std::string(R.Name);
    } else if (R.OrTheOneBefore) {
      Items.back().insert(Items.back().size() - 1, " | " + Shown(R));
    } else {
      Items.push_back("[" + Shown(R) + "]");
    }
  }
  std::string Text = Lead, Line = Lead;
  for (size_t I = 0; I < Items.size(); ++I) {
    if (I > 0 && Line.size() + 1 + Items[I].size() > Width) {
      Text += "\n" + std::string(Lead.size(), ' ');
      Line = std::string(Lead.size(), ' ');
    } else if (I > 0) {
      Text += " ";
      Line += " ";
    }
    Text += Items[I];
    Line += Items[I];
  }
  Text += "\n" + std::string(Lead.size() - std::strlen(PublisherName) - 1, ' ') + PublisherName + " " + AloneLine +
          "\n\n"
          "Publishes documents (Quillamy projects .qlp, RVF, RTF, HTML and text files; other word-processor\n"
          "formats through an installed converter) as PDF files, and writes them as HTML (pictures as files\n"
          "beside the page), RTF or text (UTF-8) on request. IN may be - (standard input, the kind read from\n"
          "the content; it needs -o or one of --html/--rtf/--txt); one output may be - (standard output).\n"
          "A long option's value may also follow an equals sign: --jobs=2.\n";
  constexpr size_t Column = 22;
  for (const TOptionRow& R : OptionTable) {
    if (!R.Help) continue;
    std::string Label = "  " + (R.Label ? std::string(R.Label) : Shown(R));
    Label.resize(std::max(Column, Label.size() + 1), ' ');
    std::string Help = R.Help;
    for (size_t At = Help.find('\n'); At != std::string::npos; At = Help.find('\n', At + 1))
      Help.insert(At + 1, std::string(Column, ' '));
    Text += Label + Help + "\n";
  }
  return Text +
         "A password turns protection on. Passwords are never taken from the command line itself.\n"
         "Every output is put in place only when all of them were written. Exit status: 0 published,\n"
         "1 a document or output failed, 2 wrong arguments.\n";
}

}  // namespace

std::optional<std::string> ParsePublishArguments(const std::vector<std::string>& Args, TPublishOptions& O) {
  // Every option is given at most once: a second value would silently win over the first.
  std::set<const TOptionRow*> Given;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (A == "--") {
      for (++I; I < Args.size(); ++I) O.Inputs.emplace_back(Args[I]);
      break;
    }
    if (A.size() <= 1 || A[0] != '-') {
      O.Inputs.emplace_back(A);
      continue;
    }
    // A long option may carry its value after "=" ("--jobs=2"); only its name is ever repeated
    // in a message (the value may be a secret typed in the wrong place).
    const size_t Equals = A.rfind("--", 0) == 0 ? A.find('=') : std::string::npos;
    const std::string Name = A.substr(0, Equals);
    const TOptionRow* R = FindOption(Name);
    if (!R) return "unknown option " + Name;
    if (!Given.insert(R).second) return Name + " is given twice";
    const std::string Needs = Name + " needs " + (R->Kind == vkFile ? "a file name" : R->Needs ? R->Needs : "");
    const bool Attached = Equals != std::string::npos;
    if (R->Kind == vkSwitch) {
      if (Attached) return Name + " takes no value";
      O.*(R->Flag) = true;
      continue;
    }
    // The value: one that looks like an option is a forgotten value, never taken for one ("-"
    // alone is standard input or output); one given after "=" is meant as it is.
    const bool Missing = !Attached && I + 1 >= Args.size();
    const std::string Value = Attached ? A.substr(Equals + 1) : Missing ? std::string() : Args[I + 1];
    const bool LooksLikeOption = Value.empty() || (!Attached && Value[0] == '-' && Value != "-");
    switch (R->Kind) {
      case vkLine:
        if (Missing || (!Attached && Value.rfind("--", 0) == 0)) return Needs;
        break;
      case vkFile:
        if (Missing || LooksLikeOption || (!R->Dash && Value == "-")) return Needs;
        break;
      case vkText:
        if (Missing || LooksLikeOption || Value == "-") return Needs;
        break;
      case vkParsed:
        if (Missing || LooksLikeOption) return Needs;
        break;
      case vkSwitch:
        break;
    }
    if (!Attached) ++I;
    if (R->File) O.*(R->File) = Value;
    if (R->Text) O.*(R->Text) = Value;
    if (R->Parse && !R->Parse(Value, O)) return Needs;
  }
  if (O.Help || O.Version) return std::nullopt;
  if (O.Inputs.empty()) return std::string("no input document (see --help)");
  if (O.Output && O.OutDir) return std::string("-o and --outdir exclude each other");
  const bool Single = O.Inputs.size() == 1;
  if (!Single && (O.Output || O.Html || O.Rtf || O.Txt))
    return std::string("-o, --html, --rtf and --txt take one input document");
  if (std::count(O.Inputs.begin(), O.Inputs.end(), fs::path("-")) > 0 && !O.Output && !O.Html && !O.Rtf && !O.Txt)
    return std::string("standard input (-) needs an output: -o FILE, --html, --rtf or --txt (- for standard output)");
  if (O.UserPasswordFile && O.UserPasswordEnv) return std::string("give the user password one way only");
  if (O.OwnerPasswordFile && O.OwnerPasswordEnv) return std::string("give the owner password one way only");
  return std::nullopt;
}

namespace {

// Standard input, kept in a private file so that every reader (and a converter) takes it as
// it takes a file; removed when the run ends or is interrupted.
class TStandardInput {
 public:
  ~TStandardInput() {
    std::error_code Ignored;
    if (!Folder_.empty()) fs::remove_all(Folder_, Ignored);
  }
  fs::path File() {
    if (!Folder_.empty()) return Folder_ / "stdin";
    std::string Template = (fs::temp_directory_path() / "quillamy-stdin-XXXXXX").string();
    if (!::mkdtemp(Template.data()))
      throw TPublishSystemError("-", std::string("cannot make a temporary folder: ") + std::strerror(errno));
    Folder_ = Template;
    Cleanup_ = TInterruptCleanup(Folder_);
    // Copied as it comes, never held whole, and only up to the most a document may have.
    const fs::path Kept = Folder_ / "stdin";
    const int Fd = ::open(Kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (Fd < 0) throw TPublishSystemError("-", std::string("cannot keep standard input: ") + std::strerror(errno));
    const TScopeGuard Close([Fd] { ::close(Fd); });
    const uint64_t Max = MaxInputBytes();
    uint64_t Total = 0;
    char Buffer[65536];
    for (;;) {
      const ssize_t N = ::read(STDIN_FILENO, Buffer, sizeof Buffer);
      if (N < 0 && errno == EINTR) continue;
      if (N < 0) throw TPublishSystemError("stdin", std::string("cannot read standard input: ") + std::strerror(errno));
      if (N == 0) break;
      Total += static_cast<uint64_t>(N);
      if (Total > Max) throw TPublishError("stdin", InputTooLargeReason());
      try {
        WriteAllToDescriptor(Fd, std::string(Buffer, static_cast<size_t>(N)), "the copy of standard input");
      } catch (const std::exception&) {
        std::rethrow_exception(NamedFailure(std::current_exception(), "stdin", "cannot keep standard input: "));
      }
    }
    return Kept;
  }

 private:
  fs::path Folder_;
  TInterruptCleanup Cleanup_;
};

// The options' page setup and document information over what the document brought.
void ApplyPageAndInfo(TDocumentSession& S, const TPublishOptions& O) {
  if (O.PageSizeKind) {
    S.PageSizeKind = static_cast<uint8_t>(*O.PageSizeKind);
    // The page keeps its size upright and turns for the landscape orientation: "210x100" is
    // a 100 x 210 mm page turned, so that it comes out 210 mm wide as asked.
    S.UserPageWidthMM = std::min(O.PaperWidthMM, O.PaperHeightMM);
    S.UserPageHeightMM = std::max(O.PaperWidthMM, O.PaperHeightMM);
    if (*O.PageSizeKind == 0) S.PageOrientation = O.PaperWidthMM > O.PaperHeightMM ? 1 : 0;
  }
  if (O.Landscape) S.PageOrientation = 1;
  if (O.MarginsMM) {
    S.TopMarginMM = (*O.MarginsMM)[0];
    S.RightMargin = (*O.MarginsMM)[1];
    S.BottomMarginMM = (*O.MarginsMM)[2];
    S.LeftMargin = (*O.MarginsMM)[3];
  }
  TPDFDocInfo& Info = S.PDF().DocumentInfo();
  if (O.Title) Info.Title = InfoText(*O.Title);
  if (O.Author) Info.Author = InfoText(*O.Author);
  if (O.Subject) Info.Subject = InfoText(*O.Subject);
  if (O.Keywords) Info.Keywords = InfoText(*O.Keywords);
}

// What every document of the run shares: the options, the user's settings and the passwords.
struct TPublishRun {
  const TPublishOptions& O;
  TBVpdfoptions& Options;
  std::optional<std::string> UserPassword, OwnerPassword;
  std::string PdfSet;
  std::string Prefix;
  int PageJobs = 1;
};

}  // namespace

std::vector<std::string> LoadWarnings(TDocumentSession& S) {
  std::vector<std::string> Warnings;
  if (const TRVRTFReaderProperties* P = S.Rich().GetRTFReadProperties()) Warnings = P->Warnings;
  Warnings.insert(Warnings.end(), S.HtmlReadWarnings.begin(), S.HtmlReadWarnings.end());
  // Controls (buttons, edit boxes) live in the desktop's windows: without them, the pages have
  // an empty place where the document showed one.
  if (S.Document().GetRVFWarnings() & rvfrwControlNotLoaded)
    Warnings.push_back(
        "the document's controls (buttons, edit boxes) are left out: only the desktop program shows them");
  return Warnings;
}

namespace {

// Reads one input and gives it the options; what the reader went on without goes to Err.
std::unique_ptr<TDocumentSession> OpenDocument(const TPublishRun& R, const fs::path& In, TStandardInput& Stdin,
                                               std::ostream& Err) {
  const TPublishOptions& O = R.O;
  auto Session = std::make_unique<TDocumentSession>();
  TDocumentSession& S = *Session;
  const std::string Shown = In == "-" ? std::string("stdin") : In.string();
  TInputKind Kind = ikText;
  try {
    Kind = In == "-" ? LoadPublishInput(S, Stdin.File(), "stdin", R.PageJobs > 1)
                     : LoadPublishInput(S, In, {}, R.PageJobs > 1);
  } catch (const std::exception&) {
    std::rethrow_exception(NamedFailure(std::current_exception(), Shown));  // a reader's own error names no file
  }
  // What the reader left out and went on without (a damaged picture), one line each.
  for (const std::string& Warning : LoadWarnings(S)) Err << R.Prefix << "warning: " << Shown << ": " << Warning << "\n";
  if (O.PdfSet) {
    try {
      S.LoadPdfSettingsData(R.PdfSet);
    } catch (const EInputError& E) {
      throw TPublishError(*O.PdfSet, "not a readable PDF settings file: " + E.Message());
    }
  }
  // The stronger key of the two unless a project or settings file chose, and every
  // permission unless one of them did: the options decide over both.
  if (Kind != ikProject && !O.PdfSet) {
    S.PDF().SetProtectionKeyLength(kl128);
    TPDFCtiptoOptions All;
    for (const auto& P : PermissionNames) All.Include(P.second);
    S.PDF().SetProtectionOptions(All);
  }
  if (O.KeyLength128) S.PDF().SetProtectionKeyLength(*O.KeyLength128 ? kl128 : kl40);
  if (O.Allow) {
    TPDFCtiptoOptions Set;
    for (const auto& P : PermissionNames)
      if (*O.Allow & (1u << P.second)) Set.Include(P.second);
    S.PDF().SetProtectionOptions(Set);
  }
  ApplyPageAndInfo(S, O);
  if (O.MarginsMM || O.PageSizeKind || O.Landscape) {
    TPDFPage Probe(&S.PDF());
    SizePage(Probe, S);
    if (const char* Why = MarginRefusal(PrintableArea(S, Probe)))
      throw TArgumentError(std::string(O.MarginsMM ? "--margins" : "--paper") + " leaves no room on the page: " + Why);
  }
  S.PDF().SetJobs(R.PageJobs);
  if (R.UserPassword || R.OwnerPassword) {
    S.PDF().SetProtectionEnabled(true);
    S.SetProtectionPasswords(R.UserPassword.value_or(""), R.OwnerPassword.value_or(""));
  }
  // The file is still written: it is protected against opening, which is what a user
  // password alone asks for; only the restrictions are void, and the user is told.
  if (S.PermissionsCannotHold()) Err << R.Prefix << "warning: " << Shown << ": " << SPermissionsCannotHold << "\n";
  // Permissions live in the protection: without a password there is none to hold them.
  if (O.Allow && !S.PDF().ProtectionEnabled())
    Err << R.Prefix << "warning: " << Shown << ": " << SAllowWithoutPassword << "\n";
  if (O.KeyLength128 && !S.PDF().ProtectionEnabled())
    Err << R.Prefix << "warning: " << Shown << ": " << SKeyLengthWithoutPassword << "\n";
  return Session;
}

// Lays the document out on pages into its staged PDF file. Progress shows on a terminal only
// when one document is published at a time. ProcessEndsAfter: nothing is published after it
// and the process ends then, leaving the layout to the system.
void RenderPdf(const TPublishRun& R, TDocumentSession& S, const fs::path& In, TPdfReportHelper& Helper,
               const fs::path& Staged, const fs::path& Target, std::ostream& Err, bool ShowProgress,
               bool ProcessEndsAfter) {
  TTerminalProgress Progress(Err, ShowProgress);
  TCollectingMessages Messages;
  TPdfExportDriver Driver(R.Options, Progress, Messages, nullptr);
  Driver.ProcessEndsAfter = ProcessEndsAfter;
  THFInfo HeaderInfo, FooterInfo;
  if (R.O.Header) {
    HeaderInfo.Text = *R.O.Header;
    Driver.Header = &HeaderInfo;
  }
  if (R.O.Footer) {
    FooterInfo.Text = *R.O.Footer;
    Driver.Footer = &FooterInfo;
  }
  // Links to files beside the PDF's final place are written relative to it (the pass writes
  // a staged file elsewhere); a PDF on standard output has no place.
  Driver.LinkFolder = Target == "-" ? fs::path() : Target.parent_path().empty() ? fs::path(".") : Target.parent_path();
  // A project's or RVF document's relative links name files beside it (the readers of the other
  // kinds have joined them already); standard input has no folder.
  Driver.DocumentFolder = In == "-" ? fs::path() : DocumentFolder(In);
  bool Ok = false;
  try {
    Ok = Driver.RenderDocumentToPdf(S, Helper, Staged);
  } catch (const std::exception&) {
    std::rethrow_exception(NamedFailure(std::current_exception(), Target));
  }
  if (!Ok) throw TPublishError(Target, Messages.Last.empty() ? "not written" : Messages.Last);
}

// Runs Work and answers the exit status: 0, or the failure as one line on Err with 1 (a
// document or output failed) or 2 (wrong arguments).
template <typename TWork>
int AnswerExitStatus(std::ostream& Err, const std::string& Prefix, TWork&& Work) {
  try {
    Work();
    return 0;
  } catch (const std::exception& E) {
    // The classifier says whose fault it is: a fault of ours is said to be one, never passed
    // off as a fault of the input or the system.
    switch (ClassifyFailure(E)) {
      case fkInternal:
        if (OutOfMemory(E)) {
          Err << Prefix << SNotEnoughMemory << "\n";
          return 1;
        }
        Err << Prefix << "internal error: " << E.what() << "\n";
        return 1;
      case fkRefusal:
        if (const auto* R = dynamic_cast<const TRunRefusal*>(&E)) {
          if (*E.what()) Err << Prefix << E.what() << "\n";
          return R->Status;
        }
        break;
      case fkInput:
      case fkSystem:
        break;
    }
    Err << Prefix << E.what() << "\n";
    return 1;
  }
}

// A worker process of a batch: publishes the documents it is given, one after the other,
// until the parent has no more for it. The parent sends a document's index; the worker answers
// with the document's exit status and what it had to say.
struct TWorker {
  pid_t Pid = -1;
  int Fd = -1;                  // a socket: the indexes go one way, the answers the other
  std::optional<size_t> Index;  // the document it is publishing
  std::string Heard;            // an answer not yet complete
};

// One answer of a worker: the status (4 bytes), the length of the messages (8 bytes), then
// the messages.
constexpr size_t AnswerHead = sizeof(int32_t) + sizeof(uint64_t);

// Sends all of Bytes on a worker's socket; false when the other end has gone.
bool SendAll(int Fd, const char* Bytes, size_t Size) {
  while (Size > 0) {
    const ssize_t N = ::send(Fd, Bytes, Size, MSG_NOSIGNAL);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    Bytes += N;
    Size -= static_cast<size_t>(N);
  }
  return true;
}

// Why a worker ended in the middle of File, from its wait status: killed from outside (the
// system's out-of-memory killer, a person) is no fault of ours; a crash, or an end without its
// answer, is.
std::string WorkerEnd(const fs::path& File, int How) {
  if (!WIFSIGNALED(How)) return "internal error: " + File.string() + ": its worker ended unexpectedly";
  const int Signal = WTERMSIG(How);
  const std::string Which = "signal " + std::to_string(Signal) + " (" + strsignal(Signal) + ")";
  switch (Signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
    case SIGTRAP:
    case SIGSYS:
      return "internal error: " + File.string() + ": its worker crashed: " + Which;
    default:
      return File.string() + ": its worker was killed by " + Which;
  }
}

// The worker's side: publishes each index it is sent until the parent closes its end, then
// ends without taking anything apart (the system takes its memory back at once).
[[noreturn]] void ServeAsWorker(int Fd, const std::function<void(size_t, std::ostream&)>& PublishOne,
                                const std::string& Prefix) {
  for (;;) {
    uint64_t Index = 0;
    size_t Have = 0;
    while (Have < sizeof Index) {
      const ssize_t N = ::recv(Fd, reinterpret_cast<char*>(&Index) + Have, sizeof Index - Have, 0);
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) ::_exit(0);  // no more documents (or no parent to publish them for)
      Have += static_cast<size_t>(N);
    }
    std::ostringstream Said;
    const int32_t Result = AnswerExitStatus(Said, Prefix, [&] { PublishOne(static_cast<size_t>(Index), Said); });
    const std::string Text = Said.str();
    const uint64_t Size = Text.size();
    std::string Answer(AnswerHead, '\0');
    std::memcpy(Answer.data(), &Result, sizeof Result);
    std::memcpy(Answer.data() + sizeof Result, &Size, sizeof Size);
    Answer += Text;
    if (!SendAll(Fd, Answer.data(), Answer.size())) ::_exit(1);  // the parent is gone: nothing to tell
  }
}

// Publishes the documents of a batch side by side in at most Workers worker processes, each
// taking the next document when it has finished one. Processes rather than threads: each has
// an address space and an allocator of its own, so that the workers neither wait for each
// other's page faults and locks; the system takes a worker's memory back whole when it ends.
// A worker lives for the whole batch, so that what a document warms (the fonts it found and
// read, their measures) serves the next ones instead of being loaded again for each. The
// workers write only their staged files: the caller puts them in place when every one
// succeeded. Messages come out in the order of the inputs; after a failure no further document
// is begun, and the first failing document's message and status are the run's.
void PublishInWorkers(const std::vector<fs::path>& Inputs, int Workers,
                      const std::function<void(size_t, std::ostream&)>& PublishOne, const std::string& Prefix,
                      std::ostream& Err) {
  const size_t Count = Inputs.size();
  std::vector<std::string> Messages(Count);
  std::vector<int> Status(Count, -1);
  std::vector<TWorker> Running;
  size_t Next = 0, Shown = 0;
  bool Failed = false;
  const pid_t Parent = ::getpid();
  Err.flush();
  // Whatever ends the parent ends the workers: their sockets close with it.
  const TScopeGuard CloseAll([&] {
    for (TWorker& W : Running)
      if (W.Fd >= 0) ::close(W.Fd);
  });
  const auto Start = [&] {
    int Pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0)
      throw std::system_error(errno, std::generic_category(), "cannot start a worker");
    const pid_t Pid = ::fork();
    if (Pid < 0) {
      const int Error = errno;
      ::close(Pair[0]);
      ::close(Pair[1]);
      throw std::system_error(Error, std::generic_category(), "cannot start a worker");
    }
    if (Pid == 0) {
      // A worker outlives no interrupted parent: the signal's clean-up then runs here too.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != Parent) ::_exit(1);
      // The other workers' sockets are the parent's: a worker that kept them open would keep
      // its siblings waiting for more after the parent closed its end.
      for (const TWorker& W : Running) ::close(W.Fd);
      ::close(Pair[0]);
      ServeAsWorker(Pair[1], PublishOne, Prefix);
    }
    ::close(Pair[1]);
    Running.push_back({Pid, Pair[0], std::nullopt, {}});
  };
  const auto Ended = [&](TWorker& W) {
    ::close(W.Fd);
    W.Fd = -1;
    int How = 0;
    while (::waitpid(W.Pid, &How, 0) < 0 && errno == EINTR) {
    }
    if (!W.Index) return;  // it had nothing to do and was let go
    // It ended in the middle of a document.
    Status[*W.Index] = 1;
    Messages[*W.Index] += Prefix + WorkerEnd(Inputs[*W.Index], How) + "\n";
    Failed = true;
  };
  // Hands W the next document; a worker gone before it began is said as ending during it.
  const auto Give = [&](TWorker& W) {
    const uint64_t Index = Next;
    W.Index = Next++;
    if (!SendAll(W.Fd, reinterpret_cast<const char*>(&Index), sizeof Index)) Ended(W);
  };
  while (true) {
    // Each idle worker takes the next document, or is let go when there is none to give.
    for (TWorker& W : Running) {
      if (W.Index || W.Fd < 0) continue;
      if (Failed || Next == Count) {
        ::shutdown(W.Fd, SHUT_WR);
        continue;
      }
      Give(W);
    }
    while (!Failed && Next < Count && static_cast<int>(Running.size()) < Workers) {
      Start();
      Give(Running.back());
    }
    Running.erase(std::remove_if(Running.begin(), Running.end(), [](const TWorker& W) { return W.Fd < 0; }),
                  Running.end());
    if (Running.empty()) break;
    std::vector<pollfd> Polled;
    for (const TWorker& W : Running) Polled.push_back({W.Fd, POLLIN, 0});
    if (::poll(Polled.data(), Polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "cannot hear the workers");
    }
    for (size_t P = 0; P < Polled.size(); ++P) {
      if (!Polled[P].revents) continue;
      TWorker& W = Running[P];
      char Buffer[4096];
      const ssize_t N = ::recv(W.Fd, Buffer, sizeof Buffer, 0);
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) {
        Ended(W);  // the end of its answers: the worker has ended, or is about to
        continue;
      }
      W.Heard.append(Buffer, static_cast<size_t>(N));
      if (W.Heard.size() < AnswerHead) continue;
      int32_t Result = 0;
      uint64_t Size = 0;
      std::memcpy(&Result, W.Heard.data(), sizeof Result);
      std::memcpy(&Size, W.Heard.data() + sizeof Result, sizeof Size);
      if (W.Heard.size() < AnswerHead + Size) continue;
      // A worker answers only for the document it was given, so the answer is whole now.
      if (W.Index) {
        Messages[*W.Index] += W.Heard.substr(AnswerHead, static_cast<size_t>(Size));
        Status[*W.Index] = Result >= 0 && Result <= 2 ? Result : 1;
        if (Status[*W.Index] != 0) Failed = true;
      }
      W.Heard.clear();
      W.Index.reset();
    }
    // What the documents said, in their order, as far as every earlier one has published.
    while (Shown < Count && Status[Shown] == 0) Err << Messages[Shown++];
  }
  // After a failure the busy workers were let finish their documents (a converter of theirs
  // ends with them).
  for (; Shown < Count; ++Shown) {
    if (Status[Shown] < 0) continue;
    Err << Messages[Shown];
    if (Status[Shown] != 0) throw TWorkerFailure(Status[Shown]);
  }
}

// What every document of the run shares, read once: the user's HTML options (the publisher
// never asks, never opens and never saves options), the passwords and the PDF settings file.
TPublishRun PrepareRun(const TPublishOptions& O, TBVpdfoptions& Options, std::ostream& Err, const std::string& Prefix) {
  for (const std::string& Warning : Options.LoadOptions())
    Err << Prefix << "settings: " << Warning << " (the default is used)\n";
  Options.AutoLaunch = false;
  Options.FirstTimeExecute = false;

  TPublishRun R{O, Options, {}, {}, {}, Prefix};
  if (O.UserPasswordFile) R.UserPassword = ReadPasswordFile(*O.UserPasswordFile);
  if (O.UserPasswordEnv) R.UserPassword = ReadPasswordEnv(*O.UserPasswordEnv);
  if (O.OwnerPasswordFile) R.OwnerPassword = ReadPasswordFile(*O.OwnerPasswordFile);
  if (O.OwnerPasswordEnv) R.OwnerPassword = ReadPasswordEnv(*O.OwnerPasswordEnv);
  if (O.PdfSet) {
    std::error_code Ec;
    if (!fs::exists(*O.PdfSet, Ec)) throw TPublishError(*O.PdfSet, "no such PDF settings file");
    R.PdfSet = ReadInputFile(*O.PdfSet, false, "PDF settings file");
  }
  return R;
}

// The folders a run made for its outputs: taken away again, as far as they are still empty,
// unless the run put its outputs in place.
struct TMadeFolders {
  ~TMadeFolders() {
    if (Kept) return;
    for (const fs::path& F : Made) {
      std::error_code Ignored;
      if (!fs::remove(F, Ignored)) break;
    }
  }
  std::vector<fs::path> Made;  // the deepest first
  bool Kept = false;
};

// The PDF file of each input, in input order; the output folder is made when one is named.
std::vector<fs::path> PdfTargets(const TPublishOptions& O, TMadeFolders& Made) {
  if (O.OutDir) {
    std::error_code Ec;
    if (fs::exists(*O.OutDir, Ec) && !fs::is_directory(*O.OutDir, Ec))
      throw TPublishError(*O.OutDir, "is not a folder");
    for (fs::path F = fs::absolute(*O.OutDir, Ec).lexically_normal(); !Ec && F.has_relative_path();
         F = F.parent_path()) {
      if (F.filename().empty()) continue;  // the trailing "/" of "out/"
      if (fs::exists(F, Ec) || Ec) break;
      Made.Made.push_back(F);
    }
    fs::create_directories(*O.OutDir, Ec);
    if (Ec) throw TPublishSystemError(*O.OutDir, "cannot make the folder: " + Ec.message());
  }
  std::vector<fs::path> PdfFiles;
  for (const fs::path& In : O.Inputs) {
    fs::path Pdf = O.Output ? *O.Output : (O.OutDir ? *O.OutDir / In.stem() : In.parent_path() / In.stem());
    if (!O.Output) Pdf += ".pdf";
    PdfFiles.push_back(Pdf);
  }
  return PdfFiles;
}

// Where each output is written until the run puts them all in place.
struct TStagedFiles {
  std::vector<fs::path> Pdf;
  std::optional<fs::path> Html, Rtf, Txt;
};

// Stages every output beside its target. A clash among the PDF files (staged first) is two
// inputs of one name; any other is two outputs named alike.
TStagedFiles StageOutputs(const TPublishOptions& O, const std::vector<fs::path>& PdfFiles, TRunOutputs& Outputs) {
  const auto Stage = [&](const fs::path& Target, bool Pdf = false) {
    for (const fs::path& In : O.Inputs)
      if (In != "-" && SameFile(Target, In)) throw TPublishError(Target, "would replace an input document");
    try {
      return Outputs.Stage(Target);
    } catch (const EOutputClash& E) {
      // Outputs named alike are wrong arguments; any other reason is the system's.
      throw TArgumentError(Target.string() + ": " +
                           (Pdf ? "two inputs would be published to this one file" : E.what()));
    } catch (const EOutputFailure& E) {
      throw TPublishSystemError(Target, E.what());
    }
  };
  TStagedFiles Staged;
  for (const fs::path& F : PdfFiles) Staged.Pdf.push_back(Stage(F, true));
  if (O.Html) Staged.Html = Stage(*O.Html);
  if (O.Rtf) Staged.Rtf = Stage(*O.Rtf);
  if (O.Txt) Staged.Txt = Stage(*O.Txt);
  return Staged;
}

// For the time of a write of a single document to Target: its file links go out named for
// Target's folder, as in its PDF (a file beside the output relative to it, so that they move
// together). Standard output has no folder: the links stay as the document holds them.
class TLinksNamedFor {
 public:
  TLinksNamedFor(TDocumentSession& S, const fs::path& In, const fs::path& Target) : S_(S) {
    if (Target == "-") return;
    S.LinkDocumentFolder = In == "-" ? std::string() : LinkFolderName(DocumentFolder(In));
    S.LinkOutputFolder = LinkFolderName(Target.parent_path());
  }
  ~TLinksNamedFor() {
    S_.LinkDocumentFolder.clear();
    S_.LinkOutputFolder.clear();
  }
  TLinksNamedFor(const TLinksNamedFor&) = delete;
  TLinksNamedFor& operator=(const TLinksNamedFor&) = delete;

 private:
  TDocumentSession& S_;
};

// Writes the HTML page of a single document and answers the picture files written beside it.
// The page's pictures are named after it, so that pages in one folder never share one.
std::vector<fs::path> WriteHtmlPage(const TPublishRun& R, TDocumentSession& S, const fs::path& Staged) {
  const fs::path& Target = *R.O.Html;
  R.Options.HTMLImgPrefix = (Target == "-" ? std::string("page") : Target.stem().string()) + "_";
  THTMLExportDriver Html(R.Options, nullptr);
  if (Target != "-") Html.FinalFolder = Target.parent_path().empty() ? fs::path(".") : Target.parent_path();
  const TLinksNamedFor Links(S, R.O.Inputs.front(), Target);
  if (!Html.ExportHTML(S, Staged, S.PDF().DocumentInfo().Title))
    throw TPublishSystemError(
        Target, "cannot write the HTML page or its pictures" + (Html.LastError.empty() ? "" : ": " + Html.LastError));
  std::vector<fs::path> Pictures;
  for (const std::string& Name : Html.PictureFiles) Pictures.push_back(Target.parent_path() / Name);
  return Pictures;
}

// Writes the RTF and text outputs a single document was asked for.
void WriteRtfAndText(const TPublishOptions& O, TDocumentSession& S, const TStagedFiles& Staged) {
  std::optional<TLinksNamedFor> Links;
  if (O.Rtf) Links.emplace(S, O.Inputs.front(), *O.Rtf);
  if (O.Rtf && !S.Rich().SaveRTF(*Staged.Rtf, false, S.Color == clNone ? clWindow : S.Color, &S.Background)) {
    const std::string& Why = S.Rich().GetLastFileError();
    throw TPublishSystemError(*O.Rtf, "cannot write the RTF file" + (Why.empty() ? std::string() : ": " + Why));
  }
  if (O.Txt) {
    try {
      WriteTextFile(S, *Staged.Txt);
    } catch (const std::exception&) {
      std::rethrow_exception(NamedFailure(std::current_exception(), *O.Txt, "cannot write the text file: "));
    }
  }
}

// Names the files written, one a line, unless standard output carries an output itself.
void ListWritten(const TPublishOptions& O, const std::vector<fs::path>& PdfFiles,
                 const std::vector<fs::path>& HtmlPictures, std::ostream& Out) {
  for (const fs::path& F : PdfFiles) Out << F.string() << "\n";
  if (O.Html) Out << O.Html->string() << "\n";
  for (const fs::path& F : HtmlPictures) Out << F.string() << "\n";
  for (const auto* P : {&O.Rtf, &O.Txt})
    if (*P) Out << (*P)->string() << "\n";
}

// The fonts found for earlier runs are kept in the user's cache folder, so that a run that asks
// for nothing new never loads the font configuration; QUILLAMY_FONT_CACHE=off keeps none.
void KeepFontAnswers() {
  const char* Off = std::getenv("QUILLAMY_FONT_CACHE");
  if (Off && std::string_view(Off) == "off") return;
  TFontMatcher::KeepAnswersIn(CacheFolder() / "quillamy" / "fonts",
                              std::string(PublisherName) + " " + QUILLAMY_VERSION);
}

// A cache that cannot be written costs the next run its time, not this run its files.
void SaveFontAnswers() {
  try {
    TFontMatcher::SaveAnswers();
  } catch (...) {
    ReportSwallowed(std::current_exception(), "font cache");
  }
}

// The run after the arguments: every output is put in place only when all were written.
void PublishAll(const TPublishOptions& O, std::ostream& Out, std::ostream& Err, const std::string& Prefix,
                bool ProcessEndsAfter) {
  KeepFontAnswers();
  TBVpdfoptions Options;
  TPublishRun R = PrepareRun(O, Options, Err, Prefix);
  // Several documents are published side by side, one worker each, up to the number of jobs;
  // the threads that finish pages are shared out among them.
  const int Jobs = O.Jobs.value_or(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
  const bool Batch = O.Inputs.size() > 1;
  const int Workers = Batch ? static_cast<int>(std::min<size_t>(static_cast<size_t>(Jobs), O.Inputs.size())) : 1;
  R.PageJobs = std::max(1, Jobs / Workers);

  // A single document is read (and its options checked) before any output is looked at; a
  // batch reads each document when its turn comes, so that only the documents being published
  // are held at once.
  TStandardInput Stdin;
  std::unique_ptr<TDocumentSession> Single;
  if (!Batch) Single = OpenDocument(R, O.Inputs.front(), Stdin, Err);
  const bool WantPdf = O.Output || O.OutDir || !(O.Html || O.Rtf || O.Txt);
  TMadeFolders Made;  // goes after the outputs' private folders inside it
  const std::vector<fs::path> PdfFiles = WantPdf ? PdfTargets(O, Made) : std::vector<fs::path>();
  TRunOutputs Outputs;
  const TStagedFiles Staged = StageOutputs(O, PdfFiles, Outputs);
  std::unique_ptr<TPdfReportHelper> Helper;
  if (WantPdf) {
    Helper = CreatePdfReportHelper();
    // RegisterEngine gives the layout's helper to every program.
    if (!Helper) throw std::logic_error("no PDF report helper is registered");
  }

  std::vector<fs::path> HtmlPictures;
  if (Single) {
    if (O.Html) HtmlPictures = WriteHtmlPage(R, *Single, *Staged.Html);
    WriteRtfAndText(O, *Single, Staged);
    if (WantPdf)
      RenderPdf(R, *Single, O.Inputs.front(), *Helper, Staged.Pdf.front(), PdfFiles.front(), Err, true,
                ProcessEndsAfter);
    SaveFontAnswers();
  } else {
    const auto PublishOne = [&](size_t I, std::ostream& Said) {
      std::unique_ptr<TDocumentSession> S = OpenDocument(R, O.Inputs[I], Stdin, Said);
      RenderPdf(R, *S, O.Inputs[I], *Helper, Staged.Pdf[I], PdfFiles[I], Said, false, false);
      SaveFontAnswers();
    };
    if (Workers > 1) {
      PublishInWorkers(O.Inputs, Workers, PublishOne, Prefix, Err);
    } else {
      // One at a time in this process: each document is taken apart when its file is written,
      // and the next reuses its memory and the fonts loaded.
      for (size_t I = 0; I < O.Inputs.size(); ++I) PublishOne(I, Err);
    }
  }
  Outputs.Commit();
  Made.Kept = true;
  if (!Outputs.WritesStandardOutput()) ListWritten(O, PdfFiles, HtmlPictures, Out);
  if (ProcessEndsAfter) {
    std::vector<std::unique_ptr<TDocumentSession>> Left;
    if (Single) Left.push_back(std::move(Single));
    LeaveToTheSystem(std::move(Left), std::move(Helper));
  }
}

}  // namespace

int RunPublisher(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, bool ProcessEndsAfter) {
  const std::string Prefix = std::string(PublisherName) + ": ";
  TPublishOptions O;
  if (auto Error = ParsePublishArguments(Args, O)) {
    Err << Prefix << *Error << "\n";
    return 2;
  }
  if (O.Help) {
    Out << UsageText();
    return 0;
  }
  if (O.Version) {
    Out << PublisherName << " " << QUILLAMY_VERSION << "\n";
    return 0;
  }
  return AnswerExitStatus(Err, Prefix, [&] { PublishAll(O, Out, Err, Prefix, ProcessEndsAfter); });
}

}  // namespace quillamy
