/*
 * Copies, compares, scores and stores paragraph styles, writes them as CSS, and searches their
 * collection for a fitting one. TCustomRVParaInfo keeps the plain values and hands border,
 * background and tabs to their own classes; TParaInfo adds the numbers of the next paragraph style
 * and the default text style. Those numbers are indexes into collections, so a merge has to
 * translate them through MergeFixUp. One option table drives masked comparison, scoring and the
 * INI form alike. TParaInfos searches through the virtual IsEqualIgnoring and answers an index
 * outside it with one shared placeholder.
 */
#include "model/rv_para_info.h"

#include "model/rv_ini_funcs.h"
#include "model/rv_str_funcs.h"
#include "model/rv_write_helpers.h"
#include "model/similarity_weights.h"
#include "platform/base/safe_format.h"
#include "platform/settings/ini_file.h"

namespace quillamy {

namespace {

// The inserted name may bring a %s of its own, which lets patterns nest: "Para%s" with "Border%s"
// gives "ParaBorder%s", and the border then makes "ParaBorderWidth" of it.
std::string Key(const std::string& KeyFormat, const char* Name) { return Format(KeyFormat, {std::string(Name)}); }

// Weight is what GetSimilarity adds when two styles agree on the option. An option missing from
// the table would be lost in SaveToINI and overlooked by IsEqualIgnoring, though Assign and
// IsEqualStyle take Options whole.
struct TOptionKey {
  TRVParaOptions Option;
  TRVParaInfoProperty Property;
  const char* IniName;
  int32_t Weight;
};
constexpr TOptionKey OptionKeys[] = {{rvpaoNoWrap, rvpiNoWrap, "NoWrap", 1000},
                                     {rvpaoReadOnly, rvpiReadOnly, "ReadOnly", 100000},
                                     {rvpaoStyleProtect, rvpiStyleProtect, "StyleProtect", 1000},
                                     {rvpaoDoNotWantReturns, rvpiDoNotWantReturns, "DoNotWantReturns", 10000},
                                     {rvpaoKeepLinesTogether, rvpiKeepLinesTogether, "KeepLinesTogether", 500},
                                     {rvpaoKeepWithNext, rvpiKeepWithNext, "KeepWithNext", 500}};

// The visible sides are not asked: with style and colour set, a border whose four sides are off
// still counts as shown.
bool BorderShown(const TRVBorder& B) { return B.Style != rvbNone && B.Color != clNone; }

// One CSS width stands for a frame of several lines. Width 2 and InternalWidth 3 give 5 for
// double, 2 + 2 * 3 = 8 for triple and 6 / 2 + 3 = 6 for the thick styles. The division drops the
// half, so Width 1 counts as 1 there.
int32_t CSSBorderWidth(const TRVBorder& B) {
  switch (B.Style) {
    case rvbSingle:
      return B.Width;
    case rvbDouble:
      return B.Width + B.InternalWidth;
    case rvbTriple:
      return B.Width + 2 * B.InternalWidth;
    case rvbThickInside:
    case rvbThickOutside:
      return (3 * B.Width) / 2 + B.InternalWidth;
    default:
      return 0;
  }
}

std::string Px4(const char* Fmt, int32_t A, int32_t B, int32_t C, int32_t D) {
  return Format(Fmt, {int64_t(A), int64_t(B), int64_t(C), int64_t(D)});
}

}  // namespace

TCustomRVParaInfo::TCustomRVParaInfo() : Tabs_(std::make_unique<TRVTabInfos>(this)) { StyleName_ = "Paragraph Style"; }

// The parts are copied into the objects this style already owns, so references taken earlier from
// Border() or Tabs() stay good.
void TCustomRVParaInfo::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TCustomRVParaInfo*>(Source)) {
    FirstIndent = S->FirstIndent;
    LeftIndent = S->LeftIndent;
    RightIndent = S->RightIndent;
    Alignment = S->Alignment;
    SpaceBefore = S->SpaceBefore;
    SpaceAfter = S->SpaceAfter;
    LineSpacing = S->LineSpacing;
    LineSpacingType = S->LineSpacingType;
    Background_.Assign(&S->Background_);
    Border_.Assign(&S->Border_);
    Tabs_->Assign(S->Tabs_.get());
    Options = S->Options;
    BiDiMode = S->BiDiMode;
  }
  TCustomRVInfo::Assign(Source);
}

