// The outputs of one run: staged beside their targets and put in place together.
#include "app/run_outputs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "app_test_support.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

// Tests the staging of output files against a real scratch folder. Stage takes a target and
// returns the path to write to instead; Commit then puts what was written there at the targets,
// along with files the writer left beside a staged path. Nothing may show at the targets before
// Commit, and a Commit that throws leaves them as they were. The folder's listing is compared
// after the TRunOutputs has left its scope, so leftovers of staging would be seen too.
class RunOutputs : public TScratch {
 protected:
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  // Subfolders are listed by name but not entered; config is there before a test writes anything.
  std::vector<std::string> Entries() {
    std::vector<std::string> R;
    for (const auto& E : fs::directory_iterator(Dir)) R.push_back(E.path().filename().string());
    std::sort(R.begin(), R.end());
    return R;
  }
};

TEST_F(RunOutputs, EverythingIsPutInPlaceOnlyOnCommit) {
  // The target exists with mode 0640, so Commit has both old content to replace and permissions to
  // carry over.
  WriteFileAtomically(Dir / "page.html", std::string("old page"));
  ::chmod((Dir / "page.html").c_str(), 0640);
  {
    TRunOutputs Outputs;
    const fs::path Page = Outputs.Stage(Dir / "page.html");
    const fs::path Text = Outputs.Stage(Dir / "text.txt");
    WriteFileAtomically(Page, std::string("new page"));
    // The picture is not staged by itself: it is written into the folder of the staged page, and
    // Commit must put it beside page.html.
    WriteFileAtomically(Page.parent_path() / "page_0.png", std::string("picture"));
    WriteFileAtomically(Text, std::string("text"));
    EXPECT_EQ(ReadFileBytes(Dir / "page.html"), "old page");
    EXPECT_FALSE(fs::exists(Dir / "text.txt"));
    Outputs.Commit();
  }
  EXPECT_EQ(ReadFileBytes(Dir / "page.html"), "new page");
  EXPECT_EQ(fs::status(Dir / "page.html").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReadFileBytes(Dir / "page_0.png"), "picture");
  EXPECT_EQ(ReadFileBytes(Dir / "text.txt"), "text");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"config", "page.html", "page_0.png", "text.txt"}));
}

TEST_F(RunOutputs, NothingIsLeftWithoutCommit) {
  {
    TRunOutputs Outputs;
    WriteFileAtomically(Outputs.Stage(Dir / "a.pdf"), std::string("a"));
    Outputs.Stage(Dir / "b.pdf");  // never written
    // One staged output without a file fails the whole Commit, so a.pdf, though written, must not
    // appear either.
    EXPECT_THROW(Outputs.Commit(), std::runtime_error);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"config"}));
}

// A file beside the page that the run did not write is never replaced, unless with the same
// content again.
TEST_F(RunOutputs, OtherFilesAreNotReplaced) {
  WriteFileAtomically(Dir / "notes.png", std::string("mine"));
  WriteFileAtomically(Dir / "styles.css", std::string("p {}"));
  {
    TRunOutputs Outputs;
    const fs::path Page = Outputs.Stage(Dir / "page.html");
    WriteFileAtomically(Page, std::string("page"));
    // These are the same bytes as in the styles.css already there, so this file is no reason to
    // refuse; notes.png differs and is.
    WriteFileAtomically(Page.parent_path() / "styles.css", std::string("p {}"));
    WriteFileAtomically(Page.parent_path() / "notes.png", std::string("picture"));
    try {
      Outputs.Commit();
      ADD_FAILURE() << "replaced notes.png";
    } catch (const std::runtime_error& E) {
      EXPECT_NE(std::string(E.what()).find("notes.png: would be replaced, but this run did not write it"),
                std::string::npos)
          << E.what();
    }
  }
  EXPECT_EQ(ReadFileBytes(Dir / "notes.png"), "mine");
  EXPECT_FALSE(fs::exists(Dir / "page.html"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"config", "notes.png", "styles.css"}));
}

// A symbolic link named like a picture is an entry that is there: neither a dangling one nor
// one to a file of the same content is replaced.
TEST_F(RunOutputs, LinksAreNotReplaced) {
  WriteFileAtomically(Dir / "same.png", std::string("picture"));
  // Both link targets are relative to Dir: nowhere does not exist, and same.png holds the very
  // bytes the run writes.
  for (const char* Names : {"nowhere", "same.png"}) {
    fs::create_symlink(Names, Dir / "page_0.png");
    {
      TRunOutputs Outputs;
      const fs::path Page = Outputs.Stage(Dir / "page.html");
      WriteFileAtomically(Page, std::string("page"));
      WriteFileAtomically(Page.parent_path() / "page_0.png", std::string("picture"));
      try {
        Outputs.Commit();
        ADD_FAILURE() << "replaced the link to " << Names;
      } catch (const std::runtime_error& E) {
        EXPECT_NE(std::string(E.what()).find("page_0.png: would be replaced, but this run did not write it"),
                  std::string::npos)
            << E.what();
      }
    }
    EXPECT_TRUE(fs::is_symlink(Dir / "page_0.png")) << Names;
    EXPECT_EQ(fs::read_symlink(Dir / "page_0.png"), Names);
    EXPECT_FALSE(fs::exists(Dir / "page.html"));
    // create_symlink fails on an existing name, so the link has to go before the next round.
    fs::remove(Dir / "page_0.png");
  }
}

TEST_F(RunOutputs, RefusedTargets) {
  TRunOutputs Outputs;
  // Both names are taken first, so the clashes in the table come from Stage itself, with no file
  // written and no Commit.
  Outputs.Stage(Dir / "a.pdf");
  Outputs.Stage("-");
  const struct {
    fs::path Target;
    const char* Error;
    // Outputs named alike are told apart by their type, not by their text.
    bool Clash;
  } Cases[] = {{Dir / "a.pdf", "two outputs would be written to this one file", true},
               {"-", "two outputs would be written to standard output", true},
               {Dir / "config", "is a folder", false},
               {Dir / "none" / "x.pdf", "does not exist", false}};
  for (const auto& C : Cases) {
    try {
      Outputs.Stage(C.Target);
      ADD_FAILURE() << C.Target;
    } catch (const EOutputFailure& E) {
      EXPECT_NE(std::string(E.what()).find(C.Error), std::string::npos) << E.what();
      EXPECT_EQ(dynamic_cast<const EOutputClash*>(&E) != nullptr, C.Clash) << E.what();
    }
  }
}

}  // namespace
}  // namespace quillamy::test
