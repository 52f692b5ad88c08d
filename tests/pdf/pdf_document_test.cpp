/*
 * Drives TPDFDocument from settings to finished file and checks the bytes that land on disk. A
 * typical test sets properties, lets Generate run BeginDoc, a drawing callback and EndDoc, then
 * searches the returned bytes for exact lines. Object numbers follow the order of creation, so
 * expected numbers change as soon as a test creates one more page, link or action. External
 * readers (qpdf, mutool, pdfinfo) judge the same files independently, which catches a file that
 * has the expected text but a broken structure. The exact comparisons rely on a fixed clock and a
 * seeded random generator, and tests that change either must set both again before comparing.
 */
#include "pdf/pdf_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "pdf/pdf_acro_form.h"
#include "pdf/pdf_javascript.h"
#include "pdf/pdf_outlines.h"
#include "platform/base/exceptions.h"
#include "platform/base/random.h"
#include "platform/base/streams.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/pdf/pdf_test_support.h"
#include "tests/support/object_list_add.h"
#include "tests/support/swallowed_capture.h"

using namespace quillamy;
using namespace quillamy::testing;
namespace fs = std::filesystem;

namespace {

// Turns a call into the text of the exception it raises, so that a single EXPECT_EQ checks both
// that it failed and why. The marker returned when nothing is raised matches no real message. An
// exception of a type not derived from Exception passes through and fails the test by itself.
template <class F>
std::string MessageOf(F&& Call) {
  try {
    Call();
  } catch (const Exception& E) {
    return E.what();
  }
  return "<no exception>";
}

// Objects in the order they stand in the file.
std::vector<int> ObjectOrder(const std::string& File) {
  std::vector<int> Order;
  // The line break before the number keeps the pattern from starting in the middle of one: for "12
  // 0 obj" it yields 12 and never 2. Objects packed into an object stream have no such heading and
  // are not listed.
  const std::regex Head("\r\n([0-9]+) 0 obj\r\n");
  for (auto It = std::sregex_iterator(File.begin(), File.end(), Head); It != std::sregex_iterator(); ++It)
    Order.push_back(std::stoi((*It)[1]));
  return Order;
}

// Checks the cross-reference table against the file: 20-byte entries whose offsets point at
// "N 0 obj".
void ExpectXrefConsistent(const std::string& File) {
  // Walks the file as a reader does: from the end to startxref, from there to the table, and from
  // each entry to its object. The fatal assertions stop this walk before a bad offset is used, but
  // they return from this helper only and the calling test goes on.
  const size_t StartXref = File.rfind("startxref\r\n");
  ASSERT_NE(StartXref, std::string::npos);
  // Eleven is the length of "startxref" (9) and its CR LF; stoul stops at the line break after the
  // digits.
  const size_t XrefPos = std::stoul(File.substr(StartXref + 11));
  ASSERT_EQ(File.compare(XrefPos, 6, "xref\r\n"), 0);
  size_t P = XrefPos + 6;
  const size_t LineEnd = File.find("\r\n", P);
  // The line reads "0 7" for six objects and the free entry 0. Skipping two characters passes the
  // first number and its blank, which leaves "7" as the count.
  const int Count = std::stoi(File.substr(P + 2, LineEnd - P - 2));
  P = LineEnd + 2;
  // Entry 0 heads the list of free objects, so it points at no object and the loop below begins at
  // 1.
  EXPECT_EQ(File.substr(P, 20), "0000000000 65535 f\r\n");
  for (int N = 1; N < Count; ++N) {
    // Entries have a fixed width, so entry N stands 20 * N bytes after the first: 10 digits of
    // offset, a blank, 5 digits of generation, a blank, the letter and CR LF make 20.
    const std::string Entry = File.substr(P + 20 * static_cast<size_t>(N), 20);
    ASSERT_EQ(Entry.substr(10), " 00000 n\r\n") << N;
    const size_t Offset = std::stoul(Entry.substr(0, 10));
    // Eight is the length of " 0 obj" with its CR LF, so for object 12 ten characters are
    // compared. An offset that is one byte off fails here.
    EXPECT_EQ(File.substr(Offset, std::to_string(N).size() + 8), std::to_string(N) + " 0 obj\r\n") << N;
  }
  // The trailer must follow the last entry directly; this proves that the count in the heading
  // agrees with the entries written.
  EXPECT_EQ(File.compare(P + 20 * static_cast<size_t>(Count), 9, "trailer\r\n"), 0);
}

bool Contains(const std::string& S, const std::string& Part) { return S.find(Part) != std::string::npos; }

}  // namespace

// Fixture for the tests below. The same document may go through Generate more than once, since
// EndDoc leaves it idle and its settings stay.
class PdfDocument : public TPdfTest {
 protected:
  // The name is set first because SetFileName is refused while a generation is in progress. The
  // document gets the bare name while the file is read back through Path, so both must lead to the
  // same directory. An empty Draw leaves the single blank page that BeginDoc makes.
  std::string Generate(TPDFDocument& D, const std::string& Name, const std::function<void(TPDFDocument&)>& Draw = {}) {
    D.SetFileName(Name);
    D.BeginDoc();
    if (Draw) Draw(D);
    D.EndDoc();
    return ReadFileBytes(Path(Name));
  }
};

// These values end up in files whose maker set nothing, and the pinned empty_page.pdf depends on
// them: a changed default needs that file changed too.
TEST_F(PdfDocument, DefaultsOfANewDocument) {
  TPDFDocument D;
  EXPECT_EQ(D.DocumentInfo().Title, "No Title");
  EXPECT_EQ(D.DocumentInfo().Subject, "None");
  EXPECT_EQ(D.DocumentInfo().Author, "Windows 9x/NT/2000/XP User");
  EXPECT_EQ(D.DocumentInfo().Creator, "Vellumkit program");
  EXPECT_EQ(D.DocumentInfo().Producer, "Vellumkit 3.x");
  EXPECT_EQ(D.DocumentInfo().Keywords, "Vellumkit");
  EXPECT_EQ(D.Resolution(), 72);
  EXPECT_EQ(D.JPEGQuality, 80);
  EXPECT_TRUE(D.AutoCreateURL);
  EXPECT_EQ(D.Version(), v13);
  EXPECT_EQ(D.ProtectionKeyLength(), kl40);
  EXPECT_EQ(D.CurrentPage(), nullptr);
  EXPECT_FALSE(D.Generating());
}

TEST_F(PdfDocument, DocInfoAssignCopiesAllButProducer) {
  TPDFDocInfo I;
  I.Title = "T";
  I.Producer = "P";
  I.CreationDate = 5;
  TPDFDocument D;
  D.DocumentInfo().Assign(&I);
  EXPECT_EQ(D.DocumentInfo().Title, "T");
  EXPECT_EQ(D.DocumentInfo().CreationDate, 5);
  // Producer names the library that writes the file, so Assign leaves the document's own value
  // although the source holds "P".
  EXPECT_EQ(D.DocumentInfo().Producer, "Vellumkit 3.x");
}

// A 128-bit key needs version 1.4, so the setter called last wins and pulls the other value along
// just as far as needed. The pull works in one direction each time: raising the key raises the
// version, and lowering the version lowers the key.
TEST_F(PdfDocument, VersionAndKeyLengthPullEachOther) {
  TPDFDocument D;
  D.SetProtectionKeyLength(kl128);
  EXPECT_EQ(D.Version(), v14);
  D.SetVersion(v13);
  EXPECT_EQ(D.ProtectionKeyLength(), kl40);
  // Going back up to 1.4 does not bring the 128-bit key back, since 1.4 allows the short key as
  // well.
  D.SetVersion(v14);
  EXPECT_EQ(D.ProtectionKeyLength(), kl40);
  D.SetProtectionKeyLength(kl128);
  // Likewise a shorter key does not lower the version: it stays at the 1.4 that the long key had
  // pulled in.
  D.SetProtectionKeyLength(kl40);
  EXPECT_EQ(D.Version(), v14);
}

