// Byte streams: the abstract TStream, an in-memory stream, a file stream, and the atomic
// file writer that every save goes through.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillamy {

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
 public:
  virtual ~TStream() = default;

  // Reads or writes up to Count bytes and answers how many moved.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  // Exactly Count bytes or EReadError / EWriteError.
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  void WriteString(const std::string& Bytes) { WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size())); }
  // Reads Count bytes into a string (EReadError when fewer remain).
  std::string ReadString(int64_t Count);

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  virtual int64_t GetSize();
  virtual void SetSize(int64_t NewSize);

  // Copies Count bytes from Source (all of Source from its start when Count is 0).
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string Bytes) : Data_(Bytes.begin(), Bytes.end()) {}

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(Data_.size()); }
  void SetSize(int64_t NewSize) override;

  void Clear();
  const uint8_t* Memory() const { return Data_.data(); }
  uint8_t* Memory() { return Data_.data(); }
  std::string DataString() const { return std::string(Data_.begin(), Data_.end()); }
  const std::vector<uint8_t>& Bytes() const { return Data_; }

  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const std::filesystem::path& FileName);
  void SaveToStream(TStream& Stream) const;
  // Written atomically: a failure leaves the previous file as it was.
  void SaveToFile(const std::filesystem::path& FileName) const;

 private:
  std::vector<uint8_t> Data_;
  int64_t Position_ = 0;
};

// A read-only view of bytes owned elsewhere; readers use it to parse a buffer in place.
class TReadOnlyMemoryStream : public TStream {
 public:
  TReadOnlyMemoryStream(const void* Data, int64_t Size) : Data_(static_cast<const uint8_t*>(Data)), Size_(Size) {}
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return Size_; }

 private:
  const uint8_t* Data_;
  int64_t Size_;
  int64_t Position_ = 0;
};

enum TFileMode { fmCreate, fmOpenRead, fmOpenReadWrite };

class TFileStream : public TStream {
 public:
  // fmCreate creates or truncates (EFCreateError "Cannot create file "name""); the open modes
  // raise EFOpenError "Cannot open file "name"".
  TFileStream(const std::filesystem::path& FileName, TFileMode Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  const std::filesystem::path& FileName() const { return FileName_; }
  // Flushes to the disk; raises EWriteError when that fails.
  void Flush();

 private:
  std::filesystem::path FileName_;
  int Fd_ = -1;
};

// Writes a file through a temporary file in the same folder that is renamed over the target
// only after Writer returned and the data reached the disk. When Writer throws or anything
// fails, the temporary file is removed, the target stays as it was and the exception goes on.
void WriteFileAtomically(const std::filesystem::path& FileName, const std::function<void(TStream&)>& Writer);
void WriteFileAtomically(const std::filesystem::path& FileName, const std::string& Bytes);

// Whole-file read (EFOpenError / EReadError).
std::string ReadFileBytes(const std::filesystem::path& FileName);

}  // namespace quillamy
