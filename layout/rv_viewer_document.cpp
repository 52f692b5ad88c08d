#include "layout/rv_viewer_document.h"

#include "layout/rv_viewer_data.h"
#include "model/rv_layout_info.h"
#include "platform/graphics/graphic.h"
#include "model/rv_rtf_reader_properties.h"
#include "platform/base/string_list.h"

namespace quillamy {

TRVViewerDocument::TRVViewerDocument() : DocProperties_(std::make_unique<TStringList>()) {}
TRVViewerDocument::~TRVViewerDocument() = default;

void TRVViewerDocument::AddItem(const std::string& Name, std::unique_ptr<TCustomRVItemInfo> Item) {
  GetRVData()->AddItem(Name, std::move(Item));
}
void TRVViewerDocument::AddTextTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag) {
  GetRVData()->AddTextTag(Text, StyleNo, ParaNo, Tag);
}
void TRVViewerDocument::AddText(const std::string& Text, int32_t StyleNo, int32_t ParaNo) {
  GetRVData()->AddText(Text, StyleNo, ParaNo);
}
void TRVViewerDocument::AddTextSamePara(const std::string& Text, int32_t StyleNo, const TRVTag& Tag) {
  GetRVData()->AddTextTag(Text, StyleNo, -1, Tag);
}
void TRVViewerDocument::AddAnsiTextTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag) {
  GetRVData()->AddAnsiTextTag(Text, StyleNo, ParaNo, Tag);
}
void TRVViewerDocument::SetAddAsParagraphs(bool Value) { GetRVData()->SetAddAsParagraphs(Value); }
int TRVViewerDocument::SetListMarker(int ItemNo, int32_t ListNo, int32_t ListLevel, int32_t StartFrom, int32_t ParaNo,
                                     bool UseStartFrom) {
  return GetRVData()->SetListMarker(ItemNo, ListNo, ListLevel, StartFrom, ParaNo, UseStartFrom);
}
int TRVViewerDocument::GetListMarkerInfo(int ItemNo, int32_t& ListNo, int32_t& ListLevel, int32_t& StartFrom,
                                         bool& UseStartFrom) {
  return GetRVData()->GetListMarkerInfo(ItemNo, ListNo, ListLevel, StartFrom, UseStartFrom);
}

int TRVViewerDocument::GetItemCount() { return GetRVData()->GetItemCount(); }
TCustomRVItemInfo* TRVViewerDocument::GetItem(int ItemNo) { return GetRVData()->GetItem(ItemNo); }
int TRVViewerDocument::GetItemNo(const TCustomRVItemInfo* Item) { return GetRVData()->GetItemNo(Item); }
int32_t TRVViewerDocument::GetItemStyle(int ItemNo) { return GetRVData()->GetItemStyle(ItemNo); }
const TRVTag& TRVViewerDocument::GetItemTag(int ItemNo) { return GetRVData()->GetItemTag(ItemNo); }
std::string TRVViewerDocument::GetItemText(int ItemNo) { return GetRVData()->GetItemTextA(ItemNo); }
bool TRVViewerDocument::IsFromNewLine(int ItemNo) { return GetRVData()->IsFromNewLine(ItemNo); }
bool TRVViewerDocument::IsParaStart(int ItemNo) { return GetRVData()->IsParaStart(ItemNo); }
bool TRVViewerDocument::GetPageBreakBefore(int ItemNo) { return GetRVData()->GetPageBreakBefore(ItemNo); }
int TRVViewerDocument::GetOffsBeforeItem(int ItemNo) { return GetRVData()->GetOffsBeforeItem(ItemNo); }
int TRVViewerDocument::GetOffsAfterItem(int ItemNo) { return GetRVData()->GetOffsAfterItem(ItemNo); }
bool TRVViewerDocument::GetItemExtraIntProperty(int ItemNo, TRVItemIntPropId PropId, int32_t& Value) {
  return GetRVData()->GetItemExtraIntProperty(ItemNo, PropId, Value);
}
bool TRVViewerDocument::GetItemExtraStrProperty(int ItemNo, TRVItemStrPropId PropId, std::string& Value) {
  return GetRVData()->GetItemExtraStrProperty(ItemNo, PropId, Value);
}
void TRVViewerDocument::DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles) {
  GetRVData()->DeleteUnusedStyles(TextStyles, ParaStyles, ListStyles);
}
int TRVViewerDocument::GetFirstJumpNo() { return GetRVData()->FirstJumpNo; }
void TRVViewerDocument::SetFirstJumpNo(int Value) { GetRVData()->FirstJumpNo = Value; }