// The style name is not compared. Both flags are without effect here, as this class holds no
// numbers of other styles; TParaInfo does.
bool TCustomRVParaInfo::IsEqualStyle(const TCustomRVInfo& Value, bool, bool) const {
  const auto* V = dynamic_cast<const TCustomRVParaInfo*>(&Value);
  if (!V) return false;
  return Alignment == V->Alignment && FirstIndent == V->FirstIndent && LeftIndent == V->LeftIndent &&
         RightIndent == V->RightIndent && SpaceBefore == V->SpaceBefore && SpaceAfter == V->SpaceAfter &&
         LineSpacing == V->LineSpacing && LineSpacingType == V->LineSpacingType && Options == V->Options &&
         BiDiMode == V->BiDiMode && Background_.IsEqual(V->Background_) && Tabs_->IsEqual(*V->Tabs_) &&
         Border_.IsEqual(V->Border_);
}

bool TCustomRVParaInfo::IsEqualStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList&, const TRVIntegerList*) {
  return IsEqualStyle(Value, true, false);
}

bool TCustomRVParaInfo::IsEqualIgnoring(const TCustomRVParaInfo& V, TRVParaInfoProperties I) const {
  auto Cmp = [&](TRVParaInfoProperty P, bool Equal) { return I.Contains(P) || Equal; };
  if (!(Cmp(rvpiFirstIndent, FirstIndent == V.FirstIndent) && Cmp(rvpiLeftIndent, LeftIndent == V.LeftIndent) &&
        Cmp(rvpiRightIndent, RightIndent == V.RightIndent) && Cmp(rvpiSpaceBefore, SpaceBefore == V.SpaceBefore) &&
        Cmp(rvpiSpaceAfter, SpaceAfter == V.SpaceAfter) && Cmp(rvpiAlignment, Alignment == V.Alignment) &&
        Cmp(rvpiLineSpacing, LineSpacing == V.LineSpacing) &&
        Cmp(rvpiLineSpacingType, LineSpacingType == V.LineSpacingType) && Cmp(rvpiTabs, Tabs_->IsEqual(*V.Tabs_)) &&
        Cmp(rvpiBiDiMode, BiDiMode == V.BiDiMode) && Background_.IsSameExcept(V.Background_, I) &&
        Border_.IsSameExcept(V.Border_, I)))
    return false;
  for (const TOptionKey& O : OptionKeys)
    if (!Cmp(O.Property, (Options & O.Option) == (V.Options & O.Option))) return false;
  return true;
}

// Percentages below 100 count as well, so 80 gives true; with rvlsSpaceBetween the amount must be
// above 0.
bool TCustomRVParaInfo::HasExtraLineSpacing() const {
  return LineSpacingType == rvlsPercent ? LineSpacing != 100 : LineSpacing > 0;
}

int32_t TCustomRVParaInfo::GetSimilarity(const TCustomRVInfo& Value) const {
  const auto* V = dynamic_cast<const TCustomRVParaInfo*>(&Value);
  if (!V) return 0;
  int32_t R =
      IntSimilarityWeight(FirstIndent, V->FirstIndent, 1000) + IntSimilarityWeight(LeftIndent, V->LeftIndent, 1000) +
      IntSimilarityWeight(RightIndent, V->RightIndent, 1000) + IntSimilarityWeight(SpaceBefore, V->SpaceBefore, 1000) +
      IntSimilarityWeight(SpaceAfter, V->SpaceAfter, 1000) + Background_.SimilarityValue(V->Background_) +
      Tabs_->SimilarityValue(*V->Tabs_) + Border_.SimilarityValue(V->Border_);
  if (Alignment == V->Alignment) R += 50000;
  if (BiDiMode == V->BiDiMode) R += 10000;
  for (const TOptionKey& O : OptionKeys)
    if ((Options & O.Option) == (V->Options & O.Option)) R += O.Weight;
  // Amounts compare only within one type. Across types the question is whether both have extra
  // spacing: 150 percent against a space of 6 changes nothing, 100 percent against 6 costs 20000.
  if (LineSpacingType == V->LineSpacingType)
    R += IntSimilarityWeight(LineSpacing, V->LineSpacing, 5000);
  else if (HasExtraLineSpacing() != V->HasExtraLineSpacing())
    R -= 20000;
  return R;
}

