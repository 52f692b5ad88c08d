#include "pdf/pdf_document.h"

#include <atomic>
#include <condition_variable>
#include <system_error>

#include "pdf/compression_stream.h"
#include "pdf/md5.h"
#include "pdf/page_workers.h"
#include "pdf/pdf_acro_form.h"
#include "pdf/pdf_image.h"
#include "pdf/pdf_javascript.h"
#include "pdf/pdf_outlines.h"
#include "pdf/security_handler.h"
#include "platform/base/atomic_file_stream.h"
#include "platform/base/exceptions.h"
#include "platform/base/random.h"
#include "platform/base/scope_guard.h"
#include "platform/base/swallowed.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/jpeg_image.h"

namespace quillamy {

namespace {
constexpr const char* SInProgress = "Generation PDF file in progress";
constexpr const char* SNotActivated = "Generation PDF file not activated";
constexpr const char* SCannotChange = "Cannot change this value";
}  // namespace

void TPDFDocInfo::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TPDFDocInfo*>(Source)) {
    Creator = S->Creator;
    CreationDate = S->CreationDate;
    Author = S->Author;
    Title = S->Title;
    Subject = S->Subject;
    Keywords = S->Keywords;
    return;
  }
  TPersistent::Assign(Source);
}

namespace {

uint64_t NewFontsSerial() {
  static std::atomic<uint64_t> Made{0};
  return ++Made;
}

}  // namespace

TPDFDocument::TPDFDocument()
    : FDocumentInfo(std::make_unique<TPDFDocInfo>()),
      FPages(this),
      FActions(this),
      FOutlines(std::make_unique<TPDFOutlines>(this)),
      FAcroForm(std::make_unique<TPDFAcroForm>(this)),
      FRadioGroups(std::make_unique<TObjectList<TPDFRadioGroup>>()),
      FJSFunctions(std::make_unique<TPDFJSFList>()) {
  FFontsSerial = NewFontsSerial();
  TPDFDocInfo& I = *FDocumentInfo;
  I.Creator = "Vellumkit program";
  I.CreationDate = Now();
  I.Producer = "Vellumkit 3.x";
  I.Author = "Windows 9x/NT/2000/XP User";
  I.Title = "No Title";
  I.Subject = "None";
  I.Keywords = "Vellumkit";
}

TPDFDocument::~TPDFDocument() {
  // An unfinished generation leaves nothing behind: the temporary file goes with the stream.
  Reset();
}

void TPDFDocument::RaiseIfGenerating() const {
  if (FGenerating) throw TPDFException(SInProgress);
}

void TPDFDocument::RaiseIfNotGenerating() const {
  if (!FGenerating) throw TPDFException(SNotActivated);
}

void TPDFDocument::SetFileName(const std::filesystem::path& Value) {
  RaiseIfGenerating();
  FFileName = Value;
}

void TPDFDocument::SetProtectionEnabled(bool Value) {
  RaiseIfGenerating();
  FProtectionEnabled = Value;
}

void TPDFDocument::SetProtectionOptions(TPDFCtiptoOptions Value) {
  RaiseIfGenerating();
  FProtectionOptions = Value;
}

void TPDFDocument::SetOwnerPassword(const std::string& Value) {
  RaiseIfGenerating();
  FOwnerPassword = Value;
}

void TPDFDocument::SetUserPassword(const std::string& Value) {
  RaiseIfGenerating();
  FUserPassword = Value;
}

void TPDFDocument::SetResolution(int Value) {
  if (Value < MinResolution || Value > MaxResolution) throw TPDFException(SCannotChange);
  FResolution = Value;
}

void TPDFDocument::SetOnePass(bool Value) {
  RaiseIfGenerating();
  FOnePass = Value;
}

void TPDFDocument::SetVersion(TPDFVersion Value) {
  FVersion = Value;
  if (Value == v13) FProtectionKeyLength = kl40;
}

void TPDFDocument::SetProtectionKeyLength(TPDFKeyLength Value) {
  if (Value == FProtectionKeyLength) return;
  if (FGenerating) throw TPDFException(SCannotChange);
  FProtectionKeyLength = Value;
  if (Value == kl128 && FVersion < v14) FVersion = v14;
}

