// Text converters: outside programs that turn other document formats into RTF (import) and RTF
// into them (export). The settings folder's "converters.ini" lists them:
//
//   [Converters]
//   Office=1                      ; one key per converter section
//   [Office]
//   Name=Office documents
//   Program=/usr/bin/converter
//   Extensions=doc docx odt       ; blank-separated, without dots
//   Import=--to rtf --out %o %i   ; argument templates, one argument per blank-separated word
//   Export=--to %e --out %o %i
//   Preview=--fast --to rtf --out %o %i   ; optional: the import when a quick preview will do
//
// In an argument, %i is the input file, %o the output file, %d the output folder, %e the
// extension wanted, %p a private profile folder (as a file URL) and %% a percent sign. Built-in
// entries are added for the office suite, the small word processor and the document converter
// when they are found on PATH. Each run gets an argument vector (never a shell), a private
// temporary folder that is removed afterwards, a time limit and a cap on what comes back.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/streams.h"

namespace quillamy {

class TCustomRVData;

struct TRVOfficeConverterInfo {
  std::string Name;
  std::string Program;     // a path, or a name looked up in PATH
  std::string Extensions;  // filter patterns: "*.doc;*.docx"
  std::vector<std::string> ImportArgs, ExportArgs;
  std::vector<std::string> PreviewArgs;  // empty: a preview imports as Import does
};

// ConverterError values besides 0 (success) and a converter's own non-zero exit status.
constexpr int cnvErrNotStarted = 1;   // the program was not found or could not start
constexpr int cnvErrNoDirection = 2;  // the converter does not convert in this direction
constexpr int cnvErrTimedOut = 3;     // stopped after the time limit
constexpr int cnvErrNoOutput = -1;    // finished without writing a file
constexpr int cnvErrTooLarge = -2;    // wrote more than the size cap
constexpr int cnvErrNothingToExport = -3;
constexpr int cnvErrBadIndex = -4;

// The programs that import FileName's kind through a built-in converter once installed, for a
// message ("LibreOffice (soffice), AbiWord (abiword) or pandoc"); empty when there is none.
std::string BuiltInImportersFor(const std::filesystem::path& FileName);
// The line of a converter's messages that says what went wrong: the last that speaks of an
// error, else the last (warnings of its runtime come first); empty when it said nothing.
std::string ConverterErrorLine(const std::string& Messages);
// The settings folder's converter list.
std::filesystem::path ConverterSettingsFile();

// Whether a converter is the HTML one (the program has HTML of its own): its program is
// named "HTML32.CNV" in any letter case, or it handles nothing but HTML files.
bool IsHTMLConverter(const TRVOfficeConverterInfo& Converter);

class TRVOfficeConverter {
 public:
  bool ExtensionsInFilter = false;
  // Leave the HTML converter out of the import or export list; read when the lists are built.
  bool ExcludeHTMLImportConverter = false;
  bool ExcludeHTMLExportConverter = false;
  // Imports run the converter's preview arguments where it has them.
  bool PreviewMode = false;
  // Called with 0 when a conversion starts and 100 when it has succeeded. In between, an
  // outside program tells nothing of its progress but how far it has read its input: that
  // share (1 to 99) is reported whenever it grows.
  std::function<void(TRVOfficeConverter& Sender, int Percent)> OnConverting;
  // Called once when a conversion that reported its start (0) has ended, whether it succeeded
  // or not: what was shown for its progress goes then, as nothing after it may report again.
  std::function<void(TRVOfficeConverter& Sender)> OnConverted;
  int TimeoutMs = 120000;
  // The clock the time limit is measured on; a test installs one that jumps ahead so that the
  // limit passes without waiting for it.
  std::function<std::chrono::steady_clock::time_point()> Clock = [] { return std::chrono::steady_clock::now(); };
  int64_t MaxOutputBytes = int64_t{512} << 20;
  // Where the converter list comes from: the settings folder's file unless set; built-in entries
  // for programs on PATH unless switched off.
  std::optional<std::filesystem::path> SettingsFile;
  bool AddBuiltInConverters = true;

  const std::vector<TRVOfficeConverterInfo>& ImportConverters();
  const std::vector<TRVOfficeConverterInfo>& ExportConverters();
  std::string GetImportFilter();
  std::string GetExportFilter();
  // The first converter of the list handling the file's extension, or -1.
  int FindImportConverter(const std::filesystem::path& FileName);
  int FindExportConverter(const std::filesystem::path& FileName);

  // The RTF lands in Stream (position at its end). False on failure, ConverterError says why.
  bool ConvertFileToRTF(const std::filesystem::path& FileName, int Index);
  // Converts Stream from its position to its end. An empty stream is a failure.
  bool ConvertRTFToFile(const std::filesystem::path& FileName, int Index);
  // Saves RVData as RTF into Stream and converts it.
  bool ExportDocument(const std::filesystem::path& FileName, TCustomRVData& RVData, int Index);

  TMemoryStream Stream;
  int ConverterError = 0;
  // Whether the last conversion was stopped at the time limit (cnvErrTimedOut, which a
  // converter's own exit status 3 cannot be told from).
  bool TimedOut = false;
  // The converter's own messages (its standard output and error, cut short) after a failure.
  std::string ConverterMessages;

 private:
  void BuildLists();
  bool Run(const TRVOfficeConverterInfo& C, const std::vector<std::string>& Template,
           const std::filesystem::path& Input, const std::filesystem::path& Output, const std::string& Ext,
           const std::filesystem::path& Folder);
  void ReportInputRead(int Group, const std::filesystem::path& Input, int64_t InputSize, bool WholeGroup,
                       int& Reported);
  bool Built_ = false;
  std::vector<TRVOfficeConverterInfo> Import_, Export_;
};

}  // namespace quillamy
