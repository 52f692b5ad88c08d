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
    TReportViruZovi& V = Helper_.GetViruZovi();
    V.Style = &Style_;
    V.RVFOptions = TDocumentSession::EditorRVFOptions;
    Helper_.OnDrawHyperlink = [this](TRVReportHelper*, TCustomRVData* RVData, int ItemNo, const TRect& R) {
      if (OnDrawHyperlink) OnDrawHyperlink(RVData, ItemNo, R);
    };
    Helper_.OnDrawCheckpoint = [this](TRVReportHelper*, TCustomRVData* RVData, int ItemNo, int X, int Y) {
      if (OnDrawCheckpoint) OnDrawCheckpoint(RVData, ItemNo, X, Y);
    };
  }
  bool LoadRVFFromStream(TStream& Stream) override { return Helper_.GetViruZovi().LoadRVFFromStream(Stream); }
  void Init(TCanvas& Canvas, int Width) override { Helper_.Init(Canvas, Width); }
  bool FormatNextPage(int Height) override { return Helper_.FormatNextPage(Height); }
  int GetPagesCount() override { return Helper_.GetPagesCount(); }
  void DrawPage(int PageNo, TCanvas& Canvas, bool Preview, int Height) override {
    Helper_.DrawPage(PageNo, Canvas, Preview, Height);
  }

 private:
  // The sheet goes after the helper's document, whose items refer to it.
  TRVStyle Style_;
  TRVReportHelper Helper_;
};

}  // namespace

void RegisterLayoutReportHelper() {
  SetPdfReportHelperFactory([] { return std::make_unique<TLayoutPdfReportHelper>(); });
}

}  // namespace quillamy
