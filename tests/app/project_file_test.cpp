// Project files and PDF settings files: exact bytes, the rules of loading, and refusal of
// foreign and damaged files without any change to the session.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/document_session.h"
#include "app/input_file.h"
#include "app_test_support.h"
#include "platform/base/exceptions.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

// Checks how TDocumentSession writes and reads project files and PDF settings files. Tests save a
// session, compare or patch its bytes, and load them into another session to see what arrives. A
// project holds a magic and reserved bytes, two margins, the same settings block and texts as a
// settings file, then the document behind its length, so one set of offsets serves both formats,
// shifted by 131. Refused input has to leave the session as it was. The last tests cover named
// settings sets kept in a folder.
std::string Hex(const std::string& Bytes) {
  static const char* Digits = "0123456789abcdef";
  std::string H;
  // Bytes are taken as unsigned: where char is signed, 0xEF would be negative and C >> 4 would
  // index before the digits.
  for (unsigned char C : Bytes) {
    H += Digits[C >> 4];
    H += Digits[C & 15];
  }
  return H;
}

// Copies the bytes in machine order, which matches the files' low-byte-first integers on a
// little-endian machine.
std::string Int32(int32_t V) {
  std::string S(4, '\0');
  std::memcpy(S.data(), &V, 4);
  return S;
}

void ClearTexts(TDocumentSession& S) {
  TPDFDocInfo& I = S.PDF().DocumentInfo();
  I.Author = I.Keywords = I.Subject = I.Title = "";
}

class ProjectFile : public TScratch {};

// The fixed part takes 43 bytes; each empty text adds a four-byte zero length, and 43 + 4 * 4 =
// 59.
TEST_F(ProjectFile, EmptySettingsFileIsFiftyNineBytes) {
  TDocumentSession S;
  ClearTexts(S);
  S.SavePdfSettingsFile(Dir / "a.pdfset");
  const std::string B = ReadFileBytes(Dir / "a.pdfset");
  ASSERT_EQ(B.size(), 59u);
  EXPECT_EQ(Hex(B),
            "0101"                                // AutoCreateURL, AutoLaunch
            "00000000"                            // Compression none
            "0000"                                // EMFImageAsJpeg, EmulateStandardFont
            "50000000"                            // JPEGQuality 80
            "00"                                  // OnePass
            "00000000"                            // PageLayout
            "00000000"                            // PageMode
            "60000000"                            // Resolution 96
            "00000000"                            // Version 1.3
            "00"                                  // ProtectionEnabled
            "0000000000000000"                    // permissions
            "0000000000"                          // viewer preferences
            "00000000000000000000000000000000");  // four empty texts
}

TEST_F(ProjectFile, ProjectLayoutAndOffsets) {
  TDocumentSession S;
  S.TopMarginMM = 12;
  S.BottomMarginMM = 34;
  S.PDF().DocumentInfo().Keywords = "kw";
  S.Rich().AddAnsiTextTag("Hello", 0, 0, 0);
  S.SaveProjectFile(Dir / "p.qlp");
  S.SavePdfSettingsFile(Dir / "p.pdfset");
  const std::string Q = ReadFileBytes(Dir / "p.qlp");
  const std::string Set = ReadFileBytes(Dir / "p.pdfset");
  TMemoryStream Doc;
  // The same document is written on its own here, to be compared with the copy inside the project.
  S.SaveRVFToStream(Doc);
  // Sizes in file order: author 8, keywords 2, subject 0, title 8, so 18 bytes. The author and
  // title are the new session's defaults.
  const size_t Texts = std::string("Ostrabel").size() + 2 + 0 + std::string("No Title").size();
  // 194 is everything of fixed size: 4 magic + 119 reserved + 8 margins + 43 settings + 16 for
  // four text lengths + 4 for the document length.
  ASSERT_EQ(Q.size(), 194 + Texts + Doc.GetSize());
  EXPECT_EQ(Q.substr(0, 4), "bvtd");
  EXPECT_EQ(Q.substr(4, 119), std::string(119, '\0'));
  EXPECT_EQ(Q.substr(123, 4), Int32(12));
  EXPECT_EQ(Q.substr(127, 4), Int32(34));
  // The settings block and the texts are the settings file's bytes.
  EXPECT_EQ(Q.substr(131, Set.size()), Set);
  // The texts start at 131 + 43 = 174, each as a length followed by its bytes.
  EXPECT_EQ(Q.substr(174, 16), Int32(8) + "Ostrabel" + Int32(2));
  EXPECT_EQ(Q.substr(131 + Set.size(), 4), Int32(static_cast<int32_t>(Doc.GetSize())));
  // Taken to the end of the file, so this also proves that nothing follows the document.
  EXPECT_EQ(Q.substr(135 + Set.size()), Doc.DataString());
}

