// The command-line publisher: reads documents (project files, RVF, text; RTF and HTML once
// their readers exist), applies a PDF settings file and passwords, and writes the PDF, HTML,
// RTF and text outputs through the program's own drivers and writers.
#pragma once

#include <array>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "import/document_kind.h"

namespace quillamy {

class TDocumentSession;

// Whether Bytes (a file's whole content, or its start) are something no reader of ours takes:
// a known binary format (PDF, pictures, archives, programs) or binary data that is not text in
// any encoding the text reader reads. Text may begin with the letters of a signature ("GIF89a
// is old"): such a start counts only when the bytes after it are the format's.
bool IsNotADocument(const std::string& Bytes);

struct TPublishOptions {
  std::vector<std::filesystem::path> Inputs;
  std::optional<std::filesystem::path> Output, OutDir, PdfSet, Html, Rtf, Txt;
  std::optional<std::filesystem::path> UserPasswordFile, OwnerPasswordFile;
  std::optional<std::string> UserPasswordEnv, OwnerPasswordEnv;
  // Page setup over the document's own: a size kind (0 with the size in millimetres).
  std::optional<int> PageSizeKind;
  int PaperWidthMM = 0, PaperHeightMM = 0;
  bool Landscape = false;
  std::optional<std::array<int, 4>> MarginsMM;  // top, right, bottom, left
  std::optional<std::string> Title, Author, Subject, Keywords;
  // A header and a footer line on every page (the print macros, centred); none by default.
  std::optional<std::string> Header, Footer;
  std::optional<bool> KeyLength128;
  std::optional<unsigned> Allow;  // a set of the eight permissions, bit n for option n
  std::optional<int> Jobs;        // threads that draw and finish pages; by default the cores, at most 8
  bool Help = false;
  bool Version = false;
};

// Parses the arguments after the program name; answers an error text or nothing.
std::optional<std::string> ParsePublishArguments(const std::vector<std::string>& Args, TPublishOptions& Options);

// Reads one input into Session; raises with a reason (the file name is added by the caller).
// DisplayName names the document in messages and its default title (the file name by default).
// SpareCores: other cores are idle while the document is read and laid out, and may make the
// heap it is about to fill present meanwhile (FaultInReserveAhead).
TInputKind LoadPublishInput(TDocumentSession& Session, const std::filesystem::path& FileName,
                            const std::filesystem::path& DisplayName = {}, bool SpareCores = false);
// What reading Session's document left out and went on without (a damaged picture, controls
// that only the desktop program shows), one line each, for the reader of the document to see.
std::vector<std::string> LoadWarnings(TDocumentSession& Session);

// The whole program: exit status 0 on success; every failure is one line on Err naming the
// file and the reason, with a non-zero status and no output file left behind or changed.
// ProcessEndsAfter: the caller exits right after, so the documents of a run that succeeded are
// left to the system instead of being taken apart item by item.
int RunPublisher(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err,
                 bool ProcessEndsAfter = false);

inline constexpr const char* PublisherName = "quillamy-publish";

}  // namespace quillamy
