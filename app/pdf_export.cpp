#include "app/pdf_export.h"

#include <algorithm>
#include <cmath>

#include "app/document_session.h"
#include "app/program_options.h"
#include "app/shell_utils.h"
#include "app/ui_hosts.h"
#include "commands/print_actions.h"
#include "model/rv_data.h"
#include "model/rv_item.h"
#include "model/rv_str_funcs.h"
#include "model/rv_unicode.h"
#include "pdf/pdf_document.h"
#include "platform/base/arith.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/base/thread_scope.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/metafile_canvas.h"
#include "tables/rv_table_print.h"

namespace quillamy {

namespace fs = std::filesystem;

namespace {
TPdfReportHelperFactory& Factory() {
  static TPdfReportHelperFactory F;
  return F;
}

// The names of the checkpoints of Data and of the documents inside its items (table cells).
void CollectCheckpoints(const TCustomRVData& Data, std::set<std::string>& Names) {
  for (const TRVCPInfo* C = Data.FirstCheckpoint(); C; C = C->Next)
    if (!C->Name.empty()) Names.insert(C->Name);
  for (int I = 0; I < Data.GetItemCount(); ++I) {
    TCustomRVItemInfo* Item = Data.GetItem(I);
    std::unique_ptr<TRVStoreSubRVData> Store;
    for (TCustomRVData* Sub = Item->GetSubRVData(Store, 0); Sub; Sub = Item->GetSubRVData(Store, 4))
      CollectCheckpoints(*Sub, Names);
  }
}
}  // namespace

std::vector<TRVShrunkTable> TPdfReportHelper::ShrunkTables() { return {}; }

namespace {

// Text drawn smaller than this (points) is too small to read.
constexpr double ReadableTextSize = 4;

// V with one decimal ("2.5"), as the messages give sizes.
std::string OneDecimal(double V) {
  const long Tenths = std::lround(V * 10);
  return std::to_string(Tenths / 10) + "." + std::to_string(Tenths % 10);
}

// What the pass says of the tables it drew scaled down so far that their text cannot be read:
// nothing when there is none.
std::optional<std::string> SmallTablesWarning(const std::vector<TRVShrunkTable>& Tables) {
  int Count = 0, First = 0;
  double Least = 1, Smallest = 0;
  for (const TRVShrunkTable& T : Tables) {
    const double Shown = T.SmallestText * T.Scale;
    if (T.SmallestText <= 0 || Shown >= ReadableTextSize) continue;
    if (Count++ == 0) {
      First = T.Page;
      Least = T.Scale;
      Smallest = Shown;
    }
    Least = std::min(Least, T.Scale);
    Smallest = std::min(Smallest, Shown);
  }
  if (Count == 0) return std::nullopt;
  const std::string Percent = std::to_string(std::max(1L, std::lround(Least * 100))) + " %";
  const std::string Points = OneDecimal(Smallest) + " pt";
  if (Count == 1)
    return "a table too wide for the page is shown at " + Percent + " of its size, its text down to " + Points +
           ", too small to read (page " + std::to_string(First) + ")";
  return std::to_string(Count) + " tables too wide for the page are shown at as little as " + Percent +
         " of their size, their text down to " + Points + ", too small to read (the first on page " +
         std::to_string(First) + ")";
}

// What the pass says of the letters its pages drew where no reader sees them.
std::optional<std::string> HiddenLettersWarning(const std::vector<int64_t>& ByPage) {
  int64_t Count = 0;
  size_t First = 0;
  for (size_t P = ByPage.size(); P-- > 0;)
    if (ByPage[P] > 0) {
      Count += ByPage[P];
      First = P + 1;
    }
  if (Count == 0) return std::nullopt;
  return std::to_string(Count) + (Count == 1 ? " letter is" : " letters are") +
         " drawn outside the page or outside the cell that holds them, where no reader sees them (the first on page " +
         std::to_string(First) + ")";
}

}  // namespace

void SetPdfReportHelperFactory(TPdfReportHelperFactory F) { Factory() = std::move(F); }
std::unique_ptr<TPdfReportHelper> CreatePdfReportHelper() { return Factory() ? Factory()() : nullptr; }

int MmToPdfUnits(int Millimetres, int Resolution) { return MulDiv(Millimetres, CheckedMul(Resolution, 5), 127); }

namespace {
// A margin comes from a file and may be any 32-bit number. Below zero it is -1; beyond the page
// (or beyond 32 bits, where MulDiv answers -1) it is held just past the page. Either is refused
// by the pass, and the sums of two margins cannot overflow. The twips the document stated
// place it finer while the millimetres are still theirs.
int MarginUnits(int32_t Millimetres, int32_t StatedTw, int Resolution, int PageSize) {
  if (Millimetres < 0) return -1;
  const int Units = StatedTw > 0 && TwipsToMM(StatedTw) == Millimetres ? MulDiv(StatedTw, Resolution, 1440)
                                                                       : MmToPdfUnits(Millimetres, Resolution);
  return Units < 0 || Units > PageSize ? PageSize + 1 : Units;
}
}  // namespace
void SizePage(TPDFPage& Page, const TDocumentSession& Session) {
  Page.SetSize(Session.PageSizeKind);
  if (Session.PageSizeKind == 0 && Session.UserPageWidthMM > 0 && Session.UserPageHeightMM > 0)
    Page.SetUserSize(MulDiv(Session.UserPageWidthMM, 720, 254), MulDiv(Session.UserPageHeightMM, 720, 254));
  Page.SetOrientation(Session.PageOrientation);
}

TPrintableArea PrintableArea(TDocumentSession& Session, const TPDFPage& Page) {
  const int Resolution = Page.Resolution();
  TPrintableArea A;
  // 0 where the document stated no margin.
  const TDocumentSession::TStatedMargins Tw = Session.StatedMarginsTw.value_or(TDocumentSession::TStatedMargins{});
  A.Left = MarginUnits(Session.LeftMargin, Tw.Left, Resolution, Page.Width());
  A.Top = MarginUnits(Session.TopMarginMM, Tw.Top, Resolution, Page.Height());
  A.Right = MarginUnits(Session.RightMargin, Tw.Right, Resolution, Page.Width());
  A.Bottom = MarginUnits(Session.BottomMarginMM, Tw.Bottom, Resolution, Page.Height());
  A.Width = Page.Width() - (A.Left + A.Right);
  A.Height = Page.Height() - (A.Top + A.Bottom);
  return A;
}

int32_t PrintableWidthOnScreen(TDocumentSession& Session, int ScreenPixelsPerInch) {
  // A page of a scratch document: measuring leaves the session's own PDF document untouched.
  const int Resolution = Session.PDF().Resolution();
  // A resolution the export would refuse gives no page to measure.
  if (Resolution < TPDFDocument::MinResolution || Resolution > TPDFDocument::MaxResolution) return 0;
  TPDFDocument Scratch;
  Scratch.SetResolution(Resolution);
  TPDFPage Page(&Scratch);
  SizePage(Page, Session);
  const TPrintableArea A = PrintableArea(Session, Page);
  if (A.Width <= 0 || A.Left < 0 || A.Right < 0) return 0;
  return std::max(MulDiv(A.Width, ScreenPixelsPerInch, Page.Resolution()), 0);
}

const char* MarginRefusal(const TPrintableArea& A) {
  if (A.Left < 0 || A.Top < 0 || A.Right < 0 || A.Bottom < 0) return DefaultNegativeMargin;
  if (A.Width < MinPrintableSize) return DefaultHMarginTooBig;
  if (A.Height < MinPrintableSize) return DefaultVMarginTooBig;
  return nullptr;
}

TPdfExportDriver::TPdfExportDriver(TBVpdfoptions& Options, TProgressHost& Progress, TRVDialogRunner& Messages,
                                   TShellHost* Shell)
    : Options_(Options), Progress_(Progress), Messages_(Messages), Shell_(Shell) {}

TPdfExportDriver::TDrawnPage* TPdfExportDriver::DrawnPage() const { return TThreadScope<TDrawnPage>::Find(this); }

void TPdfExportDriver::DrawPdfPage(TPdfReportHelper& Helper, TPDFPage& Page, TMetafileCanvas& Canvas, int PageNo,
                                   int Count, const TPrintableArea& Area) {
  TThreadScope<TDrawnPage> Drawn(this, TDrawnPage{&Page, std::nullopt});
  Canvas.CountHiddenLetters();
  Canvas.SetViewportOrgEx(PdfLeftMargin, PdfTopMargin);
  Helper.DrawPage(PageNo, Canvas, false, Area.Height);
  FlushLink(Drawn.Value());
  const TRect R{0, 0, Area.Width, Area.Height};
  if (Header) DrawHeaderFooter(*Header, true, Canvas, PageNo, Count, FirstPageNumber, R, Moment_);
  if (Footer) DrawHeaderFooter(*Footer, false, Canvas, PageNo, Count, FirstPageNumber, R, Moment_);
  if (PageNo >= 1 && static_cast<size_t>(PageNo) <= HiddenLetters_.size())
    HiddenLetters_[static_cast<size_t>(PageNo - 1)] = Canvas.HiddenLetters();
}

void TPdfExportDriver::DrawHyperlink(TCustomRVData* RVData, int ItemNo, const TRect& R) {
  // A link without a target is none; one that cannot be written ends the pass.
  if (!RVData || ItemNo < 0 || ItemNo >= RVData->GetItemCount()) return;
  const TRVTag& Tag = RVData->GetItemTag(ItemNo);
  TDrawnPage* Drawn = DrawnPage();
  if (!Tag.IsString() || Tag.AsString().empty() || !Drawn) return;
  // "#name" is a place in this document: a jump when the document has that checkpoint, no
  // link at all otherwise (as a web address it would lead nowhere).
  if (Tag.AsString()[0] == '#' && !Checkpoints_.contains(Tag.AsString().substr(1))) return;
  // The link action takes UTF-8, as the program keeps targets; an older document's target
  // is in its code page.
  const std::string URL =
      Tag.AsString()[0] == '#'
          ? Tag.AsString()
          : LinkTargetFor(LinkTargetToUTF8(RVData->GetDefaultCodePage(), Tag.AsString()), DocumentFolder_, LinkFolder_);
  TRect Moved = R;
  OffsetRect(Moved, PdfLeftMargin, PdfTopMargin);
  if (Drawn->Link && Drawn->Link->URL == URL) {
    // The next part on the same line: it overlaps the gathered height by at least half the
    // smaller one and starts after it, no further than a line height away.
    TRect& P = Drawn->Link->Rect;
    const int Overlap = std::min(P.Bottom, Moved.Bottom) - std::max(P.Top, Moved.Top);
    const int Smaller = std::min(P.Bottom - P.Top, Moved.Bottom - Moved.Top);
    if (Overlap > 0 && 2 * Overlap >= Smaller && Moved.Left >= P.Left && Moved.Left - P.Right <= Smaller) {
      P = TRect{P.Left, std::min(P.Top, Moved.Top), std::max(P.Right, Moved.Right), std::max(P.Bottom, Moved.Bottom)};
      return;
    }
  }
  FlushLink(*Drawn);
  Drawn->Link = TPendingLink{URL, Moved};
}

void TPdfExportDriver::FlushLink(TDrawnPage& Drawn) {
  if (!Drawn.Link) return;
  const TPendingLink Link = std::move(*Drawn.Link);
  Drawn.Link.reset();
  // The page refuses a link without a target: such a link is not made.
  const bool Jump = Link.URL.starts_with('#');
  const std::string Target = Jump ? Link.URL.substr(1) : Link.URL;
  if (Target.empty()) return;
  if (Jump)
    Drawn.Page->AddGoToLink(Link.Rect, Target);
  else
    Drawn.Page->AddURLLink(Link.Rect, LinkActionURI(Target));
}

std::string LinkActionURI(const std::string& Target) {
  // Only a rooted local path ("/home/...", not "//host/..."): a viewer reads a bare path in a
  // URI action as an address of its own choosing, or not at all.
  if (Target.size() < 2 || Target[0] != '/' || Target[1] == '/') return Target;
  std::string URI = "file://";
  for (char C : Target) {
    // In a file name these are letters, in a URI the start of a fragment or a query.
    if (C == '#')
      URI += "%23";
    else if (C == '?')
      URI += "%3F";
    else
      URI += C;
  }
  return URI;
}

std::string LinkTargetFor(const std::string& Target, const std::string& DocumentFolder,
                          const std::string& OutputFolder) {
  // A file name without a scheme, a drive or an address (as the readers join to the document's
  // folder): the document's folder is where it lies.
  const bool Relative = !Target.empty() && Target[0] != '/' && Target[0] != '#' && Target[0] != '\\' &&
                        Target.find(':') == std::string::npos && !IsURL(Target) && !IsEmailAddress(Target);
  const std::string Full = Relative && !DocumentFolder.empty() ? DocumentFolder + Target : Target;
  // Only a rooted local path ("/home/...", not "//host/..."); "../" in it is resolved by its
  // words, as a viewer does.
  if (OutputFolder.empty() || Full.size() < 2 || Full[0] != '/' || Full[1] == '/') return Full;
  const std::string Normal = fs::path(Full).lexically_normal().string();
  if (Normal.size() <= OutputFolder.size() || Normal.compare(0, OutputFolder.size(), OutputFolder) != 0) return Full;
  return Normal.substr(OutputFolder.size());
}

std::string LinkFolderName(const fs::path& Folder) {
  std::error_code E;
  const fs::path Absolute = fs::absolute(Folder.empty() ? fs::path(".") : Folder, E).lexically_normal();
  return E ? std::string() : (Absolute / "").string();
}

bool TPdfExportDriver::RenderDocumentToPdf(TDocumentSession& Session, TPdfReportHelper& Helper,
                                           const fs::path& FileName) {
  TPDFDocument& PDF = Session.PDF();
  Warnings.clear();
  Progress_.ShowStatus(FormattingText);
  struct TRestore {
    TProgressHost& P;
    TPDFDocument& D;
    bool AutoLaunch;
    ~TRestore() {
      // Whatever happened, the document is idle again and the display restored.
      if (D.Generating()) D.Abort();
      // The program's option decides the launch of this pass only: the document keeps its own
      // flag, so that publishing changes nothing a save would write.
      D.AutoLaunch = AutoLaunch;
      D.OnAutoLaunch = nullptr;  // the shell belongs to this pass only
      P.HideProgress();
      P.SetBusyCursor(false);
    }
  } Restore{Progress_, PDF, PDF.AutoLaunch};

  if (Session.ProtectionPasswordsMissing()) {
    Messages_.MessageBox(MsgPasswordsMissing, Utf8ToUtf16(ApplicationTitle), mtError, mbOK);
    return false;
  }

  // The helper lays out the document's own items: a copy would hold all the text twice, and
  // one saved and read back could not hold what the readers accept but the copy's reader
  // refuses.
  Helper.ShareDocument(Session);
  struct TRelease {
    TPdfReportHelper& H;
    bool Leave = false;
    ~TRelease() {
      if (!Leave) H.ReleaseDocument();
    }
  } Release{Helper};

  if (Options_.FirstTimeExecute) {
    // The question stands for the automatic launch: its answer is that option from now on (the
    // settings dialog changes it), not for this one file only.
    const std::u16string Text = MsgOpenCreatedDocumentNote.empty()
                                    ? MsgOpenCreatedDocument
                                    : MsgOpenCreatedDocument + u"\n\n" + MsgOpenCreatedDocumentNote;
    const bool Yes = Messages_.MessageBox(Text, Utf8ToUtf16(ApplicationTitle), mtConfirmation, mbYesNo) == mrYes;
    Options_.ShowLaunchQuestion = Yes;
    Options_.AutoLaunch = Yes;
  }
  PDF.AutoLaunch = Options_.AutoLaunch && Shell_ != nullptr;
  if (Shell_) PDF.OnAutoLaunch = [Shell = Shell_](const fs::path& F) { ShellOpenFile(*Shell, F); };

  LinkFolder_ = !LinkFolder           ? LinkFolderName(FileName.parent_path())
                : LinkFolder->empty() ? ""
                                      : LinkFolderName(*LinkFolder);
  DocumentFolder_ = DocumentFolder.empty() ? "" : LinkFolderName(DocumentFolder);
  PDF.SetFileName(FileName);
  PDF.BeginDoc();
  // The current page stands for "page i" throughout: in one-pass mode earlier pages are gone
  // and may not be asked for.
  TPDFPage* First = PDF.CurrentPage();
  SizePage(*First, Session);
  const TPrintableArea A = PrintableArea(Session, *First);
  PdfLeftMargin = A.Left;
  PdfTopMargin = A.Top;
  const bool Negative = A.Left < 0 || A.Top < 0 || A.Right < 0 || A.Bottom < 0;
  if (Negative || A.Width < MinPrintableSize || A.Height < MinPrintableSize) {
    PDF.Abort();
    Messages_.MessageBox(Negative                     ? MsgNegativeMargin
                         : A.Width < MinPrintableSize ? MsgHMarginTooBig
                                                      : MsgVMarginTooBig,
                         Utf8ToUtf16(ApplicationTitle), mtError, mbOK);
    return false;
  }
  Progress_.SetBusyCursor(true);

  Helper.OnDrawHyperlink = [this](TCustomRVData* RVData, int ItemNo, const TRect& R) {
    DrawHyperlink(RVData, ItemNo, R);
  };
  Helper.OnDrawCheckpoint = [this](TCustomRVData* RVData, int ItemNo, int X, int Y) {
    const TRVCPInfo* C = RVData->GetItemCheckpoint(ItemNo);
    TDrawnPage* Drawn = DrawnPage();
    if (!C || C->Name.empty() || !Drawn) return;
    Drawn->Page->AddDestination(C->Name, CheckedAdd(X, PdfLeftMargin), CheckedAdd(Y, PdfTopMargin));
  };
  Checkpoints_.clear();
  CollectCheckpoints(Session.Document(), Checkpoints_);
  struct TUnhook {
    TPdfReportHelper& H;
    std::set<std::string>& Names;
    ~TUnhook() {
      H.OnDrawHyperlink = nullptr;
      H.OnDrawCheckpoint = nullptr;
      Names.clear();
    }
  } Unhook{Helper, Checkpoints_};
  // A pass that fails stops the pages drawn on workers before what they draw from goes.
  const TScopeGuard StopDrawing([&PDF] {
    if (PDF.Generating()) PDF.Abort();
  });

  // A table made for wider paper than this run's (its own page, --paper, --margins, the page
  // settings) would otherwise run off the page.
  Helper.TableRoom = A.Right;
  Helper.LeftRoom = A.Left;
  Helper.PictureHeight = A.Height;
  Helper.Init(*PDF.GetCanvas(), A.Width);
  while (Helper.FormatNextPage(A.Height)) {
  }
  const int N = Helper.GetPagesCount();
  const std::optional<std::string> SmallTables = SmallTablesWarning(Helper.ShrunkTables());
  HiddenLetters_.assign(static_cast<size_t>(std::max(N, 0)), 0);
  Progress_.ShowProgress(CreatingText, 0, N);
  // The date and time of the headers and footers, the same on every page.
  if (Header || Footer) Moment_ = TakeHFMoment();
  // The layout is done and stays as it is: the pages may be drawn side by side on the page
  // workers, each into its own recording, while this thread goes on to the next page. The
  // document still takes them, and what they add to it, in page order.
  const bool AtOnce = PDF.PagesOnWorkers() && Helper.CanDrawPagesAtOnce();
  for (int I = 0; I < N; ++I) {
    if (I > 0) {
      PDF.NewPage();
      SizePage(*PDF.CurrentPage(), Session);
    }
    TPDFPage& Page = *PDF.CurrentPage();
    auto Draw = [this, &Helper, &Page, PageNo = I + 1, N, A](TMetafileCanvas& Canvas) {
      DrawPdfPage(Helper, Page, Canvas, PageNo, N, A);
    };
    if (AtOnce)
      PDF.DrawCurrentPage(std::move(Draw));
    else
      Draw(*PDF.GetCanvas());
    Progress_.StepProgress();
  }
  // Every page is drawn: the layout goes before the fonts are cut and the file is written
  // (it holds much of the memory the process takes), unless the process ends anyway.
  PDF.FinishPages();
  if (SmallTables) Warnings.push_back(*SmallTables);
  if (auto Hidden = HiddenLettersWarning(HiddenLetters_)) Warnings.push_back(std::move(*Hidden));
  if (!ProcessEndsAfter) Helper.ReleaseDocument();
  PDF.EndDoc();
  Release.Leave = ProcessEndsAfter;
  // Only an export that succeeded has used up the first-export question.
  Options_.FirstTimeExecute = false;
  return true;
}

}  // namespace quillamy
