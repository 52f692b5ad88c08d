/*
 * Holds the working state of RTF formatting while it is being collected, and turns it into final
 * values. Border sides, tabs and cells are created when first asked for, so a property can be
 * stored as soon as it is met. The tab and cell lists can end in an entry that is still being
 * filled. Complete (paragraphs) and FinishRow (rows) close that phase: they drop the unfinished
 * entry and blend shading into one plain colour. The font, style and list tables are searched by
 * their RTF numbers and answer with positions in their lists.
 */
#include "import/rtf_reader_state.h"

#include <algorithm>
#include <cctype>

namespace quillamy {

int32_t RTFHalfRound(int32_t Value) {
  // Halves go to the even neighbour; the 64-bit sum keeps extreme values exact.
  const int64_t V = Value;
  int64_t Q = V / 2;
  // Division truncates toward zero, so the remainder carries the sign of V and tells which way to
  // step: 7 gives Q = 3, odd, so 4; -7 gives -4; 5 gives Q = 2, already even, and stays 2.
  const int64_t R = V % 2;
  if (R != 0 && (Q % 2 != 0)) Q += R > 0 ? 1 : -1;
  return static_cast<int32_t>(Q);
}

// 25 half-points (12.5 pt) become 12 and 27 (13.5 pt) become 14; zero and negative sizes end as 1.
int32_t RTFFontSizePt(int32_t HalfPoints) { return std::clamp<int32_t>(RTFHalfRound(HalfPoints), 1, MaxRTFFontSizePt); }

void TRVRTFCharProperties::Reset(uint32_t Lang, int32_t FontPosition) {
  *this = TRVRTFCharProperties();
  LangId = Lang;
  FontPos = FontPosition;
}

TRVRTFBorderSide& TRVRTFParaBorder::GetSide(TRVRTFSide Side) {
  if (!BorderSides[Side]) BorderSides[Side].emplace();
  return *BorderSides[Side];
}

void TRVRTFCustomMarkerProperties::AssignFrom(const TRVRTFCustomMarkerProperties& S, bool Merge) {
  MarkerKind = S.MarkerKind;
  MarkerAlign = S.MarkerAlign;
  MarkerIndentTw = S.MarkerIndentTw;
  MarkerSpaceTw = S.MarkerSpaceTw;
  StartAt = S.StartAt;
  FixedMask = S.FixedMask;
  if (!Merge) {
    MarkerFontPos = S.MarkerFontPos;
    MarkerStyles = S.MarkerStyles;
    MarkerColor = S.MarkerColor;
    MarkerSizePt = S.MarkerSizePt;
    return;
  }
  MarkerStyles = S.MarkerStyles;
  if (!(FixedMask & rtf_mf_Color)) MarkerColor = S.MarkerColor;
  if (!(FixedMask & rtf_mf_Font)) MarkerFontPos = S.MarkerFontPos;
  if (!(FixedMask & rtf_mf_Size)) MarkerSizePt = S.MarkerSizePt;
}

void TRVRTFCustomMarkerProperties::UpdateFromChar(const TRVRTFCharProperties& C) {
  if (!(FixedMask & rtf_mf_Color)) MarkerColor = C.TextColor;
  if (!(FixedMask & rtf_mf_Font)) MarkerFontPos = C.FontPos;
  if (!(FixedMask & rtf_mf_Size)) MarkerSizePt = C.SizePt;
  // Bold, italic and strikeout follow the text whatever FixedMask says; the other bits of
  // MarkerStyles stay as they were.
  const uint8_t Mask = rtf_fs_Bold | rtf_fs_Italic | rtf_fs_StrikeOut;
  MarkerStyles = static_cast<uint8_t>((MarkerStyles & ~Mask) | (C.Styles & Mask));
}

void TRVRTFMarkerProperties::Assign(const TRVRTFMarkerProperties& S, bool Merge) {
  AssignFrom(S, Merge);
  AfterText = S.AfterText;
  BeforeText = S.BeforeText;
  HangingIndent = S.HangingIndent;
  // A merge keeps the level this marker already has.
  if (!Merge) LevelNo = S.LevelNo;
}

bool TRVRTFParaProperties::HasBorder() const {
  if (!BorderObj) return false;
  for (int S = 0; S < 4; ++S)
    if (BorderObj->Visible(static_cast<TRVRTFSide>(S))) return true;
  return false;
}

TColor RTFHighlightColor(int32_t V) {
  // TColor holds blue in the high byte and red in the low one, so entry 2 (0xFF0000) is blue and
  // entry 6 (0x0000FF) is red. Index 0 and numbers outside the table mean no highlight.
  static const TColor Fixed[17] = {clNone,   0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF,
                                   0x0000FF, 0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000,
                                   0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0};
  return V >= 1 && V <= 16 ? Fixed[V] : clNone;
}

// Shading counts in 1/10000 of the pattern colour: 0 gives the background, 10000 the pattern. At
// 2500 a white channel (255) under a black pattern (0) becomes 255 * 7500 / 10000 = 191, the
// fraction being cut off.
TColor RTFMixShading(TColor Background, TColor Pattern, int32_t Shading) {
  const TColorRef B = ColorToRGB(Background), P = ColorToRGB(Pattern);
  const int64_t S = Shading;
  TColor R = 0;
  for (int Shift = 0; Shift <= 16; Shift += 8) {
    const int64_t Bc = (B >> Shift) & 0xFF, Pc = (P >> Shift) & 0xFF;
    const int64_t V = (Bc * (10000 - S) + Pc * S) / 10000;
    R |= static_cast<TColor>(static_cast<uint32_t>(V & 0xFF) << Shift);
  }
  return R;
}

void TRVRTFParaProperties::Complete() {
  if (ShadingValue != 0) {
    if (BackgroundColor == clNone) BackgroundColor = clWhite;
    BackgroundColor = RTFMixShading(BackgroundColor, PatternColor, ShadingValue);
    // Cleared so that a second call does not blend the pattern into the already mixed colour.
    ShadingValue = 0;
  }
  if (Tabs && !TabsFinal) {
    // The last entry is the one OpenTab was still filling, not a finished tab. TabsFinal keeps a
    // repeated call from removing a real one.
    if (!Tabs->empty()) Tabs->pop_back();
    std::erase_if(*Tabs, [](const TRVRTFTab& T) { return T.ListTab; });
    TabsFinal = true;
  }
}

TRVRTFTab& TRVRTFParaProperties::OpenTab() {
  if (!Tabs) Tabs.emplace();
  if (Tabs->empty()) Tabs->emplace_back();
  return Tabs->back();
}

void TRVRTFRowProperties::Reset() {
  // Saved before the assignment below wipes it: the sides that existed go on existing after the
  // reset, but with default values.
  TRVRTFParaBorder Border = RowBorder;
  *this = TRVRTFRowProperties();
  for (auto& S : Border.BorderSides)
    if (S) *S = TRVRTFBorderSide();
  RowBorder = Border;
  CellList.emplace_back();
}

TRVRTFCellProperties& TRVRTFRowProperties::GetLastCell() {
  if (CellList.empty()) CellList.emplace_back();
  return CellList.back();
}

void TRVRTFRowProperties::FinishRow() {
  if (LastCellOpen) {
    // Drops the trailing cell that was opened but never completed; clearing the flag protects the
    // real last cell if this runs again.
    if (!CellList.empty()) CellList.pop_back();
    LastCellOpen = false;
  }
  if (ShadingPending) {
    for (auto& C : CellList)
      if (C.ShadingValue > 0) {
        // A cell without a fill is shaded over white, since clNone is no colour to mix with.
        C.FillColor = RTFMixShading(C.FillColor == clNone ? clWhite : C.FillColor, C.PatternColor, C.ShadingValue);
        C.ShadingValue = 0;
      }
    ShadingPending = false;
  }
}

TRVRTFRowProperties& TRVRTFReaderState::GetRowAttrs() { return RowAttrs.Edit(); }

// Picks the side that border properties now apply to, in the row, its last cell or, for any other
// target, the paragraph. The call itself creates a missing side, so it suits writing rather than
// testing for a border.
TRVRTFBorderSide& TRVRTFReaderState::GetCurrentSide() {
  switch (BorderTarget) {
    case rtf_bo_Row: {
      auto& R = GetRowAttrs();
      return R.RowBorder.GetSide(R.RowBorderSide);
    }
    case rtf_bo_Cell: {
      auto& C = GetRowAttrs().GetLastCell();
      return C.CellBorder.GetSide(C.CellBorderSide);
    }
    default:
      if (!ParaAttrs.BorderObj) ParaAttrs.BorderObj.emplace();
      return ParaAttrs.BorderObj->GetSide(ParaAttrs.BorderSide);
  }
}

// An unknown number falls back to the default font, then to 0. That 0 is also the answer for an
// empty list, so it does not prove that an entry exists; Defines tells whether a number is really
// there.
int32_t TRVRTFFontList::GetFontPos(int32_t Number, int32_t DefaultNumber) const {
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].FontNo == Number) return static_cast<int32_t>(I);
  if (Number != DefaultNumber)
    for (size_t I = 0; I < Items.size(); ++I)
      if (Items[I].FontNo == DefaultNumber) return static_cast<int32_t>(I);
  return 0;
}

