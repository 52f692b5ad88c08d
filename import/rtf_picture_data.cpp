/*
 * Turns picture data met during import into graphics: raw device bitmap bits become a packed DIB,
 * a metafile that merely wraps one bitmap gives up that bitmap, and a picture file on disk is
 * loaded by its extension. LoadPictureFileInFolder first has ResolvedInside settle the real path
 * and then passes that path to LoadLocalPictureFile. Bad bitmap sizes throw EInvalidGraphic, while
 * a refused path, an unknown extension or a file that cannot be opened gives null.
 */
#include "import/rtf_picture_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/emf_records.h"
#include "platform/graphics/graphic_class.h"
#include "platform/graphics/metafile.h"

namespace quillamy {

namespace {

// Writes the low byte first on any machine, as DIB headers require. A negative height arrives as
// its two's complement.
void Put32(std::string& S, uint32_t V) {
  for (int I = 0; I < 4; ++I) S += static_cast<char>((V >> (8 * I)) & 0xFF);
}
void Put16(std::string& S, uint16_t V) {
  S += static_cast<char>(V & 0xFF);
  S += static_cast<char>(V >> 8);
}

}  // namespace

std::string DDBToPackedDIB(const std::string& Bits, int32_t Width, int32_t Height, int32_t WidthBytes,
                           int32_t BitsPerPixel, int32_t Planes) {
  // Planes of zero or less count as one.
  const int64_t Bpp = static_cast<int64_t>(BitsPerPixel) * std::max(Planes, 1);
  if (Width <= 0 || Height <= 0 || static_cast<int64_t>(Width) * Height > 256LL * 1024 * 1024)
    throw EInvalidGraphic("Invalid bitmap size");
  if (Bpp != 1 && Bpp != 4 && Bpp != 8 && Bpp != 16 && Bpp != 24 && Bpp != 32)
    throw EInvalidGraphic("Invalid bitmap bit depth");
  // Device bitmap rows are padded to 2 bytes and DIB rows to 4. Three pixels of 24 bits take 72
  // bits: at least 9 bytes, 10 in Own and 12 in DibStride. A positive WidthBytes replaces Own.
  const int64_t Own = (static_cast<int64_t>(Width) * Bpp + 15) / 16 * 2;
  const int64_t Stride = WidthBytes > 0 ? WidthBytes : Own;
  // Also guarantees that every row read in the copying loop lies inside Bits.
  if (Stride < (static_cast<int64_t>(Width) * Bpp + 7) / 8 || Stride * Height > static_cast<int64_t>(Bits.size()))
    throw EInvalidGraphic("Bitmap data too short");
  const int64_t DibStride = (static_cast<int64_t>(Width) * Bpp + 31) / 32 * 4;
  std::string D;
  const int Colors = Bpp <= 8 ? 1 << Bpp : 0;
  D.reserve(static_cast<size_t>(40 + Colors * 4 + DibStride * Height));
  Put32(D, 40);
  Put32(D, static_cast<uint32_t>(Width));
  Put32(D, static_cast<uint32_t>(-Height));  // top-down, as DDB rows are
  Put16(D, 1);
  Put16(D, static_cast<uint16_t>(Bpp));
  Put32(D, 0);
  Put32(D, static_cast<uint32_t>(DibStride * Height));
  Put32(D, 0);
  Put32(D, 0);
  Put32(D, static_cast<uint32_t>(Colors));
  Put32(D, 0);
  // A device bitmap has no colour table: black to white in even steps stands for the device's.
  for (int I = 0; I < Colors; ++I) {
    // With 16 colours the step is 17; with 2 the entries are 0 and 255.
    const uint8_t G = static_cast<uint8_t>(Colors > 1 ? I * 255 / (Colors - 1) : 0);
    D += static_cast<char>(G);
    D += static_cast<char>(G);
    D += static_cast<char>(G);
    D += '\0';
  }
  for (int64_t Row = 0; Row < Height; ++Row) {
    const size_t From = static_cast<size_t>(Row * Stride);
    // A source row longer than the DIB row loses only padding, and a shorter one is filled up with
    // zeros.
    const size_t Len = static_cast<size_t>(std::min(Stride, DibStride));
    D.append(Bits, From, Len);
    D.append(static_cast<size_t>(DibStride - static_cast<int64_t>(Len)), '\0');
  }
  return D;
}

// Gives a bitmap only when the metafile has exactly one picture record and otherwise nothing but
// the record types passed over below. A second picture, any other type or an EInputError gives
// null, even if a bitmap was already decoded.
std::unique_ptr<TBitmap> ExtractMetafileBitmap(const TMetafile& Metafile) {
  const std::string& Data = Metafile.Data();
  std::unique_ptr<TBitmap> Result;
  bool Failed = false;
  try {
    TEmfReader::Enumerate(Data.data(), Data.size(), [&](const TEmfRecord& R) {
      switch (R.Type) {
        case 1:
        case 9:
        case 10:
        case 11:
        case 14:
        case 17:
        case 21:
        case 24:
        case 25:
        case 33:
        case 34:
        case 37:
        case 48:
        case 70:
        case 75:
          return true;
        case 80:
        case 81: {
          if (Result) {
            Failed = true;
            return false;
          }
          const TEmfBitmap Picture = DecodeEmfBitmap(R);
          if (Picture.Info.Size < 40) {
            Failed = true;
            return false;
          }
          auto B = std::make_unique<TBitmap>();
          B->LoadFromDIB(Picture.Info.ToString() + Picture.Bits.ToString());
          Result = std::move(B);
          return true;
        }
        default:
          Failed = true;
          return false;
      }
    });
  } catch (const EInputError&) {
    return nullptr;
  }
  return Failed ? nullptr : std::move(Result);
}

std::unique_ptr<TGraphic> LoadLocalPictureFile(const std::string& Path, int64_t MaxBytes) {
  // The extension alone picks the class; the content is not examined for it.
  std::string Ext = std::filesystem::path(Path).extension().string();
  for (char& C : Ext) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  TGraphicClass Class;
  if (Ext == ".bmp")
    Class = BitmapClass();
  else if (Ext == ".emf" || Ext == ".wmf")
    Class = MetafileClass();
  else if (Ext == ".jpg" || Ext == ".jpeg")
    Class = JPEGImageClass();
  else if (Ext == ".gif")
    Class = GIFImageClass();
  else if (Ext == ".png")
    Class = PNGObjectClass();
  else if (Ext == ".ico")
    Class = IconClass();
  else
    return nullptr;
  // Opened without blocking and checked on the open descriptor, so a FIFO or device named by
  // the document is never read, even when the name is swapped after a check.
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0) return nullptr;
  std::string Bytes;
  struct stat St {};
  if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && St.st_size <= MaxBytes) {
    Bytes.resize(static_cast<size_t>(St.st_size));
    size_t Got = 0;
    while (Got < Bytes.size()) {
      const ssize_t N = ::read(Fd, Bytes.data() + Got, Bytes.size() - Got);
      // A file that became shorter since fstat, or a read error, ends the loop, and the bytes read
      // so far go to the loader.
      if (N <= 0) break;
      Got += static_cast<size_t>(N);
    }
    Bytes.resize(Got);
  } else {
    ::close(Fd);
    return nullptr;
  }
  ::close(Fd);
  auto G = CreateGraphicOfClass(Class);
  if (!G) return nullptr;
  TReadOnlyMemoryStream S(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  // Nothing is caught here, so an exception from the loader reaches the caller.
  G->LoadFromStream(S);
  return G;
}

