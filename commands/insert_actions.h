// The commands that insert at the caret of the target editor: a file in any readable format,
// text the application gives, a picture file, a horizontal line, a symbol and a hyperlink (new,
// or made of the selection). Each insertion is one undoable step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "commands/file_actions.h"
#include "commands/style_actions.h"
#include "model/rv_tag.h"

namespace quillamy {

class TrvActionInsertFile : public TrvActionCustomFileIO {
 public:
  TrvActionInsertFile();
  std::string ClassName() const override { return "TrvActionInsertFile"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
  // Inserts FileName at the caret in Format, or in the kind its content shows where Format is RVF,
  // RTF or HTML and the content is another; false (the document laid out again) on failure.
  [[nodiscard]] bool InsertFile(TCustomViruZoviEdit* Editor, const std::string& FileName, TrvFileImportFilter Format,
                                int SubIndex, TRVOfficeConverter* Converter);

  TrvFileImportFilterSet Filter = 255;
  // The progress of the text converter a run makes, while it converts the chosen file.
  std::function<void(TRVOfficeConverter& Sender, int Percent)> OnConverting;
  // The end of that conversion, whether it succeeded or not.
  std::function<void(TRVOfficeConverter& Sender)> OnConverted;
};

using TRVAInsertTextEvent = std::function<void(TObject* Sender, TCustomViruZoviEdit* Editor, std::string& Text)>;

class TrvActionInsertText : public TrvAction {
 public:
  TrvActionInsertText() { MessageID = 0; }
  std::string ClassName() const override { return "TrvActionInsertText"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
  TRVAInsertTextEvent OnInsertText;
};

class TrvActionInsertPicture : public TrvActionCustomIO {
 public:
  TrvActionInsertPicture();
  std::string ClassName() const override { return "TrvActionInsertPicture"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;

  std::string Filter;
  uint8_t VAlign = 0;  // rvvaBaseline
  std::string DefaultExt = "bmp";
  bool StoreFileName = false;
};

class TrvActionInsertHLine : public TrvAction {
 public:
  TrvActionInsertHLine();
  std::string ClassName() const override { return "TrvActionInsertHLine"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
  TColor Color = clWindowText;
  uint8_t Width = 1;
};

enum TRVInsertSymbolType : uint8_t { rvisBoth = 0, rvisUnicode = 1, rvisSingleByte = 2 };

class TrvActionInsertSymbol : public TrvAction {
 public:
  TrvActionInsertSymbol() { MessageID = 64; }
  std::string ClassName() const override { return "TrvActionInsertSymbol"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;

  TRVInsertSymbolType SymbolType = rvisBoth;
  bool AlwaysInsertUnicode = false;
  // The last symbol chosen, offered again next time.
  uint16_t LastCode = 0;
  std::string LastFontName = "Symbol";
  uint8_t LastCharset = 0;
  bool Chosen = false;
};

enum TRVHyperlinkProperty : uint8_t {
  rvhlBold = 0,
  rvhlItalic = 1,
  rvhlUnderline = 2,
  rvhlStrikeout = 3,
  rvhlColor = 4,
  rvhlBackColor = 5,
  rvhlHoverColor = 6,
  rvhlHoverBackColor = 7,
  rvhlCursor = 8,
  rvhlJump = 9
};
using TRVHyperlinkProperties = uint16_t;

// Text and Target are UTF-8: a link's text and target are the user's own.
using TRVHyperlinkFormEvent =
    std::function<void(TObject* Sender, bool InsertNew, std::string& Text, std::string& Target, bool& Proceed)>;

class TrvActionInsertHyperlink : public TrvActionTextStyles {
 public:
  TrvActionInsertHyperlink();
  std::string ClassName() const override { return "TrvActionInsertHyperlink"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) override;

  bool PrepareLinkSelection(TCustomViruZoviEdit* Editor, std::string& Target);
  bool ShowHyperlinkForm(bool InsertNew, std::string& Text, std::string& Target);
  int32_t GetHyperlinkStyleNo(TCustomViruZoviEdit* Editor, int32_t StyleNo = -1);
  void ApplyLink(TCustomViruZoviEdit* Editor, const std::string& Target);
  std::string CleanTarget(const std::string& Target) const;

  TColor Color = 0xFF0000;
  TColor HoverColor = 0xFF0000;
  TColor BackColor = clNone;
  TColor HoverBackColor = clNone;
  uint8_t Style = 0x04;  // underline
  int16_t Cursor = 101;
  TRVHyperlinkProperties ValidProperties = 1012;
  bool SetToPictures = true;
  std::string SpaceFiller = " ";
  TRVHyperlinkFormEvent OnHyperlinkForm;

 private:
  bool Valid(TRVHyperlinkProperty P) const { return (ValidProperties >> P) & 1; }
  // Set only while links are removed: the style the link properties come back from.
  const TFontInfo* ReferenceStyle_ = nullptr;
};

// Registers the insert commands by class name.
void RegisterInsertActions();

}  // namespace quillamy
