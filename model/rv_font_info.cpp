/*
 * Copies, compares, scores, stores and looks up text styles. The TCustomRVFontInfo methods deal
 * with the properties common to all text styles, and the TFontInfo overrides call them first or
 * last and add the next-style link and the Unicode flag. That link is an index into a collection,
 * so comparing or merging styles of two collections has to translate it through a mapping.
 * SaveToINI and LoadFromINI must agree on key names and defaults, so a property added to one
 * belongs in the other. TFontInfos finds a style by its properties and answers a bad index with a
 * placeholder.
 */
#include "model/rv_font_info.h"

#include "model/rv_ini_funcs.h"
#include "model/rv_style.h"
#include "model/similarity_weights.h"
#include "platform/base/safe_format.h"
#include "platform/base/string_list.h"
#include "platform/settings/ini_file.h"

namespace quillamy {

namespace {

bool StyleHas(TFontStyles S, TFontStyle F) { return S.Contains(F); }

void SetStyleBit(TFontStyles& S, TFontStyle F, bool On) {
  if (On)
    S.Include(F);
  else
    S.Exclude(F);
}

// The arithmetic is done in int, so the cast back to T is needed for the narrow flag types. With
// Bits 0x03 and Bit 0x01, switching off leaves 0x02.
template <class T>
void SetBit(T& Bits, T Bit, bool On) {
  Bits = On ? static_cast<T>(Bits | Bit) : static_cast<T>(Bits & ~Bit);
}

// KeyFormat must have a place for one string, which receives the property name: "Font%s" with
// "Size" gives "FontSize".
std::string Key(const std::string& KeyFormat, const char* Name) { return Format(KeyFormat, {std::string(Name)}); }

}  // namespace

void TCustomRVFontInfo::Assign(const TPersistent* Source) {
  // The properties of this class are copied here and the base class then copies its own. Any other
  // kind of source is left to the base class alone.
  if (const auto* S = dynamic_cast<const TCustomRVFontInfo*>(Source)) {
    BiDiMode = S->BiDiMode;
    Jump = S->Jump;
    JumpCursor = S->JumpCursor;
    FontName = S->FontName;
    Size = S->Size;
    Color = S->Color;
    BackColor = S->BackColor;
    HoverColor = S->HoverColor;
    HoverBackColor = S->HoverBackColor;
    Style = S->Style;
    StyleEx = S->StyleEx;
    VShift = S->VShift;
    Charset = S->Charset;
    Protection = S->Protection;
    Options = S->Options;
    CharScale = S->CharScale;
    CharSpacing = S->CharSpacing;
    TCustomRVInfo::Assign(Source);
    return;
  }
  TCustomRVInfo::Assign(Source);
}

// A TFont is not a TPersistent here; the sheet's users call this overload.
void AssignFontToStyle(TCustomRVFontInfo& Style, const TFont& Font) {
  // Everything else in the style, such as StyleEx, BackColor and CharScale, keeps the value it
  // had.
  Style.FontName = Font.GetName();
  Style.Size = Font.GetSize();
  Style.Color = Font.GetColor();
  Style.Style = Font.GetStyle();
  Style.Charset = Font.GetCharset();
}

// StyleEx, CharScale and CharSpacing are not carried over to the font. Scaled width and spacing
// reach a canvas through ApplyAt instead.
void AssignStyleToFont(const TCustomRVFontInfo& Style, TFont& Font) {
  Font.SetName(Style.FontName);
  Font.SetSize(Style.Size);
  Font.SetColor(Style.Color);
  Font.SetStyle(Style.Style);
  Font.SetCharset(Style.Charset);
}

// The two flags are unnamed because no property compared at this level depends on them. Font names
// are compared without regard to case. The hover colours and the cursor count only for links, so
// two ordinary styles that differ just in HoverColor are equal. Testing Jump on this side is
// enough there, since both sides have already been found to agree on it.
bool TCustomRVFontInfo::IsEqualStyle(const TCustomRVInfo& Value, bool, bool) const {
  const auto* V = dynamic_cast<const TCustomRVFontInfo*>(&Value);
  if (!V) return false;
  return Size == V->Size && Charset == V->Charset && Style == V->Style && StyleEx == V->StyleEx &&
         SameText(FontName, V->FontName) && VShift == V->VShift && Color == V->Color && BackColor == V->BackColor &&
         Jump == V->Jump &&
         (!Jump ||
          (HoverColor == V->HoverColor && HoverBackColor == V->HoverBackColor && JumpCursor == V->JumpCursor)) &&
         Protection == V->Protection && Options == V->Options && CharScale == V->CharScale &&
         CharSpacing == V->CharSpacing && BiDiMode == V->BiDiMode;
}

// No property compared here is an index into the collection, so the mappings go unused. TFontInfo
// overrides this to translate NextStyleNo.
bool TCustomRVFontInfo::IsEqualStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList&, const TRVIntegerList*) {
  return IsEqualStyle(Value, true, false);
}

