/*
 * Forwards a viewer's document calls to the root data it gets from GetRVData, asked afresh on each
 * call, and adds the control's own settings where a format needs them. An RVF load passes colour,
 * background and a layout block to the reader, then puts the results back into the control; an RVF
 * save gathers the same values first. The HTML exports leave their prefix, options and picture
 * counter in members, which SaveImageFile reads for pictures written beside the page. RTF reader
 * properties are created on demand and kept here.
 */
#include "layout/rv_viewer_document.h"

#include "layout/rv_viewer_data.h"
#include "model/rv_layout_info.h"
#include "model/rv_rtf_reader_properties.h"
#include "platform/base/string_list.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

// The list is created here and not replaced later, so DocProperties() can dereference it without a
// check. GetRVData is still pure virtual at this point and must not be called from this
// constructor or the destructor.
TRVViewerDocument::TRVViewerDocument() : DocProperties_(std::make_unique<TStringList>()) {}
// Defined here because the unique_ptr members need the complete reader-properties and string-list
// types to delete them, and the header only has forward declarations.
TRVViewerDocument::~TRVViewerDocument() = default;

void TRVViewerDocument::AddItem(const std::string& Name, std::unique_ptr<TCustomRVItemInfo> Item) {
  // Ownership goes to the data with the move. Item must not be used afterwards; the document's
  // copy is reached through GetItem.
  GetRVData()->AddItem(Name, std::move(Item));
}
void TRVViewerDocument::AddTextTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag) {
  GetRVData()->AddTextTag(Text, StyleNo, ParaNo, Tag);
}
void TRVViewerDocument::AddText(const std::string& Text, int32_t StyleNo, int32_t ParaNo) {
  GetRVData()->AddText(Text, StyleNo, ParaNo);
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
// Reads the field itself, not the data's virtual GetFirstJumpNo, so an override in a derived data
// class has no effect here.
int TRVViewerDocument::GetFirstJumpNo() { return GetRVData()->FirstJumpNo; }

void TRVViewerDocument::SelectAll() { GetRVData()->SelectAll(); }
void TRVViewerDocument::Deselect() { GetRVData()->Deselect(nullptr, true); }
bool TRVViewerDocument::SelectionExists() { return GetRVData()->SelectionExists(); }
std::string TRVViewerDocument::GetSelectedText() { return GetRVData()->GetSelectedText(false); }
TGraphic* TRVViewerDocument::GetSelectedImage() { return GetRVData()->GetSelectedImage(); }
void TRVViewerDocument::GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs,
                                           bool Normalize) {
  GetRVData()->GetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, Normalize);
}
void TRVViewerDocument::SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs) {
  GetRVData()->StoreSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
}

bool TRVViewerDocument::LoadRVFFromStream(TStream& Stream) {
  // The property, not the colour painted: a viewer using its style sheet's colour keeps doing
  // so when the file stores none.
  TColor Color = GetColorProperty();
  TRVLayoutInfo Layout;
  const bool Ok = GetRVData()->LoadRVFFromStream(Stream, Color, GetBackground(), &Layout);
  // Without a layout block in the stream the control keeps its margins, widths and direction;
  // applying Layout anyway would overwrite them with the block's initial values. The test is on
  // WasRead, not Ok, so a block read before a failed load is still applied.
  if (Layout.WasRead) ApplyLayoutInfo(Layout);
  SetColor(Color);
  // The reader was given the control's background object to fill directly, so the control has to
  // be told that it may have changed. Like SetColor, this also runs when the load failed.
  BackgroundChanged();
  return Ok;
}

bool TRVViewerDocument::LoadRVF(const std::filesystem::path& FileName) {
  // The property, not the colour painted: a viewer using its style sheet's colour keeps doing
  // so when the file stores none.
  TColor Color = GetColorProperty();
  TRVLayoutInfo Layout;
  const bool Ok = GetRVData()->LoadRVF(FileName, Color, GetBackground(), &Layout);
  // Same sequence as the stream version: layout only if a block was read, then colour and
  // background whatever the result. Keep the two in step.
  if (Layout.WasRead) ApplyLayoutInfo(Layout);
  SetColor(Color);
  BackgroundChanged();
  return Ok;
}

