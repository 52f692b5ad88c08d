/*
 * Exercises the settings registry against real files in a temporary folder. Keys and values go in
 * through one TRegistry, reach the disk on Flush or when the object is destroyed, and are read
 * back by a fresh one, so a passing read shows what was saved and not what was in memory. Keys
 * below Software live in Software.reg, which some tests replace with damaged, oversized or
 * prepared content before opening a key. The settings folder is shared by the whole process, so it
 * has to be set before a registry is used and reset afterwards.
 */
#include "platform/settings/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base/exceptions.h"
#include "platform/base/random.h"
#include "platform/base/streams.h"
#include "tests/support/swallowed_capture.h"

using namespace quillamy;
namespace fs = std::filesystem;

namespace {

// Gives each test its own settings folder, named after the process id and the test, so that
// parallel runs do not read each other's files.
class RegistryTest : public ::testing::Test {
 protected:
  fs::path Folder;
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("quillamy-registry-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left. The folder is not created
    // here: saving has to manage that itself, and tests that place a file first create it
    // themselves.
    fs::remove_all(Folder);
    SetSettingsFolder(Folder);
  }
  void TearDown() override {
    // Drops the override, so later tests get the folder from the environment again.
    SetSettingsFolder(std::nullopt);
    fs::remove_all(Folder);
  }
  // Call this before opening a key, and only once per test: copy_file throws when Software.reg is
  // already there.
  void InstallFixture(const std::string& Name) {
    fs::create_directories(Folder);
    fs::copy_file(fs::path(QUILLAMY_TEST_DATA) / "settings" / Name, Folder / "Software.reg");
  }
};

// Quotes, backslashes, line breaks and control bytes would end or split an entry in a file read
// line by line, so they come back intact only if saving escapes them.
const std::string OddBytes("\"q\" \\ \r\n\t\x01\x7F\xE9\xFF", 12);

}  // namespace

TEST_F(RegistryTest, ValuesSurviveARoundTripInTheirOrder) {
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey("Software\\Ostrabel\\Quillamy", true));
    Reg.WriteString("Language", "English (US)");
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest value
    // cannot be a plain literal.
    Reg.WriteInteger("Min", -2147483647 - 1);
    Reg.WriteInteger("Max", 2147483647);
    Reg.WriteBinaryData("Blob", std::string("\0\x01\xFF", 3));
    Reg.WriteString("Odd", OddBytes);
    Reg.WriteString("", "default value");
    Reg.WriteBinaryData("Empty", "");
    Reg.WriteBool("Flag", true);
    Reg.WriteString("language", "Deutsch");            // same name: keeps its place
    ASSERT_TRUE(Reg.OpenKey("Toolbars\\Main", true));  // relative to the open key
    Reg.WriteString("Button01", "tbNew");
    // The leading backslash starts from the root; without it the path would be taken below
    // Toolbars\Main, the key now open.
    ASSERT_TRUE(Reg.OpenKey("\\Software\\Ostrabel\\Quillamy\\Theme", true));
    Reg.WriteString("Theme", "Default");
  }  // destruction saves
  EXPECT_TRUE(fs::exists(Folder / "Software.reg"));

  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey("SOFTWARE\\ostrabel\\Quillamy", false));
  EXPECT_EQ(Reg.GetValueNames(),
            (std::vector<std::string>{"Language", "Min", "Max", "Blob", "Odd", "", "Empty", "Flag"}));
  // Only direct children are listed: Main, below Toolbars, does not appear.
  EXPECT_EQ(Reg.GetKeyNames(), (std::vector<std::string>{"Toolbars", "Theme"}));
  EXPECT_EQ(Reg.ReadString("LANGUAGE"), "Deutsch");
  EXPECT_EQ(Reg.ReadInteger("Min"), -2147483647 - 1);
  EXPECT_EQ(Reg.ReadInteger("Max"), 2147483647);
  EXPECT_EQ(Reg.ReadBinaryData("Blob"), std::string("\0\x01\xFF", 3));
  EXPECT_EQ(Reg.ReadString("Odd"), OddBytes);
  EXPECT_EQ(Reg.ReadString(""), "default value");
  EXPECT_EQ(Reg.ReadBinaryData("Empty"), "");
  EXPECT_TRUE(Reg.ReadBool("Flag"));
  TRegDataInfo Info;
  ASSERT_TRUE(Reg.GetDataInfo("Language", Info));
  EXPECT_EQ(Info.RegData, rdString);
  EXPECT_EQ(Info.DataSize, 8);  // with the terminating zero
  ASSERT_TRUE(Reg.OpenKey("Toolbars\\Main", false));
  // The path repeats the spelling used to open the key, not the one it was created with.
  EXPECT_EQ(Reg.CurrentPath(), "SOFTWARE\\ostrabel\\Quillamy\\Toolbars\\Main");
  EXPECT_EQ(Reg.ReadString("Button01"), "tbNew");
  EXPECT_TRUE(Reg.LoadWarnings().empty());
  // Nothing but the one file is left in the folder: the temporary file was renamed.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
}