void TPDFDocument::SetEmulateStandardFont(bool Value) {
  if (Value == FEmulateStandardFont) return;
  if (FGenerating) throw TPDFException(SCannotChange);
  FEmulateStandardFont = Value;
}

void TPDFDocument::SetJobs(int Value) {
  if (FGenerating || Value < 1 || Value > MaxJobs) throw TPDFException(SCannotChange);
  FJobs = Value;
}

std::string TPDFDocument::TakeSpareMetafileBuffer() {
  std::lock_guard<std::mutex> G(FSpareLock);
  if (FSpareBuffers.empty()) return {};
  std::string Buffer = std::move(FSpareBuffers.back());
  FSpareBuffers.pop_back();
  return Buffer;
}

void TPDFDocument::KeepSpareMetafileBuffer(std::string Buffer) {
  if (Buffer.capacity() == 0) return;
  std::lock_guard<std::mutex> G(FSpareLock);
  // As many as pages can be drawn on or waiting at once; more would only hold memory.
  if (static_cast<int>(FSpareBuffers.size()) <= FJobs + 1) FSpareBuffers.push_back(std::move(Buffer));
}

void TPDFDocument::Reset() {
  // The workers go first: their jobs refer to the pages and lists cleared below.
  FWorkers.reset();
  FEndedWorkers.reset();
  FAwaitingFonts.reset();
  FPagesFinished = false;
  FObjectCount = 0;
  FDocumentInfo->ObjectNumber = 0;
  FPageTreeNumber = 0;
  FCatalogNumber = 0;
  FEncryptNumber = 0;
  FOffsets.clear();
  ReleaseWritten();
  FOutlines->ObjectNumber = 0;
  FStream.reset();
  FDeflater.reset();
  FMaxDeflater.reset();
  FObjectStreams = FCapturing = FObjectHasStream = FKeepDirect = false;
  FObjectNumber = 0;
  FObject.clear();
  FPacked.clear();
  FPackedOffsets.clear();
  FPackedBody.clear();
  FPackedIn.clear();
  FWaiting.clear();
  FWritingWaiting = false;
}

void TPDFDocument::ReleaseWritten() {
  FCurrentPage = nullptr;
  FPages.Clear();
  FImages.Clear();
  FImageKeys.clear();
  FFonts.Clear();
  FFontAnswers.clear();
  // Fonts made from now on may lie where these did: the page threads' lists of fonts found
  // are keyed by this serial, not by the fonts' addresses.
  FFontsSerial = NewFontsSerial();
  FActions.Clear();
  FDestinations.clear();
  FOutlines->Clear();
  FAcroForm->Clear();
  FRadioGroups->Clear();
  FJSFunctions->Clear();
}

void TPDFDocument::CalcFileID() {
  // The name and the time make the identifier differ between files; the random part keeps
  // two files begun in the same millisecond apart, and lets tests pin the identifier.
  uint8_t Salt[16];
  RandomGenerator().Bytes(Salt, sizeof Salt);
  std::string Text = FFileName.string() + FormatDateTime("ddd dd-mm-yyyy hh:nn:ss.zzz", Now());
  Text.append(reinterpret_cast<const char*>(Salt), sizeof Salt);
  FFileID = MD5String(Text);
}

void TPDFDocument::CalcFileKey() {
  const std::string User = PasswordBytes(FUserPassword);
  FOwnerValue = CalcOwnerValue(PasswordBytes(FOwnerPassword), User, FProtectionKeyLength);
  FFileKey = quillamy::CalcFileKey(User, FOwnerValue, FPermissions, FFileID, FProtectionKeyLength);
}

template <class F>
void TPDFDocument::OrAbort(F&& Step) {
  try {
    Step();
  } catch (...) {
    if (FGenerating) Abort();
    throw;
  }
}

