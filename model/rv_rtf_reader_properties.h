// The RTF import settings a viewer owns and through which a container appends an RTF file.
// The RTF reader (import/) derives from this interface.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/object.h"

namespace quillamy {

class TCustomRVData;
class TStream;

class TRVRTFReaderProperties : public TPersistent {
 public:
  std::string ClassName() const override { return "TRVRTFReaderProperties"; }
  // Reads an RTF file and appends its content to RVData; answers the reader's result code,
  // 9 when an exception occurred.
  virtual int ReadFromFile(const std::filesystem::path& FileName, TCustomRVData* RVData) = 0;
  // The same from the stream's position to its end (a file's bytes already read).
  virtual int ReadFromStream(TStream& Stream, TCustomRVData* RVData) = 0;
  // Reads RTF from the stream's position into RVData at item Index (an editing container puts
  // the first item at its caret); Index becomes the first inserted item, -1 when none. Answers
  // the reader's result code, 0 on success; a refusal of the container is a failure code too.
  virtual int InsertFromStream(TStream& Stream, TCustomRVData* RVData, int& Index) = 0;
  // Results of the last read: its code, the items inserted after the first, and whether they
  // need the whole document formatted again.
  int ResultCode = 0;
  int InsertedCount = 0;
  bool FullReformat = false;

  // Folder of the file being read: the base of pictures the RTF refers to. Set only for the
  // time of a LoadRTF call.
  std::filesystem::path BasePath;
  // Set for the time of a LoadRTF call, which joins the runs of one style and paragraph once
  // the file is read (NormalizeItems): text that continues a run it would be joined to may go
  // into that run at once, without an item of its own.
  bool JoinsRuns = false;

  // What the last read left out and went on without, one line each saying what and where.
  std::vector<std::string> Warnings;
  // The page setup the last file read gave, in twips (RTF's \paperw, \paperh, \margl...,
  // \landscape); a size or margin the file did not give is 0.
  struct TPageSetup {
    int32_t PaperWidthTw = 0, PaperHeightTw = 0;
    int32_t MarginLeftTw = 0, MarginTopTw = 0, MarginRightTw = 0, MarginBottomTw = 0;
    bool Landscape = false;
  } PageSetup;
  // The document information the last file read gave (\info): its title in UTF-8, blanks
  // around it taken away; empty when it gave none.
  struct TDocumentInfo {
    std::string Title;
  } DocumentInfo;
  // Where the last read stopped when it failed: the byte offset in the file, -1 when unknown.
  int64_t ErrorOffset = -1;
};

// The import library registers how reader properties are made; the model never includes it.
// A control creates its reader properties through CreateRTFReaderProperties, which answers null
// while no reader is registered (LoadRTF then answers 6).
using TRVRTFReaderPropertiesFactory = std::unique_ptr<TRVRTFReaderProperties> (*)();
void SetRTFReaderPropertiesFactory(TRVRTFReaderPropertiesFactory Factory);
std::unique_ptr<TRVRTFReaderProperties> CreateRTFReaderProperties();

}  // namespace quillamy
