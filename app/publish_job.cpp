// The publisher's run: the documents of a run read, laid out and written, and every output put
// in place only when all were written.
#include "app/publish_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include "app/document_session.h"
#include "app/html_export.h"
#include "app/input_file.h"
#include "app/pdf_export.h"
#include "app/program_options.h"
#include "app/publish_internal.h"
#include "app/run_outputs.h"
#include "app/shell_utils.h"
#include "app/ui_hosts.h"
#include "commands/print_actions.h"
#include "import/rtf_reader_properties.h"
#include "import/text_converters.h"
#include "model/rvf_options.h"
#include "pdf/pdf_page.h"
#include "platform/base/atomic_file_stream.h"
#include "platform/base/exceptions.h"
#include "platform/base/interrupt_cleanup.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/base/swallowed.h"
#include "platform/base/unicode_strings.h"
#include "platform/fonts/font_matcher.h"
#include "platform/settings/registry.h"

namespace quillamy {

namespace {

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
    S.StatedMarginsTw.reset();
  }
  TPDFDocInfo& Info = S.PDF().DocumentInfo();
  if (O.Title) Info.Title = InfoText(*O.Title);
  if (O.Author) Info.Author = InfoText(*O.Author);
  if (O.Subject) Info.Subject = InfoText(*O.Subject);
  if (O.Keywords) Info.Keywords = InfoText(*O.Keywords);
}

// An input as its messages name it.
std::string ShownName(const fs::path& In) { return In == "-" ? std::string("stdin") : In.string(); }

// Reads one input and gives it the options; what the reader went on without goes to Err.
std::unique_ptr<TDocumentSession> OpenDocument(const TPublishRun& R, const fs::path& In, TStandardInput& Stdin,
                                               std::ostream& Err) {
  const TPublishOptions& O = R.O;
  auto Session = std::make_unique<TDocumentSession>();
  TDocumentSession& S = *Session;
  const std::string Shown = ShownName(In);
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
  {
    TPDFPage Probe(&S.PDF());
    SizePage(Probe, S);
    if (const char* Why = MarginRefusal(PrintableArea(S, Probe))) {
      if (O.MarginsMM || O.PageSizeKind || O.Landscape)
        throw TArgumentError(std::string(O.MarginsMM ? "--margins" : "--paper") +
                             " leaves no room on the page: " + Why);
      // The document's own page setup (a project's, an RTF file's) is the document's fault.
      throw TPublishError(Shown, Why);
    }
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
  // What the pages could not show as the document has it, one line a kind.
  for (const std::string& Warning : Driver.Warnings)
    Err << R.Prefix << "warning: " << ShownName(In) << ": " << Warning << "\n";
  // Threads the system would not start (its limit on threads or memory) cost time, not the file.
  if (const std::string& Why = S.PDF().NoWorkers(); !Why.empty())
    Err << R.Prefix << "warning: " << (In == "-" ? std::string("stdin") : In.string())
        << ": no worker thread could be started (" << Why << "): its pages were finished on one thread\n";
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
