/*
 * Compares, copies, stores and writes out bulleted and numbered list styles. A list style owns a
 * collection of levels and settles equality, closeness and its INI form by walking them in index
 * order and asking each one. A level owns its marker picture and an optional marker font; a
 * missing font compares equal to the default one. Saving and loading build the same key names and
 * use the same defaults, so the two must change together. The collection of styles looks for an
 * equal style before it appends a new one, and drops pointers to an image list that goes away.
 */
#include "model/rv_list_info.h"

#include <algorithm>

#include "model/rv_graphic_classes.h"
#include "model/rv_ini_funcs.h"
#include "model/rv_str_funcs.h"
#include "model/rv_write_helpers.h"
#include "platform/base/exceptions.h"
#include "platform/base/int_text.h"
#include "platform/base/random.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphic_class.h"
#include "platform/settings/ini_file.h"

namespace quillamy {

namespace {

// A hostile count must not make us build millions of levels.
constexpr int32_t MaxLevelCount = 1000;

// KeyFormat carries one %s that receives the key name: "%s2" with "LeftIndent" gives
// "LeftIndent2".
std::string Key(const std::string& KeyFormat, const char* Name) { return Format(KeyFormat, {std::string(Name)}); }

// Two digits per byte, high nibble first. The loop variable has to be unsigned: where char is
// signed, a byte such as 0xB7 would be negative and C >> 4 would index before the table.
std::string BytesToHex(const std::string& Bytes) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string R;
  R.reserve(Bytes.size() * 2);
  for (unsigned char C : Bytes) {
    R += Digits[C >> 4];
    R += Digits[C & 15];
  }
  return R;
}

// The bytes the graphic writes for itself. They serve both as the content comparison in
// PicturesEqual and as the stored form of a level's picture.
std::string GraphicBytes(const TGraphic& G) {
  TMemoryStream M;
  G.SaveToStream(M);
  return M.DataString();
}

// Indexed by the ordinal of TRVListType, so the order must follow the enum: entry 3 is decimal,
// entry 9 the Unicode bullet.
const char* const ListTypeNames[] = {"bullet",   "pic",      "image-list",         "1,2,3",         "a,b,c", "A,B,C",
                                     "i,ii,iii", "I,II,III", "image-list counter", "unicode bullet"};

}  // namespace

// IsDefaultMarkerFont tests for these same values; change both together, or a freshly created font
// stops counting as the default.
TRVMarkerFont::TRVMarkerFont() {
  SetName("Arial");
  SetSize(8);
  SetColor(clWindowText);
  SetCharset(DEFAULT_CHARSET);
  SetStyle(TFontStyles());
}

// Height is compared rather than size, and the font name without regard to case.
bool MarkerFontsEqual(const TFont& A, const TFont& B) {
  return A.GetHeight() == B.GetHeight() && A.GetStyle() == B.GetStyle() && A.GetColor() == B.GetColor() &&
         A.GetCharset() == B.GetCharset() && SameText(A.GetName(), B.GetName());
}

bool IsDefaultMarkerFont(const TFont& F) {
  return F.GetSize() == 8 && F.GetColor() == clWindowText && F.GetCharset() == DEFAULT_CHARSET &&
         F.GetStyle().Empty() && SameText(F.GetName(), "Arial");
}

// Null and an empty graphic count as the same thing, "no picture".
bool PicturesEqual(const TGraphic* A, const TGraphic* B) {
  const bool HasA = A && !A->GetEmpty(), HasB = B && !B->GetEmpty();
  // If either side has no picture, the two are equal only when neither has one.
  if (!HasA || !HasB) return HasA == HasB;
  // The cheap checks come first: both graphics are serialised in full only once class, width and
  // height agree.
  return A->ClassName() == B->ClassName() && A->GetWidth() == B->GetWidth() && A->GetHeight() == B->GetHeight() &&
         GraphicBytes(*A) == GraphicBytes(*B);
}

// TRVListLevel

TRVListLevel::TRVListLevel() = default;
TRVListLevel::~TRVListLevel() = default;

