// Documents to import RTF into, and what tests read back from them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "import/rtf_reader_properties.h"
#include "model/rv_font_info.h"
#include "model/rv_style.h"
#include "platform/base/streams.h"
#include "tests/model/test_rv_data.h"

namespace quillamy::rtf_test {

inline const std::filesystem::path Data = std::filesystem::path(QUILLAMY_TEST_DATA) / "import" / "rtf";

// A document as the editor has it: mixed Unicode, styles added as needed.
class TImportData : public test::TTestRVData {
 public:
  explicit TImportData(TRVStyle* Style) : TTestRVData(Style) {}
  TRVRTFReaderProperties* GetRTFReadProperties() override { return Props.get(); }
  std::unique_ptr<TRVRTFReaderProperties> Props;
};

inline std::unique_ptr<TRVStyle> NewStyle() {
  auto S = std::make_unique<TRVStyle>();
  S->TextStyles().Clear();
  S->ParaStyles().Clear();
  S->TextStyles().Add()->Charset = ANSI_CHARSET;
  S->ParaStyles().Add();
  S->DefCodePage = 1252;
  return S;
}

inline TRVRTFReaderPropertiesImpl EditorOptions() {
  TRVRTFReaderPropertiesImpl P;
  P.UnicodeMode = rvruMixed;
  P.TextStyleMode = rvrsAddIfNeeded;
  P.ParaStyleMode = rvrsAddIfNeeded;
  return P;
}

inline int Load(TCustomRVData& D, const std::string& Rtf, TRVRTFReaderPropertiesImpl P = EditorOptions()) {
  TMemoryStream M(Rtf);
  int Index = D.GetItemCount();
  return P.InsertFromStream(M, &D, Index);
}

// The document's text, paragraphs separated by "\n", line breaks by "\r", pictures as "[pic]".
inline std::u16string DocText(TCustomRVData& D) {
  std::u16string S;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const auto* It = D.GetItem(I);
    if (I > 0 && It->StartsParagraph()) S += u"\n";
    if (It->GetLineBreakBefore()) S += u"\r";
    if (It->StyleNo == rvsPicture)
      S += u"[pic]";
    else if (It->StyleNo == rvsTab)
      S += u"\t";
    else if (It->StyleNo >= 0)
      S += D.GetItemTextW(I);
  }
  return S;
}

inline const TFontInfo& StyleOf(TCustomRVData& D, int ItemNo) {
  return *D.GetRVStyle()->TextStyles().Items(D.GetItem(ItemNo)->StyleNo);
}

inline int FindText(TCustomRVData& D, const std::u16string& T) {
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (D.GetItem(I)->StyleNo >= 0 && D.GetItemTextW(I).find(T) != std::u16string::npos) return I;
  return -1;
}

// The small red PNG picture as the hex digits of RTF picture data.
inline std::string PictureRtf(const char* File = "red.png") {
  const std::string Png = ReadFileBytes(Data / File);
  std::string Hex;
  static const char* H = "0123456789abcdef";
  for (unsigned char C : Png) {
    Hex += H[C >> 4];
    Hex += H[C & 15];
  }
  return Hex;
}

}  // namespace quillamy::rtf_test
