#include "app/publish_job.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <system_error>

#include "app/document_session.h"
#include "app/html_export.h"
#include "app/pdf_export.h"
#include "app/program_options.h"
#include "app/shell_utils.h"
#include "app/ui_hosts.h"
#include "import/document_normaliser.h"
#include "import/html_importer.h"
#include "import/rtf_reader_properties.h"
#include "import/text_converters.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/graphic_class.h"

namespace quillamy {

namespace fs = std::filesystem;

namespace {

const char* const Usage =
    "usage: quillamy-publish IN... [-o OUT.pdf | --outdir DIR] [--pdfset FILE] [--html OUT.html] [--rtf OUT.rtf]\n"
    "                        [--txt OUT.txt] [--user-password-file FILE | --user-password-env NAME]\n"
    "                        [--owner-password-file FILE | --owner-password-env NAME]\n"
    "       quillamy-publish --help | --version\n"
    "\n"
    "Publishes documents (Quillamy projects .qlp, RVF, RTF, HTML and text files; other word-processor\n"
    "formats through an installed converter) as PDF files, and writes them as HTML (pictures as files\n"
    "beside the page), RTF or text (UTF-8) on request.\n"
    "  -o OUT.pdf          the PDF file (one input only); by default IN's name with .pdf, beside it\n"
    "  --outdir DIR        the PDF files go into DIR, named after their inputs\n"
    "  --pdfset FILE       PDF settings (.pdfset) applied over the document's own\n"
    "  --html/--rtf/--txt  further outputs (one input only); with only these, no PDF is made\n"
    "  --*-password-file   the protection password is the first line of FILE\n"
    "  --*-password-env    the protection password is the value of the environment variable NAME\n"
    "A password turns protection on. Passwords are never taken from the command line itself.\n";

class TPublishError : public std::runtime_error {
 public:
  TPublishError(const fs::path& File, const std::string& Reason)
      : std::runtime_error(File.string() + ": " + Reason) {}
};

std::string Lower(std::string S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return S;
}

// Messages of the drivers: errors are kept for the one line the program prints; questions
// are answered No (the publisher never opens anything).
class TCollectingMessages : public TMessageHost {
 public:
  TModalResult MessageBox(const std::string& Text, const std::string&, TMsgDlgType Type, TMsgDlgButtons) override {
    if (Type == mtError || Type == mtWarning) Last = Text;
    return mrNo;
  }
  std::string Last;
};

// Progress on a terminal: the driver's status texts with a page counter; nothing otherwise.
class TTerminalProgress : public TProgressHost {
 public:
  explicit TTerminalProgress(std::ostream& Err) : Err_(Err), On_(isatty(STDERR_FILENO) == 1) {}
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

std::string ReadPasswordFile(const fs::path& File) {
  std::string Bytes;
  try {
    Bytes = ReadFileBytes(File);
  } catch (const std::exception& E) {
    throw TPublishError(File, std::string("cannot read the password file: ") + E.what());
  }
  const size_t End = Bytes.find_first_of("\r\n");
  if (End != std::string::npos) Bytes.resize(End);
  if (Bytes.empty()) throw TPublishError(File, "the password file is empty");
  return Bytes;
}

std::string ReadPasswordEnv(const std::string& Name) {
  const char* V = std::getenv(Name.c_str());
  if (!V || !*V) throw TPublishError(Name, "the environment variable is not set or empty");
  return V;
}

// The output's folder must exist and take new files; checked before anything is written.
void CheckOutputFolder(const fs::path& File) {
  const fs::path Folder = File.parent_path().empty() ? fs::path(".") : File.parent_path();
  std::error_code Ec;
  if (fs::is_directory(File, Ec)) throw TPublishError(File, "is a folder");
  if (!fs::is_directory(Folder, Ec)) throw TPublishError(File, "the folder " + Folder.string() + " does not exist");
  if (access(Folder.c_str(), W_OK | X_OK) != 0)
    throw TPublishError(File, "cannot write into the folder " + Folder.string() + ": " + std::strerror(errno));
}

bool SameFile(const fs::path& A, const fs::path& B) {
  std::error_code Ec;
  return fs::exists(A, Ec) && fs::exists(B, Ec) && fs::equivalent(A, B, Ec);
}

// The document as UTF-8 text with the writer's line ends.
void WriteTextFile(TDocumentSession& S, const fs::path& File) {
  TMemoryStream Wide;
  if (!S.Rich().SaveTextToStream(File.parent_path().string(), Wide, 80, false, false, true, false))
    throw TPublishError(File, "cannot write the text");
  WriteFileAtomically(File, Utf16ToUtf8(RawLEToUtf16(Wide.DataString())));
}

bool IsRVFHeaderLine(const std::string& Head) {
  // A first line of at least two integers ("-8 1 3", "0 1 0 0 0 0").
  size_t I = 0, Numbers = 0;
  while (I < Head.size() && Head[I] != '\r' && Head[I] != '\n') {
    if (Head[I] == ' ') {
      ++I;
      continue;
    }
    size_t J = I;
    if (Head[J] == '-') ++J;
    const size_t Digits = J;
    while (J < Head.size() && Head[J] >= '0' && Head[J] <= '9') ++J;
    if (J == Digits || (J < Head.size() && Head[J] != ' ' && Head[J] != '\r' && Head[J] != '\n')) return false;
    ++Numbers;
    I = J;
  }
  return Numbers >= 2 && I < Head.size();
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

}  // namespace

TInputKind DetectInputKind(const std::string& Head, const fs::path& FileName) {
  if (Head.compare(0, 4, "bvtd") == 0) return ikProject;
  if (Head.compare(0, 5, "{\\rtf") == 0) return ikRTF;
  size_t I = Head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (I < Head.size() && (Head[I] == ' ' || Head[I] == '\t' || Head[I] == '\r' || Head[I] == '\n')) ++I;
  const std::string Start = Lower(Head.substr(I, 512));
  if (Start.compare(0, 14, "<!doctype html") == 0 || Start.compare(0, 5, "<html") == 0 ||
      (Start.compare(0, 5, "<?xml") == 0 && Start.find("<html") != std::string::npos))
    return ikHTML;
  if (IsRVFHeaderLine(Head)) return ikRVF;
  const std::string Ext = Lower(FileName.extension().string());
  if (Ext == ".qlp") return ikProject;  // a damaged project file is reported as one
  if (Ext == ".rvf") return ikRVF;
  return ikText;
}

namespace {

// Word-processor formats that are never text: without a converter they are refused, not read
// as characters.
bool IsOfficeDocument(const std::string& Ext) {
  return Ext == ".doc" || Ext == ".docx" || Ext == ".odt" || Ext == ".abw" || Ext == ".epub";
}

// Reads FileName through the installed converter Index, which turns it into RTF.
void LoadConverted(TDocumentSession& S, const fs::path& FileName, TRVOfficeConverter& Converter, int Index) {
  const std::string Name = Converter.ImportConverters()[static_cast<size_t>(Index)].Name;
  if (!Converter.ConvertFileToRTF(FileName, Index)) {
    std::string Why = Converter.ConverterMessages.substr(0, Converter.ConverterMessages.find('\n'));
    throw TPublishError(FileName, "the converter for " + Name + " failed" + (Why.empty() ? "" : ": " + Why));
  }
  // The RTF reader reads files: the converted document goes through a private temporary one.
  std::string Temp = (fs::temp_directory_path() / "quillamy-converted-XXXXXX").string();
  const int Fd = ::mkstemp(Temp.data());
  if (Fd < 0) throw TPublishError(FileName, std::string("cannot make a temporary file: ") + std::strerror(errno));
  ::close(Fd);
  struct TRemove {
    fs::path P;
    ~TRemove() {
      std::error_code E;
      fs::remove(P, E);
    }
  } Remove{Temp};
  Converter.Stream.SaveToFile(Temp);
  RegisterRTFReader();
  const int Result = S.Rich().LoadRTF(Temp);
  if (Result != 0)
    throw TPublishError(FileName, "the converter for " + Name + " wrote RTF that cannot be read (reader error " +
                                      std::to_string(Result) + ")");
}

}  // namespace

void LoadPublishInput(TDocumentSession& S, const fs::path& FileName) {
  std::error_code Ec;
  if (!fs::exists(FileName, Ec)) throw TPublishError(FileName, "no such file");
  if (fs::is_directory(FileName, Ec)) throw TPublishError(FileName, "is a folder, not a document");
  std::string Bytes;
  try {
    Bytes = ReadFileBytes(FileName);
  } catch (const std::exception& E) {
    throw TPublishError(FileName, std::string("cannot read the file: ") + E.what());
  }
  S.Caption = FileName.stem().string();
  S.PDF().DocumentInfo().Title = S.Caption;
  S.PDF().DocumentInfo().Creator = "Quillamy";
  // A new window starts uncompressed, but a published file is meant to be small: the
  // publisher's own defaults deflate the pages. A project file or --pdfset still decides.
  S.PDF().Compression = ctFlate;
  switch (DetectInputKind(Bytes.substr(0, 1024), FileName)) {
    case ikProject:
      try {
        S.LoadProjectFile(FileName);
      } catch (const EInputError& E) {
        throw TPublishError(FileName, "not a readable Quillamy project: " + E.Message());
      }
      break;
    case ikRVF: {
      TReadOnlyMemoryStream Stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));  // read in place
      if (!S.LoadRVFFromStream(Stream)) throw TPublishError(FileName, "not a readable RVF document");
      break;
    }
    case ikRTF: {
      RegisterRTFReader();
      const int Result = S.Rich().LoadRTF(FileName);
      if (Result != 0) {
        const std::string& Why = S.Rich().GetLastFileError();
        throw TPublishError(FileName, "not a readable RTF document (" +
                                          (Why.empty() ? "reader error " + std::to_string(Result) : Why) + ")");
      }
      break;
    }
    case ikHTML:
      try {
        TRvHtmlImporter Importer;
        Importer.RVData = &S.Rich();
        Importer.BasePath = FileName.parent_path().empty() ? std::string("./") : FileName.parent_path().string() + "/";
        Importer.LoadHtml(Bytes);
        NormalizeRVData(&S.Rich());
      } catch (const EInputError& E) {
        throw TPublishError(FileName, "not a readable HTML page: " + E.Message());
      }
      break;
    case ikText: {
      const std::string Ext = Lower(FileName.extension().string());
      if (!Ext.empty() && Ext != ".txt") {
        TRVOfficeConverter Converter;
        const int Index = Converter.FindImportConverter(FileName);
        if (Index >= 0) {
          LoadConverted(S, FileName, Converter, Index);
          break;
        }
        if (IsOfficeDocument(Ext)) {
          const std::string Programs = BuiltInImportersFor(FileName);
          throw TPublishError(FileName, "no converter for " + Ext + " documents is installed" +
                                            (Programs.empty() ? "" : ": install " + Programs) +
                                            ", or name one in " + ConverterSettingsFile().string());
        }
      }
      if (!S.LoadTextFile(FileName)) throw TPublishError(FileName, "cannot read the text");
      break;
    }
  }
}

std::optional<std::string> ParsePublishArguments(const std::vector<std::string>& Args, TPublishOptions& O) {
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    auto Value = [&](auto& Target) -> std::optional<std::string> {
      if (I + 1 >= Args.size() || Args[I + 1].empty()) return A + " needs a value";
      if (Target) return A + " is given twice";
      Target = Args[++I];
      return std::nullopt;
    };
    std::optional<std::string> Error;
    if (A == "--help" || A == "-h")
      O.Help = true;
    else if (A == "--version")
      O.Version = true;
    else if (A == "-o" || A == "--output")
      Error = Value(O.Output);
    else if (A == "--outdir")
      Error = Value(O.OutDir);
    else if (A == "--pdfset")
      Error = Value(O.PdfSet);
    else if (A == "--html")
      Error = Value(O.Html);
    else if (A == "--rtf")
      Error = Value(O.Rtf);
    else if (A == "--txt")
      Error = Value(O.Txt);
    else if (A == "--user-password-file")
      Error = Value(O.UserPasswordFile);
    else if (A == "--owner-password-file")
      Error = Value(O.OwnerPasswordFile);
    else if (A == "--user-password-env")
      Error = Value(O.UserPasswordEnv);
    else if (A == "--owner-password-env")
      Error = Value(O.OwnerPasswordEnv);
    else if (A == "--")
      for (++I; I < Args.size(); ++I) O.Inputs.emplace_back(Args[I]);
    else if (A.size() > 1 && A[0] == '-')
      Error = "unknown option " + A;
    else
      O.Inputs.emplace_back(A);
    if (Error) return Error;
  }
  if (O.Help || O.Version) return std::nullopt;
  if (O.Inputs.empty()) return std::string("no input document (see --help)");
  if (O.Output && O.OutDir) return std::string("-o and --outdir exclude each other");
  const bool Single = O.Inputs.size() == 1;
  if (!Single && (O.Output || O.Html || O.Rtf || O.Txt))
    return std::string("-o, --html, --rtf and --txt take one input document");
  if (O.UserPasswordFile && O.UserPasswordEnv) return std::string("give the user password one way only");
  if (O.OwnerPasswordFile && O.OwnerPasswordEnv) return std::string("give the owner password one way only");
  return std::nullopt;
}