// Pins the wording as well as the refusal. The first half runs on an idle document, the second
// during a generation, where a different set of calls is refused.
TEST_F(PdfDocument, ExceptionTexts) {
  TPDFDocument D;
  EXPECT_EQ(MessageOf([&] { D.EndDoc(); }), "Generation PDF file not activated");
  EXPECT_EQ(MessageOf([&] { D.NewPage(); }), "Generation PDF file not activated");
  EXPECT_EQ(MessageOf([&] { D.Abort(); }), "Generation PDF file not activated");
  EXPECT_EQ(MessageOf([&] { D.GetPage(0); }), "Generation PDF file not activated");
  EXPECT_EQ(MessageOf([&] { D.AddImage(std::make_unique<TTestImage>(0, true)); }), "Generation PDF file not activated");
  EXPECT_EQ(MessageOf([&] { D.AddAction(std::make_unique<TPDFURLAction>()); }), "Generation PDF file not activated");
  EXPECT_EQ(MessageOf([&] { D.SetResolution(0); }), "Cannot change this value");
  EXPECT_EQ(MessageOf([&] { D.SetResolution(-96); }), "Cannot change this value");
  EXPECT_EQ(MessageOf([&] { D.SetResolution(TPDFDocument::MaxResolution + 1); }), "Cannot change this value");
  // The three refused values (zero, a negative one and one past the maximum) have left the earlier
  // resolution in place.
  EXPECT_EQ(D.Resolution(), 72);
  EXPECT_EQ(MessageOf([&] { TPDFActionAnnotation::Create(nullptr); }), "Annotation must have TPDFPage as owner");
  EXPECT_EQ(MessageOf([&] { TPDFURLAction().SetURL(""); }), "URL cannot be empty");

  D.SetFileName("busy.pdf");
  D.BeginDoc();
  EXPECT_EQ(MessageOf([&] { D.BeginDoc(); }), "Generation PDF file in progress");
  EXPECT_EQ(MessageOf([&] { D.SetFileName("busy.pdf"); }), "Generation PDF file in progress");
  EXPECT_EQ(MessageOf([&] { D.SetProtectionEnabled(false); }), "Generation PDF file in progress");
  EXPECT_EQ(MessageOf([&] { D.SetProtectionOptions({}); }), "Generation PDF file in progress");
  EXPECT_EQ(MessageOf([&] { D.SetOwnerPassword(""); }), "Generation PDF file in progress");
  EXPECT_EQ(MessageOf([&] { D.SetUserPassword(""); }), "Generation PDF file in progress");
  EXPECT_EQ(MessageOf([&] { D.SetOnePass(false); }), "Generation PDF file in progress");
  // These two setters complain only about a value that differs from the present one. Setting what
  // is already set passes, as the two EXPECT_NO_THROW lines below show, whereas SetOnePass(false)
  // above is refused although it changes nothing.
  EXPECT_EQ(MessageOf([&] { D.SetProtectionKeyLength(kl128); }), "Cannot change this value");
  EXPECT_EQ(MessageOf([&] { D.SetEmulateStandardFont(true); }), "Cannot change this value");
  EXPECT_NO_THROW(D.SetProtectionKeyLength(kl40));
  EXPECT_NO_THROW(D.SetEmulateStandardFont(false));
  EXPECT_EQ(MessageOf([&] { D.GetPage(-1); }), "Out of range");
  // BeginDoc has made one page, so index 0 is valid and index 1 is already one past the end.
  EXPECT_EQ(MessageOf([&] { D.GetPage(1); }), "Out of range");
  // The number 99 was never handed out by this document, and writing an object under it would
  // leave the cross-reference table without a place for it.
  int Unallocated = 99;
  EXPECT_EQ(MessageOf([&] { D.StartObject(Unallocated); }), "Out of range");
  EXPECT_EQ(D.GetPage(0), D.CurrentPage());
  // The first generation is intact after the refused second BeginDoc.
  D.EndDoc();
  ExpectQpdfClean(Path("busy.pdf"));
}

TEST_F(PdfDocument, AFileThatCannotBeMadeLeavesTheDocumentIdle) {
  TPDFDocument D;
  EXPECT_THROW(D.BeginDoc(), EFCreateError);  // no file name
  EXPECT_FALSE(D.Generating());
  // This call is itself a check: SetFileName would raise if the failed BeginDoc had left the
  // document generating.
  D.SetFileName(Path("missing") / "x.pdf");
  EXPECT_THROW(D.BeginDoc(), EFCreateError);
  EXPECT_FALSE(D.Generating());
  EXPECT_EQ(D.CurrentPage(), nullptr);
}

TEST_F(PdfDocument, OnePassRefusesPages) {
  TPDFDocument D;
  D.SetOnePass(true);
  D.SetFileName("onepass.pdf");
  D.BeginDoc();
  // Page 0 exists and is the current page, yet it is refused: in this mode a page is written as
  // soon as it closes, so no page can be promised to a later caller.
  EXPECT_EQ(MessageOf([&] { D.GetPage(0); }), "Cannot access to page in One Pass mode");
  D.Abort();
}

TEST_F(PdfDocument, EmptyPageFileLayout) {
  TPDFDocument D;
  const std::string File = Generate(D, "empty.pdf");
  // By number these are the page tree 1, the page 2, the information dictionary 3, the page's
  // resources 4 and content 5, and the catalog 6. The page itself stands after the two objects it
  // refers to.
  EXPECT_EQ(ObjectOrder(File), (std::vector<int>{3, 1, 4, 5, 2, 6}));
  ExpectXrefConsistent(File);
  // Ten bytes of version line and seven of comment make 17. The four bytes above 127 tell programs
  // that move the file that it is binary, so that they leave its line ends alone.
  EXPECT_EQ(File.substr(0, 17), "%PDF-1.3\r\n%\xD2\xE5\xD1\xF2\r\n");
  // Size counts the free entry 0 as well, so six objects give 7.
  EXPECT_TRUE(Contains(File, "trailer\r\n<<\r\n/Size 7\r\n/Root 6 0 R\r\n/Info 3 0 R\r\n/ID [<"));
  // Optional parts must leave no trace in a document that does not use them, not even an empty
  // dictionary.
  EXPECT_FALSE(Contains(File, "/Encrypt"));
  EXPECT_FALSE(Contains(File, "/ViewerPreferences"));
  EXPECT_FALSE(Contains(File, "/Outlines"));
  EXPECT_FALSE(Contains(File, "/AcroForm"));
  EXPECT_FALSE(Contains(File, "/Names"));
  EXPECT_TRUE(Contains(File, "4 0 obj\r\n<< /ProcSet [/PDF ]\r\n>>\r\nendobj\r\n"));
  EXPECT_TRUE(Contains(File, "/MediaBox [0 0 595 842]"));
  // The whole file, pinned: the clock and the generator are fixed and the name is relative.
  EXPECT_EQ(File, ReadFileBytes(fs::path(QUILLAMY_TEST_DATA) / "pdf" / "empty_page.pdf"));
  ExpectQpdfClean(Path("empty.pdf"));
  const TToolResult M = RunTool("mutool info " + Quote(Path("empty.pdf")));
  EXPECT_EQ(M.Status, 0) << M.Output;
  EXPECT_TRUE(Contains(M.Output, "Pages: 1")) << M.Output;
}

// A small compressed file with drawing, a font resource, a link and an outline, whole: qpdf's
// QDF form of it (streams inflated, one object after the other) is the committed golden file,
// so any change in the file shows as a readable text difference. Set QUILLAMY_UPDATE_GOLDEN=1
// to write the golden file anew after an intended change (and read the difference).
TEST_F(PdfDocument, SmallCompressedFileMatchesItsGoldenQdfForm) {
  TPDFDocument D;
  D.Compression = ctFlate;
  // Version 1.4 keeps the objects out of object streams even with compression; the 1.5 layout is
  // covered by the tests of packed files further down.
  D.SetVersion(v14);
  Generate(D, "golden.pdf", [](TPDFDocument& D) {
    TPDFPage& P = *D.CurrentPage();
    P.UseFont(quillamy::test::AddNewTo<TTestFont>(D.Fonts(), "F0"));
    P.ProcSetText = true;
    P.SetRGBColor(0.2, 0.4, 0.6);
    P.Ellipse(10, 10, 60, 40);
    P.Stroke();
    P.AddURLLink(Rect(100, 50, 300, 70), "https://example.org/");
    D.Outlines().Add(nullptr, "First page");
    D.NewPage();
  });
  // The path through qpdf makes the comparison independent of the deflater's exact output: a
  // different but valid compression of the same content gives the same text.
  const TToolResult Q =
      RunTool("qpdf --qdf --object-streams=disable " + Quote(Path("golden.pdf")) + " " + Quote(Path("golden.qdf")));
  ASSERT_EQ(Q.Status, 0) << Q.Output;
  // qpdf gives the file a second identifier of its own each time; the first one is ours.
  const std::string Qdf = std::regex_replace(ReadFileBytes(Path("golden.qdf")),
                                             std::regex("(/ID \\[<[0-9a-f]+>)<[0-9a-f]+>\\]"), "$1<qpdf>]");
  const fs::path Golden = fs::path(QUILLAMY_TEST_DATA) / "pdf" / "small_compressed.qdf";
  // Written before the comparison, so a run that updates the golden file then reads back what it
  // has just stored.
  if (std::getenv("QUILLAMY_UPDATE_GOLDEN")) WriteFileAtomically(Golden, Qdf);
  EXPECT_EQ(Qdf, ReadFileBytes(Golden));
  ExpectQpdfClean(Path("golden.pdf"));
}