// A property in IgnoreList counts as equal whatever its values. Style, StyleEx and Options are
// taken apart into single bits, so that a caller can ignore bold, say, and still have italic
// compared. The hover properties are looked at only when this style is a link.
bool TCustomRVFontInfo::IsEqualIgnoring(const TCustomRVFontInfo& V, TRVFontInfoProperties IgnoreList) const {
  auto Cmp = [&](TRVFontInfoProperty P, bool Equal) { return IgnoreList.Contains(P) || Equal; };
  return Cmp(rvfiFontName, SameText(FontName, V.FontName)) && Cmp(rvfiSize, Size == V.Size) &&
         Cmp(rvfiCharset, Charset == V.Charset) &&
         Cmp(rvfiBold, StyleHas(Style, fsBold) == StyleHas(V.Style, fsBold)) &&
         Cmp(rvfiItalic, StyleHas(Style, fsItalic) == StyleHas(V.Style, fsItalic)) &&
         Cmp(rvfiUnderline, StyleHas(Style, fsUnderline) == StyleHas(V.Style, fsUnderline)) &&
         Cmp(rvfiStrikeout, StyleHas(Style, fsStrikeOut) == StyleHas(V.Style, fsStrikeOut)) &&
         Cmp(rvfiOverline, (StyleEx & rvfsOverline) == (V.StyleEx & rvfsOverline)) &&
         Cmp(rvfiAllCaps, (StyleEx & rvfsAllCaps) == (V.StyleEx & rvfsAllCaps)) &&
         Cmp(rvfiVShift, VShift == V.VShift) && Cmp(rvfiColor, Color == V.Color) &&
         Cmp(rvfiBackColor, BackColor == V.BackColor) && Cmp(rvfiJump, Jump == V.Jump) &&
         (!Jump ||
          (Cmp(rvfiHoverBackColor, HoverBackColor == V.HoverBackColor) &&
           Cmp(rvfiHoverColor, HoverColor == V.HoverColor) && Cmp(rvfiJumpCursor, JumpCursor == V.JumpCursor))) &&
         Cmp(rvfiProtection, Protection == V.Protection) && Cmp(rvfiCharScale, CharScale == V.CharScale) &&
         Cmp(rvfiBaseStyleNo, GetBaseStyleNo() == V.GetBaseStyleNo()) && Cmp(rvfiBiDiMode, BiDiMode == V.BiDiMode) &&
         Cmp(rvfiCharSpacing, CharSpacing == V.CharSpacing) &&
         Cmp(rvfiHTMLCode, (Options & rvteoHTMLCode) == (V.Options & rvteoHTMLCode)) &&
         Cmp(rvfiRTFCode, (Options & rvteoRTFCode) == (V.Options & rvteoRTFCode));
}

