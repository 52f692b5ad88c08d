// TPDFDocument: the settings of one PDF output and the generation that produces the file:
// BeginDoc, a metafile canvas per page, NewPage, EndDoc or Abort. It also holds the byte-level
// writer (pdf_file_writer.cpp) through which every object of the file is written.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pdf/compression_stream.h"
#include "pdf/pdf_action.h"
#include "pdf/pdf_image.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_resource.h"
#include "pdf/pdf_types.h"
#include "platform/base/date_time.h"
#include "platform/base/object.h"
#include "platform/base/object_list.h"
#include "platform/base/string_list.h"

namespace quillamy {

class TGraphic;

class TAtomicFileStream;
class TDeflater;
class TPDFOutlines;
class TPDFAcroForm;
class TPDFRadioGroup;
class TPDFJSFList;
class TPageWorkers;
class TPagesAwaitingFonts;

class TPDFDocInfo : public TPersistent {
 public:
  std::string ClassName() const override { return "TPDFDocInfo"; }
  // Copies Creator, CreationDate, Author, Title, Subject and Keywords; never Producer.
  void Assign(const TPersistent* Source) override;

  // UTF-8: the user's own text, whatever the interface's or the system's code page holds.
  std::string Author, Creator, Keywords, Subject, Title, Producer;
  TDateTime CreationDate = 0;
  int ObjectNumber = 0;
};

class TPDFDocument {
 public:
  TPDFDocument();
  ~TPDFDocument();
  TPDFDocument(const TPDFDocument&) = delete;
  TPDFDocument& operator=(const TPDFDocument&) = delete;

  // ---- settings
  bool AutoLaunch = false;
  const std::filesystem::path& FileName() const { return FFileName; }
  void SetFileName(const std::filesystem::path& Value);
  TCompressionType Compression = ctNone;
  TPDFDocInfo& DocumentInfo() { return *FDocumentInfo; }
  TPageLayout PageLayout = plSinglePage;
  TPageMode PageMode = pmUseNone;
  bool ProtectionEnabled() const { return FProtectionEnabled; }
  void SetProtectionEnabled(bool Value);
  TPDFCtiptoOptions ProtectionOptions() const { return FProtectionOptions; }
  void SetProtectionOptions(TPDFCtiptoOptions Value);
  // The passwords as the user typed them (UTF-8); see PasswordBytes.
  const std::string& OwnerPassword() const { return FOwnerPassword; }
  void SetOwnerPassword(const std::string& Value);
  const std::string& UserPassword() const { return FUserPassword; }
  void SetUserPassword(const std::string& Value);
  TStringList& NonEmbeddedFont() { return FNonEmbeddedFont; }
  int JPEGQuality = 80;
  int Resolution() const { return FResolution; }
  // Values outside MinResolution..MaxResolution raise "Cannot change this value": a zero or
  // negative resolution would divide by zero in every page.
  void SetResolution(int Value);
  static constexpr int MinResolution = 1;
  static constexpr int MaxResolution = 4800;
  TViewerPreferences ViewerPreferences;
  bool AutoCreateURL = true;
  bool OnePass() const { return FOnePass; }
  void SetOnePass(bool Value);
  TPDFVersion Version() const { return FVersion; }
  void SetVersion(TPDFVersion Value);
  bool EMFImageAsJpeg = false;
  TPDFKeyLength ProtectionKeyLength() const { return FProtectionKeyLength; }
  void SetProtectionKeyLength(TPDFKeyLength Value);
  bool EmulateStandardFont() const { return FEmulateStandardFont; }
  void SetEmulateStandardFont(bool Value);
  // Threads that finish pages (convert their drawing, deflate their content, and draw them when
  // DrawCurrentPage leaves that to them) while the next pages are drawn or handed over; 1: the
  // calling thread does everything at NewPage. The file is the same
  // byte for byte whatever the number. One-pass mode writes each page as it ends and uses
  // none. Outside 1..MaxJobs, or while generating: "Cannot change this value".
  int Jobs() const { return FJobs; }
  void SetJobs(int Value);
  static constexpr int MaxJobs = 64;
  // From this many objects on, a compressed file's cross-reference stream is deflated on the
  // pool while the file so far is flushed to the disk there and the calling thread lets go of
  // the pages: below, the second flush would cost more than it saves.
  static constexpr int XrefBesideFlush = 2000;
  // Whether pages of this generation are finished on worker threads: a page's work on the
  // document (its object number, its links and destinations) then waits for its turn there.
  // The threads start with the second page; a document of one page takes its turn at the end.
  bool PagesOnWorkers() const { return FGenerating && FJobs > 1 && !FOnePass && FNoWorkers.empty(); }
  // Why no page thread could be started in the last generation (the system's reason), its
  // pages then finished on the calling thread as with one job; empty when they started or
  // none were asked for.
  const std::string& NoWorkers() const { return FNoWorkers; }

