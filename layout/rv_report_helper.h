// Reports: a document paginated onto any canvas page by page, without a printer. The caller
// loads the document into the helper's control, gives the page width once (Init) and the
// height of each page as it goes (FormatNextPage), then draws each page onto a canvas of the
// same resolution (DrawPage). Drawn hyperlinks and checkpoints are reported through events.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/rv_printable_data.h"
#include "model/rv_background.h"
#include "model/rv_marker_list.h"

namespace quillamy {

class TCustomRVPrint;
class TRVReportHelper;
class TReportViruZovi;
class TStream;
class TControl;
class TBitmap;

// Lets the application supply the picture of an embedded control being printed (ComponentImage
// starts null; left null, the control is printed without a picture).
using TRVPrintComponentEvent =
    std::function<void(TCustomRVPrint* Sender, TControl* PrintMe, std::unique_ptr<TBitmap>& ComponentImage)>;

// What the print component and the report helper share: the format counter, the ready flag
// and the settings kept by the printable data.
class TCustomRVPrint {
 public:
  TCustomRVPrint() = default;
  TCustomRVPrint(const TCustomRVPrint&) = delete;
  TCustomRVPrint& operator=(const TCustomRVPrint&) = delete;
  virtual ~TCustomRVPrint();
  virtual TCustomMainPtblRVData& PrintableData() = 0;

  int GetPagesCount() {
    DropStalePages();
    return PrintableData().Pages.Count();
  }
  bool GetReady() {
    DropStalePages();
    return Ready_;
  }
  // Test seam: the tests read state that the program keeps for its own use.
  int FormatCounter() const { return FormatCounter_; }
  // Changes whenever the pages may have changed: every format, and the drop of pages whose
  // items have changed since. Unlike the format counter it never comes round again, so a
  // picture of a page kept under this number is still that page.
  uint64_t GetPagesGeneration() {
    DropStalePages();
    return Generation_;
  }
  // Where the content ends on the last page (device pixels from that page's top).
  int32_t LastPageEnd() { return PrintableData().LastPageEnd; }
  TRVColorMode GetColorMode() { return PrintableData().ColorMode; }

  // Where page PageNo starts: its first item, the offset in it (before the draw item's first
  // character for text, 0 for another item), and -1 or, for a page that starts with a later
  // part of a split item, the position in the item that part starts at. Raises "Invalid page
  // number is specified for printing" outside the pagination.
  void GetFirstItemOnPage(int PageNo, int& ItemNo, int& OffsetInItem, int& PartInfo);
  // Page PageNo scaled into PreviewRect (any aspect: the whole page is stretched to it) over a
  // white fill; only the fill for a page outside the pagination. The canvas's mapping comes
  // back to MM_TEXT with its viewport origin at (0, 0).
  void DrawPreview(int PageNo, TCanvas& Canvas, const TRect& PreviewRect);
  // The print area of page PageNo (its left offset mirrored on even pages) scaled into
  // PreviewRect, drawn with the canvas's pen and brush.
  void DrawMarginsRect(TCanvas& Canvas, const TRect& PreviewRect, int PageNo);
  // The whole page in screen pixels.
  int32_t GetScreenPageWidth();
  int32_t GetScreenPageHeight();

  // Fires OnPrintComponent for the printable data; false when it is not assigned.
  bool PrintComponent(TControl* PrintMe, std::unique_ptr<TBitmap>& ComponentImage) {
    if (!OnPrintComponent) return false;
    OnPrintComponent(this, PrintMe, ComponentImage);
    return true;
  }

  // Notice runs once when the component is destroyed (a preview showing its pages lets go of
  // it); a watcher that goes first takes its notice back.
  void AddFreeNotification(const TObject* Watcher, std::function<void()> Notice);
  void RemoveFreeNotification(const TObject* Watcher);

  bool PreviewCorrection = true;
  TRVPrintComponentEvent OnPrintComponent;

