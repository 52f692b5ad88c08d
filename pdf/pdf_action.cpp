#include "pdf/pdf_action.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_strings.h"
#include "platform/base/exceptions.h"
#include "platform/base/string_list.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

TPDFAction::~TPDFAction() = default;

void TPDFAction::PrepareWrite() {
  if (ObjectNumber <= 0) ObjectNumber = FDocument->NewObjectNumber();
  if (OwnedNext_) FDocument->AddAction(std::move(OwnedNext_));
}

void TPDFAction::Save() {
  TPDFDocument& D = *FDocument;
  D.StartObject(ObjectNumber);
  D.WriteString(FPrepared.empty() ? Entries() : FPrepared);
  WriteNext();
  D.EndDictionary();
  D.EndObject();
}

void TPDFAction::WriteNext() {
  if (Next_) FDocument->WriteLine("/Next " + std::to_string(Next_->ObjectNumber) + " 0 R");
}

void TPDFURLAction::SetURL(const std::string& URL) {
  if (URL.empty()) throw TPDFException("URL cannot be empty");
  FURL = URL;
}

namespace {
// A URI action holds a URI in 7-bit ASCII: a target typed with other letters (UTF-8), a blank
// (a file name has them) and the marks a URI never holds go out percent-encoded, as a browser
// sends them; the rest, escapes included, stays.
std::string AsciiURI(const std::string& URL) {
  return PercentEncode(URL, [](unsigned char C) {
    return C > 0x20 && C < 0x7F && C != '"' && C != '<' && C != '>' && C != '^' && C != '`' && C != '{' && C != '|' &&
           C != '}';
  });
}

// A target that begins with "www." (in any case) is a web page, one with "ftp." a file server:
// without a scheme viewers take it for a file beside the PDF. Only the action gets the scheme;
// the document keeps the target as written.
std::string WithWebScheme(const std::string& URL) {
  if (SameText(URL.substr(0, 4), "www.")) return "http://" + URL;
  if (SameText(URL.substr(0, 4), "ftp.")) return "ftp://" + URL;
  return URL;
}
}  // namespace

std::string TPDFURLAction::Entries() const {
  return "/S /URI /URI (" +
         EscapeString(FDocument->EncryptDictionaryString(AsciiURI(WithWebScheme(FURL)), ObjectNumber)) + ")\r\n";
}

void TPDFGoToAction::SetDestination(const std::string& Name) {
  if (Name.empty()) throw TPDFException("Destination cannot be empty");
  FDestination = Name;
}

std::string TPDFGoToAction::Entries() const { return "/S /GoTo /D /" + EscapeName(FDestination) + "\r\n"; }

int TPDFActions::Add(std::unique_ptr<TPDFAction> Action) {
  Action->FDocument = FDocument;
  return Items_.Add(std::move(Action));
}

}  // namespace quillamy