TEST_F(ProjectFile, RoundTripReproducesTheWindow) {
  TDocumentSession S;
  S.TopMarginMM = 15;
  S.PDF().DocumentInfo().Subject = "subj";
  S.PDF().Compression = ctFlate;
  S.Rich().AddText("first", 1, 0);
  S.Rich().AddTextTag("link", 4, 0, TRVTag(std::string("https://example.org/")));
  S.SaveProjectFile(Dir / "r.qlp");
  TDocumentSession T;
  T.LoadProjectFile(Dir / "r.qlp");
  EXPECT_EQ(T.TopMarginMM, 15);
  EXPECT_EQ(T.BottomMarginMM, 10);
  EXPECT_EQ(T.PDF().Compression, ctFlate);
  EXPECT_EQ(T.PDF().JPEGQuality, 80);
  EXPECT_EQ(T.PDF().Resolution(), 96);
  EXPECT_EQ(T.PDF().Version(), v13);
  EXPECT_FALSE(T.PDF().ProtectionEnabled());
  EXPECT_EQ(T.PDF().DocumentInfo().Author, "Ostrabel");
  EXPECT_EQ(T.PDF().DocumentInfo().Subject, "subj");
  EXPECT_EQ(T.PDF().DocumentInfo().Title, "No Title");
  ASSERT_EQ(T.Rich().GetItemCount(), 2);
  EXPECT_EQ(T.Rich().GetItemStyle(0), 1);
  EXPECT_EQ(T.Rich().GetItemTag(1).AsString(), "https://example.org/");
}

// One byte patched in a saved file, and what loading it gives.
struct TLoadCase {
  const char* Name;
  size_t Offset;  // from the settings block (131 in a project file, 0 in a settings file)
  std::string Bytes;
  std::function<void(TDocumentSession&)> Check;
};

// Each case overwrites bytes of one good project and loads the result. For the enumeration case,
// 01 07 00 00 is 0x0701 as an integer, and its low byte 1 gives ctFlate.
TEST_F(ProjectFile, LoadRules) {
  const TLoadCase Cases[] = {
      {"zero margins become 10", static_cast<size_t>(-8), Int32(0) + Int32(0),
       [](TDocumentSession& S) {
         EXPECT_EQ(S.TopMarginMM, 10);
         EXPECT_EQ(S.BottomMarginMM, 10);
       }},
      {"byte 12 sets one-pass mode", 12, "\x01", [](TDocumentSession& S) { EXPECT_TRUE(S.PDF().OnePass()); }},
      {"byte 7 sets the standard-font emulation", 7, "\x01",
       [](TDocumentSession& S) { EXPECT_TRUE(S.PDF().EmulateStandardFont()); }},
      {"any non-zero flag is on", 0, "\x07", [](TDocumentSession& S) { EXPECT_TRUE(S.PDF().AutoCreateURL); }},
      {"version 1 is PDF 1.4", 25, Int32(1), [](TDocumentSession& S) { EXPECT_EQ(S.PDF().Version(), v14); }},
      {"version 0 is PDF 1.3 with 40-bit keys", 25, Int32(0),
       [](TDocumentSession& S) {
         EXPECT_EQ(S.PDF().Version(), v13);
         EXPECT_EQ(S.PDF().ProtectionKeyLength(), kl40);
       }},
      {"only the low byte of an enumeration counts", 2, std::string("\x01\x07\x00\x00", 4),
       [](TDocumentSession& S) { EXPECT_EQ(S.PDF().Compression, ctFlate); }},
      {"permission bytes in option order", 30, std::string("\x01\x00\x00\x00\x00\x00\x00\x01", 8),
       [](TDocumentSession& S) {
         // The eight permission bytes lie at 30 to 37; the first stands for coPrint and the last
         // for coAssemble.
         EXPECT_TRUE(S.PDF().ProtectionOptions().Contains(coPrint));
         EXPECT_TRUE(S.PDF().ProtectionOptions().Contains(coAssemble));
         EXPECT_FALSE(S.PDF().ProtectionOptions().Contains(coCopyInformation));
       }},
      {"viewer bytes in preference order", 38, std::string("\x00\x00\x00\x00\x01", 5),
       [](TDocumentSession& S) {
         // The fifth and last viewer byte, at offset 42, is vpCenterWindow.
         EXPECT_TRUE(S.PDF().ViewerPreferences.Contains(vpCenterWindow));
         EXPECT_FALSE(S.PDF().ViewerPreferences.Contains(vpHideToolBar));
       }},
  };
  TDocumentSession Source;
  Source.SaveProjectFile(Dir / "base.qlp");
  const std::string Base = ReadFileBytes(Dir / "base.qlp");
  for (const TLoadCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string B = Base;
    // The replacement is as long as what it covers, so later fields stay in place. The margins
    // case relies on unsigned wraparound: 131 + size_t(-8) gives 123, where the two margins begin.
    B.replace(131 + C.Offset, C.Bytes.size(), C.Bytes);
    WriteFileAtomically(Dir / "case.qlp", B);
    // A new session for each case keeps one case's values from passing the check of the next.
    TDocumentSession S;
    S.LoadProjectFile(Dir / "case.qlp");
    C.Check(S);
  }
}