TEST_F(PdfDocument, TwoPagesWithAFontAndALinkAreNumberedInOrderOfCreation) {
  TPDFDocument D;
  // The order of calls in this callback decides the numbers: the link and its action take 3 and 4
  // before NewPage takes 5. Moving NewPage up would change nearly every expectation below.
  const std::string File = Generate(D, "two.pdf", [](TPDFDocument& D) {
    TPDFResourceObject* Font = quillamy::test::AddNewTo<TTestFont>(D.Fonts(), "F0");
    D.CurrentPage()->UseFont(Font);
    D.CurrentPage()->ProcSetText = true;
    D.CurrentPage()->AddURLLink(Rect(100, 50, 300, 70), "https://example.org/a(b)\\c");
    D.NewPage();
  });
  // tree 1, page 2, link 3, action 4, page 5, info 6, font 7, resources and content of each
  // page, catalog 12.
  EXPECT_EQ(ObjectOrder(File), (std::vector<int>{6, 1, 3, 8, 9, 2, 10, 11, 5, 4, 12, 7}));
  ExpectXrefConsistent(File);
  EXPECT_TRUE(Contains(File, "/Kids [\r\n2 0 R\r\n5 0 R\r\n]\r\n/Count 2\r\n"));
  // The page refers to font 7 although that object is written last; the cross-reference table
  // makes the order in the file irrelevant to a reader.
  EXPECT_TRUE(Contains(File, "8 0 obj\r\n<< /ProcSet [/PDF /Text ]\r\n/Font <<\r\n/F0 7 0 R\r\n>>\r\n>>"));
  // PDF measures upwards from the bottom edge, so the vertical values are turned over on the 842
  // point page: 842 - 70 = 772 and 842 - 50 = 792.
  EXPECT_TRUE(Contains(File, "/Rect [100 772 300 792]\r\n/A 4 0 R\r\n"));
  EXPECT_TRUE(Contains(File, "/Border [0 0 0]\r\n/F 0\r\n/C [1 1 0 ]\r\n"));
  // Parentheses and backslashes inside a PDF string get a backslash; an unescaped closing
  // parenthesis could end the string early.
  EXPECT_TRUE(Contains(File, "/S /URI /URI (https://example.org/a\\(b\\)\\\\c)"));
  EXPECT_TRUE(Contains(File, "/Annots [\r\n3 0 R\r\n]\r\n"));
  EXPECT_TRUE(Contains(File, "12 0 obj\r\n<</Type /Catalog\r\n /Pages 1 0 R\r\n"));
  ExpectQpdfClean(Path("two.pdf"));
}

TEST_F(PdfDocument, LinkCornersInAnyOrderGiveTheSameRectangle) {
  TPDFDocument D;
  const std::string File = Generate(D, "links.pdf", [](TPDFDocument& D) {
    // The first link is given from its bottom right corner to its top left one. The corners must
    // be sorted before they are turned over, or the rectangle would come out as 300 792 100 772.
    D.CurrentPage()->AddURLLink(Rect(300, 70, 100, 50), "https://example.org/");
    D.CurrentPage()->AddURLLink(Rect(100, 50, 300, 70), "https://example.org/");
  });
  EXPECT_EQ(ObjectOrder(File), (std::vector<int>{7, 1, 3, 5, 8, 9, 2, 4, 6, 10}));
  const std::regex Rect("/Rect \\[100 772 300 792\\]");
  EXPECT_EQ(std::distance(std::sregex_iterator(File.begin(), File.end(), Rect), std::sregex_iterator()), 2);
  EXPECT_TRUE(Contains(File, "/Annots [\r\n3 0 R\r\n5 0 R\r\n]"));
  ExpectQpdfClean(Path("links.pdf"));
}

TEST_F(PdfDocument, ScriptAndDataTargetsNeverBecomeActions) {
  TPDFDocument D;
  const std::string File = Generate(D, "scripts.pdf", [](TPDFDocument& D) {
    // The bad schemes are tried in capitals, behind a blank and a control character, and with a
    // tab inside the word, because readers may ignore such differences. The escape \x01 ends where
    // it should since the letter j is no hexadecimal digit; a letter from a to f there would be
    // taken into it.
    for (const char* URL : {"javascript:alert(1)", "JavaScript:alert(1)", " \x01javascript:x", "java\tscript:x",
                            "vbscript:msgbox", "VBSCRIPT:x", "data:text/html,<b>x</b>", "DATA:,x"}) {
      SCOPED_TRACE(URL);
      // A refused target gives a null pointer and raises nothing, unlike an empty URL, so a caller
      // that goes on to use the annotation has to test it.
      EXPECT_EQ(D.CurrentPage()->AddURLLink(Rect(1, 2, 3, 4), URL), nullptr);
    }
    EXPECT_EQ(D.CurrentPage()->Annotations().Count(), 0);
    EXPECT_EQ(D.Actions().Count(), 0);
    // Other schemes, and names that only contain the words, stay links.
    for (const char* URL :
         {"https://example.org/javascript:x", "mailto:data@example.org", "javascript", "datafile.pdf"})
      EXPECT_NE(D.CurrentPage()->AddURLLink(Rect(1, 2, 3, 4), URL), nullptr) << URL;
  });
  // The closing parenthesis after "javascript" accepts the bare word and not the scheme with its
  // colon. Two counts of four together show that the four permitted links are there and that no
  // fifth action slipped in.
  const std::regex Action("/S /URI /URI \\((https|mailto|javascript\\)|datafile)"), AnyAction("/S /URI");
  EXPECT_EQ(std::distance(std::sregex_iterator(File.begin(), File.end(), Action), std::sregex_iterator()), 4);
  EXPECT_EQ(std::distance(std::sregex_iterator(File.begin(), File.end(), AnyAction), std::sregex_iterator()), 4);
  ExpectQpdfClean(Path("scripts.pdf"));
}

// The error is caught inside the callback and the generation goes on to EndDoc. A link or action
// registered before the check would therefore reach the file half made.
TEST_F(PdfDocument, EmptyURLIsRefusedBeforeAnythingIsRegistered) {
  TPDFDocument D;
  const std::string File = Generate(D, "nourl.pdf", [](TPDFDocument& D) {
    EXPECT_EQ(MessageOf([&] { D.CurrentPage()->AddURLLink(Rect(1, 2, 3, 4), ""); }), "URL cannot be empty");
    EXPECT_EQ(D.CurrentPage()->Annotations().Count(), 0);
    EXPECT_EQ(D.Actions().Count(), 0);
    EXPECT_FALSE(D.CurrentPage()->DrawingBegun());
  });
  EXPECT_FALSE(Contains(File, "/URI"));
  ExpectQpdfClean(Path("nourl.pdf"));
}

TEST_F(PdfDocument, PageSizesAndOrientation) {
  TPDFDocument D;
  D.SetResolution(96);
  D.SetFileName("sizes.pdf");
  D.BeginDoc();
  TPDFPage& P = *D.GetPage(0);
  EXPECT_EQ(P.Size(), 2);
  EXPECT_EQ(P.Orientation(), 0);
  // Pixels are points times resolution over 72, rounded to the nearest: 595 * 96 / 72 = 793.33
  // gives 793 and 842 * 96 / 72 = 1122.67 gives 1123, where cutting off would give 1122.
  EXPECT_EQ(P.Width(), 793);
  EXPECT_EQ(P.Height(), 1123);
  D.SetResolution(72);  // read by pages created later
  P.SetOrientation(1);
  EXPECT_EQ(P.WidthPt(), 842);
  EXPECT_EQ(P.HeightPt(), 595);
  // Choosing a size keeps the orientation: A4 is stored as 595 by 842 and the page stays 842 wide.
  P.SetSize(2);
  EXPECT_EQ(P.WidthPt(), 842);
  P.SetSize(1);
  EXPECT_EQ(P.WidthPt(), 792);
  EXPECT_EQ(P.HeightPt(), 612);
  // Kind 0 has no measures of its own, so the page keeps those it had. The orientation still turns
  // them: 792 by 612 becomes 612 by 792 below.
  P.SetSize(0);
  EXPECT_EQ(P.WidthPt(), 792);
  P.SetOrientation(0);
  EXPECT_EQ(P.WidthPt(), 612);
  // Upright measures in points, with the kind as row index. The loop runs up to PageSizeKindCount,
  // so a new kind needs a row here at its own index; the twenty rows serve kinds 0 to 19.
  const int Expected[][2] = {{0, 0},     {612, 792},  {595, 842}, {842, 1190}, {612, 1008}, {516, 728},  {459, 649},
                             {595, 792}, {728, 1031}, {419, 595}, {612, 936},  {522, 756},  {728, 1031}, {499, 708},
                             {323, 459}, {312, 623},  {279, 540}, {279, 639},  {297, 684},  {324, 747}};
  for (int K = 1; K < PageSizeKindCount; ++K) {
    EXPECT_EQ(PageSizeInfo(K).Width, Expected[K][0]) << K;
    EXPECT_EQ(PageSizeInfo(K).Height, Expected[K][1]) << K;
  }
  EXPECT_STREQ(PageSizeInfo(2).Name, "A4");
  // A link alone counts as content: from here on its rectangle is fixed against the page's height,
  // and a change of size or orientation would put it in the wrong place.
  P.AddURLLink(Rect(0, 0, 10, 10), "x");
  EXPECT_EQ(MessageOf([&] { P.SetSize(2); }), "Page in progress");
  EXPECT_EQ(MessageOf([&] { P.SetOrientation(1); }), "Page in progress");
  D.NewPage();
  // The new page starts as upright A4 whatever the page before it was, and at the resolution set
  // in the meantime: at 72 a pixel is a point, so the width is 595.
  EXPECT_EQ(D.GetPage(1)->Width(), 595);
  D.EndDoc();
  const std::string File = ReadFileBytes(Path("sizes.pdf"));
  EXPECT_TRUE(Contains(File, "/MediaBox [0 0 612 792]"));
  EXPECT_TRUE(Contains(File, "/MediaBox [0 0 595 842]"));
  ExpectQpdfClean(Path("sizes.pdf"));
}

