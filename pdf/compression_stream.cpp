/*
 * Deflates data with zlib, either as a stream feeding another stream or as whole strings in one
 * call. TCompressionStream collects output in a fixed buffer and passes it on when full; Finish
 * writes the remainder and the end of the zlib data. TDeflater keeps one zlib state and one output
 * string for use from call to call. Negative zlib results become exceptions through
 * CheckCompression.
 */
#include "pdf/compression_stream.h"

#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"

namespace quillamy {

namespace {
constexpr const char* SCompressionError = "Compression error";
constexpr const char* SInvalidStreamOp = "Invalid stream operation";

int ZlibLevel(TDeflateLevel Level) {
  switch (Level) {
    case dlNone:
      return 0;
    case dlFastest:
      return 1;
    case dlMax:
      return 9;
    default:
      return Z_DEFAULT_COMPRESSION;
  }
}
}  // namespace

// Zero and positive results pass through, so callers can still test for Z_STREAM_END.
int CheckCompression(int Code) {
  if (Code < 0) throw ECompressionError(SCompressionError);
  return Code;
}

TCustomZlibStream::TCustomZlibStream(TStream& Destination)
    : Dest_(Destination), DestPos_(Destination.GetPosition()), Buffer_(TCompressionStream::BufferSize) {}

TCompressionStream::TCompressionStream(TDeflateLevel Level, TStream& Destination) : TCustomZlibStream(Destination) {
  Z_.next_out = Buffer_.data();
  Z_.avail_out = BufferSize;
  CheckCompression(deflateInit(&Z_, ZlibLevel(Level)));
  Active_ = true;
}

TCompressionStream::~TCompressionStream() {
  try {
    Finish();
  } catch (...) {
    // A destructor cannot report; Finish has already ended deflate.
  }
}

// DestPos_ is where the last flush ended. If the destination has been moved since, it is put back
// so that the compressed bytes stay contiguous.
void TCompressionStream::RestoreDestPosition() {
  if (Dest_.GetPosition() != DestPos_) Dest_.SetPosition(DestPos_);
}

void TCompressionStream::FlushBuffer(size_t Count) {
  Dest_.WriteBuffer(Buffer_.data(), static_cast<int64_t>(Count));
  Z_.next_out = Buffer_.data();
  Z_.avail_out = BufferSize;
  DestPos_ = Dest_.GetPosition();
}

// Output reaches the destination only when the buffer is full, so after a Write some of it may
// still sit in Buffer_ or inside zlib until Finish.
int64_t TCompressionStream::Write(const void* Buffer, int64_t Count) {
  if (!Active_) throw ECompressionError(SInvalidStreamOp);
  if (Count <= 0) return 0;
  RestoreDestPosition();
  // zlib counts in 32 bits; hand it large buffers in pieces.
  const auto* P = static_cast<const uint8_t*>(Buffer);
  int64_t Left = Count;
  while (Left > 0) {
    const uInt Piece = static_cast<uInt>(std::min<int64_t>(Left, 1 << 30));
    Z_.next_in = const_cast<Bytef*>(P);
    Z_.avail_in = Piece;
    while (Z_.avail_in > 0) {
      CheckCompression(deflate(&Z_, Z_NO_FLUSH));
      // Emptied at once, so that deflate never starts without output room, which zlib would report
      // as an error.
      if (Z_.avail_out == 0) {
        FlushBuffer(BufferSize);
        Progress();
      }
    }
    P += Piece;
    Left -= Piece;
  }
  Written_ += Count;
  return Count;
}

void TCompressionStream::Finish() {
  if (!Active_) return;
  // Cleared before anything can throw, so the destructor does not finish a second time; the guard
  // below ends deflate on each way out.
  Active_ = false;
  TScopeGuard End([&] { deflateEnd(&Z_); });
  Z_.next_in = nullptr;
  Z_.avail_in = 0;
  RestoreDestPosition();
  while (CheckCompression(deflate(&Z_, Z_FINISH)) != Z_STREAM_END && Z_.avail_out == 0) FlushBuffer(BufferSize);
  // Writes the partly or wholly filled last buffer; when avail_out equals BufferSize there is
  // nothing left to write.
  if (Z_.avail_out < static_cast<uInt>(BufferSize)) FlushBuffer(BufferSize - Z_.avail_out);
}

int64_t TCompressionStream::Read(void*, int64_t) { throw ECompressionError(SInvalidStreamOp); }

int64_t TCompressionStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  if (Offset == 0 && Origin == soCurrent) return Written_;
  throw ECompressionError(SInvalidStreamOp);
}

