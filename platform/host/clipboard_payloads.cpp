/*
 * Turns clipboard and drag payloads into values and values into payloads, with no state kept
 * between calls. The readers check bounds as they walk the bytes and refuse the whole payload at
 * the first malformed part. FilesOfUriList chains two of them: ReadUriList splits and checks the
 * lines, then LocalFileOfUri decodes each URI, and one refusal refuses the list.
 */
#include "platform/host/clipboard_payloads.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/int_text.h"

namespace quillamy {

std::optional<std::string> ReadNativeBlock(const std::string& Block) {
  if (Block.size() < 4) return std::nullopt;
  uint32_t N = 0;
  // Starting from the last byte builds a little-endian number: 05 01 00 00 gives 0x105, or 261.
  // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended into the length.
  for (int I = 3; I >= 0; --I) N = (N << 8) | static_cast<uint8_t>(Block[static_cast<size_t>(I)]);
  // The size is at least 4 here, so the subtraction cannot wrap, whereas N + 4 could overflow 32
  // bits and let a huge length pass.
  if (N > Block.size() - 4) return std::nullopt;
  return Block.substr(4, N);
}

std::string MakeNativeBlock(const std::string& RVF) {
  const uint32_t N = static_cast<uint32_t>(RVF.size());
  std::string Block(4, '\0');
  for (size_t I = 0; I < 4; ++I) Block[I] = static_cast<char>((N >> (8 * I)) & 0xFF);
  return Block + RVF;
}

std::optional<std::vector<std::filesystem::path>> ReadFileList(const std::string& Payload) {
  std::vector<std::filesystem::path> Files;
  size_t Pos = 0;
  for (;;) {
    const size_t End = Payload.find('\0', Pos);
    if (End == std::string::npos) return std::nullopt;  // a name or the list not ended
    // An empty name closes the list: "a", zero, "b", zero, zero gives two names, and bytes after
    // that are not looked at.
    if (End == Pos) break;
    const std::string Name = Payload.substr(Pos, End - Pos);
    // A u8string makes the path read the bytes as UTF-8 instead of the platform's narrow encoding.
    Files.emplace_back(std::u8string(Name.begin(), Name.end()));
    Pos = End + 1;
  }
  if (Files.empty()) return std::nullopt;
  return Files;
}

std::string MakeFileList(const std::vector<std::filesystem::path>& Files) {
  std::string Payload;
  for (const std::filesystem::path& F : Files) {
    const std::u8string Name = F.u8string();
    Payload.append(Name.begin(), Name.end());
    Payload += '\0';
  }
  return Payload + '\0';
}

std::string MakeHtmlPayload(const std::string& Utf8Html) {
  const auto Offset = [](size_t N) {
    const std::string S = std::to_string(N);
    return std::string(10 - std::min<size_t>(S.size(), 10), '0') + S;
  };
  // Every offset has ten digits, so the header's length is known before its numbers are.
  const size_t Start =
      std::string("Version:0.9\r\nStartHTML:\r\nEndHTML:\r\nStartFragment:\r\nEndFragment:\r\n").size() + 4 * 10;
  // The fixed text is 65 bytes and the four offsets 40, so Start is 105. A page of 3 bytes ends at
  // 108, written as 0000000108.
  const size_t End = Start + Utf8Html.size();
  return "Version:0.9\r\nStartHTML:" + Offset(Start) + "\r\nEndHTML:" + Offset(End) +
         "\r\nStartFragment:" + Offset(Start) + "\r\nEndFragment:" + Offset(End) + "\r\n" + Utf8Html;
}

namespace {

bool IsSchemeStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool IsSchemeChar(char C) { return IsSchemeStart(C) || (C >= '0' && C <= '9') || C == '+' || C == '-' || C == '.'; }

bool IsUri(const std::string& S) {
  if (S.empty() || !IsSchemeStart(S[0])) return false;
  size_t I = 1;
  while (I < S.size() && IsSchemeChar(S[I])) ++I;
  if (I >= S.size() || S[I] != ':') return false;
  // Taken as unsigned so that bytes above 0x7F are not negative and do not fall under the control
  // character test.
  for (unsigned char C : S)
    if (C <= 0x20 || C == 0x7F) return false;
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> ReadUriList(const std::string& Payload) {
  std::vector<std::string> Uris;
  size_t Pos = 0;
  while (Pos < Payload.size()) {
    size_t End = Payload.find('\n', Pos);
    // A last line without a line feed still counts; Pos then passes the end and the loop stops.
    if (End == std::string::npos) End = Payload.size();
    std::string Line = Payload.substr(Pos, End - Pos);
    Pos = End + 1;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.empty() || Line[0] == '#') continue;
    if (!IsUri(Line)) return std::nullopt;
    Uris.push_back(std::move(Line));
  }
  if (Uris.empty()) return std::nullopt;
  return Uris;
}

std::optional<std::filesystem::path> LocalFileOfUri(const std::string& Uri) {
  if (Uri.size() < 5) return std::nullopt;
  std::string Scheme = Uri.substr(0, 5);
  // Schemes compare without regard to case, so "FILE:" is accepted; only ASCII letters are folded.
  for (char& C : Scheme) C = static_cast<char>(C >= 'A' && C <= 'Z' ? C + 32 : C);
  if (Scheme != "file:") return std::nullopt;
  std::string Rest = Uri.substr(5);
  if (Rest.rfind("//", 0) == 0) {
    const size_t Slash = Rest.find('/', 2);
    if (Slash == std::string::npos) return std::nullopt;
    const std::string Host = Rest.substr(2, Slash - 2);
    if (!Host.empty() && Host != "localhost") return std::nullopt;
    Rest = Rest.substr(Slash);
  }
  if (Rest.empty() || Rest[0] != '/') return std::nullopt;
  // A query or fragment has no place in a file name.
  if (Rest.find_first_of("?#") != std::string::npos) return std::nullopt;
  std::string Path;
  for (size_t I = 0; I < Rest.size(); ++I) {
    if (Rest[I] != '%') {
      Path += Rest[I];
      continue;
    }
    // Both digits must lie inside the text, so "%4" at the end is refused.
    if (I + 2 >= Rest.size()) return std::nullopt;
    const int Hi = HexDigitValue(Rest[I + 1]), Lo = HexDigitValue(Rest[I + 2]);
    // An encoded zero byte is refused too, since it would end the name early wherever the path is
    // passed as a C string. "%41" gives 4 * 16 + 1 = 65, the letter A.
    if (Hi < 0 || Lo < 0 || (Hi == 0 && Lo == 0)) return std::nullopt;
    Path += static_cast<char>(Hi * 16 + Lo);
    I += 2;
  }
  return std::filesystem::path(std::u8string(Path.begin(), Path.end()));
}

std::optional<std::vector<std::filesystem::path>> FilesOfUriList(const std::string& Payload) {
  const std::optional<std::vector<std::string>> Uris = ReadUriList(Payload);
  if (!Uris) return std::nullopt;
  std::vector<std::filesystem::path> Files;
  for (const std::string& U : *Uris) {
    std::optional<std::filesystem::path> F = LocalFileOfUri(U);
    if (!F) return std::nullopt;
    Files.push_back(std::move(*F));
  }
  return Files;
}

}  // namespace quillamy