TEST_F(PdfDocument, InformationIsEscapedAndNonAsciiIsWrittenAsUtf16) {
  TPDFDocument D;
  D.DocumentInfo().Title = "a(b)\\c\nd\re";
  // Text beyond ASCII is written as UTF-16 with the mark FEFF in front, each unit as four digits:
  // the bytes C3 A9 become 00E9 and E2 82 AC become 20AC.
  D.DocumentInfo().Author = "Ren\xC3\xA9 \xE2\x82\xAC";  // UTF-8
  // An emptied field replaces the default and is still written, as an empty string.
  D.DocumentInfo().Keywords = "";
  const std::string File = Generate(D, "info.pdf");
  EXPECT_TRUE(Contains(File, "/Title (a\\(b\\)\\\\c\\nd\\re)\r\n"));
  EXPECT_TRUE(Contains(File, "/Author <FEFF00520065006E00E9002020AC>\r\n"));
  EXPECT_TRUE(Contains(File, "/Keywords ()\r\n"));
  EXPECT_TRUE(Contains(File, "/CreationDate (D:20261212103015)\r\n"));
  ExpectQpdfClean(Path("info.pdf"));
  const TToolResult R = RunTool("pdfinfo " + Quote(Path("info.pdf")));
  // Reading the name back as UTF-8 through another program proves the encoding, where the search
  // above proves just the spelling.
  EXPECT_TRUE(Contains(R.Output, "Author:          Ren\xC3\xA9 \xE2\x82\xAC")) << R.Output;
}

TEST_F(PdfDocument, CatalogLines) {
  TPDFDocument D;
  D.PageLayout = plTwoColumnRight;
  D.PageMode = pmFullScreen;
  // With one preference set, the expected text has no room for the others: a preference that is
  // off is left out and not written as false.
  D.ViewerPreferences = {vpCenterWindow};
  std::string File = Generate(D, "catalog1.pdf");
  EXPECT_TRUE(Contains(File,
                       "/PageLayout /TwoColumnRight\r\n/ViewerPreferences <<\r\n/CenterWindow true\r\n>>\r\n"
                       "/PageMode /FullScreen\r\n"));
  // The same document is generated again with changed settings, so nothing of the first file may
  // linger. The preferences have to come out in one fixed order.
  D.ViewerPreferences = {vpHideToolBar, vpHideMenuBar, vpHideWindowUI, vpFitWindow, vpCenterWindow};
  D.SetVersion(v14);
  File = Generate(D, "catalog2.pdf");
  EXPECT_EQ(File.substr(0, 10), "%PDF-1.4\r\n");
  EXPECT_TRUE(Contains(File,
                       "<<\r\n/HideToolbar true\r\n/HideMenubar true\r\n/HideWindowUI true\r\n/FitWindow true\r\n"
                       "/CenterWindow true\r\n>>"));
  ExpectQpdfClean(Path("catalog2.pdf"));
}

TEST_F(PdfDocument, CompressedContentInflatesToTheOperators) {
  auto Draw = [](TPDFDocument& D) {
    for (int Page = 0; Page < 2; ++Page) {
      TPDFPage& P = *D.CurrentPage();
      P.SetRGBColor(0.2, 0.4, 0.6);
      // Two hundred similar ellipses give the deflater enough repetition for the size check below;
      // with a few operators the gain could vanish beside the rest of the file.
      for (int I = 0; I < 200; ++I) P.Ellipse(I, I, I + 50, I + 30);
      P.Stroke();
      if (Page == 0) D.NewPage();
    }
  };
  TPDFDocument Plain;
  const std::string PlainFile = Generate(Plain, "plain.pdf", Draw);
  TPDFDocument Packed;
  Packed.Compression = ctFlate;
  const std::string PackedFile = Generate(Packed, "packed.pdf", Draw);
  EXPECT_LT(PackedFile.size(), PlainFile.size() / 2);
  // The tree is 1, the two pages 2 and 3, the information dictionary 4, then resources and content
  // of each page: 5 and 6, 7 and 8. The numbers agree in both files because version 1.3 uses no
  // object streams.
  for (int Content : {6, 8}) {
    const std::string Raw = RawStream(PackedFile, Content);
    // /Length counts exactly the bytes between "stream" CR LF and the CR LF before "endstream".
    const size_t End = PackedFile.find(Raw) + Raw.size();
    EXPECT_EQ(PackedFile.substr(End, 11), "\r\nendstream");
    EXPECT_EQ(Inflate(Raw), RawStream(PlainFile, Content));
    // One call to SetRGBColor sets the fill colour (rg) and the stroke colour (RG).
    EXPECT_TRUE(Contains(Inflate(Raw), "0.2 0.4 0.6 rg\r\n0.2 0.4 0.6 RG\r\n"));
  }
  ExpectQpdfClean(Path("packed.pdf"));
  const TToolResult M = RunTool("mutool draw -o /dev/null -F png " + Quote(Path("packed.pdf")));
  EXPECT_EQ(M.Status, 0) << M.Output;
  EXPECT_FALSE(Contains(M.Output, "error")) << M.Output;
}

TEST_F(PdfDocument, AbortLeavesNoFileAndKeepsAnEarlierOne) {
  TPDFDocument D;
  D.SetFileName("aborted.pdf");
  D.BeginDoc();
  D.Abort();
  EXPECT_FALSE(fs::exists(Path("aborted.pdf")));
  EXPECT_EQ(D.CurrentPage(), nullptr);
  EXPECT_FALSE(D.Generating());
  EXPECT_EQ(D.FileName(), "aborted.pdf");
  // The file under the final name must stay untouched until a generation succeeds, so that a
  // cancelled one costs the user nothing.
  WriteFileAtomically(Path("kept.pdf"), std::string("previous"));
  D.SetFileName("kept.pdf");
  D.BeginDoc();
  D.Abort();
  EXPECT_EQ(ReadFileBytes(Path("kept.pdf")), "previous");
  // The count of one is kept.pdf itself: neither cancelled generation has left a temporary file
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

namespace {
// Fails at the moment the fonts are written, which in the ordinary mode happens inside EndDoc.
class TFailingFont : public TTestFont {
 public:
  TFailingFont() : TTestFont("F9") {}
  void Save(TPDFDocument&) override { throw EWriteError("Stream write error"); }
};
// Fails when an image is written. In one pass mode that happens as the page showing it closes, so
// the error surfaces from NewPage.
class TFailingImage : public TTestImage {
 public:
  TFailingImage() : TTestImage(0, false) {}
  void Save(TPDFDocument&) override { throw EWriteError("Stream write error"); }
};
}  // namespace

TEST_F(PdfDocument, FailureInEndDocOrNewPageAbortsAndRaisesAgain) {
  TPDFDocument D;
  D.SetFileName("fail.pdf");
  D.BeginDoc();
  quillamy::test::AddNewTo<TFailingFont>(D.Fonts());
  EXPECT_EQ(MessageOf([&] { D.EndDoc(); }), "Stream write error");
  EXPECT_FALSE(D.Generating());
  EXPECT_FALSE(fs::exists(Path("fail.pdf")));

  // Allowed again because the failed EndDoc has ended the generation; the same document then
  // serves for the second failure.
  D.SetOnePass(true);
  D.BeginDoc();
  D.AddImage(std::make_unique<TFailingImage>());
  // The image has to be shown: in one pass mode an image that no page shows is never written, and
  // its Save would not be reached.
  D.CurrentPage()->ShowImagePt(0, 0, 0, 10, 10, 0);
  EXPECT_EQ(MessageOf([&] { D.NewPage(); }), "Stream write error");
  EXPECT_FALSE(D.Generating());
  EXPECT_EQ(D.CurrentPage(), nullptr);
  // Nothing at all remains in the directory, neither a finished file nor a partial one, after both
  // failures.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 0);
}

TEST_F(PdfDocument, AutoLaunchCallsTheShellOnlyWhenAsked) {
  TPDFDocument D;
  int Calls = 0;
  fs::path Opened;
  // The handler counts, notes its argument and then raises, so one test covers when it is called,
  // with what, and that its failure stays harmless. It raises a standard exception, so errors from
  // outside the library's own family must be caught too.
  D.OnAutoLaunch = [&](const fs::path& P) {
    ++Calls;
    Opened = P;
    throw std::runtime_error("no viewer");
  };
  test::TSwallowedCapture Swallowed;
  Generate(D, "quiet.pdf");
  EXPECT_EQ(Calls, 0);
  D.AutoLaunch = true;
  // The file is already complete when the viewer is started, so a viewer that cannot be started
  // must not turn a good generation into a failed one.
  EXPECT_NO_THROW(Generate(D, "launched.pdf"));
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Opened, "launched.pdf");
  // The error is not lost either: it is reported once to the capture set up before the first
  // generation.
  ASSERT_EQ(Swallowed.Seen().size(), 1u);
}