// Whether a key is there, asked as the program asks: by opening it to read.
bool KeyThere(const std::string& Path) {
  // A registry of its own leaves the caller's open key alone, and opening to read creates nothing,
  // so asking does not change the answer.
  TRegistry Probe;
  return Probe.OpenKeyReadOnly(Path);
}

TEST_F(RegistryTest, MissingKeysAndWrongTypes) {
  TRegistry Reg;
  EXPECT_FALSE(Reg.OpenKey("Software\\Nothing", false));
  // The failed open must not have made the parent key on its way down.
  EXPECT_FALSE(KeyThere("Software"));
  ASSERT_TRUE(Reg.OpenKey("Software\\A", true));
  Reg.WriteInteger("Number", 5);
  EXPECT_FALSE(Reg.OpenKey("Missing", false));
  EXPECT_EQ(Reg.CurrentPath(), "Software\\A");  // a failed open leaves the current key
  struct Case {
    const char* Name;
    int Kind;  // 0 string, 1 integer, 2 binary
  } Cases[] = {{"Number", 0}, {"Number", 2}, {"Nothing", 0}, {"Nothing", 1}, {"Nothing", 2}};
  // A value of another type and a missing value end in the same exception and message. Number read
  // as an integer is left out because that read succeeds.
  for (const auto& C : Cases) {
    try {
      if (C.Kind == 0) Reg.ReadString(C.Name);
      if (C.Kind == 1) Reg.ReadInteger(C.Name);
      if (C.Kind == 2) Reg.ReadBinaryData(C.Name);
      ADD_FAILURE() << C.Name << " " << C.Kind;
    } catch (const ERegistryException& E) {
      EXPECT_EQ(E.Message(), std::string("Invalid data type for '") + C.Name + "'");
      // A settings file edited by hand is the input's fault, not the program's.
      EXPECT_EQ(ClassifyFailure(E), fkInput) << C.Name << " " << C.Kind;
    }
  }
  TRegDataInfo Info;
  EXPECT_FALSE(Reg.GetDataInfo("Nothing", Info));
  // A failed lookup still leaves a defined type in Info.
  EXPECT_EQ(Info.RegData, rdUnknown);
  Reg.CloseKey();
  // With no key open there is nowhere to put a value, so the write throws.
  EXPECT_THROW(Reg.WriteString("AtTheRoot", "x"), ERegistryException);
}

TEST_F(RegistryTest, ReadOnlyKeysRefuseWrites) {
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey("Software\\A", true));
    Reg.WriteString("S", "v");
  }
  TRegistry Reg;
  // Opening to read does not create a missing key, it returns false.
  EXPECT_FALSE(Reg.OpenKeyReadOnly("Software\\B"));
  ASSERT_TRUE(Reg.OpenKeyReadOnly("Software\\A"));
  EXPECT_EQ(Reg.ReadString("S"), "v");
  // A refused write throws, while a refused delete only returns false.
  EXPECT_THROW(Reg.WriteString("S", "w"), ERegistryException);
  EXPECT_FALSE(Reg.DeleteValue("S"));
}

