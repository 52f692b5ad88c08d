// What a drawing leaves on the metafile recorder, one string per operation: "fill RRGGBB
// l,t,r,b" for a filled rectangle, "line RRGGBB[/style][/wN] x1,y1-x2,y2" for a line and "rect
// RRGGBB[/style][/wN] l,t,r,b" for an outlined rectangle (colours as red, green, blue).
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/device_caps.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"

namespace quillamy::test {

inline std::string Rgb(uint32_t ColorRef) {
  char B[8];
  std::snprintf(B, sizeof B, "%02X%02X%02X", ColorRef & 0xFF, (ColorRef >> 8) & 0xFF, (ColorRef >> 16) & 0xFF);
  return B;
}

inline std::vector<std::string> DrawingOps(const TMetafile& M) {
  struct TObj {
    bool Pen = false;
    uint32_t Style = 0, Width = 0, Color = 0;
  };
  std::map<uint32_t, TObj> Objects;
  TObj Pen, Brush;
  Pen.Pen = true;
  TPoint At{};
  std::vector<std::string> Out;
  auto PenName = [&] {
    std::string S = Rgb(Pen.Color);
    const uint32_t Style = Pen.Style & 0xFF;
    if (Style == 2) S += "/dot";
    if (Style == 6) S += "/inside";
    if (Pen.Width > 1) S += "/w" + std::to_string(Pen.Width);
    return S;
  };
  auto Pt = [](TPoint P) { return std::to_string(P.X) + "," + std::to_string(P.Y); };
  TEmfReader::Enumerate(M.Data().data(), M.Data().size(), [&](const TEmfRecord& R) {
    switch (R.Type) {
      case 38:  // EMR_CREATEPEN
        Objects[R.UInt(8)] = TObj{true, R.UInt(12), R.UInt(16), R.UInt(24)};
        break;
      case 39:  // EMR_CREATEBRUSHINDIRECT
        Objects[R.UInt(8)] = TObj{false, R.UInt(12), 0, R.UInt(16)};
        break;
      case 37:  // EMR_SELECTOBJECT
        if (auto It = Objects.find(R.UInt(8)); It != Objects.end()) (It->second.Pen ? Pen : Brush) = It->second;
        break;
      case 27:  // EMR_MOVETOEX
        At = R.PointL(8);
        break;
      case 54: {  // EMR_LINETO
        const TPoint P = R.PointL(8);
        if ((Pen.Style & 0xFF) != 5) Out.push_back("line " + PenName() + " " + Pt(At) + "-" + Pt(P));
        At = P;
        break;
      }
      case 43:  // EMR_RECTANGLE
        Out.push_back("rect " + PenName() + " " + Pt(R.PointL(8)) + "," + Pt(R.PointL(16)));
        break;
      case 76: {  // EMR_BITBLT with a pattern: a fill
        const int32_t X = static_cast<int32_t>(R.UInt(24)), Y = static_cast<int32_t>(R.UInt(28));
        const int32_t W = static_cast<int32_t>(R.UInt(32)), H = static_cast<int32_t>(R.UInt(36));
        Out.push_back("fill " + Rgb(Brush.Color) + " " + Pt({X, Y}) + "," + Pt({X + W, Y + H}));
        break;
      }
      default:
        break;
    }
    return true;
  });
  return Out;
}

// Records what Draw puts on a 96-dpi canvas of 1000 x 1000 pixels.
inline std::vector<std::string> Record(const std::function<void(TCanvas&)>& Draw, int Dpi = 96) {
  TMetafile M;
  M.SetWidth(1000);
  M.SetHeight(1000);
  {
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(Dpi, 1000, 1000));
    Draw(C);
    C.Finish();
  }
  return DrawingOps(M);
}

inline std::string JoinOps(const std::vector<std::string>& Ops) {
  std::string S;
  for (const std::string& O : Ops) S += (S.empty() ? "" : " | ") + O;
  return S;
}

}  // namespace quillamy::test

namespace quillamy::test {

// The texts a drawing leaves, each with the top of its box: "text@y".
inline std::vector<std::pair<std::string, int32_t>> DrawnTexts(const TMetafile& M) {
  std::vector<std::pair<std::string, int32_t>> Out;
  TEmfReader::Enumerate(M.Data().data(), M.Data().size(), [&](const TEmfRecord& R) {
    if (R.Type != 84) return true;  // EMR_EXTTEXTOUTW
    const uint32_t N = R.UInt(44), Off = R.UInt(48);
    std::string S;
    for (uint32_t I = 0; I < N && Off; ++I) S += static_cast<char>(R.Byte(Off + 2 * I));
    if (!S.empty()) Out.emplace_back(S, R.Int(12));
    return true;
  });
  return Out;
}

}  // namespace quillamy::test
