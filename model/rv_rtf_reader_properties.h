// The RTF import settings a viewer owns and through which a container appends an RTF file.
// The RTF reader (import/) derives from this interface.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

  // What the last read left out and went on without, one line each saying what and where.
  std::vector<std::string> Warnings;
};

// The import library registers how reader properties are made; the model never includes it.
// A control creates its reader properties through CreateRTFReaderProperties, which answers null
// while no reader is registered (LoadRTF then answers 6).
using TRVRTFReaderPropertiesFactory = std::unique_ptr<TRVRTFReaderProperties> (*)();
void SetRTFReaderPropertiesFactory(TRVRTFReaderPropertiesFactory Factory);
std::unique_ptr<TRVRTFReaderProperties> CreateRTFReaderProperties();

}  // namespace quillamy