// The clamp to 9, the last entry, keeps an out-of-range type from reading past the name table.
std::string TRVListLevel::DisplayName() const {
  return Format("%s %d/%d/%d", {std::string(ListTypeNames[std::min<int>(ListType, 9)]), int64_t(LeftIndent),
                                int64_t(MarkerIndent), int64_t(FirstIndent)});
}

// Source may be the level itself: the picture is replaced by a copy of its own and SetFont returns
// early for its own font. A source of another class is left to the base class.
void TRVListLevel::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TRVListLevel*>(Source)) {
    ListType = S->ListType;
    StartFrom = S->StartFrom;
    ImageList = S->ImageList;
    ImageIndex = S->ImageIndex;
    FormatString = S->FormatString;
    FormatStringW = S->FormatStringW;
    LeftIndent = S->LeftIndent;
    FirstIndent = S->FirstIndent;
    MarkerIndent = S->MarkerIndent;
    MarkerAlignment = S->MarkerAlignment;
    // A level owns its picture: a copy, so changing one list style never changes another.
    SetPicture(S->Picture_ ? std::shared_ptr<TGraphic>(CopyGraphic(*S->Picture_)) : nullptr);
    SetFont(S->Font_.get());
    Options = S->Options;
    return;
  }
  TCollectionItem::Assign(Source);
}

// The pointer is kept, not copied, and the transparent flag is set on the caller's graphic itself.
// A caller that must not share the object has to pass a copy, as Assign does.
void TRVListLevel::SetPicture(std::shared_ptr<TGraphic> Value) {
  if (!Value || Value->GetEmpty()) {
    Picture_.reset();
    return;
  }
  Value->SetTransparent(true);
  Picture_ = std::move(Value);
}

// Calling this on a level without a font creates one, which SaveToINI will then write; FontOrNull
// looks without creating. The new font is the default one, so the level's equality with others is
// unchanged.
TRVMarkerFont& TRVListLevel::GetFont() {
  if (!Font_) Font_ = std::make_unique<TRVMarkerFont>();
  return *Font_;
}

// An existing font object is overwritten in place, so a reference from GetFont stays good, but
// passing null destroys it.
void TRVListLevel::SetFont(const TFont* Value) {
  if (!Value) {
    Font_.reset();
    return;
  }
  if (Value == Font_.get()) return;
  GetFont().Assign(*Value);
}

bool TRVListLevel::HasPicture() const { return Picture_ && !Picture_->GetEmpty(); }

// Picture, image-list and image-list counter markers draw no text, so they have no use for the
// font.
bool TRVListLevel::UsesFont() const {
  return ListType == rvlstBullet || HasTextNumbering() || ListType == rvlstUnicodeBullet;
}

// A missing font and one with the default values are treated alike. Two such levels match, a
// default and a custom font do not, and only two custom fonts are compared in detail.
bool TRVListLevel::FontsMatch(const TRVListLevel& L) const {
  const bool A = Font_ && !IsDefaultMarkerFont(*Font_), B = L.Font_ && !IsDefaultMarkerFont(*L.Font_);
  if (!A || !B) return A == B;
  return MarkerFontsEqual(*Font_, *L.Font_);
}

bool TRVListLevel::IsEqual(const TRVListLevel& L) const {
  return ListType == L.ListType && StartFrom == L.StartFrom && ImageList == L.ImageList && ImageIndex == L.ImageIndex &&
         FormatString == L.FormatString && FormatStringW == L.FormatStringW && LeftIndent == L.LeftIndent &&
         FirstIndent == L.FirstIndent && MarkerIndent == L.MarkerIndent && MarkerAlignment == L.MarkerAlignment &&
         Options == L.Options && FontsMatch(L) && PicturesEqual(Picture_.get(), L.Picture_.get());
}

