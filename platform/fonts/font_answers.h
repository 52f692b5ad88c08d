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

  // The requests, as the file keys them. A fallback request names the face and style only:
  // the characters asked under it share its answers.
  static std::string MatchRequest(const std::u16string& FaceName, bool Bold, bool Italic);
  static std::string FallbackRequest(const std::u16string& FaceName, bool Bold, bool Italic);

  // The answer kept for a request, its font file checked; none when the file has none or is in
  // doubt (then none of its answers serves any more).
  std::optional<TFontMatch> Find(const std::string& Request);
  // The same for the character Code of a fallback request.
  std::optional<TFontMatch> FindFallback(const std::string& Request, char32_t Code);
  std::optional<std::vector<std::u16string>> Families();

  // Records what the configuration just loaded was read from; answers found from it are kept.
  void ConfigurationLoaded(FcConfig* Config);
  void Add(const std::string& Request, const TFontMatch& Answer);
  void AddFallback(const std::string& Request, char32_t Code, const TFontMatch& Answer);
  void AddFamilies(const std::vector<std::u16string>& Names);

  // Writes the file when the configuration answered something new; raises what the write does.
  void Save();

  // What is kept, read and new: the answers (a fallback request's each once) and the runs of
  // characters that fallback answers serve. A document of many characters that no face has,
  // or that one fallback face has, adds a few runs, not an answer per character.
  size_t Entries() const;

 private:
  struct TKept {
    TFontMatch Answer;
    std::string FontState;  // the font file as it was when answered (empty when none was found)
    // The answer's fields as the file writes them (one answer equals another when these do).
    std::string Line() const;
  };
  // The answers of one fallback request, each once, and the runs of characters each serves,
  // by their first character.
  struct TFallbacks {
    struct TRun {
      char32_t Last = 0;
      size_t Answer = 0;
    };
    std::vector<TKept> Answers;
    std::vector<std::string> Lines;  // the answers' Line()
    std::map<char32_t, TRun> Runs;
    const TKept* Find(char32_t Code) const;
    // Characters that have an answer already keep it.
    void Add(char32_t First, char32_t Last, const TKept& Kept);
  };
  // Kept only as the next run would check it: a found answer names a file of a font folder.
  std::optional<TKept> Keepable(const TFontMatch& Answer) const;
  std::optional<TFontMatch> Checked(const TKept& K);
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
  std::map<std::string, TFallbacks> Fallbacks_, NewFallbacks_;
  std::optional<std::vector<std::u16string>> NewFamilies_;
  std::map<std::string, bool> CheckedFonts_;
};

}  // namespace quillamy
