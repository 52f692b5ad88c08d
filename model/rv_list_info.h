// List styles: the levels of a bulleted or numbered list (marker kind, pattern, indents,
// marker font, numbering options), their equality and closeness, HTML list tags, the INI form;
// and the list-style collection of a sheet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/rv_custom_info.h"
#include "model/rv_types.h"
#include "platform/graphics/font.h"

namespace quillamy {

class TCustomImageList;
class TGraphic;
class TStream;

// The font of a list marker: "Arial" 8, clWindowText, DEFAULT_CHARSET, no style.
class TRVMarkerFont : public TFont {
 public:
  TRVMarkerFont();
};
bool MarkerFontsEqual(const TFont& A, const TFont& B);
bool IsDefaultMarkerFont(const TFont& Font);

enum TRVListType : uint8_t {
  rvlstBullet = 0,
  rvlstPicture = 1,
  rvlstImageList = 2,
  rvlstDecimal = 3,
  rvlstLowerAlpha = 4,
  rvlstUpperAlpha = 5,
  rvlstLowerRoman = 6,
  rvlstUpperRoman = 7,
  rvlstImageListCounter = 8,
  rvlstUnicodeBullet = 9
};
enum TRVMarkerAlignment : uint8_t { rvmaLeft = 0, rvmaRight = 1, rvmaCenter = 2 };

// TRVListLevelOptions, by ordinal.
using TRVListLevelOptions = uint8_t;
constexpr TRVListLevelOptions rvloContinuous = 1u << 0;
constexpr TRVListLevelOptions rvloLevelReset = 1u << 1;
constexpr TRVListLevelOptions rvloLegalStyleNumbering = 1u << 2;

// Pictures of two levels: both without a graphic, or graphics of one class and size that
// write the same bytes.
bool PicturesEqual(const TGraphic* A, const TGraphic* B);

class TRVListLevel : public TCollectionItem {
 public:
  TRVListLevel();
  ~TRVListLevel() override;
  std::string ClassName() const override { return "TRVListLevel"; }
  // "1,2,3 20/0/10": type name, LeftIndent, MarkerIndent, FirstIndent.
  std::string DisplayName() const override;
  void Assign(const TPersistent* Source) override;

  // The picture, or null. Levels copied from one another share the (unchanged) graphic.
  const std::shared_ptr<TGraphic>& GetPicture() const { return Picture_; }
  // Null or an empty graphic removes the picture; a graphic set here is made transparent.
  void SetPicture(std::shared_ptr<TGraphic> Value);
  // The font, created (the default marker font) on first need.
  TRVMarkerFont& GetFont();
  const TRVMarkerFont* FontOrNull() const { return Font_.get(); }
  // Null removes the font; any other font is copied.
  void SetFont(const TFont* Value);

  bool HasPicture() const;
  bool UsesFont() const;
  bool HasNumbering() const { return ListType >= rvlstDecimal && ListType <= rvlstImageListCounter; }
  bool HasTextNumbering() const { return ListType >= rvlstDecimal && ListType <= rvlstUpperRoman; }
  bool IsEqual(const TRVListLevel& Level) const;
  int32_t GetSimilarity(const TRVListLevel& Level) const;
  std::string GetIndentCSS() const;
  // The type attribute's value is quoted only in XHTML (SaveOptions with rvsoXHTML and UseCSS).
  void WriteHTMLOpenTag(TStream& Stream, bool UseCSS, TRVSaveOptions SaveOptions = 0) const;
  void WriteHTMLCloseTag(TStream& Stream) const;

  void SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const;
  void LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat);

  TRVListType ListType = rvlstBullet;
  int32_t StartFrom = 1;
  // The image list of the image-list types (not owned; cleared when it goes away).
  const TCustomImageList* ImageList = nullptr;
  int32_t ImageIndex = 0;
  std::string FormatString = "\xB7";
  std::u16string FormatStringW;
  int32_t LeftIndent = 0;
  int32_t FirstIndent = 10;
  int32_t MarkerIndent = 0;
  TRVMarkerAlignment MarkerAlignment = rvmaLeft;
  TRVListLevelOptions Options = rvloContinuous | rvloLevelReset;

 private:
  bool FontsMatch(const TRVListLevel& Level) const;
  std::shared_ptr<TGraphic> Picture_;
  std::unique_ptr<TRVMarkerFont> Font_;
};

class TRVListLevelCollection : public TOwnedCollection<TRVListLevel> {
 public:
  explicit TRVListLevelCollection(TPersistent* Owner) : TOwnedCollection<TRVListLevel>(Owner) {}
  std::string ClassName() const override { return "TRVListLevelCollection"; }
  bool IsEqual(const TRVListLevelCollection& Other) const;
};

class TRVListInfo : public TCustomRVInfo {
 public:
  TRVListInfo();
  std::string ClassName() const override { return "TRVListInfo"; }
  void Assign(const TPersistent* Source) override;

  TRVListLevelCollection& Levels() { return *Levels_; }
  const TRVListLevelCollection& Levels() const { return *Levels_; }
  void SetLevels(const TRVListLevelCollection& Value) { Levels_->Assign(&Value); }

  bool IsEqualStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreID) const override;
  bool IsEqualStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping,
                          const TRVIntegerList* TextStyleMapping) override;
  int32_t GetSimilarity(const TCustomRVInfo& Value) const override;
  bool TakesMergeTarget() const override { return HasNumbering(); }
  void MergeCopied(const TCustomRVInfo& Source) override;

  bool HasNumbering() const;
  bool AllNumbered() const;
  bool HasTextNumbering() const;
  // The list identifier, drawn from the random generator (1 .. $7FFFFFFE) on first read.
  int32_t GetListID() const;
  void SetListID(int32_t Value) { ListID_ = Value; }

  virtual void SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const;
  virtual void LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat);

  bool OneLevelPreview = false;

 private:
  std::unique_ptr<TRVListLevelCollection> Levels_;
  mutable int32_t ListID_ = 0;
};

class TRVListInfos : public TCustomRVInfos {
 public:
  explicit TRVListInfos(TPersistent* Owner, TItemFactory Factory = nullptr);
  std::string ClassName() const override { return "TRVListInfos"; }
  TRVListInfo* Items(int Index) const { return static_cast<TRVListInfo*>(TCollection::Items(Index)); }
  TRVListInfo* Add() { return static_cast<TRVListInfo*>(TCollection::Add()); }
  TRVListInfo* GetItem(int Index) const { return Items(Index); }
  void SetItem(int Index, const TRVListInfo& Value) { Items(Index)->Assign(&Value); }

  int FindOrAddList(const TRVListInfo& ListInfo, bool AddIfNotFound);
  int FindOrAddListByLevels(const TRVListLevelCollection& Levels, const std::string& StyleName, bool AddIfNotFound);
  void ImageListRemoved(const TCustomImageList* ImageList);

  // The document whose list styles are being streamed (image lists by tag); null otherwise.
  TObject* RVData = nullptr;
};

}  // namespace quillamy