namespace {

// Path with links and ".." resolved when it lies inside Folder, else empty.
std::filesystem::path ResolvedInside(const std::filesystem::path& Folder, const std::string& Path) {
  namespace fs = std::filesystem;
  if (Folder.empty()) return {};
  // Both sides with links and ".." resolved, so neither can lead out of the folder.
  std::error_code E;
  // weakly_canonical accepts names that do not exist yet, so a result does not prove there is a
  // file. A relative Path is not joined to Folder.
  const fs::path Base = fs::weakly_canonical(Folder, E);
  if (E) return {};
  const fs::path File = fs::weakly_canonical(fs::path(Path), E);
  if (E) return {};
  // Compares whole path components: for the folder /a/pics, /a/pics/x.png gives x.png and is
  // accepted, while /a/pics2/x.png gives ../pics2/x.png and is refused. The folder itself gives a
  // single dot.
  const fs::path Rel = File.lexically_relative(Base);
  if (Rel.empty() || *Rel.begin() == ".." || Rel == ".") return {};
  return File;
}

}  // namespace

bool IsInsideFolder(const std::filesystem::path& Folder, const std::string& Path) {
  return !ResolvedInside(Folder, Path).empty();
}

std::unique_ptr<TGraphic> LoadPictureFileInFolder(const std::filesystem::path& Folder, const std::string& Path,
                                                  int64_t MaxBytes) {
  const std::filesystem::path File = ResolvedInside(Folder, Path);
  if (File.empty()) return nullptr;
  // Opens the resolved path, not the given one, so the extension of a link's target decides, not
  // that of the link.
  return LoadLocalPictureFile(File.string(), MaxBytes);
}

}  // namespace quillamy