void TPDFDocument::BeginDoc() {
  RaiseIfGenerating();
  Reset();
  CalcFileID();
  FPermissions = CalcPermissions(FProtectionKeyLength, FProtectionOptions);
  FOwnerValue.clear();
  FFileKey.clear();
  if (FProtectionEnabled) CalcFileKey();
  FStream = std::make_unique<TAtomicFileStream>(FFileName);
  FNoWorkers.clear();
  FGenerating = true;
  // A compressed file of version 1.5 also packs its small objects into compressed object
  // streams; readers of the older versions know neither them nor cross-reference streams.
  FObjectStreams = Compression == ctFlate && FVersion >= v15;
  OrAbort([this] {
    WriteLine(FVersion >= v15 ? "%PDF-1.5" : FVersion == v14 ? "%PDF-1.4" : "%PDF-1.3");
    WriteLine("%\xD2\xE5\xD1\xF2");
    FPageTreeNumber = NewObjectNumber();
    StartPage();
  });
}

void TPDFDocument::StartPage() {
  FCurrentPage = FPages.Add();
  FCurrentPage->CreateCanvas();
}

void TPDFDocument::NewPage() {
  RaiseIfNotGenerating();
  OrAbort([this] {
    // The threads start with the second page: a document of one page is finished on this
    // thread, as starting and ending them would cost it more than its page does. Room for two
    // pages per thread: enough to keep every thread fed, while each waiting page holds its
    // drawing.
    if (!FWorkers && PagesOnWorkers()) {
      try {
        FWorkers = std::make_unique<TPageWorkers>(FJobs, 2 * FJobs);
        FAwaitingFonts = std::make_shared<TPagesAwaitingFonts>();
      } catch (const std::system_error& E) {
        // No thread could start (the system's limit on threads or memory): the pages are
        // finished here, as with one job; the first page takes the turn it waited for.
        FNoWorkers = E.code().message();
        FCurrentPage->FinishDrawing();
        FCurrentPage->TakeTurn();
      }
    }
    if (FWorkers) {
      HandOver(Compression == ctFlate);
    } else {
      FCurrentPage->ClosePage();
      if (FOnePass)
        FCurrentPage->Save();
      else if (Compression == ctFlate)
        FCurrentPage->FinishContent();
    }
    StartPage();
  });
}

// Who converts a page: a pool thread ahead of the page's turn, or the lane in the turn when no
// pool thread has begun by then (the lane then never waits for a pool thread that is busy
// with other pages, or that skips its jobs after an error).
class TConversionClaim {
 public:
  // The pool thread's claim: false when the lane has taken the page already.
  bool TakeAhead() {
    std::lock_guard<std::mutex> G(FLock);
    if (FState != Open) return false;
    FState = Ahead;
    return true;
  }
  // Reopen: the conversion missed what an earlier page's turn makes, and the page may be
  // offered again.
  void FinishAhead(bool Reopen) {
    {
      std::lock_guard<std::mutex> G(FLock);
      FState = Reopen ? Open : Done;
    }
    FDone.notify_all();
  }
  // The lane's: waits for a conversion ahead that has begun.
  void TakeInTurn() {
    std::unique_lock<std::mutex> G(FLock);
    FDone.wait(G, [this] { return FState != Ahead; });
    FState = Done;
  }

 private:
  enum { Open, Ahead, Done } FState = Open;
  std::mutex FLock;
  std::condition_variable FDone;
};

void TPDFDocument::DrawCurrentPage(std::function<void(TMetafileCanvas& Canvas)> Draw) {
  RaiseIfNotGenerating();
  if (!FCurrentPage) return;
  if (!PagesOnWorkers()) {
    OrAbort([&] {
      if (TMetafileCanvas* Canvas = GetCanvas()) Draw(*Canvas);
    });
    return;
  }
  FCurrentPage->SetDrawing(std::move(Draw));
}

