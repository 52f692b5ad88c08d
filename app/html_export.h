// "Save as HTML": the page with font tags or CSS and every distinct picture as a PNG, JPEG, GIF
// or BMP file beside it, numbered from 0 for each export, under the HTML options; a JPEG
// picture is written as its own file. A picture never replaces a file that is there already:
// it takes the next number that is free.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/rv_types.h"

namespace quillamy {

class TBVpdfoptions;
class TRVDialogRunner;
class TDocumentSession;
class TGraphic;
class TShellHost;

// The charset name written into the page for the option's text: the names the settings
// dialog offers become names that browsers and parsers know ("Western (Latin 1)" and "Latin 1"
// are ISO-8859-1); any other text is used when it is a plain name, else the page is declared
// windows-1252 (the encoding the writer produces).
std::string HTMLCharsetName(const std::string& Option);

class THTMLExportDriver {
 public:
  // Shell may be null (nothing is ever opened then).
  THTMLExportDriver(const TBVpdfoptions& Options, TShellHost* Shell);

  // The command: asks for the title and the file, exports, and opens the page when AutoLaunch
  // is on. A failed export is reported in a message box and nothing is opened. Answers whether
  // a page was written.
  [[nodiscard]] bool SaveHTMLActionExecute(TDocumentSession& Session, TRVDialogRunner& Dialogs);

  // The export itself (with CSS: the style sheet goes to HTMLExtCSSFileName beside the page).
  // A page whose charset option names UTF-8 is written in UTF-8, text stored in a code page
  // converted. Answers false when the page or a picture could not be written; the page is
  // written whole or not at all.
  bool ExportHTML(TDocumentSession& Session, const std::filesystem::path& FileName, const std::string& Title);

  // The document's handlers during an export.
  void RichSaveHTMLExtra(TRVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode) const;
  void RichSaveImage2(TGraphic* Graphic, TRVSaveFormat SaveFormat, const std::string& Path,
                      const std::string& ImagePrefix, int& ImageSaveNo, std::string& Location, bool& DoDefault);

  int HtmlImageCounter = 0;
  // Why the last export failed (the system's reason where there is one), or empty.
  std::string LastError;
  // Where the page ends up when it is written elsewhere first (the publisher stages it): the
  // files already there count as taken too. Empty: the page's own folder.
  std::filesystem::path FinalFolder;
  // The files the last export wrote beside the page (its pictures), by name, in order.
  std::vector<std::string> PictureFiles;

 private:
  const TBVpdfoptions& Options_;
  TShellHost* Shell_;
  // The files of this export by content (kind, size and digest): number and location.
  std::map<std::string, std::pair<int, std::string>> WrittenImages_;
};

}  // namespace quillamy