// The saving half of ApplyLayoutInfo: the same seven values are read here and set there. A value
// added to one must be added to the other, or it will be lost between saving and loading.
void TRVViewerDocument::FillLayoutInfo(TRVLayoutInfo& Layout) {
  Layout.LeftMargin = GetLeftMargin();
  Layout.RightMargin = GetRightMargin();
  Layout.TopMargin = GetTopMargin();
  Layout.BottomMargin = GetBottomMargin();
  Layout.MinTextWidth = GetMinTextWidth();
  Layout.MaxTextWidth = GetMaxTextWidth();
  Layout.BiDiMode = GetBiDiMode();
}

bool TRVViewerDocument::SaveRVFToStream(TStream& Stream, bool SelectionOnly) {
  TRVLayoutInfo Layout;
  FillLayoutInfo(Layout);
  // Stores the colour property, matching what the loaders start from. Storing the painted colour
  // would turn a colour taken from the style sheet into the viewer's own on the next load.
  return GetRVData()->SaveRVFToStream(Stream, SelectionOnly, GetColorProperty(), GetBackground(), &Layout);
}

bool TRVViewerDocument::SaveRVF(const std::filesystem::path& FileName, bool SelectionOnly) {
  TRVLayoutInfo Layout;
  FillLayoutInfo(Layout);
  return GetRVData()->SaveRVF(FileName, SelectionOnly, GetColorProperty(), GetBackground(), &Layout);
}

bool TRVViewerDocument::SaveRTFToStream(TStream& Stream, bool SelectionOnly) {
  // RTF gets GetColor, the colour in effect, where RVF gets the property.
  return GetRVData()->SaveRTFToStream(Stream, std::string(), SelectionOnly, 0, GetColor(), GetBackground(), nullptr,
                                      nullptr, nullptr, nullptr, nullptr, 0);
}

bool TRVViewerDocument::SaveRTF(const std::filesystem::path& FileName, bool SelectionOnly) {
  return GetRVData()->SaveRTF(FileName, SelectionOnly, GetColor(), GetBackground());
}

bool TRVViewerDocument::LoadRTF(const std::filesystem::path& FileName) {
  // Called only for its side effect: the properties object exists before reading starts, even if
  // nobody has asked for it yet.
  GetRTFReadProperties();
  // The reader returns a code in which zero means success, turned here into True.
  return GetRVData()->LoadRTF(FileName) == 0;
}

bool TRVViewerDocument::SaveHTML(const std::filesystem::path& FileName, const std::string& Title,
                                 const std::string& ImagesPrefix, TRVSaveOptions Options) {
  // The export state is set before the data starts writing, so that a SaveImageFile call made
  // during the export sees this file's prefix, options and colour. It is not reset afterwards and
  // stays until the next export.
  HTMLImagesPrefix = ImagesPrefix;
  HTMLSaveOptions = Options;
  HTMLBackColor = GetRVData()->GetColor();
  // Each export starts counting its pictures from zero again.
  ImageCounter = 0;
  return GetRVData()->SaveHTML(FileName, Title, ImagesPrefix, Options, GetColor(), ImageCounter, GetLeftMargin(),
                               GetTopMargin(), GetRightMargin(), GetBottomMargin(), GetBackground());
}

bool TRVViewerDocument::SaveHTMLEx(const std::filesystem::path& FileName, const std::string& Title,
                                   const std::string& ImagesPrefix, const std::string& ExtraStyles,
                                   const std::string& ExternalCSS, const std::string& CPPrefix,
                                   TRVSaveOptions Options) {
  HTMLImagesPrefix = ImagesPrefix;
  HTMLSaveOptions = Options;
  ImageCounter = 0;
  return GetRVData()->SaveHTMLEx(FileName, Title, ImagesPrefix, ExtraStyles, ExternalCSS, CPPrefix, Options,
                                 GetRVData()->GetColor(), HTMLBackColor, ImageCounter, GetLeftMargin(), GetTopMargin(),
                                 GetRightMargin(), GetBottomMargin(), GetBackground());
}

std::string TRVViewerDocument::SaveImageFile(const std::string& Path, TGraphic* Graphic) {
  // Uses the state of the latest export, so it belongs inside one. The mask test passes on a
  // single option: True if rvsoOverrideImages is set, whatever other bits are.
  return GetRVData()->SaveImageFile(rvsfHTML, HTMLImagesPrefix, Path, ImageCounter,
                                    (HTMLSaveOptions & rvsoOverrideImages) != 0, HTMLBackColor, Graphic);
}

