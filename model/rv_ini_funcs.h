// Key helpers with which every kind of style keeps itself in an INI-like store: integers and
// Booleans written only when they differ from the default, long strings in pieces, fonts as
// one comma-separated string.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/font.h"
#include "platform/settings/ini_file.h"

namespace quillamy {

void IniWriteInteger(TCustomIniFile& Ini, const std::string& Section, const std::string& Key, int32_t Value,
                     int32_t Default);
// "Yes" or "No", only when Value differs from Default.
void IniWriteBool(TCustomIniFile& Ini, const std::string& Section, const std::string& Key, bool Value, bool Default);
bool IniReadBool(const TCustomIniFile& Ini, const std::string& Section, const std::string& Key, bool Default);
// Pieces of 500 characters under Key_0, Key_1, ...; pieces left over from a longer value
// written before are removed, so that they are not read back.
void IniWriteLongString(TCustomIniFile& Ini, const std::string& Section, const std::string& Key,
                        const std::string& Value);
std::string IniReadLongString(const TCustomIniFile& Ini, const std::string& Section, const std::string& Key);

std::string FontStyleToIniStr(TFontStyles Style);
TFontStyles IniStrToFontStyle(const std::string& Text);
// "name,height,styles,pitch,colour,charset".
std::string FontToIniString(const TFont& Font);
// Sets the first six fields present; raises EConvertError for a non-numeric height, pitch
// or charset.
void IniStringToFont(const std::string& Text, TFont& Font);

// The platform's colour text: a colour name ("clRed") when it has one, else "$00BBGGRR".
std::string ColorToString(TColor Color);
// Reverse of ColorToString (also plain decimal); raises EConvertError.
TColor StringToColor(const std::string& Text);

}  // namespace quillamy