// Adds up a closeness score in which a higher sum means a better match, and a style of another
// class scores 0. Numbers and colours go through the weight functions, the rest are fixed amounts.
// Two identical styles that are not links collect 520000 from the fixed amounts alone, so changing
// one amount shifts its rank against all the others.
int32_t TCustomRVFontInfo::GetSimilarity(const TCustomRVInfo& Value) const {
  const auto* V = dynamic_cast<const TCustomRVFontInfo*>(&Value);
  if (!V) return 0;
  int32_t R =
      IntSimilarityWeight(V->Size, Size, 10000) + IntSimilarityWeight(V->VShift, VShift, 1000) +
      IntSimilarityWeight(V->CharScale, CharScale, 300) + IntSimilarityWeight(V->CharSpacing, CharSpacing, 1000) +
      ColorSimilarityWeight(V->Color, Color, 3333, 3000) + ColorSimilarityWeight(V->BackColor, BackColor, 10000, 50000);
  if (BiDiMode == V->BiDiMode) R += 10000;
  if (SameText(FontName, V->FontName)) R += 10000;
  for (TFontStyle F : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (StyleHas(Style, F) == StyleHas(V->Style, F)) R += 50000;
  for (TRVFontStyles F : {rvfsOverline, rvfsAllCaps})
    if ((StyleEx & F) == (V->StyleEx & F)) R += 50000;
  // Being wholly plain is scored on top of the single bits. Bold against plain loses 50000 for the
  // bold bit and 50000 here, while bold against bold italic loses only the italic bit's 50000.
  const bool Plain = Style.Empty() && StyleEx == 0;
  const bool VPlain = V->Style.Empty() && V->StyleEx == 0;
  if (Plain == VPlain) R += 50000;
  // The hover properties matter only between two links, and both colour weights are halved.
  if (Jump && V->Jump) {
    if (JumpCursor == V->JumpCursor) R += 5000;
    R += ColorSimilarityWeight(V->HoverColor, HoverColor, 3333, 3000) / 2;
    R += ColorSimilarityWeight(V->HoverBackColor, HoverBackColor, 10000, 50000) / 2;
  }
  // Any difference in protection costs the same, whether one option or several differ, and cancels
  // two of the 50000 matches.
  if (Protection != V->Protection) R -= 100000;
  for (TRVTextOptions O : {rvteoHTMLCode, rvteoRTFCode})
    if ((Options & O) == (V->Options & O)) R += 50000;
  // The default charset on either side earns a quarter of the credit of an exact match.
  if (Charset == V->Charset)
    R += 50000;
  else if (Charset == DEFAULT_CHARSET || V->Charset == DEFAULT_CHARSET)
    R += 12500;
  return R;
}

// Each default passed to the integer and boolean writers is the value LoadFromINI takes when the
// key is missing, so changing a default means changing it in both methods.
void TCustomRVFontInfo::SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const {
  SaveCommonToINI(Ini, Section, KeyFormat);
  Ini.WriteString(Section, Key(KeyFormat, "Name"), FontName);
  // Written for links and ordinary styles alike, because LoadFromINI takes a missing key as a
  // request for its caller's defaults.
  Ini.WriteString(Section, Key(KeyFormat, "Jump"), Jump ? "Yes" : "No");
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Size"), Size, 10);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Color"), Color, clWindowText);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "BackColor"), BackColor, clNone);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "HoverBackColor"), HoverBackColor, clNone);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "HoverColor"), HoverColor, clNone);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "JumpCursor"), JumpCursor, crJump);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Charset"), Charset, DEFAULT_CHARSET);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "CharScale"), CharScale, 100);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "CharSpacing"), CharSpacing, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "BiDiMode"), BiDiMode, 0);
  IniWriteBool(Ini, Section, Key(KeyFormat, "Bold"), StyleHas(Style, fsBold), false);
  IniWriteBool(Ini, Section, Key(KeyFormat, "Underline"), StyleHas(Style, fsUnderline), false);
  IniWriteBool(Ini, Section, Key(KeyFormat, "StrikeOut"), StyleHas(Style, fsStrikeOut), false);
  IniWriteBool(Ini, Section, Key(KeyFormat, "Italic"), StyleHas(Style, fsItalic), false);
  IniWriteBool(Ini, Section, Key(KeyFormat, "Overline"), (StyleEx & rvfsOverline) != 0, false);
  IniWriteBool(Ini, Section, Key(KeyFormat, "Caps"), (StyleEx & rvfsAllCaps) != 0, false);
  // The mask keeps only the ten defined option bits, and loading applies the same mask.
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Protection"), Protection & rvprAllProtection, 0);
  IniWriteBool(Ini, Section, Key(KeyFormat, "RTFCode"), (Options & rvteoRTFCode) != 0, false);
  IniWriteBool(Ini, Section, Key(KeyFormat, "HTMLCode"), (Options & rvteoHTMLCode) != 0, false);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "VShift"), VShift, 0);
}