// Pages whose conversion ahead missed a font (or a request's answer) that an earlier page's
// turn makes: they wait here until a turn makes one, and are offered to the pool again then,
// side by side, rather than each converted in its own turn on the lane. At the start of a
// document every page misses the fonts the first page makes; converted in turn, the pages
// waiting meanwhile would be converted one after another while the pool stood idle.
class TPagesAwaitingFonts {
 public:
  using TWaiting = std::pair<TPDFPage*, std::shared_ptr<TConversionClaim>>;
  // How many turns have made a font so far.
  uint64_t Made() {
    std::lock_guard<std::mutex> G(FLock);
    return FMade;
  }
  // Keeps a page that missed; false, keeping nothing, when a turn has made a font since the
  // conversion began (Seen = Made() then): the page is to be offered again now.
  bool Keep(TWaiting Page, uint64_t Seen) {
    std::lock_guard<std::mutex> G(FLock);
    if (FMade != Seen) return false;
    FWaiting.push_back(std::move(Page));
    return true;
  }
  // A turn made a font: the pages kept so far, to be offered again.
  std::vector<TWaiting> FontMade() {
    std::lock_guard<std::mutex> G(FLock);
    ++FMade;
    std::vector<TWaiting> Pages;
    Pages.swap(FWaiting);
    return Pages;
  }

 private:
  std::mutex FLock;
  uint64_t FMade = 0;
  std::vector<TWaiting> FWaiting;
};

namespace {

// A pool thread's job: draws the page and converts it ahead of its turn, unless the lane has
// taken it. A page that misses what an earlier page's turn makes (the first pages all do) is
// kept until a turn makes a font, then offered again (and again while it misses and turns
// make fonts); a page that misses what only its own turn makes (a font it shows first, a
// picture) is left for the lane, which converts it in its turn.
void ConvertAhead(TPageWorkers& Workers, TPDFPage* Page, const std::shared_ptr<TConversionClaim>& Claim,
                  const std::shared_ptr<TPagesAwaitingFonts>& Awaiting) {
  const uint64_t Seen = Awaiting->Made();
  if (!Claim->TakeAhead()) return;
  bool Missed = false;
  {
    const TScopeGuard Finish([&] { Claim->FinishAhead(Missed); });
    Page->FinishDrawing();
    Missed = !Page->ConvertAhead();
  }
  if (Missed && !Awaiting->Keep({Page, Claim}, Seen))
    Workers.Parallel([&Workers, Page, Claim, Awaiting](TDeflater&) { ConvertAhead(Workers, Page, Claim, Awaiting); });
}

}  // namespace

size_t TPDFDocument::FontsMade() {
  std::lock_guard<std::mutex> G(FFontLock);
  return static_cast<size_t>(FFonts.Count()) + FFontAnswers.size();
}

void TPDFDocument::HandOver(bool Deflate) {
  TPDFPage* Page = FCurrentPage;
  // The job keeps the workers' address: Reset empties FWorkers before the workers' end waits
  // for the job that runs.
  TPageWorkers* Workers = FWorkers.get();
  auto Claim = std::make_shared<TConversionClaim>();
  std::shared_ptr<TPagesAwaitingFonts> Awaiting = FAwaitingFonts;
  // Most pages need nothing but fonts the pages before made: they are converted on the pool,
  // side by side, and the lane only hands their fonts' changes over in page order.
  // The page is drawn there too, when its drawing was left for later (DrawCurrentPage).
  Workers->Parallel([Workers, Page, Claim, Awaiting](TDeflater&) { ConvertAhead(*Workers, Page, Claim, Awaiting); });
  Workers->Ordered([this, Workers, Page, Deflate, Claim, Awaiting] {
    Claim->TakeInTurn();
    const size_t Fonts = FontsMade();
    Page->FinishDrawing();
    Page->SettleAhead();
    Page->TakeTurn();
    Page->ConvertDrawing();
    if (FontsMade() != Fonts)
      for (auto& Waiting : Awaiting->FontMade())
        Workers->Parallel([Workers, Waiting = std::move(Waiting), Awaiting](TDeflater&) {
          ConvertAhead(*Workers, Waiting.first, Waiting.second, Awaiting);
        });
    if (Deflate) Workers->Parallel([Page](TDeflater& Deflater) { Page->FinishContent(Deflater); });
  });
}

void TPDFDocument::FinishPages() {
  RaiseIfNotGenerating();
  if (FPagesFinished) return;
  OrAbort([this] {
    if (FWorkers) {
      // The last page is written as it stands; it needs no deflating in advance.
      HandOver(false);
      FWorkers->Wait();
    } else if (PagesOnWorkers()) {
      // A document of one page: no thread was started, its page takes its turn here.
      FCurrentPage->FinishDrawing();
      FCurrentPage->TakeTurn();
    }
    FPagesFinished = true;
  });
}

