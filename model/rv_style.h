// The style sheet that a document and every view of it share: the text, paragraph and list
// style collections, the colours and cursors documents are drawn
// with, a few editing settings, the drawing hooks the layout draws through, the whole sheet
// as CSS and the tab positions of paragraphs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "model/rv_font_info.h"
#include "model/rv_list_info.h"
#include "model/rv_para_info.h"
#include "model/rv_types.h"
#include "platform/base/colors.h"

namespace quillamy {

class TCanvas;
class TCustomRVData;
class TGraphic;
class TStream;

constexpr TCursor crRVFlipArrow = 106;

enum TRVSelectionMode : uint8_t { rvsmChar = 0, rvsmWord = 1, rvsmParagraph = 2 };
enum TRVSelectionStyle : uint8_t { rvssItems = 0, rvssLines = 1 };
enum TRVPageBreakType : uint8_t { rvpbSoftPageBreak = 0, rvpbPageBreak = 1 };

// Options of the sheet's CSS (TRVSaveCSSOptions).
using TRVSaveCSSOptions = uint8_t;
constexpr TRVSaveCSSOptions cssUseBaseStyles = 1;
constexpr TRVSaveCSSOptions cssOmitLeftAlign = 2;
constexpr TRVSaveCSSOptions cssNoDefaultStyle = 4;
constexpr TRVSaveCSSOptions cssUTF8 = 8;

class TRVStyle;
using TRVApplyStyleEvent = std::function<void(TRVStyle* Sender, TCanvas& Canvas, int32_t StyleNo, bool& DoDefault)>;
using TRVApplyStyleColorEvent = std::function<void(TRVStyle* Sender, TCanvas& Canvas, int32_t StyleNo,
                                                   TRVTextDrawStates DrawState, bool& DoDefault)>;
using TRVDrawStyleTextEvent = std::function<void(
    TRVStyle* Sender, const std::string& s, TCanvas& Canvas, int32_t StyleNo, int32_t SpaceBefore, int32_t Left,
    int32_t Top, int32_t Width, int32_t Height, TRVTextDrawStates DrawState, bool& DoDefault)>;
using TRVStyleHoverSensitiveEvent = std::function<void(const TRVStyle* Sender, int32_t StyleNo, bool& Sensitive)>;
using TRVDrawTextBackEvent =
    std::function<void(TRVStyle* Sender, TCanvas& Canvas, int32_t StyleNo, int32_t Left, int32_t Top, int32_t Width,
                       int32_t Height, TRVTextDrawStates DrawState, bool& DoDefault)>;
using TRVDrawCheckpointEvent =
    std::function<void(TRVStyle* Sender, TCanvas& Canvas, int32_t X, int32_t Y, int32_t ItemNo, int32_t XShift,
                       bool RaiseEvent, TObject* Control, bool& DoDefault)>;
using TRVDrawPageBreakEvent = std::function<void(TRVStyle* Sender, TCanvas& Canvas, int32_t Y, int32_t XShift,
                                                 TRVPageBreakType PageBreakType, TObject* Control, bool& DoDefault)>;
using TRVDrawParaRectEvent =
    std::function<void(TRVStyle* Sender, TCanvas& Canvas, int32_t ParaNo, const TRect& ARect, bool& DoDefault)>;

class TRVStyle : public TPersistent {
 public:
  // Six text styles and two paragraph styles, no list styles, no templates.
  TRVStyle();
  ~TRVStyle() override;
  TRVStyle(const TRVStyle&) = delete;
  TRVStyle& operator=(const TRVStyle&) = delete;
  std::string ClassName() const override { return "TRVStyle"; }

  // The item classes of the collections; a descendant sheet may return its own. (They are
  // asked for every new item, so a descendant's classes hold for items made after its
  // construction.)
  virtual std::unique_ptr<TFontInfo> CreateTextStyle() const { return std::make_unique<TFontInfo>(); }
  virtual std::unique_ptr<TParaInfo> CreateParaStyle() const { return std::make_unique<TParaInfo>(); }
  virtual std::unique_ptr<TRVListInfo> CreateListStyle() const { return std::make_unique<TRVListInfo>(); }

  TFontInfos& TextStyles() { return *TextStyles_; }
  const TFontInfos& TextStyles() const { return *TextStyles_; }
  TParaInfos& ParaStyles() { return *ParaStyles_; }
  const TParaInfos& ParaStyles() const { return *ParaStyles_; }
  TRVListInfos& ListStyles() { return *ListStyles_; }
  const TRVListInfos& ListStyles() const { return *ListStyles_; }
  // Copy the given collection (nothing when it is the sheet's own).
  void SetTextStyles(const TFontInfos& Value);
  void SetParaStyles(const TParaInfos& Value);
  void SetListStyles(const TRVListInfos& Value);

  // The picture drawn for pictures that cannot be shown.
  const TGraphic& GetInvalidPicture() const;

