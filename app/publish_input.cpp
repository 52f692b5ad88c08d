// The publisher's inputs: what each kind of document is, read through its reader (or an
// installed converter), with the page setup and the information it brings.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/document_session.h"
#include "app/input_file.h"
#include "app/publish_internal.h"
#include "import/document_normaliser.h"
#include "import/html_importer.h"
#include "import/rtf_reader.h"
#include "import/rtf_reader_properties.h"
#include "import/text_converters.h"
#include "pdf/pdf_page.h"
#include "platform/base/ascii_case.h"
#include "platform/base/code_pages.h"
#include "platform/base/heap_reserve.h"
#include "platform/base/number_text.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

// A document that fills less heap than a large page or two is read without help.
constexpr std::size_t HeapAheadFrom = std::size_t{1} << 20;
constexpr std::size_t HeapAheadPerByte = 4;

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
    if (Converter.ConverterError == cnvErrTooLarge)
      throw TPublishError(FileName, "the converter for " + Name + " wrote more than " +
                                        std::to_string(Converter.MaxOutputBytes >> 20) +
                                        " MB, the most a converted document may have");
    const std::string Why = ConverterErrorLine(Converter.ConverterMessages);
    throw TPublishError(FileName, "the converter for " + Name + " failed" + (Why.empty() ? "" : ": " + Why));
  }
  Converter.Stream.SetPosition(0);
  const int Result = S.Rich().LoadRTFFromStream(Converter.Stream, Folder);
  if (Result != 0)
    throw TPublishError(
        FileName, "the converter for " + Name + " wrote RTF that cannot be read: " + RTFReadFailure(S.Rich(), Result));
}

// The page setup an RTF file gave becomes the document's: a paper size of the page kinds, or
// a size of its own in millimetres, the orientation and the margins.
void UseRTFPageSetup(TDocumentSession& S, const TRVRTFReaderProperties::TPageSetup& P) {
  const auto Mm = TwipsToMM;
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
  // Margins that leave no room are kept, for the document to be refused with the reason; none
  // is wider than the widest page.
  const int32_t Margins[] = {P.MarginLeftTw, P.MarginTopTw, P.MarginRightTw, P.MarginBottomTw};
  if (std::all_of(std::begin(Margins), std::end(Margins), [&](int32_t Tw) { return Tw > 0; })) {
    const auto Margin = [&](int32_t Tw) { return std::min(Mm(Tw), 5000); };
    S.LeftMargin = Margin(P.MarginLeftTw);
    S.TopMarginMM = Margin(P.MarginTopTw);
    S.RightMargin = Margin(P.MarginRightTw);
    S.BottomMarginMM = Margin(P.MarginBottomTw);
    S.StatedMarginsTw =
        TDocumentSession::TStatedMargins{P.MarginLeftTw, P.MarginTopTw, P.MarginRightTw, P.MarginBottomTw};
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

// The folder a document's relative links and pictures are joined to: the input's own, made
// absolute, so that a link names the same file whichever way the input was named and wherever
// the outputs go (as the desktop, which opens documents by their full names, has it).
fs::path DocumentFolder(const fs::path& FileName) {
  std::error_code E;
  const fs::path Absolute = fs::absolute(FileName, E);
  if (E) return FileName.parent_path().empty() ? fs::path(".") : FileName.parent_path();
  return Absolute.lexically_normal().parent_path();
}

// Document information is kept in UTF-8, as the PDF writer takes it: from file names and the
// command line, UTF-8, or else bytes in the system code page.
std::string InfoText(const std::string& Bytes) {
  return IsUtf8(Bytes) ? Bytes : Utf16ToUtf8(CodePageToUnicode(Bytes, GetACP()));
}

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
        Importer.Background = &S.Background();
        Importer.BasePath = (DocumentFolder(FileName) / "").string();
        Importer.LoadHtml(std::string(Input.View()));
        S.HtmlReadWarnings = std::move(Importer.Warnings);
        if (S.Style().Color != Importer.DefaultBGColor) S.SetColor(S.Style().Color);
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
      const std::string Ext = AsciiLower(Shown.extension().string());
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

}  // namespace quillamy