 protected:
  // The printable control's client size in device pixels of the formatting.
  virtual int32_t ClientWidth() = 0;
  virtual int32_t ClientHeight() = 0;
  // The whole page in device pixels of the formatting.
  int32_t FullPageWidth();
  int32_t FullPageHeight();
  // Every format takes the next number, 0..9999 round; pages made under another number are
  // stale.
  void AdvanceFormatCounter() {
    FormatCounter_ = (FormatCounter_ + 1) % 10000;
    ++Generation_;
  }
  // The pages are made for the items as they stand now.
  void NoteLayout();
  // Pages made for items that have changed since (the document edited, another document
  // loaded) are dropped: drawing them would show an old text or reach items that are gone.
  void DropStalePages();
  bool Ready_ = false;
  int FormatCounter_ = 0;
  uint64_t Generation_ = 0;

 private:
  const TRVItemList* LayoutItems_ = nullptr;
  uint64_t LayoutVersion_ = 0;
  std::vector<std::pair<const TObject*, std::function<void()>>> FreeNotices_;
};

// The report's data: owns its items, or shares those of another document, answers for the
// control, reports drawn hyperlinks and checkpoints to the helper.
class TReportRVData : public TCustomMainPtblRVData {
 public:
  explicit TReportRVData(TReportViruZovi& Control) : Control_(Control) {}
  ~TReportRVData() override;
  std::string ClassName() const override { return "TReportRVData"; }
  bool SharesItems() const override { return Source_ != nullptr; }
  // Lays out Source's items from now on (null: the data's own items again, empty).
  void ShareItemsOf(TCustomRVData* Source);

  TRVStyle* GetRVStyle() const override;
  TRVOptions GetOptions() const override;
  void SetOptions(TRVOptions Value) override;
  TRVFOptions GetRVFOptions() const override;
  void SetRVFOptions(TRVFOptions Value) override;
  TRVFWarnings GetRVFWarnings() const override { return Warnings_; }
  void SetRVFWarnings(TRVFWarnings Value) override { Warnings_ = Value; }
  uint16_t GetFlags() const override;
  void SetFlags(uint16_t Value) override;
  TRVBiDiMode GetBiDiMode() const override;
  std::string GetDelimiters() const override;
  TRVRTFOptions GetRTFOptions() const override;
  void SetRTFOptions(TRVRTFOptions Value) override;
  TRVRTFReaderProperties* GetRTFReadProperties() override;
  TRVFReaderStyleMode GetRVFTextStylesReadMode() const override;
  TRVFReaderStyleMode GetRVFParaStylesReadMode() const override;
  bool IsMainDocumentData() const override { return true; }
  // The control's document events (none assigned: nothing happens).
  void DoURLNeeded(int Id, std::string& URL) override;
  void DoControlAction(TRVControlAction ControlAction, int ItemNo, TControl*& Control) override;
  void DoRVFPictureNeeded(const std::string& Name, const TRVTag& Tag, std::unique_ptr<TGraphic>& Graphic) override;
  void DoRVFControlNeeded(const std::string& Name, const TRVTag& Tag, std::unique_ptr<TControl>& Control) override;
  TCustomImageList* DoRVFImageListNeeded(int ImageListTag) override;
  void DoHTMLSaveImage(TCustomRVData* RVData, int ItemNo, const std::string& Path, TColor BackgroundColor,
                       std::string& Location, bool& DoDefault) override;
  void DoSaveComponentToFile(const std::string& Path, TPersistent* SaveMe, TRVSaveFormat SaveFormat,
                             std::string& OutStr) override;
  // Hyperlink targets are the items' string tags, as in the editor; the control's hyperlink
  // events, when assigned, see (and may change) what that gives.
  void DoReadHyperlink(const std::string& Target, const std::string& Extras, TRVLoadFormat DocFormat, int32_t& StyleNo,
                       TRVTag& ItemTag, std::string& ItemName) override;
  void DoWriteHyperlink(int Id, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat, std::string& Target,
                        std::string& Extras) override;
  TRVMarkerList* GetMarkers(bool AllowCreate) override { return Markers_.Get(AllowCreate, GetPrevMarkers()); }
  void DestroyMarkers() override { Markers_.Destroy(); }

