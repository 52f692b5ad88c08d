// RTF numbering onto list styles and list markers (the older paragraph numbering and the list
// table), and HYPERLINK fields onto hyperlink items.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "import/rtf_reader_properties.h"
#include "model/rv_data.h"
#include "model/rv_item.h"
#include "model/rv_list_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "platform/base/safe_format.h"
#include "platform/base/string_list.h"

namespace quillamy {

namespace {

constexpr size_t NumberingLevels = 11;
constexpr int32_t BulletLevelNo = 11, BodyLevelNo = 10;

TRVListType ListTypeOf(TRVRTFMarkerKind K) {
  switch (K) {
    case rtf_mk_LowerAlpha:
      return rvlstLowerAlpha;
    case rtf_mk_UpperAlpha:
      return rvlstUpperAlpha;
    case rtf_mk_LowerRoman:
      return rvlstLowerRoman;
    case rtf_mk_UpperRoman:
      return rvlstUpperRoman;
    case rtf_mk_Bullet:
    case rtf_mk_None:
      return rvlstBullet;
    default:
      return rvlstDecimal;
  }
}

// Literal text inside a numbering pattern: "%" would start a placeholder there.
std::string EscapePattern(const std::string& S) {
  std::string R;
  for (char C : S) {
    R += C;
    if (C == '%') R += '%';
  }
  return R;
}

std::string Placeholder(int N) { return "%" + IntToStr(N) + ":s"; }

struct TLevelFormat {
  TRVListType Type = rvlstDecimal;
  std::u16string FormatW;
  std::string Format, Format2;
};

// Type and patterns of list-table level LevelIndex. Placeholders of levels deeper than the level
// itself have no counter to show and are dropped, and so are all of a level without numbers
// (its text alone is shown, as a bullet).
TLevelFormat ListLevelFormat(const TRVRTFListLevel97& L, int32_t LevelIndex, const std::string& FontName) {
  TLevelFormat F;
  F.Type = ListTypeOf(L.MarkerKind);
  const std::string Text = L.LevelText.empty() ? std::string() : L.LevelText.substr(1);
  bool ZeroFirst = true, Seen = false;
  for (char C : Text) {
    const auto U = static_cast<unsigned char>(C);
    if (U < 10) {
      if (static_cast<int32_t>(U) > LevelIndex || L.MarkerKind == rtf_mk_None) continue;
      if (!Seen && U != 0) ZeroFirst = false;
      Seen = true;
      F.Format += U == 0 ? std::string("%s") : Placeholder(U);
      F.Format2 += Placeholder(U);
    } else if (F.Type == rvlstBullet) {
      F.Format += C;
      F.Format2 += C;
    } else {
      F.Format += EscapePattern(std::string(1, C));
      F.Format2 += EscapePattern(std::string(1, C));
    }
  }
  // "%s" takes the next counter after an indexed placeholder: keep indexes when level 0 is not first.
  if (!ZeroFirst) F.Format = F.Format2;
  if (F.Type == rvlstBullet && L.LevelTextW.size() > 1) {
    F.Type = rvlstUnicodeBullet;
    for (char16_t Ch : L.LevelTextW.substr(1))
      if (Ch >= 10) F.FormatW += Ch;
    if (F.FormatW.size() == 1) {
      const char16_t Ch = F.FormatW[0];
      // The Symbol font's characters come as its private-use code points, or as the Latin-1 ones
      // of the same code (a bullet as U+00B7, which another font would show as a middle dot).
      const bool Sym = SameText(FontName, "Symbol") && ((Ch > 0xF0A0 && Ch <= 0xF0FE) || (Ch > 0xA0 && Ch <= 0xFE));
      const bool Wing = SameText(FontName, "Wingdings") && Ch > 0xF020 && Ch <= 0xF0FF;
      if (Sym || Wing) {
        F.Format = F.Format2 = std::string(1, static_cast<char>(Ch & 0xFF));
        F.Type = rvlstBullet;
      }
    }
  }
  return F;
}

// The font of a list level's marker: a symbol character (U+F020-U+F0FF) in a font the document
// does not define is the Symbol font's (other programs write bullets so); it would have no
// glyph in any other font.
void LevelFont(const TRVRTFListLevel97& L, const std::vector<TRVRTFFont>& Fonts, std::string& Name, uint8_t& Charset) {
  const size_t FontPos = static_cast<size_t>(std::max(0, L.MarkerFontPos));
  Name = FontPos < Fonts.size() ? Fonts[FontPos].FontName : std::string();
  Charset = FontPos < Fonts.size() ? Fonts[FontPos].FontCharset : uint8_t{1};
  const bool Undefined = L.MarkerFontUndefined || L.MarkerFontPos < 0 || FontPos >= Fonts.size();
  if (Undefined && L.LevelTextW.size() == 2 && L.LevelTextW[1] >= 0xF020 && L.LevelTextW[1] <= 0xF0FF) {
    Name = "Symbol";
    Charset = 2;
  }
}

void SetMarkerFont(TRVListLevel& Level, const std::string& Name, uint8_t Charset,
                   const TRVRTFCustomMarkerProperties& M) {
  TRVMarkerFont& Font = Level.GetFont();
  if (!Name.empty()) Font.SetName(Name);
  Font.SetCharset(Charset);
  Font.SetStyle(TFontStyles::FromBits(M.MarkerStyles));
  Font.SetColor(M.MarkerColor);
  Font.SetSize(M.MarkerSizePt);
}

bool SameFont(const TRVListLevel& A, const TRVListLevel& B) {
  const TRVMarkerFont* FA = A.FontOrNull();
  const TRVMarkerFont* FB = B.FontOrNull();
  if (!FA || !FB) return FA == FB;
  return FA->GetStyle().Bits() == FB->GetStyle().Bits() && FA->GetColor() == FB->GetColor() &&
         FA->GetSize() == FB->GetSize() && SameText(FA->GetName(), FB->GetName());
}

// Level L of the document matches Wanted (built from RTF) with either pattern.
bool SameLevel(const TRVListLevel& L, const TRVListLevel& Wanted, const TLevelFormat& F) {
  if (L.ListType != Wanted.ListType || L.MarkerAlignment != Wanted.MarkerAlignment ||
      L.LeftIndent != Wanted.LeftIndent || L.FirstIndent != Wanted.FirstIndent ||
      L.MarkerIndent != Wanted.MarkerIndent || !SameFont(L, Wanted))
    return false;
  if (L.ListType == rvlstUnicodeBullet) return L.FormatStringW == F.FormatW;
  return L.FormatString == F.Format || L.FormatString == F.Format2;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Markers

bool TRVRTFReaderPropertiesImpl::InsertMarkerIfNeeded(int32_t ParaNo) {
  if (ParaStyleMode != rvrsAddIfNeeded) return false;
  const TRVRTFParaProperties& P = Reader->CurState.ParaAttrs;
  if (!P.HasMarker()) {
    LevelListMap.clear();
    LevelOverrideMap.clear();
  }
  std::unique_ptr<TRVMarkerItemInfo> Marker;
  bool FromListTable = false;
  if (P.HasMarker() && P.MarkerObj->LevelNo > 0) {
    if (LevelListMap.empty()) LevelListMap.assign(NumberingLevels, -1);
    const size_t Slot = static_cast<size_t>(std::min<int32_t>(P.MarkerObj->LevelNo, NumberingLevels) - 1);
    // AbiWord writes each list twice, with the older numbering and as a list of the list table
    // (\ls), and runs one list straight into the next: a level taken over by another \ls is a
    // new list, numbered from its own start.
    if (LevelOverrideMap.empty()) LevelOverrideMap.assign(NumberingLevels, -1);
    if (P.OverrideIndex >= 0 && P.MarkerObj->LevelNo < BulletLevelNo) {
      if (LevelOverrideMap[Slot] >= 0 && LevelOverrideMap[Slot] != P.OverrideIndex) LevelListMap[Slot] = -1;
      LevelOverrideMap[Slot] = P.OverrideIndex;
    }
    Marker = TRVMarkerItemInfo::CreateEx(CurrentData, -1, -1, P.MarkerObj->StartAt, LevelListMap[Slot] < 0);
  } else if (P.OverrideIndex >= 0 && P.OverrideIndex < static_cast<int32_t>(Reader->ListOverrideTable.Items.size())) {
    const TRVRTFListOverride97& O = Reader->ListOverrideTable.Items[static_cast<size_t>(P.OverrideIndex)];
    ConvertListTable();
    // An override naming no list of the table (\listid missing or unknown) numbers nothing.
    if (O.ListPos < 0 || O.ListPos >= static_cast<int32_t>(ListTableMap.size())) return false;
    const TRVRTFList97& List = Reader->ListTable.Items[static_cast<size_t>(O.ListPos)];
    if (List.Levels.empty()) return false;
    const int32_t Level = std::clamp<int32_t>(P.ListLevelNo, 0, static_cast<int32_t>(List.Levels.size()) - 1);
    int32_t Start = 1;
    bool Reset = false;
    if (Level < static_cast<int32_t>(O.Levels.size()) && O.Levels[static_cast<size_t>(Level)].StartOverridden) {
      Start = O.Levels[static_cast<size_t>(Level)].OverrideStart;
      Reset = true;
    }
    Marker =
        TRVMarkerItemInfo::CreateEx(CurrentData, ListTableMap[static_cast<size_t>(O.ListPos)], Level, Start, Reset);
    FromListTable = true;
  } else {
    return false;
  }
  Marker->StyleNo = rvsListMarker;
  Marker->ParaNo = ParaNo;
  Marker->PrepareForLoad(rvlfRTF);
  InsertRTFItem(std::string(), std::move(Marker), rtf_ts_NewPara);
  LastMarkerIndex = CurrentData == RVData ? InsertIndex - 1 : CurrentData->GetItemCount() - 1;
  LastMarkerFromListTable = FromListTable;
  return true;
}

void TRVRTFReaderPropertiesImpl::MarkerEvent() {
  if (ParaStyleMode != rvrsAddIfNeeded || LastMarkerIndex < 0) return;
  const int Index = LastMarkerIndex;
  LastMarkerIndex = -1;
  if (Index >= CurrentData->GetItemCount()) return;
  auto* Marker = dynamic_cast<TRVMarkerItemInfo*>(CurrentData->GetItem(Index));
  if (!Marker) return;
  const TRVRTFReaderState& S = Reader->CurState;
  if (LastMarkerFromListTable) {
    const int32_t O = S.ParaAttrs.OverrideIndex;
    if (O < 0 || O >= static_cast<int32_t>(Reader->ListOverrideTable.Items.size())) return;
    const int32_t Pos = Reader->ListOverrideTable.Items[static_cast<size_t>(O)].ListPos;
    if (Pos < 0 || Pos >= static_cast<int32_t>(Reader->ListTable.Items.size())) return;
    auto& Levels = Reader->ListTable.Items[static_cast<size_t>(Pos)].Levels;
    if (Marker->Level < 0 || Marker->Level >= static_cast<int32_t>(Levels.size())) return;
    TRVRTFListLevel97& L = Levels[static_cast<size_t>(Marker->Level)];
    // A level without its own size shows the marker in the size of the paragraph's text.
    if (L.SizeGiven || Marker->ListNo < OldListCount) return;
    if (TRVListLevel* Level = Marker->GetLevelInfo(RVStyle)) Level->GetFont().SetSize(S.CharAttrs.SizePt);
    L.MarkerSizePt = S.CharAttrs.SizePt;
    L.SizeGiven = true;
    return;
  }
  if (!S.ParaAttrs.HasMarker()) return;
  const int32_t List = FindOrAddNumberingList(*S.ParaAttrs.MarkerObj);
  if (List < 0) return;
  Marker->ListNo = List;
  Marker->Level = 0;
  CurrentData->UpdateMarkerNumbers(Index, false);
}

void TRVRTFReaderPropertiesImpl::TableEvent(TRVRTFTableEventKind WhatHappens) {
  if (TableHandler_)
    TableHandler_->TableEvent(WhatHappens);
  else if (WhatHappens == rvf_tbl_CellEnd)
    MarkerEvent();
}

// ---------------------------------------------------------------------------------------------
// The older paragraph numbering

int32_t TRVRTFReaderPropertiesImpl::FindOrAddNumberingList(const TRVRTFMarkerProperties& M) {
  if (ParaStyleMode != rvrsAddIfNeeded || M.LevelNo <= 0) return -1;
  const auto& Fonts = Reader->FontTable.Items;
  if (M.MarkerFontPos >= static_cast<int32_t>(Fonts.size())) return -1;
  if (LevelListMap.empty()) LevelListMap.assign(NumberingLevels, -1);
  const size_t Slot = static_cast<size_t>(std::min<int32_t>(M.LevelNo, NumberingLevels) - 1);
  if (M.LevelNo < BulletLevelNo && LevelListMap[Slot] >= 0) return LevelListMap[Slot];

  const bool Bullet = M.LevelNo >= BulletLevelNo || (M.LevelNo == BodyLevelNo && M.MarkerKind == rtf_mk_Default);
  TLevelFormat F;
  if (Bullet) {
    F.Type = rvlstBullet;
    F.Format = F.Format2 = M.BeforeText;
  } else {
    F.Type = ListTypeOf(M.MarkerKind);
    if (F.Type == rvlstBullet) F.Type = rvlstDecimal;
    F.Format = EscapePattern(M.BeforeText) + "%s" + EscapePattern(M.AfterText);
    F.Format2 = EscapePattern(M.BeforeText) + "%0:s" + EscapePattern(M.AfterText);
  }
  TRVListLevel Wanted;
  Wanted.ListType = F.Type;
  Wanted.FormatString = F.Format;
  Wanted.MarkerAlignment = Bullet ? rvmaLeft : static_cast<TRVMarkerAlignment>(std::min<uint8_t>(M.MarkerAlign, 2));
  const TRVRTFParaProperties& P = Reader->CurState.ParaAttrs;
  const int32_t L = ToPixels(P.LeftIndentTw), Fi = ToPixels(P.FirstIndentTw);
  const int32_t I = ToPixels(M.MarkerIndentTw), Sp = ToPixels(M.MarkerSpaceTw);
  Wanted.LeftIndent = L;
  Wanted.MarkerIndent = L + Fi;
  Wanted.FirstIndent = M.HangingIndent ? std::max(Sp, Fi + I) : std::max(0, std::max(I, Sp) + Fi);
  if (Wanted.MarkerAlignment == rvmaRight) Wanted.MarkerIndent = Wanted.FirstIndent + Wanted.LeftIndent;
  if (Wanted.MarkerAlignment == rvmaCenter) Wanted.MarkerIndent = (Wanted.FirstIndent + Wanted.LeftIndent + L + Fi) / 2;
  const size_t FontPos = static_cast<size_t>(std::max(0, M.MarkerFontPos));
  const std::string FontName = FontPos < Fonts.size() ? Fonts[FontPos].FontName : std::string();
  const uint8_t Charset = FontPos < Fonts.size() ? Fonts[FontPos].FontCharset : uint8_t{1};
  SetMarkerFont(Wanted, FontName, Charset, M);

  auto& Lists = RVStyle->ListStyles();
  int32_t Found = -1;
  for (int N = 0; N < Lists.Count() && Found < 0; ++N) {
    const TRVListInfo* List = Lists.Items(N);
    if (List->Levels().Count() > 0 && SameLevel(*List->Levels().Items(0), Wanted, F)) Found = N;
  }
  if (Found < 0) {
    TRVListInfo* List = Lists.Add();
    List->SetStandard(false);
    List->Levels().Add()->Assign(&Wanted);
    Found = Lists.Count() - 1;
  }
  LevelListMap[Slot] = Found;
  return Found;
}

// ---------------------------------------------------------------------------------------------
// The list table

void TRVRTFReaderPropertiesImpl::ListLevelFromRTF(const TRVRTFListLevel97& L, int32_t LevelIndex,
                                                  TRVListLevel& Level) const {
  std::string FontName;
  uint8_t Charset = 1;
  LevelFont(L, Reader->FontTable.Items, FontName, Charset);
  const TLevelFormat F = ListLevelFormat(L, LevelIndex, FontName);
  Level.ListType = F.Type;
  Level.FormatString = F.Format;
  Level.FormatStringW = F.FormatW;
  Level.MarkerAlignment = static_cast<TRVMarkerAlignment>(std::min<uint8_t>(L.MarkerAlign, 2));
  SetMarkerFont(Level, FontName, Charset, L);
  Level.LeftIndent = ToPixels(L.LevelLeftTw);
  Level.MarkerIndent = ToPixels(L.LevelFirstTw) + Level.LeftIndent;
  Level.FirstIndent = ToPixels(L.LevelTabTw) - Level.LeftIndent;
  // A tab after a hanging marker with no list tab of its own stops at the hanging indent,
  // so the item's text lines up with its following lines instead of touching the marker.
  if (!L.TabGiven && L.FollowKind == rtf_fo_Tab && Level.MarkerIndent < Level.LeftIndent) Level.FirstIndent = 0;
  Level.StartFrom = L.StartAt;
  if (L.NoRestartFlag) Level.Options &= static_cast<TRVListLevelOptions>(~rvloLevelReset);
  if (L.LegalFlag) Level.Options |= rvloLegalStyleNumbering;
}

bool TRVRTFReaderPropertiesImpl::ListMatches(const TRVListInfo& List, const TRVRTFList97& RTFList) const {
  if (List.Levels().Count() < static_cast<int>(RTFList.Levels.size())) return false;
  const auto& Fonts = Reader->FontTable.Items;
  for (size_t I = 0; I < RTFList.Levels.size(); ++I) {
    const TRVRTFListLevel97& R = RTFList.Levels[I];
    TRVListLevel Wanted;
    ListLevelFromRTF(R, static_cast<int32_t>(I), Wanted);
    std::string FontName;
    uint8_t Charset = 1;
    LevelFont(R, Fonts, FontName, Charset);
    const TLevelFormat F = ListLevelFormat(R, static_cast<int32_t>(I), FontName);
    const TRVListLevel& L = *List.Levels().Items(static_cast<int>(I));
    if (!SameLevel(L, Wanted, F) || L.StartFrom != Wanted.StartFrom ||
        ((L.Options & rvloLevelReset) == 0) != R.NoRestartFlag ||
        ((L.Options & rvloLegalStyleNumbering) != 0) != R.LegalFlag)
      return false;
  }
  return true;
}

void TRVRTFReaderPropertiesImpl::ConvertListTable() {
  if (ListTableConverted || ParaStyleMode != rvrsAddIfNeeded) return;
  ListTableConverted = true;
  auto& Lists = RVStyle->ListStyles();
  OldListCount = Lists.Count();
  ListTableMap.clear();
  // A style serves one RTF list per import, so two lists that look alike stay two lists.
  std::vector<bool> Taken(static_cast<size_t>(Lists.Count()), false);
  for (const TRVRTFList97& RTFList : Reader->ListTable.Items) {
    int32_t Found = -1;
    for (int N = 0; N < Lists.Count() && Found < 0; ++N)
      if (!Taken[static_cast<size_t>(N)] && ListMatches(*Lists.Items(N), RTFList)) Found = N;
    if (Found < 0) {
      TRVListInfo* List = Lists.Add();
      List->SetStandard(false);
      for (size_t I = 0; I < RTFList.Levels.size(); ++I)
        ListLevelFromRTF(RTFList.Levels[I], static_cast<int32_t>(I), *List->Levels().Add());
      Found = Lists.Count() - 1;
      Taken.push_back(false);
    }
    Taken[static_cast<size_t>(Found)] = true;
    ListTableMap.push_back(Found);
  }
}

// ---------------------------------------------------------------------------------------------
// Hyperlinks

namespace {

// The place a HYPERLINK field names with its \l switch (a bookmark), or empty; File answers
// the file the field names besides, or empty when the place is in this document.
std::string FieldLocation(const std::string& Instr, std::string& File) {
  std::vector<std::string> Words;
  for (size_t K = 0; K < Instr.size();) {
    if (Instr[K] == ' ') {
      ++K;
    } else if (Instr[K] == '"') {
      const size_t E = Instr.find('"', K + 1);
      Words.push_back(Instr.substr(K + 1, E == std::string::npos ? std::string::npos : E - K - 1));
      K = E == std::string::npos ? Instr.size() : E + 1;
    } else {
      const size_t E = std::min(Instr.find_first_of(" \"", K + 1), Instr.size());
      Words.push_back(Instr.substr(K, E - K));
      K = E;
    }
  }
  std::string Location;
  File.clear();
  // Words[0] is the field's name; \o (a hint) and \t (a frame) take an argument too.
  for (size_t K = 1; K < Words.size(); ++K) {
    const std::string& W = Words[K];
    if ((W == "\\l" || W == "\\o" || W == "\\t") && K + 1 < Words.size()) {
      if (W == "\\l") Location = Words[K + 1];
      ++K;
    } else if (!W.starts_with('\\') && File.empty()) {
      File = W;
    }
  }
  return Location;
}

}  // namespace

bool TRVRTFReaderPropertiesImpl::IsInHyperlinkField() const {
  return Reader && Reader->FieldInstr().find("HYPERLINK") != std::string::npos;
}

namespace {

// "https:", "mailto:": a letter, then letters, digits, "+", "-" or ".", then a colon. One letter
// alone is a drive ("C:\\Docs"), not a scheme.
bool HasURIScheme(const std::string& S) {
  const auto Letter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
  if (S.empty() || !Letter(S[0])) return false;
  for (size_t I = 1; I < S.size(); ++I) {
    const char C = S[I];
    if (C == ':') return I >= 2;
    if (!Letter(C) && !(C >= '0' && C <= '9') && C != '+' && C != '-' && C != '.') return false;
  }
  return false;
}

}  // namespace

bool TRVRTFReaderPropertiesImpl::ParseHyperlinkField(std::string& Target, std::string& Hint, std::string& Extras,
                                                     std::string& PlaceAsWritten) const {
  if (!Reader) return false;
  const auto Trimmed = [](const std::string& Instr) {
    std::string I = RTFTrim(Instr);
    if (!I.empty() && I[0] == '\\') I.erase(0, 1);
    return I;
  };
  const std::string I = Trimmed(Reader->FieldInstr());
  if (RTFUpperAscii(I.substr(0, 9)) != "HYPERLINK") return false;
  size_t Pos = 9;
  TRVRTFReader::ExtractFieldParameter(I, Pos);
  Extras = Pos < I.size() ? I.substr(Pos) : std::string();
  // The target is kept in UTF-8, whatever code page or \u characters the file wrote it in.
  const std::string U = Trimmed(Reader->FieldInstrUtf8());
  size_t TargetPos = 9;
  Target = TRVRTFReader::ExtractFieldParameter(U, TargetPos);
  for (size_t K = Target.size(); K >= 2; --K)
    if (Target[K - 1] == '\\' && Target[K - 2] == '\\') {
      Target.erase(K - 1, 1);
      --K;
    }
  // A quoted argument may carry blanks around it, as a bookmark's name may: they are no part
  // of an address (a browser drops them too).
  Target = RTFTrim(Target);
  // The hint (the \o switch) is kept in UTF-8 as the target is: a file's code page or \u
  // characters read as the letters they are.
  const std::string UExtras = TargetPos < U.size() ? U.substr(TargetPos) : std::string();
  Hint.clear();
  bool Quoted = false;
  for (size_t K = 0; K < UExtras.size(); ++K) {
    if (UExtras[K] == '"') {
      Quoted = !Quoted;
      continue;
    }
    if (Quoted || UExtras.compare(K, 3, "\\o ") != 0) continue;
    size_t B = K + 3;
    while (B < UExtras.size() && UExtras[B] == ' ') ++B;
    if (B < UExtras.size() && UExtras[B] == '"') {
      const size_t E = UExtras.find('"', B + 1);
      Hint = UExtras.substr(B + 1, E == std::string::npos ? std::string::npos : E - B - 1);
    } else {
      const size_t E = UExtras.find(' ', B);
      Hint = UExtras.substr(B, E == std::string::npos ? std::string::npos : E - B);
    }
    break;
  }
  // A place given by the \l switch is "#name" in this document, "file#name" in another; the
  // name is spelt as the bookmarks are, in UTF-8.
  if (std::string File, Location = FieldLocation(U, File); !Location.empty()) Target = RTFTrim(File) + "#" + Location;
  PlaceAsWritten.clear();
  if (Target.starts_with('#')) {
    // A place in this document names a bookmark: cut and trimmed as the bookmark's own name
    // is. Writers that percent-encode it are read as they always were; the name as written
    // is kept for a bookmark that has it (our own writer encodes neither name), see
    // TakeLinksToBookmarksAsWritten.
    const std::string Place = Target.substr(1);
    Target = "#" + TRVRTFReader::BookmarkName(DecodePercentEscapes(Place));
    if (std::string Written = TRVRTFReader::BookmarkName(Place); Written != Target.substr(1))
      PlaceAsWritten = std::move(Written);
    return true;
  }
  // A file name may come percent-encoded; a URI keeps its encoding, which is part of it (an
  // escaped space decoded would leave an invalid URI).
  if (!HasURIScheme(Target)) Target = DecodePercentEscapes(Target);
  // "www.example.com" is a web address without its scheme: joined to a folder it would name a
  // file instead.
  if (!BasePath.empty() && Target.find(':') == std::string::npos && !IsURL(Target))
    Target = (BasePath / Target).string();
  return true;
}

void TRVRTFReaderPropertiesImpl::TakeLinksToBookmarksAsWritten(int FirstItemNo, int EndItemNo) {
  // "#decoded" -> "#as written": only where the decoded name is no bookmark and exactly one
  // spelling is (a place that two bookmarks may be is left as it read).
  std::unordered_map<std::string, std::string> Retarget;
  for (const auto& [Place, Spellings] : PlacesAsWritten_) {
    if (BookmarksPlaced_.contains(Place)) continue;
    const std::string* Found = nullptr;
    int Count = 0;
    for (const std::string& Written : Spellings)
      if (BookmarksPlaced_.contains(Written)) {
        Found = &Written;
        ++Count;
      }
    if (Count == 1) Retarget.emplace("#" + Place, "#" + *Found);
  }
  PlacesAsWritten_.clear();
  BookmarksPlaced_.clear();
  if (Retarget.empty()) return;
  const TCustomRVData::TRVEnumItemsProc Retake = [&Retarget](TCustomRVData* Data, int ItemNo, int&, const std::string&,
                                                             bool&) {
    TCustomRVItemInfo* Item = Data->GetItem(ItemNo);
    if (!Item->Tag.IsString()) return;
    if (const auto It = Retarget.find(Item->Tag.AsString()); It != Retarget.end()) Item->Tag = TRVTag(It->second);
  };
  int Unused = 0;
  bool Continue = true;
  for (int I = std::max(FirstItemNo, 0); I < std::min(EndItemNo, RVData->GetItemCount()); ++I) {
    Retake(RVData, I, Unused, std::string(), Continue);
    std::unique_ptr<TRVStoreSubRVData> Store;
    TCustomRVItemInfo* Item = RVData->GetItem(I);
    for (TCustomRVData* Sub = Item->GetSubRVData(Store, 0); Sub; Sub = Item->GetSubRVData(Store, 4))
      Sub->GetEditingRVData()->EnumItems(Retake, Unused, std::string());
  }
  for (TCustomRVData* Part : {HeaderTarget, FooterTarget})
    if (Part) Part->EnumItems(Retake, Unused, std::string());
}

void TRVRTFReaderPropertiesImpl::ReadHyperlink(int32_t& StyleNo, TRVTag& Tag, std::string& ItemText,
                                               std::string& Hint) {
  std::string Target, Extras, PlaceAsWritten;
  if (!ParseHyperlinkField(Target, Hint, Extras, PlaceAsWritten)) return;
  if (!PlaceAsWritten.empty()) PlacesAsWritten_[Target.substr(1)].insert(std::move(PlaceAsWritten));
  // Items keep their target in the tag unless the container decides otherwise.
  Tag = TRVTag(Target);
  CurrentData->DoReadHyperlink(Target, Extras, rvlfRTF, StyleNo, Tag, ItemText);
}

}  // namespace quillamy