  // Opens the finished file when AutoLaunch is set (the shell layer supplies it). Failures
  // are ignored; the writer itself never runs a program.
  std::function<void(const std::filesystem::path&)> OnAutoLaunch;

  // ---- generation
  void BeginDoc();
  void NewPage();
  void EndDoc();
  void Abort();
  bool Generating() const { return FGenerating; }
  // Not in one-pass mode: "Cannot access to page in One Pass mode".
  TPDFPage* GetPage(int Index);
  TPDFPage* CurrentPage() const { return FCurrentPage; }
  // The current page's canvas, nil when there is no current page.
  TMetafileCanvas* GetCanvas() { return FCurrentPage ? FCurrentPage->HandOutCanvas() : nullptr; }
  // Has Draw draw the current page on its canvas. When pages are finished on workers, Draw
  // runs on a worker before the page is converted, side by side with the drawing of other
  // pages, while the caller goes on with the next page (size it, then NewPage); otherwise it
  // runs now. Draw may change nothing that the drawing of another page uses; what it adds to
  // its page's document (links, destinations) waits for the page's turn, as on workers always.
  // An error Draw raises ends the generation, raised by a later NewPage, FinishPages or EndDoc.
  void DrawCurrentPage(std::function<void(TMetafileCanvas& Canvas)> Draw);
  // Hands the last page over and waits until every page is drawn and finished: what the pages
  // were drawn from may go after it. EndDoc does it when it has not been done.
  void FinishPages();
  // The reference device of pages created now: it has the document's resolution (there is no
  // printer to take one from, so the screen's context stands in, with this resolution).
  TDeviceCaps ReferenceDevice() const { return TDeviceCaps::ForResolution(FResolution); }
  TPDFPages& Pages() { return FPages; }

  // The image list: pages show images by index. TPDFException "Generation PDF file not
  // activated" when idle.
  int AddImage(std::unique_ptr<TPDFImage> Image);
  // Encodes a picture as an image (see TPDFImageXObject::Create for the errors). An image
  // equal to one added before (same kind, size, mask and samples) answers that image's index.
  int AddImage(const TImageSource& Image, TImageCompression Compression, int MaskIndex, bool IsMask,
               TColor TransparentColor);
  // The same for a picture: a TBitmap gives its pixels (and its own transparent colour for a
  // mask made with TransparentColor -1), a TJPEGImage its JFIF data; any other graphic raises
  // "Not valid image.".
  int AddImage(const TGraphic& Image, TImageCompression Compression, int MaskIndex, bool IsMask,
               TColor TransparentColor);
  int ImageCount() const { return FImages.Count(); }
  TPDFImage* Image(int Index) const { return FImages[Index]; }
  // The fonts the pages use; the font registry fills it.
  TObjectList<TPDFResourceObject>& Fonts() { return FFonts; }
  // The registry's answers by request (face, style, kind, size): a face asked for again is
  // not looked up among the installed ones again.
  std::map<std::string, TPDFResourceObject*>& FontAnswers() { return FFontAnswers; }
  // Guards the font list, the answers and the fonts' widths and used characters while pages
  // are converted on several threads (see TPDFFontLedger).
  std::mutex& FontLock() { return FFontLock; }
  // Tells this document's fonts from any others: another document's, or this one's before it
  // was begun again. A font found for a request stays the answer (see TPDFFontLedger).
  uint64_t FontsSerial() const { return FFontsSerial; }

  // Registers an action (the list owns it) and numbers it when it has no number yet.
  TPDFAction* AddAction(std::unique_ptr<TPDFAction> Action);
  TPDFActions& Actions() { return FActions; }
  // Named places that GoTo actions jump to, written as the catalog's /Dests; the first place
  // given a name keeps it.
  void AddDestination(const std::string& Name, const std::string& Destination) {
    FDestinations.emplace(Name, Destination);
  }