int64_t TCompressionStream::GetSize() { throw ECompressionError(SInvalidStreamOp); }
void TCompressionStream::SetSize(int64_t) { throw ECompressionError(SInvalidStreamOp); }

std::string CompressBytes(const std::string& Bytes, TDeflateLevel Level) {
  TMemoryStream Out;
  {
    TCompressionStream Z(Level, Out);
    Z.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    // Called explicitly so that an error reaches the caller; the destructor would swallow it.
    Z.Finish();
  }
  return Out.DataString();
}

TDeflater::TDeflater(TDeflateLevel Level) { CheckCompression(deflateInit(&Z_, ZlibLevel(Level))); }

TDeflater::~TDeflater() { deflateEnd(&Z_); }

std::string TDeflater::Compress(const std::string& Bytes) {
  // Starts a new zlib stream but keeps the level and the allocated memory, also after an earlier
  // call that threw.
  CheckCompression(deflateReset(&Z_));
  // Deflated into the room kept from the streams before (a page's content is about the same
  // size each time), then copied out at its own size: no buffer of the worst case is
  // allocated and cleared per stream, nor shrunk afterwards.
  std::string& Out = Room_;
  // deflateBound is enough for one Z_FINISH call; larger inputs go through the loop in pieces.
  const size_t Bound = deflateBound(&Z_, static_cast<uLong>(std::min<size_t>(Bytes.size(), 1u << 30)));
  if (Out.size() < Bound) Out.resize(Bound);
  Z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.data()));
  size_t Left = Bytes.size();
  size_t Done = 0;
  for (;;) {
    // next_in is not set again, as zlib advances it. With 1.5 GiB, the first piece is 1 GiB
    // without flush and the rest goes in with Z_FINISH. Once Left has reached 0, any unread input
    // added back fits in one piece, so later rounds use Z_FINISH again, as zlib requires.
    const uInt Piece = static_cast<uInt>(std::min<size_t>(Left, 1u << 30));
    Z_.avail_in = Piece;
    Left -= Piece;
    // Leaves deflate room to progress. Growing may move the string, so next_out is worked out
    // afterwards from Done.
    if (Out.size() - Done < 64) Out.resize(Out.size() * 2 + 64);
    Z_.next_out = reinterpret_cast<Bytef*>(Out.data() + Done);
    Z_.avail_out = static_cast<uInt>(std::min<size_t>(Out.size() - Done, 1u << 30));
    const uInt Before = Z_.avail_out;
    const int R = CheckCompression(deflate(&Z_, Left == 0 ? Z_FINISH : Z_NO_FLUSH));
    Done += Before - Z_.avail_out;
    if (R == Z_STREAM_END) break;
    Left += Z_.avail_in;
  }
  std::string Result(Out.data(), Done);
  // A large embedded file or picture does not keep its room for the rest of the document.
  if (Out.size() > MaxRoom) std::string().swap(Out);
  return Result;
}

std::string InflateBytes(const std::string& Deflated, size_t Length) {
  std::string Out(Length, '\0');
  // Holds the room on entry and the bytes produced on return. For a Length of 10, a stream of 12
  // bytes fails in uncompress, while one of 8 succeeds and is caught by comparing Got.
  uLongf Got = static_cast<uLongf>(Length);
  const int Code = uncompress(reinterpret_cast<Bytef*>(Out.data()), &Got,
                              reinterpret_cast<const Bytef*>(Deflated.data()), static_cast<uLong>(Deflated.size()));
  if (Code != Z_OK || Got != Length) throw ECompressionError("Decompression error");
  return Out;
}

}  // namespace quillamy
