// Pages finished on worker threads: the lane keeps its order beside the pool, a failed job
// ends the work, and a document comes out the same byte for byte with one thread and with
// several. These tests also run under ThreadSanitizer (scripts/tsan.sh).
#include "pdf/page_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/compression_stream.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"
#include "pdf/truetype_tables.h"
#include "pdf/truetype_unicode_data.h"
#include "platform/base/exceptions.h"
#include "platform/base/random.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/pdf/pdf_test_support.h"
#include "tools/pdf_samples/metafile_samples.h"

namespace quillamy {
namespace {

TEST(PageWorkers, OrderedJobsRunInTurnWhilePoolJobsRunBeside) {
  std::vector<int> Order;
  std::atomic<int> Deflated{0};
  {
    TPageWorkers Workers(4, 3);
    for (int I = 0; I < 60; ++I)
      Workers.Ordered([&, I] {
        Order.push_back(I);
        Workers.Parallel([&](TDeflater& D) {
          if (!D.Compress("page").empty()) ++Deflated;
        });
      });
    Workers.Wait();
    EXPECT_EQ(Deflated.load(), 60);
  }
  ASSERT_EQ(Order.size(), 60u);
  for (int I = 0; I < 60; ++I) EXPECT_EQ(Order[I], I);
}

TEST(PageWorkers, AFailedJobIsRaisedAndNoMoreWorkIsTaken) {
  TPageWorkers Workers(3, 2);
  std::atomic<int> After{0};
  Workers.Ordered([] { throw TPDFException("Out of range"); });
  EXPECT_THROW(Workers.Wait(), TPDFException);
  EXPECT_THROW(Workers.Ordered([&] { ++After; }), TPDFException);
  Workers.Parallel([&](TDeflater&) { ++After; });
  EXPECT_THROW(Workers.Wait(), TPDFException);
  EXPECT_EQ(After.load(), 0);
}

// Stopped, the threads still finish every job given before, then end by themselves.
TEST(PageWorkers, StoppedThreadsFinishTheirJobsFirst) {
  std::atomic<int> Done{0};
  {
    TPageWorkers Workers(4, 2);
    for (int I = 0; I < 20; ++I) {
      Workers.Ordered([&] { ++Done; });
      Workers.Parallel([&](TDeflater&) { ++Done; });
    }
    Workers.Stop();
    Workers.Wait();
    EXPECT_EQ(Done.load(), 40);
  }
  EXPECT_EQ(Done.load(), 40);
}

TEST(PageWorkers, JobsAreOneToSixtyFourAndFixedWhileGenerating) {
  TPDFDocument D;
  for (int Bad : {0, -1, TPDFDocument::MaxJobs + 1}) EXPECT_THROW(D.SetJobs(Bad), TPDFException) << Bad;
  D.SetJobs(TPDFDocument::MaxJobs);
  EXPECT_EQ(D.Jobs(), TPDFDocument::MaxJobs);
}

class PageWorkersDocument : public testing::TPdfTest {
 protected:
  // Twelve pages of shapes, text in several faces and sizes (each size settles widths of
  // its own, first come first served), Cyrillic, a picture, links drawn and detected and
  // destinations; always the same file name, clock and random numbers.
  // Drawn: each page drawn through DrawCurrentPage (on the workers when there are any).
  // Protect: with a user password (each string and stream encrypted with its object's key).
  std::string Make(int Jobs, bool Compress = true, bool OnePass = false, bool Drawn = false, bool Protect = false) {
    SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(20261213));
    TPDFDocument D;
    D.SetFileName("pages.pdf");
    D.SetResolution(96);
    D.Compression = Compress ? ctFlate : ctNone;
    D.SetVersion(v15);
    D.SetProtectionEnabled(Protect);
    D.SetUserPassword("user");
    D.SetOnePass(OnePass);
    D.SetJobs(Jobs);
    TBitmap Picture(3, 2);
    for (int Y = 0; Y < 2; ++Y)
      for (int X = 0; X < 3; ++X) Picture.Pixels().SetPixel(X, Y, X == Y ? ColorToRGB(clRed) : ColorToRGB(clNavy));
    D.BeginDoc();
    EXPECT_EQ(D.PagesOnWorkers(), Jobs > 1 && !OnePass);
    constexpr int Pages = 12;
    for (int N = 0; N < Pages; ++N) {
      TPDFPage& Page = *D.CurrentPage();
      auto Draw = [&Page, &Picture, N](TMetafileCanvas& C) {
        if (N % 3 != 1) DrawMetafileShapes(C);
        DrawMetafileText(C);
        C.Font().SetName(N % 2 ? "Times New Roman" : "Arial");
        C.Font().SetSize(9 + N % 4);
        C.TextOut(40, 700,
                  "Page " + std::to_string(N + 1) + " of the run, see http://example.org/" + std::to_string(N));
        C.TextOutW(40, 730, u"\u0421\u0442\u0440\u0430\u043d\u0438\u0446\u0430 and more text");
        if (N % 4 == 2) C.StretchDraw(TRect{300, 40, 360, 80}, Picture);
        Page.AddURLLink(TRect{40, 760, 200, 780}, "https://example.org/page/" + std::to_string(N));
        Page.AddDestination("page" + std::to_string(N), 40, 40);
        if (N > 0) Page.AddGoToLink(TRect{40, 790, 200, 810}, "page" + std::to_string(N - 1));
      };
      if (Drawn)
        D.DrawCurrentPage(Draw);
      else
        Draw(*D.GetCanvas());
      if (N + 1 < Pages) D.NewPage();
    }
    if (Drawn) D.FinishPages();
    D.EndDoc();
    EXPECT_FALSE(D.PagesOnWorkers());
    return ReadFileBytes(Path("pages.pdf"));
  }
};

// The threads of a process, as the system lists them.
size_t ThreadCount() {
  size_t N = 0;
  for ([[maybe_unused]] const auto& E : std::filesystem::directory_iterator("/proc/self/task")) ++N;
  return N;
}

// A document of one page starts no thread (starting and ending them costs more than the page)
// and comes out as with one thread: its page takes its turn as the document ends.
TEST_F(PageWorkersDocument, OnePageStartsNoThreadAndComesOutTheSame) {
  std::string Files[2];
  for (const int Jobs : {1, 4}) {
    SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(20261216));
    TPDFDocument D;
    D.SetFileName("one.pdf");
    D.SetResolution(96);
    D.SetJobs(Jobs);
    const size_t Before = ThreadCount();
    D.BeginDoc();
    TMetafileCanvas& C = *D.GetCanvas();
    DrawMetafileText(C);
    C.TextOutW(40, 730, u"\u0421\u0442\u0440\u0430\u043d\u0438\u0446\u0430 and a link");
    D.CurrentPage()->AddURLLink(TRect{40, 760, 200, 780}, "https://example.org/one");
    D.CurrentPage()->AddDestination("top", 40, 40);
    EXPECT_EQ(ThreadCount(), Before) << Jobs;
    D.EndDoc();
    Files[Jobs == 1 ? 0 : 1] = ReadFileBytes(Path("one.pdf"));
    ExpectQpdfClean(Path("one.pdf"));
  }
  EXPECT_TRUE(Files[0] == Files[1]);
}