// Both files hold the same empty title. A project leaves the session's current title alone, while
// a settings file overwrites it.
TEST_F(ProjectFile, EmptyTitleKeepsInProjectAndClearsInSettingsFile) {
  TDocumentSession Source;
  ClearTexts(Source);
  Source.SaveProjectFile(Dir / "e.qlp");
  Source.SavePdfSettingsFile(Dir / "e.pdfset");
  TDocumentSession P;
  P.PDF().DocumentInfo().Title = "New document 1";
  P.LoadProjectFile(Dir / "e.qlp");
  EXPECT_EQ(P.PDF().DocumentInfo().Title, "New document 1");
  P.LoadPdfSettingsFile(Dir / "e.pdfset");
  EXPECT_EQ(P.PDF().DocumentInfo().Title, "");
  // A settings file that does not exist changes nothing.
  P.PDF().DocumentInfo().Title = "kept";
  P.LoadPdfSettingsFile(Dir / "none.pdfset");
  EXPECT_EQ(P.PDF().DocumentInfo().Title, "kept");
}

// The texts are the user's, kept whole in UTF-8 (after the byte-order mark when beyond ASCII);
// a file written before holds them in the system code page and still reads so.
TEST_F(ProjectFile, TextsAreUtf8AndOlderFilesReadInTheSystemCodePage) {
  const std::string Title = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82";  // Отчёт
  TDocumentSession S;
  ClearTexts(S);
  S.PDF().DocumentInfo().Author = "Ann";
  S.PDF().DocumentInfo().Title = Title;
  S.SavePdfSettingsFile(Dir / "u.pdfset");
  const std::string B = ReadFileBytes(Dir / "u.pdfset");
  // substr(43) throws when the string is shorter than that, so the size is asserted first.
  ASSERT_GE(B.size(), 43u);
  // The stored length counts the byte-order mark: five Cyrillic letters make 10 bytes, plus 3
  // gives 13. The ASCII author gets no mark and keeps length 3.
  EXPECT_EQ(Hex(B.substr(43)), Hex(Int32(3) + "Ann" + Int32(0) + Int32(0) +
                                   Int32(static_cast<int32_t>(3 + Title.size())) + "\xEF\xBB\xBF" + Title));
  S.SaveProjectFile(Dir / "u.qlp");
  for (const char* File : {"u.pdfset", "u.qlp"}) {
    TDocumentSession T;
    if (std::string(File) == "u.qlp")
      T.LoadProjectFile(Dir / File);
    else
      T.LoadPdfSettingsFile(Dir / File);
    EXPECT_EQ(T.PDF().DocumentInfo().Title, Title) << File;
    EXPECT_EQ(T.PDF().DocumentInfo().Author, "Ann") << File;
  }
  TDocumentSession Old;
  // Builds an older file from the fixed 43 bytes and new texts without a mark. The missing mark
  // makes the reader convert from the code page: E9 becomes C3 A9, and 80 becomes E2 82 AC.
  Old.LoadPdfSettingsData(B.substr(0, 43) + Int32(4) + "Ren\xE9" + Int32(0) + Int32(0) + Int32(2) + "\x80!");
  EXPECT_EQ(Old.PDF().DocumentInfo().Author, "Ren\xC3\xA9");   // René in code page 1252
  EXPECT_EQ(Old.PDF().DocumentInfo().Title, "\xE2\x82\xAC!");  // €!
}

