// The program's options: one object, read from and written to the settings store under the
// program's key (each option a string value named as the option).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillamy {

inline constexpr const char* ProgramRegistryKey = "Software\\Ostrabel\\Quillamy";

class TBVpdfoptions {
 public:
  TBVpdfoptions();

  // Reads every persistent option (a missing value or a text that is not a number gives the
  // default). A value stored with another type than text cannot be read as the option: its
  // default is used and "Invalid data type for 'Name'" is answered among the returned errors,
  // for the caller to show; start-up goes on.
  std::vector<std::string> LoadOptions(const std::string& Key = ProgramRegistryKey);
  // Writes every persistent option but InitialOpenDir as text (replacing a value of another
  // type) and saves the store; raises when the store cannot be written.
  void SaveOptions(const std::string& Key = ProgramRegistryKey) const;

  // Sets the folders that are not stored: ExeDir (no trailing separator), HelpFile beside the
  // program, PdfSettingsFolder inside the documents folder, LanguageFile for Language.
  void SetExeDir(const std::string& Value);
  void SetPdfSettingsFolder(const std::string& DocumentsFolder);
  void SetLanguageFile();

  // Persistent.
  std::string DefaultPDFSetting;
  std::string Language = "English (US)";
  bool ShowWelcomeScreen = false;
  bool LiveSpell = true;
  bool BlankOnStart = false;
  bool AutoLaunch = false;
  bool ShowPDFReminder = true;
  bool ShowLaunchQuestion = false;
  std::string HTMLCharset;
  std::string HTMLImgPrefix;
  bool HTMLImgHyperLinkBorder = false;
  bool HTMLUseCSS = false;
  std::string HTMLExtCSSFileName;
  uint8_t HTMLImgSaveAs = 0;
  int32_t HTMLJpegQuality = 90;
  bool HTMLJpegGrayscale = false;
  int32_t HTMLPNGCompressLevel = 9;
  int32_t HTMLPNGTransColor = 16777215;
  int32_t HTMLGIFColRed = 0;
  int32_t HTMLGIFDithering = 0;
  bool FirstTimeExecute = false;
  std::string InitialOpenDir;
  bool UseXPStyle = false;

  // Not stored.
  std::string ExeDir;
  std::string HelpFile;
  std::string PdfSettingsFolder;
  std::string LanguageFile;
};

// An integer option's stored text; Default when Text is not a decimal 32-bit number.
int32_t StrToIntDef(const std::string& Text, int32_t Default);

}  // namespace quillamy
