// Paragraph styles: indents, spacing, alignment, border, background, tabs and options, with
// masked equality, closeness, the CSS text and the INI form; and their collection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/rv_custom_info.h"
#include "model/rv_para_parts.h"
#include "model/rv_tab_info.h"
#include "model/rv_types.h"

namespace quillamy {

class TStream;

enum TRVLineSpacingType : uint8_t { rvlsPercent = 0, rvlsSpaceBetween = 1 };
enum TRVAlignment : uint8_t { rvaLeft = 0, rvaRight = 1, rvaCenter = 2, rvaJustify = 3 };

// TRVParaOptions, by ordinal.
using TRVParaOptions = uint8_t;
constexpr TRVParaOptions rvpaoNoWrap = 1u << 0;
constexpr TRVParaOptions rvpaoReadOnly = 1u << 1;
constexpr TRVParaOptions rvpaoStyleProtect = 1u << 2;
constexpr TRVParaOptions rvpaoDoNotWantReturns = 1u << 3;
constexpr TRVParaOptions rvpaoKeepLinesTogether = 1u << 4;
constexpr TRVParaOptions rvpaoKeepWithNext = 1u << 5;

class TCustomRVParaInfo : public TCustomRVInfo {
 public:
  TCustomRVParaInfo();
  std::string ClassName() const override { return "TCustomRVParaInfo"; }
  void Assign(const TPersistent* Source) override;

  TRVBorder& Border() { return Border_; }
  const TRVBorder& Border() const { return Border_; }
  TRVBackgroundRect& Background() { return Background_; }
  const TRVBackgroundRect& Background() const { return Background_; }
  TRVTabInfos& Tabs() { return *Tabs_; }
  const TRVTabInfos& Tabs() const { return *Tabs_; }
  void SetBorder(const TRVBorder& Value) { Border_.Assign(&Value); }
  void SetBackground(const TRVBackgroundRect& Value) { Background_.Assign(&Value); }
  void SetTabs(const TRVTabInfos& Value) { Tabs_->Assign(&Value); }

  bool IsEqualStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreID) const override;
  bool IsEqualStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping,
                          const TRVIntegerList* TextStyleMapping) override;
  int32_t GetSimilarity(const TCustomRVInfo& Value) const override;
  virtual bool IsEqualIgnoring(const TCustomRVParaInfo& Value, TRVParaInfoProperties IgnoreList) const;
  bool HasExtraLineSpacing() const;

  void SaveCSSToStream(TStream& Stream, const TCustomRVParaInfo* BaseStyle, bool Multiline, bool IgnoreLeftAlignment,
                       bool IgnoreLeftIndents) const;
  virtual void SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const;
  virtual void LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat);

  int32_t FirstIndent = 0;
  int32_t LeftIndent = 0;
  int32_t RightIndent = 0;
  int32_t SpaceBefore = 0;
  int32_t SpaceAfter = 0;
  int32_t LineSpacing = 100;
  TRVLineSpacingType LineSpacingType = rvlsPercent;
  TRVAlignment Alignment = rvaLeft;
  TRVParaOptions Options = 0;
  TRVBiDiMode BiDiMode = rvbdUnspecified;

 private:
  TRVBorder Border_;
  TRVBackgroundRect Background_;
  std::unique_ptr<TRVTabInfos> Tabs_;
};

class TParaInfo : public TCustomRVParaInfo {
 public:
  std::string ClassName() const override { return "TParaInfo"; }
  void Assign(const TPersistent* Source) override;
  bool IsEqualStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreID) const override;
  // Also compares the default text style through TextStyleMapping, so that a merge does not
  // reuse a paragraph style whose default text style differs.
  bool IsEqualStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping,
                          const TRVIntegerList* TextStyleMapping) override;
  bool IsEqualIgnoring(const TCustomRVParaInfo& Value, TRVParaInfoProperties IgnoreList) const override;
  void MergeFixUp(const TRVIntegerList& Mapping, const TRVIntegerList* TextStyleMapping) override;
  void SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const override;
  void LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) override;

  int32_t NextParaNo = -1;
  // Text style of items whose StyleNo is rvsDefStyle; negative means style 0.
  int32_t DefStyleNo = -1;
  // Properties (ordinals 0-26 and 27-34) that differ from the style template.
  TRVParaInfoProperties ModifiedProperties1;
  TRVParaInfoProperties ModifiedProperties2;
};

class TParaInfos : public TCustomRVInfos {
 public:
  explicit TParaInfos(TPersistent* Owner, TItemFactory Factory = nullptr);
  ~TParaInfos() override;
  std::string ClassName() const override { return "TParaInfos"; }

  TParaInfo* Items(int Index) const { return static_cast<TParaInfo*>(TCollection::Items(Index)); }
  TParaInfo* Add() { return static_cast<TParaInfo*>(TCollection::Add()); }
  // The style at Index, or outside the collection the placeholder: a copy of style 0 made on
  // first need, with a red frame.
  TParaInfo* GetItem(int Index) const { return IsValidIndex(Index) ? Items(Index) : Placeholder(); }
  void SetItem(int Index, const TParaInfo& Value);
  bool IsValidIndex(int Index) const { return Index >= 0 && Index < Count(); }

  int32_t FindStyleWithAlignment(int32_t BaseStyle, TRVAlignment Alignment) const;
  int32_t FindMatchingStyle(int32_t BaseStyle, const TParaInfo& Style, TRVParaInfoProperties Mask) const;

 private:
  // GetItem outside the collection.
  TParaInfo* Placeholder() const;
  mutable std::unique_ptr<TParaInfo> Invalid_;
};

}  // namespace quillamy
