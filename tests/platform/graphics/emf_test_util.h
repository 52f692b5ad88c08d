// Small helpers for building and inspecting EMF bytes in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/emf_reader.h"
#include "platform/graphics/metafile_canvas.h"

namespace quillamy {

// Collects the records of a file, or just their types, and draws metafiles to get such bytes. The
// records returned hold pointers to their data, so the string read must outlive them.
inline std::vector<TEmfRecord> ReadRecords(const std::string& Emf) {
  std::vector<TEmfRecord> R;
  TEmfReader::Enumerate(Emf.data(), Emf.size(), [&R](const TEmfRecord& Rec) {
    R.push_back(Rec);
    return true;
  });
  return R;
}

inline std::vector<uint32_t> RecordTypes(const std::string& Emf) {
  std::vector<uint32_t> T;
  for (const TEmfRecord& R : ReadRecords(Emf)) T.push_back(R.Type);
  return T;
}

template <class Fn>
std::string Record(int Dpi, Fn&& Draw, int32_t Width = 200, int32_t Height = 100) {
  TMetafile M;
  M.SetWidth(Width);
  M.SetHeight(Height);
  {
    // The inner block ends the canvas before the metafile's bytes are taken.
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(Dpi, Width, Height));
    Draw(C);
  }
  return M.Data();
}

}  // namespace quillamy