// B is the base style to write against, or null for a full description. Alignment, indent, padding
// and margins are left out when they equal the base's, while set options and a shown border are
// written again. Line height turns hundredths into a decimal: 105 becomes 1.05, %.2d keeping the
// zero.
void TCustomRVParaInfo::SaveCSSToStream(TStream& Stream, const TCustomRVParaInfo* B, bool Multiline,
                                        bool IgnoreLeftAlignment, bool IgnoreLeftIndents) const {
  auto Decl = [&](const std::string& S) { WriteStrToStreamOptLine(Stream, S, Multiline); };
  static const char* const AlignNames[] = {"left", "right", "center", "justify"};
  // IgnoreLeftAlignment counts only without a base: against a centred base, a left-aligned style
  // has to say so or it would stay centred.
  if (B ? Alignment != B->Alignment : !(IgnoreLeftAlignment && Alignment == rvaLeft))
    Decl(Format(" text-align: %s;", {std::string(AlignNames[Alignment & 3])}));
  if (!IgnoreLeftIndents && (!B || FirstIndent != B->FirstIndent))
    Decl(Format(" text-indent: %dpx;", {int64_t(FirstIndent)}));
  // A negative percentage has no CSS form: it is left out.
  if (LineSpacingType == rvlsPercent && LineSpacing >= 0 &&
      (B ? B->LineSpacingType == rvlsPercent && LineSpacing != B->LineSpacing : LineSpacing != 100))
    Decl(Format(" line-height: %d.%.2d;", {int64_t(LineSpacing / 100), int64_t(LineSpacing % 100)}));
  else if (B && B->LineSpacingType == rvlsPercent && B->LineSpacing != 100 && LineSpacingType == rvlsSpaceBetween)
    Decl(" line-height: normal;");
  // The off form only undoes what the base switched on; without a base an unset option is not
  // mentioned.
  auto OptionDecl = [&](TRVParaOptions O, const char* On, const char* Off) {
    if (Options & O)
      Decl(On);
    else if (B && (B->Options & O))
      Decl(Off);
  };
  OptionDecl(rvpaoNoWrap, " white-space: nowrap;", " white-space: normal;");
  OptionDecl(rvpaoKeepLinesTogether, " page-break-inside: avoid;", " page-break-inside: auto;");
  OptionDecl(rvpaoKeepWithNext, " page-break-after: avoid;", " page-break-after: auto;");

  TRect R1{}, R0{};
  if (BorderShown(Border_)) {
    Decl(Format(" border-color: %s;", {ColorToHTML(Border_.Color, false)}));
    Decl(Format(" border-style: %s;", {std::string(Border_.Style == rvbSingle ? "solid" : "double")}));
    Decl(Format(" border-width: %dpx;", {int64_t(CSSBorderWidth(Border_))}));
    const TRVBooleanRect& Vis = Border_.VisibleBorders();
    // These must follow the declarations above, which set four sides at once and would bring a
    // hidden side back.
    if (!Vis.Top) Decl(" border-top: none;");
    if (!Vis.Right) Decl(" border-right: none;");
    if (!Vis.Bottom) Decl(" border-bottom: none;");
    if (!Vis.Left) Decl(" border-left: none;");
    Border_.BorderOffsets().AssignToRect(R1);
  } else if (B && BorderShown(B->Border_)) {
    Decl(" border: none;");
  }
  if (B && BorderShown(B->Border_)) B->Border_.BorderOffsets().AssignToRect(R0);
  if (B ? Background_.Color != B->Background_.Color : Background_.Color != clNone)
    Decl(Format(" background: %s;",
                {Background_.Color == clNone ? std::string("transparent") : ColorToHTML(Background_.Color, false)}));
  // One padding serves both border and background, so the larger offset wins on each side: 2 and 5
  // give 5.
  if (Background_.Color != clNone) Background_.BorderOffsets().AssignToRectIfGreater(R1);
  if (!B || !(R1 == R0)) Decl(Px4(" padding: %dpx %dpx %dpx %dpx;", R1.Top, R1.Right, R1.Bottom, R1.Left));
  // Padding moves the text inwards, so it is taken off the margin: LeftIndent 20 with padding 5
  // leaves 15. The result can be negative, which CSS margins allow. The braces follow TRect's
  // order, left first, not that of CSS.
  const TRect M1{LeftIndent - R1.Left, SpaceBefore - R1.Top, RightIndent - R1.Right, SpaceAfter - R1.Bottom};
  TRect M0{};
  if (B) M0 = {B->LeftIndent - R0.Left, B->SpaceBefore - R0.Top, B->RightIndent - R0.Right, B->SpaceAfter - R0.Bottom};
  if (!B || !(M1 == M0)) {
    // The shorthand would set the left margin too, so the other three are written singly and the
    // left one is not touched.
    if (IgnoreLeftIndents) {
      Decl(Format(" margin-top: %dpx;", {int64_t(M1.Top)}));
      Decl(Format(" margin-right: %dpx;", {int64_t(M1.Right)}));
      Decl(Format(" margin-bottom: %dpx;", {int64_t(M1.Bottom)}));
    } else {
      Decl(Px4(" margin: %dpx %dpx %dpx %dpx;", M1.Top, M1.Right, M1.Bottom, M1.Left));
    }
  }
}

