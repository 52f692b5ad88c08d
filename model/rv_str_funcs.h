// Free string helpers the engine shares: tab expansion, replacement, RTF and HTML escaping,
// HTML attribute forms and font tags, the Symbol font table, URL and e-mail detection,
// percent decoding, screen-to-device units and colour conversion for printing.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_types.h"
#include "platform/base/colors.h"
#include "platform/graphics/device_caps.h"

namespace quillamy {

class TStream;
class TFontInfo;
class TFont;

// The bytes of Stream from its position to its end.
std::string ReadStreamRest(TStream& Stream);

// Tabs.
std::string ExpandTabsA(const std::string& Text, int SpacesInTab);
// On raw UTF-16LE text: every unit 9 becomes SpacesInTab UTF-16 blanks.
std::string ExpandTabsW(const std::string& Text, int SpacesInTab);

// Replaces Old by New, each time searching from the start, until Old no longer occurs. It
// always ends: an empty Old changes nothing, a New that contains Old replaces each occurrence
// once (ReplaceAllForward), and cascades that rebuild Old are bounded by the text's length.
void ReplaceAllFromStart(std::string& S, const std::string& Old, const std::string& New);
// Replaces every occurrence once, continuing after each inserted New.
void ReplaceAllForward(std::string& S, const std::string& Old, const std::string& New);
void AppendWithSpace(std::string& S, const std::string& T);
void ReplaceCharsInSet(std::string& S, char Ch, const std::string& Set);
void InsertBeforeCharsInSet(std::string& S, char Ch, const std::string& Set);

// RTF.
void EscapeRTFHighChars(std::string& S);
std::string MakeRTFText(const std::string& S, bool CodeMode);
// A link target (UTF-8, or bytes of a code page) as the target of an RTF HYPERLINK field.
std::string MakeRTFHyperlinkTarget(const std::string& S);
std::string MakeRTFStyleName(const std::string& S);
// Text in UTF-8 as plain RTF text (a bookmark's name, the document's title): "\", "{" and "}"
// escaped, characters beyond ASCII as \uN and "?" for readers without Unicode, which any reader
// takes in any code page; text of another program's bytes keeps them, escaped.
std::string MakeRTFUnicodeText(const std::string& S);
// Writes raw UTF-16LE text as RTF: ASCII as text, the typographic characters as keywords,
// everything else as \uN followed by one fallback character (the character in CodePage when
// it is one byte there, else "?"), for the \uc1 in force; with DuplicateUnicode the whole
// 8-bit form in CodePage, with the \ucN its length needs.
void WriteRTFUnicodeText(TStream& Stream, const std::string& Text, unsigned CodePage, bool DuplicateUnicode,
                         bool CodeMode);
// Mode 1: title="..." (HTML; escaped, double quotes become apostrophes); mode 2: \o "..." (an RTF
// HYPERLINK switch; "\", "{" and "}" become "_", the rest stays in its code page for the writer
// to escape with the field instruction).
std::string FormatHintAttribute(int Mode, const std::string& Hint);

// HTML.
std::string ColorToHTML(TColor Color, bool Quoted);
std::string ColorToHTMLOrTransparent(TColor Color);
// Backslashes become "/"; the location is then an address for src or href (URLToHTML).
std::string FileNameToHTML(const std::string& FileName, TRVSaveOptions Options, unsigned CodePage);
// A link's target or a file's location (UTF-8, or else bytes in CodePage) for href or src,
// escaped for the attribute value. A UTF-8 page (rvsoUTF8) keeps its letters; in an 8-bit page
// every byte of the UTF-8 beyond ASCII is percent-encoded, an address every browser resolves
// alike, whatever the page's code page ("#t%D0%B6" finds the anchor name "t&#1078;").
std::string URLToHTML(const std::string& URL, TRVSaveOptions Options, unsigned CodePage);
// Text (UTF-8, or else bytes in CodePage) for element content or an attribute value that is
// no address (a title, an anchor's name), escaped. A UTF-8 page keeps its letters; an 8-bit
// page gets every character beyond ASCII as a numeric reference, which it reads in any code
// page.
std::string TextToHTML(const std::string& Text, TRVSaveOptions Options, unsigned CodePage);
// Markup that is escaped already (attributes the writer or a handler made, such as a hint's
// title="...") in the page's encoding as TextToHTML gives text: letters kept in a UTF-8 page,
// references in an 8-bit one; its ASCII stays as it is.
std::string MarkupToHTML(const std::string& Markup, TRVSaveOptions Options, unsigned CodePage);
// A hint as the title attribute of a page (FormatHintAttribute's mode 1, through MarkupToHTML).
std::string HintToHTML(const std::string& Hint, TRVSaveOptions Options, unsigned CodePage);
// Text escaped so that it can stand in a double-quoted attribute value or element content
// (&, <, >, "): document content never becomes markup.
std::string EscapeHTMLAttribute(const std::string& S);
std::string HTMLEmptyTagEnd(TRVSaveOptions Options, bool CSSVersion);
std::string HTMLBoolAttr(const std::string& Name, TRVSaveOptions Options, bool CSSVersion);
std::string HTMLIntAttrValue(int32_t Value, TRVSaveOptions Options, bool CSSVersion);
std::string HTMLStrAttrValue(const std::string& S, TRVSaveOptions Options, bool CSSVersion);
// Escapes &, <, > and runs of blanks; InAttribute also escapes double quotes, for text that
// goes into an attribute value.
std::string MakeHTMLText(const std::string& S, bool CodeMode, bool InAttribute = false);
std::string SymbolToHTML(const std::string& S);
// Raw UTF-16LE text in the Symbol font.
std::string SymbolUnicodeToHTML(const std::string& Text);
std::string GetHTMLCharsetName(uint8_t Charset);
int PointsToHTMLFontSize(int Size);
std::string HTMLOpenFontTags(const TFontInfo& Style, const TFontInfo& Base, bool Relative);
std::string HTMLCloseFontTags(const TFontInfo& Style, const TFontInfo& Base, bool Relative);
// A list level's font against the text style it stands in, always relative.
std::string HTMLOpenMarkerFontTags(const TFont& MarkerFont, const TFontInfo& Base, bool WithFace);
std::string HTMLCloseMarkerFontTags(const TFont& MarkerFont, const TFontInfo& Base, bool WithFace);
std::string MarkerFontToCSS(const TFont& MarkerFont, bool WithFamily);

// URLs.
bool IsURL(const std::string& S);
bool IsEmailAddress(const std::string& S);
std::string DecodePercentEscapes(const std::string& S);

// Units.
int32_t ScreenToDeviceX(int32_t Value, const TRVScreenDeviceRes& Res);
int32_t ScreenToDeviceY(int32_t Value, const TRVScreenDeviceRes& Res);
int32_t DeviceToScreenX(int32_t Value, const TRVScreenDeviceRes& Res);
int32_t DeviceToScreenY(int32_t Value, const TRVScreenDeviceRes& Res);
// The screen resolution setting (0: the screen's own, 96 dpi here). The setting is the
// platform's (SetScreenResolution in device_caps.h), so the
// screen canvases and the document's units never disagree; these are its names here.
// Test seam: the tests pin what the system would answer.
void SetScreenResolutionSetting(int32_t Value);
int32_t GetScreenPixelsPerInch();

// Colours.
int ColorToLuminance(TColor Color);
TColor ColorToGray(TColor Color);
TColor ColorToPrinterColor(TColor Color);
TColor ConvertTextColor(TColor Color, TRVColorMode ColorMode);
TColor ConvertBackColor(TColor Color, TRVColorMode ColorMode);

}  // namespace quillamy
