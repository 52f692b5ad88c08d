/*
 * Collects one page's operators, links and resources and writes them as PDF objects. Sizes are
 * kept in points and scaled to the document's resolution. When pages are made on workers, work
 * that needs the document's numbering waits in a queue until TakeTurn runs it, which has to happen
 * before Save. FinishContent can close and deflate the content early, and Content opens it again.
 * Save writes the resources, then the content, then the page object that refers to both.
 */
#include "pdf/pdf_page.h"

#include <algorithm>

#include "pdf/compression_stream.h"
#include "pdf/pdf_action.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font_ledger.h"
#include "pdf/pdf_resource.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/link_targets.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"

namespace quillamy {

namespace {

// Whole points, 72 to the inch: Letter is 8.5 * 72 = 612 by 11 * 72 = 792. The index is the kind,
// and PageSizeInfo answers an unknown kind with entry 0.
constexpr TPageSizeInfo PageSizes[PageSizeKindCount] = {
    {"UserDefined", 0, 0}, {"Letter", 612, 792},     {"A4", 595, 842},     {"A3", 842, 1190},   {"Legal", 612, 1008},
    {"B5", 516, 728},      {"C5", 459, 649},         {"8x11", 595, 792},   {"B4", 728, 1031},   {"A5", 419, 595},
    {"Folio", 612, 936},   {"Executive", 522, 756},  {"EnvB4", 728, 1031}, {"EnvB5", 499, 708}, {"EnvC6", 323, 459},
    {"EnvDL", 312, 623},   {"EnvMonarch", 279, 540}, {"Env9", 279, 639},   {"Env10", 297, 684}, {"Env11", 324, 747}};

std::string Ref(int Number) { return std::to_string(Number) + " 0 R"; }

}  // namespace

const TPageSizeInfo& PageSizeInfo(int Kind) { return PageSizes[Kind >= 0 && Kind < PageSizeKindCount ? Kind : 0]; }

TPDFPage::TPDFPage(TPDFDocument* Document) : FDocument(Document) {
  // On workers, numbers are given out on the ordered lane: the page's number comes in its turn,
  // after what earlier pages' conversions numbered, as it does when everything runs here.
  FDeferToTurn = Document->PagesOnWorkers();
  AtTurn([this] { ObjectNumber = FDocument->NewObjectNumber(); });
  FResolution = Document->Resolution();
  FScale = FResolution / 72.0;
  // The "Q" added when the content is closed matches this one. It counts as depth 1, where the
  // GRestore loops stop.
  AppendOperator("q");
  FDepth = 1;
}

TPDFPage::~TPDFPage() {
  EndText();
  FreeCanvas();
}

void TPDFPage::SetSize(int Kind) {
  if (FDrawingBegun) throw TPDFException("Page in progress");
  FSize = Kind;
  // Kind 0 keeps the current points. The table's sizes are upright, so the orientation is applied
  // again afterwards.
  if (Kind >= 1 && Kind < PageSizeKindCount) {
    FWidthPt = PageSizes[Kind].Width;
    FHeightPt = PageSizes[Kind].Height;
  }
  SetOrientation(FOrientation);
}

void TPDFPage::SetOrientation(int Value) {
  if (FDrawingBegun) throw TPDFException("Page in progress");
  FOrientation = Value;
  // 0 is upright, 1 is lying: under 1, A4 turns from 595 x 842 into 842 x 595. Comparing the sides
  // first keeps a repeated call from turning them back.
  if (Value == 0 && FHeightPt < FWidthPt) std::swap(FWidthPt, FHeightPt);
  if (Value == 1 && FWidthPt < FHeightPt) std::swap(FWidthPt, FHeightPt);
  // The metafile follows, so that a landscape page is not drawn on a portrait picture.
  ResizeCanvas();
}

void TPDFPage::SetUserSize(int WidthPt, int HeightPt) {
  if (FDrawingBegun) throw TPDFException("Page in progress");
  FSize = 0;
  // The order of the arguments does not matter: 800 by 400 is stored as 400 by 800, and
  // SetOrientation swaps it back when the orientation is 1.
  FWidthPt = std::min(WidthPt, HeightPt);
  FHeightPt = std::max(WidthPt, HeightPt);
  SetOrientation(FOrientation);
}

// At a resolution of 96, A4's 595 points give 595 * 96 / 72 = 793.33, so 793.
int TPDFPage::Width() const { return Round32(FWidthPt * FScale); }
int TPDFPage::Height() const { return Round32(FHeightPt * FScale); }

void TPDFPage::AtTurn(std::function<void()> Work) {
  if (FDeferToTurn)
    FTurnWork.push_back(std::move(Work));
  else
    Work();
}

void TPDFPage::TakeTurn() {
  // Cleared first, because a queued AddURLLink calls itself again and would otherwise go back into
  // the queue. Work runs in the order it was queued, so the number asked for by the constructor is
  // there before a destination uses it.
  FDeferToTurn = false;
  std::vector<std::function<void()>> Work;
  Work.swap(FTurnWork);
  for (const auto& W : Work) W();
  // The links the turn made change no more: their objects' text is made here, on the lane
  // beside the drawing of later pages, rather than at the document's end on the calling thread.
  for (int I = 0; I < FAnnotations.Count(); ++I) FAnnotations[I]->Prepare();
}

TPDFActionAnnotation* TPDFPage::AddURLLink(const TRect& Rect, const std::string& URL) {
  // Refuse before anything is registered: a link without a target would be written as "/URI ()".
  if (URL.empty()) throw TPDFException("URL cannot be empty");
  if (IsScriptOrDataTarget(URL)) return nullptr;
  // A null result can thus mean a refused target or a link made later. The lambda copies its
  // arguments, as the caller's may be gone by then.
  if (FDeferToTurn) {
    AtTurn([this, Rect, URL] { AddURLLink(Rect, URL); });
    return nullptr;
  }
  TPDFActionAnnotation* Link = TPDFActionAnnotation::Create(this);
  Link->SetBox(Rect);
  auto Action = std::make_unique<TPDFURLAction>();
  Action->SetURL(URL);
  Link->SetAction(std::move(Action));
  // No visible border; the array needs its three numbers even then.
  Link->FBorder = "[0 0 0]";
  return Link;
}

TPDFActionAnnotation* TPDFPage::AddGoToLink(const TRect& Rect, const std::string& Name) {
  if (Name.empty()) throw TPDFException("Destination cannot be empty");
  if (FDeferToTurn) {
    AtTurn([this, Rect, Name] { AddGoToLink(Rect, Name); });
    return nullptr;
  }
  auto Action = std::make_unique<TPDFGoToAction>();
  Action->SetDestination(Name);
  TPDFActionAnnotation* Link = TPDFActionAnnotation::Create(this);
  Link->SetBox(Rect);
  Link->SetAction(std::move(Action));
  Link->FBorder = "[0 0 0]";
  return Link;
}

void TPDFPage::AddDestination(const std::string& Name, int X, int Y) {
  if (FDeferToTurn) {
    AtTurn([this, Name, X, Y] { AddDestination(Name, X, Y); });
    return;
  }
  // The text holds this page's object number, which is why the call waits for the turn. The
  // closing null leaves the reader's zoom unchanged.
  FDocument->AddDestination(Name, "[" + std::to_string(ObjectNumber) + " 0 R /XYZ " +
                                      std::to_string(Round32(ToPdfX(X))) + " " + std::to_string(Round32(ToPdfY(Y))) +
                                      " null]");
}

void TPDFPage::UseFont(TPDFResourceObject* Font) {
  for (TPDFResourceObject* F : FUsedFonts)
    if (F == Font) return;
  FUsedFonts.push_back(Font);
}

void TPDFPage::NumberResources() {
  // Pages share fonts and images, so the first page to need one numbers the font or writes the
  // image. An image is a whole object, so this must run before the page opens one of its own.
  for (TPDFResourceObject* F : FUsedFonts)
    if (F->Used && F->ObjectNumber <= 0) F->ObjectNumber = FDocument->NewObjectNumber();
  for (int I : FUsedImages) {
    TPDFImage* Image = FDocument->Image(I);
    if (!Image->Written) Image->Save(*FDocument);
  }
}

void TPDFPage::CloseContent() {
  while (FDepth > 1) GRestore();
  EndText();
  AppendOperator("Q");
  ++FRestoreCount;
  // "Q" brings back the earlier dash, so the remembered one no longer holds. The flush matters to
  // FinishContent, which reads FContent directly.
  FCurrentDash.clear();
  FlushPendingText();
}

void TPDFPage::FinishContent() {
  FinishContent([this](const std::string& Bytes) { return FDocument->DeflateBytes(Bytes); });
}

void TPDFPage::FinishContent(TDeflater& Deflater) {
  FinishContent([&Deflater](const std::string& Bytes) { return Deflater.Compress(Bytes); });
}

void TPDFPage::FinishContent(const std::function<std::string(const std::string&)>& Deflate) {
  if (FContentFinished) return;
  CloseContent();
  // ReopenContent needs the plain length to inflate the text again.
  FFinishedLength = FContent.size();
  FDeflatedContent = Deflate(FContent);
  // The deflater hands the bytes over at their own size: only they wait for the end of the file.
  std::string().swap(FContent);
  FContentFinished = true;
}

void TPDFPage::ReopenContent() {
  FContentFinished = false;
  // The 3 bytes cut off below are "Q" and its CR LF. FContent may hold operators added since the
  // closing, so they are put after the old text.
  std::string Text = InflateBytes(FDeflatedContent, FFinishedLength);
  std::string().swap(FDeflatedContent);
  // The closing "Q" goes: the page is drawn on again at the depth it was closed at.
  Text.resize(Text.size() - 3);
  --FRestoreCount;
  Text += FContent;
  FContent.swap(Text);
}

void TPDFPage::Save() {
  // The resources are numbered before the content stream, whether or not it is finished.
  if (!FContentFinished) {
    while (FDepth > 1) GRestore();
  }
  NumberResources();
  FResourcesNumber = FDocument->NewObjectNumber();
  FContentNumber = FDocument->NewObjectNumber();
  // The rest of CloseContent's steps, without the flush, which WriteContentStream does.
  if (!FContentFinished) {
    EndText();
    AppendOperator("Q");
    ++FRestoreCount;
    FCurrentDash.clear();
  }

  for (int I = 0; I < FAnnotations.Count(); ++I) FAnnotations[I]->Save();

  TPDFDocument& D = *FDocument;
  D.StartObject(FResourcesNumber);
  D.WriteString(" /ProcSet [/PDF ");
  if (ProcSetText) D.WriteString("/Text ");
  if (ProcSetImageB) D.WriteString("/ImageB ");
  if (ProcSetImageC) D.WriteString("/ImageC ");
  D.WriteLine("]");
  bool AnyFont = false;
  // Fonts not marked Used got no number from NumberResources, so they are left out here.
  for (const TPDFResourceObject* F : FUsedFonts) AnyFont = AnyFont || F->Used;
  if (AnyFont) {
    D.WriteLine("/Font <<");
    for (const TPDFResourceObject* F : FUsedFonts)
      if (F->Used) D.WriteLine("/" + F->ResourceName() + " " + Ref(F->ObjectNumber));
    D.WriteLine(">>");
  }
  if (!FUsedImages.empty()) {
    D.WriteLine(" /XObject <<");
    for (int I : FUsedImages) {
      const TPDFImage* Image = D.Image(I);
      D.WriteLine("/" + Image->ResourceName() + " " + Ref(Image->ObjectNumber));
    }
    D.WriteLine(">>");
  }
  D.EndDictionary();
  D.EndObject();

  WriteContentStream();

  D.StartObject(ObjectNumber);
  D.WriteLine("/Type /Page");
  D.WriteLine("/Parent " + Ref(D.PageTreeNumber()));
  D.WriteLine("/Resources " + Ref(FResourcesNumber));
  D.WriteLine("/Contents [" + Ref(FContentNumber) + "]");
  D.WriteLine("/MediaBox [0 0 " + std::to_string(FWidthPt) + " " + std::to_string(FHeightPt) + "]");
  if (FAnnotations.Count() > 0) {
    D.WriteLine("/Annots [");
    for (int I = 0; I < FAnnotations.Count(); ++I) D.WriteLine(Ref(FAnnotations[I]->ObjectNumber));
    D.WriteLine("]");
  }
  D.EndDictionary();
  D.EndObject();
}

std::vector<std::string> TPDFPage::Content() {
  // Reading a finished page leaves it open again. A line end at the very end of the text adds no
  // empty line.
  if (FContentFinished) ReopenContent();
  FlushPendingText();
  std::vector<std::string> Lines;
  for (size_t At = 0; At < FContent.size();) {
    size_t End = FContent.find("\r\n", At);
    if (End == std::string::npos) End = FContent.size();
    Lines.push_back(FContent.substr(At, End - At));
    At = End + 2;
  }
  return Lines;
}

void TPDFPage::WriteContentStream() {
  // Finished content is deflated already and goes out as it stands; open content still needs its
  // pending text flushed and is compressed as the document asks.
  if (FContentFinished) {
    FDocument->WriteDeflatedStreamObject(FContentNumber, FDeflatedContent);
    std::string().swap(FDeflatedContent);
    FContentFinished = false;
    return;
  }
  FlushPendingText();
  std::string Text;
  Text.swap(FContent);
  FDocument->WriteStreamObject(FContentNumber, Text, FDocument->Compression == ctFlate);
}

TPDFPage* TPDFPages::Add() {
  // Queued work holds the page's address, so the page lives on the heap, where it stays put.
  FPages.Add(std::make_unique<TPDFPage>(FDocument));
  return FPages.Last();
}

}  // namespace quillamy