// The last argument of these writes is the default that LoadFromINI uses for the same key; change
// the two together, or a value may come back as another.
void TCustomRVParaInfo::SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const {
  SaveCommonToINI(Ini, Section, KeyFormat);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "SpaceBefore"), SpaceBefore, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "SpaceAfter"), SpaceAfter, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "LeftIndent"), LeftIndent, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "RightIndent"), RightIndent, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "FirstIndent"), FirstIndent, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "LineSpacing"), LineSpacing, 100);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "LSType"), LineSpacingType, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Alignment"), Alignment, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "BiDiMode"), BiDiMode, 0);
  for (const TOptionKey& O : OptionKeys)
    IniWriteBool(Ini, Section, Key(KeyFormat, O.IniName), Options & O.Option, false);
  Border_.SaveToINI(Ini, Section, Key(KeyFormat, "Border%s"));
  Background_.SaveToINI(Ini, Section, Key(KeyFormat, "Background%s"));
  Tabs_->SaveToINI(Ini, Section, Key(KeyFormat, "Tab%s"));
}

// Replaces the whole style: a missing key gives the default, not the present value. Numbers for
// enumerations are forced into range, while indents and spacing are taken as read.
void TCustomRVParaInfo::LoadFromINI(const TCustomIniFile& Ini, const std::string& Section,
                                    const std::string& KeyFormat) {
  LoadCommonFromINI(Ini, Section, "Paragraph Style", KeyFormat);
  SpaceBefore = Ini.ReadInteger(Section, Key(KeyFormat, "SpaceBefore"), 0);
  SpaceAfter = Ini.ReadInteger(Section, Key(KeyFormat, "SpaceAfter"), 0);
  LeftIndent = Ini.ReadInteger(Section, Key(KeyFormat, "LeftIndent"), 0);
  RightIndent = Ini.ReadInteger(Section, Key(KeyFormat, "RightIndent"), 0);
  FirstIndent = Ini.ReadInteger(Section, Key(KeyFormat, "FirstIndent"), 0);
  LineSpacing = Ini.ReadInteger(Section, Key(KeyFormat, "LineSpacing"), 100);
  LineSpacingType = Ini.ReadInteger(Section, Key(KeyFormat, "LSType"), 0) == 1 ? rvlsSpaceBetween : rvlsPercent;
  // Two bits are kept, so a number out of range still lands on one of the four alignments: 5
  // becomes rvaRight.
  Alignment = static_cast<TRVAlignment>(Ini.ReadInteger(Section, Key(KeyFormat, "Alignment"), 0) & 3);
  const int32_t BD = Ini.ReadInteger(Section, Key(KeyFormat, "BiDiMode"), 0);
  BiDiMode = BD == rvbdLeftToRight ? rvbdLeftToRight : BD == rvbdRightToLeft ? rvbdRightToLeft : rvbdUnspecified;
  // Cleared first, since the loop only adds bits and would leave old options standing.
  Options = 0;
  for (const TOptionKey& O : OptionKeys)
    if (IniReadBool(Ini, Section, Key(KeyFormat, O.IniName), false)) Options |= O.Option;
  Border_.LoadFromINI(Ini, Section, Key(KeyFormat, "Border%s"));
  Background_.LoadFromINI(Ini, Section, Key(KeyFormat, "Background%s"));
  Tabs_->LoadFromINI(Ini, Section, Key(KeyFormat, "Tab%s"));
}

