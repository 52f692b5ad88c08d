// The byte-level writer of TPDFDocument: lines, objects, streams, the cross-reference table,
// and the order in which EndDoc writes the document.
#include <algorithm>
#include <stdexcept>

#include "pdf/compression_stream.h"
#include "pdf/page_workers.h"
#include "pdf/pdf_acro_form.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_javascript.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_strings.h"
#include "pdf/security_handler.h"
#include "platform/base/atomic_file_stream.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {
std::string Ref(int Number) { return std::to_string(Number) + " 0 R"; }
}  // namespace

void TPDFDocument::WriteString(const std::string& S, bool NewLine) {
  if (!FStream) throw TPDFException("Generation PDF file not activated");
  if (FCapturing) {
    FObject += S;
    if (NewLine) FObject += "\r\n";
    return;
  }
  if (!FWaiting.empty() && !FWritingWaiting) {
    // Behind an object stream still being deflated: its length is not known yet.
    FWaiting.push_back({nullptr, 0, NewLine ? S + "\r\n" : S});
    return;
  }
  if (!NewLine) {
    FStream->WriteString(S);
    return;
  }
  std::string Line;
  Line.reserve(S.size() + 2);
  Line += S;
  Line += "\r\n";
  FStream->WriteString(Line);
}

int64_t TPDFDocument::Position() const { return FStream ? FStream->GetPosition() : 0; }

int TPDFDocument::NewObjectNumber() {
  FOffsets.push_back(0);
  return ++FObjectCount;
}

void TPDFDocument::StartObject(int& Number) {
  if (Number <= 0) Number = NewObjectNumber();
  if (Number > FObjectCount) throw TPDFException("Out of range");
  if (FObjectStreams) {
    // Held until the object ends: only then is it known whether it has a stream.
    if (FCapturing) FinishObject();
    FCapturing = true;
    FObjectHasStream = false;
    FObjectNumber = Number;
    FObject.clear();
  } else {
    FOffsets[static_cast<size_t>(Number - 1)] = Position();
  }
  WriteLine(std::to_string(Number) + " 0 obj");
  WriteString("<<");
}

void TPDFDocument::StartStream() {
  if (FCapturing) FObjectHasStream = true;
  WriteLine("stream");
}

void TPDFDocument::EndObject() {
  WriteLine("endobj");
  if (FCapturing) FinishObject();
}

void TPDFDocument::FinishObject() {
  FCapturing = false;
  if (FObjectHasStream || FKeepDirect) {
    PutCaptured();
    return;
  }
  // Into the object stream without its "N 0 obj" and "endobj" lines.
  const size_t Start = FObject.find("\r\n") + 2;
  const size_t End = FObject.size() - std::string_view("endobj\r\n").size();
  FPacked.push_back(FObjectNumber);
  FPackedOffsets.push_back(FPackedBody.size());
  FPackedBody.append(FObject, Start, End - Start);
  FObject.clear();
  if (FPacked.size() >= 100) FlushObjectStream();
}

void TPDFDocument::PutCaptured() {
  if (!FWaiting.empty() && !FWritingWaiting) {
    FWaiting.push_back({nullptr, FObjectNumber, std::move(FObject)});
    FObject.clear();
    WriteWaiting();
    return;
  }
  FOffsets[static_cast<size_t>(FObjectNumber - 1)] = Position();
  FStream->WriteString(FObject);
  FObject.clear();
}