bool TRVRTFFontList::Defines(int32_t Number) const {
  for (const auto& F : Items)
    if (F.FontNo == Number) return true;
  return false;
}

// Strips the script name from a font name only when it agrees with the font's charset: "Arial CE"
// with charset 238 becomes "Arial", while the same name under another charset is kept.
void TRVRTFFontList::RemoveCharsetSuffixes() {
  for (auto& F : Items) {
    const char* Suffix = nullptr;
    switch (F.FontCharset) {
      case 161:
        Suffix = "greek";
        break;
      case 162:
        Suffix = "tur";
        break;
      case 186:
        Suffix = "baltic";
        break;
      case 204:
        Suffix = "cyr";
        break;
      case 238:
        Suffix = "ce";
        break;
      default:
        continue;
    }
    const std::string S = std::string(" ") + Suffix;
    if (F.FontName.size() <= S.size() - 1) continue;
    if (F.FontName.size() < S.size()) continue;
    std::string Tail = F.FontName.substr(F.FontName.size() - S.size());
    // The comparison ignores case; the cast to unsigned char is needed because tolower is
    // undefined for negative values, which bytes above 127 may be.
    for (char& Ch : Tail) Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
    if (Tail == S) F.FontName.resize(F.FontName.size() - S.size());
  }
}

int32_t TRVRTFStyleSheet::FindEntry(int32_t StyleNo) const {
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].StyleNo == StyleNo) return static_cast<int32_t>(I);
  return -1;
}

int32_t TRVRTFListTable97::FindList(int32_t ListId) const {
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].ListIdNo == ListId) return static_cast<int32_t>(I);
  return -1;
}

int32_t TRVRTFListOverrideTable97::FindOverride(int32_t Number) const {
  for (size_t I = 0; I < Items.size(); ++I)
    if (Items[I].OverrideNo == Number) return static_cast<int32_t>(I);
  return -1;
}

std::string RTFUpperAscii(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// Control characters count as blanks too. Comparing as unsigned keeps bytes above 127, such as
// those of UTF-8 letters, from being trimmed; a string of blanks alone gives an empty one.
std::string RTFTrim(const std::string& S) {
  size_t B = 0, E = S.size();
  while (B < E && static_cast<unsigned char>(S[B]) <= ' ') ++B;
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= ' ') --E;
  return S.substr(B, E - B);
}

}  // namespace quillamy