// A settings file too large to be ours is not read, and a save must not replace it with the few
// keys it makes: no key can be created in it, and it stays as it was.
TEST_F(RegistryTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  fs::create_directories(Folder);
  const fs::path File = Folder / "Software.reg";
  WriteFileAtomically(File, "[Software\\Kept]\n");
  // 16u << 20 is 16777216, so the file grows to 16777217 bytes. Growing pads with zeros and keeps
  // the first 16 bytes, which are compared at the end.
  fs::resize_file(File, (16u << 20) + 1);
  {
    TRegistry Reg;
    EXPECT_FALSE(Reg.OpenKey("Software\\A", true));
    EXPECT_EQ(Reg.CurrentPath(), "");
    // The line number is 0 because the complaint concerns the whole file and no line was read.
    EXPECT_EQ(Reg.LoadWarnings(), std::vector<std::string>{"Software.reg:0: too large"});
    try {
      // OpenKey reports the refusal by returning false; this call throws instead, and its message
      // names the path without the leading backslash.
      Reg.OpenKeyForWriting("\\Software\\A");
      ADD_FAILURE() << "opened";
    } catch (const ERegistryException& E) {
      EXPECT_STREQ(E.what(), "Failed to create key Software\\A");
      EXPECT_EQ(ClassifyFailure(E), fkSystem);
    }
    EXPECT_THROW(Reg.WriteString("S", "v"), ERegistryException);
    // The other files are written as ever.
    Reg.OpenKeyForWriting("Other\\B");
    Reg.WriteString("S", "v");
    Reg.Flush();
  }
  EXPECT_EQ(fs::file_size(File), (16u << 20) + 1);
  // The size alone would not show that the content was kept, so the original key line is compared
  // too.
  EXPECT_EQ(ReadFileBytes(File).substr(0, 16), "[Software\\Kept]\n");
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKeyReadOnly("Other\\B"));
  EXPECT_EQ(Reg.ReadString("S"), "v");
}

TEST_F(RegistryTest, DeletingKeysAndValues) {
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey("Software\\P\\Toolbar\\Buttons", true));
    Reg.WriteString("Button01", "a");
    ASSERT_TRUE(Reg.OpenKey("\\Software\\P", false));
    Reg.WriteString("Keep", "k");
    Reg.WriteString("Drop", "d");
    // Names match in any letter case on deletion too; the second call finds nothing left and
    // returns false.
    EXPECT_TRUE(Reg.DeleteValue("drop"));
    EXPECT_FALSE(Reg.DeleteValue("drop"));
    EXPECT_TRUE(Reg.DeleteKey("Toolbar"));  // with everything below it
    EXPECT_FALSE(Reg.OpenKeyReadOnly("Toolbar"));
    EXPECT_FALSE(Reg.DeleteKey("Toolbar"));
  }
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey("Software\\P", false));
    EXPECT_EQ(Reg.GetValueNames(), std::vector<std::string>{"Keep"});
    EXPECT_TRUE(Reg.GetKeyNames().empty());
    // Deleting the key that is open closes it.
    EXPECT_TRUE(Reg.DeleteKey("\\Software"));
    // The open key was Software\P, so deleting a key above it must close it as well.
    EXPECT_EQ(Reg.CurrentPath(), "");
  }
  // Once its last key is gone, the save removes the file instead of leaving an empty one.
  EXPECT_FALSE(fs::exists(Folder / "Software.reg"));
}

