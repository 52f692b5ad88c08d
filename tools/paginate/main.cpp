// paginate: lays an RVF document out on pages of a given size and prints where each page
// starts.
//   paginate IN.rvf --width W --height H [--dpi D]
// W and H are the page's content size in device pixels of a measuring canvas of D dots per
// inch (96 by default); margins come from the document's layout when it has one.
#include <iostream>
#include <map>
#include <string>

#include "app/engine_registration.h"
#include "layout/rv_report_helper.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "platform/base/number_text.h"
#include "platform/graphics/measuring_canvas.h"
#include "tables/rv_table_item.h"
#include "tools/report_document.h"
#include "tools/tool_help.h"

namespace quillamy {
namespace {

int Fail(const std::string& Message) {
  std::cerr << "paginate: " << Message << "\n";
  return 1;
}

int Main(int Argc, char** Argv) {
  RegisterEngine();
  const std::string Usage = "usage: paginate IN.rvf --width W --height H [--dpi D]";
  if (Argc != 6 && Argc != 8) return Fail(Usage);
  std::map<std::string, int> Values = {{"--width", -1}, {"--height", -1}, {"--dpi", 96}};
  for (int I = 2; I + 1 < Argc; I += 2) {
    auto It = Values.find(Argv[I]);
    if (It == Values.end()) return Fail(Usage);
    const std::string V = Argv[I + 1];
    const std::optional<int> N =
        V.size() > 6 || V.find_first_not_of("0123456789") != std::string::npos ? std::nullopt : TryParseNumber<int>(V);
    if (!N || *N < 1) return Fail("bad value for " + It->first + ": " + V);
    It->second = *N;
  }
  if (Values["--width"] < 0 || Values["--height"] < 0) return Fail(Usage);
  const int Dpi = Values["--dpi"];
  if (Dpi < 24 || Dpi > 4800) return Fail("the resolution must be 24 to 4800 dpi");
  TRVStyle Style;
  TRVReportHelper Helper;
  TReportViruZovi& V = Helper.GetViruZovi();
  if (const std::string Error = LoadReportDocument(Helper, Style, Argv[1]); !Error.empty()) return Fail(Error);
  TMeasuringCanvas Canvas(TDeviceCaps::ForResolution(Dpi));
  try {
    Helper.Init(Canvas, Values["--width"]);
    while (Helper.FormatNextPage(Values["--height"])) {
    }
  } catch (const std::exception& E) {
    return Fail(std::string("cannot paginate ") + Argv[1] + ": " + E.what());
  }
  TReportRVData& Data = V.RVData();
  std::cout << "pages " << Helper.GetPagesCount() << " last page ends at " << Helper.LastPageEnd() << "\n";
  std::cout << "page: draw item part item offset start-y\n";
  for (int P = 0; P < Data.Pages.Count(); ++P) {
    const TRVPageInfo& Page = Data.Pages[P];
    int ItemNo = 0, Offset = 0;
    Data.DrawItemToItem(Page.StartDrawItemNo, Data.GetOffsBeforeDrawItem(Page.StartDrawItemNo), ItemNo, Offset);
    std::cout << P + 1 << ": " << Page.StartDrawItemNo << " " << Page.StartPart << " " << ItemNo << " " << Offset << " "
              << Page.StartY << "\n";
  }
  return 0;
}

}  // namespace
}  // namespace quillamy

int main(int Argc, char** Argv) {
  if (quillamy::AnswersHelp(Argc, Argv, "usage: paginate IN.rvf --width W --height H [--dpi D]")) return 0;
  return quillamy::Main(Argc, Argv);
}