// TParaInfo

void TParaInfo::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TParaInfo*>(Source)) {
    NextParaNo = S->NextParaNo;
    DefStyleNo = S->DefStyleNo;
    ModifiedProperties1 = S->ModifiedProperties1;
    ModifiedProperties2 = S->ModifiedProperties2;
  }
  TCustomRVParaInfo::Assign(Source);
}

// IgnoreReferences leaves out the two style numbers, which mean nothing across collections. A
// Value that is no TParaInfo is judged by the base comparison alone.
bool TParaInfo::IsEqualStyle(const TCustomRVInfo& Value, bool IgnoreReferences, bool IgnoreID) const {
  if (!TCustomRVParaInfo::IsEqualStyle(Value, IgnoreReferences, IgnoreID)) return false;
  if (const auto* V = dynamic_cast<const TParaInfo*>(&Value))
    return ModifiedProperties1 == V->ModifiedProperties1 && ModifiedProperties2 == V->ModifiedProperties2 &&
           GetStyleTemplateId() == V->GetStyleTemplateId() &&
           (IgnoreReferences || (NextParaNo == V->NextParaNo && DefStyleNo == V->DefStyleNo));
  return true;
}

// Tells whether Value, in the target collection of a merge, can stand for this style. The numbers
// are skipped in the first test and compared only after translation into the target's numbering.
bool TParaInfo::IsEqualStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList& Mapping,
                                   const TRVIntegerList* TextStyleMapping) {
  if (!IsEqualStyle(Value, true, false)) return false;
  const auto* V = dynamic_cast<const TParaInfo*>(&Value);
  if (!V) return true;
  const int32_t OwnDef = DefStyleNo < 0     ? -1
                         : TextStyleMapping ? MapIndexChecked(*TextStyleMapping, DefStyleNo)
                                            : DefStyleNo;
  if (OwnDef != (V->DefStyleNo < 0 ? -1 : V->DefStyleNo)) return false;
  if (NextParaNo < 0) return true;
  // An index past the map cannot be translated: it falls back to the default -1 and counts as a
  // match. This write keeps the method from being const.
  if (NextParaNo >= Mapping.Count()) {
    NextParaNo = -1;
    return true;
  }
  // With NextParaNo 2 and a map of 0, 4, 7, Value must name style 7.
  return Mapping[NextParaNo] == V->NextParaNo;
}

bool TParaInfo::IsEqualIgnoring(const TCustomRVParaInfo& Value, TRVParaInfoProperties IgnoreList) const {
  if (!TCustomRVParaInfo::IsEqualIgnoring(Value, IgnoreList)) return false;
  if (const auto* V = dynamic_cast<const TParaInfo*>(&Value))
    return (IgnoreList.Contains(rvpiNextParaNo) || NextParaNo == V->NextParaNo) &&
           (IgnoreList.Contains(rvpiDefStyleNo) || DefStyleNo == V->DefStyleNo);
  return true;
}