void TPDFDocument::FlushObjectStream() {
  if (FPacked.empty()) return;
  const std::vector<int> Packed = std::move(FPacked);
  const std::vector<size_t> Offsets = std::move(FPackedOffsets);
  std::string Body = std::move(FPackedBody);
  FPacked.clear();
  FPackedOffsets.clear();
  FPackedBody.clear();
  int Number = NewObjectNumber();
  FPackedIn.resize(static_cast<size_t>(FObjectCount));
  std::string Head;
  for (size_t I = 0; I < Packed.size(); ++I) {
    Head += std::to_string(Packed[I]) + " " + std::to_string(Offsets[I]) + (I + 1 < Packed.size() ? " " : "\n");
    FPackedIn[static_cast<size_t>(Packed[I] - 1)] = {Number, static_cast<int>(I)};
  }
  std::vector<std::string> Entries{"/Type /ObjStm", "/N " + std::to_string(Packed.size()),
                                   "/First " + std::to_string(Head.size())};
  if (!FWorkers) {
    WriteStreamObject(Number, Head + Body, true, Entries);
    return;
  }
  // Deflated on the pool: what is written after it waits in order (FWaiting) until its length
  // is known, and goes to the file then, as it would have gone here.
  auto Stream = std::make_shared<TDeflatingStream>();
  Stream->Bytes = Head + Body;
  Stream->Entries = std::move(Entries);
  FWorkers->Parallel([Stream](TDeflater& Deflater) {
    Stream->Bytes = Deflater.Compress(Stream->Bytes);
    Stream->Deflated.store(true, std::memory_order_release);
  });
  FWaiting.push_back({std::move(Stream), Number, {}});
}

void TPDFDocument::WriteWaiting(bool All) {
  if (FWritingWaiting) return;
  // Every stream is deflated once the workers are idle; Wait raises a deflate's error.
  if (All && !FWaiting.empty()) FWorkers->Wait();
  FWritingWaiting = true;
  const TScopeGuard Done([this] { FWritingWaiting = false; });
  while (!FWaiting.empty()) {
    TWaitingOutput& Front = FWaiting.front();
    if (Front.Stream && !Front.Stream->Deflated.load(std::memory_order_acquire)) {
      if (!All) return;
      throw std::logic_error("An object stream was not deflated");
    }
    const TWaitingOutput Out = std::move(Front);
    FWaiting.pop_front();
    int Number = Out.Number;
    if (Out.Stream) {
      WriteStreamData(Number, Out.Stream->Bytes, true, Out.Stream->Entries);
    } else {
      if (Number > 0) FOffsets[static_cast<size_t>(Number - 1)] = Position();
      FStream->WriteString(Out.Text);
    }
  }
}

std::string TPDFDocument::DeflateBytes(const std::string& Bytes) {
  if (!FDeflater) FDeflater = std::make_unique<TDeflater>(dlDefault);
  return FDeflater->Compress(Bytes);
}

void TPDFDocument::WriteDeflatedStreamObject(int& Number, const std::string& Deflated,
                                             const std::vector<std::string>& ExtraEntries) {
  WriteStreamData(Number, Deflated, true, ExtraEntries);
}

void TPDFDocument::WriteStreamObject(int& Number, const std::string& Bytes, bool Compress,
                                     const std::vector<std::string>& ExtraEntries, TDeflateLevel Level) {
  if (!Compress || Level != dlMax) {
    WriteStreamData(Number, Compress ? DeflateBytes(Bytes) : Bytes, Compress, ExtraEntries);
    return;
  }
  if (!FMaxDeflater) FMaxDeflater = std::make_unique<TDeflater>(dlMax);
  WriteStreamData(Number, FMaxDeflater->Compress(Bytes), true, ExtraEntries);
}

void TPDFDocument::WriteStreamData(int& Number, const std::string& Data, bool Compress,
                                   const std::vector<std::string>& ExtraEntries) {
  StartObject(Number);
  WriteLine("/Length " + std::to_string(Data.size()));
  if (Compress) WriteLine("/Filter /FlateDecode");
  for (const std::string& E : ExtraEntries) WriteLine(E);
  EndDictionary();
  StartStream();
  if (FCapturing) {
    // The object so far goes out now, as it would at its end, and the bytes after it as they
    // are: through the capture they would be copied once more (they are most of the file).
    FCapturing = false;
    PutCaptured();
  }
  // Unprotected, the bytes are written without a copy of them being made.
  if (FProtectionEnabled)
    WriteString(EncryptString(Data, Number));
  else
    WriteString(Data);
  WriteLine("");
  EndStream();
  EndObject();
}