void TCustomRVFontInfo::LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat,
                                    bool DefJump, TCursor DefJumpCursor) {
  LoadCommonFromINI(Ini, Section, "Font Style", KeyFormat);
  FontName = Ini.ReadString(Section, Key(KeyFormat, "Name"), "Arial");
  // "?" stands for a missing key, as SaveToINI writes only Yes or No. In that case DefJump and
  // DefJumpCursor are both used, and a JumpCursor key is not even read.
  std::string J = Ini.ReadString(Section, Key(KeyFormat, "Jump"), "?");
  if (J == "?") {
    Jump = DefJump;
    JumpCursor = DefJumpCursor;
  } else {
    // Any text other than "yes", in whatever case, means the style is not a link.
    Jump = SameText(J, "YES");
    JumpCursor = static_cast<TCursor>(Ini.ReadInteger(Section, Key(KeyFormat, "JumpCursor"), crJump));
  }
  Size = Ini.ReadInteger(Section, Key(KeyFormat, "Size"), 10);
  Color = Ini.ReadInteger(Section, Key(KeyFormat, "Color"), clWindowText);
  BackColor = Ini.ReadInteger(Section, Key(KeyFormat, "BackColor"), clNone);
  HoverBackColor = Ini.ReadInteger(Section, Key(KeyFormat, "HoverBackColor"), clNone);
  HoverColor = Ini.ReadInteger(Section, Key(KeyFormat, "HoverColor"), clNone);
  Charset = static_cast<uint8_t>(Ini.ReadInteger(Section, Key(KeyFormat, "Charset"), DEFAULT_CHARSET));
  CharScale = Ini.ReadInteger(Section, Key(KeyFormat, "CharScale"), 100);
  CharSpacing = Ini.ReadInteger(Section, Key(KeyFormat, "CharSpacing"), 0);
  int32_t B = Ini.ReadInteger(Section, Key(KeyFormat, "BiDiMode"), 0);
  // A number that is neither of the two directions loads as unspecified, so the enum never takes a
  // stray value from the file.
  BiDiMode = B == rvbdLeftToRight ? rvbdLeftToRight : B == rvbdRightToLeft ? rvbdRightToLeft : rvbdUnspecified;
  // The sets are emptied first so that bits with no key below do not survive from the style's
  // earlier state.
  Style = TFontStyles();
  StyleEx = 0;
  Options = 0;
  SetStyleBit(Style, fsBold, IniReadBool(Ini, Section, Key(KeyFormat, "Bold"), false));
  SetStyleBit(Style, fsUnderline, IniReadBool(Ini, Section, Key(KeyFormat, "Underline"), false));
  SetStyleBit(Style, fsStrikeOut, IniReadBool(Ini, Section, Key(KeyFormat, "StrikeOut"), false));
  SetStyleBit(Style, fsItalic, IniReadBool(Ini, Section, Key(KeyFormat, "Italic"), false));
  SetBit(StyleEx, rvfsOverline, IniReadBool(Ini, Section, Key(KeyFormat, "Overline"), false));
  SetBit(StyleEx, rvfsAllCaps, IniReadBool(Ini, Section, Key(KeyFormat, "Caps"), false));
  Protection =
      static_cast<TRVProtectOptions>(Ini.ReadInteger(Section, Key(KeyFormat, "Protection"), 0) & rvprAllProtection);
  // This key is read but not written by SaveToINI. It adds two options to those already loaded, so
  // it has to come after the assignment to Protection. On the next save they go out as part of the
  // Protection number.
  if (IniReadBool(Ini, Section, Key(KeyFormat, "SingleSymbols"), false))
    Protection |= rvprStyleProtect | rvprDoNotAutoSwitch;
  SetBit(Options, rvteoRTFCode, IniReadBool(Ini, Section, Key(KeyFormat, "RTFCode"), false));
  SetBit(Options, rvteoHTMLCode, IniReadBool(Ini, Section, Key(KeyFormat, "HTMLCode"), false));
  VShift = Ini.ReadInteger(Section, Key(KeyFormat, "VShift"), 0);
}

