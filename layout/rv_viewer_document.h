// The document API of a viewer control: appending and reading items, the selection, loading
// and saving RVF, RTF, HTML and plain text with the control's colour, background and layout,
// the RTF reader properties and the HTML export state. The viewer control derives from it
// and supplies the owner operations; nothing here lays the document out (callers call
// Format after a change).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "layout/rv_viewer_owner.h"

namespace quillamy {

class TRVLayoutInfo;
class TStream;
class TViruZoviRVData;

class TRVViewerDocument : public TRVViewerOwner {
 public:
  TRVViewerDocument();
  ~TRVViewerDocument() override;

  // The control's root data.
  virtual TViruZoviRVData* GetRVData() = 0;

  // Appending (no layout; ParaNo -1 continues the current paragraph).
  void AddItem(const std::string& Name, std::unique_ptr<TCustomRVItemInfo> Item);
  void AddTextTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag);
  void AddText(const std::string& Text, int32_t StyleNo, int32_t ParaNo);
  void AddAnsiTextTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag);
  void SetAddAsParagraphs(bool Value);
  int SetListMarker(int ItemNo, int32_t ListNo, int32_t ListLevel, int32_t StartFrom, int32_t ParaNo,
                    bool UseStartFrom);
  int GetListMarkerInfo(int ItemNo, int32_t& ListNo, int32_t& ListLevel, int32_t& StartFrom, bool& UseStartFrom);

  // Items; a bad index raises "Item index is out of bounds".
  int GetItemCount();
  TCustomRVItemInfo* GetItem(int ItemNo);
  int GetItemNo(const TCustomRVItemInfo* Item);
  int32_t GetItemStyle(int ItemNo);
  const TRVTag& GetItemTag(int ItemNo);
  std::string GetItemText(int ItemNo);
  bool IsFromNewLine(int ItemNo);
  bool IsParaStart(int ItemNo);
  bool GetPageBreakBefore(int ItemNo);
  int GetOffsBeforeItem(int ItemNo);
  int GetOffsAfterItem(int ItemNo);
  bool GetItemExtraIntProperty(int ItemNo, TRVItemIntPropId PropId, int32_t& Value);
  bool GetItemExtraStrProperty(int ItemNo, TRVItemStrPropId PropId, std::string& Value);
  void DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles);
  int GetFirstJumpNo();

  // Selection.
  void SelectAll();
  void Deselect();
  bool SelectionExists();
  void GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs, bool Normalize);
  void SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs);
  // Plain 8-bit text of the selection (lines of 80), empty without one.
  std::string GetSelectedText();
  // The picture when the selection is exactly one picture item, else null.
  TGraphic* GetSelectedImage();

  // Files and streams; True on success.
  [[nodiscard]] bool LoadRVFFromStream(TStream& Stream);
  [[nodiscard]] bool LoadRVF(const std::filesystem::path& FileName);
  [[nodiscard]] bool SaveRVFToStream(TStream& Stream, bool SelectionOnly);
  [[nodiscard]] bool SaveRVF(const std::filesystem::path& FileName, bool SelectionOnly);
  [[nodiscard]] bool SaveRTFToStream(TStream& Stream, bool SelectionOnly);
  [[nodiscard]] bool SaveRTF(const std::filesystem::path& FileName, bool SelectionOnly);
  [[nodiscard]] bool LoadRTF(const std::filesystem::path& FileName);
  [[nodiscard]] bool SaveHTML(const std::filesystem::path& FileName, const std::string& Title,
                              const std::string& ImagesPrefix, TRVSaveOptions Options);
  [[nodiscard]] bool SaveHTMLEx(const std::filesystem::path& FileName, const std::string& Title,
                                const std::string& ImagesPrefix, const std::string& ExtraStyles,
                                const std::string& ExternalCSS, const std::string& CPPrefix, TRVSaveOptions Options);
  // One picture beside the HTML file being written; its location.
  virtual std::string SaveImageFile(const std::string& Path, TGraphic* Graphic);
  [[nodiscard]] bool LoadText(const std::filesystem::path& FileName, int32_t StyleNo, int32_t ParaNo,
                              bool AsSingleParagraph);
  [[nodiscard]] bool LoadTextW(const std::filesystem::path& FileName, int32_t StyleNo, int32_t ParaNo,
                               bool AsSingleParagraph);
  [[nodiscard]] bool SaveText(const std::filesystem::path& FileName, int LineWidth);
  [[nodiscard]] bool SaveTextW(const std::filesystem::path& FileName, int LineWidth);
  [[nodiscard]] bool SaveTextToStream(const std::string& Path, TStream& Stream, int LineWidth, bool SelectionOnly,
                                      bool TextOnly);

  // The RTF reader properties: made on first use; a null value frees them.
  TRVRTFReaderProperties* GetRTFReadProperties() override;
  void SetRTFReadProperties(const TRVRTFReaderProperties* Value);
  TStringList* GetDocProperties() override { return DocProperties_.get(); }
  TStringList& DocProperties() { return *DocProperties_; }

  // Margins, text widths and direction from a loaded layout block.
  virtual void ApplyLayoutInfo(const TRVLayoutInfo& Layout);

  // The HTML export in progress.
  std::string HTMLImagesPrefix;
  TRVSaveOptions HTMLSaveOptions = 0;
  TColor HTMLBackColor = clNone;
  int ImageCounter = 0;

 protected:
  // The document handlers of AssignEvents; the control copies its input handlers beside.
  void AssignDocumentEvents(const TRVViewerEvents& Source);

 private:
  void FillLayoutInfo(TRVLayoutInfo& Layout);
  std::unique_ptr<TRVRTFReaderProperties> RTFReadProperties_;
  std::unique_ptr<TStringList> DocProperties_;
};

}  // namespace quillamy