void TPDFDocument::EndDoc() {
  if (FGenerating) FinishPages();
  try {
    WriteDocument();
    // Nothing is left for the page threads: they end while the file goes to the disk.
    if (FWorkers) FWorkers->Stop();
    FStream->Commit();
  } catch (...) {
    if (FGenerating) Abort();
    throw;
  }
  // The page threads have been told to end; joining them hands their stacks back to the
  // system, which costs the caller milliseconds that can wait for the next generation or
  // the document's end (a publisher ending the process never pays them).
  std::unique_ptr<TPageWorkers> Ending = std::move(FWorkers);
  Reset();
  FEndedWorkers = std::move(Ending);
  FGenerating = false;
  if (AutoLaunch && OnAutoLaunch) {
    try {
      OnAutoLaunch(FFileName);
    } catch (const std::exception&) {
      // Opening the file is a convenience; the file is written whatever happens here.
      ReportSwallowed(std::current_exception(), "open the PDF");
    }
  }
}

void TPDFDocument::Abort() {
  RaiseIfNotGenerating();
  // Dropping the stream deletes the partial file; a file that was already there before
  // BeginDoc is left as it was.
  Reset();
  FGenerating = false;
}

TPDFPage* TPDFDocument::GetPage(int Index) {
  RaiseIfNotGenerating();
  if (FOnePass) throw TPDFException("Cannot access to page in One Pass mode");
  if (Index < 0 || Index >= FPages.Count()) throw TPDFException("Out of range");
  // A page handed to the workers is theirs until they are done with it.
  if (FWorkers) FWorkers->Wait();
  return FPages.GetPage(Index);
}

int TPDFDocument::AddImage(std::unique_ptr<TPDFImage> Image) {
  RaiseIfNotGenerating();
  return FImages.Add(std::move(Image));
}

int TPDFDocument::AddImage(const TImageSource& Image, TImageCompression Compression, int MaskIndex, bool IsMask,
                           TColor TransparentColor) {
  RaiseIfNotGenerating();
  const TPDFImageXObject* Mask = nullptr;
  if (MaskIndex >= 0 && MaskIndex < FImages.Count()) Mask = dynamic_cast<const TPDFImageXObject*>(FImages[MaskIndex]);
  std::unique_ptr<TPDFImageXObject> New = TPDFImageXObject::Create(Image, TransparentColor, IsMask, MaskIndex, Mask,
                                                                   FImages.Count(), JPEGQuality, Compression);
  // A picture drawn many times (a tiled background) is one image in the file.
  if (auto It = FImageKeys.find(New->Key()); It != FImageKeys.end()) return It->second;
  New->Name = "Im" + std::to_string(FImages.Count());
  const std::string Key = New->Key();
  const int Index = FImages.Add(std::move(New));
  FImageKeys.emplace(Key, Index);
  return Index;
}

int TPDFDocument::AddImage(const TGraphic& Image, TImageCompression Compression, int MaskIndex, bool IsMask,
                           TColor TransparentColor) {
  TImageSource Source;
  if (const auto* Bitmap = dynamic_cast<const TBitmap*>(&Image)) {
    Source.Bitmap = &Bitmap->Pixels();
    Source.BitmapTransparentColor = Bitmap->GetTransparentColor();
  } else if (const auto* Jpeg = dynamic_cast<const TJPEGImage*>(&Image)) {
    Source.Jpeg = &Jpeg->Data();
  }
  return AddImage(Source, Compression, MaskIndex, IsMask, TransparentColor);
}

TPDFAction* TPDFDocument::AddAction(std::unique_ptr<TPDFAction> Action) {
  RaiseIfNotGenerating();
  // The action arrives owned, so no earlier one is it: no search (a search per link made many
  // links cost the square of their number).
  TPDFAction* Raw = Action.get();
  FActions.Add(std::move(Action));
  if (Raw->ObjectNumber <= 0) Raw->ObjectNumber = NewObjectNumber();
  return Raw;
}

}  // namespace quillamy