// The type weighs more than everything else together: the other matches add up to at most 1300
// against its 5000. Two equal levels score 6300, and a pair that differs only in type scores 1300.
int32_t TRVListLevel::GetSimilarity(const TRVListLevel& L) const {
  int32_t R = 0;
  if (ListType == L.ListType) R += 5000;
  if (StartFrom == L.StartFrom) R += 100;
  if (ImageList == L.ImageList) R += 100;
  if (ImageIndex == L.ImageIndex) R += 100;
  if (FormatString == L.FormatString) R += 100;
  if (FormatStringW == L.FormatStringW) R += 100;
  if (LeftIndent == L.LeftIndent) R += 100;
  if (FirstIndent == L.FirstIndent) R += 200;
  if (MarkerIndent == L.MarkerIndent) R += 100;
  if (MarkerAlignment == L.MarkerAlignment) R += 100;
  if (Options == L.Options) R += 100;
  if (FontsMatch(L)) R += 100;
  if (PicturesEqual(Picture_.get(), L.Picture_.get())) R += 100;
  return R;
}

// The text indent moves the first line from the left indent to the marker. With LeftIndent 24 and
// MarkerIndent 0 it gives text-indent -24px and margin-left 24px.
std::string TRVListLevel::GetIndentCSS() const {
  return Format("text-indent: %dpx; margin-left: %dpx;", {int64_t(MarkerIndent - LeftIndent), int64_t(LeftIndent)});
}

// HasNumbering picks ol or ul here and again in WriteHTMLCloseTag, so the type must not change
// between the two calls or the tags won't pair up.
void TRVListLevel::WriteHTMLOpenTag(TStream& Stream, bool UseCSS, TRVSaveOptions SaveOptions) const {
  std::string StyleAttr;
  if (UseCSS) {
    int32_t P = 0;
    const int I = Index();
    // Margins of nested HTML lists add up, so only the step from the previous level is written:
    // with LeftIndent 24 on level 0 and 48 on level 1, level 1 gets 48 - 24 = 24px. Level 0 keeps
    // its full indent.
    if (I > 0) P = static_cast<const TRVListLevelCollection*>(Collection())->Items(I - 1)->LeftIndent;
    // A marker left of the text hangs outside it, and the first line then uses FirstIndent.
    // Otherwise the marker sits inside the text and the first line starts at the marker:
    // MarkerIndent 30 with LeftIndent 20 gives a text-indent of 10px.
    const std::string Css = MarkerIndent < LeftIndent
                                ? Format("text-indent: %dpx; margin-left: %dpx; list-style-position: outside;",
                                         {int64_t(FirstIndent), int64_t(LeftIndent - P)})
                                : Format("text-indent: %dpx; margin-left: %dpx; list-style-position: inside;",
                                         {int64_t(MarkerIndent - LeftIndent), int64_t(LeftIndent - P)});
    StyleAttr = " style=\"" + Css + "\"";
  }
  if (HasNumbering()) {
    std::string Type;
    switch (ListType) {
      case rvlstLowerAlpha:
        Type = "a";
        break;
      case rvlstUpperAlpha:
        Type = "A";
        break;
      case rvlstLowerRoman:
        Type = "i";
        break;
      case rvlstUpperRoman:
        Type = "I";
        break;
      // Decimal and image-list counter levels get no type attribute; an ol without one is numbered
      // 1, 2, 3.
      default:
        break;
    }
    if (!Type.empty()) Type = " type=" + HTMLStrAttrValue(Type, SaveOptions, UseCSS);
    WriteStrToStream(Stream, Format("<ol%s%s>", {Type, StyleAttr}));
  } else {
    WriteStrToStream(Stream, Format("<ul%s>", {StyleAttr}));
  }
}

void TRVListLevel::WriteHTMLCloseTag(TStream& Stream) const {
  WriteStrToStream(Stream, HasNumbering() ? "</ol>" : "</ul>");
}

