// The font answers kept from run to run: characters that no chosen face has share the answers
// of their fallback request (each face once, the characters as runs), and read back as they
// were answered.
#include "platform/fonts/font_answers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quillamy {
namespace {

namespace fs = std::filesystem;

class LastingFontAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("quillamy-font-answers-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    File = Dir / "fonts";
    Face = TFontMatcher::Match(u"DejaVu Sans", 400, false);
    ASSERT_TRUE(Face.Found);
  }
  void TearDown() override { fs::remove_all(Dir); }
  // Answers the characters First, First + Step, ... (Count of them) with Face, and as many
  // from 0xE000 on with no face, then writes the file; answers the entries it kept.
  size_t Answer(char32_t First, int Count, int Step) {
    fs::remove(File);
    TLastingFontAnswers A(File, "test 1");
    A.ConfigurationLoaded(FcConfigGetCurrent());
    for (int I = 0; I < Count; ++I) {
      A.AddFallback(Request, First + static_cast<char32_t>(I * Step), Face);
      A.AddFallback(Request, 0xE000 + static_cast<char32_t>(I * Step), TFontMatch());
    }
    A.Save();
    return A.Entries();
  }
  fs::path Dir, File;
  TFontMatch Face;
  const std::string Request = TLastingFontAnswers::FallbackRequest(u"Liberation Serif", false, false);
};

TEST_F(LastingFontAnswers, CharactersShareTheAnswersOfTheirFallbackRequest) {
  // Neighbouring characters of one face, and of none: two answers and a run of each.
  EXPECT_EQ(Answer(0x4E00, 1, 1), 4u);
  EXPECT_EQ(Answer(0x4E00, 3000, 1), 4u);
  // Scattered characters: a run of each, a few bytes each in the file.
  const uintmax_t One = (Answer(0x4E00, 1, 2), fs::file_size(File));
  EXPECT_EQ(Answer(0x4E00, 3000, 2), 2u + 2 * 3000);
  EXPECT_LT(fs::file_size(File) - One, 2 * 3000 * 8u);

  // A later run reads every character's answer back, and none for a character not asked.
  TLastingFontAnswers Later(File, "test 1");
  for (int I = 0; I < 3000; I += 7) {
    SCOPED_TRACE(I);
    const auto Found = Later.FindFallback(Request, 0x4E00 + static_cast<char32_t>(2 * I));
    ASSERT_TRUE(Found && Found->Found);
    EXPECT_EQ(Found->FileName, Face.FileName);
    EXPECT_EQ(Found->FamilyName, Face.FamilyName);
    const auto None = Later.FindFallback(Request, 0xE000 + static_cast<char32_t>(2 * I));
    ASSERT_TRUE(None);
    EXPECT_FALSE(None->Found);
    EXPECT_FALSE(Later.FindFallback(Request, 0x4E01 + static_cast<char32_t>(2 * I)));
  }
  EXPECT_FALSE(Later.FindFallback(TLastingFontAnswers::FallbackRequest(u"Liberation Sans", false, false), 0x4E00));
}

// A file whose runs are not as written is passed over whole.
TEST_F(LastingFontAnswers, DamagedRunsDoubtTheFile) {
  const struct {
    const char* Runs;
  } Cases[] = {{"4e10-4e00"}, {"4e00,4e00"}, {"4e00-4e05,4e03"}, {"110000"}, {"4e0g"}, {"4e00,"}, {"-4e00"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Runs);
    Answer(0x4E00, 1, 1);
    std::string Text;
    {
      std::ifstream In(File, std::ios::binary);
      Text.assign(std::istreambuf_iterator<char>(In), {});
    }
    const size_t At = Text.find("\t4e00\n");
    ASSERT_NE(At, std::string::npos) << Text;
    Text.replace(At + 1, 4, C.Runs);
    std::ofstream(File, std::ios::binary) << Text;
    TLastingFontAnswers Later(File, "test 1");
    EXPECT_FALSE(Later.FindFallback(Request, 0xE000));
    EXPECT_FALSE(Later.FindFallback(Request, 0x4E00));
  }
}

}  // namespace
}  // namespace quillamy
