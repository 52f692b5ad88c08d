// The LibreOffice-written RTF of the benchmarks: bench/data/libreoffice_chapters.rtf (three A4
// pages of chapters with headings, runs in several faces, lists, tables and three scripts, made
// once by make_libreoffice_rtf.py) with its body repeated to about the pages asked for. The
// header (fonts, colours, styles, lists) is the file's own; every copy of the body continues
// the same lists.
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace quillamy::bench {

inline constexpr int LibreOfficeFixturePages = 3;

inline std::string LibreOfficeRtf(int Pages) {
  std::ifstream In(QUILLAMY_BENCH_DATA_DIR "/libreoffice_chapters.rtf", std::ios::binary);
  const std::string Rtf((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  const size_t Section = Rtf.find("\\sectd");
  const size_t Body = Rtf.find("\\pard", Section);
  const size_t End = Rtf.rfind('}');
  if (Section == std::string::npos || Body == std::string::npos || End == std::string::npos || End < Body)
    throw std::runtime_error("the LibreOffice RTF fixture is missing or damaged");
  const std::string Part = Rtf.substr(Body, End - Body);
  std::string Out = Rtf.substr(0, Body);
  const int Copies = std::max(1, Pages / LibreOfficeFixturePages);
  Out.reserve(Out.size() + Part.size() * static_cast<size_t>(Copies) + 8);
  for (int I = 0; I < Copies; ++I) Out += Part;
  Out += Rtf.substr(End);
  return Out;
}

}  // namespace quillamy::bench