// The default passed with each value equals the one LoadFromINI reads it with, so a key that is
// absent loads as the value it stands for. ImageList is not stored.
void TRVListLevel::SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const {
  IniWriteInteger(Ini, Section, Key(KeyFormat, "ListType"), ListType, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "ImageIndex"), ImageIndex, 0);
  Ini.WriteString(Section, Key(KeyFormat, "FormatString"), FormatString);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "LeftIndent"), LeftIndent, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "FirstIndent"), FirstIndent, 10);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "MarkerIndent"), MarkerIndent, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "MarkerAlignment"), MarkerAlignment, 0);
  if (HasPicture()) {
    Ini.WriteString(Section, Key(KeyFormat, "GraphicClass"), Picture_->ClassName());
    IniWriteLongString(Ini, Section, Key(KeyFormat, "Picture"), BytesToHex(GraphicBytes(*Picture_)));
  }
  if (Font_) Ini.WriteString(Section, Key(KeyFormat, "Font"), FontToIniString(*Font_));
  IniWriteBool(Ini, Section, Key(KeyFormat, "Continuous"), Options & rvloContinuous, true);
  IniWriteBool(Ini, Section, Key(KeyFormat, "LevelReset"), Options & rvloLevelReset, true);
  // Kept as well (older stores had neither key; the defaults read them back as before).
  IniWriteBool(Ini, Section, Key(KeyFormat, "LegalStyleNumbering"), Options & rvloLegalStyleNumbering, false);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "StartFrom"), StartFrom, 1);
  // Each UTF-16 unit is stored as hex of its low byte, then its high byte: U+2022 becomes "2220".
  if (!FormatStringW.empty()) {
    std::string Raw;
    for (char16_t C : FormatStringW) {
      Raw += static_cast<char>(C & 0xFF);
      Raw += static_cast<char>(C >> 8);
    }
    Ini.WriteString(Section, Key(KeyFormat, "FormatStringW"), BytesToHex(Raw));
  }
}

// Every stored field is reset or overwritten, so the level may already hold other settings;
// ImageList alone keeps its value.
void TRVListLevel::LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) {
  const int32_t T = Ini.ReadInteger(Section, Key(KeyFormat, "ListType"), 0);
  // An ordinal outside the enum becomes a plain bullet; an unknown alignment below becomes left.
  ListType = T >= 0 && T <= rvlstUnicodeBullet ? static_cast<TRVListType>(T) : rvlstBullet;
  ImageIndex = Ini.ReadInteger(Section, Key(KeyFormat, "ImageIndex"), 0);
  FormatString = Ini.ReadString(Section, Key(KeyFormat, "FormatString"), "\xB7");
  LeftIndent = Ini.ReadInteger(Section, Key(KeyFormat, "LeftIndent"), 0);
  FirstIndent = Ini.ReadInteger(Section, Key(KeyFormat, "FirstIndent"), 10);
  MarkerIndent = Ini.ReadInteger(Section, Key(KeyFormat, "MarkerIndent"), 0);
  const int32_t A = Ini.ReadInteger(Section, Key(KeyFormat, "MarkerAlignment"), 0);
  MarkerAlignment = A == rvmaRight ? rvmaRight : A == rvmaCenter ? rvmaCenter : rvmaLeft;
  Picture_.reset();
  const std::string Class = Ini.ReadString(Section, Key(KeyFormat, "GraphicClass"), "");
  if (!Class.empty()) {
    std::string Bytes;
    std::unique_ptr<TGraphic> G = CreateGraphicByClassName(Class);
    // An unknown class, bad hex or data the graphic rejects with EInputError leaves the level
    // without a picture, and loading goes on with the remaining keys.
    if (G && HexToBytes(IniReadLongString(Ini, Section, Key(KeyFormat, "Picture")), Bytes)) {
      try {
        TMemoryStream M(Bytes);
        G->LoadFromStream(M);
        SetPicture(std::shared_ptr<TGraphic>(std::move(G)));
      } catch (const EInputError&) {
        Picture_.reset();
      }
    }
  }
  Font_.reset();
  const std::string FontText = Ini.ReadString(Section, Key(KeyFormat, "Font"), "");
  if (!FontText.empty()) IniStringToFont(FontText, GetFont());
  // The flags are only ever added below, so they must start from zero, not from the member's
  // initial value, which has two of them set.
  Options = 0;
  if (IniReadBool(Ini, Section, Key(KeyFormat, "Continuous"), true)) Options |= rvloContinuous;
  if (IniReadBool(Ini, Section, Key(KeyFormat, "LevelReset"), true)) Options |= rvloLevelReset;
  if (IniReadBool(Ini, Section, Key(KeyFormat, "LegalStyleNumbering"), false)) Options |= rvloLegalStyleNumbering;
  StartFrom = Ini.ReadInteger(Section, Key(KeyFormat, "StartFrom"), 1);
  FormatStringW.clear();
  std::string Raw;
  // Pairs of bytes are joined low byte first, so "2220" gives U+2022 again; an odd byte at the end
  // is dropped.
  if (HexToBytes(Ini.ReadString(Section, Key(KeyFormat, "FormatStringW"), ""), Raw))
    for (size_t I = 0; I + 1 < Raw.size(); I += 2)
      FormatStringW +=
          static_cast<char16_t>(static_cast<unsigned char>(Raw[I]) | (static_cast<unsigned char>(Raw[I + 1]) << 8));
}