// The answer 0 tells the callers to use the resolution of the canvas font. It is also the answer
// for a style that does not stand in a TFontInfos collection.
int TCustomRVFontInfo::StylePPI(bool UseStylePPI) const {
  if (!UseStylePPI) return 0;
  if (const auto* C = dynamic_cast<const TFontInfos*>(Collection())) return C->PixelsPerInch;
  return 0;
}

// TFontInfo

void TFontInfo::Assign(const TPersistent* Source) {
  // A source that is only a TCustomRVFontInfo leaves these three fields as they were. NextStyleNo
  // is copied as a bare index, so a style taken from another collection still needs MergeFixUp.
  if (const auto* S = dynamic_cast<const TFontInfo*>(Source)) {
    NextStyleNo = S->NextStyleNo;
    Unicode = S->Unicode;
    ModifiedProperties = S->ModifiedProperties;
  }
  TCustomRVFontInfo::Assign(Source);
}

// Against a style that is not a TFontInfo, the common properties alone decide. IgnoreReferences
// leaves NextStyleNo out, for callers that compare it by other means.
bool TFontInfo::IsEqualStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreID) const {
  if (!TCustomRVFontInfo::IsEqualStyle(Value, IgnoreReferences, IgnoreID)) return false;
  if (const auto* V = dynamic_cast<const TFontInfo*>(&Value))
    return Unicode == V->Unicode && ModifiedProperties == V->ModifiedProperties &&
           GetStyleTemplateId() == V->GetStyleTemplateId() && (IgnoreReferences || NextStyleNo == V->NextStyleNo);
  return true;
}

// The plain comparison leaves the link out, because its index means something different in each
// collection. The link is then translated: NextStyleNo 2 with the mapping {0, 3, 5} matches a
// Value whose NextStyleNo is 5. A style without a link matches whatever Value links to.
bool TFontInfo::IsEqualStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping, const TRVIntegerList*) {
  if (!IsEqualStyle(Value, true, false)) return false;
  const auto* V = dynamic_cast<const TFontInfo*>(&Value);
  if (!V || NextStyleNo < 0) return true;
  // An index beyond the mapping cannot be translated, so the link is dropped and the styles count
  // as equal. The comparison can therefore change this object, which is why the method is not
  // const.
  if (NextStyleNo >= Mapping.Count()) {
    NextStyleNo = -1;
    return true;
  }
  return Mapping[NextStyleNo] == V->NextStyleNo;
}

bool TFontInfo::IsEqualIgnoring(const TCustomRVFontInfo& Value, TRVFontInfoProperties IgnoreList) const {
  if (!TCustomRVFontInfo::IsEqualIgnoring(Value, IgnoreList)) return false;
  if (const auto* V = dynamic_cast<const TFontInfo*>(&Value))
    return (IgnoreList.Contains(rvfiUnicode) || Unicode == V->Unicode) &&
           (IgnoreList.Contains(rvfiNextStyleNo) || NextStyleNo == V->NextStyleNo);
  return true;
}

