// What the developer tools that paginate share: an RVF file loaded into a report helper, with
// the picture formats of documents registered first.
#pragma once

#include <exception>
#include <filesystem>
#include <string>

#include "layout/rv_report_helper.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/graphic_class.h"

namespace quillamy {

// Style becomes the helper's style sheet (it must outlive the helper's document). Answers an
// empty string when the file was read, else why it was not.
inline std::string LoadReportDocument(TRVReportHelper& Helper, TRVStyle& Style, const std::filesystem::path& File) {
  RegisterGraphicClass(PNGObjectClass());
  RegisterGraphicClass(GIFImageClass());
  RegisterGraphicClass(JPEGImageClass());
  TReportViruZovi& V = Helper.GetViruZovi();
  V.Style = &Style;
  try {
    TMemoryStream Stream(ReadFileBytes(File));
    if (!V.LoadRVFFromStream(Stream)) return "cannot read " + File.string();
  } catch (const EInputError& E) {
    return "cannot read " + File.string() + ": " + E.Message();
  }
  return {};
}

}  // namespace quillamy
