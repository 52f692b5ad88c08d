// The command languages: every caption, hint and message of the editor's commands and dialogs
// is message N (0 to 627) of the current language's table. Tables are constant data compiled
// into the program; each language registers its table here once at start-up, and from the
// first registration on exactly one language is current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quillamy {

class TStringList;

constexpr int LanguageMessageCount = 628;
using TRVAMessageID = uint16_t;

// One registered language. The message array and its texts are constant data that the
// registry neither copies nor frees.
class TRVALanguageInfo {
 public:
  std::string Name;
  uint8_t Charset = 0;
  const char* const* Messages = nullptr;
  std::string HelpFile;
  // The code page the texts are written in. Usually the charset's own; Hungarian registers
  // with charset 0 but writes its texts in 1250, so whoever turns a text into Unicode asks for
  // this rather than deriving it from the charset.
  unsigned CodePage = 1252;
};

// Appends a language; while none is current the new one becomes current. CodePage 0 means the
// charset's code page.
void RegisterLanguage(const std::string& Name, uint8_t Charset, const char* const* Messages,
                      const std::string& HelpFile, unsigned CodePage = 0);
// Makes current the first registered language whose name is Name, byte for byte. An unknown
// name raises Exception "Invalid language: <Name>", marked as a refusal (callers that apply a
// stored name keep the current language), and the current language stays.
void SwitchLanguage(const std::string& Name);
// Empty when no language is current.
std::string CurrentLanguageName();
std::string CurrentLanguageHelpFile();
// DEFAULT_CHARSET (1) when no language is current.
uint8_t LanguageCharset();
// Whether the current language reads right to left (a Hebrew or Arabic charset).
bool LanguageIsRightToLeft();
// The current table's code page (the system code page when no language is current).
unsigned LanguageCodePage();

// The message operations need a current language and an Id below LanguageMessageCount;
// anything else is the caller's fault and raises ERangeError.
std::string LanguageMessage(TRVAMessageID Id);
// One blank, the message (at most its first 255 bytes, never half a character), one blank:
// the form of group-box and page captions.
std::string LanguageMessagePadded(TRVAMessageID Id);
// The stored text itself, no copy.
const char* LanguageMessageText(TRVAMessageID Id);
// Message Id as Unicode, read in its table's code page: the form the dialog runner takes.
std::u16string LanguageMessageUnicode(TRVAMessageID Id);
// The same with Value, the user's own text (UTF-8: a file name, a searched text), in its "%s":
// the two meet in Unicode, so neither loses a character to the other's encoding.
std::u16string LanguageMessageUnicode(TRVAMessageID Id, const std::string& Value);
// A text made of the current table's texts (in its code page) as Unicode, and back.
std::u16string LanguageToUnicode(const std::string& Text);
std::string UnicodeToLanguage(const std::u16string& Text);
// The same between the current table's code page and UTF-8 (the toolkit's and the toolbars' texts).
std::string Utf8ToLanguage(const std::string& Utf8);
std::string LanguageToUtf8(const std::string& Text);

// Clears Strings and adds every registered name in registration order.
void ListLanguages(TStringList& Strings);
// How many languages are registered.
// Test seam: the tests read state that the program keeps for its own use.
int LanguageCount();

// Shut-down (and the tests' reset): frees the registry; no language is current afterwards.
void FreeLanguages();

}  // namespace quillamy