  int32_t GetAreaWidth() override { return AreaWidth_; }
  int32_t GetLeftMargin() override;
  int32_t GetRightMargin() override;
  int32_t GetTopMargin() override;
  int32_t GetBottomMargin() override;
  int32_t GetMinTextWidth() override;
  int32_t GetMaxTextWidth() override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  // Pages are given their heights one by one: pictures are fitted to pages only when the caller
  // has said how high they are (PictureHeight).
  bool GetPictureArea(int32_t& Width, int32_t& Height) override;
  void SetDocumentAreaSize(int32_t Width, int32_t Height, bool) override {
    AreaWidth_ = Width;
    AreaHeight_ = Height;
  }
  void AdjustVScrollUnits() override {}
  void ScrollTo(int32_t, bool) override {}
  void HScrollTo(int32_t) override {}
  int32_t GetVSmallStep() override { return 10; }
  TCanvas* GetCanvas() override { return FormattingCanvas; }
  TColor GetColor() override;

  TRVBackground* GetPageBackground() override;
  TCustomRVData* GetSourceRVDataForPrinting() override { return Source_ ? Source_ : this; }
  bool UseCustomPixelsPerInch() override { return true; }
  void DoDrawHyperlink(TCustomRVData* RVData, int ItemNo, const TRect& R) override;
  void DoDrawCheckpoint(TCustomRVData* RVData, int ItemNo, int X, int Y) override;
  bool DoPrintComponent(TControl* PrintMe, std::unique_ptr<TBitmap>& Image) override;

  // The height of the page drawn last; 0 until the first DrawPage. While the helper draws a page
  // on a thread, GetHeight answers that page's height there (pages may be drawn side by side).
  std::atomic<int32_t> PageHeight{0};

 private:
  TReportViruZovi& Control_;
  TCustomRVData* Source_ = nullptr;
  TRVRootMarkers Markers_;
  TRVFWarnings Warnings_ = 0;
  int32_t AreaWidth_ = 0;
  int32_t AreaHeight_ = 0;
};

// The report's hidden control: the document, its style sheet (not owned), margins (screen
// pixels), colour and background, options.
class TReportViruZovi {
 public:
  explicit TReportViruZovi(TRVReportHelper& Owner);
  ~TReportViruZovi();
  TReportViruZovi(const TReportViruZovi&) = delete;
  TReportViruZovi& operator=(const TReportViruZovi&) = delete;

  TReportRVData& RVData() { return *Data_; }
  TRVReportHelper& Owner() { return Owner_; }
  // Replaces the document by RVF (styles, background and layout block as the stream has them);
  // false when the stream is not readable RVF.
  [[nodiscard]] bool LoadRVFFromStream(TStream& Stream);
  // Replaces the document by Source's own items, laid out and paginated here without a copy:
  // Source's layout (draw items, cell layouts) is neither used nor changed, as the pages are
  // made of print records of the helper's own. Style is set to Style. Source and Style must
  // stay, unchanged, for as long as the helper's pages are formatted or drawn; the margins,
  // colour and background are the caller's to set.
  void ShareDocument(TCustomRVData& Source, TRVStyle& SourceStyle);
  // Lets go of a shared document and its pages (the style sheet too): empty again.
  void StopSharing();

  // The reader properties RTF is loaded with, made when first asked for.
  TRVRTFReaderProperties* GetRTFReadProperties();

