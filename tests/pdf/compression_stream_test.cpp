/*
 * Round-trips data through TCompressionStream, CompressBytes and TDeflater, with zlib's own
 * inflate as the judge of what they write. Where a stream's output is inflated, the compressor
 * first goes out of scope, since its destructor writes the end of the deflate data. The error
 * tests check the exception's type and its exact message.
 */
#include "pdf/compression_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/base/exceptions.h"

using namespace quillamy;

namespace {
std::string Inflate(const std::string& Data) {
  z_stream Z{};
  EXPECT_EQ(inflateInit(&Z), Z_OK);
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
  Z.avail_in = static_cast<uInt>(Data.size());
  std::string Out;
  char Buf[4096];
  int R;
  do {
    Z.next_out = reinterpret_cast<Bytef*>(Buf);
    Z.avail_out = sizeof Buf;
    // Z_OK means there is more to do. Cut-off data cannot loop forever: once inflate can make no
    // progress it returns Z_BUF_ERROR, and the check after the loop fails.
    R = inflate(&Z, Z_NO_FLUSH);
    Out.append(Buf, sizeof Buf - Z.avail_out);
  } while (R == Z_OK);
  EXPECT_EQ(R, Z_STREAM_END);  // a complete stream with its checksum
  inflateEnd(&Z);
  return Out;
}
}  // namespace

TEST(CompressionStream, EmptyInputGivesACompleteStream) {
  TMemoryStream Dest;
  { TCompressionStream Z(dlDefault, Dest); }
  EXPECT_GT(Dest.GetSize(), 0);
  EXPECT_EQ(Inflate(Dest.DataString()), "");
}

TEST(CompressionStream, WritesFullBlocksAndTheRest) {
  // Incompressible bytes so that the output passes several 64 KiB blocks.
  std::string Input(300000, '\0');
  // A fixed seed gives the same bytes on each run; the first X is 1103527590, whose top byte is
  // 65, 'A'.
  uint32_t X = 1;
  for (char& C : Input) {
    X = X * 1103515245 + 12345;
    C = static_cast<char>(X >> 24);
  }
  TMemoryStream Dest;
  // Bytes already in Dest must survive, with the compressed data placed after them.
  Dest.WriteString("head");
  int Blocks = 0;
  {
    TCompressionStream Z(dlMax, Dest);
    Z.OnProgress = [&Blocks](TCustomZlibStream*) { ++Blocks; };
    Z.WriteBuffer(Input.data(), 100000);
    Z.WriteBuffer(Input.data() + 100000, 200000);
  }
  // 300000 bytes that hardly shrink fill four blocks of 65536 (262144) and leave a rest.
  EXPECT_GE(Blocks, 4);
  const std::string All = Dest.DataString();
  EXPECT_EQ(All.substr(0, 4), "head");
  EXPECT_EQ(Inflate(All.substr(4)), Input);
}

TEST(CompressionStream, SeekAnswersTheUncompressedCountOnly) {
  TMemoryStream Dest;
  TCompressionStream Z(dlDefault, Dest);
  Z.WriteString("0123456789");
  EXPECT_EQ(Z.Seek(0, soCurrent), 10);
  // The plus turns each lambda into a plain function pointer, which gives the list one element
  // type to deduce.
  for (auto Call : {+[](TCompressionStream& S) { S.Seek(0, soBeginning); }, +[](TCompressionStream& S) { S.GetSize(); },
                    +[](TCompressionStream& S) {
                      char B;
                      S.Read(&B, 1);
                    }}) {
    try {
      Call(Z);
      FAIL();
    } catch (const ECompressionError& E) {
      EXPECT_STREQ(E.what(), "Invalid stream operation");
    }
  }
}

TEST(CompressionStream, LevelsAllRoundTrip) {
  const std::string Text(5000, 'q');
  for (TDeflateLevel L : {dlNone, dlFastest, dlDefault, dlMax}) EXPECT_EQ(Inflate(CompressBytes(Text, L)), Text);
  EXPECT_LT(CompressBytes(Text, dlMax).size(), CompressBytes(Text, dlNone).size());
}

TEST(CompressionStream, CheckCompressionRaisesOnNegativeResults) {
  EXPECT_EQ(CheckCompression(Z_STREAM_END), Z_STREAM_END);
  try {
    CheckCompression(Z_DATA_ERROR);
    FAIL();
  } catch (const ECompressionError& E) {
    EXPECT_STREQ(E.what(), "Compression error");
  }
}

// One deflater serves all four inputs, so state left over from one would change the next output.
TEST(Deflater, GivesTheStreamsBytesForEveryBufferItIsReusedFor) {
  TDeflater D(dlDefault);
  std::string Noise(200000, '\0');
  uint32_t X = 7;
  for (char& C : Noise) {
    X = X * 1103515245 + 12345;
    C = static_cast<char>(X >> 24);
  }
  for (const std::string& In : {std::string(), std::string("q\r\nQ\r\n"), std::string(70000, 'a'), Noise}) {
    const std::string Out = D.Compress(In);
    EXPECT_EQ(Out, CompressBytes(In, dlDefault)) << In.size();
    EXPECT_EQ(Inflate(Out), In);
  }
}
