// The HTML importer: reads a page with THtmlParser and appends its text, paragraphs, lists,
// links, pictures, line breaks, checkpoints and tables to a document, creating the text,
// paragraph and list styles that the formatting needs. It also reads the clipboard's
// "HTML Format" data and tells which items came from the copied fragment.
//
// Text keeps its Unicode: the page is read as UTF-8 (converted from the code page it declares)
// and the text styles the importer makes are Unicode styles.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "import/html_parser.h"
#include "import/html_table_builder.h"
#include "platform/base/free_notification.h"
#include "platform/graphics/font.h"

namespace quillamy {

class TClipboardHost;
class TCustomRVData;
class TGraphic;
class TRVBackground;
class TRVStyle;

enum TRVHTMLOption : uint8_t { rvhtmloAutoHyperlinks = 1, rvhtmloBasePathLinks = 2, rvhtmloImgSrcToImageName = 4 };
using TRVHTMLOptions = uint8_t;

// Pictures that pages name are read only up to this size.
constexpr int64_t MaxHtmlPictureBytes = 32 * 1024 * 1024;
constexpr int MaxHtmlListLevels = 9;

class TRvHtmlImporter : public TFreeNotifier {
 public:
  TRvHtmlImporter();
  ~TRvHtmlImporter();
  TRvHtmlImporter(const TRvHtmlImporter&) = delete;
  TRvHtmlImporter& operator=(const TRvHtmlImporter&) = delete;

  // Imports a page (its bytes as stored: the encoding is found from a byte-order mark or the
  // page's meta tag) into RVData. Exceptions propagate; items appended so far stay.
  void LoadHtml(const std::string& Page);
  // Imports UTF-8 text, telling which items came from the bytes FragmentStart..FragmentEnd.
  void LoadHtmlFragment(const std::string& Utf8Text, int64_t FragmentStart, int64_t FragmentEnd);
  // The clipboard's "HTML Format" data (UTF-8 with a header of byte offsets). Raises EAbort
  // when the header is missing, incomplete or its offsets do not fit the data, and an input
  // EConvertError when a header entry has no number.
  void ParseHTMLFormat(const std::string& Data);
  // The clipboard's "HTML Format" data, when it has any, through ParseHTMLFormat.
  void ImportFromClipboard(const TClipboardHost& Clipboard);
  // False when no fragment start was seen.
  bool GetFragmentRange(TCustomRVData*& Data, int& FirstItem, int& LastItem) const;

  // A picture for an img source or a background: OnImageRequired2, the document's
  // OnImportPicture, then a regular local file inside BasePath's folder of at most
  // MaxPictureBytes; else (UseInvalidPicture) a copy of the style sheet's invalid picture.
  std::unique_ptr<TGraphic> LoadImage(const std::string& Src, int Width, bool UseInvalidPicture, int Height);
  // BasePath + Src when Src has no ":" (and is no "#" link inside the page, no rooted or
  // network path), else Src.
  std::string AddBasePath(const std::string& Src) const;

  // Target: the document data and, optionally, the control's background.
  TCustomRVData* RVData = nullptr;
  TRVBackground* Background = nullptr;

  bool ClearDocument = true;
  bool SeparateLines = false;
  std::string DefaultFontName = "Times New Roman";
  std::string DefaultCFontName = "Courier New";
  int DefaultFontSize = 12;
  int DefaultCFontSize = 10;
  TColor DefaultColor = clWindowText;
  TColor DefaultLinkCol = 0xFF0000;  // blue
  TFontStyles DefaultLinkStyle = fsUnderline;
  TColor DefaultBGColor = clWindow;
  bool EnforceListLevels = true;
  TRVHTMLOptions Options = rvhtmloAutoHyperlinks | rvhtmloBasePathLinks;
  int64_t MaxPictureBytes = MaxHtmlPictureBytes;

  // A folder with a trailing "/" (UTF-8); kept between imports.
  std::string BasePath;
  // The first title of the page (UTF-8): its text up to </title>, tags in it taken as text,
  // references decoded, blanks collapsed as a browser shows it.
  std::string Title;
  // The pictures of the pages imported that could not be shown (missing, damaged, outside the
  // page's folder, on the network) and a title without its end tag, one line each; at most
  // MaxWarnings and a line that says more were left out.
  std::vector<std::string> Warnings;
  static constexpr size_t MaxWarnings = 100;

  std::function<void(TRvHtmlImporter& Sender, const std::string& Comment)> OnComment;
  std::function<void(TRvHtmlImporter& Sender)> OnNewLine;
  std::function<void(TRvHtmlImporter& Sender, const std::string& Src, int Width, int Height,
                     std::unique_ptr<TGraphic>& Img)>
      OnImageRequired2;

 private:
  void Warn(const std::string& Text);
  struct TState;
  void Run(const std::string& Utf8Text);
  std::unique_ptr<TState> S_;
  int64_t FragmentStart_ = -1;
  int64_t FragmentEnd_ = -1;
  TCustomRVData* FragmentData_ = nullptr;
  int FragmentFirst_ = -1;
  int FragmentLast_ = -1;
  bool FragmentSeen_ = false;
  friend struct TState;
};

}  // namespace quillamy
