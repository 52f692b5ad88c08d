#include "pdf/pdf_action.h"

#include <cctype>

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
// sends them; the rest, escapes included, stays. A "%" that begins no escape is a percent sign
// of the name itself ("50%.txt", as the RTF reader gives a file name) and is escaped too: left
// so, a viewer would read a wrong letter or refuse the URI.
std::string AsciiURI(const std::string& URL) {
  std::string R = PercentEncode(URL, [](unsigned char C) {
    return C > 0x20 && C < 0x7F && C != '"' && C != '<' && C != '>' && C != '^' && C != '`' && C != '{' && C != '|' &&
           C != '}';
  });
  if (R.find('%') == std::string::npos) return R;
  const auto Hex = [&R](size_t I) { return I < R.size() && std::isxdigit(static_cast<unsigned char>(R[I])); };
  std::string Out;
  Out.reserve(R.size() + 8);
  for (size_t I = 0; I < R.size(); ++I) {
    Out += R[I];
    if (R[I] == '%' && (!Hex(I + 1) || !Hex(I + 2))) Out += "25";
  }
  return Out;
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
