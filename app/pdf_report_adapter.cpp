#include "app/pdf_report_adapter.h"

#include <memory>

#include "app/document_session.h"
#include "app/pdf_export.h"
#include "layout/rv_document_face.h"
#include "layout/rv_report_helper.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "tables/rv_table_print.h"

namespace quillamy {

namespace {

class TLayoutPdfReportHelper : public TPdfReportHelper {
 public:
  TLayoutPdfReportHelper() {
    Helper_.GetViruZovi().RVFOptions = TDocumentSession::EditorRVFOptions;
    Helper_.OnDrawHyperlink = [this](TRVReportHelper*, TCustomRVData* RVData, int ItemNo, const TRect& R) {
      if (OnDrawHyperlink) OnDrawHyperlink(RVData, ItemNo, R);
    };
    Helper_.OnDrawCheckpoint = [this](TRVReportHelper*, TCustomRVData* RVData, int ItemNo, int X, int Y) {
      if (OnDrawCheckpoint) OnDrawCheckpoint(RVData, ItemNo, X, Y);
    };
  }
  void ShareDocument(TDocumentSession& Session) override {
    TReportViruZovi& V = Helper_.GetViruZovi();
    auto Shown = TRVDocumentFace::Of(&Session.Document());
    if (Shown && Shown->GetInplaceEditor()) {
      // A cell being edited holds its items in the cell's editor, not in the cell: the
      // document's RVF puts them back where they belong, so the pages are laid out from a copy.
      TMemoryStream Copy;
      Session.SaveRVFToStream(Copy);
      Copy.SetPosition(0);
      // The copy reads its styles into a sheet of its own: the document's stays as it is.
      CopyStyle_ = std::make_unique<TRVStyle>();
      CopyStyle_->SetTextStyles(Session.Style().TextStyles());
      CopyStyle_->SetParaStyles(Session.Style().ParaStyles());
      CopyStyle_->SetListStyles(Session.Style().ListStyles());
      V.Style = CopyStyle_.get();
      if (!V.LoadRVFFromStream(Copy)) throw EViruZoviError("The document could not be copied for publishing");
    } else {
      V.ShareDocument(Session.Document(), Session.Style());
    }
    // The session's margins are the page's (the pass leaves them outside the area it lays
    // out): the text begins and ends there, with no margins of the layout's own inside them.
    // No text width limits; the document's colour and background.
    V.LeftMargin = V.RightMargin = V.TopMargin = V.BottomMargin = 0;
    V.MinTextWidth = V.MaxTextWidth = 0;
    V.BiDiMode = rvbdUnspecified;
    V.Color = Session.Color();
    V.Background.FreeImages();
    V.Background.Style = Session.Background().Style;
    if (const TGraphic* Image = Session.Background().GetImage()) V.Background.AssignImageCopy(*Image, &V.RVData());
  }
  void ReleaseDocument() override {
    TReportViruZovi& V = Helper_.GetViruZovi();
    V.StopSharing();
    if (CopyStyle_) {
      V.RVData().ShareItemsOf(nullptr);  // the copy and its pages go before their style sheet
      V.Style = nullptr;
      CopyStyle_.reset();
    }
  }
  void Init(TCanvas& Canvas, int Width) override {
    Helper_.PrintableData().TableRoom = TableRoom;
    Helper_.PrintableData().LeftRoom = LeftRoom;
    Helper_.PrintableData().PictureHeight = PictureHeight;
    Helper_.Init(Canvas, Width);
  }
  bool FormatNextPage(int Height) override { return Helper_.FormatNextPage(Height); }
  int GetPagesCount() override { return Helper_.GetPagesCount(); }
  void DrawPage(int PageNo, TCanvas& Canvas, bool Preview, int Height) override {
    Helper_.DrawPage(PageNo, Canvas, Preview, Height);
  }
  bool CanDrawPagesAtOnce() override {
    // Handlers set by a caller may keep anything between calls.
    const TReportViruZovi& V = Helper_.GetViruZovi();
    const TRVStyle* S = V.Style;
    if (!S || S->OnApplyStyle || S->OnApplyStyleColor || S->OnDrawStyleText || S->OnDrawTextBack ||
        S->OnDrawCheckpoint || S->OnDrawPageBreak || S->OnDrawParaBack || Helper_.OnPrintComponent)
      return false;
    if (V.Background.Style != bsNoBitmap && V.Background.GetImage()) return false;
    return PagesDrawApart(Helper_.PrintableData());
  }
  std::vector<TRVShrunkTable> ShrunkTables() override { return FindShrunkTables(Helper_.PrintableData()); }

 private:
  std::unique_ptr<TRVStyle> CopyStyle_;
  TRVReportHelper Helper_;
};

}  // namespace

void RegisterLayoutReportHelper() {
  SetPdfReportHelperFactory([] { return std::make_unique<TLayoutPdfReportHelper>(); });
}

}  // namespace quillamy