  std::string Name = "ViruZovi";
  TRVStyle* Style = nullptr;
  // Word delimiters, RTF options and how styles of loaded RVF join the style sheet: as a
  // viewer's.
  std::string Delimiters;
  TRVRTFOptions RTFOptions = 0;
  TRVFReaderStyleMode RVFTextStylesReadMode = rvf_sInsertMerge;
  TRVFReaderStyleMode RVFParaStylesReadMode = rvf_sInsertMerge;
  TColor Color = clNone;
  TRVBackground Background{false};
  TRVBiDiMode BiDiMode = rvbdUnspecified;
  int32_t LeftMargin = 5;
  int32_t RightMargin = 5;
  int32_t TopMargin = 0;
  int32_t BottomMargin = 0;
  int32_t MinTextWidth = 0;
  int32_t MaxTextWidth = 0;
  TRVOptions Options = rvoTagsArePChars;
  TRVFOptions RVFOptions = 0;
  // Printing layout and measurement, fonts at the style sheet's resolution, items owned.
  uint16_t Flags = rvflTrim | rvflPrintingLayout | rvflPrintingMeasure | rvflRoot | rvflCanUseStylePPI;
  // Client size in device pixels of the report canvas.
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;

  // The document's reading and saving events; Sender is this control.
  std::function<void(TReportViruZovi* Sender, TRVControlAction ControlAction, int ItemNo, TControl*& Control)>
      OnControlAction;
  std::function<void(TReportViruZovi* Sender, TCustomRVData* RVData, int ItemNo, const std::string& Path,
                     TColor BackgroundColor, std::string& Location, bool& DoDefault)>
      OnHTMLSaveImage;
  std::function<void(TReportViruZovi* Sender, int ImageListTag, TCustomImageList*& ImageList)> OnRVFImageListNeeded;
  std::function<void(TReportViruZovi* Sender, const std::string& Name, const TRVTag& Tag,
                     std::unique_ptr<TControl>& Control)>
      OnRVFControlNeeded;
  std::function<void(TReportViruZovi* Sender, const std::string& Name, const TRVTag& Tag,
                     std::unique_ptr<TGraphic>& Graphic)>
      OnRVFPictureNeeded;
  std::function<void(TReportViruZovi* Sender, const std::string& Path, TPersistent* SaveMe, TRVSaveFormat SaveFormat,
                     std::string& OutStr)>
      OnSaveComponentToFile;
  std::function<void(TReportViruZovi* Sender, int Id, std::string& URL)> OnURLNeeded;
  std::function<void(TReportViruZovi* Sender, const std::string& Target, const std::string& Extras,
                     TRVLoadFormat DocFormat, int32_t& StyleNo, TRVTag& ItemTag, std::string& ItemName)>
      OnReadHyperlink;
  std::function<void(TReportViruZovi* Sender, int Id, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat,
                     std::string& Target, std::string& Extras)>
      OnWriteHyperlink;

 private:
  TRVReportHelper& Owner_;
  std::unique_ptr<TRVRTFReaderProperties> RTFReadProperties_;
  std::unique_ptr<TReportRVData> Data_;
};

class TRVReportHelper : public TCustomRVPrint {
 public:
  TRVReportHelper();
  ~TRVReportHelper() override;
  TCustomMainPtblRVData& PrintableData() override;
  TReportViruZovi& GetViruZovi() { return *ViruZovi_; }

  // Starts a report: lays the document out for a page Width device pixels wide on a device of
  // Canvas's resolution. The canvas is used only during the call.
  void Init(TCanvas& Canvas, int32_t Width);
  // Places the next page of PageHeight device pixels; false when nothing is left to place.
  bool FormatNextPage(int32_t PageHeight);
  // Draws page PageNo (from 1) of the last pagination on Canvas, which must have the
  // resolution of Init's canvas; nothing for a page number outside the pagination.
  void DrawPage(int PageNo, TCanvas& Canvas, bool Preview, int32_t PageHeight);

  std::function<void(TRVReportHelper* Sender, TCustomRVData* RVData, int ItemNo, const TRect& R)> OnDrawHyperlink;
  std::function<void(TRVReportHelper* Sender, TCustomRVData* RVData, int ItemNo, int X, int Y)> OnDrawCheckpoint;

 protected:
  int32_t ClientWidth() override { return ViruZovi_->ClientWidth; }
  int32_t ClientHeight() override { return ViruZovi_->ClientHeight; }

 private:
  std::unique_ptr<TReportViruZovi> ViruZovi_;
  TRVPaginationState State_;
};

}  // namespace quillamy
