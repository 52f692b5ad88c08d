/*
 * Checks the in-memory INI store by passing settings through its text form and back. Values enter
 * through the Write calls, leave as one string from GetText, and return through SetText or the
 * constructor that takes a path. Each test makes its own objects, so nothing carries over between
 * them.
 */
#include "platform/settings/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "platform/base/colors.h"
#include "platform/base/streams.h"

namespace quillamy {
namespace {

TEST(IniFile, TextFormRoundTripsAndSkipsJunk) {
  TMemIniFile Ini;
  Ini.WriteString("One", "A", "1=2");
  Ini.WriteString("Two", "B", "line\r\nbreak");
  Ini.WriteString("one", "c", "x");
  // Section "one" matches "One", so c joins the first section although Two was begun before it. CR
  // and LF each become a space, which keeps a value on one line.
  EXPECT_EQ(Ini.GetText(), "[One]\r\nA=1=2\r\nc=x\r\n[Two]\r\nB=line  break\r\n");
  TMemIniFile Back;
  Back.SetText("junk\n[One]\nA=1=2\n=novalue\nnoequals\n[Two]\r\nB=z");
  EXPECT_EQ(Back.ReadString("one", "a", ""), "1=2");
  EXPECT_EQ(Back.ReadString("Two", "B", ""), "z");
  EXPECT_EQ(Back.ReadSection("One").size(), 1u);
  // "z" is no number, so the default 7 comes back.
  EXPECT_EQ(Back.ReadInteger("Two", "B", 7), 7);
  Back.WriteString("Two", "N", "$1FFFFFFF");
  EXPECT_EQ(Back.ReadInteger("Two", "N", 0), 0x1FFFFFFF);
}

TEST(IniFile, IntegersReadLikeEveryOtherStoredInteger) {
  // One reading of "$hex" and decimal values in the program (see StrToInt); anything else
  // gives the default.
  const std::pair<const char*, int32_t> Cases[] = {{"-$FFFFFFFF", 1}, {"$FFFFFFFF", -1}, {"-12", -12},
                                                   {"--5", 99},       {"-$-5", 99},      {"4294967296", 99}};
  // "-$FFFFFFFF" gives 1 because the hex digits wrap to -1 before the sign is applied; 4294967296
  // is 2^32, too big for 32 bits, so it falls to 99.
  for (const auto& [Text, Value] : Cases) {
    TMemIniFile Ini;
    Ini.WriteString("S", "N", Text);
    EXPECT_EQ(Ini.ReadInteger("S", "N", 99), Value) << Text;
  }
}

TEST(IniFile, TheTextLoadsBackFromAFile) {
  const auto Path = std::filesystem::temp_directory_path() / ("quillamy_ini_" + std::to_string(::getpid()) + ".ini");
  {
    TMemIniFile Ini(Path);
    Ini.WriteInteger("S", "N", -5);
    Ini.WriteBool("S", "B", true);
    WriteFileAtomically(Path, Ini.GetText());
  }
  TMemIniFile Back(Path);
  EXPECT_EQ(Back.ReadInteger("S", "N", 0), -5);
  EXPECT_TRUE(Back.ReadBool("S", "B", false));
  std::filesystem::remove(Path);
}

}  // namespace
}  // namespace quillamy
