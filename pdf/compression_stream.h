// A write-only stream that deflates everything written to it into a destination stream
// (always a memory stream here: a PDF stream's length precedes its bytes). The destination
// holds a complete zlib stream only once the compression stream has been destroyed or
// Finish has run.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/streams.h"

namespace quillamy {

enum TDeflateLevel { dlNone, dlFastest, dlDefault, dlMax };

class TCustomZlibStream : public TStream {
 public:
  // Destination is not owned and must outlive the stream.
  explicit TCustomZlibStream(TStream& Destination);
  TCustomZlibStream(const TCustomZlibStream&) = delete;
  TCustomZlibStream& operator=(const TCustomZlibStream&) = delete;

  std::function<void(TCustomZlibStream*)> OnProgress;

 protected:
  void Progress() {
    if (OnProgress) OnProgress(this);
  }

  TStream& Dest_;
  int64_t DestPos_;
  z_stream Z_{};
  std::vector<uint8_t> Buffer_;
};

class TCompressionStream : public TCustomZlibStream {
 public:
  static constexpr int BufferSize = 65536;

  // Raises ECompressionError "Compression error" when deflate cannot start.
  TCompressionStream(TDeflateLevel Level, TStream& Destination);
  // Finishes the zlib stream (when Finish has not run) and ends deflate. Errors here cannot
  // propagate; callers that need to see them call Finish first.
  ~TCompressionStream() override;

  int64_t Write(const void* Buffer, int64_t Count) override;
  // ECompressionError "Invalid stream operation".
  int64_t Read(void* Buffer, int64_t Count) override;
  // Only Seek(0, soCurrent), which answers the uncompressed count written so far.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override;
  void SetSize(int64_t NewSize) override;

  // Flushes the rest into the destination and ends deflate; later writes raise.
  void Finish();

 private:
  void RestoreDestPosition();
  void FlushBuffer(size_t Count);

  bool Active_ = false;
  int64_t Written_ = 0;
};

// Raises ECompressionError "Compression error" for a negative zlib result.
int CheckCompression(int Code);

// Convenience for the writers: deflates Bytes at Level into a complete zlib stream.
std::string CompressBytes(const std::string& Bytes, TDeflateLevel Level = dlDefault);

// The Length bytes that Deflated (a complete zlib stream) holds; ECompressionError
// "Decompression error" when it does not hold exactly that many.
std::string InflateBytes(const std::string& Deflated, size_t Length);

// Deflates whole buffers one after the other with one zlib state, reset between buffers, so
// that a document of many streams does not set up and tear down the compressor for each.
// Each result is a complete zlib stream, byte for byte what TCompressionStream makes.
class TDeflater {
 public:
  explicit TDeflater(TDeflateLevel Level);
  ~TDeflater();
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  // Raises ECompressionError "Compression error".
  std::string Compress(const std::string& Bytes);

 private:
  static constexpr size_t MaxRoom = size_t{4} << 20;
  z_stream Z_{};
  std::string Room_;  // the output's room, kept up to MaxRoom from one stream to the next
};

}  // namespace quillamy
