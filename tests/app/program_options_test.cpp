// Program options in the settings store: defaults, text values, wrong types.
#include "app/program_options.h"

#include <gtest/gtest.h>

#include "app_test_support.h"

namespace quillamy::test {
namespace {

// Runs TBVpdfoptions against the settings store, with each fixture test starting from what it puts
// under ProgramRegistryKey. Values go in through Put or a TRegistry, LoadOptions turns them into
// fields and returns its complaints, and a newly opened TRegistry shows what SaveOptions wrote.
// StrToIntDef is tested by itself, without the store.
class ProgramOptions : public TScratch {
 protected:
  // The key is created if absent, and the value is flushed before R goes away, so options loaded
  // afterwards find it. A failed ASSERT_TRUE leaves only this helper, not the calling test.
  void Put(const std::string& Name, const std::string& Value) {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey(std::string("\\") + ProgramRegistryKey, true));
    R.WriteString(Name, Value);
    R.Flush();
  }
};

// These hold before LoadOptions runs and differ from its defaults: AutoLaunch goes from false to
// true and HTMLImgPrefix from empty to "img_" when an empty store is loaded.
TEST_F(ProgramOptions, ConstructorValues) {
  TBVpdfoptions O;
  EXPECT_TRUE(O.LiveSpell);
  EXPECT_EQ(O.Language, "English (US)");
  EXPECT_EQ(O.HTMLJpegQuality, 90);
  EXPECT_EQ(O.HTMLPNGCompressLevel, 9);
  EXPECT_EQ(O.HTMLPNGTransColor, 16777215);
  EXPECT_TRUE(O.ShowPDFReminder);
  EXPECT_FALSE(O.AutoLaunch);
  EXPECT_FALSE(O.FirstTimeExecute);
  EXPECT_EQ(O.HTMLImgPrefix, "");
}

TEST_F(ProgramOptions, EmptyStoreGivesDefaultsAndSaveWritesTwentyTwoValues) {
  setenv("XDG_DOCUMENTS_DIR", (Dir / "docs").c_str(), 1);
  TBVpdfoptions O;
  EXPECT_TRUE(O.LoadOptions().empty());
  unsetenv("XDG_DOCUMENTS_DIR");
  EXPECT_EQ(O.DefaultPDFSetting, "");
  EXPECT_TRUE(O.ShowWelcomeScreen);
  EXPECT_TRUE(O.BlankOnStart);
  EXPECT_TRUE(O.AutoLaunch);
  EXPECT_TRUE(O.ShowLaunchQuestion);
  EXPECT_EQ(O.HTMLCharset, "Western (Latin 1)");
  EXPECT_EQ(O.HTMLImgPrefix, "img_");
  EXPECT_EQ(O.HTMLExtCSSFileName, "styles.css");
  EXPECT_EQ(O.HTMLImgSaveAs, 0);
  EXPECT_TRUE(O.FirstTimeExecute);
  EXPECT_TRUE(O.UseXPStyle);
  EXPECT_EQ(O.InitialOpenDir, (Dir / "docs").string() + "/Quillamy projects");
  O.SaveOptions();
  TRegistry R;
  ASSERT_TRUE(R.OpenKey(std::string("\\") + ProgramRegistryKey, false));
  const auto Names = R.GetValueNames();
  EXPECT_EQ(Names.size(), 22u);
  // InitialOpenDir is read from the store but not written by SaveOptions.
  EXPECT_FALSE(R.ValueExists("InitialOpenDir"));
  EXPECT_EQ(R.ReadString("HTMLJpegQuality"), "90");
  EXPECT_EQ(R.ReadString("LiveSpell"), "1");
  EXPECT_EQ(R.ReadString("HTMLUseCSS"), "0");
}

TEST_F(ProgramOptions, StoredTexts) {
  struct TCase {
    const char* Text;
    // Only the exact text "0" turns the option off here; even a leading blank leaves it on.
    bool LiveSpell;
  } Cases[] = {{"abc", true}, {"0", false}, {"2", true}, {"", true}, {"-1", true}, {" 0", true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    Put("LiveSpell", C.Text);
    TBVpdfoptions O;
    O.LoadOptions();
    EXPECT_EQ(O.LiveSpell, C.LiveSpell);
  }
  Put("HTMLJpegQuality", "0");  // out of range values are kept as they are
  Put("HTMLImgSaveAs", "259");  // a byte keeps its low byte
  Put("InitialOpenDir", "/my/projects");
  TBVpdfoptions O;
  O.LoadOptions();
  EXPECT_EQ(O.HTMLJpegQuality, 0);
  // 259 is 256 + 3, so 3 remains.
  EXPECT_EQ(O.HTMLImgSaveAs, 3);
  EXPECT_EQ(O.InitialOpenDir, "/my/projects");
  O.InitialOpenDir = "/elsewhere";
  O.SaveOptions();
  TRegistry R;
  ASSERT_TRUE(R.OpenKey(std::string("\\") + ProgramRegistryKey, false));
  EXPECT_EQ(R.ReadString("InitialOpenDir"), "/my/projects");
}

TEST_F(ProgramOptions, ValueOfAnotherTypeGivesTheErrorTextAndTheDefault) {
  {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey(std::string("\\") + ProgramRegistryKey, true));
    R.WriteInteger("HTMLJpegQuality", 50);
    R.WriteBinaryData("Language", "xx");
    R.Flush();
  }
  TBVpdfoptions O;
  const auto Errors = O.LoadOptions();
  ASSERT_EQ(Errors.size(), 2u);
  // Errors do not follow the order of writing above, where HTMLJpegQuality came first.
  EXPECT_EQ(Errors[0], "Invalid data type for 'Language'");
  EXPECT_EQ(Errors[1], "Invalid data type for 'HTMLJpegQuality'");
  EXPECT_EQ(O.HTMLJpegQuality, 90);
  EXPECT_EQ(O.Language, "English (US)");
  // Saving turns them into text values.
  O.SaveOptions();
  TBVpdfoptions Again;
  EXPECT_TRUE(Again.LoadOptions().empty());
  TRegistry R;
  ASSERT_TRUE(R.OpenKey(std::string("\\") + ProgramRegistryKey, false));
  TRegDataInfo Info;
  ASSERT_TRUE(R.GetDataInfo("HTMLJpegQuality", Info));
  EXPECT_EQ(Info.RegData, rdString);
}

// The whole text must be a number that fits 32 bits, otherwise the second argument is returned:
// 2147483648 is one too large.
TEST(ProgramOptionsText, StrToIntDef) {
  EXPECT_EQ(StrToIntDef("42", 7), 42);
  EXPECT_EQ(StrToIntDef("-42", 7), -42);
  EXPECT_EQ(StrToIntDef("+3", 7), 3);
  EXPECT_EQ(StrToIntDef("2147483648", 7), 7);
  EXPECT_EQ(StrToIntDef("12x", 7), 7);
  EXPECT_EQ(StrToIntDef("", 7), 7);
}

}  // namespace
}  // namespace quillamy::test