// The links' objects are made in their pages' turns on the workers, at the end with one
// thread: protected, each link's target is encrypted with its own action's key either way.
TEST_F(PageWorkersDocument, OneThreadAndSeveralWriteTheSameFile) {
  for (const bool Compress : {true, false})
    for (const bool Protect : {false, true}) {
      SCOPED_TRACE(std::string(Compress ? "compressed" : "plain") + (Protect ? ", protected" : ""));
      const std::string One = Make(1, Compress, false, false, Protect);
      ExpectQpdfClean(Path("pages.pdf"), Protect ? "user" : "");
      if (!Compress) {
        EXPECT_NE(One.find("/URI"), std::string::npos);
        EXPECT_EQ(One.find("example.org/page/") == std::string::npos, Protect);
        // Several programs are embedded, made side by side when there are threads.
        size_t Programs = 0;
        for (size_t At = One.find("/FontFile2"); At != std::string::npos; At = One.find("/FontFile2", At + 1))
          ++Programs;
        EXPECT_GE(Programs, 3u);
      }
      for (const int Jobs : {2, 4, 8})
        EXPECT_TRUE(Make(Jobs, Compress, false, false, Protect) == One) << Jobs << " threads";
    }
}

// Pages whose drawing is left to the document are drawn on the workers side by side, and come
// out as pages drawn in turn on the calling thread.
TEST_F(PageWorkersDocument, PagesDrawnOnTheWorkersWriteTheSameFile) {
  const std::string One = Make(1);
  for (const int Jobs : {1, 2, 4, 8}) EXPECT_TRUE(Make(Jobs, true, false, true) == One) << Jobs << " threads";
}