bool TRVViewerDocument::LoadText(const std::filesystem::path& FileName, int32_t StyleNo, int32_t ParaNo,
                                 bool AsSingleParagraph) {
  return GetRVData()->LoadText(FileName, StyleNo, ParaNo, AsSingleParagraph);
}

bool TRVViewerDocument::LoadTextW(const std::filesystem::path& FileName, int32_t StyleNo, int32_t ParaNo,
                                  bool AsSingleParagraph) {
  return GetRVData()->LoadTextW(FileName, StyleNo, ParaNo, AsSingleParagraph);
}

bool TRVViewerDocument::SaveText(const std::filesystem::path& FileName, int LineWidth) {
  return GetRVData()->SaveText(FileName, LineWidth, false);
}

bool TRVViewerDocument::SaveTextW(const std::filesystem::path& FileName, int LineWidth) {
  // Shares the data's SaveText with the 8-bit version and differs only in the last argument,
  // whereas the two loaders call separate methods.
  return GetRVData()->SaveText(FileName, LineWidth, true);
}

bool TRVViewerDocument::SaveTextToStream(const std::string& Path, TStream& Stream, int LineWidth, bool SelectionOnly,
                                         bool TextOnly) {
  return GetRVData()->SaveTextToStream(Path, Stream, LineWidth, SelectionOnly, TextOnly, false, false);
}

// Each assignment replaces the handler, so one that is unset in Source is cleared here too. Events
// not listed keep their present handlers, and a new document event is copied only once it has a
// line here.
void TRVViewerDocument::AssignDocumentEvents(const TRVViewerEvents& Source) {
  OnSaveComponentToFile = Source.OnSaveComponentToFile;
  OnSaveItemToFile = Source.OnSaveItemToFile;
  OnURLNeeded = Source.OnURLNeeded;
  OnSelect = Source.OnSelect;
  OnImportPicture = Source.OnImportPicture;
  OnRVFPictureNeeded = Source.OnRVFPictureNeeded;
  OnRVFImageListNeeded = Source.OnRVFImageListNeeded;
  OnRVFControlNeeded = Source.OnRVFControlNeeded;
  OnJump = Source.OnJump;
  OnRVMouseMove = Source.OnRVMouseMove;
  OnCopy = Source.OnCopy;
  OnControlAction = Source.OnControlAction;
  OnItemAction = Source.OnItemAction;
  OnHTMLSaveImage = Source.OnHTMLSaveImage;
  OnSaveImage2 = Source.OnSaveImage2;
  OnItemHint = Source.OnItemHint;
  OnHTMLParagraphHook = Source.OnHTMLParagraphHook;
}

TRVRTFReaderProperties* TRVViewerDocument::GetRTFReadProperties() {
  // Created once and then reused. If the factory returns null, nothing is remembered and the next
  // call tries again.
  if (!RTFReadProperties_) RTFReadProperties_ = CreateRTFReaderProperties();
  return RTFReadProperties_.get();
}
void TRVViewerDocument::SetRTFReadProperties(const TRVRTFReaderProperties* Value) {
  if (!Value) {
    // Frees the object, so pointers obtained earlier from GetRTFReadProperties become invalid. The
    // next request makes a new one with initial settings.
    RTFReadProperties_.reset();
    return;
  }
  // Copies the settings into the viewer's own object, made now if needed; Value stays with the
  // caller. If no object could be made, the call does nothing.
  if (TRVRTFReaderProperties* Own = GetRTFReadProperties()) Own->Assign(Value);
}

void TRVViewerDocument::ApplyLayoutInfo(const TRVLayoutInfo& Layout) {
  // The order is left, top, right, bottom, unlike FillLayoutInfo, which goes left, right, top,
  // bottom. Margins of left 10, right 20, top 5 and bottom 15 are passed as 10, 5, 20, 15.
  SetMargins(Layout.LeftMargin, Layout.TopMargin, Layout.RightMargin, Layout.BottomMargin);
  SetMinTextWidth(Layout.MinTextWidth);
  SetMaxTextWidth(Layout.MaxTextWidth);
  SetBiDiMode(Layout.BiDiMode);
}

}  // namespace quillamy