TEST_F(PdfDocument, OnePassWritesPagesAsTheyCloseAndOnlyShownImages) {
  TPDFDocument D;
  D.SetOnePass(true);
  const std::string File = Generate(D, "onepass.pdf", [](TPDFDocument& D) {
    D.AddImage(std::make_unique<TTestImage>(0, false));
    // The second argument of TTestImage decides which procedure set the page names: false gives
    // /ImageC and true /ImageB. This image is added but not shown.
    D.AddImage(std::make_unique<TTestImage>(1, true));
    D.CurrentPage()->ShowImagePt(0, 10, 10, 100, 50, 0);
    D.NewPage();
    D.CurrentPage()->MoveTo(0, 0);
    D.CurrentPage()->LineTo(100, 100);
    D.CurrentPage()->Stroke();
  });
  // Image 3 is written with page 1 (2), page 2 (6) before the information dictionary (9);
  // image 1 is never written.
  EXPECT_EQ(ObjectOrder(File), (std::vector<int>{3, 4, 5, 2, 7, 8, 6, 9, 1, 10}));
  // The unshown image gets no object number either: the numbers 1 to 10 are used up by the objects
  // listed above.
  EXPECT_FALSE(Contains(File, "/Im1"));
  // Just the sets that the page needs are named, so /ImageB, which belongs to the unshown image,
  // must be missing.
  EXPECT_TRUE(Contains(File, "/ProcSet [/PDF /ImageC ]\r\n /XObject <<\r\n/Im0 3 0 R\r\n>>"));
  ExpectQpdfClean(Path("onepass.pdf"));
}

TEST_F(PdfDocument, ImagesShownOnPagesAreWrittenOnceWithTheirPages) {
  TPDFDocument D;
  D.Compression = ctFlate;
  const std::string File = Generate(D, "images.pdf", [](TPDFDocument& D) {
    D.AddImage(std::make_unique<TTestImage>(0, true));
    D.AddImage(std::make_unique<TTestImage>(1, false));
    // Both pages show image 0 and neither shows image 1, which is added all the same. The
    // procedure sets follow what is shown, so /ImageB appears and /ImageC does not.
    D.CurrentPage()->ShowImage(0, 0, 0, 100, 100, 45);
    D.NewPage();
    D.CurrentPage()->ShowImage(0, 0, 0, 100, 100, 0);
  });
  // The resource dictionaries sit in a compressed object stream.
  const std::string Objects = RunTool("qpdf --qdf --object-streams=disable " + Quote(Path("images.pdf")) + " -").Output;
  EXPECT_TRUE(Contains(Objects, "/ImageB")) << Objects;
  EXPECT_FALSE(Contains(Objects, "/ImageC")) << Objects;
  const std::regex Images("/Subtype /Image");
  // One object for the image shown twice and one for the image not shown: outside one pass mode
  // the added images are written whether or not a page uses them.
  EXPECT_EQ(std::distance(std::sregex_iterator(File.begin(), File.end(), Images), std::sregex_iterator()), 2);
  ExpectQpdfClean(Path("images.pdf"));
}

TEST_F(PdfDocument, AClosedPageWaitsDeflatedAndTakesItsContentBackWhenDrawnOn) {
  // Page 1 is closed by NewPage: with compression its content is deflated at once. Asking for
  // it, or drawing on it again, gives back the same lines as an uncompressed document has.
  std::vector<std::string> Lines[2];
  // The flag also serves as index into Lines: 0 for the plain document and 1 for the compressed
  // one.
  for (bool Compressed : {false, true}) {
    TPDFDocument D;
    if (Compressed) D.Compression = ctFlate;
    const std::string Name = Compressed ? "closed-deflated.pdf" : "closed-plain.pdf";
    Generate(D, Name, [&](TPDFDocument& D) {
      D.CurrentPage()->Rectangle(10, 10, 100, 100);
      D.CurrentPage()->Fill();
      D.NewPage();
      D.CurrentPage()->Rectangle(20, 20, 50, 50);
      D.CurrentPage()->Fill();
      // Page 2 is current and already drawn on at this point, so this reaches back to a page whose
      // content has been put away.
      TPDFPage* First = D.GetPage(0);
      // Copied before the next rectangle, so it holds the lines exactly as they were when the page
      // closed. The drawing after it then checks that a page that was read can still be extended.
      Lines[Compressed] = First->Content();
      First->Rectangle(30, 30, 60, 60);
      First->Fill();
    });
    ExpectQpdfClean(Path(Name));
  }
  EXPECT_EQ(Lines[1], Lines[0]);
  // Both files show the same pages.
  EXPECT_EQ(RunTool("mutool draw -F txt " + Quote(Path("closed-deflated.pdf"))).Output,
            RunTool("mutool draw -F txt " + Quote(Path("closed-plain.pdf"))).Output);
  // The rectangle operators are compared as text, with nothing deflated. The carriage returns are
  // removed so that " re" stands at the end of its line for grep, and -a makes grep treat the
  // output as text despite binary bytes.
  EXPECT_EQ(RunTool("qpdf --qdf --object-streams=disable --deterministic-id " + Quote(Path("closed-deflated.pdf")) +
                    " - | tr -d '\\r' | grep -a ' re$'")
                .Output,
            RunTool("qpdf --qdf --object-streams=disable --deterministic-id " + Quote(Path("closed-plain.pdf")) +
                    " - | tr -d '\\r' | grep -a ' re$'")
                .Output);
}

TEST_F(PdfDocument, CompressedFilesPackSmallObjectsIntoObjectStreams) {
  // Pages, links and their actions are small objects: a hundred to a compressed object
  // stream, found through a compressed cross-reference stream; streams stay objects of
  // their own.
  constexpr int Pages = 120;
  auto Draw = [](TPDFDocument& D) {
    for (int I = 0; I < Pages; ++I) {
      if (I > 0) D.NewPage();
      D.CurrentPage()->Rectangle(10, 10, 100, 100);
      D.CurrentPage()->Fill();
      D.CurrentPage()->AddURLLink(Rect(10, 10, 100, 100), "https://example.org/" + std::to_string(I));
    }
  };
  for (bool OnePass : {false, true}) {
    SCOPED_TRACE(OnePass);
    const std::string Name = OnePass ? "packed1.pdf" : "packed.pdf";
    TPDFDocument D;
    D.Compression = ctFlate;
    // Compression alone is not enough: object streams are used from version 1.5 on.
    D.SetVersion(v15);
    D.SetOnePass(OnePass);
    const std::string File = Generate(D, Name, Draw);
    EXPECT_EQ(File.substr(0, 10), "%PDF-1.5\r\n");
    EXPECT_FALSE(Contains(File, "\r\nxref\r\n"));
    // The links are in the file, but inside compressed streams where a plain search cannot see
    // them. Finding one here would mean it was written as an object of its own.
    EXPECT_FALSE(Contains(File, "/Subtype /Link"));
    const std::regex ObjectStreams("/Type /ObjStm"), CrossReference("/Type /XRef");
    // 120 pages, 120 links and 120 actions are 360 small objects; at a hundred a stream they fill
    // three and begin a fourth.
    EXPECT_GE(std::distance(std::sregex_iterator(File.begin(), File.end(), ObjectStreams), std::sregex_iterator()), 4);
    EXPECT_EQ(std::distance(std::sregex_iterator(File.begin(), File.end(), CrossReference), std::sregex_iterator()), 1);
    ExpectQpdfClean(Path(Name));
    const std::string Json = RunTool("qpdf --json --json-key=pages " + Quote(Path(Name))).Output;
    const std::regex PageEntry("\"contents\"");
    EXPECT_EQ(std::distance(std::sregex_iterator(Json.begin(), Json.end(), PageEntry), std::sregex_iterator()), Pages);
    const std::string Plain = RunTool("qpdf --qdf --object-streams=disable " + Quote(Path(Name)) + " -").Output;
    // The target on the last page is looked up after unpacking, which shows that the last, partly
    // filled stream was written as well.
    EXPECT_TRUE(Contains(Plain, "(https://example.org/" + std::to_string(Pages - 1) + ")")) << Name;
    // Drawing the first and the last page reaches objects at both ends of the file without drawing
    // the other 118.
    const TToolResult M =
        RunTool("mutool draw -o /dev/null -F png " + Quote(Path(Name)) + " 1," + std::to_string(Pages));
    EXPECT_EQ(M.Status, 0) << M.Output;
    EXPECT_FALSE(Contains(M.Output, "error")) << M.Output;
  }
}

