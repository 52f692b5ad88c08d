// Text converters run as outside programs: listing, filters, import and export through a fake
// converter script, failures with their codes; a real converter only where one is installed.
#include "import/text_converters.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/swallowed_capture.h"

namespace quillamy {
namespace {

const std::filesystem::path Fake =
    std::filesystem::path(QUILLAMY_TEST_DATA) / "import" / "converters" / "fake_converter.sh";

std::string ReadAll(const std::filesystem::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

class TextConverters : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() / ("quillamy-cnv-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(Dir);
    Ini = Dir / "converters.ini";
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  // One converter per mode: "[Converters] Mode=1 / [Mode] ..." with the fake script.
  void Write(const std::vector<std::string>& Modes, const std::string& Extensions = "fake fk") {
    std::ofstream Out(Ini);
    Out << "[Converters]\n";
    for (const auto& M : Modes) Out << M << "=1\n";
    for (const auto& M : Modes)
      Out << "[" << M << "]\nName=Fake " << M << "\nProgram=" << Fake.string() << "\nExtensions=" << Extensions
          << "\nImport=" << M << " %i %o\nExport=" << (M == "import" ? "export" : M) << " %i %o\n";
  }
  TRVOfficeConverter Make() {
    TRVOfficeConverter C;
    C.SettingsFile = Ini;
    C.AddBuiltInConverters = false;
    C.TimeoutMs = 2000;
    C.MaxOutputBytes = 1 << 20;
    return C;
  }
  std::filesystem::path Input(const std::string& Name, const std::string& Text) {
    std::ofstream(Dir / Name) << Text << "\n";
    return Dir / Name;
  }
  std::filesystem::path Dir, Ini;
};

TEST_F(TextConverters, ListsAndFilters) {
  {
    std::ofstream Out(Ini);
    Out << "[Converters]\nA=1\nBroken=1\n[A]\nName=Alpha\nProgram=/bin/true\nExtensions=doc dot\nImport=%i\n"
           "[Broken]\nName=No program\nExtensions=x\nImport=%i\n";
  }
  auto C = Make();
  ASSERT_EQ(C.ImportConverters().size(), 1u);
  EXPECT_EQ(C.ExportConverters().size(), 0u);
  EXPECT_EQ(C.GetImportFilter(), "Alpha|*.doc;*.dot");
  C.ExtensionsInFilter = true;
  EXPECT_EQ(C.GetImportFilter(), "Alpha (*.doc;*.dot)|*.doc;*.dot");
  EXPECT_EQ(C.FindImportConverter("/x/Letter.DOT"), 0);
  EXPECT_EQ(C.FindImportConverter("/x/letter.odt"), -1);
}

TEST_F(TextConverters, ImportAndExportThroughAnOutsideProgram) {
  Write({"import"});
  auto C = Make();
  std::vector<int> Progress;
  C.OnConverting = [&](TRVOfficeConverter&, int P) { Progress.push_back(P); };
  // -1 stands for the end of a conversion.
  C.OnConverted = [&](TRVOfficeConverter&) { Progress.push_back(-1); };
  // Characters a shell would act on reach the converter as they are, as one argument.
  const auto In = Input("it's a $(name) é;.fake", "Hello");
  ASSERT_TRUE(C.ConvertFileToRTF(In, 0)) << C.ConverterError << " " << C.ConverterMessages;
  EXPECT_EQ(C.Stream.DataString(), "{\\rtf1\\ansi it's a $(name) \xC3\xA9;.fake: Hello\\par}");
  EXPECT_EQ(C.Stream.GetPosition(), C.Stream.GetSize());
  EXPECT_EQ(Progress, (std::vector<int>{0, 100, -1}));

  C.Stream.SetPosition(0);
  Progress.clear();
  ASSERT_TRUE(C.ConvertRTFToFile(Dir / "out.fake", 0)) << C.ConverterError << " " << C.ConverterMessages;
  EXPECT_EQ(ReadAll(Dir / "out.fake"), "EXPORTED:" + C.Stream.DataString());
  EXPECT_EQ(Progress, (std::vector<int>{0, 100, -1}));
}

TEST_F(TextConverters, FailuresSayWhy) {
  Write({"fail", "sleep", "big", "none"});
  auto C = Make();
  const auto In = Input("a.fake", "x");
  const struct {
    int Index, Error;
  } Cases[] = {{0, 7}, {1, cnvErrTimedOut}, {2, cnvErrTooLarge}, {3, cnvErrNoOutput}, {9, cnvErrBadIndex}};
  int Ends = 0;
  C.OnConverting = [](TRVOfficeConverter&, int) {};
  C.OnConverted = [&Ends](TRVOfficeConverter&) { ++Ends; };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Index);
    // The converter that never finishes meets a clock that has passed the limit once it
    // started: the time-out is taken without waiting for it.
    int Reads = 0;
    if (K.Error == cnvErrTimedOut)
      C.Clock = [&Reads] { return std::chrono::steady_clock::time_point() + std::chrono::hours(Reads++ == 0 ? 0 : 1); };
    EXPECT_FALSE(C.ConvertFileToRTF(In, K.Index));
    C.Clock = [] { return std::chrono::steady_clock::now(); };
    EXPECT_EQ(C.ConverterError, K.Error);
    EXPECT_EQ(C.Stream.GetSize(), 0);
    // A failed conversion ends too; one that never started (no such converter) has nothing to end.
    EXPECT_EQ(std::exchange(Ends, 0), K.Error == cnvErrBadIndex ? 0 : 1);
    // The converter's own complaint is kept for the message to the user.
    if (K.Error == 7) {
      EXPECT_NE(C.ConverterMessages.find("cannot read"), std::string::npos) << C.ConverterMessages;
    }
  }
}

// A converter ends with the process that started it, also when that one is killed and has no
// chance to end it: a starter of its own is forked and killed while the converter runs.
TEST_F(TextConverters, ConverterEndsWithTheProcessThatStartedIt) {
  Write({"linger"});
  const auto In = Input("a.fake", "x");
  const pid_t Starter = fork();
  ASSERT_GE(Starter, 0);
  if (Starter == 0) {
    auto C = Make();
    C.TimeoutMs = 60000;
    (void)C.ConvertFileToRTF(In, 0);
    _exit(0);
  }
  const auto Waited = [](const std::function<bool()>& Done) {
    for (int I = 0; I < 2000; ++I) {
      if (Done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Done();
  };
  pid_t Converter = 0;
  EXPECT_TRUE(Waited([&] {
    const std::string Id = ReadAll(Dir / "pid");
    Converter = Id.empty() ? 0 : static_cast<pid_t>(std::stol(Id));
    return Converter > 0;
  })) << "the converter did not start";
  kill(Starter, SIGKILL);
  waitpid(Starter, nullptr, 0);
  if (Converter <= 0) return;
  // Gone, or ended and waiting for whoever took it over to collect it.
  const auto Ended = [Converter] {
    const std::string Stat = ReadAll("/proc/" + std::to_string(Converter) + "/stat");
    const size_t Name = Stat.rfind(')');
    return Stat.empty() || (Name != std::string::npos && Name + 2 < Stat.size() && Stat[Name + 2] == 'Z');
  };
  EXPECT_TRUE(Waited(Ended)) << "the converter outlived its starter";
  if (!Ended()) kill(Converter, SIGKILL);
}

// The HTML converter is left out of the list its flag names, whatever the case of its name.
TEST_F(TextConverters, HTMLConverterCanBeLeftOut) {
  {
    std::ofstream Out(Ini);
    Out << "[Converters]\nA=1\nB=1\nC=1\n"
           "[A]\nName=Html\nProgram=/opt/cnv/Html32.Cnv\nExtensions=htm html\nImport=%i\nExport=%i\n"
           "[B]\nName=Web pages\nProgram=/bin/true\nExtensions=HTML htm\nImport=%i\nExport=%i\n"
           "[C]\nName=Word\nProgram=/bin/true\nExtensions=doc html\nImport=%i\nExport=%i\n";
  }
  const struct {
    bool ExcludeImport, ExcludeExport;
    const char *Import, *Export;
  } Cases[] = {{false, false, "Html|Web pages|Word", "Html|Web pages|Word"},
               {true, false, "Word", "Html|Web pages|Word"},
               {false, true, "Html|Web pages|Word", "Word"}};
  for (const auto& K : Cases) {
    auto C = Make();
    C.ExcludeHTMLImportConverter = K.ExcludeImport;
    C.ExcludeHTMLExportConverter = K.ExcludeExport;
    auto Names = [](const std::vector<TRVOfficeConverterInfo>& L) {
      std::string R;
      for (const auto& I : L) R += (R.empty() ? "" : "|") + I.Name;
      return R;
    };
    EXPECT_EQ(Names(C.ImportConverters()), K.Import);
    EXPECT_EQ(Names(C.ExportConverters()), K.Export);
  }
}

// In preview mode an import runs the converter's preview arguments, where it has them.
TEST_F(TextConverters, PreviewModeRunsThePreviewArguments) {
  {
    std::ofstream Out(Ini);
    Out << "[Converters]\nP=1\nQ=1\n[P]\nName=P\nProgram=" << Fake.string()
        << "\nExtensions=fake\nImport=import %i %o\nPreview=home %i %o\n"
           "[Q]\nName=Q\nProgram="
        << Fake.string() << "\nExtensions=fake\nImport=import %i %o\n";
  }
  const auto In = Input("a.fake", "Hello");
  for (bool Preview : {false, true}) {
    auto C = Make();
    C.PreviewMode = Preview;
    ASSERT_TRUE(C.ConvertFileToRTF(In, 0)) << C.ConverterMessages;
    EXPECT_EQ(C.Stream.DataString().find("quillamy-convert-") != std::string::npos, Preview);
    ASSERT_TRUE(C.ConvertFileToRTF(In, 1)) << C.ConverterMessages;
    EXPECT_EQ(C.Stream.DataString(), "{\\rtf1\\ansi a.fake: Hello\\par}");
  }
}

// Between the start and the end, progress is the share of its input the converter has read.
TEST_F(TextConverters, ProgressFollowsWhatTheConverterHasRead) {
  Write({"half"});
  auto C = Make();
  const auto In = Input("a.fake", std::string(999, 'x'));  // 1000 bytes with the line end
  std::vector<int> Progress;
  C.OnConverting = [&](TRVOfficeConverter&, int P) {
    Progress.push_back(P);
    if (P == 50) std::ofstream(Dir / "go") << "";
  };
  ASSERT_TRUE(C.ConvertFileToRTF(In, 0)) << C.ConverterError << " " << C.ConverterMessages;
  EXPECT_EQ(Progress, (std::vector<int>{0, 50, 100}));
  EXPECT_EQ(C.Stream.DataString(), "{\\rtf1\\ansi half\\par}");
}

TEST_F(TextConverters, MissingProgramAndEmptyExport) {
  {
    std::ofstream Out(Ini);
    Out << "[Converters]\nGone=1\n[Gone]\nName=Gone\nProgram=/nonexistent/converter\nExtensions=g\nImport=%i\n"
           "Export=%i %o\n";
  }
  auto C = Make();
  EXPECT_FALSE(C.ConvertFileToRTF(Input("a.g", "x"), 0));
  EXPECT_EQ(C.ConverterError, cnvErrNotStarted);
  // An empty stream writes no file and says so.
  C.Stream.Clear();
  EXPECT_FALSE(C.ConvertRTFToFile(Dir / "empty.g", 0));
  EXPECT_EQ(C.ConverterError, cnvErrNothingToExport);
  EXPECT_FALSE(std::filesystem::exists(Dir / "empty.g"));
}

// A system that gives no private folder fails the conversion before it starts; that is no
// fault of ours, so nothing is reported besides.
TEST_F(TextConverters, NoPrivateFolderMeansNotStarted) {
  Write({"import"});
  auto C = Make();
  const auto In = Input("a.fake", "x");
  const auto AFile = Input("plain.txt", "not a folder");
  const char* Saved = std::getenv("TMPDIR");
  const std::string Previous = Saved ? Saved : "";
  const struct {
    const char* Name;
    std::string TempDir;
  } Cases[] = {
      // A folder where nothing can be made, whoever runs the test.
      {"a folder that takes nothing", "/proc"},
      {"a file named as the folder", AFile.string()},
  };
  for (const auto& Case : Cases) {
    setenv("TMPDIR", Case.TempDir.c_str(), 1);
    test::TSwallowedCapture Swallowed;
    const bool Converted = C.ConvertFileToRTF(In, 0);
    if (Saved)
      setenv("TMPDIR", Previous.c_str(), 1);
    else
      unsetenv("TMPDIR");
    EXPECT_FALSE(Converted) << Case.Name;
    EXPECT_EQ(C.ConverterError, cnvErrNotStarted) << Case.Name;
    const auto Seen = Swallowed.Seen();
    EXPECT_TRUE(Seen.empty()) << Case.Name << ": " << (Seen.empty() ? "" : Seen[0].Message);
  }
}

TEST_F(TextConverters, RunsInAPrivateFolder) {
  Write({"home"});
  auto C = Make();
  ASSERT_TRUE(C.ConvertFileToRTF(Input("a.fake", "x"), 0));
  const std::string Rtf = C.Stream.DataString();
  const auto Folder = Rtf.substr(12, Rtf.find(' ', 12) - 12);
  EXPECT_NE(Folder.find("quillamy-convert-"), std::string::npos) << Rtf;
  EXPECT_NE(Rtf.find(Folder + " " + Folder), std::string::npos) << Rtf;  // home is the folder too
  EXPECT_FALSE(std::filesystem::exists(Folder));
}

// The converters added for programs on PATH, run through stand-ins that write back their
// arguments: the office suite gets a profile of its own in each run's private folder.
TEST_F(TextConverters, BuiltInConvertersForProgramsOnPath) {
  const auto Bin = Dir / "bin";
  std::filesystem::create_directories(Bin);
  const auto Office = Fake.parent_path() / "fake_office.sh";
  for (const char* Name : {"soffice", "abiword", "pandoc"}) std::filesystem::create_symlink(Office, Bin / Name);
  const char* OldPath = getenv("PATH");
  const std::string Saved = OldPath ? OldPath : "";
  setenv("PATH", Bin.c_str(), 1);
  struct TRestore {
    std::string Path;
    ~TRestore() { setenv("PATH", Path.c_str(), 1); }
  } Restore{Saved};

  TRVOfficeConverter C;
  C.SettingsFile = Dir / "none.ini";
  auto Names = [](const std::vector<TRVOfficeConverterInfo>& L) {
    std::vector<std::string> R;
    for (const auto& I : L) R.push_back(I.Name);
    return R;
  };
  EXPECT_EQ(Names(C.ImportConverters()),
            (std::vector<std::string>{"LibreOffice documents", "AbiWord documents", "Pandoc documents"}));
  EXPECT_EQ(Names(C.ExportConverters()), (std::vector<std::string>{"LibreOffice documents", "AbiWord documents"}));
  EXPECT_EQ(C.FindImportConverter("a.doc"), 0);
  EXPECT_EQ(C.FindImportConverter("a.abw"), 1);
  EXPECT_EQ(C.FindImportConverter("a.md"), 2);

  const auto In = Input("a b.doc", "x");
  std::vector<std::string> Profiles;
  for (int Run = 0; Run < 2; ++Run) {
    ASSERT_TRUE(C.ConvertFileToRTF(In, 0)) << C.ConverterError << " " << C.ConverterMessages;
    const std::string Rtf = C.Stream.DataString();
    const size_t From = Rtf.find("file://"), To = Rtf.find("/profile ");
    ASSERT_TRUE(From != std::string::npos && To != std::string::npos) << Rtf;
    const std::string Folder = Rtf.substr(From + 7, To - From - 7);
    EXPECT_NE(Folder.find("quillamy-convert-"), std::string::npos) << Rtf;
    EXPECT_EQ(Rtf, "{\\rtf1\\ansi soffice -env:UserInstallation=file://" + Folder +
                       "/profile --headless --norestore --convert-to rtf --outdir " + Folder + "/out " + In.string() +
                       "\\par}");
    EXPECT_FALSE(std::filesystem::exists(Folder));
    Profiles.push_back(Folder);
  }
  EXPECT_NE(Profiles[0], Profiles[1]);
  for (int Index : {1, 2}) {
    ASSERT_TRUE(C.ConvertFileToRTF(In, Index)) << C.ConverterError << " " << C.ConverterMessages;
    const std::string Rtf = C.Stream.DataString();
    const std::string Expected = Index == 1 ? "abiword --to=rtf -o " : "pandoc -s -t rtf -o ";
    EXPECT_EQ(Rtf.find("{\\rtf1\\ansi " + Expected), 0u) << Rtf;
    EXPECT_NE(Rtf.find("/out/a b.rtf " + In.string() + "\\par}"), std::string::npos) << Rtf;
  }
}

// What a message names when no converter handles a file.
TEST(TextConverterPrograms, BuiltInImportersAreNamedForTheirKinds) {
  const struct {
    const char* File;
    const char* Programs;
  } Cases[] = {
      {"a.doc", "LibreOffice (soffice) or AbiWord (abiword)"},
      {"a.DOCX", "LibreOffice (soffice), AbiWord (abiword) or pandoc"},
      {"a.odt", "LibreOffice (soffice), AbiWord (abiword) or pandoc"},
      {"a.abw", "AbiWord (abiword)"},
      {"a.epub", "pandoc"},
      {"a.txt", ""},
      {"doc", ""},
  };
  for (const auto& K : Cases) EXPECT_EQ(BuiltInImportersFor(K.File), K.Programs) << K.File;
}

// A real converter, where one is installed.
TEST(TextConvertersInstalled, PandocTurnsMarkdownIntoRTF) {
  TRVOfficeConverter C;
  C.SettingsFile = "/nonexistent/converters.ini";
  const auto In = std::filesystem::path(QUILLAMY_TEST_DATA) / "import" / "rtf" / "lists.md";
  const int I = C.FindImportConverter(In);
  if (I < 0) GTEST_SKIP() << "no converter for Markdown installed";
  ASSERT_TRUE(C.ConvertFileToRTF(In, I)) << C.ConverterError << " " << C.ConverterMessages;
  EXPECT_EQ(C.Stream.DataString().rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(C.Stream.DataString().find("Restart one"), std::string::npos);
}

}  // namespace
}  // namespace quillamy
