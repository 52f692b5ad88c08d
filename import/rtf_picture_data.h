// Picture data as RTF carries it, turned into pictures with every size and offset checked:
// device-dependent bitmaps, the one bitmap inside a metafile, and picture files that fields name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace quillamy {

class TBitmap;
class TGraphic;
class TMetafile;

// A packed DIB (top-down rows) from DDB bits: rows of WidthBytes bytes (0: the rows' own size
// rounded to 16 bits). Raises EInvalidGraphic for sizes the data does not hold, a bit depth
// other than 1, 4, 8, 16, 24 or 32, or a picture above 256 megapixels.
std::string DDBToPackedDIB(const std::string& Bits, int32_t Width, int32_t Height, int32_t WidthBytes,
                           int32_t BitsPerPixel, int32_t Planes);

// The bitmap of a metafile that does nothing but draw one bitmap (state records aside), or null.
std::unique_ptr<TBitmap> ExtractMetafileBitmap(const TMetafile& Metafile);

// A picture file by its extension, only when Path is a regular local file of at most MaxBytes
// (never a device or FIFO); null otherwise. Raises for a bad picture.
std::unique_ptr<TGraphic> LoadLocalPictureFile(const std::string& Path, int64_t MaxBytes);

// Whether Path lies inside Folder or its subfolders once links and ".." are resolved (false
// when Folder is empty).
bool IsInsideFolder(const std::filesystem::path& Folder, const std::string& Path);

// LoadLocalPictureFile, only for a file inside Folder or its subfolders once links and ".."
// are resolved: a document names pictures beside it, never elsewhere on the machine. Null
// when Folder is empty or the file lies outside it.
std::unique_ptr<TGraphic> LoadPictureFileInFolder(const std::filesystem::path& Folder, const std::string& Path,
                                                  int64_t MaxBytes);

}  // namespace quillamy
