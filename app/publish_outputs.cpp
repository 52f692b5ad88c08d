// The outputs a single document is published to besides its PDF: the HTML page with its
// pictures, RTF and text; and the list of the files written.
#include <ostream>

#include "app/document_session.h"
#include "app/html_export.h"
#include "app/pdf_export.h"
#include "app/program_options.h"
#include "app/publish_internal.h"
#include "platform/base/atomic_file_stream.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

// The document as UTF-8 text with the writer's line ends.
void WriteTextFile(TDocumentSession& S, const fs::path& File) {
  TMemoryStream Wide;
  if (!S.Rich().SaveTextToStream(File.parent_path().string(), Wide, 80, false, false, true, false))
    throw TPublishSystemError(File, "cannot write the text");
  WriteFileAtomically(File, Utf16ToUtf8(RawLEToUtf16(Wide.DataString())));
}

// For the time of a write of a single document to Target: its file links go out named for
// Target's folder, as in its PDF (a file beside the output relative to it, so that they move
// together). Standard output has no folder: the links stay as the document holds them.
class TLinksNamedFor {
 public:
  TLinksNamedFor(TDocumentSession& S, const fs::path& In, const fs::path& Target) : S_(S) {
    if (Target == "-") return;
    S.LinkDocumentFolder = In == "-" ? std::string() : LinkFolderName(DocumentFolder(In));
    S.LinkOutputFolder = LinkFolderName(Target.parent_path());
  }
  ~TLinksNamedFor() {
    S_.LinkDocumentFolder.clear();
    S_.LinkOutputFolder.clear();
  }
  TLinksNamedFor(const TLinksNamedFor&) = delete;
  TLinksNamedFor& operator=(const TLinksNamedFor&) = delete;

 private:
  TDocumentSession& S_;
};

}  // namespace

// Writes the HTML page of a single document and answers the picture files written beside it.
// The page's pictures are named after it, so that pages in one folder never share one.
std::vector<fs::path> WriteHtmlPage(const TPublishRun& R, TDocumentSession& S, const fs::path& Staged) {
  const fs::path& Target = *R.O.Html;
  R.Options.HTMLImgPrefix = (Target == "-" ? std::string("page") : Target.stem().string()) + "_";
  THTMLExportDriver Html(R.Options, nullptr);
  if (Target != "-") Html.FinalFolder = Target.parent_path().empty() ? fs::path(".") : Target.parent_path();
  const TLinksNamedFor Links(S, R.O.Inputs.front(), Target);
  if (!Html.ExportHTML(S, Staged, S.PDF().DocumentInfo().Title))
    throw TPublishSystemError(
        Target, "cannot write the HTML page or its pictures" + (Html.LastError.empty() ? "" : ": " + Html.LastError));
  std::vector<fs::path> Pictures;
  for (const std::string& Name : Html.PictureFiles) Pictures.push_back(Target.parent_path() / Name);
  return Pictures;
}

// Writes the RTF and text outputs a single document was asked for.
void WriteRtfAndText(const TPublishOptions& O, TDocumentSession& S, const TStagedFiles& Staged) {
  std::optional<TLinksNamedFor> Links;
  if (O.Rtf) Links.emplace(S, O.Inputs.front(), *O.Rtf);
  if (O.Rtf && !S.Rich().SaveRTF(*Staged.Rtf, false, S.Color() == clNone ? clWindow : S.Color(), &S.Background())) {
    const std::string& Why = S.Rich().GetLastFileError();
    throw TPublishSystemError(*O.Rtf, "cannot write the RTF file" + (Why.empty() ? std::string() : ": " + Why));
  }
  if (O.Txt) {
    try {
      WriteTextFile(S, *Staged.Txt);
    } catch (const std::exception&) {
      std::rethrow_exception(NamedFailure(std::current_exception(), *O.Txt, "cannot write the text file: "));
    }
  }
}

// Names the files written, one a line, unless standard output carries an output itself.
void ListWritten(const TPublishOptions& O, const std::vector<fs::path>& PdfFiles,
                 const std::vector<fs::path>& HtmlPictures, std::ostream& Out) {
  for (const fs::path& F : PdfFiles) Out << F.string() << "\n";
  if (O.Html) Out << O.Html->string() << "\n";
  for (const fs::path& F : HtmlPictures) Out << F.string() << "\n";
  for (const auto* P : {&O.Rtf, &O.Txt})
    if (*P) Out << (*P)->string() << "\n";
}

}  // namespace quillamy