// A key of many values and subkeys: names are found in any letter case, a value written again
// keeps its place, and deleting from the middle leaves every other name found where it is.
TEST_F(RegistryTest, ManyValuesKeepTheirNamesThroughDeletes) {
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey("Software\\P\\Many", true));
    for (int I = 0; I < 1000; ++I) Reg.WriteInteger("Value" + std::to_string(I), I);
    Reg.WriteInteger("VALUE5", 55);  // the same value, another case
    // This deletes 0, 3, 6 up to 999, which is 334 values, so 666 remain. Value5 is among them,
    // with the 55 written above.
    for (int I = 0; I < 1000; I += 3) EXPECT_TRUE(Reg.DeleteValue("value" + std::to_string(I)));
    // Absolute paths make the fifty keys siblings; relative ones would nest each inside the one
    // before.
    for (int I = 0; I < 50; ++I) ASSERT_TRUE(Reg.OpenKey("\\Software\\P\\Many\\Sub" + std::to_string(I), true));
    ASSERT_TRUE(Reg.OpenKey("\\Software\\P\\Many", false));
    for (int I = 0; I < 50; I += 2) EXPECT_TRUE(Reg.DeleteKey("SUB" + std::to_string(I)));
    Reg.Flush();
  }
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKeyReadOnly("Software\\P\\Many"));
  const std::vector<std::string> Names = Reg.GetValueNames();
  ASSERT_EQ(Names.size(), 666u);
  EXPECT_EQ(Names[0], "Value1");
  // The survivors begin 1, 2, 4, 5, so index 3 is Value5, still in its first spelling although it
  // was rewritten as VALUE5.
  EXPECT_EQ(Names[3], "Value5");
  for (int I = 0; I < 1000; ++I) {
    EXPECT_EQ(Reg.ValueExists("vAlUe" + std::to_string(I)), I % 3 != 0) << I;
    if (I % 3 != 0) {
      EXPECT_EQ(Reg.ReadInteger("value" + std::to_string(I)), I == 5 ? 55 : I);
    }
  }
  const std::vector<std::string> Keys = Reg.GetKeyNames();
  ASSERT_EQ(Keys.size(), 25u);
  EXPECT_EQ(Keys[0], "Sub1");
  for (int I = 1; I < 50; I += 2) EXPECT_TRUE(KeyThere("Software\\P\\Many\\sub" + std::to_string(I))) << I;
  EXPECT_FALSE(KeyThere("Software\\P\\Many\\Sub2"));
}

TEST_F(RegistryTest, CorruptEntriesAreSkippedAndReported) {
  InstallFixture("Software.reg");
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey("Software\\Ostrabel\\Quillamy", false));
  EXPECT_EQ(Reg.GetValueNames(), (std::vector<std::string>{"Good", "Number"}));
  EXPECT_EQ(Reg.ReadString("Good"), "kept \"quoted\" \xE9");
  EXPECT_EQ(Reg.ReadInteger("Number"), -7);
  EXPECT_EQ(Reg.GetKeyNames(), std::vector<std::string>{"Toolbars"});
  ASSERT_TRUE(Reg.OpenKey("Toolbars", false));
  EXPECT_EQ(Reg.ReadString("Button01"), "tbNew");
  EXPECT_EQ(Reg.ReadBinaryData("Blob"), std::string("\0\xFF", 2));
  // The text between percent signs comes back as stored, not expanded from the environment.
  EXPECT_EQ(Reg.ReadString("Path"), "%HOME%\\x");
  // Warnings carry the line number in the file and come in file order. Reading goes on after a bad
  // line, which is why good values and the Toolbars key are still found.
  const std::vector<std::string> Want = {
      "Software.reg:4: malformed value name",  "Software.reg:5: malformed value",
      "Software.reg:6: malformed value",       "Software.reg:7: malformed value",
      "Software.reg:8: malformed value",       "Software.reg:9: malformed value",
      "Software.reg:11: malformed value name", "Software.reg:12: key outside this file",
      "Software.reg:14: malformed key line",   "Software.reg:19: malformed value"};
  EXPECT_EQ(Reg.LoadWarnings(), Want);
}

