/*
 * Holds the registered languages in one list with the index of the current one, and answers text,
 * charset and code page questions from that entry. Switching moves the index and copies nothing.
 * Message reads pass through CurrentInfo, which throws when no language is current, while the
 * name, charset and code page getters fall back to defaults. Text conversions meet in UTF-16,
 * using the current entry's code page on the language side.
 */
#include "commands/language_registry.h"

#include <vector>

#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/string_list.h"
#include "platform/base/unicode_strings.h"
#include "platform/fonts/log_font.h"

namespace quillamy {

namespace {

// The one process-wide registry the design has; FreeLanguages resets it.
struct TLanguageRegistry {
  // Entries are held by pointer, so a reference from CurrentInfo survives growth of the vector;
  // FreeLanguages ends it.
  std::vector<std::unique_ptr<TRVALanguageInfo>> Languages;
  int Current = -1;
};

TLanguageRegistry& Registry() {
  static TLanguageRegistry R;
  return R;
}

const TRVALanguageInfo& CurrentInfo(TRVAMessageID Id) {
  TLanguageRegistry& R = Registry();
  if (R.Current < 0) throw ERangeError("No command language is current");
  // Id is unsigned, so the upper bound is enough: 627 passes, 628 throws.
  if (Id >= LanguageMessageCount) throw ERangeError("Message number out of range: " + std::to_string(Id));
  return *R.Languages[R.Current];
}

}  // namespace

void RegisterLanguage(const std::string& Name, uint8_t Charset, const char* const* Messages,
                      const std::string& HelpFile, unsigned CodePage) {
  TLanguageRegistry& R = Registry();
  auto Info = std::make_unique<TRVALanguageInfo>();
  Info->Name = Name;
  Info->Charset = Charset;
  Info->Messages = Messages;
  Info->HelpFile = HelpFile;
  // Resolved once at registration, so the getters never have to handle a stored 0 that merely
  // meant "take the charset's".
  Info->CodePage = CodePage != 0 ? CodePage : ResolveCodePage(CharsetToCodePage(Charset));
  R.Languages.push_back(std::move(Info));
  if (R.Current < 0) R.Current = static_cast<int>(R.Languages.size()) - 1;
}

void SwitchLanguage(const std::string& Name) {
  TLanguageRegistry& R = Registry();
  for (size_t i = 0; i < R.Languages.size(); ++i)
    if (R.Languages[i]->Name == Name) {
      R.Current = static_cast<int>(i);
      return;
    }
  throw ERefused<Exception>("Invalid language: " + Name);
}

std::string CurrentLanguageName() {
  TLanguageRegistry& R = Registry();
  return R.Current < 0 ? std::string() : R.Languages[R.Current]->Name;
}

std::string CurrentLanguageHelpFile() {
  TLanguageRegistry& R = Registry();
  return R.Current < 0 ? std::string() : R.Languages[R.Current]->HelpFile;
}

uint8_t LanguageCharset() {
  TLanguageRegistry& R = Registry();
  return R.Current < 0 ? static_cast<uint8_t>(DEFAULT_CHARSET) : R.Languages[R.Current]->Charset;
}

bool LanguageIsRightToLeft() {
  const uint8_t Charset = LanguageCharset();
  return Charset == 177 || Charset == 178;  // HEBREW_CHARSET, ARABIC_CHARSET
}

unsigned LanguageCodePage() {
  TLanguageRegistry& R = Registry();
  return R.Current < 0 ? GetACP() : R.Languages[R.Current]->CodePage;
}

const char* LanguageMessageText(TRVAMessageID Id) {
  // A null table entry reads as an empty text, which lets callers build a std::string from the
  // result.
  const char* Text = CurrentInfo(Id).Messages[Id];
  return Text ? Text : "";
}

std::string LanguageMessage(TRVAMessageID Id) { return LanguageMessageText(Id); }

std::u16string LanguageMessageUnicode(TRVAMessageID Id) {
  return CodePageToUnicode(LanguageMessageText(Id), CurrentInfo(Id).CodePage);
}

std::u16string LanguageMessageUnicode(TRVAMessageID Id, const std::string& Value) {
  std::u16string S = LanguageMessageUnicode(Id);
  // Only the first "%s" is filled, and the inserted text is not searched again, so a "%s" inside
  // Value stays as typed. A message without the mark comes back unchanged.
  if (const size_t P = S.find(u"%s"); P != std::u16string::npos) S.replace(P, 2, Utf8ToUtf16(Value));
  return S;
}

std::u16string LanguageToUnicode(const std::string& Text) { return CodePageToUnicode(Text, LanguageCodePage()); }

std::string UnicodeToLanguage(const std::u16string& Text) { return UnicodeToCodePage(Text, LanguageCodePage()); }

std::string Utf8ToLanguage(const std::string& Utf8) { return UnicodeToLanguage(Utf8ToUtf16(Utf8)); }

std::string LanguageToUtf8(const std::string& Text) { return Utf16ToUtf8(LanguageToUnicode(Text)); }

std::string LanguageMessagePadded(TRVAMessageID Id) {
  const TRVALanguageInfo& Info = CurrentInfo(Id);
  std::string Text = LanguageMessageText(Id);
  if (Text.size() > 255) {
    // Cut at a character boundary: a double-byte table must not end in half a character.
    size_t Pos = 0;
    // Steps over whole characters while they end within 255 bytes. A two-byte character starting
    // at 254 would end at 256, so the text is cut to 254 bytes. A length of 0 also stops the walk,
    // which could not advance otherwise.
    while (Pos < Text.size()) {
      size_t Len = CharByteLength(Info.CodePage, Text, Pos);
      if (Len == 0 || Pos + Len > 255) break;
      Pos += Len;
    }
    Text.resize(Pos);
  }
  return " " + Text + " ";
}

void ListLanguages(TStringList& Strings) {
  Strings.Clear();
  for (const auto& Info : Registry().Languages) Strings.Add(Info->Name);
}

int LanguageCount() { return static_cast<int>(Registry().Languages.size()); }

void FreeLanguages() {
  TLanguageRegistry& R = Registry();
  R.Languages.clear();
  // Must go with the clearing: the getters index the vector whenever Current is not negative, and
  // the next registration becomes current only while it is.
  R.Current = -1;
}

}  // namespace quillamy