std::string TPDFDocument::EncryptString(const std::string& S, int Number) const {
  // Strings of an object that goes into an object stream are encrypted with that stream.
  if (FCapturing && !FObjectHasStream && !FKeepDirect) return S;
  return quillamy::EncryptString(FProtectionEnabled, FFileKey, FProtectionKeyLength == kl128, S, Number);
}

std::string TPDFDocument::EncryptDictionaryString(const std::string& S, int Number) const {
  if (FObjectStreams) return S;
  return quillamy::EncryptString(FProtectionEnabled, FFileKey, FProtectionKeyLength == kl128, S, Number);
}

std::string TPDFDocument::EncryptHexString(const std::string& Hex, int Number) const {
  if (FCapturing && !FObjectHasStream && !FKeepDirect) return Hex;
  return quillamy::EncryptHexString(FProtectionEnabled, FFileKey, FProtectionKeyLength == kl128, Hex, Number);
}

std::string TPDFDocument::TextString(const std::string& S, int Number) const {
  bool Ascii = true;
  for (char C : S) Ascii = Ascii && static_cast<uint8_t>(C) < 0x80;
  // Viewers read 8-bit strings as PDFDocEncoding; text beyond ASCII goes as UTF-16.
  std::string Out(1, Ascii ? '(' : '<');
  Out += Ascii ? EscapeString(EncryptString(S, Number)) : EncryptHexString(UnicodeToHex(Utf8ToUtf16(S)), Number);
  Out += Ascii ? ')' : '>';
  return Out;
}

void TPDFDocument::WriteDocument() {
  RaiseIfNotGenerating();
  FCurrentPage->ClosePage();
  if (FOnePass) FCurrentPage->Save();
  // No page shows more text now: the fonts' programs, which take the most time here and
  // depend each on its own font, are made side by side on the page threads while this one
  // writes the pages. They are written in the fonts' order below, as they would be here.
  if (FWorkers)
    for (int I = 0; I < FFonts.Count(); ++I)
      if (auto* Font = dynamic_cast<TPDFFont*>(FFonts[I]))
        if (std::function<void()> Make = Font->ProgramMaker())
          FWorkers->Parallel([Make = std::move(Make)](TDeflater&) { Make(); });
  WriteInfo();
  // PrepareWrite may register chained actions, which then get prepared in turn.
  for (int I = 0; I < FActions.Count(); ++I) FActions.GetItem(I)->PrepareWrite();
  WritePageTree();
  if (!FOnePass)
    for (int I = 0; I < FPages.Count(); ++I) FPages.GetPage(I)->Save();
  for (int I = 0; I < FActions.Count(); ++I) FActions.GetItem(I)->Save();
  FOutlines->Save();
  for (int I = 0; I < FRadioGroups->Count(); ++I) (*FRadioGroups)[I]->Save();
  FAcroForm->Save();
  WriteCatalog();
  FJSFunctions->Save(*this);
  if (FProtectionEnabled) WriteEncryption();
  if (FWorkers) FWorkers->Wait();
  for (int I = 0; I < FFonts.Count(); ++I) FFonts[I]->Save(*this);
  if (!FOnePass)
    for (int I = 0; I < FImages.Count(); ++I)
      if (!FImages[I]->Written) FImages[I]->Save(*this);
  if (FObjectStreams) {
    WriteXrefStream();
  } else {
    WriteXref();
    WriteTrailer();
  }
  WriteLine("startxref");
  WriteLine(std::to_string(FXrefPosition));
  WriteLine("%%EOF");
}

