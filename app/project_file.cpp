// Project files (.qlp) and PDF settings files (.pdfset). Both are read whole and checked before
// anything is applied, so a foreign or damaged file changes nothing; both are written through a
// temporary file, so a failed save leaves the previous file as it was.
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "app/document_session.h"
#include "app/input_file.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace fs = std::filesystem;

namespace {

constexpr char Magic[4] = {'b', 'v', 't', 'd'};
constexpr int ReservedSize = 119;
constexpr int SettingsBlockSize = 43;

void PutInt(std::string& Out, int32_t V) {
  const uint32_t U = static_cast<uint32_t>(V);
  for (int I = 0; I < 4; ++I) Out += static_cast<char>((U >> (8 * I)) & 0xFF);
}
void PutFlag(std::string& Out, bool V) { Out += static_cast<char>(V ? 1 : 0); }

// The four texts are the user's and kept in UTF-8. Older files hold them in the system code
// page: a text beyond ASCII is written after the UTF-8 byte-order mark, which no such text
// begins with, so that both read as they were written (and an ASCII text is the same in both).
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
std::string StoredText(const std::string& Utf8) {
  for (const char C : Utf8)
    if (static_cast<uint8_t>(C) >= 0x80) return std::string(Utf8Mark) + Utf8;
  return Utf8;
}
std::string TextRead(const std::string& Stored) {
  if (Stored.starts_with(Utf8Mark)) return Stored.substr(Utf8Mark.size());
  return Utf16ToUtf8(CodePageToUnicode(Stored, GetACP()));
}

// A bounded reader over the file's bytes: every read past the end is "Stream read error".
class TReader {
 public:
  explicit TReader(const std::string& Bytes) : B_(Bytes) {}
  void Need(int64_t N) const {
    if (N < 0 || N > static_cast<int64_t>(B_.size() - Pos_)) throw EReadError(SReadError);
  }
  uint8_t Byte() {
    Need(1);
    return static_cast<uint8_t>(B_[Pos_++]);
  }
  bool Flag() { return Byte() != 0; }
  int32_t Int() {
    Need(4);
    uint32_t U = 0;
    for (int I = 0; I < 4; ++I) U |= static_cast<uint32_t>(static_cast<uint8_t>(B_[Pos_ + I])) << (8 * I);
    Pos_ += 4;
    return static_cast<int32_t>(U);
  }
  std::string Bytes(int64_t N) {
    Need(N);
    std::string S = B_.substr(Pos_, static_cast<size_t>(N));
    Pos_ += static_cast<size_t>(N);
    return S;
  }
  size_t Position() const { return Pos_; }

