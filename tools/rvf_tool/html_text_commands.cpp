/*
 * Turns a loaded document into an HTML page or a text file, and reads a text file into an empty
 * document. The output name's extension picks the format, and options that do not belong to that
 * format are refused before anything is written. Both directions report by string: empty means
 * success, anything else is the message to show.
 */
#include "tools/rvf_tool/html_text_commands.h"

#include <cctype>
#include <filesystem>

#include "model/rv_background.h"
#include "model/rv_data.h"
#include "model/rv_layout_info.h"
#include "model/rv_unicode.h"
#include "platform/base/streams.h"

namespace quillamy::rvf_tool {

namespace fs = std::filesystem;

namespace {

// The margins of a control that has no layout of its own.
constexpr int DefaultMargin = 5;

// The answer keeps its dot and is lower case, so "Page.HTM" gives ".htm"; a name without an
// extension gives an empty string. The cast to unsigned char matters because tolower is undefined
// for negative values.
std::string Extension(const std::string& FileName) {
  std::string E = fs::path(FileName).extension().string();
  for (char& C : E) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return E;
}

// The cause is whatever Data recorded last, so call this straight after the failed save.
std::string CannotWrite(const TCustomRVData& Data, const std::string& OutFile) {
  return "cannot write " + OutFile + (Data.GetLastFileError().empty() ? "" : ": " + Data.GetLastFileError());
}

}  // namespace

bool IsHTMLOrTextFile(const std::string& OutFile) {
  const std::string E = Extension(OutFile);
  return E == ".html" || E == ".htm" || E == ".txt";
}

std::string ExportHTMLOrText(TCustomRVData& Data, TColor Color, const TRVBackground& Background,
                             const TRVLayoutInfo& Layout, const std::string& OutFile,
                             const std::vector<std::string>& Options) {
  // --xhtml sets CSS as well, so the test of CSS for text files below catches both options.
  bool CSS = false, XHTML = false, UTF8 = false, Unicode = false;
  for (const std::string& O : Options) {
    if (O == "--css")
      CSS = true;
    else if (O == "--xhtml")
      CSS = XHTML = true;
    else if (O == "--utf8")
      UTF8 = true;
    else if (O == "--unicode")
      Unicode = true;
    else
      return "unknown option " + O;
  }
  if (Extension(OutFile) == ".txt") {
    if (CSS || UTF8) return "--css, --xhtml and --utf8 are for HTML files";
    return Data.SaveText(OutFile, 80, Unicode) ? std::string() : CannotWrite(Data, OutFile);
  }
  if (Unicode) return "--unicode is for text files";
  TRVSaveOptions SaveOptions = rvsoOverrideImages;
  if (XHTML) SaveOptions |= rvsoXHTML;
  if (UTF8) SaveOptions |= rvsoUTF8;
  // Pictures go beside the page as NAME_img1.jpg, NAME_img2.jpg ...
  const std::string Stem = fs::path(OutFile).stem().string();
  // "out/report.html" gives the title "report" and the picture prefix "report_img".
  const std::string Title = Stem;
  const std::string ImagesPrefix = Stem + "_img";
  // Margins stored in the document win; the default serves only when no layout was read.
  const int L = Layout.WasRead ? Layout.LeftMargin : DefaultMargin;
  const int T = Layout.WasRead ? Layout.TopMargin : DefaultMargin;
  const int R = Layout.WasRead ? Layout.RightMargin : DefaultMargin;
  const int B = Layout.WasRead ? Layout.BottomMargin : DefaultMargin;
  int ImageSaveNo = 0;
  bool Ok;
  if (CSS) {
    TColor FileColor = Color;
    Ok = Data.SaveHTMLEx(OutFile, Title, ImagesPrefix, "", "", "", SaveOptions, Color, FileColor, ImageSaveNo, L, T, R,
                         B, &Background);
  } else {
    Ok = Data.SaveHTML(OutFile, Title, ImagesPrefix, SaveOptions, Color, ImageSaveNo, L, T, R, B, &Background);
  }
  return Ok ? std::string() : CannotWrite(Data, OutFile);
}

std::string ImportText(TCustomRVData& Data, const std::string& InFile) {
  // A document that recorded no cause gives the bare message, without a trailing colon.
  if (Data.LoadText(InFile, 0, 0, false)) return std::string();
  return "cannot read " + InFile + (Data.GetLastFileError().empty() ? "" : ": " + Data.GetLastFileError());
}

}  // namespace quillamy::rvf_tool