// Pages converted ahead wait for the fonts that earlier pages' turns make, and are converted
// again each time a turn makes one: here every third page shows a size of its own first (a
// font of its own, made in its turn), every page shows the sizes of the pages before, a
// picture now and then keeps a page missing until its own turn, and there are more pages
// than may wait for the lane. The file is the one a single thread writes.
TEST_F(PageWorkersDocument, PagesWaitingForFontsMadeInLaterTurnsComeOutAsInTurn) {
  auto Make = [this](int Jobs, bool Drawn) {
    SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(20261217));
    TPDFDocument D;
    D.SetFileName("waiting.pdf");
    D.SetResolution(96);
    D.SetJobs(Jobs);
    TBitmap Picture(2, 2);
    Picture.Pixels().SetPixel(0, 0, ColorToRGB(clRed));
    D.BeginDoc();
    constexpr int Pages = 40;
    for (int N = 0; N < Pages; ++N) {
      auto Draw = [&Picture, N](TMetafileCanvas& C) {
        for (int Size = 0; Size <= N / 3; ++Size) {
          C.Font().SetName(Size % 2 ? "Times New Roman" : "Arial");
          C.Font().SetSize(7 + Size);
          C.TextOut(40, 40 + 20 * Size, "Size " + std::to_string(7 + Size) + " on page " + std::to_string(N + 1));
        }
        C.TextOutW(40, 700, u"\u0421\u0442\u0440\u0430\u043d\u0438\u0446\u0430 " + Utf8ToUtf16(std::to_string(N)));
        if (N % 7 == 4) C.StretchDraw(TRect{300, 40, 340, 80}, Picture);
      };
      if (Drawn)
        D.DrawCurrentPage(Draw);
      else
        Draw(*D.GetCanvas());
      if (N + 1 < Pages) D.NewPage();
    }
    D.FinishPages();
    D.EndDoc();
    return ReadFileBytes(Path("waiting.pdf"));
  };
  const std::string One = Make(1, false);
  ExpectQpdfClean(Path("waiting.pdf"));
  for (const bool Drawn : {false, true})
    for (const int Jobs : {2, 3, 8}) EXPECT_TRUE(Make(Jobs, Drawn) == One) << Jobs << " threads, drawn " << Drawn;
}

// An error a page's drawing raises, on a worker or not, ends the generation: it is raised by
// the call that meets it, and no file is left.
TEST_F(PageWorkersDocument, ADrawingThatFailsEndsTheGeneration) {
  for (const int Jobs : {1, 4}) {
    SCOPED_TRACE(Jobs);
    TPDFDocument D;
    D.SetFileName("failed.pdf");
    D.SetJobs(Jobs);
    D.BeginDoc();
    auto Generate = [&D] {
      for (int N = 0; N < 8; ++N) {
        D.DrawCurrentPage([N](TMetafileCanvas& C) {
          DrawMetafileText(C);
          if (N == 3) throw TPDFException("the drawing failed");
        });
        if (N + 1 < 8) D.NewPage();
      }
      D.FinishPages();
      D.EndDoc();
    };
    EXPECT_THROW(Generate(), TPDFException);
    EXPECT_FALSE(D.Generating());
    EXPECT_FALSE(std::filesystem::exists(Path("failed.pdf")));
  }
}

