// What the developer tools that lay a document out for one width share: parsing their numeric
// options, and an RVF file read into a fixed-width document, with the document's own margins and
// text-width limits, and formatted.
#pragma once

#include <cstdlib>
#include <exception>
#include <string>

#include "layout/rv_fixed_width_data.h"
#include "model/rv_background.h"
#include "model/rv_layout_info.h"
#include "platform/base/number_text.h"
#include "platform/graphics/graphic_class.h"

namespace quillamy {

// A whole positive number, or -1.
inline int ParsePositiveOption(const std::string& S) {
  if (S.empty() || S.size() > 6 || S.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int V = TryParseNumber<int>(S).value_or(-1);
  return V > 0 ? V : -1;
}

// Reads the "--width N" and "--dpi D" pairs from Argv[From] on into Width and Dpi. Answers an
// empty string, "usage" for an unknown option or a missing value, or why a value is bad.
inline std::string ParseWidthAndDpi(int Argc, char** Argv, int From, int& Width, int& Dpi) {
  for (int I = From; I < Argc; I += 2) {
    const std::string Name = Argv[I];
    if (I + 1 >= Argc || (Name != "--width" && Name != "--dpi")) return "usage";
    const int Value = ParsePositiveOption(Argv[I + 1]);
    if (Value < 0) return "bad value for " + Name + ": " + Argv[I + 1];
    (Name == "--width" ? Width : Dpi) = Value;
  }
  return {};
}

// Reads File into Data (whose RVFOptions the caller has set) and formats it for a client Width
// pixels wide. Answers an empty string, or why the file could not be read or laid out.
inline std::string LoadFixedWidthDocument(TRVFixedWidthData& Data, const std::string& File, int Width, TColor& Color,
                                          TRVBackground& Back) {
  RegisterGraphicClass(PNGObjectClass());
  RegisterGraphicClass(GIFImageClass());
  TRVLayoutInfo Layout;
  // The editor keeps tags as text (hyperlink targets, and the empty tags of tables), and so do
  // its files: read as numbers, such a record is malformed.
  Data.Options |= rvoTagsArePChars;
  if (!Data.LoadRVF(File, Color, &Back, &Layout)) {
    const std::string& Why = Data.GetLastFileError();
    return "cannot read " + File + (Why.empty() ? "" : ": " + Why);
  }
  Data.ClientWidth = Width;
  Data.ClientHeight = 1 << 28;
  if (Layout.WasRead) {
    Data.LeftMargin = Layout.LeftMargin;
    Data.RightMargin = Layout.RightMargin;
    Data.TopMargin = Layout.TopMargin;
    Data.BottomMargin = Layout.BottomMargin;
    Data.MinTextWidth = Layout.MinTextWidth;
    Data.MaxTextWidth = Layout.MaxTextWidth;
    Data.BiDiMode = Layout.BiDiMode;
  }
  try {
    Data.FormatAll();
  } catch (const std::exception& E) {
    return "cannot lay out " + File + ": " + E.what();
  }
  return {};
}

}  // namespace quillamy