 private:
  const std::string& B_;
  size_t Pos_ = 0;
};

// The settings block and the four texts, as read.
struct TSettings {
  bool AutoCreateURL, AutoLaunch, EMFImageAsJpeg, EmulateStandardFont, OnePass, ProtectionEnabled;
  uint8_t Compression, PageLayout, PageMode, Version;
  int32_t JPEGQuality, Resolution;
  std::array<bool, 8> Permissions;
  std::array<bool, 5> Viewer;
  std::array<std::string, 4> Texts;  // Author, Keywords, Subject, Title
};

void WriteSettings(std::string& Out, TPDFDocument& P) {
  const size_t Start = Out.size();
  PutFlag(Out, P.AutoCreateURL);
  PutFlag(Out, P.AutoLaunch);
  PutInt(Out, P.Compression);
  PutFlag(Out, P.EMFImageAsJpeg);
  PutFlag(Out, P.EmulateStandardFont());
  PutInt(Out, P.JPEGQuality);
  PutFlag(Out, P.OnePass());
  PutInt(Out, P.PageLayout);
  PutInt(Out, P.PageMode);
  PutInt(Out, P.Resolution());
  PutInt(Out, P.Version());
  PutFlag(Out, P.ProtectionEnabled());
  for (int O = coPrint; O <= coAssemble; ++O)
    PutFlag(Out, P.ProtectionOptions().Contains(static_cast<TPDFCriptoOption>(O)));
  for (int V = vpHideToolBar; V <= vpCenterWindow; ++V)
    PutFlag(Out, P.ViewerPreferences.Contains(static_cast<TViewerPreference>(V)));
  if (Out.size() - Start != SettingsBlockSize) throw EWriteError(SWriteError);
  const TPDFDocInfo& I = P.DocumentInfo();
  for (const std::string* T : {&I.Author, &I.Keywords, &I.Subject, &I.Title}) {
    const std::string Stored = StoredText(*T);
    PutInt(Out, static_cast<int32_t>(Stored.size()));
    Out += Stored;
  }
}

TSettings ReadSettings(TReader& R) {
  TSettings S;
  S.AutoCreateURL = R.Flag();
  S.AutoLaunch = R.Flag();
  S.Compression = static_cast<uint8_t>(R.Int());  // the low byte holds the value
  S.EMFImageAsJpeg = R.Flag();
  S.EmulateStandardFont = R.Flag();
  S.JPEGQuality = R.Int();
  S.OnePass = R.Flag();
  S.PageLayout = static_cast<uint8_t>(R.Int());
  S.PageMode = static_cast<uint8_t>(R.Int());
  S.Resolution = R.Int();
  S.Version = static_cast<uint8_t>(R.Int());
  S.ProtectionEnabled = R.Flag();
  for (bool& B : S.Permissions) B = R.Flag();
  for (bool& B : S.Viewer) B = R.Flag();
  for (std::string& T : S.Texts) T = TextRead(R.Bytes(R.Int()));
  // Enumerations and the resolution must be values the PDF document can hold; anything else is
  // a damaged file.
  if (S.Compression > ctFlate || S.PageLayout > plTwoColumnRight || S.PageMode > pmFullScreen || S.Version > v14 ||
      S.Resolution < TPDFDocument::MinResolution || S.Resolution > TPDFDocument::MaxResolution)
    throw EReadError(SReadError);
  return S;
}

void ApplySettings(TPDFDocument& P, const TSettings& S, bool EmptyTextClears) {
  P.AutoCreateURL = S.AutoCreateURL;
  P.AutoLaunch = S.AutoLaunch;
  P.Compression = static_cast<TCompressionType>(S.Compression);
  P.EMFImageAsJpeg = S.EMFImageAsJpeg;
  P.SetEmulateStandardFont(S.EmulateStandardFont);
  P.JPEGQuality = S.JPEGQuality;
  P.SetOnePass(S.OnePass);
  P.PageLayout = static_cast<TPageLayout>(S.PageLayout);
  P.PageMode = static_cast<TPageMode>(S.PageMode);
  P.SetResolution(S.Resolution);
  P.SetVersion(static_cast<TPDFVersion>(S.Version));
  P.SetProtectionEnabled(S.ProtectionEnabled);
  TPDFCtiptoOptions Options = P.ProtectionOptions();
  for (int O = coPrint; O <= coAssemble; ++O) {
    if (S.Permissions[O])
      Options.Include(static_cast<TPDFCriptoOption>(O));
    else
      Options.Exclude(static_cast<TPDFCriptoOption>(O));
  }
  P.SetProtectionOptions(Options);
  TViewerPreferences Viewer;
  for (int V = vpHideToolBar; V <= vpCenterWindow; ++V)
    if (S.Viewer[V]) Viewer.Include(static_cast<TViewerPreference>(V));
  P.ViewerPreferences = Viewer;
  TPDFDocInfo& I = P.DocumentInfo();
  std::string* Fields[] = {&I.Author, &I.Keywords, &I.Subject, &I.Title};
  for (int K = 0; K < 4; ++K)
    if (!S.Texts[K].empty() || EmptyTextClears) *Fields[K] = S.Texts[K];
}

std::string ReadWholeFile(const fs::path& FileName, const std::string& What) {
  // The error names the file; a FIFO or a device is refused before anything waits on it, and
  // the reader never asks for more than the file holds.
  return ReadInputFile(FileName, false, What);
}

}  // namespace