TEST_F(RegistryTest, DamagedFilesNeverCrashTheReader) {
  std::string Good;
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey("Software\\Ostrabel\\Quillamy\\Toolbars", true));
    Reg.WriteString("Caption", "Main \"bar\"");
    Reg.WriteInteger("Size", 8);
    Reg.WriteBinaryData("Blob", "\x01\x02");
  }
  Good = ReadFileBytes(Folder / "Software.reg");
  // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
  TSeededRandomGenerator Random(2024);
  for (int Round = 0; Round < 300; ++Round) {
    std::string Damaged = Good;
    // Random(N) gives 0 to N - 1, so each round does 1 to 8 hits, each of which overwrites a byte,
    // erases up to 10 or inserts one.
    const int Hits = 1 + Random.Random(8);
    for (int I = 0; I < Hits; ++I) {
      const auto Pos = static_cast<size_t>(Random.Random(static_cast<int32_t>(Damaged.size())));
      switch (Random.Random(3)) {
        case 0:
          Damaged[Pos] = static_cast<char>(Random.Random(256));
          break;
        case 1:
          Damaged.erase(Pos, 1 + Random.Random(10));
          break;
        default:
          // The inserted characters are ones the format gives a meaning to, so the damage reaches
          // the parser's decisions and not just the text of a value.
          Damaged.insert(Pos, 1, "[]\"\\:=%\n"[Random.Random(8)]);
          break;
      }
    }
    WriteFileAtomically(Folder / "Software.reg", Damaged);
    TRegistry Reg;
    // Damage to the key line may make the key vanish, so a failed open is accepted. If it opens,
    // every name it lists must also be found and have a known type.
    if (Reg.OpenKey("Software\\Ostrabel\\Quillamy\\Toolbars", false)) {
      for (const auto& Name : Reg.GetValueNames()) {
        TRegDataInfo Info;
        ASSERT_TRUE(Reg.GetDataInfo(Name, Info));
        EXPECT_NE(Info.RegData, rdUnknown);
      }
    }
  }
}

TEST_F(RegistryTest, FlushReportsADiskThatRefuses) {
  fs::create_directories(Folder.parent_path());
  // A plain file in the folder's place makes the save fail even for root, whom permission bits
  // would not stop.
  WriteFileAtomically(Folder, "a file where the folder should be");
  TRegistry Reg;
  // Opening and writing still succeed; the trouble shows only when the save is attempted.
  ASSERT_TRUE(Reg.OpenKey("Software\\A", true));
  Reg.WriteString("S", "v");
  try {
    Reg.Flush();
    ADD_FAILURE() << "no failure";
  } catch (const ERegistryException& E) {
    // rfind with position 0 tests only the start of the message, since the path and the system's
    // reason after it vary.
    EXPECT_EQ(std::string(E.what()).rfind("Failed to save settings file ", 0), 0u) << E.what();
    // The system's failure, shown with its reason, not a fault of the program.
    EXPECT_EQ(ClassifyFailure(E), fkSystem) << E.what();
  }
  // Closing swallows the error, as the platform's registry does; being the system's, it is no
  // fault of ours to report.
  test::TSwallowedCapture Swallowed;
  Reg.CloseKey();
  EXPECT_TRUE(Swallowed.Seen().empty());
  fs::remove(Folder);
}

// Uses no fixture, because the folder set by RegistryTest would hide the environment variables
// tested here.
TEST(SettingsFolder, FollowsTheXdgRules) {
  const char* OldXdg = std::getenv("XDG_CONFIG_HOME");
  // Both values are copied before the first setenv, which may invalidate the pointers getenv
  // returned. OldXdg is used later only to tell whether the variable was set.
  const std::string Saved = OldXdg ? OldXdg : "", SavedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-config", 1);
  EXPECT_EQ(SettingsFolder(), fs::path("/tmp/xdg-config/Ostrabel/Quillamy"));
  ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  ::setenv("HOME", "/home/someone", 1);
  // The XDG rules accept absolute paths only, so the relative one is passed over for .config below
  // HOME.
  EXPECT_EQ(SettingsFolder(), fs::path("/home/someone/.config/Ostrabel/Quillamy"));
  SetSettingsFolder(fs::path("/elsewhere"));
  // A folder set explicitly wins over the environment until it is reset with nullopt.
  EXPECT_EQ(SettingsFolder(), fs::path("/elsewhere"));
  SetSettingsFolder(std::nullopt);
  ::setenv("HOME", SavedHome.c_str(), 1);
  // A variable that was not set is removed again, since set but empty is a different state.
  if (OldXdg)
    ::setenv("XDG_CONFIG_HOME", Saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}