void TRVViewerDocument::SelectAll() { GetRVData()->SelectAll(); }
void TRVViewerDocument::Deselect() { GetRVData()->Deselect(nullptr, true); }
bool TRVViewerDocument::SelectionExists() { return false; }
void TRVViewerDocument::GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs,
                                           bool Normalize) {
  GetRVData()->GetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, Normalize);
}
void TRVViewerDocument::SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs) {
  GetRVData()->StoreSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
}

bool TRVViewerDocument::LoadRVFFromStream(TStream& Stream) { (void)Stream; return false; }
bool TRVViewerDocument::LoadRVF(const std::filesystem::path& FileName) { (void)FileName; return false; }
bool TRVViewerDocument::SaveRVFToStream(TStream& Stream, bool SelectionOnly) { (void)Stream, (void)SelectionOnly; return false; }
bool TRVViewerDocument::SaveRVF(const std::filesystem::path& FileName, bool SelectionOnly) { (void)FileName, (void)SelectionOnly; return false; }
bool TRVViewerDocument::SaveRTFToStream(TStream& Stream, bool SelectionOnly) { (void)Stream, (void)SelectionOnly; return false; }
bool TRVViewerDocument::SaveRTF(const std::filesystem::path& FileName, bool SelectionOnly) { (void)FileName, (void)SelectionOnly; return false; }
bool TRVViewerDocument::LoadRTF(const std::filesystem::path& FileName) { (void)FileName; return false; }
bool TRVViewerDocument::SaveHTML(const std::filesystem::path& FileName, const std::string& Title,
                                 const std::string& ImagesPrefix, TRVSaveOptions Options) {
  (void)FileName, (void)Title, (void)ImagesPrefix, (void)Options;
  return false;
}
bool TRVViewerDocument::SaveHTMLEx(const std::filesystem::path& FileName, const std::string& Title,
                                   const std::string& ImagesPrefix, const std::string& ExtraStyles,
                                   const std::string& ExternalCSS, const std::string& CPPrefix,
                                   TRVSaveOptions Options) {
  (void)FileName, (void)Title, (void)ImagesPrefix, (void)ExtraStyles, (void)ExternalCSS, (void)CPPrefix, (void)Options;
  return false;
}
std::string TRVViewerDocument::SaveImageFile(const std::string& Path, TGraphic* Graphic) {
  (void)Path, (void)Graphic;
  return std::string();
}
bool TRVViewerDocument::LoadText(const std::filesystem::path& FileName, int32_t StyleNo, int32_t ParaNo, bool AsSingleParagraph) {
  (void)FileName, (void)StyleNo, (void)ParaNo, (void)AsSingleParagraph;
  return false;
}
bool TRVViewerDocument::LoadTextW(const std::filesystem::path& FileName, int32_t StyleNo, int32_t ParaNo, bool AsSingleParagraph) {
  (void)FileName, (void)StyleNo, (void)ParaNo, (void)AsSingleParagraph;
  return false;
}
bool TRVViewerDocument::SaveText(const std::filesystem::path& FileName, int LineWidth) { (void)FileName, (void)LineWidth; return false; }
bool TRVViewerDocument::SaveTextW(const std::filesystem::path& FileName, int LineWidth) { (void)FileName, (void)LineWidth; return false; }
bool TRVViewerDocument::SaveTextToStream(const std::string& Path, TStream& Stream, int LineWidth, bool SelectionOnly, bool TextOnly) {
  (void)Path, (void)Stream, (void)LineWidth, (void)SelectionOnly, (void)TextOnly;
  return false;
}
bool TRVViewerDocument::SaveTextToStreamW(const std::string& Path, TStream& Stream, int LineWidth, bool SelectionOnly, bool TextOnly) {
  (void)Path, (void)Stream, (void)LineWidth, (void)SelectionOnly, (void)TextOnly;
  return false;
}

void TRVViewerDocument::AssignDocumentEvents(const TRVViewerEvents& Source) { (void)Source; }

TRVRTFReaderProperties* TRVViewerDocument::GetRTFReadProperties() {
  if (!RTFReadProperties_) RTFReadProperties_ = CreateRTFReaderProperties();
  return RTFReadProperties_.get();
}
void TRVViewerDocument::SetRTFReadProperties(const TRVRTFReaderProperties* Value) {
  if (!Value) {
    RTFReadProperties_.reset();
    return;
  }
  if (TRVRTFReaderProperties* Own = GetRTFReadProperties()) Own->Assign(Value);
}

void TRVViewerDocument::ApplyLayoutInfo(const TRVLayoutInfo& Layout) { (void)Layout; }
void TRVViewerDocument::FillLayoutInfo(TRVLayoutInfo& Layout) { (void)Layout; }

}  // namespace quillamy