  TPDFOutlines& Outlines() { return *FOutlines; }
  TPDFAcroForm& AcroForm() { return *FAcroForm; }
  // Test seam: the tests read state that the program keeps for its own use.
  TObjectList<TPDFRadioGroup>& RadioGroups() { return *FRadioGroups; }
  // Test seam: the tests read state that the program keeps for its own use.
  TPDFJSFList& JSFunctions() { return *FJSFunctions; }

  // ---- byte-level writer
  void WriteString(const std::string& S, bool NewLine = false);
  void WriteLine(const std::string& S) { WriteString(S, true); }
  int NewObjectNumber();
  // Allocates into Number when it is 0 or less; "Out of range" for a number never allocated.
  void StartObject(int& Number);
  void EndDictionary() { WriteLine(">>"); }
  void EndObject();
  void StartStream();
  void EndStream() { WriteLine("endstream"); }
  // Bytes deflated as a compressed stream object would hold them.
  std::string DeflateBytes(const std::string& Bytes);
  // A stream object of deflated bytes (DeflateBytes, or a compressor of any level), with
  // ExtraEntries as WriteStreamObject has them.
  void WriteDeflatedStreamObject(int& Number, const std::string& Deflated,
                                 const std::vector<std::string>& ExtraEntries = {});
  // A whole stream object: /Length, /Filter when compressed, ExtraEntries (lines without
  // their CR LF), then the bytes (compressed at Level when Compress, encrypted when protected).
  void WriteStreamObject(int& Number, const std::string& Bytes, bool Compress,
                         const std::vector<std::string>& ExtraEntries = {}, TDeflateLevel Level = dlDefault);
  int64_t Position() const;

  // Encryption of strings and streams for object Number (unchanged when unprotected).
  std::string EncryptString(const std::string& S, int Number) const;
  std::string EncryptHexString(const std::string& Hex, int Number) const;
  // EncryptString of a string in object Number, a dictionary without a stream, whenever it is
  // asked (from any thread while generating): an object stream encrypts it with the stream.
  std::string EncryptDictionaryString(const std::string& S, int Number) const;
  // "(" escaped, encrypted text ")" for ASCII text, "<" encrypted UTF-16 hexadecimal ">"
  // for text with bytes above 127 (converted from the system code page).
  std::string TextString(const std::string& S, int Number) const;

  // ---- security values of the current generation
  const std::string& FileID() const { return FFileID; }
  int32_t Permissions() const { return FPermissions; }
  const std::string& OwnerValue() const { return FOwnerValue; }
  const std::string& FileKey() const { return FFileKey; }
  int PageTreeNumber() const { return FPageTreeNumber; }
  // The memory of finished pages' metafiles, for the next pages to record into
  // (pdf_page_canvas.cpp): pages run to hundreds of kilobytes each. Safe from any thread.
  std::string TakeSpareMetafileBuffer();
  void KeepSpareMetafileBuffer(std::string Buffer);

 private:
  // The stream object of Data as it is to be stored (already compressed when Compressed).
  void WriteStreamData(int& Number, const std::string& Data, bool Compressed,
                       const std::vector<std::string>& ExtraEntries);
  void RaiseIfGenerating() const;
  void RaiseIfNotGenerating() const;
  void Reset();
  // Lets go of what the file's objects were written from (pages, fonts, images, actions, ...).
  void ReleaseWritten();
  void CalcFileID();
  void CalcFileKey();
  void StartPage();
  // Gives the current page to the workers: its drawing is finished here (raising what goes
  // wrong), converted on the pool ahead of its turn when it can be (TPDFPage::ConvertAhead),
  // settled or converted in its turn on the ordered lane, and deflated on the pool when
  // Deflate.
  void HandOver(bool Deflate);
  // The fonts made and requests answered so far (in turn only): a turn that changes it may
  // have made what a page converted ahead missed.
  size_t FontsMade();
  bool FPagesFinished = false;
  // Runs Step; on any exception abandons the generation (deleting the partial file) and
  // raises the exception again.
  template <class F>
  void OrAbort(F&& Step);

