#include "import/document_kind.h"

namespace quillamy {

namespace {

std::string Lower(std::string S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return S;
}

bool IsRVFHeaderLine(const std::string& Head) {
  // A first line of at least two integers ("-8 1 3", "0 1 0 0 0 0").
  size_t I = 0, Numbers = 0;
  while (I < Head.size() && Head[I] != '\r' && Head[I] != '\n') {
    if (Head[I] == ' ') {
      ++I;
      continue;
    }
    size_t J = I;
    if (Head[J] == '-') ++J;
    const size_t Digits = J;
    while (J < Head.size() && Head[J] >= '0' && Head[J] <= '9') ++J;
    if (J == Digits || (J < Head.size() && Head[J] != ' ' && Head[J] != '\r' && Head[J] != '\n')) return false;
    ++Numbers;
    I = J;
  }
  return Numbers >= 2 && I < Head.size();
}

}  // namespace

TInputKind DetectInputKind(const std::string& Head, const std::filesystem::path& FileName) {
  if (Head.compare(0, 4, "bvtd") == 0) return ikProject;
  if (Head.compare(0, 5, "{\\rtf") == 0) return ikRTF;
  size_t I = Head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (I < Head.size() && (Head[I] == ' ' || Head[I] == '\t' || Head[I] == '\r' || Head[I] == '\n')) ++I;
  const std::string Start = Lower(Head.substr(I, 512));
  if (Start.compare(0, 14, "<!doctype html") == 0 || Start.compare(0, 5, "<html") == 0 ||
      (Start.compare(0, 5, "<?xml") == 0 && Start.find("<html") != std::string::npos))
    return ikHTML;
  if (IsRVFHeaderLine(Head)) return ikRVF;
  const std::string Ext = Lower(FileName.extension().string());
  if (Ext == ".qlp") return ikProject;  // a damaged project file is reported as one
  if (Ext == ".rvf") return ikRVF;
  return ikText;
}

}  // namespace quillamy