bool TRVListLevelCollection::IsEqual(const TRVListLevelCollection& Other) const {
  if (Count() != Other.Count()) return false;
  for (int I = 0; I < Count(); ++I)
    if (!Items(I)->IsEqual(*Other.Items(I))) return false;
  return true;
}

// TRVListInfo

TRVListInfo::TRVListInfo() : Levels_(std::make_unique<TRVListLevelCollection>(this)) { StyleName_ = "List Style"; }

// The list identifier is not copied, so the target keeps its own; MergeCopied is what takes it
// over from another style.
void TRVListInfo::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TRVListInfo*>(Source)) {
    Levels_->Assign(S->Levels_.get());
    OneLevelPreview = S->OneLevelPreview;
  }
  TCustomRVInfo::Assign(Source);
}

// Zero means "not drawn yet", so a drawn zero is thrown away and another taken. The member is
// mutable because even a const comparison may be the first read.
int32_t TRVListInfo::GetListID() const {
  while (ListID_ == 0) ListID_ = RandomGenerator().Random(0x7FFFFFFF);
  return ListID_;
}

// With IgnoreID set, the identifiers are not read and therefore not drawn either.
bool TRVListInfo::IsEqualStyle(const TCustomRVInfo& Value, bool, bool IgnoreID) const {
  const auto* V = dynamic_cast<const TRVListInfo*>(&Value);
  if (!V) return false;
  return OneLevelPreview == V->OneLevelPreview && Levels_->Count() == V->Levels_->Count() &&
         (IgnoreID || GetListID() == V->GetListID()) && Levels_->IsEqual(*V->Levels_);
}

// Both mappings are ignored, and the list identifiers must agree.
bool TRVListInfo::IsEqualStyleMapped(const TCustomRVInfo& Value, const TRVIntegerList&, const TRVIntegerList*) {
  return IsEqualStyle(Value, true, false);
}

int32_t TRVListInfo::GetSimilarity(const TCustomRVInfo& Value) const {
  const auto* V = dynamic_cast<const TRVListInfo*>(&Value);
  if (!V) return 0;
  int32_t R = 0;
  if (GetListID() == V->GetListID()) R += 50;
  if (OneLevelPreview == V->OneLevelPreview) R += 100;
  const int N = std::min(Levels_->Count(), V->Levels_->Count());
  for (int I = 0; I < N; ++I) R += Levels_->Items(I)->GetSimilarity(*V->Levels_->Items(I));
  // Each level that only one style has costs 100: with 3 and 5 levels, N is 3 and 200 is taken
  // off. The result can be negative.
  R -= 100 * (Levels_->Count() - N + V->Levels_->Count() - N);
  return R;
}

void TRVListInfo::MergeCopied(const TCustomRVInfo& Source) {
  if (const auto* S = dynamic_cast<const TRVListInfo*>(&Source)) ListID_ = S->GetListID();
}