  // pdf_file_writer.cpp
  void WriteDocument();
  void WriteInfo();
  void WritePageTree();
  void WriteCatalog();
  void WriteEncryption();
  void WriteXref();
  void WriteTrailer();
  // Object streams (compressed files): objects without a stream of their own are gathered and
  // written a hundred to a stream, and the cross-reference table becomes a stream too.
  // With page workers an object stream is deflated on their pool; the objects and text after
  // it wait in FWaiting, in order, and WriteWaiting writes what its deflated length lets go
  // (All: everything, waiting for the workers).
  void FinishObject();
  // Writes the captured object (one with a stream, or kept out of object streams) at its
  // place: now, or after the object streams still being deflated.
  void PutCaptured();
  void FlushObjectStream();
  void WriteWaiting(bool All = false);
  void WriteXrefStream();

  std::filesystem::path FFileName;
  std::unique_ptr<TPDFDocInfo> FDocumentInfo;
  bool FProtectionEnabled = false;
  TPDFCtiptoOptions FProtectionOptions;
  std::string FOwnerPassword, FUserPassword;
  TStringList FNonEmbeddedFont;
  int FResolution = 72;
  bool FOnePass = false;
  TPDFVersion FVersion = v13;
  TPDFKeyLength FProtectionKeyLength = kl40;
  bool FEmulateStandardFont = false;

  bool FGenerating = false;
  std::unique_ptr<TAtomicFileStream> FStream;
  std::unique_ptr<TDeflater> FDeflater;     // made on the first compressed stream of a generation
  std::unique_ptr<TDeflater> FMaxDeflater;  // the same for font programs, which take the best level
  int FObjectCount = 0;
  std::vector<int64_t> FOffsets;
  int FPageTreeNumber = 0, FCatalogNumber = 0, FEncryptNumber = 0;
  int64_t FXrefPosition = 0;
  bool FObjectStreams = false;  // chosen by BeginDoc: compression on
  bool FCapturing = false, FObjectHasStream = false;
  bool FKeepDirect = false;  // the encryption dictionary stays outside object streams
  int FObjectNumber = 0;     // the object being captured
  std::string FObject;       // its text
  std::vector<int> FPacked;  // objects waiting for the next object stream, and their text
  std::vector<size_t> FPackedOffsets;
  std::string FPackedBody;
  std::vector<std::pair<int, int>> FPackedIn;  // per object: its object stream and index there
  struct TDeflatingStream {
    std::string Bytes;  // the stream's text, then (once Deflated) its deflated bytes
    std::vector<std::string> Entries;
    std::atomic<bool> Deflated = false;
  };
  struct TWaitingOutput {
    std::shared_ptr<TDeflatingStream> Stream;  // an object stream; else Text
    int Number = 0;                            // the object's number; 0 for text between objects
    std::string Text;
  };
  std::deque<TWaitingOutput> FWaiting;
  bool FWritingWaiting = false;

  std::string FFileID;
  int32_t FPermissions = 0;
  std::string FOwnerValue, FFileKey;

  TPDFPages FPages;
  TPDFPage* FCurrentPage = nullptr;
  TObjectList<TPDFResourceObject> FFonts;
  std::map<std::string, TPDFResourceObject*> FFontAnswers;
  TObjectList<TPDFImage> FImages;
  std::map<std::string, int> FImageKeys;  // encoded images by TPDFImageXObject::Key
  TPDFActions FActions;
  std::map<std::string, std::string> FDestinations;
  std::unique_ptr<TPDFOutlines> FOutlines;
  std::unique_ptr<TPDFAcroForm> FAcroForm;
  std::unique_ptr<TObjectList<TPDFRadioGroup>> FRadioGroups;
  std::unique_ptr<TPDFJSFList> FJSFunctions;
  int FJobs = 1;
  std::string FNoWorkers;                               // why no page thread could start in this generation
  std::unique_ptr<TPageWorkers> FWorkers;               // a generation with Jobs above 1, not one-pass
  std::unique_ptr<TPageWorkers> FEndedWorkers;          // the last generation's, ending, not yet joined
  std::shared_ptr<TPagesAwaitingFonts> FAwaitingFonts;  // with FWorkers
  std::mutex FSpareLock;
  std::mutex FFontLock;
  uint64_t FFontsSerial;
  std::vector<std::string> FSpareBuffers;
};

}  // namespace quillamy
