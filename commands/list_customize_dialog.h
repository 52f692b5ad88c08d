// "Customize List": one list style edited level by level (count of levels, list type, bullet
// character and font, number format, start value, picture, marker and text positions) with a
// live preview. Number formats are shown with "<L1>", "<L2>" ... markers and stored with the
// "%0:s", "%1:s" ... placeholders of the list numbering; a typed format that the numbering
// could not expand is refused and the level keeps its format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/dialog_base.h"
#include "model/rv_list_info.h"

namespace quillamy {

class TRVStyle;

// One of the six bullet presets the dialog offers; they last as long as the program runs.
struct TBulletCharacter {
  std::string Char;      // one byte in the font's charset
  std::u16string CharW;  // one UTF-16 character
  bool Unicode = false;
  TFont Font;
};
std::vector<TBulletCharacter>& BulletPresets();
// The presets as the program starts (tests).
// Test seam: each test starts from the state the program starts in.
void ResetBulletPresets();

// The format with the markers of levels 1 to ShownLevel + 1 in place of their placeholders
// (placeholders of deeper levels show nothing); a format the numbering cannot expand is shown
// as it is.
std::string ListFormatToMarkers(const std::string& Format, int ShownLevel);
// The markers of levels 1 to ShownLevel + 1 turned back into placeholders; deeper markers stay
// literal text.
std::string ListMarkersToFormat(const std::string& Text, int ShownLevel);
// Raises EConvertError unless every "%" of Format starts "%%" or the placeholder "%n:s" of one
// of LevelCount levels.
void CheckListNumberFormat(const std::string& Format, int LevelCount);

class TfrmRVParaList : public TfrmRVBase {
 public:
  TfrmRVParaList();
  ~TfrmRVParaList() override;
  std::string ClassName() const override { return "TfrmRVParaList"; }
  void Localize() override;

  void Init(const TRVListInfo& ListStyle);
  void GetListStyle(TRVListInfo& Target) const;
  // The list style being edited.
  TRVListInfo& Edited() const;
  // The shown level (from 0).
  int CurrentLevel() const;

  void ShowLevel(int N);
  void ShowLevelProperties(int N);
  void UpdatePreview();

  void lstLevelsClick();
  void seLevelsChange();
  void cmbNumbersClick();
  void rgBulletClick();
  void btnBulletClick();
  void btnFontClick();
  void txtNumbersChange();
  void cmbLevelClick();
  void btnInsertClick();
  void btnNumberFontClick();
  void seStartAtChange();
  void btnImageClick();
  void cmbMarkerAlignClick();
  void seMarkerIndentChange();
  void seLeftIndentChange();
  void seFirstIndentChange();
  // A click on the preview's sample text of level Tag.
  void rvJump(int Tag);

  TRVDlgControl* lstLevels = nullptr;
  TRVDlgControl* seLevels = nullptr;
  TRVDlgControl* cmbNumbers = nullptr;
  TRVDlgControl* nb = nullptr;
  TRVDlgControl* rgBullet = nullptr;
  TRVDlgControl* btnBullet = nullptr;
  TRVDlgControl* btnFont = nullptr;
  TRVDlgControl* txtNumbers = nullptr;
  TRVDlgControl* cmbLevel = nullptr;
  TRVDlgControl* btnInsert = nullptr;
  TRVDlgControl* btnNumberFont = nullptr;
  TRVDlgControl* seStartAt = nullptr;
  TRVDlgControl* lblStartAt = nullptr;
  TRVDlgControl* img = nullptr;
  TRVDlgControl* btnImage = nullptr;
  TRVDlgControl* gbListTextPos = nullptr;
  TRVDlgControl* cmbMarkerAlign = nullptr;
  TRVDlgControl* seMarkerIndent = nullptr;
  TRVDlgControl* seLeftIndent = nullptr;
  TRVDlgControl* seFirstIndent = nullptr;
  TRVDlgControl* rv = nullptr;
  TRVDlgControl* cbOneLevelPreview = nullptr;
  TRVDlgControl* btnOk = nullptr;
  TRVDlgControl* btnCancel = nullptr;

  // The memories of the last number format and the last bullet.
  std::string RememberedFormat;
  std::string RememberedNumberFont;
  uint8_t RememberedNumberCharset = 0;
  std::string RememberedBullet;
  std::string RememberedBulletFont;
  uint8_t RememberedBulletCharset = 0;
  int RememberedPreset = 5;
  bool RememberedUnicode = false;

  // The reason the typed number format was refused; empty when the box holds a good format.
  std::string FormatError;

 private:
  TRVListLevel& Level(int N) const;
  void ResetMemories(int N);
  void PaintPreview(TCanvas& Canvas, const TRect& Rect);
  // A click on the preview: the level of the sample line clicked (a hyperlink), as drawn last.
  void PreviewMouseDown(int32_t X, int32_t Y);
  void PaintBullet(TCanvas& Canvas, const TRect& Rect, int Index);
  void PaintImage(TCanvas& Canvas, const TRect& Rect);
  void OkClick();
  std::unique_ptr<TRVStyle> rvs_;   // the list style being edited
  std::unique_ptr<TRVStyle> rvs2_;  // the preview's style sheet
  bool Updating_ = false;
  bool FillingLevels_ = false;
  std::vector<TRVDlgControl*> Pages_;
  // The preview's hyperlinks as last drawn, in the preview control's coordinates, with the
  // level each stands for.
  std::vector<std::pair<TRect, int>> PreviewLinks_;
};

}  // namespace quillamy
