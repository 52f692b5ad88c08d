/*
 * Gives the PDF writer tests repeatable surroundings and ways to look into what was written. SetUp
 * pins the clock and the random generator and moves the process into a scratch folder, and
 * TearDown undoes this. RawStream cuts a stream out of a finished file and Inflate unpacks it,
 * while the picture readers turn bitmaps into rows or pixels that can be compared. The two Save
 * methods write small resource objects under the number already given to them.
 */
#include "tests/pdf/pdf_test_support.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/base/date_time.h"
#include "platform/base/random.h"

namespace fs = std::filesystem;

namespace quillamy::testing {

std::string RawStream(const std::string& File, int Number) {
  // The leading CR LF keeps object 1 from being found inside "11 0 obj".
  const std::string Head = "\r\n" + std::to_string(Number) + " 0 obj\r\n";
  size_t P = File.find(Head);
  if (P == std::string::npos) return "<missing object>";
  // The space after the key keeps /Length1 from matching.
  const size_t L = File.find("/Length ", P);
  // stoul stops at the first character that is no digit, so the length must stand here as a direct
  // number.
  const size_t Len = std::stoul(File.substr(L + 8));
  const size_t S = File.find("stream\r\n", L) + 8;
  return File.substr(S, Len);
}

std::string Inflate(const std::string& Data) {
  z_stream Z{};
  inflateInit(&Z);
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
  Z.avail_in = static_cast<uInt>(Data.size());
  std::string Out;
  char Buf[4096];
  int R;
  do {
    Z.next_out = reinterpret_cast<Bytef*>(Buf);
    Z.avail_out = sizeof Buf;
    // Cut-off input ends the loop with Z_BUF_ERROR instead of Z_STREAM_END, and so gives the error
    // text rather than part of the data.
    R = inflate(&Z, Z_NO_FLUSH);
    Out.append(Buf, sizeof Buf - Z.avail_out);
  } while (R == Z_OK);
  inflateEnd(&Z);
  return R == Z_STREAM_END ? Out : "<inflate error>";
}

std::vector<std::string> BitRows(const std::string& Packed, int Width, int Height, bool OneIsBlack) {
  std::vector<std::string> Rows;
  const size_t RowBytes = (static_cast<size_t>(Width) + 7) / 8;
  // A row that is not there in full is left out, so short data shows up as fewer rows.
  for (int Y = 0; Y < Height && (Y + 1) * RowBytes <= Packed.size(); ++Y) {
    std::string Row;
    for (int X = 0; X < Width; ++X) {
      // Pixel 10 is bit 5 of the row's second byte: 10 / 8 = 1 and 7 - 10 % 8 = 5.
      const bool One = (static_cast<uint8_t>(Packed[Y * RowBytes + X / 8]) >> (7 - X % 8)) & 1;
      Row += One == OneIsBlack ? '#' : '.';
    }
    Rows.push_back(Row);
  }
  return Rows;
}

std::vector<std::string> ReadPbm(const std::string& File) {
  std::istringstream In(File);
  std::string Magic;
  int W = 0, H = 0;
  In >> Magic >> W >> H;
  // Exactly one whitespace character ends the header; skipping more could swallow pixel bytes that
  // look like blanks.
  In.get();
  if (Magic != "P4" || !In) return {};
  return BitRows(File.substr(static_cast<size_t>(In.tellg())), W, H, true);
}

std::vector<std::string> PixelRows(const TPixelBuffer& Picture) {
  std::vector<std::string> R;
  for (int Y = 0; Y < Picture.Height(); ++Y) {
    std::string Row;
    for (int X = 0; X < Picture.Width(); ++X) Row += (Picture.GetPixel(X, Y) & 0xFFFFFF) == 0 ? '#' : '.';
    R.push_back(Row);
  }
  return R;
}

TImage ReadPpm(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::string Magic;
  int Max = 0;
  TImage I;
  In >> Magic >> I.Width >> I.Height >> Max;
  In.get();
  I.Pixels.resize(static_cast<size_t>(std::max(I.Width, 0)) * std::max(I.Height, 0) * 3);
  In.read(I.Pixels.data(), static_cast<std::streamsize>(I.Pixels.size()));
  EXPECT_EQ(Magic, "P6") << File;
  return I;
}

int Distance(TColorRef A, TColorRef B) {
  int D = 0;
  for (int S = 0; S < 24; S += 8)
    D = std::max(D, std::abs(static_cast<int>((A >> S) & 0xFF) - static_cast<int>((B >> S) & 0xFF)));
  return D;
}

void TPdfTest::SetUp() {
  SetClock([] { return EncodeDateTime(TDateTimeParts{2026, 12, 12, 10, 30, 15, 250}); });
  SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(20261212));
  const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process number and test name keep tests that run side by side out of each other's folder.
  Dir = fs::temp_directory_path() /
        ("quillamy-pdf-" + std::to_string(::getpid()) + "-" + Info->test_suite_name() + "-" + Info->name());
  fs::remove_all(Dir);
  fs::create_directories(Dir);
  // Files are named relative to the scratch folder, so that the file identifier (made from
  // the name) is the same in every run.
  SavedCwd = fs::current_path();
  fs::current_path(Dir);
}

void TPdfTest::TearDown() {
  // The process leaves the folder before it is deleted. A failed test keeps its files for
  // inspection.
  fs::current_path(SavedCwd);
  if (!HasFailure()) fs::remove_all(Dir);
  SetClock({});
  SetRandomGenerator(nullptr);
}

void TPdfTest::ExpectQpdfClean(const fs::path& File, const std::string& Password) {
  const std::string Pw = Password.empty() ? "" : " --password=" + Quote(Password);
  const TToolResult R = RunTool("qpdf --check" + Pw + " " + Quote(File));
  EXPECT_EQ(R.Status, 0) << R.Output;
  EXPECT_NE(R.Output.find("No syntax or stream encoding errors found"), std::string::npos) << R.Output;
}

void TTestFont::Save(TPDFDocument& D) {
  D.StartObject(ObjectNumber);
  D.WriteLine("/Type /Font");
  D.WriteLine("/Subtype /Type1");
  D.WriteLine("/BaseFont /Helvetica");
  D.WriteLine("/Encoding /WinAnsiEncoding");
  D.EndDictionary();
  D.EndObject();
  Written = true;
}

void TTestImage::Save(TPDFDocument& D) {
  // Gray is two bytes, RGB a red and a blue pixel. The lengths are given because the RGB bytes
  // contain zeros.
  D.WriteStreamObject(ObjectNumber, Gray_ ? std::string("\x20\xE0", 2) : std::string("\xFF\0\0\0\0\xFF", 6),
                      D.Compression == ctFlate,
                      {"/Type /XObject", "/Subtype /Image", "/Width 2", "/Height 1",
                       Gray_ ? "/ColorSpace /DeviceGray" : "/ColorSpace /DeviceRGB", "/BitsPerComponent 8"});
  Written = true;
}

}  // namespace quillamy::testing
