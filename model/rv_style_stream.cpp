/*
 * Saves a collection of text, paragraph or list styles as a stream of named properties and loads
 * it back. Writing goes from the collection to each style, then to its base record and to the part
 * for its kind, with nested objects for borders, tabs, levels and the like. Reading mirrors this
 * by name, so the order of properties within a style does not matter, and a property that is
 * absent leaves its field as it was. The defaults passed when writing must therefore agree with
 * what a newly made style holds. An unusable value costs only that property, while too many
 * styles, tabs or levels end the whole read with an exception. Loaded styles reach the collection
 * only after the last one has been read.
 */
#include "model/rv_style_stream.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "model/rv_data.h"
#include "model/rv_font_info.h"
#include "model/rv_graphic_classes.h"
#include "model/rv_list_info.h"
#include "model/rv_para_info.h"
#include "model/rv_property_stream.h"
#include "model/rvf_funcs.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/base/swallowed.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphic_class.h"
#include "platform/graphics/image_list.h"

namespace quillamy {

namespace {

// Hostile counts end the read instead of filling memory.
constexpr int MaxStyles = 65536;
// Per list: the 1001st level throws in ReadList.
constexpr int MaxLevels = 1000;
// Per paragraph style, checked in ReadTabs.
constexpr int MaxTabs = 10000;
// Used with both signs as a range. Since -32768 is left out, any accepted value can be negated and
// still fit in 16 bits.
constexpr int32_t MaxFontValue = 32767;

using W = TRVPropertyWriter;
using R = TRVPropertyReader;

// ---- reading helpers: a known property whose value is unusable is skipped and reported ----

bool IntIn(R& Rd, TRVPropType T, int32_t Lo, int32_t Hi, int32_t& V) {
  // The value goes to a local first, so V keeps its old content when the property is unreadable or
  // out of range. Both limits are inclusive.
  int32_t X = 0;
  if (!Rd.Int(T, X)) return false;
  if (X < Lo || X > Hi) {
    Rd.Fault();
    return false;
  }
  V = X;
  return true;
}

// The IntIn of bit sets. One bit outside Mask rejects the whole value instead of being trimmed
// off: with Mask 0x0F, 0x05 is stored, but 0x13 leaves 0x10 after the masking, so it is reported
// and V stays unchanged.
bool SetIn(R& Rd, TRVPropType T, uint64_t Mask, uint64_t& V) {
  uint64_t X = 0;
  if (!Rd.Set(T, X)) return false;
  if (X & ~Mask) {
    Rd.Fault();
    return false;
  }
  V = X;
  return true;
}

// Max is the highest enumerator accepted, and the check runs before the cast, so the field cannot
// receive a number above it. When an enumeration grows at its end, the Max given by the callers
// must move with it, or the new value is refused on reading.
template <class TEnum>
void ReadEnum(R& Rd, TRVPropType T, int32_t Max, TEnum& Field) {
  int32_t V = 0;
  if (IntIn(Rd, T, 0, Max, V)) Field = static_cast<TEnum>(V);
}

// The mask check comes before the cast to the field's type, so nothing is cut off as long as Mask
// itself fits that type.
template <class TBits>
void ReadBits(R& Rd, TRVPropType T, uint64_t Mask, TBits& Field) {
  uint64_t V = 0;
  if (SetIn(Rd, T, Mask, V)) Field = static_cast<TBits>(V);
}

// ---- base record ----

void WriteBase(W& Wr, const TCustomRVInfo& S) {
  // Numbers of other styles use -1 for none, here and in the next-style properties below.
  Wr.Int("BaseStyleNo", S.GetBaseStyleNo(), -1);
  Wr.String("StyleName", S.GetStyleName());
  Wr.Bool("Standard", S.GetStandard(), true);
  Wr.Int("StyleTemplateId", S.GetStyleTemplateId(), -1);
}

// The result tells whether the name belongs to this group, not whether its value was usable. A
// "Standard" with a bad value still returns true, because the value has been dealt with. False
// means the value is untouched and the caller must offer it elsewhere or skip it. ReadFont,
// ReadPara and ReadList follow the same rule.
bool ReadBase(R& Rd, const std::string& N, TRVPropType T, TCustomRVInfo& S) {
  int32_t I = 0;
  bool B = false;
  std::string Str;
  if (N == "BaseStyleNo") {
    // A style may refer to one that comes later in the stream, so the number cannot be compared
    // with a final count at this point.
    if (Rd.Int(T, I)) S.SetBaseStyleNo(I);
  } else if (N == "StyleName") {
    if (Rd.String(T, Str)) S.SetStyleName(Str);
  } else if (N == "Standard") {
    if (Rd.Bool(T, B)) S.SetStandard(B);
  } else if (N == "StyleTemplateId") {
    if (Rd.Int(T, I)) S.SetStyleTemplateId(I);
  } else {
    return false;
  }
  return true;
}

// ---- text styles ----

void WriteFont(W& Wr, const TCustomRVFontInfo& F) {
  Wr.Int("Charset", F.Charset, DEFAULT_CHARSET);
  // String takes no default here, so the test for the default name is made by hand.
  if (F.FontName != "Arial") Wr.String("FontName", F.FontName);
  Wr.Int("Size", F.Size, 10);
  Wr.Set("Style", F.Style.Bits(), 0);
  Wr.Int("VShift", F.VShift, 0);
  Wr.Int("Color", F.Color, clWindowText);
  Wr.Int("BackColor", F.BackColor, clNone);
  Wr.Int("HoverBackColor", F.HoverBackColor, clNone);
  Wr.Int("HoverColor", F.HoverColor, clNone);
  Wr.Set("StyleEx", F.StyleEx, 0);
  Wr.Bool("Jump", F.Jump, false);
  Wr.Int("JumpCursor", F.JumpCursor, crJump);
  Wr.Int("CharScale", F.CharScale, 100);
  Wr.Int("CharSpacing", F.CharSpacing, 0);
  Wr.Int("BiDiMode", F.BiDiMode, rvbdUnspecified);
  Wr.Set("Protection", F.Protection, 0);
  Wr.Set("Options", F.Options, 0);
  // These three exist only in TFontInfo. Any other font record is written without them, and
  // ReadFont makes the same distinction.
  if (const auto* FI = dynamic_cast<const TFontInfo*>(&F)) {
    Wr.Int("NextStyleNo", FI->NextStyleNo, -1);
    Wr.Bool("Unicode", FI->Unicode, false);
    Wr.Set("ModifiedProperties", FI->ModifiedProperties.Bits(), 0);
  }
}

bool ReadFont(R& Rd, const std::string& N, TRVPropType T, TCustomRVFontInfo& F) {
  int32_t I = 0;
  uint64_t S = 0;
  bool B = false;
  // Null for a record that is not a TFontInfo. The names guarded by FI then fall through to the
  // final return false and are skipped as unknown.
  auto* FI = dynamic_cast<TFontInfo*>(&F);
  if (N == "Charset") {
    // The range is checked on the 32-bit value before narrowing: 256 is refused, whereas a bare
    // cast would turn it into 0.
    if (IntIn(Rd, T, 0, 255, I)) F.Charset = static_cast<uint8_t>(I);
  } else if (N == "FontName") {
    Rd.String(T, F.FontName);
  } else if (N == "Size") {
    // Sizes and scales beyond any real font are refused: the drawing code negates and
    // multiplies them.
    IntIn(Rd, T, -MaxFontValue, MaxFontValue, F.Size);
  } else if (N == "Style") {
    if (SetIn(Rd, T, 0x0F, S)) F.Style = TFontStyles::FromBits(static_cast<uint8_t>(S));
  } else if (N == "VShift") {
    Rd.Int(T, F.VShift);
  } else if (N == "Color") {
    Rd.Int(T, F.Color);
  } else if (N == "BackColor") {
    Rd.Int(T, F.BackColor);
  } else if (N == "HoverBackColor") {
    Rd.Int(T, F.HoverBackColor);
  } else if (N == "HoverColor") {
    Rd.Int(T, F.HoverColor);
  } else if (N == "StyleEx") {
    ReadBits(Rd, T, rvfsOverline | rvfsAllCaps, F.StyleEx);
  } else if (N == "Jump") {
    Rd.Bool(T, F.Jump);
  } else if (N == "JumpCursor") {
    if (IntIn(Rd, T, INT16_MIN, INT16_MAX, I)) F.JumpCursor = static_cast<TCursor>(I);
  } else if (N == "CharScale") {
    // Unlike the size and the spacing, a scale may not be negative.
    IntIn(Rd, T, 0, MaxFontValue, F.CharScale);
  } else if (N == "CharSpacing") {
    IntIn(Rd, T, -MaxFontValue, MaxFontValue, F.CharSpacing);
  } else if (N == "BiDiMode") {
    ReadEnum(Rd, T, rvbdRightToLeft, F.BiDiMode);
  } else if (N == "Protection") {
    ReadBits(Rd, T, rvprAllProtection, F.Protection);
  } else if (N == "Options") {
    ReadBits(Rd, T, rvteoHTMLCode | rvteoRTFCode, F.Options);
  } else if (N == "SingleSymbols") {
    // Older streams; never written.
    if (Rd.Bool(T, B) && B) F.Protection |= rvprStyleProtect | rvprDoNotAutoSwitch;
  } else if (FI && N == "NextStyleNo") {
    Rd.Int(T, FI->NextStyleNo);
  } else if (FI && N == "Unicode") {
    Rd.Bool(T, FI->Unicode);
  } else if (FI && N == "ModifiedProperties") {
    // A set holding a bit outside the known properties is refused whole, leaving
    // ModifiedProperties as it was.
    if (SetIn(Rd, T, RVAllFontInfoProperties.Bits(), S)) FI->ModifiedProperties = TRVFontInfoProperties::FromBits(S);
  } else {
    return false;
  }
  return true;
}

// ---- paragraph styles ----

void WriteRect(W& Wr, const char* Name, const TRVRect& Rc) {
  // A rectangle equal to a fresh one leaves no trace in the stream, so the reader must start from
  // a fresh one to get the same result.
  if (Rc.IsEqual(TRVRect())) return;
  Wr.BeginObject(Name);
  Wr.Int("Left", Rc.Left, 0);
  Wr.Int("Right", Rc.Right, 0);
  Wr.Int("Top", Rc.Top, 0);
  Wr.Int("Bottom", Rc.Bottom, 0);
  Wr.EndObject();
}

// Sides that are missing keep their present values. As in the other object readers here, the loop
// runs until NextProperty returns false, and each value must be consumed by a getter or by Skip
// before the next name is asked for.
void ReadRect(R& Rd, TRVPropType T, TRVRect& Rc) {
  if (!Rd.Enter(T, rvptObject)) return;
  std::string N;
  TRVPropType PT{};
  while (Rd.NextProperty(N, PT)) {
    if (N == "Left")
      Rd.Int(PT, Rc.Left);
    else if (N == "Right")
      Rd.Int(PT, Rc.Right);
    else if (N == "Top")
      Rd.Int(PT, Rc.Top);
    else if (N == "Bottom")
      Rd.Int(PT, Rc.Bottom);
    else
      Rd.Skip(PT);
  }
}

void WriteBorder(W& Wr, const TRVBorder& Bd) {
  if (Bd.IsEqual(TRVBorder())) return;
  Wr.BeginObject("Border");
  Wr.Int("Width", Bd.Width, 1);
  Wr.Int("InternalWidth", Bd.InternalWidth, 1);
  Wr.Int("Color", Bd.Color, clWindowText);
  Wr.Int("Style", Bd.Style, rvbNone);
  const TRVBooleanRect& V = Bd.VisibleBorders();
  // The nested object is written only when at least one side is hidden.
  if (!V.IsAllEqual(true)) {
    Wr.BeginObject("VisibleBorders");
    Wr.Bool("Left", V.Left, true);
    Wr.Bool("Right", V.Right, true);
    Wr.Bool("Top", V.Top, true);
    Wr.Bool("Bottom", V.Bottom, true);
    Wr.EndObject();
  }
  WriteRect(Wr, "BorderOffsets", Bd.BorderOffsets());
  Wr.EndObject();
}

void ReadBorder(R& Rd, TRVPropType T, TRVBorder& Bd) {
  if (!Rd.Enter(T, rvptObject)) return;
  std::string N;
  TRVPropType PT{};
  while (Rd.NextProperty(N, PT)) {
    if (N == "Width") {
      Rd.Int(PT, Bd.Width);
    } else if (N == "InternalWidth") {
      Rd.Int(PT, Bd.InternalWidth);
    } else if (N == "Color") {
      Rd.Int(PT, Bd.Color);
    } else if (N == "Style") {
      ReadEnum(Rd, PT, rvbThickOutside, Bd.Style);
    } else if (N == "VisibleBorders") {
      // A value of the wrong type is left to Enter, with no Skip after it, just as in the early
      // returns of the other readers. The loop goes on with the border's next property.
      if (!Rd.Enter(PT, rvptObject)) continue;
      TRVBooleanRect& V = Bd.VisibleBorders();
      std::string VN;
      TRVPropType VT{};
      // The inner loop consumes the nested object up to its end, with its own name and type
      // variables. After that the outer loop continues with the border's remaining properties.
      while (Rd.NextProperty(VN, VT)) {
        if (VN == "Left")
          Rd.Bool(VT, V.Left);
        else if (VN == "Right")
          Rd.Bool(VT, V.Right);
        else if (VN == "Top")
          Rd.Bool(VT, V.Top);
        else if (VN == "Bottom")
          Rd.Bool(VT, V.Bottom);
        else
          Rd.Skip(VT);
      }
    } else if (N == "BorderOffsets") {
      ReadRect(Rd, PT, Bd.BorderOffsets());
    } else {
      Rd.Skip(PT);
    }
  }
}

void WriteBackground(W& Wr, const TRVBackgroundRect& Bg) {
  if (Bg.IsEqual(TRVBackgroundRect())) return;
  Wr.BeginObject("Background");
  Wr.Int("Color", Bg.Color, clNone);
  WriteRect(Wr, "BorderOffsets", Bg.BorderOffsets());
  Wr.EndObject();
}

void ReadBackground(R& Rd, TRVPropType T, TRVBackgroundRect& Bg) {
  if (!Rd.Enter(T, rvptObject)) return;
  std::string N;
  TRVPropType PT{};
  while (Rd.NextProperty(N, PT)) {
    if (N == "Color")
      Rd.Int(PT, Bg.Color);
    else if (N == "BorderOffsets")
      ReadRect(Rd, PT, Bg.BorderOffsets());
    else
      Rd.Skip(PT);
  }
}

void WriteTabs(W& Wr, const TRVTabInfos& Tabs) {
  // No tabs, no property: on reading, the target then keeps whatever tabs it has.
  if (Tabs.Count() == 0) return;
  Wr.BeginCollection("Tabs");
  for (int I = 0; I < Tabs.Count(); ++I) {
    const TRVTabInfo* Tab = Tabs.Items(I);
    Wr.BeginItem();
    Wr.Int("Align", Tab->Align, rvtaLeft);
    Wr.Int("Position", Tab->GetPosition());
    if (!Tab->Leader.empty()) Wr.String("Leader", Tab->Leader);
    Wr.EndItem();
  }
  Wr.EndCollection();
}

void ReadTabs(R& Rd, TRVPropType T, TRVTabInfos& Tabs) {
  if (!Rd.Enter(T, rvptCollection)) return;
  // Tabs are made apart and added once sorted: setting positions inside the collection
  // re-sorts it each time.
  std::vector<std::unique_ptr<TRVTabInfo>> Read;
  while (Rd.NextItem()) {
    // Tested before the tab is made: 10000 tabs pass and the next item throws. This abandons the
    // whole load, unlike a bad value, which is only reported.
    if (static_cast<int>(Read.size()) >= MaxTabs) throw EReadError(SReadError);
    auto Tab = std::make_unique<TRVTabInfo>();
    std::string N;
    TRVPropType PT{};
    int32_t Pos = 0;
    while (Rd.NextProperty(N, PT)) {
      if (N == "Align")
        ReadEnum(Rd, PT, rvtaCenter, Tab->Align);
      else if (N == "Position")
        Rd.Int(PT, Pos);
      else if (N == "Leader")
        Rd.String(PT, Tab->Leader);
      else
        Rd.Skip(PT);
    }
    // Set once all properties are in, since they may come in any order. A tab without a usable
    // position gets 0.
    Tab->SetPosition(Pos);
    Read.push_back(std::move(Tab));
  }
  // The sort is stable, so tabs at the same position keep their stream order: 50, 20, 50 becomes
  // 20, first 50, second 50.
  std::stable_sort(Read.begin(), Read.end(),
                   [](const auto& A, const auto& B) { return A->GetPosition() < B->GetPosition(); });
  // The old tabs go only now, so an exception while reading leaves them in place.
  Tabs.BeginUpdate();
  Tabs.Clear();
  for (auto& Tab : Read) Tabs.AddItem(std::move(Tab));
  Tabs.EndUpdate();
}

void WritePara(W& Wr, const TCustomRVParaInfo& P) {
  Wr.Int("FirstIndent", P.FirstIndent, 0);
  Wr.Int("LeftIndent", P.LeftIndent, 0);
  Wr.Int("RightIndent", P.RightIndent, 0);
  Wr.Int("SpaceBefore", P.SpaceBefore, 0);
  Wr.Int("SpaceAfter", P.SpaceAfter, 0);
  Wr.Int("Alignment", P.Alignment, rvaLeft);
  WriteBorder(Wr, P.Border());
  WriteBackground(Wr, P.Background());
  Wr.Int("LineSpacing", P.LineSpacing, 100);
  Wr.Int("LineSpacingType", P.LineSpacingType, rvlsPercent);
  Wr.Set("Options", P.Options, 0);
  Wr.Int("BiDiMode", P.BiDiMode, rvbdUnspecified);
  WriteTabs(Wr, P.Tabs());
  // Only TParaInfo has these fields; ReadPara offers their names under the same condition.
  if (const auto* PI = dynamic_cast<const TParaInfo*>(&P)) {
    Wr.Int("NextParaNo", PI->NextParaNo, -1);
    Wr.Int("DefStyleNo", PI->DefStyleNo, -1);
    Wr.Set("ModifiedProperties1", PI->ModifiedProperties1.Bits(), 0);
    Wr.Set("ModifiedProperties2", PI->ModifiedProperties2.Bits(), 0);
  }
}

bool ReadPara(R& Rd, const std::string& N, TRVPropType T, TCustomRVParaInfo& P) {
  uint64_t S = 0;
  auto* PI = dynamic_cast<TParaInfo*>(&P);
  if (N == "FirstIndent") {
    Rd.Int(T, P.FirstIndent);
  } else if (N == "LeftIndent") {
    Rd.Int(T, P.LeftIndent);
  } else if (N == "RightIndent") {
    Rd.Int(T, P.RightIndent);
  } else if (N == "SpaceBefore") {
    Rd.Int(T, P.SpaceBefore);
  } else if (N == "SpaceAfter") {
    Rd.Int(T, P.SpaceAfter);
  } else if (N == "Alignment") {
    ReadEnum(Rd, T, rvaJustify, P.Alignment);
  } else if (N == "Border") {
    ReadBorder(Rd, T, P.Border());
  } else if (N == "Background") {
    ReadBackground(Rd, T, P.Background());
  } else if (N == "LineSpacing") {
    Rd.Int(T, P.LineSpacing);
  } else if (N == "LineSpacingType") {
    ReadEnum(Rd, T, rvlsSpaceBetween, P.LineSpacingType);
  } else if (N == "Options") {
    // Six bits are allowed: 0x3F is accepted, while 0x40 is refused whole.
    ReadBits(Rd, T, 0x3F, P.Options);
  } else if (N == "BiDiMode") {
    ReadEnum(Rd, T, rvbdRightToLeft, P.BiDiMode);
  } else if (N == "Tabs") {
    ReadTabs(Rd, T, P.Tabs());
  } else if (PI && N == "NextParaNo") {
    Rd.Int(T, PI->NextParaNo);
  } else if (PI && N == "DefStyleNo") {
    Rd.Int(T, PI->DefStyleNo);
  } else if (PI && N == "ModifiedProperties1") {
    // Each of the two property sets has its own mask, so a bit valid in one is not thereby valid
    // in the other.
    if (SetIn(Rd, T, RVAllParaInfoProperties1.Bits(), S)) PI->ModifiedProperties1 = TRVParaInfoProperties::FromBits(S);
  } else if (PI && N == "ModifiedProperties2") {
    if (SetIn(Rd, T, RVAllParaInfoProperties2.Bits(), S)) PI->ModifiedProperties2 = TRVParaInfoProperties::FromBits(S);
  } else {
    return false;
  }
  return true;
}

// ---- list styles ----

void WriteLevel(W& Wr, const TRVListLevel& L) {
  Wr.Int("ListType", L.ListType, rvlstBullet);
  Wr.Int("StartFrom", L.StartFrom, 1);
  // The application's image lists go by their tag; reading asks the document for the list.
  if (L.ImageList) Wr.Int("ILTag", L.ImageList->Tag);
  Wr.Int("ImageIndex", L.ImageIndex, 0);
  // The format string is handled as raw bytes, and a lone B7 byte is not valid UTF-8, so the bytes
  // travel as hexadecimal text. The bullet itself is the default and is not written.
  if (L.FormatString != "\xB7") Wr.String("FormatStringCode", RVFStringToHex(L.FormatString));
  // The code units are laid out low byte first before the conversion to hexadecimal, whatever the
  // machine's byte order: "A" becomes the bytes 41 00. ReadLevel undoes the two steps in reverse.
  if (!L.FormatStringW.empty()) Wr.String("FormatStringWCode", RVFStringToHex(Utf16ToRawLE(L.FormatStringW)));
  Wr.Int("LeftIndent", L.LeftIndent, 0);
  Wr.Int("FirstIndent", L.FirstIndent, 10);
  Wr.Int("MarkerIndent", L.MarkerIndent, 0);
  Wr.Int("MarkerAlignment", L.MarkerAlignment, rvmaLeft);
  // The picture is saved in its own format to memory and stored as one binary value. The class
  // name goes with it because ReadPicture must create the right object before it can load the
  // data.
  if (L.HasPicture()) {
    TMemoryStream M;
    L.GetPicture()->SaveToStream(M);
    Wr.BeginObject("Picture");
    Wr.String("GraphicClass", GraphicClassOf(*L.GetPicture()).Name);
    Wr.Binary("Data", M.DataString());
    Wr.EndObject();
  }
  if (const TRVMarkerFont* F = L.FontOrNull()) {
    Wr.BeginObject("Font");
    Wr.Int("Charset", F->GetCharset(), DEFAULT_CHARSET);
    Wr.Int("Color", F->GetColor(), clWindowText);
    if (F->GetName() != "Arial") Wr.String("Name", F->GetName());
    // The test is on the size but the stored value is the height, and ReadMarkerFont sets the
    // height.
    if (F->GetSize() != 8) Wr.Int("Height", F->GetHeight());
    Wr.Set("Style", F->GetStyle().Bits(), 0);
    Wr.EndObject();
  }
  // The default here is both flags rather than 0, so a level with neither of them differs from the
  // default.
  Wr.Set("Options", L.Options, rvloContinuous | rvloLevelReset);
}

void ReadPicture(R& Rd, TRVPropType T, TRVListLevel& L) {
  if (!Rd.Enter(T, rvptObject)) return;
  // Class and data are collected first, since either may come first; the graphic is built after
  // the loop.
  std::string N, Class, Data;
  TRVPropType PT{};
  bool HasData = false;
  while (Rd.NextProperty(N, PT)) {
    if (N == "GraphicClass")
      Rd.String(PT, Class);
    else if (N == "Data")
      HasData = Rd.Binary(PT, Data);
    else
      Rd.Skip(PT);
  }
  std::unique_ptr<TGraphic> G = Class.empty() ? nullptr : CreateGraphicByClassName(Class);
  // An unknown class, or a picture without readable data, is reported and the level keeps the
  // picture it had.
  if (!G || !HasData) {
    Rd.Fault();
    return;
  }
  // The picture is handed to the level only after it has loaded, so a failed load changes nothing
  // there and the unique_ptr frees the graphic. Only EInputError is turned into a reported fault;
  // other exceptions pass on and end the read.
  try {
    TMemoryStream M(Data);
    G->LoadFromStream(M);
    L.SetPicture(std::shared_ptr<TGraphic>(std::move(G)));
  } catch (const EInputError&) {
    Rd.Fault();
  }
}

void ReadMarkerFont(R& Rd, TRVPropType T, TRVListLevel& L) {
  if (!Rd.Enter(T, rvptObject)) return;
  // Asked for only after Enter has succeeded, so a value of the wrong type does not touch the
  // level's font. The changes below go straight into it.
  TRVMarkerFont& F = L.GetFont();
  std::string N, S;
  TRVPropType PT{};
  int32_t I = 0;
  uint64_t Bits = 0;
  while (Rd.NextProperty(N, PT)) {
    if (N == "Charset") {
      if (IntIn(Rd, PT, 0, 255, I)) F.SetCharset(static_cast<uint8_t>(I));
    } else if (N == "Color") {
      if (Rd.Int(PT, I)) F.SetColor(I);
    } else if (N == "Name") {
      if (Rd.String(PT, S)) F.SetName(S);
    } else if (N == "Height") {
      if (IntIn(Rd, PT, -MaxFontValue, MaxFontValue, I)) F.SetHeight(I);
    } else if (N == "Style") {
      if (SetIn(Rd, PT, 0x0F, Bits)) F.SetStyle(TFontStyles::FromBits(static_cast<uint8_t>(Bits)));
    } else {
      Rd.Skip(PT);
    }
  }
}

void ReadLevel(R& Rd, TRVListLevel& L, TCustomRVData* Document) {
  std::string N, S;
  TRVPropType PT{};
  int32_t I = 0;
  while (Rd.NextProperty(N, PT)) {
    if (N == "ListType") {
      ReadEnum(Rd, PT, rvlstUnicodeBullet, L.ListType);
    } else if (N == "StartFrom") {
      Rd.Int(PT, L.StartFrom);
    } else if (N == "ILTag") {
      // The tag means something only to the document that owns the image lists. Without a document
      // the level is left with no list.
      if (Rd.Int(PT, I)) L.ImageList = Document ? Document->DoRVFImageListNeeded(I) : nullptr;
    } else if (N == "ImageIndex") {
      Rd.Int(PT, L.ImageIndex);
    } else if (N == "FormatStringCode") {
      std::string Bytes;
      if (Rd.String(PT, S)) {
        // Decoded into a local, so a malformed string cannot leave a half-converted format in the
        // level.
        if (RVFHexToString(S, Bytes))
          L.FormatString = Bytes;
        else
          Rd.Fault();
      }
    } else if (N == "FormatStringWCode") {
      std::string Bytes;
      if (Rd.String(PT, S)) {
        // UTF-16 needs two bytes per code unit: four bytes give two units, while three are
        // reported and the old string stays.
        if (RVFHexToString(S, Bytes) && Bytes.size() % 2 == 0)
          L.FormatStringW = RawLEToUtf16(Bytes);
        else
          Rd.Fault();
      }
    } else if (N == "LeftIndent") {
      Rd.Int(PT, L.LeftIndent);
    } else if (N == "FirstIndent") {
      Rd.Int(PT, L.FirstIndent);
    } else if (N == "MarkerIndent") {
      Rd.Int(PT, L.MarkerIndent);
    } else if (N == "MarkerAlignment") {
      ReadEnum(Rd, PT, rvmaCenter, L.MarkerAlignment);
    } else if (N == "Picture") {
      ReadPicture(Rd, PT, L);
    } else if (N == "Font") {
      ReadMarkerFont(Rd, PT, L);
    } else if (N == "Options") {
      ReadBits(Rd, PT, rvloContinuous | rvloLevelReset | rvloLegalStyleNumbering, L.Options);
    } else {
      Rd.Skip(PT);
    }
  }
}

void WriteList(W& Wr, const TRVListInfo& L) {
  if (L.Levels().Count() > 0) {
    Wr.BeginCollection("Levels");
    for (int I = 0; I < L.Levels().Count(); ++I) {
      Wr.BeginItem();
      WriteLevel(Wr, *L.Levels().Items(I));
      Wr.EndItem();
    }
    Wr.EndCollection();
  }
  Wr.Bool("OneLevelPreview", L.OneLevelPreview, false);
  Wr.Int("LstID", L.GetListID());
}

// The document a list collection is read for (RVF sets it), which supplies image lists.
TCustomRVData* DocumentOf(const TCustomRVInfos& Styles) {
  // Null both for text or paragraph collections and for a list collection whose RVData is not a
  // TCustomRVData. ReadLevel copes with null.
  const auto* Lists = dynamic_cast<const TRVListInfos*>(&Styles);
  return Lists ? dynamic_cast<TCustomRVData*>(Lists->RVData) : nullptr;
}

bool ReadList(R& Rd, const std::string& N, TRVPropType T, TRVListInfo& L, TCustomRVData* Document) {
  int32_t I = 0;
  if (N == "Levels") {
    // True although nothing was read: the name is known, and false would make ReadStyle skip a
    // value that Enter has already handled.
    if (!Rd.Enter(T, rvptCollection)) return true;
    // The levels in the stream replace those present, so if the property occurs twice the last one
    // wins.
    L.Levels().Clear();
    while (Rd.NextItem()) {
      if (L.Levels().Count() >= MaxLevels) throw EReadError(SReadError);
      // The level joins the list before it is filled. If reading throws halfway,
      // ReadStyleCollection discards the whole style with it.
      ReadLevel(Rd, *L.Levels().Add(), Document);
    }
  } else if (N == "OneLevelPreview") {
    Rd.Bool(T, L.OneLevelPreview);
  } else if (N == "LstID") {
    if (Rd.Int(T, I)) L.SetListID(I);
  } else {
    return false;
  }
  return true;
}

// ---- one style of any kind ----

void WriteStyle(W& Wr, const TCustomRVInfo& S) {
  // The base record is common to all kinds; a style of none of the three kinds below gets nothing
  // more.
  WriteBase(Wr, S);
  if (const auto* F = dynamic_cast<const TCustomRVFontInfo*>(&S))
    WriteFont(Wr, *F);
  else if (const auto* P = dynamic_cast<const TCustomRVParaInfo*>(&S))
    WritePara(Wr, *P);
  else if (const auto* L = dynamic_cast<const TRVListInfo*>(&S))
    WriteList(Wr, *L);
}

// Base: false for the styles of a template, which have no base properties of their own.
void ReadStyle(R& Rd, TCustomRVInfo& S, bool Base, TCustomRVData* Document = nullptr) {
  // The style's class decides which readers may be asked; the pointers for the other kinds are
  // null.
  auto* F = dynamic_cast<TCustomRVFontInfo*>(&S);
  auto* P = dynamic_cast<TCustomRVParaInfo*>(&S);
  auto* L = dynamic_cast<TRVListInfo*>(&S);
  std::string N;
  TRVPropType T{};
  while (Rd.NextProperty(N, T)) {
    // Evaluation stops at the first reader that knows the name, which matters because that reader
    // has consumed the value. "Color" in a text style is declined by ReadBase, taken by ReadFont,
    // and goes no further. With Base false, "StyleName" is known to nobody and is skipped.
    const bool Known = (Base && ReadBase(Rd, N, T, S)) || (F && ReadFont(Rd, N, T, *F)) ||
                       (P && ReadPara(Rd, N, T, *P)) || (L && ReadList(Rd, N, T, *L, Document));
    if (!Known) Rd.Skip(T);
  }
}

}  // namespace

// Everything is built in memory and copied out in one write, so an exception while a style is
// being written leaves Stream untouched.
void WriteStyleCollection(TStream& Stream, const TCustomRVInfos& Styles) {
  TMemoryStream M;
  W Wr(M);
  Wr.BeginStream();
  for (int I = 0; I < Styles.Count(); ++I) {
    Wr.BeginItem();
    WriteStyle(Wr, *Styles.Items(I));
    Wr.EndItem();
  }
  Wr.EndStream();
  Stream.WriteBuffer(M.Memory(), M.GetSize());
}

// Returns the reader's HadUnknown flag, so a true result still means the styles were loaded.
// Failure to read the stream comes as an exception, and Styles then keeps its old content because
// it is not changed until the loop has finished.
bool ReadStyleCollection(const std::string& Data, TCustomRVInfos& Styles) {
  R Rd(Data.data(), Data.size());
  Rd.BeginStream();
  std::vector<std::unique_ptr<TCustomRVInfo>> Read;
  while (Rd.NextItem()) {
    if (static_cast<int>(Read.size()) >= MaxStyles) throw EReadError(SReadError);
    // The collection makes an item of its own kind, which is held apart from it until the end.
    std::unique_ptr<TCustomRVInfo> S = Styles.NewItem();
    ReadStyle(Rd, *S, true, DocumentOf(Styles));
    Read.push_back(std::move(S));
  }
  Styles.BeginUpdate();
  Styles.Clear();
  // Added in stream order: the base, next and default style numbers are positions in a collection,
  // so any reordering here would make them point at other styles.
  for (auto& S : Read) Styles.AddItem(std::move(S));
  Styles.EndUpdate();
  return Rd.HadUnknown();
}

}  // namespace quillamy
