// The font matcher's answers kept from one run to the next in a small file, so that a program
// whose font requests were all answered before never loads the font configuration (reading
// and parsing it is most of a short run's work).
//
// The file holds the answers and what they were found from: the configuration files and
// folders, the font folders and fontconfig's cache folders (each with its size, times and
// inode, or that it was missing), the environment that steers fontconfig, and the program (its
// version and its file). Answers are used only while all of that is as recorded and the font
// file an answer names is as it was; on any doubt (a missing, unreadable, damaged or stale
// file) the configuration is loaded and the file written anew, whole, through a temporary file.
#pragma once

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/fonts/font_matcher.h"

namespace quillamy {

class TLastingFontAnswers {
 public:
  TLastingFontAnswers(std::filesystem::path File, std::string Program);

  // The requests, as the file keys them.
  static std::string MatchRequest(const std::u16string& FaceName, bool Bold, bool Italic);
  static std::string FallbackRequest(const std::u16string& FaceName, bool Bold, bool Italic, char32_t Code);

  // The answer kept for a request, its font file checked; none when the file has none or is in
  // doubt (then none of its answers serves any more).
  std::optional<TFontMatch> Find(const std::string& Request);
  std::optional<std::vector<std::u16string>> Families();

  // Records what the configuration just loaded was read from; answers found from it are kept.
  void ConfigurationLoaded(FcConfig* Config);
  void Add(const std::string& Request, const TFontMatch& Answer);
  void AddFamilies(const std::vector<std::u16string>& Names);

  // Writes the file when the configuration answered something new; raises what the write does.
  void Save();

 private:
  struct TKept {
    TFontMatch Answer;
    std::string FontState;  // the font file as it was when answered (empty when none was found)
  };
  void Load();
  bool Parse(const std::string& Text);
  void Doubt();

  std::filesystem::path File_;
  std::string Program_;
  bool Loaded_ = false;
  bool Valid_ = false;
  bool Dirty_ = false;
  std::string LoadedKey_, Key_;  // the lines that say what the answers were found from
  std::vector<std::string> FontFolders_, KeyFontFolders_;
  std::map<std::string, TKept> Answers_;
  std::optional<std::vector<std::u16string>> Families_;
  std::map<std::string, TKept> New_;
  std::optional<std::vector<std::u16string>> NewFamilies_;
  std::map<std::string, bool> CheckedFonts_;
};

}  // namespace quillamy