// The passes relax the demands step by step: first link state and Unicode must both agree, then
// link state alone, then Unicode alone. A candidate refused by all three differs in both.
// MapPassCount must match the number of cases.
bool TFontInfo::IsMapPassCandidate(const TCustomRVInfo& Candidate, int Pass) const {
  const auto* C = dynamic_cast<const TFontInfo*>(&Candidate);
  if (!C) return false;
  switch (Pass) {
    case 0:
      return C->Jump == Jump && C->Unicode == Unicode;
    case 1:
      return C->Jump == Jump;
    default:
      return C->Unicode == Unicode;
  }
}

void TFontInfo::MergeFixUp(const TRVIntegerList& Mapping, const TRVIntegerList* TextStyleMapping) {
  TCustomRVFontInfo::MergeFixUp(Mapping, TextStyleMapping);
  // A negative value means no next style and must not be looked up in the mapping.
  if (NextStyleNo >= 0) NextStyleNo = MapIndexChecked(Mapping, NextStyleNo);
}

void TFontInfo::SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const {
  TCustomRVFontInfo::SaveToINI(Ini, Section, KeyFormat);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "NextStyleNo"), NextStyleNo, -1);
  IniWriteBool(Ini, Section, Key(KeyFormat, "Unicode"), Unicode, false);
}

void TFontInfo::LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat,
                            bool DefJump, TCursor DefJumpCursor) {
  TCustomRVFontInfo::LoadFromINI(Ini, Section, KeyFormat, DefJump, DefJumpCursor);
  NextStyleNo = Ini.ReadInteger(Section, Key(KeyFormat, "NextStyleNo"), -1);
  Unicode = IniReadBool(Ini, Section, Key(KeyFormat, "Unicode"), false);
}

// TFontInfos

TFontInfos::TFontInfos(TPersistent* Owner, TItemFactory Factory)
    : TCustomRVInfos(Owner, Factory ? std::move(Factory) : TItemFactory([] { return std::make_unique<TFontInfo>(); })) {
}

TFontInfos::~TFontInfos() = default;

// Built on first need inside a const method, which is why Invalid_ is mutable. The cast relies on
// the factory making TFontInfo or a class derived from it.
TFontInfo* TFontInfos::Placeholder() const {
  if (!Invalid_) {
    std::unique_ptr<TCustomRVInfo> P = NewItem();
    Invalid_.reset(static_cast<TFontInfo*>(P.release()));
    // The copy comes before the two colours, which it would otherwise overwrite. In an empty
    // collection the new item's own defaults are kept.
    if (Count() > 0) Invalid_->Assign(Items(0));
    Invalid_->Color = clWhite;
    Invalid_->BackColor = clRed;
  }
  return Invalid_.get();
}

// Index must be valid, since this does not go through GetItem and its placeholder.
void TFontInfos::SetItem(int Index, const TFontInfo& Value) { Items(Index)->Assign(&Value); }

// Mask names the properties that must agree, and its complement within the defined ones becomes
// the ignore list. With only rvfiBold in Mask, the first style with the same boldness is taken.
// BaseStyle is tried first so that a run keeps its style where it can. After that the lowest
// matching index wins, and -1 means that a new style would be needed.
int32_t TFontInfos::FindMatchingStyle(int32_t BaseStyle, const TFontInfo& Style, TRVFontInfoProperties Mask) const {
  const TRVFontInfoProperties Ignore = TRVFontInfoProperties::FromBits(RVAllFontInfoProperties.Bits() & ~Mask.Bits());
  if (Style.IsEqualIgnoring(*GetItem(BaseStyle), Ignore)) return BaseStyle;
  for (int I = 0; I < Count(); ++I)
    if (I != BaseStyle && Style.IsEqualIgnoring(*Items(I), Ignore)) return I;
  return -1;
}

}  // namespace quillamy
