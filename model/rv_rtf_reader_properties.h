// The RTF import settings a viewer owns and through which a container appends an RTF file.
// The RTF reader (import/) derives from this interface.
#pragma once

#include <filesystem>
#include <string>

#include "platform/base/object.h"

namespace quillamy {

class TCustomRVData;

class TRVRTFReaderProperties : public TPersistent {
 public:
  std::string ClassName() const override { return "TRVRTFReaderProperties"; }
  // Reads an RTF file and appends its content to RVData; answers the reader's result code,
  // 9 when an exception occurred.
  virtual int ReadFromFile(const std::filesystem::path& FileName, TCustomRVData* RVData) = 0;

  // Folder of the file being read: the base of pictures the RTF refers to. Set only for the
  // time of a LoadRTF call.
  std::filesystem::path BasePath;
};

}  // namespace quillamy