// Reads and writes the files on a session's behalf.
class TProjectFileIO {
 public:
  static std::string Data(TDocumentSession& D) {
    std::string Out(Magic, sizeof Magic);
    Out.append(ReservedSize, '\0');
    PutInt(Out, D.TopMarginMM);
    PutInt(Out, D.BottomMarginMM);
    WriteSettings(Out, D.PDF());
    TMemoryStream Doc;
    D.SaveRVFToStream(Doc);
    PutInt(Out, static_cast<int32_t>(Doc.GetSize()));
    Out += Doc.DataString();
    return Out;
  }

  static void Load(TDocumentSession& D, const std::string& Bytes) {
    TReader R(Bytes);
    // Only our own files: anything else is refused before a byte of it is applied.
    if (R.Bytes(sizeof Magic) != std::string(Magic, sizeof Magic)) throw EReadError(SReadError);
    R.Bytes(ReservedSize);
    int32_t Top = R.Int();
    int32_t Bottom = R.Int();
    const TSettings S = ReadSettings(R);
    const int32_t DocSize = R.Int();
    const std::string Doc = R.Bytes(DocSize);
    if (DocSize > 0) {
      TMemoryStream Stream(Doc);
      if (!D.LoadRVFFromStream(Stream)) {
        // Where the document starts in the file, then where in it the reader stopped and why.
        const std::string& Why = D.Document().GetLastFileError();
        throw EReadError("its document (from byte " + std::to_string(R.Position() - Doc.size()) + ") is damaged" +
                         (Why.empty() ? std::string() : ": " + Why));
      }
    }
    D.TopMarginMM = Top == 0 ? 10 : Top;
    D.BottomMarginMM = Bottom == 0 ? 10 : Bottom;
    ApplySettings(D.PDF(), S, false);
    D.MarkPasswordsMissingIfProtected();
  }

  static void SaveSettings(TDocumentSession& D, const fs::path& FileName) {
    std::string Out;
    WriteSettings(Out, D.PDF());
    WriteFileAtomically(FileName, Out);
  }

  static void LoadSettings(TDocumentSession& D, const std::string& Bytes) {
    TReader R(Bytes);
    const TSettings S = ReadSettings(R);
    ApplySettings(D.PDF(), S, true);
    D.MarkPasswordsMissingIfProtected();
  }
};

std::string TDocumentSession::ProjectData() { return TProjectFileIO::Data(*this); }
void TDocumentSession::SaveProjectFile(const fs::path& FileName) {
  const std::string Bytes = ProjectData();
  WriteFileAtomically(FileName, Bytes);
  SavedDigest_ = std::hash<std::string_view>()(Bytes);
}
void TDocumentSession::LoadProjectFile(const fs::path& FileName) {
  const std::string Bytes = ReadWholeFile(FileName, "document");
  // A file that is no project or a damaged one is named, in the publisher's words: the bare
  // reader's error does not say which file or what it was read as.
  try {
    LoadProjectData(Bytes);
  } catch (const EInputError& E) {
    throw EInputFileError(FileName, "not a readable Quillamy project: " + E.Message());
  }
}
void TDocumentSession::LoadProjectData(const std::string& Bytes) { TProjectFileIO::Load(*this, Bytes); }
void TDocumentSession::SavePdfSettingsFile(const fs::path& FileName) { TProjectFileIO::SaveSettings(*this, FileName); }
void TDocumentSession::LoadPdfSettingsFile(const fs::path& FileName) {
  std::error_code Ec;
  if (fs::exists(FileName, Ec)) LoadPdfSettingsData(ReadWholeFile(FileName, "PDF settings file"));
}
void TDocumentSession::LoadPdfSettingsData(const std::string& Bytes) { TProjectFileIO::LoadSettings(*this, Bytes); }

}  // namespace quillamy