void TPDFDocument::WriteInfo() {
  TPDFDocInfo& I = *FDocumentInfo;
  StartObject(I.ObjectNumber);
  const int N = I.ObjectNumber;
  WriteLine("/Creator " + TextString(I.Creator, N));
  WriteLine("/CreationDate " + TextString(PdfDate(I.CreationDate), N));
  WriteLine("/Producer " + TextString(I.Producer, N));
  WriteLine("/Author " + TextString(I.Author, N));
  WriteLine("/Title " + TextString(I.Title, N));
  WriteLine("/Subject " + TextString(I.Subject, N));
  WriteLine("/Keywords " + TextString(I.Keywords, N));
  EndDictionary();
  EndObject();
}

void TPDFDocument::WritePageTree() {
  StartObject(FPageTreeNumber);
  WriteLine("/Type /Pages");
  WriteLine("/Kids [");
  for (int I = 0; I < FPages.Count(); ++I) WriteLine(Ref(FPages.GetPage(I)->ObjectNumber));
  WriteLine("]");
  WriteLine("/Count " + std::to_string(FPages.Count()));
  EndDictionary();
  EndObject();
}

void TPDFDocument::WriteCatalog() {
  static const char* const Layouts[] = {"/PageLayout /SinglePage", "/PageLayout /OneColumn",
                                        "/PageLayout /TwoColumnLeft", "/PageLayout /TwoColumnRight"};
  static const char* const Modes[] = {"/PageMode /UseNone", "/PageMode /UseOutlines", "/PageMode /UseThumbs",
                                      "/PageMode /FullScreen"};
  StartObject(FCatalogNumber);
  WriteLine("/Type /Catalog");
  WriteLine(" /Pages " + Ref(FPageTreeNumber));
  WriteLine(Layouts[PageLayout]);
  if (!ViewerPreferences.Empty()) {
    WriteLine("/ViewerPreferences <<");
    if (ViewerPreferences.Contains(vpHideToolBar)) WriteLine("/HideToolbar true");
    if (ViewerPreferences.Contains(vpHideMenuBar)) WriteLine("/HideMenubar true");
    if (ViewerPreferences.Contains(vpHideWindowUI)) WriteLine("/HideWindowUI true");
    if (ViewerPreferences.Contains(vpFitWindow)) WriteLine("/FitWindow true");
    if (ViewerPreferences.Contains(vpCenterWindow)) WriteLine("/CenterWindow true");
    WriteLine(">>");
  }
  WriteLine(Modes[PageMode]);
  if (FOutlines->ObjectNumber > 0) WriteLine("/Outlines " + Ref(FOutlines->ObjectNumber));
  if (!FAcroForm->IsEmpty()) WriteLine("/AcroForm " + Ref(FAcroForm->ObjectNumber));
  if (!FDestinations.empty()) {
    WriteLine("/Dests <<");
    for (const auto& [Name, Destination] : FDestinations) WriteLine("/" + EscapeName(Name) + " " + Destination);
    WriteLine(">>");
  }
  const int Names = FJSFunctions->NumberNames(*this);
  if (Names > 0) WriteLine("/Names " + Ref(Names));
  EndDictionary();
  EndObject();
}

void TPDFDocument::WriteEncryption() {
  FKeepDirect = true;
  StartObject(FEncryptNumber);
  WriteLine("/Filter /Standard");
  if (FProtectionKeyLength == kl128) {
    WriteLine("/V 2");
    WriteLine("/R 3");
    WriteLine("/Length 128");
  } else {
    WriteLine("/V 1");
    WriteLine("/R 2");
  }
  WriteLine("/P " + std::to_string(FPermissions));
  WriteLine("/O (" + EscapeString(FOwnerValue) + ")");
  WriteLine("/U (" + EscapeString(CalcUserValue(FFileKey, FFileID, FProtectionKeyLength)) + ")");
  EndDictionary();
  EndObject();
  FKeepDirect = false;
}