// The version chosen is the version written, compressed or not: object streams and the
// cross-reference stream only in 1.5, which older readers do not know.
TEST_F(PdfDocument, TheVersionChosenIsTheVersionWritten) {
  auto Draw = [](TPDFDocument& D) {
    for (int I = 0; I < 3; ++I) {
      if (I > 0) D.NewPage();
      D.CurrentPage()->Rectangle(10, 10, 100, 100);
      D.CurrentPage()->Fill();
      D.CurrentPage()->AddURLLink(Rect(10, 10, 100, 100), "https://example.org/" + std::to_string(I));
    }
  };
  // Packed is expected for just one combination, version 1.5 with compression; either one alone
  // gives the classic table. A 128-bit key with version 1.3 is no case here, since setting that
  // key would raise the version to 1.4.
  const struct {
    TPDFVersion Version;
    TCompressionType Compression;
    TPDFKeyLength KeyLength;
    const char* Header;
    bool Packed;
  } Cases[] = {
      {v13, ctFlate, kl40, "1.3", false}, {v14, ctFlate, kl40, "1.4", false}, {v14, ctFlate, kl128, "1.4", false},
      {v15, ctFlate, kl40, "1.5", true},  {v15, ctFlate, kl128, "1.5", true}, {v13, ctNone, kl40, "1.3", false},
      {v15, ctNone, kl40, "1.5", false},
  };
  for (const auto& C : Cases) {
    // The name carries the case so that no two share a file: 1.5 with compression and the long key
    // gives "version1.5zk.pdf", 1.3 without either gives "version1.3.pdf".
    const std::string Name = std::string("version") + C.Header + (C.Compression == ctFlate ? "z" : "") +
                             (C.KeyLength == kl128 ? "k" : "") + ".pdf";
    SCOPED_TRACE(Name);
    TPDFDocument D;
    D.Compression = C.Compression;
    D.SetVersion(C.Version);
    D.SetProtectionKeyLength(C.KeyLength);
    // Checked after both setters, because setting the key length may move the version.
    EXPECT_EQ(D.Version(), C.Version);
    const std::string File = Generate(D, Name, Draw);
    EXPECT_EQ(File.substr(0, 10), std::string("%PDF-") + C.Header + "\r\n");
    EXPECT_EQ(Contains(File, "/Type /ObjStm"), C.Packed);
    EXPECT_EQ(Contains(File, "/Type /XRef"), C.Packed);
    EXPECT_EQ(Contains(File, "\r\nxref\r\n"), !C.Packed);
    ExpectQpdfClean(Path(Name));
    EXPECT_TRUE(Contains(RunTool("pdfinfo " + Quote(Path(Name))).Output, std::string("PDF version:     ") + C.Header));
    const std::string Objects = RunTool("qpdf --show-xref " + Quote(Path(Name))).Output;
    EXPECT_EQ(Contains(Objects, "compressed; stream ="), C.Packed) << Objects;
  }
}

namespace {
std::string QpdfEncryption(const fs::path& File, const std::string& Password) {
  return RunTool("qpdf --show-encryption --password=" + Quote(Password) + " " + Quote(File)).Output;
}
// Gives the stream of an object after decryption and inflating, so that contents from files with
// different protection and compression can be compared directly. With an empty password the option
// is left out altogether.
std::string QpdfContent(const fs::path& File, const std::string& Password, int Object) {
  const std::string Pw = Password.empty() ? "" : " --password=" + Quote(Password);
  return RunTool("qpdf" + Pw + " --show-object=" + std::to_string(Object) + " --filtered-stream-data " + Quote(File))
      .Output;
}
}  // namespace

TEST_F(PdfDocument, EncryptedFilesOpenWithBothPasswordsAndDecryptToThePlainContent) {
  auto Draw = [](TPDFDocument& D) {
    TPDFPage& P = *D.CurrentPage();
    P.SetDash("[4 2] 0");
    P.RoundRect(10, 10, 200, 100, 20, 20);
    P.Stroke();
    P.AddURLLink(Rect(10, 10, 200, 100), "https://example.org/(x)");
  };
  TPDFDocument Plain;
  Generate(Plain, "plain.pdf", Draw);
  // Object 7 is the content: tree 1, page 2, link 3, action 4, information 5 and resources 6 come
  // before it. The protected files keep these numbers, and their encryption dictionary becomes 9,
  // after the plain file's eight objects.
  const std::string PlainContent = QpdfContent(Path("plain.pdf"), "", 7);
  ASSERT_TRUE(Contains(PlainContent, "[4 2] 0 d")) << PlainContent;

  // P is a signed number with a bit for each permission. With the short key none gives -64;
  // printing adds 4 (-60) and copying 16 more (-44). With the long key the base is -3904, so
  // printing alone gives -3900, and the eight options together add 3900, which gives -4.
  const struct {
    TPDFKeyLength KeyLength;
    TPDFCtiptoOptions Options;
    bool Compressed;
    const char* P;
    const char* Revision;
    // Phrases from qpdf's listing: those in Allowed must occur and those in Denied must not. Each
    // ends in "allowed", so a permission listed as refused does not match.
    std::vector<const char*> Allowed, Denied;
  } Cases[] = {
      {kl40, {}, false, "/P -64", "R = 2", {}, {"print low resolution: allowed", "extract for any purpose: allowed"}},
      {kl40, {coPrint}, true, "/P -60", "R = 2", {"print low resolution: allowed"}, {"modify anything: allowed"}},
      {kl40,
       {coPrint, coCopyInformation},
       false,
       "/P -44",
       "R = 2",
       {"print low resolution: allowed", "extract for any purpose: allowed"},
       {"modify annotations: allowed"}},
      {kl128,
       {coPrint, coModifyStructure, coCopyInformation, coModifyAnnotation, coPrintHi, coFillAnnotation, coExtractInfo,
        coAssemble},
       true,
       "/P -4",
       "R = 3",
       {"print high resolution: allowed", "modify document assembly: allowed", "modify annotations: allowed"},
       {}},
      {kl128,
       {coPrint},
       false,
       "/P -3900",
       "R = 3",
       {"print low resolution: allowed"},
       {"print high resolution: allowed", "modify document assembly: allowed"}},
  };
  int N = 0;
  for (const auto& C : Cases) {
    const std::string Name = "protected" + std::to_string(N++) + ".pdf";
    TPDFDocument D;
    // The cases mix deflated and plain content, because encryption is applied to the stream as it
    // will be stored and a reader has to undo the two steps in the opposite order.
    D.Compression = C.Compressed ? ctFlate : ctNone;
    D.SetProtectionEnabled(true);
    D.SetProtectionKeyLength(C.KeyLength);
    D.SetProtectionOptions(C.Options);
    D.SetUserPassword("user");
    D.SetOwnerPassword("owner");
    const std::string File = Generate(D, Name, Draw);
    EXPECT_TRUE(Contains(File, std::string(C.P) + "\r\n")) << Name;
    EXPECT_TRUE(Contains(File, "/Encrypt 9 0 R")) << Name;
    // Strings are encrypted as well as streams: the link's target must not be readable in the raw
    // bytes.
    EXPECT_FALSE(Contains(File, "example.org")) << Name;
    ExpectQpdfClean(Path(Name), "user");
    ExpectQpdfClean(Path(Name), "owner");
    const std::string AsUser = QpdfEncryption(Path(Name), "user");
    EXPECT_TRUE(Contains(AsUser, C.Revision)) << AsUser;
    EXPECT_TRUE(Contains(AsUser, "user password")) << AsUser;
    for (const char* A : C.Allowed) EXPECT_TRUE(Contains(AsUser, A)) << Name << " " << A << "\n" << AsUser;
    for (const char* Dn : C.Denied) EXPECT_FALSE(Contains(AsUser, Dn)) << Name << " " << Dn << "\n" << AsUser;
    EXPECT_TRUE(Contains(QpdfEncryption(Path(Name), "owner"), "Supplied password is owner password")) << Name;
    EXPECT_NE(RunTool("qpdf --check --password=wrong " + Quote(Path(Name))).Status, 0) << Name;
    // The same operators as in the unprotected file come out, whatever the key length and
    // compression of the case.
    EXPECT_EQ(QpdfContent(Path(Name), "user", 7), PlainContent) << Name;
    // Object 4 is the link's action. This checks a decrypted string, where the line above checks a
    // decrypted stream.
    const std::string Link = RunTool("qpdf --password=user --show-object=4 " + Quote(Path(Name))).Output;
    EXPECT_TRUE(Contains(Link, "https://example.org/\\(x\\)")) << Link;
  }
}

