#include "app/pdf_report_adapter.h"

#include <memory>

#include "app/document_session.h"
#include "app/pdf_export.h"
#include "layout/rv_report_helper.h"
#include "model/rv_style.h"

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
    V.ShareDocument(Session.Document(), Session.Style());
    // What the document's RVF would have told a copy: the editor's side margins, top and
    // bottom margins of 5, no text width limits, colour and background.
    V.LeftMargin = Session.LeftMargin;
    V.RightMargin = Session.RightMargin;
    V.TopMargin = V.BottomMargin = 5;
    V.MinTextWidth = V.MaxTextWidth = 0;
    V.BiDiMode = rvbdUnspecified;
    V.Color = Session.Color;
    V.Background.FreeImages();
    V.Background.Style = Session.Background.Style;
    if (const TGraphic* Image = Session.Background.GetImage())
      V.Background.AssignImageCopy(*Image, &V.RVData());
  }
  void ReleaseDocument() override { Helper_.GetViruZovi().StopSharing(); }
  void Init(TCanvas& Canvas, int Width) override { Helper_.Init(Canvas, Width); }
  bool FormatNextPage(int Height) override { return Helper_.FormatNextPage(Height); }
  int GetPagesCount() override { return Helper_.GetPagesCount(); }
  void DrawPage(int PageNo, TCanvas& Canvas, bool Preview, int Height) override {
    Helper_.DrawPage(PageNo, Canvas, Preview, Height);
  }

 private:
  TRVReportHelper Helper_;
};

}  // namespace

void RegisterLayoutReportHelper() {
  SetPdfReportHelperFactory([] { return std::make_unique<TLayoutPdfReportHelper>(); });
}

}  // namespace quillamy