  // An image list goes away: list levels drop their references to it.
  void ImageListRemoved(const TCustomImageList* ImageList) { ListStyles_->ImageListRemoved(ImageList); }

  // Drawing; each fires its event first and draws by default only when no handler is
  // assigned or the handler left DoDefault true.
  void ApplyStyle(TCanvas& Canvas, int32_t StyleNo, TRVBiDiMode DefBiDiMode, bool UseStylePPI);
  void ApplyStyleColor(TCanvas& Canvas, int32_t StyleNo, TRVTextDrawStates DrawState, bool Printing,
                       TRVColorMode ColorMode);
  void DrawStyleText(const std::string& s, TCanvas& Canvas, int32_t ItemNo, int32_t OffsetInItem, int32_t StyleNo,
                     TCustomRVData* RVData, int32_t SpaceBefore, int32_t Left, int32_t Top, int32_t Width,
                     int32_t Height, TRVTextDrawStates DrawState, bool Printing, bool FitToWidth,
                     TRVColorMode ColorMode, TRVBiDiMode DefBiDiMode);
  // Whether text of style StyleNo is drawn otherwise under the mouse (a hover colour).
  bool StyleHoverSensitive(int32_t StyleNo) const;
  void DrawTextBack(TCanvas& Canvas, int32_t ItemNo, int32_t StyleNo, TCustomRVData* RVData, int32_t Left, int32_t Top,
                    int32_t Width, int32_t Height, TRVTextDrawStates DrawState);
  void DrawCheckpoint(TCanvas& Canvas, int32_t X, int32_t Y, int32_t Left, int32_t Width, TCustomRVData* RVData,
                      int32_t ItemNo, int32_t XShift, bool RaiseEvent, TObject* Control);
  // ControlClientWidth is the client width of Control, which the line runs to.
  void DrawPageBreak(TCanvas& Canvas, int32_t Y, int32_t XShift, TRVPageBreakType PageBreakType, TObject* Control,
                     int32_t ControlClientWidth);
  void DrawParaBack(TCanvas& Canvas, int32_t ParaNo, const TRect& Rect, bool Printing, TRVColorMode ColorMode);

  TColor GetHoverColor(TColor Color) const { return Color == clNone ? HoverColor : Color; }

  // The next tab stop after X (device pixels) in a paragraph of style ParaNo.
  void GetNextTab(int32_t ParaNo, int32_t X, const TRVScreenDeviceRes& Res, int32_t& Position, std::string& Leader,
                  TRVTabAlign& Align, TRVBiDiMode BiDiMode, int32_t LeftIndent, int32_t RightIndent) const;

  // The whole sheet as CSS.
  void SaveCSSToStream(TStream& Stream, TRVSaveCSSOptions Options) const;

  // Editing and display settings.
  int32_t SpacesInTab = 0;
  int32_t DefTabWidth = 48;
  TCursor JumpCursor = crJump;
  TCursor LineSelectCursor = crRVFlipArrow;
  bool FullRedraw = false;
  bool UseSound = true;
  TColor Color = clWindow;
  TColor HoverColor = clNone;
  TColor CurrentItemColor = clNone;
  TColor SelColor = clHighlight;
  TColor SelTextColor = clHighlightText;
  TColor InactiveSelColor = clHighlight;
  TColor InactiveSelTextColor = clHighlightText;
  TColor CheckpointColor = clGreen;
  TColor CheckpointEvColor = clLime;
  TColor PageBreakColor = clBtnShadow;
  TColor SoftPageBreakColor = clBtnFace;
  TColor LiveSpellingColor = clRed;
  TRVSelectionMode SelectionMode = rvsmWord;
  TRVSelectionStyle SelectionStyle = rvssItems;
  int32_t DefUnicodeStyle = -1;
  // Code page of 8-bit text whose style has no charset of its own (0: the system's).
  unsigned DefCodePage = 0;

  TRVApplyStyleEvent OnApplyStyle;
  TRVApplyStyleColorEvent OnApplyStyleColor;
  TRVDrawStyleTextEvent OnDrawStyleText;
  TRVStyleHoverSensitiveEvent OnStyleHoverSensitive;
  TRVDrawTextBackEvent OnDrawTextBack;
  TRVDrawCheckpointEvent OnDrawCheckpoint;
  TRVDrawPageBreakEvent OnDrawPageBreak;
  TRVDrawParaRectEvent OnDrawParaBack;

  // Valid only inside OnDrawStyleText, OnDrawTextBack and OnDrawCheckpoint.
  TCustomRVData* DrawnRVData = nullptr;
  int32_t DrawnItemNo = -1;
  int32_t DrawnOffsetInItem = 0;

 private:
  void ResetTextStyles();
  void ResetParaStyles();

  std::unique_ptr<TFontInfos> TextStyles_;
  std::unique_ptr<TParaInfos> ParaStyles_;
  std::unique_ptr<TRVListInfos> ListStyles_;
  mutable std::shared_ptr<TGraphic> InvalidPicture_;
};

}  // namespace quillamy
