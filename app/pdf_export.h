// "Save as PDF": the render pass that paginates the document for the PDF page's printable area
// (with a layout of its own, so the document's layout stays as it is), draws every page on the page's metafile canvas,
// turns every drawn hyperlink into a link annotation, and ends the PDF document.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commands/print_actions.h"
#include "platform/base/geometry.h"

namespace quillamy {

class TBVpdfoptions;
class TCanvas;
class TCustomRVData;
class TDocumentSession;
class TRVDialogRunner;
class TPDFDocument;
class TMetafileCanvas;
class TPDFPage;
struct TPrintableArea;
struct TRVShrunkTable;
class TProgressHost;
class TShellHost;
class TStream;

// Millimetres as PDF drawing units at Resolution: MulDiv(Millimetres, Resolution * 5, 127),
// halves away from zero; EIntOverflow when Resolution * 5 does not fit 32 bits.
int MmToPdfUnits(int Millimetres, int Resolution);

// What the pass needs of the layout's report helper. The layout library implements it; tests
// use a stand-in.
class TPdfReportHelper {
 public:
  virtual ~TPdfReportHelper() = default;
  // Gives the helper Session's document to paginate with a layout of its own: the session's
  // items and style sheet are shared, not copied, and nothing of them changes. The session
  // must stay as it is until the pass has ended.
  virtual void ShareDocument(TDocumentSession& Session) = 0;
  // Lets go of the shared document and its pages (called when the pass ends, however).
  virtual void ReleaseDocument() {}
  // Prepares formatting for Canvas (the reference device of the PDF pages) and a text Width in
  // drawing units.
  virtual void Init(TCanvas& Canvas, int Width) = 0;
  // Drawing units right of the text width up to the page's edge, set before Init: a table of
  // the document that would pass the page's edge is fitted to the text width. Negative: tables
  // keep their widths.
  int TableRoom = -1;
  // Drawing units left of the text width up to the page's edge, set before Init: lines of
  // negative indents reach no further. Negative: the text width's edge.
  int LeftRoom = -1;
  // The height of the pages in drawing units, set before Init: a picture taller than a page's
  // text area is laid out scaled down to it. Negative: pictures keep their heights.
  int PictureHeight = -1;
  // Formats the next page of at most Height drawing units; false when nothing is left.
  virtual bool FormatNextPage(int Height) = 0;
  virtual int GetPagesCount() = 0;
  // Draws page PageNo (from 1) on Canvas with its origin at the canvas's viewport origin, and
  // calls OnDrawHyperlink for each hyperlink drawn (rectangle in the same coordinates), on the
  // thread that draws.
  virtual void DrawPage(int PageNo, TCanvas& Canvas, bool Preview, int Height) = 0;
  // Whether, once every page is formatted, DrawPage may be called for several pages at once on
  // several threads (and nothing else meanwhile): false when something the pages draw cannot
  // be shared by threads (a handler set by a caller, a picture drawn on more than one page).
  virtual bool CanDrawPagesAtOnce() { return false; }
  // The tables of the pages drawn scaled down, too wide for them even at their narrowest; asked
  // once the document is paginated. None by default.
  virtual std::vector<TRVShrunkTable> ShrunkTables();

  std::function<void(TCustomRVData* RVData, int ItemNo, const TRect& R)> OnDrawHyperlink;
  // Called for each checkpoint drawn, at its place in the same coordinates.
  std::function<void(TCustomRVData* RVData, int ItemNo, int X, int Y)> OnDrawCheckpoint;
};

// The report helper of the layout library, registered by it; null while none is registered
// (the program cannot paginate then). Tests register stand-ins and reset with nullptr.
using TPdfReportHelperFactory = std::function<std::unique_ptr<TPdfReportHelper>()>;
void SetPdfReportHelperFactory(TPdfReportHelperFactory Factory);
std::unique_ptr<TPdfReportHelper> CreatePdfReportHelper();

// The English texts of a page setup that leaves no room; the language file may replace them.
inline constexpr const char* DefaultHMarginTooBig = "Horizontal margins are too large";
inline constexpr const char* DefaultVMarginTooBig = "Vertical margins are too large";
inline constexpr const char* DefaultNegativeMargin = "Margins cannot be negative";

class TPdfExportDriver {
 public:
  // Shell may be null: then no file is ever opened.
  TPdfExportDriver(TBVpdfoptions& Options, TProgressHost& Progress, TRVDialogRunner& Messages, TShellHost* Shell);

  // The pass. Answers true when the file was written. A refused pass (margins too large or negative, a
  // protected document without its passwords) shows its message, leaves no file and answers
  // false. Any exception ends the pass with the generation abandoned (no file, the previous
  // file of that name untouched, the PDF document idle) and goes on to the caller.
  bool RenderDocumentToPdf(TDocumentSession& Session, TPdfReportHelper& Helper, const std::filesystem::path& FileName);

  // A header line above and a footer line below the printable area of every page, as printing
  // draws them (not owned; null: none). "&p" counts from FirstPageNumber.
  const THFInfo* Header = nullptr;
  const THFInfo* Footer = nullptr;
  int FirstPageNumber = 1;

  // The folder the PDF will be read from. A link to a file in it or below it is written relative
  // to it, so that the PDF and its files can move together; other file links stay as they are.
  // Unset: the folder of the file the pass writes; empty: none (the PDF goes to a stream).
  std::optional<std::filesystem::path> LinkFolder;
  // The folder of the document the links were written for: a relative file link is joined to
  // it first. Empty: none (the link stays relative, to the PDF).
  std::filesystem::path DocumentFolder;