int RunPublisher(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, bool ProcessEndsAfter) {
  const std::string Prefix = std::string(PublisherName) + ": ";
  TPublishOptions O;
  if (auto Error = ParsePublishArguments(Args, O)) {
    Err << Prefix << *Error << "\n";
    return 2;
  }
  if (O.Help) {
    Out << Usage;
    return 0;
  }
  if (O.Version) {
    Out << PublisherName << " " << QUILLAMY_VERSION << "\n";
    return 0;
  }
  try {
    RegisterGraphicClass(PNGObjectClass());
    RegisterGraphicClass(GIFImageClass());
    // The user's HTML options; the publisher never asks, never opens and never saves options.
    TBVpdfoptions Options;
    for (const std::string& Warning : Options.LoadOptions())
      Err << Prefix << "settings: " << Warning << " (the default is used)\n";
    Options.AutoLaunch = false;
    Options.FirstTimeExecute = false;

    std::optional<std::string> UserPassword, OwnerPassword;
    if (O.UserPasswordFile) UserPassword = ReadPasswordFile(*O.UserPasswordFile);
    if (O.UserPasswordEnv) UserPassword = ReadPasswordEnv(*O.UserPasswordEnv);
    if (O.OwnerPasswordFile) OwnerPassword = ReadPasswordFile(*O.OwnerPasswordFile);
    if (O.OwnerPasswordEnv) OwnerPassword = ReadPasswordEnv(*O.OwnerPasswordEnv);
    if (O.PdfSet) {
      std::error_code Ec;
      if (!fs::is_regular_file(*O.PdfSet, Ec)) throw TPublishError(*O.PdfSet, "no such PDF settings file");
    }

    // Every input is read (and every output checked) before anything is written.
    std::vector<std::unique_ptr<TDocumentSession>> Sessions;
    for (const fs::path& In : O.Inputs) {
      Sessions.push_back(std::make_unique<TDocumentSession>());
      TDocumentSession& S = *Sessions.back();
      LoadPublishInput(S, In);
      // What the reader left out and went on without (a damaged picture), one line each.
      if (const TRVRTFReaderProperties* P = S.Rich().GetRTFReadProperties())
        for (const std::string& Warning : P->Warnings)
          Err << Prefix << "warning: " << In.string() << ": " << Warning << "\n";
      if (O.PdfSet) {
        try {
          S.LoadPdfSettingsFile(*O.PdfSet);
        } catch (const EInputError& E) {
          throw TPublishError(*O.PdfSet, "not a readable PDF settings file: " + E.Message());
        }
      }
      if (UserPassword || OwnerPassword) {
        S.PDF().SetProtectionEnabled(true);
        S.SetProtectionPasswords(UserPassword.value_or(""), OwnerPassword.value_or(""));
      }
    }
    const bool WantPdf = O.Output || O.OutDir || !(O.Html || O.Rtf || O.Txt);
    std::vector<fs::path> PdfFiles;
    if (WantPdf) {
      if (O.OutDir) {
        std::error_code Ec;
        if (!fs::is_directory(*O.OutDir, Ec)) throw TPublishError(*O.OutDir, "no such folder");
      }
      std::set<fs::path> Seen;
      for (const fs::path& In : O.Inputs) {
        fs::path Pdf = O.Output ? *O.Output : (O.OutDir ? *O.OutDir / In.stem() : In.parent_path() / In.stem());
        if (!O.Output) Pdf += ".pdf";
        if (!Seen.insert(fs::weakly_canonical(Pdf)).second)
          throw TPublishError(Pdf, "two inputs would be published to this one file");
        PdfFiles.push_back(Pdf);
      }
    }
    std::vector<fs::path> Outputs = PdfFiles;
    for (const auto* P : {&O.Html, &O.Rtf, &O.Txt})
      if (*P) Outputs.push_back(**P);
    for (const fs::path& F : Outputs) {
      CheckOutputFolder(F);
      for (const fs::path& In : O.Inputs)
        if (SameFile(F, In)) throw TPublishError(F, "would replace an input document");
    }
    std::unique_ptr<TPdfReportHelper> Helper;
    if (WantPdf) {
      Helper = CreatePdfReportHelper();
      if (!Helper)
        throw TPublishError(PdfFiles.front(),
                            "PDF publishing needs the layout engine, which is not part of this build yet "
                            "(--html, --rtf and --txt work)");
    }

    TDocumentSession& First = *Sessions.front();
    if (O.Html) {
      THTMLExportDriver Html(Options, nullptr);
      if (!Html.ExportHTML(First, *O.Html, First.PDF().DocumentInfo().Title))
        throw TPublishError(*O.Html, "cannot write the HTML page or its pictures");
    }
    if (O.Rtf) {
      if (!First.Rich().SaveRTF(*O.Rtf, false, First.Color == clNone ? clWindow : First.Color, &First.Background))
        throw TPublishError(*O.Rtf, "cannot write the RTF file");
    }
    if (O.Txt) {
      try {
        WriteTextFile(First, *O.Txt);
      } catch (const TPublishError&) {
        throw;
      } catch (const std::exception& E) {
        throw TPublishError(*O.Txt, std::string("cannot write the text file: ") + E.what());
      }
    }

    if (WantPdf) {
      TTerminalProgress Progress(Err);
      TCollectingMessages Messages;
      TPdfExportDriver Driver(Options, Progress, Messages, nullptr);
      for (size_t I = 0; I < Sessions.size(); ++I) {
        bool Ok = false;
        try {
          Ok = Driver.RenderDocumentToPdf(*Sessions[I], *Helper, PdfFiles[I]);
        } catch (const std::exception& E) {
          throw TPublishError(PdfFiles[I], E.what());
        }
        if (!Ok) throw TPublishError(PdfFiles[I], Messages.Last.empty() ? "not written" : Messages.Last);
        Out << PdfFiles[I].string() << "\n";
      }
    }
    if (ProcessEndsAfter) LeaveToTheSystem(std::move(Sessions), std::move(Helper));
    return 0;
  } catch (const TPublishError& E) {
    Err << Prefix << E.what() << "\n";
    return 1;
  } catch (const std::exception& E) {
    // A fault of ours is said to be one, never passed off as a fault of the input.
    Err << Prefix << (IsInputError(E) ? "" : "internal error: ") << E.what() << "\n";
    return 1;
  }
}

}  // namespace quillamy