TEST_F(ProjectFile, ForeignAndDamagedFilesChangeNothing) {
  TDocumentSession Source;
  Source.Rich().AddAnsiTextTag("saved", 0, 0, 0);
  Source.SaveProjectFile(Dir / "good.qlp");
  const std::string Good = ReadFileBytes(Dir / "good.qlp");
  struct TBad {
    const char* Name;
    std::string Bytes;
    // Most cases end in the general read error; only a case that names its own text replaces it.
    std::string Error = SReadError;
  };
  std::string Foreign = Good;
  Foreign[0] = 'X';
  std::string LongTitle = Good;
  // The sum is 194: from 174 it steps over the author's length and 8 bytes, then the empty
  // keywords' and subject's lengths. It holds only while Source keeps its default texts.
  LongTitle.replace(174 + 4 + 8 + 4 + 4, 4, Int32(1 << 30));  // Title's length
  std::string Negative = Good;
  Negative.replace(174, 4, Int32(-5));
  std::string LongDoc = Good;
  // Four text lengths take 16 bytes, author and title 8 each, so the document's length is at 206
  // and its body at 210, the position named in the expected error.
  const size_t DocAt = 174 + 16 + 8 + 8;
  // The whole file's size is more than can remain after this field.
  LongDoc.replace(DocAt, 4, Int32(static_cast<int32_t>(Good.size())));
  std::string BadDoc = Good;
  // Length and size stay right, so the fault is met only by the document reader, at its very first
  // byte.
  BadDoc.replace(DocAt + 4, 6, "zzzzzz");
  std::string BadResolution = Good;
  // Resolution is at offset 21 of the settings block.
  BadResolution.replace(131 + 21, 4, Int32(0));
  const TBad Cases[] = {{"foreign magic", Foreign},
                        {"title longer than the file", LongTitle},
                        {"negative length", Negative},
                        {"document longer than the file", LongDoc},
                        // A damaged document says where it starts in the file, then where in it
                        // the reader stopped and why.
                        {"damaged document", BadDoc,
                         "its document (from byte 210) is damaged: line 1, byte 0: "
                         "bad record header: the style number"},
                        {"cut in the settings", Good.substr(0, 150)},
                        {"empty file", ""},
                        {"zero resolution", BadResolution}};
  for (const TBad& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteFileAtomically(Dir / "bad.qlp", C.Bytes);
    TDocumentSession S;
    // Margin, title and text are set to values of their own, so a load that changed anything
    // before failing would show below.
    S.TopMarginMM = 22;
    S.PDF().DocumentInfo().Title = "mine";
    S.Rich().AddAnsiTextTag("open document", 0, 0, 0);
    try {
      // Loading by path wraps the reader's error in EInputFileError, which puts the path in front;
      // LoadProjectData below throws the bare EReadError.
      S.LoadProjectFile(Dir / "bad.qlp");
      ADD_FAILURE() << "loaded";
    } catch (const EInputFileError& E) {
      EXPECT_EQ(E.what(), (Dir / "bad.qlp").string() + ": not a readable Quillamy project: " + C.Error);
    }
    // The bytes alone give the reader's own words.
    try {
      S.LoadProjectData(C.Bytes);
      ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
      EXPECT_EQ(E.what(), C.Error);
    }
    // Checked after both attempts on the same session, so neither road may have touched it.
    EXPECT_EQ(S.TopMarginMM, 22);
    EXPECT_EQ(S.PDF().DocumentInfo().Title, "mine");
    ASSERT_EQ(S.Rich().GetItemCount(), 1);
    EXPECT_EQ(S.Rich().GetItemTextA(0), "open document");
  }
  // A missing file names itself.
  TDocumentSession S;
  // Unlike a settings file, where absence is silently accepted, a project has to exist.
  EXPECT_THROW(S.LoadProjectFile(Dir / "missing.qlp"), EFOpenError);
}

TEST_F(ProjectFile, SavesAreAtomic) {
  TDocumentSession S;
  WriteFileAtomically(Dir / "old.qlp", "previous");
  // The save fails without creating the missing parent folders, and the session can still be saved
  // afterwards.
  EXPECT_THROW(S.SaveProjectFile(Dir / "no" / "such" / "folder.qlp"), EStreamError);
  EXPECT_FALSE(fs::exists(Dir / "no"));
  S.SaveProjectFile(Dir / "old.qlp");
  EXPECT_EQ(ReadFileBytes(Dir / "old.qlp").substr(0, 4), "bvtd");
  // Nothing but the file itself is left in the folder.
  int Files = 0;
  for ([[maybe_unused]] const auto& E : fs::directory_iterator(Dir)) ++Files;
  EXPECT_EQ(Files, 2);  // config/ and old.qlp
}