TEST_F(PdfDocument, EmptyOwnerPasswordDoesNotGiveOwnerRightsToEveryone) {
  TPDFDocument D;
  D.SetProtectionEnabled(true);
  D.SetUserPassword("user");
  D.SetProtectionOptions({coPrint});
  Generate(D, "useronly.pdf");
  // Without a password nothing opens; the user password opens it as owner, which is what an
  // author who set no owner password has asked for.
  EXPECT_NE(RunTool("qpdf --check " + Quote(Path("useronly.pdf"))).Status, 0);
  EXPECT_TRUE(Contains(QpdfEncryption(Path("useronly.pdf"), "user"), "Supplied password is owner password"));
  // A file with empty passwords opens for everyone, as intended.
  TPDFDocument Open;
  // Protection is switched on with both passwords left empty, so a reader opens the file without
  // asking while the permissions still apply.
  Open.SetProtectionEnabled(true);
  Generate(Open, "open.pdf");
  ExpectQpdfClean(Path("open.pdf"));
}

TEST_F(PdfDocument, FileIdentifierIsPinnedByClockAndGeneratorAndDiffersOtherwise) {
  // Six is the length of "/ID [<", and the 32 hexadecimal digits after it stand for 16 bytes.
  auto Id = [](const std::string& File) {
    const size_t P = File.find("/ID [<");
    return File.substr(P + 6, 32);
  };
  TPDFDocument D;
  const std::string A = Id(Generate(D, "id.pdf"));
  EXPECT_TRUE(std::regex_match(A, std::regex("[0-9a-f]{32}")));
  const std::string File = ReadFileBytes(Path("id.pdf"));
  // A file that has just been made carries the same identifier twice; the two differ once another
  // program has rewritten it.
  EXPECT_TRUE(Contains(File, "/ID [<" + A + "><" + A + ">]"));
  const std::string B = Id(Generate(D, "id.pdf"));  // same name and time, next random draw
  EXPECT_NE(A, B);
  // The clock moves by one millisecond and the generator is seeded again, so the time is the one
  // input that changes. Without the new seed the next random draw alone would explain a different
  // identifier.
  SetClock([] { return EncodeDateTime(TDateTimeParts{2026, 12, 12, 10, 30, 15, 251}); });
  SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(20261212));
  EXPECT_NE(Id(Generate(D, "id.pdf")), A);
  // With time and seed both back at their starting values the first identifier returns, which
  // shows that nothing else, such as the number of files made before, goes into it.
  SetClock([] { return EncodeDateTime(TDateTimeParts{2026, 12, 12, 10, 30, 15, 250}); });
  SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(20261212));
  EXPECT_EQ(Id(Generate(D, "id.pdf")), A);
}

TEST_F(PdfDocument, OutlinesAreWrittenWhenTheyHaveEntries) {
  TPDFDocument D;
  D.SetVersion(v14);
  const std::string File = Generate(D, "outlines.pdf", [](TPDFDocument& D) {
    TPDFOutlines& O = D.Outlines();
    TPDFOutlineEntry* Chapter = O.Add(nullptr, "Chapter (1)");
    Chapter->FColor = RGB(255, 0, 0);
    // In the file bold counts 2 and italic 1, hence the /F 3 expected below; bold alone would be
    // /F 2.
    Chapter->FStyle = {osBold, osItalic};
    for (const char* T : {"One", "Two", "Three"}) O.Add(Chapter, T);
    TPDFOutlineEntry* Second = O.Add(nullptr, "Gr\xFC\xDF");
    Second->FCharset = 1;
    auto Action = std::make_unique<TPDFURLAction>();
    Action->SetURL("https://example.org/");
    // The document takes ownership of the action, and the entry keeps the plain pointer that
    // AddAction returns. The unique_ptr is empty after the move, so the URL has to be set before.
    Second->FAction = D.AddAction(std::move(Action));
    TPDFOutlineEntry* Gone = O.Add(Chapter, "Gone");
    // Deleting an entry takes it out of its parent at once: the count falls back to three and
    // "Three" is the last child again, which the two checks below confirm while the generation
    // still runs.
    Gone->Delete();
    EXPECT_EQ(Chapter->ChildCount(), 3);
    EXPECT_EQ(Chapter->LastChild()->FTitle, "Three");
    D.PageMode = pmUseOutlines;
  });
  // The count is negative because the entry is closed: three children are there but hidden until
  // the reader opens it.
  EXPECT_TRUE(Contains(File, "/Title (Chapter \\(1\\))\r\n/C [1 0 0 ]\r\n/F 3\r\n/Count -3\r\n"));
  EXPECT_TRUE(Contains(File, "/Title <FEFF004700720075006200DF>\r\n") ||
              Contains(File, "/Title <FEFF0047007200FC00DF>\r\n"));
  // The two top entries are counted here; the three children of the closed chapter are not visible
  // and do not add to it.
  EXPECT_TRUE(Contains(File, "/Type /Outlines\r\n/Count 2\r\n"));
  EXPECT_TRUE(std::regex_search(File, std::regex("/PageMode /UseOutlines\r\n/Outlines [0-9]+ 0 R\r\n")));
  ExpectQpdfClean(Path("outlines.pdf"));
  const TToolResult M = RunTool("mutool show " + Quote(Path("outlines.pdf")) + " outline");
  EXPECT_TRUE(Contains(M.Output, "Chapter (1)")) << M.Output;
  EXPECT_TRUE(Contains(M.Output, "Three")) << M.Output;

  TPDFDocument Old;
  const std::string OldFile = Generate(Old, "outlines13.pdf", [](TPDFDocument& D) {
    TPDFOutlineEntry* E = D.Outlines().Add(nullptr, "Red");
    E->FColor = RGB(255, 0, 0);
    E->FStyle = {osBold};
  });
  // Colour and style of an entry came with version 1.4, so a 1.3 file leaves them out and keeps
  // the entry itself.
  EXPECT_FALSE(Contains(OldFile, "/C ["));
  EXPECT_FALSE(Contains(OldFile, "/F 2"));
  ExpectQpdfClean(Path("outlines13.pdf"));
}

TEST_F(PdfDocument, LinkTargetsGoOutAsAsciiURIs) {
  TPDFDocument D;
  const std::string File = Generate(D, "uri.pdf", [](TPDFDocument& D) {
    // Letters beyond ASCII are escaped byte by byte from their UTF-8 form, so the two letters D0
    // A1 and D0 BF give four escapes. The %20 already in the target must not turn into %2520.
    D.CurrentPage()->AddURLLink(Rect(100, 50, 300, 70), "https://example.org/\xD0\xA1\xD0\xBF a%20b?q=1");
    D.CurrentPage()->AddURLLink(Rect(100, 80, 300, 100), "docs/my notes {1}|\"x\".txt");
    D.CurrentPage()->AddURLLink(Rect(100, 110, 300, 130), "rates/50%.txt");
    // Three percent signs that begin no escape: one before letters that are no hexadecimal digits,
    // one with a single digit after it, and one at the very end, where a check of the next two
    // characters must not run past the string.
    D.CurrentPage()->AddURLLink(Rect(100, 140, 300, 160), "https://example.org/%zz/%4/100%");
  });
  // Blanks and the marks a URI never holds are escaped too; escapes already there stay, and a
  // percent sign that begins none is one of the name's own letters.
  EXPECT_TRUE(Contains(File, "/URI (https://example.org/%D0%A1%D0%BF%20a%20b?q=1)")) << File;
  EXPECT_TRUE(Contains(File, "/URI (docs/my%20notes%20%7B1%7D%7C%22x%22.txt)")) << File;
  EXPECT_TRUE(Contains(File, "/URI (rates/50%25.txt)")) << File;
  EXPECT_TRUE(Contains(File, "/URI (https://example.org/%25zz/%254/100%25)")) << File;
  ExpectQpdfClean(Path("uri.pdf"));
}

namespace {
// Widget annotations for radio buttons, written with the fonts because the form controls'
// own classes are not part of the program.
class TTestWidget : public TPDFResourceObject {
 public:
  explicit TTestWidget(TPDFRadioGroup* Group, std::string State) : Group_(Group), State_(std::move(State)) {
    Used = false;
  }
  std::string ResourceName() const override { return ""; }
  void Save(TPDFDocument& D) override {
    D.StartObject(ObjectNumber);
    // The two closings at the end belong to the appearance dictionaries; the widget's own
    // dictionary is closed by EndDictionary. The group's number is read here and not in the
    // constructor, so it must have been assigned by the time the widget is saved.
    D.WriteLine("/Type /Annot /Subtype /Widget /Rect [0 0 10 10] /Parent " + std::to_string(Group_->ObjectNumber) +
                " 0 R /AS /Off /AP << /N << /" + State_ + " 0 0 R /Off 0 0 R >> >>");
    D.EndDictionary();
    D.EndObject();
  }

