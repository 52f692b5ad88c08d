// The publisher's command line: the table of its options, their parsers and --help.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>

#include "app/publish_internal.h"
#include "pdf/pdf_document.h"
#include "platform/base/ascii_case.h"
#include "platform/base/number_text.h"

namespace quillamy {

namespace {

// "A4", "letter", "210x297": a size kind of the PDF pages, or 0 with the size in millimetres.
bool ParsePaper(const std::string& Text, TPublishOptions& O) {
  const std::string L = AsciiLower(Text);
  static const std::pair<const char*, int> Kinds[] = {{"a4", 2}, {"letter", 1}, {"legal", 4}, {"a5", 9}};
  for (const auto& [Name, Kind] : Kinds)
    if (L == Name) {
      O.PageSizeKind = Kind;
      return true;
    }
  const size_t X = L.find('x');
  if (X == std::string::npos) return false;
  const std::optional<int> Width = TryParseNumber<int>(std::string_view(L).substr(0, X));
  const std::optional<int> Height = TryParseNumber<int>(std::string_view(L).substr(X + 1));
  if (!Width || !Height) return false;
  const int W = *Width, H = *Height;
  // From a business card to a poster of 5 m.
  if (W < 20 || H < 20 || W > 5000 || H > 5000) return false;
  O.PageSizeKind = 0;
  O.PaperWidthMM = W;
  O.PaperHeightMM = H;
  return true;
}

bool ParseMargins(const std::string& Text, TPublishOptions& O) {
  std::array<int, 4> M{};
  size_t N = 0;
  // Every value is read: one more than four is as wrong as one too few.
  for (size_t Start = 0;;) {
    const size_t End = std::min(Text.find(',', Start), Text.size());
    const std::string Part = Text.substr(Start, End - Start);
    if (N == 4 || Part.empty() || Part.size() > 4 || Part.find_first_not_of("0123456789") != std::string::npos)
      return false;
    M[N++] = TryParseNumber<int>(Part).value_or(0);  // four digits at most: always a number
    if (End == Text.size()) break;
    Start = End + 1;
  }
  if (N == 1)
    M = {M[0], M[0], M[0], M[0]};
  else if (N != 4)
    return false;
  O.MarginsMM = M;
  return true;
}

bool ParseAllow(const std::string& Text, TPublishOptions& O) {
  unsigned Set = 0;
  if (AsciiLower(Text) != "none") {
    size_t Start = 0;
    for (;;) {
      const size_t End = std::min(Text.find(',', Start), Text.size());
      const std::string Name = AsciiLower(Text.substr(Start, End - Start));
      bool Known = false;
      for (const auto& [N, Option] : PermissionNames)
        if (Name == N) {
          Set |= 1u << Option;
          Known = true;
        }
      if (!Known) return false;
      if (End == Text.size()) break;
      Start = End + 1;
    }
  }
  O.Allow = Set;
  return true;
}

bool ParseKeyLength(const std::string& Text, TPublishOptions& O) {
  if (Text != "40" && Text != "128") return false;
  O.KeyLength128 = Text == "128";
  return true;
}

bool ParseJobs(const std::string& Text, TPublishOptions& O) {
  const std::optional<int> N = TryParseNumber<int>(Text);
  if (!N || *N < 1 || *N > TPDFDocument::MaxJobs) return false;
  O.Jobs = *N;
  return true;
}

// How an option takes its value: none (a switch), a file name (standard input or output, "-",
// only where Dash), a text (never "-" nor what looks like an option), a line (anything but
// another option "--...": a header line may itself begin with a dash), or a value its parser
// checks.
enum TValueKind : uint8_t { vkSwitch, vkFile, vkText, vkLine, vkParsed };

// One option of the command line: the parser and --help are made from the table of them.
struct TOptionRow {
  const char* Name;                // "--output"
  const char* Short = nullptr;     // "-o": shown instead of Name
  const char* Argument = nullptr;  // "OUT.pdf" in the synopsis and the help
  TValueKind Kind = vkSwitch;
  bool Dash = false;            // vkFile: "-" (a standard stream) is taken
  const char* Needs = nullptr;  // what the value must be: "--paper needs ..."
  bool TPublishOptions::*Flag = nullptr;
  std::optional<fs::path> TPublishOptions::*File = nullptr;
  std::optional<std::string> TPublishOptions::*Text = nullptr;
  bool (*Parse)(const std::string&, TPublishOptions&) = nullptr;
  // The synopsis: in the brackets of the option before, after a "|" (one of the two); shown on
  // the line of the options that are given alone (--help, --version) instead.
  bool OrTheOneBefore = false;
  bool Alone = false;
  // The help: the line's label (by default the option and its argument) and text; an option
  // without a text is told of by the line of the option before it. "\n" goes on a new line.
  const char* Label = nullptr;
  const char* Help = nullptr;
};

const TOptionRow OptionTable[] = {
    {.Name = "--output",
     .Short = "-o",
     .Argument = "OUT.pdf",
     .Kind = vkFile,
     .Dash = true,
     .File = &TPublishOptions::Output,
     .Help = "the PDF file (one input only); by default IN's name with .pdf, beside it"},
    {.Name = "--outdir",
     .Argument = "DIR",
     .Kind = vkFile,
     .File = &TPublishOptions::OutDir,
     .OrTheOneBefore = true,
     .Help = "the PDF files go into DIR (made when missing), named after their inputs"},
    {.Name = "--pdfset",
     .Argument = "FILE",
     .Kind = vkFile,
     .File = &TPublishOptions::PdfSet,
     .Help = "PDF settings (.pdfset) applied over the document's own"},
    {.Name = "--html",
     .Argument = "OUT.html",
     .Kind = vkFile,
     .Dash = true,
     .File = &TPublishOptions::Html,
     .Label = "--html/--rtf/--txt",
     .Help = "further outputs (one input only); with only these, no PDF is made"},
    {.Name = "--rtf", .Argument = "OUT.rtf", .Kind = vkFile, .Dash = true, .File = &TPublishOptions::Rtf},
    {.Name = "--txt", .Argument = "OUT.txt", .Kind = vkFile, .Dash = true, .File = &TPublishOptions::Txt},
    {.Name = "--paper",
     .Argument = "SIZE",
     .Kind = vkParsed,
     .Needs = "A4, Letter, Legal, A5 or WxH in millimetres",
     .Parse = ParsePaper,
     .Help = "A4, Letter, Legal, A5 or WxH in millimetres (210x297)"},
    {.Name = "--landscape", .Flag = &TPublishOptions::Landscape, .Help = "pages in landscape orientation"},
    {.Name = "--margins",
     .Argument = "MM|T,R,B,L",
     .Kind = vkParsed,
     .Needs = "millimetres: one number or top,right,bottom,left",
     .Parse = ParseMargins,
     .Label = "--margins M",
     .Help = "all four margins, or top,right,bottom,left, in millimetres"},
    {.Name = "--title",
     .Argument = "TEXT",
     .Kind = vkText,
     .Needs = "a text",
     .Text = &TPublishOptions::Title,
     .Label = "--title ...",
     .Help = "the document information (the title is the document's own, else the file name)"},
    {.Name = "--author", .Argument = "TEXT", .Kind = vkText, .Needs = "a text", .Text = &TPublishOptions::Author},
    {.Name = "--subject", .Argument = "TEXT", .Kind = vkText, .Needs = "a text", .Text = &TPublishOptions::Subject},
    {.Name = "--keywords", .Argument = "TEXT", .Kind = vkText, .Needs = "a text", .Text = &TPublishOptions::Keywords},
    {.Name = "--header",
     .Argument = "TEXT",
     .Kind = vkLine,
     .Needs = "a text",
     .Text = &TPublishOptions::Header,
     .Label = "--header/--footer",
     .Help = "a line above/below the text of every page, centred: &p page number,\n"
             "&P page count, &d date, &t time, && an ampersand"},
    {.Name = "--footer", .Argument = "TEXT", .Kind = vkLine, .Needs = "a text", .Text = &TPublishOptions::Footer},
    {.Name = "--user-password-file",
     .Argument = "FILE",
     .Kind = vkFile,
     .File = &TPublishOptions::UserPasswordFile,
     .Label = "--*-password-file",
     .Help = "the protection password is the first line of FILE (a file or a pipe)"},
    {.Name = "--user-password-env",
     .Argument = "NAME",
     .Kind = vkText,
     .Needs = "a variable name",
     .Text = &TPublishOptions::UserPasswordEnv,
     .OrTheOneBefore = true,
     .Label = "--*-password-env",
     .Help = "the protection password is the value of the environment variable NAME"},
    {.Name = "--owner-password-file", .Argument = "FILE", .Kind = vkFile, .File = &TPublishOptions::OwnerPasswordFile},
    {.Name = "--owner-password-env",
     .Argument = "NAME",
     .Kind = vkText,
     .Needs = "a variable name",
     .Text = &TPublishOptions::OwnerPasswordEnv,
     .OrTheOneBefore = true},
    {.Name = "--key-length",
     .Argument = "40|128",
     .Kind = vkParsed,
     .Needs = "40 or 128",
     .Parse = ParseKeyLength,
     .Label = "--key-length N",
     .Help = "40 or 128 bits (128 unless a project or settings file says otherwise)"},
    {.Name = "--allow",
     .Argument = "PERMISSIONS",
     .Kind = vkParsed,
     .Needs = "a list of print,print-high,modify,assemble,copy,extract,annotate,fill-forms, or none",
     .Parse = ParseAllow,
     .Label = "--allow LIST",
     .Help = "what a protected file allows, of print,print-high,modify,assemble,copy,\n"
             "extract,annotate,fill-forms (or none); all of them by default"},
    {.Name = "--jobs",
     .Argument = "N",
     .Kind = vkParsed,
     .Needs = "a number of threads from 1 to 64",
     .Parse = ParseJobs,
     .Help = "documents published at once, by as many worker processes, and threads\n"
             "that draw and finish pages side by side (1 to 64; by default the\n"
             "number of cores, at most 8); the files are the same for any N"},
    {.Name = "--help",
     .Short = "-h",
     .Flag = &TPublishOptions::Help,
     .Alone = true,
     .Label = "-h, --help",
     .Help = "this text"},
    {.Name = "--version",
     .Short = "-V",
     .Flag = &TPublishOptions::Version,
     .Alone = true,
     .Label = "-V, --version",
     .Help = "the program's version"},
};

const TOptionRow* FindOption(const std::string& A) {
  for (const TOptionRow& R : OptionTable)
    if (A == R.Name || (R.Short && A == R.Short)) return &R;
  return nullptr;
}

// How the option is shown: its short name where it has one, with its argument.
std::string Shown(const TOptionRow& R) {
  return std::string(R.Short ? R.Short : R.Name) + (R.Argument ? std::string(" ") + R.Argument : std::string());
}

}  // namespace

// The text of --help, made from the table of options.
std::string UsageText() {
  const std::string Lead = std::string("usage: ") + PublisherName + " ";
  const size_t Width = 100;
  std::vector<std::string> Items{"IN..."};
  std::string AloneLine;
  for (const TOptionRow& R : OptionTable) {
    if (R.Alone) {
      AloneLine += (AloneLine.empty() ? "" : " | ") + std::string(R.Name);
    } else if (R.OrTheOneBefore) {
      Items.back().insert(Items.back().size() - 1, " | " + Shown(R));
    } else {
      Items.push_back("[" + Shown(R) + "]");
    }
  }
  std::string Text = Lead, Line = Lead;
  for (size_t I = 0; I < Items.size(); ++I) {
    if (I > 0 && Line.size() + 1 + Items[I].size() > Width) {
      Text += "\n" + std::string(Lead.size(), ' ');
      Line = std::string(Lead.size(), ' ');
    } else if (I > 0) {
      Text += " ";
      Line += " ";
    }
    Text += Items[I];
    Line += Items[I];
  }
  Text += "\n" + std::string(Lead.size() - std::strlen(PublisherName) - 1, ' ') + PublisherName + " " + AloneLine +
          "\n\n"
          "Publishes documents (Quillamy projects .qlp, RVF, RTF, HTML and text files; other word-processor\n"
          "formats through an installed converter) as PDF files, and writes them as HTML (pictures as files\n"
          "beside the page), RTF or text (UTF-8) on request. IN may be - (standard input, the kind read from\n"
          "the content; it needs -o or one of --html/--rtf/--txt); one output may be - (standard output).\n"
          "A long option's value may also follow an equals sign: --jobs=2.\n";
  constexpr size_t Column = 22;
  for (const TOptionRow& R : OptionTable) {
    if (!R.Help) continue;
    std::string Label = "  " + (R.Label ? std::string(R.Label) : Shown(R));
    Label.resize(std::max(Column, Label.size() + 1), ' ');
    std::string Help = R.Help;
    for (size_t At = Help.find('\n'); At != std::string::npos; At = Help.find('\n', At + 1))
      Help.insert(At + 1, std::string(Column, ' '));
    Text += Label + Help + "\n";
  }
  return Text +
         "A password turns protection on. Passwords are never taken from the command line itself.\n"
         "Every output is put in place only when all of them were written. Exit status: 0 published,\n"
         "1 a document or output failed, 2 wrong arguments.\n";
}

std::optional<std::string> ParsePublishArguments(const std::vector<std::string>& Args, TPublishOptions& O) {
  // Every option is given at most once: a second value would silently win over the first.
  std::set<const TOptionRow*> Given;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    if (A == "--") {
      for (++I; I < Args.size(); ++I) O.Inputs.emplace_back(Args[I]);
      break;
    }
    if (A.size() <= 1 || A[0] != '-') {
      O.Inputs.emplace_back(A);
      continue;
    }
    // A long option may carry its value after "=" ("--jobs=2"); only its name is ever repeated
    // in a message (the value may be a secret typed in the wrong place).
    const size_t Equals = A.rfind("--", 0) == 0 ? A.find('=') : std::string::npos;
    const std::string Name = A.substr(0, Equals);
    const TOptionRow* R = FindOption(Name);
    if (!R) return "unknown option " + Name;
    if (!Given.insert(R).second) return Name + " is given twice";
    const std::string Needs = Name + " needs " + (R->Kind == vkFile ? "a file name" : R->Needs ? R->Needs : "");
    const bool Attached = Equals != std::string::npos;
    if (R->Kind == vkSwitch) {
      if (Attached) return Name + " takes no value";
      O.*(R->Flag) = true;
      continue;
    }
    // The value: one that looks like an option is a forgotten value, never taken for one ("-"
    // alone is standard input or output); one given after "=" is meant as it is.
    const bool Missing = !Attached && I + 1 >= Args.size();
    const std::string Value = Attached ? A.substr(Equals + 1) : Missing ? std::string() : Args[I + 1];
    const bool LooksLikeOption = Value.empty() || (!Attached && Value[0] == '-' && Value != "-");
    switch (R->Kind) {
      case vkLine:
        if (Missing || (!Attached && Value.rfind("--", 0) == 0)) return Needs;
        break;
      case vkFile:
        if (Missing || LooksLikeOption || (!R->Dash && Value == "-")) return Needs;
        break;
      case vkText:
        if (Missing || LooksLikeOption || Value == "-") return Needs;
        break;
      case vkParsed:
        if (Missing || LooksLikeOption) return Needs;
        break;
      case vkSwitch:
        break;
    }
    if (!Attached) ++I;
    if (R->File) O.*(R->File) = Value;
    if (R->Text) O.*(R->Text) = Value;
    if (R->Parse && !R->Parse(Value, O)) return Needs;
  }
  if (O.Help || O.Version) return std::nullopt;
  if (O.Inputs.empty()) return std::string("no input document (see --help)");
  if (O.Output && O.OutDir) return std::string("-o and --outdir exclude each other");
  const bool Single = O.Inputs.size() == 1;
  if (!Single && (O.Output || O.Html || O.Rtf || O.Txt))
    return std::string("-o, --html, --rtf and --txt take one input document");
  if (std::count(O.Inputs.begin(), O.Inputs.end(), fs::path("-")) > 0 && !O.Output && !O.Html && !O.Rtf && !O.Txt)
    return std::string("standard input (-) needs an output: -o FILE, --html, --rtf or --txt (- for standard output)");
  if (O.UserPasswordFile && O.UserPasswordEnv) return std::string("give the user password one way only");
  if (O.OwnerPasswordFile && O.OwnerPasswordEnv) return std::string("give the owner password one way only");
  return std::nullopt;
}

}  // namespace quillamy