TEST_F(ProjectFile, ProtectedProjectNeedsItsPasswordsAgain) {
  TDocumentSession S;
  S.PDF().SetProtectionEnabled(true);
  S.SetProtectionPasswords("user", "owner");
  EXPECT_FALSE(S.ProtectionPasswordsMissing());
  S.SaveProjectFile(Dir / "prot.qlp");
  // The file records that protection is on but not the password, which is why the loaded session
  // below reports its passwords missing.
  EXPECT_EQ(ReadFileBytes(Dir / "prot.qlp").find("owner"), std::string::npos);
  TDocumentSession T;
  T.LoadProjectFile(Dir / "prot.qlp");
  EXPECT_TRUE(T.PDF().ProtectionEnabled());
  EXPECT_TRUE(T.ProtectionPasswordsMissing());
  // A user password alone is enough; the owner password may stay empty.
  T.SetProtectionPasswords("u2", "");
  EXPECT_FALSE(T.ProtectionPasswordsMissing());
}

// The reader's fuzzing seeds load as what they are, and every cut of them is refused cleanly.
TEST(ProjectFileSeeds, LoadWholeAndRefuseEveryCut) {
  const fs::path Seeds = fs::path(QUILLAMY_TEST_DATA) / "project_file_fuzz";
  // A seed's first byte is not part of the file's data and is dropped before loading.
  const std::string Project = ReadFileBytes(Seeds / "project.bin").substr(1);
  const std::string Settings = ReadFileBytes(Seeds / "settings.bin").substr(1);
  TDocumentSession S;
  S.LoadProjectData(Project);
  EXPECT_EQ(S.PDF().DocumentInfo().Title, "A title");
  EXPECT_EQ(S.Rich().GetItemCount(), 1);
  S.LoadPdfSettingsData(Settings);
  EXPECT_EQ(S.PDF().DocumentInfo().Author, "Me");
  // Runs over each proper prefix, from empty to one byte short. Even the last byte is therefore
  // required, and no shorter project counts as complete.
  for (size_t Cut = 0; Cut < Project.size(); ++Cut) {
    TDocumentSession T;
    EXPECT_THROW(T.LoadProjectData(Project.substr(0, Cut)), EReadError) << Cut;
  }
  for (size_t Cut = 0; Cut < Settings.size(); ++Cut) {
    TDocumentSession T;
    EXPECT_THROW(T.LoadPdfSettingsData(Settings.substr(0, Cut)), EReadError) << Cut;
  }
}

TEST_F(ProjectFile, SettingsSetsInTheirFolder) {
  const fs::path Folder = Dir / "docs" / "My PDF settings";
  // The folder does not exist yet: listing gives an empty result instead of an error, and the
  // first save creates it.
  EXPECT_TRUE(ListPdfSettingsSets(Folder).empty());
  TDocumentSession S;
  SavePdfSettingsSet(S, Folder, "Screen");
  SavePdfSettingsSet(S, Folder, "Print");
  EXPECT_THROW(SavePdfSettingsSet(S, Folder, "../Escape"), Exception);
  EXPECT_THROW(SavePdfSettingsSet(S, Folder, ""), Exception);
  WriteFileAtomically(Folder / "notes.txt", "x");
  // Names come back sorted, not in order of saving, without their extension, and files of other
  // kinds are passed over.
  EXPECT_EQ(ListPdfSettingsSets(Folder), (std::vector<std::string>{"Print", "Screen"}));
  EXPECT_FALSE(fs::exists(Dir / "docs" / "Escape.pdfset"));
}

TEST(PdfSettingsSetName, StaysInsideTheFolder) {
  EXPECT_EQ(PdfSettingsSetPath("/s", "Print quality"), fs::path("/s/Print quality.pdfset"));
  // The extension is appended, not substituted: replacing it would turn "v1.2" into "v1.pdfset".
  EXPECT_EQ(PdfSettingsSetPath("/s", "v1.2"), fs::path("/s/v1.2.pdfset"));
  // Both kinds of slash are refused, as are dot names, the empty name and a line break. An
  // absolute name matters because joining it to a path with fs::path drops the folder altogether.
  for (const char* Bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd", "line\nbreak"}) {
    SCOPED_TRACE(Bad);
    EXPECT_THROW(PdfSettingsSetPath("/s", Bad), Exception);
  }
}

}  // namespace
}  // namespace quillamy::test
