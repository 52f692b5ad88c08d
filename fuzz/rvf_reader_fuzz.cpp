// The RVF reader with hostile input: it must answer true or false, never crash or hang, and
// a document loaded from the input must save again. Seeds (an option byte, then RVF with
// style records of every kind, tables): tests/data/rvf_reader_fuzz.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/engine_registration.h"
#include "model/rv_background.h"
#include "model/rv_data.h"
#include "model/rv_layout_info.h"
#include "model/rv_marker_list.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"
#include "platform/host/headless_control.h"
#include "tables/rv_table_item.h"

namespace {

using namespace quillamy;

class TFuzzData : public TCustomRVData {
 public:
  TFuzzData(TRVStyle* Style, TRVOptions Options) : Style_(Style), Options_(Options) {}
  TRVOptions GetOptions() const override { return Options_; }
  TRVStyle* GetRVStyle() const override { return Style_; }
  TRVFOptions GetRVFOptions() const override { return RVFOptions; }
  TRVFReaderStyleMode GetRVFTextStylesReadMode() const override { return TextMode; }
  TRVFReaderStyleMode GetRVFParaStylesReadMode() const override { return ParaMode; }
  void SetRVFOptions(TRVFOptions Value) override { RVFOptions = Value; }
  TStringList* GetDocProperties() override { return &Props; }
  uint16_t GetFlags() const override { return 0x0100; }
  void SetFlags(uint16_t) override {}
  void DoURLNeeded(int, std::string&) override {}
  void DoControlAction(TRVControlAction, int, TControl*&) override {}
  TRVMarkerList* GetMarkers(bool AllowCreate) override { return Markers_.Get(AllowCreate, &Prev_); }
  void DestroyMarkers() override { Markers_.Destroy(); }
  TRVMarkerList* GetPrevMarkers() override { return &Prev_; }
  TRVFOptions RVFOptions = 0;
  TRVFReaderStyleMode TextMode = rvf_sInsertMerge, ParaMode = rvf_sInsertMerge;
  TStringList Props;

 private:
  TRVStyle* Style_;
  TRVOptions Options_;
  TRVMarkerList Prev_;
  TRVRootMarkers Markers_;
};

TRVFReaderStyleMode ModeOf(uint8_t Bits) {
  return Bits == 1 ? rvf_sInsertMap : Bits == 2 ? rvf_sIgnore : rvf_sInsertMerge;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  // The first byte picks the tag mode, the options, load or insert, and the style modes.
  // Controls of one allowed class, so their records are read too.
  static const bool Allowed = [] {
    RegisterControlClass("THeadlessControl", [] { return std::make_unique<THeadlessControl>(); });
    RegisterEngine();
    return true;
  }();
  (void)Allowed;
  TRVStyle Style;
  TFuzzData D(&Style, (Data[0] & 1) ? rvoTagsArePChars : 0);
  D.RVFOptions = rvfoLoadBack | rvfoLoadLayout | rvfoLoadDocProperties | rvfoSaveTextStyles | rvfoSaveParaStyles |
                 rvfoSavePicturesBody | rvfoSaveControlsBody | ((Data[0] & 2) ? rvfoConvUnknownStylesToZero : 0) |
                 ((Data[0] & 4) ? rvfoSaveBinary : 0) | ((Data[0] & 8) ? rvfoUseStyleNames : 0);
  D.TextMode = ModeOf((Data[0] >> 4) & 3);
  D.ParaMode = ModeOf((Data[0] >> 6) & 3);
  TMemoryStream M(std::string(reinterpret_cast<const char*>(Data + 1), Size - 1));
  TColor Color = clNone;
  TRVLayoutInfo Layout;
  TRVBackground Back(false);
  // Inserting (styles merged or mapped) when the style modes are not both the default.
  const bool Insert = (Data[0] & 0xF0) != 0;
  if (Insert) D.AddText("before", 0, 0);
  const bool Ok = Insert ? D.InsertRVFFromStream(M, D.GetItemCount(), Color, &Back, &Layout, false)
                         : D.LoadRVFFromStream(M, Color, &Back, &Layout);
  if (Ok) {
    TMemoryStream Out;
    if (!D.SaveRVFToStream(Out, false, Color, &Back, &Layout)) __builtin_trap();
  }
  return 0;
}