// Must run once per merge, as a second run would translate numbers already translated. Negative
// numbers stay as they are, and so does DefStyleNo without a text style map.
void TParaInfo::MergeFixUp(const TRVIntegerList& Mapping, const TRVIntegerList* TextStyleMapping) {
  TCustomRVParaInfo::MergeFixUp(Mapping, TextStyleMapping);
  if (NextParaNo >= 0) NextParaNo = MapIndexChecked(Mapping, NextParaNo);
  if (DefStyleNo >= 0 && TextStyleMapping) DefStyleNo = MapIndexChecked(*TextStyleMapping, DefStyleNo);
}

void TParaInfo::SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const {
  TCustomRVParaInfo::SaveToINI(Ini, Section, KeyFormat);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "NextParaNo"), NextParaNo, -1);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "DefStyleNo"), DefStyleNo, -1);
}

void TParaInfo::LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) {
  TCustomRVParaInfo::LoadFromINI(Ini, Section, KeyFormat);
  NextParaNo = Ini.ReadInteger(Section, Key(KeyFormat, "NextParaNo"), -1);
  DefStyleNo = Ini.ReadInteger(Section, Key(KeyFormat, "DefStyleNo"), -1);
}

// TParaInfos

TParaInfos::TParaInfos(TPersistent* Owner, TItemFactory Factory)
    : TCustomRVInfos(Owner, Factory ? std::move(Factory) : TItemFactory([] { return std::make_unique<TParaInfo>(); })) {
}

TParaInfos::~TParaInfos() = default;

// Made once and kept, so later changes to style 0 do not reach it. The cast needs a factory that
// delivers TParaInfo or a descendant. Invalid_ keeps ownership; callers must not free the result.
TParaInfo* TParaInfos::Placeholder() const {
  if (!Invalid_) {
    std::unique_ptr<TCustomRVInfo> P = NewItem();
    Invalid_.reset(static_cast<TParaInfo*>(P.release()));
    // Has to precede the settings below, which the copy would overwrite.
    if (Count() > 0) Invalid_->Assign(Items(0));
    Invalid_->SpaceBefore = Invalid_->SpaceAfter = Invalid_->LeftIndent = Invalid_->RightIndent = 1;
    Invalid_->Border().Style = rvbSingle;
    Invalid_->Border().Width = 2;
    Invalid_->Border().Color = clRed;
    Invalid_->Border().BorderOffsets().SetAll(1);
  }
  return Invalid_.get();
}

void TParaInfos::SetItem(int Index, const TParaInfo& Value) { Items(Index)->Assign(&Value); }

// BaseStyle itself is returned if it already fits, even when its index is outside the collection
// and stands for the placeholder. Otherwise the lowest index that differs in alignment alone wins;
// -1 means none.
int32_t TParaInfos::FindStyleWithAlignment(int32_t BaseStyle, TRVAlignment Alignment) const {
  const TParaInfo* Base = GetItem(BaseStyle);
  if (Base->Alignment == Alignment) return BaseStyle;
  for (int I = 0; I < Count(); ++I)
    if (I != BaseStyle && Items(I)->Alignment == Alignment && Base->IsEqualIgnoring(*Items(I), {rvpiAlignment}))
      return I;
  return -1;
}

// Mask holds what must agree, while IsEqualIgnoring wants what may differ, so the set is inverted:
// with only rvpiAlignment in Mask, alignment alone decides. BaseStyle is tried first, so it is
// kept whenever it fits.
int32_t TParaInfos::FindMatchingStyle(int32_t BaseStyle, const TParaInfo& Style, TRVParaInfoProperties Mask) const {
  const TRVParaInfoProperties Ignore = TRVParaInfoProperties::FromBits(RVAllParaInfoProperties.Bits() & ~Mask.Bits());
  if (Style.IsEqualIgnoring(*GetItem(BaseStyle), Ignore)) return BaseStyle;
  for (int I = 0; I < Count(); ++I)
    if (I != BaseStyle && Style.IsEqualIgnoring(*Items(I), Ignore)) return I;
  return -1;
}

}  // namespace quillamy