// A font program that cannot be made, on a page thread or not, ends the generation with its
// reason, and no file is left.
TEST_F(PageWorkersDocument, AFontProgramThatFailsEndsTheGeneration) {
  for (const int Jobs : {1, 4}) {
    SCOPED_TRACE(Jobs);
    TPDFDocument D;
    D.SetFileName("broken-font.pdf");
    D.SetJobs(Jobs);
    D.BeginDoc();
    for (int N = 0; N < 6; ++N) {
      D.DrawCurrentPage([N](TMetafileCanvas& C) {
        DrawMetafileText(C);
        C.Font().SetName(N % 2 ? "Times New Roman" : "Arial");
        C.TextOutW(40, 730, u"\u0421\u0442\u0440\u0430\u043d\u0438\u0446\u0430 " + Utf8ToUtf16(std::to_string(N)));
      });
      if (N + 1 < 6) D.NewPage();
    }
    D.FinishPages();
    // The composite font's face loses its outlines once every page is done with it.
    bool Broken = false;
    for (int I = 0; I < D.Fonts().Count(); ++I)
      if (auto* Font = dynamic_cast<TPDFFont*>(D.Fonts()[I]); Font && Font->IsUnicode && Font->Used && !Broken) {
        const TFontTableSource Face = FaceTableSource(Font->SharedFace());
        Font->TTFData = std::make_unique<TTTFData>(
            [Face](const char* Tag, std::string& Data) { return std::string_view(Tag) != "glyf" && Face(Tag, Data); });
        Broken = true;
      }
    ASSERT_TRUE(Broken);
    try {
      D.EndDoc();
      ADD_FAILURE() << "the document was written";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), SCannotReceiveFontData);
    }
    EXPECT_FALSE(D.Generating());
    EXPECT_FALSE(std::filesystem::exists(Path("broken-font.pdf")));
  }
}

// With threads the object streams are deflated on the pool as the document ends, and what is
// written after each (page contents, other object streams) waits for its length; the
// cross-reference stream of so many objects is deflated there while the file is flushed. The
// file is the one a single thread writes, protected too (each stream encrypted with its own
// number).
TEST_F(PageWorkersDocument, ObjectStreamsDeflatedBesideComeOutInPlace) {
  auto Make = [this](int Jobs, bool Protect) {
    SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(20261217));
    TPDFDocument D;
    D.SetFileName("links.pdf");
    D.SetResolution(96);
    D.Compression = ctFlate;
    D.SetVersion(v15);
    D.SetJobs(Jobs);
    D.SetProtectionEnabled(Protect);
    D.SetUserPassword("user");
    D.SetOwnerPassword("owner");
    D.BeginDoc();
    // Many small objects a page (its links and their actions): several object streams, with
    // the pages' contents between them.
    constexpr int Pages = 30, Links = 36;
    for (int N = 0; N < Pages; ++N) {
      TMetafileCanvas& C = *D.GetCanvas();
      DrawMetafileText(C);
      C.TextOut(40, 700, "Page " + std::to_string(N + 1));
      for (int L = 0; L < Links; ++L)
        D.CurrentPage()->AddURLLink(TRect{40, 20 * L, 200, 20 * L + 15},
                                    "https://example.org/" + std::to_string(N) + "/" + std::to_string(L));
      if (N + 1 < Pages) D.NewPage();
    }
    D.EndDoc();
    return ReadFileBytes(Path("links.pdf"));
  };
  for (const bool Protect : {false, true}) {
    SCOPED_TRACE(Protect);
    const std::string One = Make(1, Protect);
    ExpectQpdfClean(Path("links.pdf"), Protect ? "user" : "");
    size_t Streams = 0;
    for (size_t At = One.find("/ObjStm"); At != std::string::npos; At = One.find("/ObjStm", At + 1)) ++Streams;
    EXPECT_GE(Streams, 4u);
    const size_t Size = One.rfind("/Size ");
    ASSERT_NE(Size, std::string::npos);
    EXPECT_GT(std::stoi(One.substr(Size + 6)), TPDFDocument::XrefBesideFlush);
    for (const int Jobs : {2, 8}) {
      EXPECT_TRUE(Make(Jobs, Protect) == One) << Jobs << " threads";
      ExpectQpdfClean(Path("links.pdf"), Protect ? "user" : "");
    }
  }
}

TEST_F(PageWorkersDocument, OnePassUsesNoWorkers) {
  const std::string One = Make(1, true, true);
  EXPECT_TRUE(Make(4, true, true) == One);
}

}  // namespace
}  // namespace quillamy
