// The byte payloads that clipboard transfers and drags carry, read as outside input: another
// process wrote them, so every length, list and address is checked before it is used, and a
// payload that does not parse gives nothing rather than a part of itself.
//
// - Our native block: a 4-byte little-endian length N, then N bytes of RVF; the block may be
//   longer than N + 4 (the rest is ignored), never shorter.
// - A file list (CF_HDROP): UTF-8 file names, each ended by a zero byte, the list ended by an
//   empty name (so the payload ends with two zero bytes).
// - A URI list (text/uri-list): one URI a line, lines ended by CR LF (a bare LF is taken too),
//   lines starting with "#" are comments; each URI has a scheme and no spaces or control
//   characters. Files come from file: URIs with no host or "localhost" and an absolute path.
// - HTML ("HTML Format"): a header of "Name:value" lines (Version, StartHTML, EndHTML,
//   StartFragment, EndFragment: byte offsets written as ten digits), then the UTF-8 page.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillamy {

// The RVF bytes of a native block, or nullopt when the block is shorter than 4 bytes or its
// length does not fit the block.
std::optional<std::string> ReadNativeBlock(const std::string& Block);
std::string MakeNativeBlock(const std::string& RVF);

// The names of a file list, or nullopt when the list is truncated (a name or the list not
// ended) or empty.
std::optional<std::vector<std::filesystem::path>> ReadFileList(const std::string& Payload);
std::string MakeFileList(const std::vector<std::filesystem::path>& Files);

// The URIs of a URI list, or nullopt when a line is no URI or the list has none.
std::optional<std::vector<std::string>> ReadUriList(const std::string& Payload);
// The local file a file: URI names (percent escapes decoded), or nullopt for any other URI,
// a remote host, a relative path or a bad escape.
std::optional<std::filesystem::path> LocalFileOfUri(const std::string& Uri);
// The files of a URI list whose every URI is a local file, else nullopt.
std::optional<std::vector<std::filesystem::path>> FilesOfUriList(const std::string& Payload);

// The "HTML Format" payload of a page or fragment another program offered as plain HTML
// (UTF-8): the whole text is the page and the fragment.
std::string MakeHtmlPayload(const std::string& Utf8Html);

}  // namespace quillamy