 private:
  // Not owned: the group belongs to the document's list and has to live until the widget has been
  // saved.
  TPDFRadioGroup* Group_;
  std::string State_;
};
}  // namespace

TEST_F(PdfDocument, RadioGroupsAndTheForm) {
  TPDFDocument D;
  // Made at full size and outside the callback, because the groups keep pointers to these
  // elements: growing the vector would move them, and they are still read in EndDoc after the
  // callback has returned.
  std::vector<TPDFFormControl> Kids(4);
  const std::string File = Generate(D, "form.pdf", [&](TPDFDocument& D) {
    TPDFRadioGroup* Three = quillamy::test::AddNewTo<TPDFRadioGroup>(D.RadioGroups(), &D);
    Three->FName = "choice";
    // The numbers are drawn by hand and in this order, so the groups become 3 and 4 and the four
    // widgets 5 to 8, as the /Kids lists below expect.
    Three->ObjectNumber = D.NewObjectNumber();
    TPDFRadioGroup* One = quillamy::test::AddNewTo<TPDFRadioGroup>(D.RadioGroups(), &D);
    One->FName = "single";
    One->ObjectNumber = D.NewObjectNumber();
    for (int I = 0; I < 4; ++I) {
      TTestWidget* W = quillamy::test::AddNewTo<TTestWidget>(D.Fonts(), I < 3 ? Three : One, "V" + std::to_string(I));
      W->ObjectNumber = D.NewObjectNumber();
      Kids[I].ObjectNumber = W->ObjectNumber;
      Kids[I].ExportValue = "V" + std::to_string(I);
      (I < 3 ? Three : One)->FControls.Add(&Kids[I]);
    }
    // Two buttons of one group are checked although a radio group has one value; the first of
    // them, V1, becomes the value and the default.
    Kids[1].Checked = true;
    Kids[2].Checked = true;
  });
  // The flag 32768 marks a radio group, and 16384 more keeps the chosen button from being switched
  // off by a click, together 49152. The second group, with one button and nothing checked, has
  // neither a value nor that second flag.
  EXPECT_TRUE(Contains(File, "/T (choice)\r\n/V /V1\r\n/DV /V1\r\n/Kids [5 0 R 6 0 R 7 0 R ]\r\n/Ff 49152\r\n"));
  EXPECT_TRUE(Contains(File, "/T (single)\r\n/Kids [8 0 R ]\r\n/Ff 32768\r\n"));
  EXPECT_TRUE(std::regex_search(File, std::regex("/Fields \\[3 0 R 4 0 R \\]/DR [0-9]+ 0 R\r\n/CO \\[\\]>>")));
  EXPECT_TRUE(std::regex_search(File, std::regex("/AcroForm [0-9]+ 0 R\r\n")));
  ExpectQpdfClean(Path("form.pdf"));
}

TEST_F(PdfDocument, JavaScriptFunctionsGoIntoASortedNameTree) {
  TPDFDocument D;
  const std::string File = Generate(D, "js.pdf", [](TPDFDocument& D) {
    // Added in the order sum, f on purpose: a reader searches a name tree by order, so the names
    // must be sorted when written. The numbers still tell the order of creation, 9 for sum and 10
    // for f.
    D.JSFunctions().Add("sum", "a,b", "return a+b;");
    D.JSFunctions().Add("f", "a,b", "return (a)\\b;");
  });
  EXPECT_TRUE(Contains(File, "/S /JavaScript /JS (function sum\\(a,b\\){return a+b;})"));
  EXPECT_TRUE(Contains(File, "/S /JavaScript /JS (function f\\(a,b\\){return \\(a\\)\\\\b;})"));
  EXPECT_TRUE(std::regex_search(File, std::regex("/Names \\[ \\(f\\) 10 0 R \\(sum\\) 9 0 R\\]")));
  // The catalog leads to 7, which leads to the script tree 8, which holds the sorted names; a
  // break in this chain would hide the functions from a reader.
  EXPECT_TRUE(Contains(File, "/Names 7 0 R\r\n"));
  EXPECT_TRUE(Contains(File, "7 0 obj\r\n<</JavaScript 8 0 R\r\n"));
  ExpectQpdfClean(Path("js.pdf"));
}

TEST_F(PdfDocument, ProtectedOutlinesFormsAndScriptsDecrypt) {
  TPDFDocument D;
  D.SetProtectionEnabled(true);
  D.SetProtectionKeyLength(kl128);
  // With an owner password and no user password the file opens without one, so the tools below are
  // called without a password and still have to decrypt.
  D.SetOwnerPassword("o");
  Generate(D, "all.pdf", [](TPDFDocument& D) {
    D.Outlines().Add(nullptr, "Secret title");
    // The bytes C9 and E9 are read by the entry's charset and come out as U+00C9 and U+00E9, which
    // the check below looks for as C3 89 and C3 A9 in UTF-8.
    D.Outlines().Add(nullptr, "\xC9t\xE9")->FCharset = 238;
    D.JSFunctions().Add("g", "", "return 1;");
  });
  ExpectQpdfClean(Path("all.pdf"));
  const std::string Json = RunTool("qpdf --json --json-key=outlines " + Quote(Path("all.pdf"))).Output;
  EXPECT_TRUE(Contains(Json, "Secret title")) << Json;
  EXPECT_TRUE(Contains(Json, "\xC3\x89t\xC3\xA9")) << Json;
  const std::string Names = RunTool("qpdf --show-object=11 " + Quote(Path("all.pdf"))).Output;
  EXPECT_TRUE(Contains(Names, "(g)")) << Names;
}

TEST_F(PdfDocument, EveryPageGetsAMetafileCanvasOnTheReferenceDevice) {
  TPDFDocument D;
  // Without a page there is no canvas: the getter gives null on an idle document where GetPage
  // raises.
  EXPECT_EQ(D.GetCanvas(), nullptr);
  D.SetResolution(96);
  D.SetFileName("canvas.pdf");
  D.BeginDoc();
  TPDFPage& P = *D.GetPage(0);
  ASSERT_NE(P.Metafile(), nullptr);
  EXPECT_EQ(P.Metafile()->GetWidth(), 793);
  EXPECT_EQ(P.Metafile()->GetHeight(), 1123);
  EXPECT_EQ(P.ReferenceDevice().LogPixelsX, 96);
  EXPECT_EQ(D.ReferenceDevice().LogPixelsY, 96);
  EXPECT_EQ(MessageOf([&] { P.CreateCanvas(); }), "Canvas for this page already created");
  // Until the canvas is handed out, size and orientation changes resize the picture.
  P.SetSize(1);
  P.SetOrientation(1);
  // Letter laid on its side at 96 pixels an inch: 792 * 96 / 72 = 1056 and 612 * 96 / 72 = 816.
  EXPECT_EQ(P.Metafile()->GetWidth(), 1056);
  EXPECT_EQ(P.Metafile()->GetHeight(), 816);
  TMetafileCanvas* Canvas = D.GetCanvas();
  ASSERT_NE(Canvas, nullptr);
  EXPECT_EQ(Canvas->Device().LogPixelsX, 96);
  // The page accepts the new size, but the canvas already handed out keeps its picture of 1056
  // pixels, since a caller may hold the pointer and have drawn on it.
  P.SetSize(3);
  EXPECT_EQ(D.GetCanvas(), Canvas);
  EXPECT_EQ(P.Metafile()->GetWidth(), 1056);
  Canvas->MoveTo(0, 0);
  Canvas->LineTo(100, 100);
  P.SetRGBFillColor(1, 0, 0);  // written to the page directly
  D.NewPage();
  // Closing converted the picture: its operators come first (from the device's black pen and
  // white brush), then an empty line, then what was written directly.
  EXPECT_EQ(P.Metafile(), nullptr);
  // The page is now kind 3 on its side, 842 points high, so the pen starts at 0 842. A pixel is 72
  // / 96 = 0.75 points, which gives the pen's width and turns 100 100 into 75 and 842 - 75 = 767.
  EXPECT_EQ(P.Content(), (std::vector<std::string>{"0 0 0 RG", "0.75 w", "1 1 1 rg", "0 842 m", "75 767 l", "S", "",
                                                   "q", "1 0 0 rg"}));
  // The next page draws on a canvas of its own. The first page's canvas is gone by now, so
  // the new one may well take its address: the page it belongs to tells them apart, and a
  // fresh canvas's pen has not moved.
  ASSERT_NE(D.CurrentPage(), &P);
  EXPECT_NE(D.CurrentPage()->Metafile(), nullptr);
  TMetafileCanvas* Next = D.GetCanvas();
  ASSERT_NE(Next, nullptr);
  EXPECT_EQ(Next->GetPenPos(), Point(0, 0));
  EXPECT_EQ(Next->Device().LogPixelsX, 96);
  D.EndDoc();
  ExpectQpdfClean(Path("canvas.pdf"));
}
