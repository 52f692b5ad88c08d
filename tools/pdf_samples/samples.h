// The sample documents of pdf-samples: one file per feature of the PDF writer.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quillamy {

class TPDFDocument;

struct TPdfSample {
  const char* FileName;
  const char* Description;
  std::function<void(TPDFDocument&)> Setup;  // settings, before BeginDoc
  std::function<void(TPDFDocument&)> Draw;   // between BeginDoc and EndDoc
};

const std::vector<TPdfSample>& PdfSamples();

// Writes every sample into Folder (created when missing) and answers the paths written.
std::vector<std::filesystem::path> WritePdfSamples(const std::filesystem::path& Folder);

}  // namespace quillamy