  // The process ends right after a pass that succeeds: the layout of its pages is left to the
  // system instead of being taken apart line by line (milliseconds at thousands of pages).
  bool ProcessEndsAfter = false;

  // What the last pass drew that a reader may not see (tables scaled down below a readable
  // size, letters outside the page or their clip), one line a kind; empty when all is seen.
  std::vector<std::string> Warnings;

  // The margins of the current pass in drawing units.
  int PdfLeftMargin = 0;
  int PdfTopMargin = 0;

  // Texts from the language file.
  std::u16string MsgHMarginTooBig = u"Horizontal margins are too large";
  std::u16string MsgVMarginTooBig = u"Vertical margins are too large";
  // Text placed outside the page is never what a document meant.
  std::u16string MsgNegativeMargin = u"Margins cannot be negative";
  std::u16string MsgOpenCreatedDocument = u"Would do you like open created document to view it?";
  // Under the question, after an empty line (empty: none): the answer is kept, and where it changes.
  std::u16string MsgOpenCreatedDocumentNote =
      u"Your answer is kept: \"Auto launch created document\" in Program settings changes it.";
  std::u16string MsgPasswordsMissing =
      u"This document is protected, but its passwords are not kept in its project file. Enter the passwords "
      u"again before publishing it.";

  // The status texts of the pass.
  static constexpr const char* FormattingText = "Formatting...";
  static constexpr const char* CreatingText = "Creating PDF...";

 private:
  // What the pass keeps of the page being drawn on a thread (pages may be drawn side by side).
  struct TPendingLink {
    std::string URL;
    TRect Rect;
  };
  struct TDrawnPage {
    TPDFPage* Page = nullptr;
    // The parts of a link that one line draws one by one (a justified line draws it word by
    // word) become one annotation: the link drawn last, as its parts come.
    std::optional<TPendingLink> Link;
  };
  // The page this pass draws on the calling thread; null outside a page's drawing.
  TDrawnPage* DrawnPage() const;
  // Draws page PageNo of Count with its links, destinations, header and footer; the letters it
  // draws where no reader sees them go to HiddenLetters_.
  void DrawPdfPage(TPdfReportHelper& Helper, TPDFPage& Page, TMetafileCanvas& Canvas, int PageNo, int Count,
                   const TPrintableArea& Area);
  void DrawHyperlink(TCustomRVData* RVData, int ItemNo, const TRect& R);
  // Writes the link being gathered as one annotation.
  static void FlushLink(TDrawnPage& Drawn);

  TBVpdfoptions& Options_;
  TProgressHost& Progress_;
  TRVDialogRunner& Messages_;
  TShellHost* Shell_;
  // The checkpoint names of the document being published: a "#name" link jumps there.
  std::set<std::string> Checkpoints_;
  // LinkFolder and DocumentFolder of the current pass, absolute and with a trailing slash;
  // empty: none.
  std::string LinkFolder_, DocumentFolder_;
  // The date and time "&d" and "&t" show on every page of the current pass; the pages only
  // read it, also when they are drawn on the page workers.
  THFMoment Moment_;
  // The letters each page of the current pass draws where no reader sees them, by page; each
  // page's drawing (maybe on a page worker) writes its own.
  std::vector<int64_t> HiddenLetters_;
};

// The target a link gets in a file read from OutputFolder (a PDF, an HTML page, an RTF file) for
// a document's link Target. A relative file name is joined to DocumentFolder; a local file then
// in OutputFolder or below it is named relative to OutputFolder; anything else stays as it is.
// Both folders as LinkFolderName gives them, or empty.
std::string LinkTargetFor(const std::string& Target, const std::string& DocumentFolder,
                          const std::string& OutputFolder);
// The URI a PDF link action gets for a link's target as LinkTargetFor gives it: a local file
// named by its full path becomes a file: URI ("/home/u/a b.txt" -> "file:///home/u/a b.txt"; the
// PDF writer percent-encodes the blank); names relative to the PDF and addresses stay as they are.
std::string LinkActionURI(const std::string& Target);
// Folder made absolute and normal, with a trailing slash ("" stands for the current folder);
// empty when it cannot be made absolute.
std::string LinkFolderName(const std::filesystem::path& Folder);

// Printable width and height of a page of Session's PDF settings in drawing units (the page's
// size less the four margins); the pass refuses either under MinPrintableSize. A negative margin
// is -1 here and a margin beyond the page is the page's size plus one, both refused by the pass.
struct TPrintableArea {
  int Left, Top, Right, Bottom, Width, Height;
};
inline constexpr int MinPrintableSize = 50;
// Why the pass refuses an area (the English texts), or null when it leaves room.
const char* MarginRefusal(const TPrintableArea& A);
// Gives Page the session's size kind (or user-defined size) and orientation.
void SizePage(TPDFPage& Page, const TDocumentSession& Session);
TPrintableArea PrintableArea(TDocumentSession& Session, const TPDFPage& Page);
// The printable width of the session's PDF pages in pixels of ScreenPixelsPerInch (0 when the
// margins leave nothing): how wide new content may be without the page cutting it off.
int32_t PrintableWidthOnScreen(TDocumentSession& Session, int ScreenPixelsPerInch);

}  // namespace quillamy
