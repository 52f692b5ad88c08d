// A stand-in for the layout's report helper: pages of "Page N" text, links reported where a
// test says, and a failure of the kind a test names on request.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/pdf_export.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/canvas.h"

namespace quillamy::test {

// Pages of "Page N" text; links reported where the test says.
class TStandInHelper : public TPdfReportHelper {
 public:
  struct TLink {
    int Page;
    TCustomRVData* Data;
    int ItemNo;
    TRect R;
  };
  void ShareDocument(TDocumentSession& Session) override { Shared = &Session; }
  void ReleaseDocument() override { ++Released; }
  void Init(TCanvas&, int Width) override { InitWidth = Width; }
  bool FormatNextPage(int Height) override {
    FormatHeight = Height;
    return ++Formatted < Pages;
  }
  int GetPagesCount() override { return Pages; }
  void DrawPage(int PageNo, TCanvas& Canvas, bool, int) override {
    if (PageNo == ThrowOnPage) {
      if (Fault) std::rethrow_exception(Fault);
      throw std::runtime_error("drawing failed");
    }
    Canvas.Font().SetName("Arial");
    Canvas.Font().SetHeight(-16);
    Canvas.TextOutW(0, 0, Utf8ToUtf16(Text + " " + std::to_string(PageNo)));
    for (const TLink& L : Links)
      if (L.Page == PageNo) OnDrawHyperlink(L.Data, L.ItemNo, L.R);
  }
  int Pages = 2, Formatted = 0, ThrowOnPage = 0, InitWidth = 0, FormatHeight = 0, Released = 0;
  // What drawing ThrowOnPage raises (a std::runtime_error when empty).
  std::exception_ptr Fault;
  TDocumentSession* Shared = nullptr;
  std::string Text = "Page";
  std::vector<TLink> Links;
};

}  // namespace quillamy::test