bool TRVListInfo::HasNumbering() const {
  for (int I = 0; I < Levels_->Count(); ++I)
    if (Levels_->Items(I)->HasNumbering()) return true;
  return false;
}

// True for a style with no levels, where HasNumbering is false.
bool TRVListInfo::AllNumbered() const {
  for (int I = 0; I < Levels_->Count(); ++I)
    if (!Levels_->Items(I)->HasNumbering()) return false;
  return true;
}

bool TRVListInfo::HasTextNumbering() const {
  for (int I = 0; I < Levels_->Count(); ++I)
    if (Levels_->Items(I)->HasTextNumbering()) return true;
  return false;
}

// Level keys nest the style's format: with KeyFormat "%s2", level 0 gets "2Lvl%s0", so its left
// indent is stored under "2LvlLeftIndent0".
void TRVListInfo::SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const {
  SaveCommonToINI(Ini, Section, KeyFormat);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "LevelsCount"), Levels_->Count(), 0);
  IniWriteBool(Ini, Section, "OneLevelPreview", OneLevelPreview, false);
  for (int I = 0; I < Levels_->Count(); ++I)
    Levels_->Items(I)->SaveToINI(Ini, Section, Key(KeyFormat, "") + "Lvl%s" + std::to_string(I));
}

void TRVListInfo::LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) {
  LoadCommonFromINI(Ini, Section, "List Style", KeyFormat);
  OneLevelPreview = IniReadBool(Ini, Section, "OneLevelPreview", false);
  // A negative count passes the cap unchanged and simply yields no levels.
  const int32_t N = std::min(Ini.ReadInteger(Section, Key(KeyFormat, "LevelsCount"), 0), MaxLevelCount);
  Levels_->Clear();
  for (int32_t I = 0; I < N; ++I)
    Levels_->Add()->LoadFromINI(Ini, Section, Key(KeyFormat, "") + "Lvl%s" + std::to_string(I));
}

// TRVListInfos

TRVListInfos::TRVListInfos(TPersistent* Owner, TItemFactory Factory)
    : TCustomRVInfos(Owner,
                     Factory ? std::move(Factory) : TItemFactory([] { return std::make_unique<TRVListInfo>(); })) {}

// Identifiers are ignored in the search, so a style with equal content is reused whatever its ID.
// An added copy doesn't take over the identifier of ListInfo. SetStandard follows Assign so that
// the copy ends up non-standard in any case.
int TRVListInfos::FindOrAddList(const TRVListInfo& ListInfo, bool AddIfNotFound) {
  for (int I = 0; I < Count(); ++I)
    if (Items(I)->IsEqualStyle(ListInfo, false, true)) return I;
  if (!AddIfNotFound) return -1;
  TRVListInfo* L = Add();
  L->Assign(&ListInfo);
  L->SetStandard(false);
  return Count() - 1;
}

// Only the levels decide a match, so the style found may have another name or preview setting;
// StyleName is used just for a new one.
int TRVListInfos::FindOrAddListByLevels(const TRVListLevelCollection& Levels, const std::string& StyleName,
                                        bool AddIfNotFound) {
  for (int I = 0; I < Count(); ++I)
    if (Items(I)->Levels().IsEqual(Levels)) return I;
  if (!AddIfNotFound) return -1;
  TRVListInfo* L = Add();
  L->SetStandard(false);
  L->SetStyleName(StyleName);
  L->OneLevelPreview = true;
  L->SetLevels(Levels);
  return Count() - 1;
}

// Levels hold plain pointers they don't own, so this must run before the image list's memory goes,
// or they would dangle. Type and ImageIndex stay as they are.
void TRVListInfos::ImageListRemoved(const TCustomImageList* ImageList) {
  for (int I = 0; I < Count(); ++I)
    for (int J = 0; J < Items(I)->Levels().Count(); ++J)
      if (Items(I)->Levels().Items(J)->ImageList == ImageList) Items(I)->Levels().Items(J)->ImageList = nullptr;
}

}  // namespace quillamy
