// The style sheet as far as the item model and the container need it: text styles,
// paragraph styles and the few sheet-wide settings they read. The style collections answer a
// placeholder style for an index outside them, so a broken document stays visible.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/rv_types.h"
#include "platform/base/collection.h"
#include "platform/base/colors.h"
#include "platform/graphics/font.h"

namespace quillamy {

// TRVFontStyles (StyleEx).
using TRVFontStyles = uint8_t;
constexpr TRVFontStyles rvfsOverline = 0x01;
constexpr TRVFontStyles rvfsAllCaps = 0x02;

// TRVProtectOptions: one bit per option, by ordinal.
using TRVProtectOptions = uint16_t;
constexpr TRVProtectOptions rvprStyleProtect = 1u << 0;
constexpr TRVProtectOptions rvprModifyProtect = 1u << 1;
constexpr TRVProtectOptions rvprDeleteProtect = 1u << 2;
constexpr TRVProtectOptions rvprConcateProtect = 1u << 3;
constexpr TRVProtectOptions rvprRVFInsertProtect = 1u << 4;
constexpr TRVProtectOptions rvprDoNotAutoSwitch = 1u << 5;
constexpr TRVProtectOptions rvprParaStartProtect = 1u << 6;
constexpr TRVProtectOptions rvprSticking = 1u << 7;
constexpr TRVProtectOptions rvprStickToTop = 1u << 8;
constexpr TRVProtectOptions rvprStickToBottom = 1u << 9;

// A text style.
class TFontInfo : public TCollectionItem {
 public:
  std::string ClassName() const override { return "TFontInfo"; }
  void Assign(const TPersistent* Source) override;

  std::string FontName = "Arial";
  int32_t Size = 10;
  TFontStyles Style;
  TRVFontStyles StyleEx = 0;
  uint8_t Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
  TColor BackColor = clNone;
  int32_t VShift = 0;
  bool Jump = false;
  bool Unicode = false;
  TRVProtectOptions Protection = 0;
  TRVBiDiMode BiDiMode = rvbdUnspecified;
};

// A paragraph style.
class TParaInfo : public TCollectionItem {
 public:
  std::string ClassName() const override { return "TParaInfo"; }
  void Assign(const TPersistent* Source) override;

  // Text style of items whose StyleNo is rvsDefStyle; negative means style 0.
  int32_t DefStyleNo = -1;
  TRVBiDiMode BiDiMode = rvbdUnspecified;
};

class TFontInfos : public TOwnedCollection<TFontInfo> {
 public:
  explicit TFontInfos(TPersistent* Owner);
  ~TFontInfos() override;
  std::string ClassName() const override { return "TFontInfos"; }
  // The style at Index, or the placeholder (style 0's copy in white on red) outside the list.
  TFontInfo* GetItem(int Index) const;
  bool IsValidIndex(int Index) const { return Index >= 0 && Index < Count(); }

 private:
  mutable std::unique_ptr<TFontInfo> Invalid_;
};

class TParaInfos : public TOwnedCollection<TParaInfo> {
 public:
  explicit TParaInfos(TPersistent* Owner);
  ~TParaInfos() override;
  std::string ClassName() const override { return "TParaInfos"; }
  // The style at Index, or the placeholder (style 0's copy) outside the list.
  TParaInfo* GetItem(int Index) const;
  bool IsValidIndex(int Index) const { return Index >= 0 && Index < Count(); }

 private:
  mutable std::unique_ptr<TParaInfo> Invalid_;
};

// The style sheet shared by a document and its views.
class TRVStyle : public TPersistent {
 public:
  TRVStyle();
  ~TRVStyle() override;
  std::string ClassName() const override { return "TRVStyle"; }

  TFontInfos& TextStyles() { return *TextStyles_; }
  const TFontInfos& TextStyles() const { return *TextStyles_; }
  TParaInfos& ParaStyles() { return *ParaStyles_; }
  const TParaInfos& ParaStyles() const { return *ParaStyles_; }

  // Code page of 8-bit text whose style has no charset of its own.
  unsigned DefCodePage = 0;
  // Spaces that replace a tab character in added text (0 or less: tabs stay).
  int32_t SpacesInTab = 0;
  // Document beeps are audible.
  bool UseSound = true;
  TColor LiveSpellingColor = clRed;
  TCursor JumpCursor = crJump;
  // Frame of the current item, and the selection colours items draw with.
  TColor CurrentItemColor = clNone;
  TColor SelColor = clHighlight;
  TColor InactiveSelColor = clHighlight;

 private:
  std::unique_ptr<TFontInfos> TextStyles_;
  std::unique_ptr<TParaInfos> ParaStyles_;
};

}  // namespace quillamy
