// Where a run's outputs go and wait: the PDF file of each input, the folders made for them, and
// each output staged beside its target until the run puts them all in place.
#include <sys/stat.h>

#include "app/publish_internal.h"
#include "app/run_outputs.h"

namespace quillamy {

namespace {

bool SameFile(const fs::path& A, const fs::path& B) {
  struct stat X, Y;
  return ::stat(A.c_str(), &X) == 0 && ::stat(B.c_str(), &Y) == 0 && S_ISREG(X.st_mode) && X.st_dev == Y.st_dev &&
         X.st_ino == Y.st_ino;
}

}  // namespace

// The PDF file of each input, in input order; the output folder is made when one is named.
std::vector<fs::path> PdfTargets(const TPublishOptions& O, TMadeFolders& Made) {
  if (O.OutDir) {
    std::error_code Ec;
    if (fs::exists(*O.OutDir, Ec) && !fs::is_directory(*O.OutDir, Ec))
      throw TPublishError(*O.OutDir, "is not a folder");
    for (fs::path F = fs::absolute(*O.OutDir, Ec).lexically_normal(); !Ec && F.has_relative_path();
         F = F.parent_path()) {
      if (F.filename().empty()) continue;  // the trailing "/" of "out/"
      if (fs::exists(F, Ec) || Ec) break;
      Made.Made.push_back(F);
    }
    fs::create_directories(*O.OutDir, Ec);
    if (Ec) throw TPublishSystemError(*O.OutDir, "cannot make the folder: " + Ec.message());
  }
  std::vector<fs::path> PdfFiles;
  for (const fs::path& In : O.Inputs) {
    fs::path Pdf = O.Output ? *O.Output : (O.OutDir ? *O.OutDir / In.stem() : In.parent_path() / In.stem());
    if (!O.Output) Pdf += ".pdf";
    PdfFiles.push_back(Pdf);
  }
  return PdfFiles;
}

// Stages every output beside its target. A clash among the PDF files (staged first) is two
// inputs of one name; any other is two outputs named alike.
TStagedFiles StageOutputs(const TPublishOptions& O, const std::vector<fs::path>& PdfFiles, TRunOutputs& Outputs) {
  const auto Stage = [&](const fs::path& Target, bool Pdf = false) {
    for (const fs::path& In : O.Inputs)
      if (In != "-" && SameFile(Target, In)) throw TPublishError(Target, "would replace an input document");
    try {
      return Outputs.Stage(Target);
    } catch (const EOutputClash& E) {
      // Outputs named alike are wrong arguments; any other reason is the system's.
      throw TArgumentError(Target.string() + ": " +
                           (Pdf ? "two inputs would be published to this one file" : E.what()));
    } catch (const EOutputFailure& E) {
      throw TPublishSystemError(Target, E.what());
    }
  };
  TStagedFiles Staged;
  for (const fs::path& F : PdfFiles) Staged.Pdf.push_back(Stage(F, true));
  if (O.Html) Staged.Html = Stage(*O.Html);
  if (O.Rtf) Staged.Rtf = Stage(*O.Rtf);
  if (O.Txt) Staged.Txt = Stage(*O.Txt);
  return Staged;
}

}  // namespace quillamy
