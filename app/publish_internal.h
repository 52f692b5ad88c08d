// What the publisher's parts (app/publish_*.cpp) share, internal to app/: its failures, what
// every document of a run shares, the staged outputs, and the steps one part calls in another.
// The command's own interface is app/publish_job.h.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/publish_job.h"
#include "pdf/pdf_types.h"
#include "platform/base/exceptions.h"

namespace quillamy {

class TBVpdfoptions;
class TDocumentSession;
class TRunOutputs;

namespace fs = std::filesystem;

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

// The error to raise for E: named with File (and Lead before its reason) when it is an input's
// or the system's; a fault of ours goes on as it is, never passed off as the file's. Memory the
// system could not give is the system's failure.
std::exception_ptr NamedFailure(const std::exception_ptr& E, const fs::path& File,
                                const std::string& Lead = std::string());

// Runs Work and answers the exit status: 0, or the failure as one line on Err with 1 (a
// document or output failed) or 2 (wrong arguments).
int AnswerExitStatus(std::ostream& Err, const std::string& Prefix, const std::function<void()>& Work);

// Document information is kept in UTF-8, as the PDF writer takes it: from file names and the
// command line, UTF-8, or else bytes in the system code page.
std::string InfoText(const std::string& Bytes);

// The folder a document's relative links and pictures are joined to: the input's own, made
// absolute, so that a link names the same file whichever way the input was named and wherever
// the outputs go (as the desktop, which opens documents by their full names, has it).
fs::path DocumentFolder(const fs::path& FileName);

// The text of --help, made from the table of options.
std::string UsageText();

inline constexpr const char* SAllowWithoutPassword =
    "--allow does nothing without a password: the file is not protected, so everything is allowed";
inline constexpr const char* SKeyLengthWithoutPassword =
    "--key-length does nothing without a password: the file is not protected, so nothing is encrypted";

// The names of the eight permissions, in the order of the protection options.
inline constexpr std::pair<const char*, TPDFCriptoOption> PermissionNames[] = {
    {"print", coPrint},          {"modify", coModifyStructure},
    {"copy", coCopyInformation}, {"annotate", coModifyAnnotation},
    {"print-high", coPrintHi},   {"fill-forms", coFillAnnotation},
    {"extract", coExtractInfo},  {"assemble", coAssemble}};

// What every document of the run shares: the options, the user's settings and the passwords.
struct TPublishRun {
  const TPublishOptions& O;
  TBVpdfoptions& Options;
  std::optional<std::string> UserPassword, OwnerPassword;
  std::string PdfSet;
  std::string Prefix;
  int PageJobs = 1;
};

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
std::vector<fs::path> PdfTargets(const TPublishOptions& O, TMadeFolders& Made);

// Where each output is written until the run puts them all in place.
struct TStagedFiles {
  std::vector<fs::path> Pdf;
  std::optional<fs::path> Html, Rtf, Txt;
};

// Stages every output beside its target. A clash among the PDF files (staged first) is two
// inputs of one name; any other is two outputs named alike.
TStagedFiles StageOutputs(const TPublishOptions& O, const std::vector<fs::path>& PdfFiles, TRunOutputs& Outputs);

// Writes the HTML page of a single document and answers the picture files written beside it.
// The page's pictures are named after it, so that pages in one folder never share one.
std::vector<fs::path> WriteHtmlPage(const TPublishRun& R, TDocumentSession& S, const fs::path& Staged);

// Writes the RTF and text outputs a single document was asked for.
void WriteRtfAndText(const TPublishOptions& O, TDocumentSession& S, const TStagedFiles& Staged);

// Names the files written, one a line, unless standard output carries an output itself.
void ListWritten(const TPublishOptions& O, const std::vector<fs::path>& PdfFiles,
                 const std::vector<fs::path>& HtmlPictures, std::ostream& Out);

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
                      std::ostream& Err);

}  // namespace quillamy