void TPDFDocument::WriteXref() {
  FXrefPosition = Position();
  WriteLine("xref");
  WriteLine("0 " + std::to_string(FObjectCount + 1));
  WriteLine("0000000000 65535 f");
  for (int64_t Offset : FOffsets) WriteLine(ZeroPad(Offset, 10) + " 00000 n");
}

void TPDFDocument::WriteXrefStream() {
  FlushObjectStream();
  WriteWaiting(true);
  int Number = NewObjectNumber();
  FXrefPosition = Position();
  FOffsets[static_cast<size_t>(Number - 1)] = FXrefPosition;
  FPackedIn.resize(static_cast<size_t>(FObjectCount));
  int Width = 1;
  const int64_t Largest = std::max<int64_t>(FXrefPosition, FObjectCount);
  while (Width < 8 && (Largest >> (8 * Width)) != 0) ++Width;
  // Entries: type (0 free, 1 in the file, 2 in an object stream), offset or stream, index.
  std::string Entries;
  auto Put = [&Entries](uint64_t Value, int Bytes) {
    for (int B = Bytes - 1; B >= 0; --B) Entries += static_cast<char>((Value >> (8 * B)) & 0xFF);
  };
  Put(0, 1);
  Put(0, Width);
  Put(65535, 2);
  for (size_t I = 0; I < FOffsets.size(); ++I) {
    const auto [Stream, Index] = FPackedIn[I];
    const int Type = Stream > 0 ? 2 : FOffsets[I] > 0 ? 1 : 0;
    Put(static_cast<uint64_t>(Type), 1);
    Put(Type == 2 ? static_cast<uint64_t>(Stream) : static_cast<uint64_t>(FOffsets[I]), Width);
    Put(Type == 2 ? static_cast<uint64_t>(Index) : 0, 2);
  }
  // The cross-reference stream is never encrypted.
  std::string Data;
  if (FWorkers && FObjectCount >= XrefBesideFlush) {
    // A large table takes as long to deflate as the disk takes to store the file so far: the
    // pool deflates it and flushes the file side by side, and the commit has only the rest.
    auto Table = std::make_shared<std::string>(std::move(Entries));
    FWorkers->Parallel([Table](TDeflater& Deflater) { *Table = Deflater.Compress(*Table); });
    FWorkers->Parallel([Stream = FStream.get()](TDeflater&) { Stream->FlushWritten(); });
    // Every object is written: what they were written from goes meanwhile too.
    ReleaseWritten();
    FWorkers->Wait();
    Data = std::move(*Table);
  } else {
    if (!FDeflater) FDeflater = std::make_unique<TDeflater>(dlDefault);
    Data = FDeflater->Compress(Entries);
  }
  WriteLine(std::to_string(Number) + " 0 obj");
  WriteLine("<< /Type /XRef /Size " + std::to_string(FObjectCount + 1) + " /W [1 " + std::to_string(Width) +
            " 2] /Root " + Ref(FCatalogNumber) + " /Info " + Ref(FDocumentInfo->ObjectNumber) +
            (FProtectionEnabled ? " /Encrypt " + Ref(FEncryptNumber) : std::string()) + " /ID [<" + FFileID + "><" +
            FFileID + ">] /Length " + std::to_string(Data.size()) + " /Filter /FlateDecode >>");
  WriteLine("stream");
  WriteString(Data);
  WriteLine("");
  WriteLine("endstream");
  WriteLine("endobj");
}

void TPDFDocument::WriteTrailer() {
  WriteLine("trailer");
  WriteLine("<<");
  WriteLine("/Size " + std::to_string(FObjectCount + 1));
  WriteLine("/Root " + Ref(FCatalogNumber));
  WriteLine("/Info " + Ref(FDocumentInfo->ObjectNumber));
  if (FProtectionEnabled) WriteLine("/Encrypt " + Ref(FEncryptNumber));
  WriteLine("/ID [<" + FFileID + "><" + FFileID + ">]");
  WriteLine(">>");
}

}  // namespace quillamy
