// The decisions inside a screen line: how many characters fit, where a line breaks, what
// becomes of spaces and soft hyphens at a break, justified paragraphs word by word, and the
// finishing of a line (alignment, justification, line spacing, right-to-left order).
#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>

#include "layout/rv_formatted_data.h"
#include "model/rv_line_break.h"
#include "model/rv_marker_item.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/arith.h"
#include "platform/base/code_pages.h"
#include "platform/fonts/text_shaper.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

namespace {

constexpr char16_t SoftHyphen = 0x00AD;
constexpr char16_t ZeroWidthSpace = 0x200B;

inline char16_t RawUnit(const std::string& Raw, int32_t Index) {
  return static_cast<char16_t>(static_cast<uint8_t>(Raw[2 * static_cast<size_t>(Index)]) |
                               (static_cast<uint8_t>(Raw[2 * static_cast<size_t>(Index) + 1]) << 8));
}

inline bool CharIsSpace(const std::string& Raw, int32_t Index, bool Unicode) {
  return Unicode ? RawUnit(Raw, Index) == u' ' : Raw[static_cast<size_t>(Index)] == ' ';
}

// The direction a character gives a run: left-to-right and right-to-left letters decide;
// digits, punctuation and spaces keep the default.
TRVBiDiMode CharDirection(char32_t C, TRVBiDiMode Default) {
  // Of the ASCII characters only the Latin letters have a direction: told without asking ICU,
  // as ordering a line asks for the first character of every word.
  if (C < 0x80) return (C | 0x20) >= u'a' && (C | 0x20) <= u'z' ? rvbdLeftToRight : Default;
  switch (u_charDirection(static_cast<UChar32>(C))) {
    case U_LEFT_TO_RIGHT:
      return rvbdLeftToRight;
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
      return rvbdRightToLeft;
    default:
      return Default;
  }
}

// The character a byte of 8-bit text in CodePage stands for, read on its own (0: none).
char16_t CharOfByte(unsigned CodePage, uint8_t Byte) {
  const std::u16string W = RawUnicodeToWideString(AnsiToRawUnicode(CodePage, std::string(1, static_cast<char>(Byte))));
  return W.empty() ? 0 : W.front();
}

// Whether some byte of 8-bit text in CodePage, read on its own, is a right-to-left character. Learnt once per code page
// (and system code page) on a thread: every table cell is laid out in a pass of its own.
bool CodePageHasRightToLeft(unsigned CodePage) {
  struct TKnown {
    unsigned CodePage, Resolved, System;
    bool Any;
  };
  thread_local std::vector<TKnown> Known;
  const unsigned Resolved = ResolveCodePage(CodePage), System = GetACP();
  for (const TKnown& K : Known)
    if (K.CodePage == CodePage && K.Resolved == Resolved && K.System == System) return K.Any;
  bool Any = false;
  for (int B = 0; B < 256 && !Any; ++B) {
    const char16_t C = CharOfByte(CodePage, static_cast<uint8_t>(B));
    Any = C != 0 && CharDirection(C, rvbdLeftToRight) == rvbdRightToLeft;
  }
  Known.push_back({CodePage, Resolved, System, Any});
  return Any;
}

// Whether stored UTF-16 text holds a right-to-left character: none lies below U+0590.
bool RawHasRightToLeft(const std::string& Raw) {
  const size_t Units = Raw.size() / 2;
  size_t I = 0;
  // Four units at a time while all are below U+0400.
  for (; I + 4 <= Units; I += 4) {
    uint64_t A;
    std::memcpy(&A, Raw.data() + 2 * I, sizeof A);
    if (A & 0xFC00FC00FC00FC00ull) break;
  }
  for (; I < Units; ++I)
    if (RawUnit(Raw, static_cast<int32_t>(I)) >= 0x0590) return true;
  return false;
}

}  // namespace

int32_t TCustomRVFormattedData::HyphenWidth(bool Unicode) {
  static const char16_t WideHyphen = u'-';
  return Unicode ? Pass_->TextWidths.WidthW(&WideHyphen, 1) : Pass_->TextWidths.WidthA("-", 1);
}

bool TCustomRVFormattedData::TFormatPass::RawNeedsShaping(int32_t From, int32_t Count) {
  if (Count <= 0) return false;
  if (ShapedFrom < 0 || From < ShapedFrom || From > FirstShaped) {
    ShapedFrom = From;
    FirstShaped = From + static_cast<int32_t>(FirstShapedUnit(RawWide.data() + From, RawWide.size() - From));
  }
  return FirstShaped - From < Count;
}

int TCustomRVFormattedData::FitChars(const std::string& DisplayText, const std::string& RawText, int32_t From,
                                     int32_t Count, bool Unicode, int32_t Avail, const TCustomRVParaInfo& Para,
                                     TCanvas& Canvas, int64_t& WholeWidth) {
  (void)Canvas;
  WholeWidth = -1;
  if (Para.Options & rvpaoNoWrap) return Count;
  int Result = 0;
  int32_t Hyphen = -1;
  // Complex text has no advance of a character on its own: it is fitted by shaped prefixes.
  if (Unicode && (Pass_->Flags & rvflPrintingMeasure) && !Pass_->RawNeedsShaping(From, Count)) {
    // Extents over the stored text.
    int64_t W = 0;
    const char16_t* P = Pass_->RawWide.data() + From;
    for (int I = 0; I < Count; ++I) {
      W += Pass_->TextWidths.UnitWidthW(P[I]);
      if (W > Avail) break;
      Result = I + 1;
    }
    if (Result > 0 && Pass_->RawWide[static_cast<size_t>(From + Result - 1)] == SoftHyphen &&
        Pass_->WideScratch[static_cast<size_t>(From + Result - 1)] == ZeroWidthSpace) {
      Hyphen = HyphenWidth(true);
      if (int64_t(Pass_->TextWidths.WidthW(Pass_->WideScratch.data() + From, Result)) + Hyphen > Avail) --Result;
    }
  } else {
    auto Measure = [&](int E) -> int64_t {
      if (!Unicode) return Pass_->TextWidths.WidthA(DisplayText.data() + From, E);
      int64_t W = Pass_->TextWidths.WidthW(Pass_->WideScratch.data() + From, E);
      if (E > 0 && Pass_->RawWide[static_cast<size_t>(From + E - 1)] == SoftHyphen &&
          Pass_->WideScratch[static_cast<size_t>(From + E - 1)] == ZeroWidthSpace) {
        if (Hyphen < 0) Hyphen = HyphenWidth(true);
        W += Hyphen;
      }
      return W;
    };
    const auto Plain = [&](int E) -> int64_t {
      return Unicode ? Pass_->TextWidths.WidthW(Pass_->WideScratch.data() + From, E)
                     : Pass_->TextWidths.WidthA(DisplayText.data() + From, E);
    };
    // Only as much of the rest as the line can take is measured, in spans that double: a text
    // of one long line would otherwise be measured to its end again for every line it fills.
    int Span = std::min(Count, 256);
    int64_t SpanW = Plain(Span);
    while (Span < Count && SpanW >= 0 && SpanW <= Avail) {
      Span = Count - Span > Span ? 2 * Span : Count;
      SpanW = Plain(Span);
    }
    if (Span == Count && SpanW <= Avail && SpanW >= 0) {
      WholeWidth = SpanW;
      return Count;
    }
    int64_t Lo = 0, LoW = 0, Hi = Span, HiW = SpanW;
    const char16_t* Shown = Unicode ? Pass_->WideScratch.data() + From : nullptr;
    if (Unicode && NeedsShaping(Shown, static_cast<size_t>(Span))) {
      // A letter cut from its word takes another shape, so the width of shaped text need not
      // grow with every character. It does grow from word to word: the fit is searched among
      // the word edges first, and then only inside the word that passes the line's end.
      const auto Blank = [](char16_t C) { return C == u' ' || C == ZeroWidthSpace; };
      std::vector<int32_t> Edges;
      for (int K = 1; K < Span; ++K)
        if (Blank(Shown[K - 1]) != Blank(Shown[K])) Edges.push_back(K);
      size_t A = 0, B = Edges.size();  // Edges[A - 1] fits, Edges[B] does not
      while (A < B) {
        const size_t M = A + (B - A) / 2;
        const int64_t W = Measure(Edges[M]);
        if (W >= 0 && W <= Avail) {
          A = M + 1;
          Lo = Edges[M];
          LoW = W;
        } else {
          B = M;
        }
      }
      if (A < Edges.size()) {
        Hi = Edges[A];
        HiW = Measure(Edges[A]);
      }
    }
    // Interpolation search over prefix widths.
    while (Lo + 1 < Hi) {
      if (HiW == LoW) ++HiW;
      int64_t E = Lo + (Hi - Lo) * (Avail - LoW) / (HiW - LoW);
      if (E <= Lo) E = Lo + 1;
      if (E >= Hi) E = Hi - 1;
      const int64_t W = Measure(static_cast<int>(E));
      if (W == Avail) {
        Lo = Hi = E;
      } else if (W > 0 && W < Avail) {
        Lo = E;
        LoW = W;
      } else {
        Hi = E;
        HiW = W;
      }
    }
    Result = static_cast<int>(Lo);
  }
  if (Unicode) {
    if (Result > 0 && Result < Count && Pass_->RawWide[static_cast<size_t>(From + Result)] == SoftHyphen) --Result;
    // Never inside a character made of several units or a letter with its marks: the
    // cluster's end when it still fits, else its start.
    if (Result > 0 && Result < Count) {
      const std::u16string_view Rest(Pass_->RawWide.data() + From, static_cast<size_t>(Count));
      if (const int Start = ClusterStartAt(Rest, Result); Start != Result) {
        const int End = ClusterEndAfter(Rest, Start);
        Result = Pass_->TextWidths.WidthW(Pass_->WideScratch.data() + From, End) <= Avail ? End : Start;
      }
    }
  }
  (void)RawText;
  return Result;
}

std::u16string TCustomRVFormattedData::ItemTextW(int ItemNo, const std::string& Text) {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (Item->ItemOptions & rvifUnicodeText) return RawUnicodeToWideString(Text);
  return RawUnicodeToWideString(AnsiToRawUnicode(GetStyleCodePage(Item->ResolveStyleNo(Pass_->Style)), Text));
}

TCustomRVFormattedData::TGlue TCustomRVFormattedData::GlueAfter(int ItemNo, TCanvas& Canvas,
                                                                const TRVScreenDeviceRes& Res, TRVFormatState& State) {
  TGlue Glue;
  const std::string& Own = GetItemTextRaw(ItemNo);
  const TRVItemOptions OwnOptions = GetItem(ItemNo)->ItemOptions;
  const int32_t OwnLength = GetItemTextLength(Own, OwnOptions);
  if (OwnLength == 0 || IsItemCharSpace(Own, OwnLength, OwnOptions)) return Glue;
  // Whether 8-bit text of CodePage can be read byte by byte: its code page (and the system's,
  // which stands in for a code page that cannot be read) gives every byte a character of its own.
  const auto ReadByBytes = [](unsigned CodePage) {
    return ResolveCodePage(CodePage) != CP_UTF8 && !IsDBCSCodePage(CodePage) && !IsDBCSCodePage(GetACP());
  };
  // The item's last character; that of a byte read on its own as the pass learnt it, else
  // (or when it stands for none) by converting the byte.
  char16_t Left = 0;
  if (!(OwnOptions & rvifUnicodeText)) {
    const unsigned CodePage = GetStyleCodePage(GetItem(ItemNo)->ResolveStyleNo(Pass_->Style));
    if (ReadByBytes(CodePage)) Left = static_cast<char16_t>(Pass_->ByteChar(CodePage, Own.back()));
  }
  if (Left == 0) {
    const std::u16string OwnEnd =
        ItemTextW(ItemNo, OwnOptions & rvifUnicodeText ? Own.substr(Own.size() - 2) : Own.substr(Own.size() - 1));
    if (OwnEnd.empty()) return Glue;
    Left = OwnEnd.back();
  }
  bool Measured = false;
  for (int J = ItemNo + 1; J < GetItemCount(); ++J) {
    const TCustomRVItemInfo* Next = GetItem(J);
    if (Next->StyleNo < 0 || !Next->GetContinuesPara() || Next->GetLineBreakBefore()) break;
    const std::string& Raw = GetItemTextRaw(J);
    // Only the item's first characters are looked at: a Unicode item's units are read where
    // they lie, and an 8-bit item's bytes one by one when they can be. Otherwise the item is
    // converted whole.
    const bool WideItem = (Next->ItemOptions & rvifUnicodeText) != 0;
    const unsigned CodePage = WideItem ? 0 : GetStyleCodePage(Next->ResolveStyleNo(Pass_->Style));
    const bool ByBytes = !WideItem && ReadByBytes(CodePage);
    std::u16string Whole;
    if (WideItem)
      CheckUnicodeTextLength(Raw.size());
    else if (!ByBytes)
      Whole = ItemTextW(J, Raw);
    const size_t Size = WideItem ? Raw.size() / 2 : ByBytes ? Raw.size() : Whole.size();
    const auto CharAt = [&](size_t K) -> char16_t {
      if (WideItem) return RawUnit(Raw, static_cast<int32_t>(K));
      if (ByBytes) return static_cast<char16_t>(Pass_->ByteChar(CodePage, Raw[K]));
      return Whole[K];
    };
    size_t Glued = 0;
    bool Ends = false;
    for (; Glued < Size; ++Glued) {
      const char16_t Right = CharAt(Glued);
      // Surrogate halves stay together; otherwise the pair table decides, a space always breaks.
      const bool Pair = Left >= 0xD800 && Left <= 0xDBFF && Right >= 0xDC00 && Right <= 0xDFFF;
      if (!Pair && (Right == u' ' || GetBreakAction(GetBreakClassW(Left), GetBreakClassW(Right)) == 0)) {
        Ends = true;
        break;
      }
      if (Glue.First == 0) Glue.First = Right;
      Left = Right;
    }
    if (Glued > 0) {
      // Measured in the item's own style, over the text as shown; a storage form whose units
      // differ from UTF-16 (8-bit double-byte text) is measured over the same characters.
      ApplyTextStyle(Next->ResolveStyleNo(Pass_->Style), J, Canvas, Res, State);
      Measured = true;
      std::string Buffer;
      const std::string* Shown = MakeDisplayText(J, Raw, Buffer);
      const std::u16string W =
          WideItem || ByBytes ? ItemTextW(J, Shown->substr(0, Glued * (WideItem ? 2 : 1))) : ItemTextW(J, *Shown);
      Glue.Width += Pass_->TextWidths.WidthW(W.data(), static_cast<int>(std::min(Glued, W.size())));
    }
    if (Ends) break;
  }
  if (Measured) State.LastTextStyleNo = -1;
  if (Glue.Width == 0) Glue.First = 0;
  return Glue;
}

void TCustomRVFormattedData::CloseWrappedLine(TCanvas& Canvas, TRVFormatState& State) {
  if (State.DrawItemCount <= PassFirstDrawItem_) return;
  TRVDrawLineInfo* Last = DrawItems[State.DrawItemCount - 1];
  const TCustomRVItemInfo* Item = GetItem(Last->ItemNo);
  if (Item->StyleNo < 0) return;
  const int32_t Restore = State.LastTextStyleNo;
  const int32_t LastStyle = Item->ResolveStyleNo(Pass_->Style);
  const bool Unicode = (Item->ItemOptions & rvifUnicodeText) != 0;
  const std::string& Raw = GetItemTextRaw(Last->ItemNo);
  bool Changed = false;
  if (!State.SpaceAbsorbed && !Last->FromNewLine && Last->Length > 0 &&
      IsItemCharSpace(Raw, Last->Offs + Last->Length - 1, Item->ItemOptions)) {
    const TRVDrawLineInfo* Prev = State.DrawItemCount >= 2 ? DrawItems[State.DrawItemCount - 2] : nullptr;
    if (Last->Length == 1 && Prev && Prev->ItemNo == Last->ItemNo && State.DrawItemCount - 1 > PassFirstDrawItem_) {
      const int32_t Gone = State.DrawItemCount - 1;
      if (!Jumps.empty() && Jumps.back()->DrawItemNo == Gone) Jumps.pop_back();
      DrawItems.DeleteLine(Gone);
      --State.DrawItemCount;
    } else {
      --Last->Length;
      ApplyTextStyle(LastStyle, Last->ItemNo, Canvas, Pass_->Res, State);
      const std::string Part = CopyItemText(Raw, Last->Offs, Last->Length, Item->ItemOptions);
      const std::string Shown = PrepareDisplayText(Part, *Pass_->Style->TextStyles().GetItem(LastStyle), true, false,
                                                   (Pass_->Options & rvoShowSpecialCharacters) != 0);
      if (Unicode) {
        const std::u16string W = RawUnicodeToWideString(Shown);
        Last->Width = Pass_->TextWidths.WidthW(W.data(), static_cast<int>(W.size()));
      } else {
        Last->Width = Pass_->TextWidths.WidthA(Shown.data(), static_cast<int>(Shown.size()));
      }
      Changed = true;
    }
    State.SpaceAbsorbed = true;
    Last = DrawItems[State.DrawItemCount - 1];
    Item = GetItem(Last->ItemNo);
  }
  if (!(Pass_->Options & rvoShowSpecialCharacters) && Item->StyleNo >= 0 && (Item->ItemOptions & rvifUnicodeText) &&
      Last->Length > 0) {
    const std::string& R = GetItemTextRaw(Last->ItemNo);
    if (RawUnit(R, Last->Offs + Last->Length - 2) == SoftHyphen) {
      ApplyTextStyle(Item->ResolveStyleNo(Pass_->Style), Last->ItemNo, Canvas, Pass_->Res, State);
      Last->Width = CheckedAdd(Last->Width, HyphenWidth(true));
      Changed = true;
    }
  }
  if (Changed && Restore >= 0 && State.LastTextStyleNo != Restore) {
    State.LastTextStyleNo = -1;
    ApplyTextStyle(Restore, Pass_->CurrentTextItemNo, Canvas, Pass_->Res, State);
  }
}

void TCustomRVFormattedData::FormatTextItem(const std::string& DisplayText, const std::string& RawText,
                                            int32_t StartOffs, int32_t Length, int ItemNo, TCanvas& Canvas,
                                            const TRVScreenDeviceRes& Res, TRVFormatState& State) {
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  const TParaInfo& Para = *Pass_->Style->ParaStyles().GetItem(Item->ParaNo);
  const bool Unicode = (Item->ItemOptions & rvifUnicodeText) != 0;
  const int32_t StyleNo = Item->ResolveStyleNo(Pass_->Style);
  const TFontInfo& Font = *Pass_->Style->TextStyles().GetItem(StyleNo);
  Pass_->CurrentTextItemNo = ItemNo;
  ApplyTextStyle(StyleNo, ItemNo, Canvas, Res, State);
  if (Pass_->WidthsStyleNo != StyleNo) {
    Pass_->TextWidths.Select(Canvas);
    Pass_->WidthsStyleNo = StyleNo;
  }
  const int32_t Ascent = CheckedAdd(
      State.TextMetric.tmAscent + ((Pass_->Flags & rvflUseExternalLeading) ? State.TextMetric.tmExternalLeading : 0),
      State.VShiftOffset);
  const int32_t Descent = CheckedSub(State.TextMetric.tmDescent, State.VShiftOffset);
  const bool Continues = Item->GetContinuesPara();
  const bool Jump = Font.Jump;
  const int32_t ItemLength = GetItemTextLength(RawText, Item->ItemOptions);
  // What follows the item's end on the line without a break between: measured first, in its
  // own styles, before this item's style is applied again.
  TGlue Glue;
  if (Length > 0 && StartOffs + Length == ItemLength && !(Para.Options & rvpaoNoWrap)) {
    Glue = GlueAfter(ItemNo, Canvas, Res, State);
    // Whatever the glued text measured (a combining mark takes no room), the next items'
    // fonts were selected to measure it.
    if (State.LastTextStyleNo != StyleNo) ApplyTextStyle(StyleNo, ItemNo, Canvas, Res, State);
  }
  if (Unicode && Pass_->RawWideItem != ItemNo) {
    Pass_->RawWide = RawUnicodeToWideString(RawText);
    Pass_->WideScratch = &DisplayText == &RawText ? Pass_->RawWide : RawUnicodeToWideString(DisplayText);
    Pass_->RawWideItem = ItemNo;
    Pass_->ShapedFrom = -1;
  }

  auto PlaceLine = [&](TRVDrawLineInfo& D, bool NewLine) {
    if (NewLine) {
      D.FromNewLine = true;
      State.X = 0;
      State.BaseLine = CheckedAdd(State.BaseLine, State.ExtraSpace);
      State.ExtraSpace = 0;
      D.Top = CheckedAdd(State.BaseLine, State.Descent);
      State.Ascent = Ascent;
      State.BaseLine = CheckedAdd(State.BaseLine, CheckedAdd(State.Descent, State.Ascent));
      State.Descent = Descent;
    } else {
      RaiseLine(State, Ascent);
      D.Top = CheckedSub(State.BaseLine, Ascent);
      D.FromNewLine = false;
      State.Descent = std::max(State.Descent, Descent);
    }
    D.Left = CheckedAdd(State.X, State.LineLeft);
  };

  if (Length == 0) {
    TRVDrawLineInfo D;
    if (!Continues) StartNewLine(ItemNo, false, Canvas, Res, State);
    PlaceLine(D, !Continues);
    D.ItemNo = ItemNo;
    D.Offs = StartOffs + 1;
    D.Length = 0;
    D.Width = 0;
    D.Height = Pass_->TextWidths.Height();
    if (StartOffs == 0) RecordFirstDrawLine(Item, State.DrawItemCount);
    DrawItems.InsertLine(State.DrawItemCount, D);
    ++State.DrawItemCount;
    if (Jump) Item->JumpIndex = -3;
    State.ExplicitBreak = false;
    return;
  }

  const bool AfterMarker = ItemNo > 0 && GetItem(ItemNo - 1)->StyleNo == rvsListMarker;
  const bool EndsScreenLine = ItemNo + 1 >= GetItemCount() || !GetItem(ItemNo + 1)->GetContinuesPara();
  int32_t Pos = StartOffs;
  int32_t Remaining = Length;
  bool FirstPiece = true;
  bool NewLine = !Continues && StartOffs == 0;
  while (Remaining > 0) {
    if (NewLine) {
      StartNewLine(ItemNo, !State.ExplicitBreak, Canvas, Res, State);
      State.X = 0;
      if (!State.ExplicitBreak && (Pass_->Flags & rvflTrim) && !State.SpaceAbsorbed && Remaining > 1 &&
          CharIsSpace(RawText, Pos, Unicode)) {
        ++Pos;
        --Remaining;
      }
      State.SpaceAbsorbed = false;
    }
    const int32_t Avail = std::max(0, CheckedSub(State.LineWidth, State.X));
    // The width of the whole rest, when the fit measured it: not measured again below.
    int64_t RestWidth = -1;
    int Fit = FitChars(DisplayText, RawText, Pos, Remaining, Unicode, Avail, Para, Canvas, RestWidth);
    const bool KeepAfterMarker = FirstPiece && StartOffs == 0 && AfterMarker;
    if (Fit == 0) {
      if (NewLine || KeepAfterMarker) {
        // At least the first whole character.
        Fit = Unicode
                  ? ClusterEndAfter(std::u16string_view(Pass_->RawWide.data() + Pos, static_cast<size_t>(Remaining)), 0)
                  : 1;
      } else {
        State.X = 0;
        State.ExplicitBreak = false;
        NewLine = true;
        continue;
      }
    }
    int32_t PieceLength = Fit;
    bool Absorb = false;
    // The rest fits but the word it ends carries on in the next items and would pass the
    // line's end: the line breaks where the rules allow, before that word.
    bool Glued = false;
    if (Fit == Remaining && Glue.Width > 0) {
      if (RestWidth < 0)
        RestWidth = Unicode ? Pass_->TextWidths.WidthW(Pass_->WideScratch.data() + Pos, Remaining)
                            : Pass_->TextWidths.WidthA(DisplayText.data() + Pos, Remaining);
      Glued = int64_t(State.X) + RestWidth + Glue.Width > State.LineWidth;
    }
    if (Glued || Fit < Remaining) {
      // The last blank of the piece before Limit, for 8-bit text.
      const auto LastSpaceBefore = [&](int Limit) {
        for (int K = Limit - 1; K >= 0; --K)
          if (RawText[static_cast<size_t>(Pos + K)] == ' ') return K;
        return -1;
      };
      int Break = -1;
      if (Glued) {
        if (Unicode) {
          std::u16string Joined(Pass_->RawWide.data() + Pos, static_cast<size_t>(Remaining));
          Joined += Glue.First;
          Break = FindWrapPointW(Joined, Remaining, false);
        } else {
          Break = LastSpaceBefore(Remaining);
        }
      } else {
        if (Unicode) {
          Break = FindWrapPointW(std::u16string_view(Pass_->RawWide.data() + Pos, static_cast<size_t>(Remaining)), Fit,
                                 Fit + 1 == Remaining);
        } else {
          Break = LastSpaceBefore(Fit + 1 == Remaining ? Fit : Fit + 1);
        }
        if (Break < 0 && (Pass_->Flags & rvflTrim) && CharIsSpace(RawText, Pos + Fit, Unicode) &&
            !(Pos + Fit == ItemLength - 1 && EndsScreenLine))
          Break = Fit;
      }
      if (Break >= 0) {
        if ((Pass_->Flags & rvflTrim) && Break > 0 && CharIsSpace(RawText, Pos + Break, Unicode)) {
          PieceLength = Break;
          Absorb = true;
        } else {
          PieceLength = Break + 1;
        }
      } else if (!NewLine && !KeepAfterMarker) {
        State.X = 0;
        State.ExplicitBreak = false;
        NewLine = true;
        continue;
      }
      if (PieceLength == 0 && !NewLine) {
        State.X = 0;
        State.ExplicitBreak = false;
        NewLine = true;
        continue;
      }
    }
    TRVDrawLineInfo D;
    D.ItemNo = ItemNo;
    D.Offs = Pos + 1;
    D.Length = PieceLength;
    if (PieceLength == Remaining && RestWidth >= 0)
      D.Width = static_cast<int32_t>(RestWidth);
    else
      D.Width = Unicode ? Pass_->TextWidths.WidthW(Pass_->WideScratch.data() + Pos, PieceLength)
                        : Pass_->TextWidths.WidthA(DisplayText.data() + Pos, PieceLength);
    D.Height = Pass_->TextWidths.Height();
    PlaceLine(D, NewLine);
    const int32_t Width = D.Width, Height = D.Height;
    if (FirstPiece && StartOffs == 0) RecordFirstDrawLine(Item, State.DrawItemCount);
    DrawItems.InsertLine(State.DrawItemCount, D);
    if (Jump && (Pass_->Flags & rvflUseJumps)) {
      AddJump(State.DrawItemCount, StartOffs > 0 ? JumpCount - 1 : JumpCount, Font.JumpCursor);
      Jumps.back()->Width = Width;
      Jumps.back()->Height = Height;
    }
    ++State.DrawItemCount;
    State.X = CheckedAdd(State.X, Width);
    Pos += PieceLength;
    Remaining -= PieceLength;
    if (Absorb) {
      // The space at the break belongs to no line.
      ++Pos;
      --Remaining;
      State.SpaceAbsorbed = true;
    }
    State.ExplicitBreak = false;
    FirstPiece = false;
    NewLine = true;
  }
  if (Jump && StartOffs == 0) NumberJump(ItemNo, *Item);
}

void TCustomRVFormattedData::FormatJustifiedItem(int ItemNo, TCanvas& Canvas, TRVFormatState& State,
                                                 const TRVScreenDeviceRes& Res) {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const std::string& Raw = GetItemTextRaw(ItemNo);
  std::string Buffer;
  const std::string* Shown = MakeDisplayText(ItemNo, Raw, Buffer);
  const bool Unicode = (Item->ItemOptions & rvifUnicodeText) != 0;
  const int32_t Len = GetItemTextLength(Raw, Item->ItemOptions);
  if (Len == 0) {
    FormatItem(Shown, &Raw, 0, 0, ItemNo, Canvas, Res, State);
    return;
  }
  // Every word is a piece of its own, so that the line's spaces can be widened. Most words
  // fit on the line they come to: such a word inside the item is placed here as FormatTextItem
  // would place it, without looking up again per word what holds for the whole item. The
  // item's first and last words, and a word the line cannot take whole, go the general way.
  const TParaInfo& Para = *Pass_->Style->ParaStyles().GetItem(Item->ParaNo);
  const int32_t StyleNo = Item->ResolveStyleNo(Pass_->Style);
  const TFontInfo& Font = *Pass_->Style->TextStyles().GetItem(StyleNo);
  const bool Linked = Font.Jump && (Pass_->Flags & rvflUseJumps);
  const bool ExternalLeading = (Pass_->Flags & rvflUseExternalLeading) != 0;
  // Whether FitChars would place all Count characters from From, told without its search: true
  // with Width their width when it was measured on the way (else -1); false tells nothing.
  const auto FitsWhole = [&](int32_t From, int32_t Count, int32_t Avail, int64_t& Width) {
    Width = -1;
    if (Para.Options & rvpaoNoWrap) return true;
    if (Unicode && (Pass_->Flags & rvflPrintingMeasure) && !Pass_->RawNeedsShaping(From, Count)) {
      // FitChars adds the stored units' extents while they fit; a soft hyphen at the end is
      // left to it.
      int64_t W = 0;
      const char16_t* P = Pass_->RawWide.data() + From;
      for (int I = 0; I < Count; ++I) {
        W += Pass_->TextWidths.UnitWidthW(P[I]);
        if (W > Avail) return false;
      }
      return P[Count - 1] != SoftHyphen;
    }
    // FitChars measures a short piece whole first, and takes it when it fits.
    if (Count > 256) return false;
    const int64_t W = Unicode ? Pass_->TextWidths.WidthW(Pass_->WideScratch.data() + From, Count)
                              : Pass_->TextWidths.WidthA(Shown->data() + From, Count);
    if (W < 0 || W > Avail) return false;
    Width = W;
    return true;
  };
  const auto PlaceWord = [&](int32_t From, int32_t Count) {
    // The canvas, the width tables and the item's UTF-16 text must be this item's, as the
    // general way leaves them after the item's first word.
    if (State.LastTextStyleNo != StyleNo || Pass_->WidthsStyleNo != StyleNo ||
        (Unicode && Pass_->RawWideItem != ItemNo))
      return false;
    const int32_t Avail = std::max(0, CheckedSub(State.LineWidth, State.X));
    int64_t Width = -1;
    if (!FitsWhole(From, Count, Avail, Width)) return false;
    Pass_->CurrentTextItemNo = ItemNo;
    const int32_t Ascent = CheckedAdd(
        State.TextMetric.tmAscent + (ExternalLeading ? State.TextMetric.tmExternalLeading : 0), State.VShiftOffset);
    const int32_t Descent = CheckedSub(State.TextMetric.tmDescent, State.VShiftOffset);
    TRVDrawLineInfo D;
    D.ItemNo = ItemNo;
    D.Offs = From + 1;
    D.Length = Count;
    if (Width >= 0)
      D.Width = static_cast<int32_t>(Width);
    else
      D.Width = Unicode ? Pass_->TextWidths.WidthW(Pass_->WideScratch.data() + From, Count)
                        : Pass_->TextWidths.WidthA(Shown->data() + From, Count);
    D.Height = Pass_->TextWidths.Height();
    RaiseLine(State, Ascent);
    D.Top = CheckedSub(State.BaseLine, Ascent);
    D.FromNewLine = false;
    State.Descent = std::max(State.Descent, Descent);
    D.Left = CheckedAdd(State.X, State.LineLeft);
    DrawItems.InsertLine(State.DrawItemCount, D);
    if (Linked) {
      AddJump(State.DrawItemCount, JumpCount - 1, Font.JumpCursor);
      Jumps.back()->Width = D.Width;
      Jumps.back()->Height = D.Height;
    }
    ++State.DrawItemCount;
    State.X = CheckedAdd(State.X, D.Width);
    State.ExplicitBreak = false;
    return true;
  };
  int32_t Pos = 0;
  while (Pos < Len) {
    int32_t P = Pos;
    if (CharIsSpace(Raw, P, Unicode)) ++P;
    int32_t End = Len;
    if (Unicode) {
      for (int32_t K = P; K < Len; ++K)
        if (RawUnit(Raw, K) == u' ') {
          End = K;
          break;
        }
    } else if (P < Len) {
      const void* Hit = std::memchr(Raw.data() + P, ' ', static_cast<size_t>(Len - P));
      if (Hit) End = static_cast<int32_t>(static_cast<const char*>(Hit) - Raw.data());
    }
    if (Pos == 0 || End == Len || !PlaceWord(Pos, End - Pos))
      FormatItem(Shown, &Raw, Pos, End - Pos, ItemNo, Canvas, Res, State);
    Pos = End;
  }
}

void TCustomRVFormattedData::FinishScreenLine(const TRVScreenDeviceRes& Res, int32_t LineRight, TCanvas& Canvas,
                                              bool& SkipFinish, int32_t& ExtraSpace, bool IsLastLineOfPara,
                                              int32_t DrawItemCount) {
  ExtraSpace = 0;
  if (SkipFinish) {
    SkipFinish = false;
    return;
  }
  if (DrawItemCount <= 0 || DrawItemCount <= PassFirstDrawItem_) return;
  const int LastNo = DrawItemCount - 1;
  TRVDrawLineInfo* Last = DrawItems[LastNo];
  const TCustomRVItemInfo* LastItem = GetItem(Last->ItemNo);
  if (LastItem->TestTrait(itFullLine)) return;
  // The line's pieces and their items, looked up once (the words of a justified item share
  // theirs), walking back to the piece that opened the line.
  std::vector<TRVDrawLineInfo*>& Pieces = Pass_->LinePieces;
  std::vector<const TCustomRVItemInfo*>& Items = Pass_->LineItems;
  Pieces.clear();
  Items.clear();
  {
    int No = LastNo, ItemNo = Last->ItemNo;
    TRVDrawLineInfo* D = Last;
    const TCustomRVItemInfo* Item = LastItem;
    for (;;) {
      if (D->ItemNo != ItemNo) {
        ItemNo = D->ItemNo;
        Item = GetItem(ItemNo);
      }
      Pieces.push_back(D);
      Items.push_back(Item);
      if (No <= PassFirstDrawItem_ || D->FromNewLine) break;
      D = DrawItems[--No];
    }
    std::reverse(Pieces.begin(), Pieces.end());
    std::reverse(Items.begin(), Items.end());
  }
  const int N = static_cast<int>(Pieces.size());
  const TParaInfo& Para = *Pass_->Style->ParaStyles().GetItem(LastItem->ParaNo);
  TRVAlignment Alignment = Para.Alignment;
  // Right-to-left lines are not spread: they are laid out from the left and then mirrored. A
  // left-to-right reading order (which word processors write on every paragraph) keeps the
  // justification; the spread line is put into visual order below like any other.
  if (Alignment == rvaJustify && ParaBiDiMode(LastItem->ParaNo) == rvbdRightToLeft) Alignment = rvaLeft;
  int32_t Free = 0;
  if (Alignment != rvaLeft && !(Alignment == rvaJustify && IsLastLineOfPara)) {
    Free = CheckedSub(LineRight, CheckedAdd(Last->Left, Last->Width));
    if (Alignment == rvaCenter) {
      Free /= 2;
      if (Free < 0) Free = 0;
    }
  }
  if (Para.LineSpacingType == rvlsSpaceBetween && Para.LineSpacing >= 0) {
    ExtraSpace = ScaleY(Res, Para.LineSpacing);
  } else if (Para.LineSpacingType == rvlsPercent && Para.LineSpacing >= 50 && Para.LineSpacing != 100) {
    int64_t MinTop = 0, MaxBottom = 0;
    bool AnyText = false;
    for (int K = 0; K < N; ++K) {
      const TRVDrawLineInfo* D = Pieces[K];
      if (Items[K]->StyleNo < 0) continue;
      if (!AnyText || D->Top < MinTop) MinTop = D->Top;
      if (!AnyText || int64_t(D->Top) + D->Height > MaxBottom) MaxBottom = int64_t(D->Top) + D->Height;
      AnyText = true;
    }
    if (AnyText) ExtraSpace = CheckedToInt32((MaxBottom - MinTop) * (int64_t(Para.LineSpacing) - 100) / 100);
  }
  if (ExtraSpace != 0)
    for (TRVDrawLineInfo* D : Pieces) D->ExtraSpaceBelow = ExtraSpace;
  if (Alignment != rvaJustify || IsLastLineOfPara) {
    if (Free != 0)
      for (TRVDrawLineInfo* D : Pieces) D->Left = CheckedAdd(D->Left, Free);
  } else if (N > 1) {
    // An overflowing line has nothing to spread; its spaces keep their widths.
    if (Free < 0) Free = 0;
    int RunStart = 1;
    for (int K = N - 1; K > 0; --K)
      if (Items[K]->StyleNo == rvsTab) {
        RunStart = K + 1;
        break;
      }
    std::vector<char>& StartsWithSpace = Pass_->LineSpaces;
    StartsWithSpace.assign(static_cast<size_t>(N), 0);
    int Spaces = 0;
    for (int K = RunStart; K < N; ++K) {
      const TRVDrawLineInfo* D = Pieces[K];
      const TCustomRVItemInfo* It = Items[K];
      if (It->StyleNo >= 0 && IsItemCharSpace(GetItemTextRaw(D->ItemNo), D->Offs, It->ItemOptions)) {
        StartsWithSpace[static_cast<size_t>(K)] = 1;
        ++Spaces;
      }
    }
    for (int K = RunStart; K < N; ++K) {
      TRVDrawLineInfo* D = Pieces[K];
      if (Spaces > 0 && StartsWithSpace[static_cast<size_t>(K)]) {
        D->SpaceBefore = Free / Spaces;
        D->Width = CheckedAdd(D->Width, D->SpaceBefore);
        Free -= D->SpaceBefore;
        --Spaces;
      }
      if (!D->FromNewLine) D->Left = CheckedAdd(Pieces[K - 1]->Left, Pieces[K - 1]->Width);
    }
  }
  ReorderBiDiLine(Para, Res, Canvas);
}

void TCustomRVFormattedData::ReorderBiDiLine(const TCustomRVParaInfo& Para, const TRVScreenDeviceRes& Res,
                                             TCanvas& Canvas) {
  (void)Canvas;
  const TRVBiDiMode Mode = Para.BiDiMode != rvbdUnspecified ? Para.BiDiMode : GetBiDiMode();
  if (Mode == rvbdUnspecified) return;
  const std::vector<TRVDrawLineInfo*>& Pieces = Pass_->LinePieces;
  const std::vector<const TCustomRVItemInfo*>& Items = Pass_->LineItems;
  const int N = static_cast<int>(Pieces.size());
  if (Mode == rvbdRightToLeft) {
    const TRVDrawLineInfo* First = Pieces.front();
    const TCustomRVItemInfo* Item = Items.front();
    if ((Item->StyleNo < 0 || First->Offs <= 1) && !Item->GetContinuesPara()) {
      const int32_t Shift =
          Item->StyleNo == rvsListMarker ? ScaleX(Res, Item->GetLeftHang()) : -ScaleX(Res, Para.FirstIndent);
      for (TRVDrawLineInfo* D : Pieces) D->Left = CheckedAdd(D->Left, Shift);
    }
  }
  if (N == 1) return;
  std::vector<TRVBiDiMode>& Starts = Pass_->StartDirs;
  std::vector<TRVBiDiMode>& Ends = Pass_->EndDirs;
  std::vector<int32_t>& Gaps = Pass_->Gaps;
  Starts.assign(static_cast<size_t>(N), Mode);
  // Reads the direction each piece starts with, and when asked the one it ends with; answers
  // whether a piece starts right-to-left. What a piece's item gives its direction is kept while
  // the pieces come from one item (the words of a justified line do).
  const auto ReadDirections = [&](bool WithEnds) {
    bool RightToLeftStart = false;
    int LastItemNo = -1;
    bool Text = false, Wide = false;
    TRVBiDiMode Default = Mode;
    unsigned CodePage = 0;
    // The characters of 8-bit text learnt so far for the item's code page.
    const TFormatPass::TByteChars* Bytes = nullptr;
    const std::string* Raw = nullptr;
    // Without the ends only a start that is right-to-left matters, which the pieces of an
    // item whose text and font give none cannot have: such items are known for the pass.
    std::vector<uint8_t>& Known = Pass_->LeftToRightItems;
    if (!WithEnds && Known.size() != static_cast<size_t>(GetItemCount()))
      Known.assign(static_cast<size_t>(GetItemCount()), TFormatPass::rvltUnknown);
    for (int I = 0; I < N; ++I) {
      const TRVDrawLineInfo* D = Pieces[static_cast<size_t>(I)];
      if (D->ItemNo != LastItemNo) {
        LastItemNo = D->ItemNo;
        const TCustomRVItemInfo* Item = Items[static_cast<size_t>(I)];
        Text = Item->StyleNo >= 0;
        if (Text && !WithEnds && Known[static_cast<size_t>(D->ItemNo)] == TFormatPass::rvltOnly) Text = false;
        if (Text) {
          const int32_t StyleNo = Item->ResolveStyleNo(Pass_->Style);
          const TFontInfo& Font = *Pass_->Style->TextStyles().GetItem(StyleNo);
          Default = Font.BiDiMode != rvbdUnspecified ? Font.BiDiMode : Mode;
          Raw = &GetItemTextRaw(D->ItemNo);
          Wide = (Item->ItemOptions & rvifUnicodeText) != 0;
          Bytes = nullptr;
          if (!Wide) CodePage = GetStyleCodePage(StyleNo);
          if (!WithEnds && Known[static_cast<size_t>(D->ItemNo)] == TFormatPass::rvltUnknown) {
            const bool Only =
                Default != rvbdRightToLeft && !(Wide ? RawHasRightToLeft(*Raw) : CodePageHasRightToLeft(CodePage));
            Known[static_cast<size_t>(D->ItemNo)] = Only ? TFormatPass::rvltOnly : TFormatPass::rvltMixed;
            if (Only) Text = false;
          }
        }
      }
      if (!Text || D->Length == 0) continue;
      const int32_t First = D->Offs - 1, Last = D->Offs + D->Length - 2;
      const auto CharAt = [&](int32_t Index) -> char32_t {
        if (Wide) return RawUnit(*Raw, Index);
        const char Byte = (*Raw)[static_cast<size_t>(Index)];
        if (Bytes && Bytes->Known[static_cast<uint8_t>(Byte)]) return Bytes->Chars[static_cast<uint8_t>(Byte)];
        const char32_t C = Pass_->ByteChar(CodePage, Byte);
        // The table exists now, and stays where it is while no other code page is met.
        Bytes = &*std::find_if(Pass_->ByteChars.begin(), Pass_->ByteChars.end(),
                               [&](const TFormatPass::TByteChars& T) { return T.CodePage == CodePage; });
        return C;
      };
      Starts[static_cast<size_t>(I)] = CharDirection(CharAt(First), Default);
      if (Starts[static_cast<size_t>(I)] == rvbdRightToLeft) RightToLeftStart = true;
      if (WithEnds) Ends[static_cast<size_t>(I)] = CharDirection(CharAt(Last), Default);
    }
    return RightToLeftStart;
  };
  // In a left-to-right paragraph a piece goes before the one it follows only when it starts
  // right-to-left; with no such piece the line keeps its order, and how pieces end is not read.
  // The pieces are then placed one after another in one walk, each followed by the gap that
  // stood before it, as the placing in order below does.
  if (Mode == rvbdLeftToRight && !ReadDirections(false)) {
    // Pieces that stand edge to edge (as the line's pieces mostly do) keep their places: only
    // the last right edge is checked, as the walk would.
    bool EdgeToEdge = true;
    for (int I = 1; I < N && EdgeToEdge; ++I)
      EdgeToEdge = int64_t(Pieces[static_cast<size_t>(I)]->Left) ==
                   int64_t(Pieces[static_cast<size_t>(I) - 1]->Left) + Pieces[static_cast<size_t>(I) - 1]->Width;
    if (EdgeToEdge) {
      (void)CheckedAdd(Pieces.back()->Left, Pieces.back()->Width);
      return;
    }
    int32_t X = Pieces.front()->Left, PrevLeft = 0, PrevWidth = 0;
    for (int I = 0; I < N; ++I) {
      TRVDrawLineInfo* D = Pieces[static_cast<size_t>(I)];
      const int32_t Gap = I == 0 ? 0 : CheckedToInt32(int64_t(D->Left) - PrevLeft - PrevWidth);
      PrevLeft = D->Left;
      PrevWidth = D->Width;
      D->Left = X;
      X = CheckedAdd(X, CheckedAdd(D->Width, Gap));
    }
    return;
  }
  Ends.assign(static_cast<size_t>(N), Mode);
  Gaps.assign(static_cast<size_t>(N), 0);
  for (int I = 1; I < N; ++I) {
    const TRVDrawLineInfo* D = Pieces[static_cast<size_t>(I)];
    const TRVDrawLineInfo* P = Pieces[static_cast<size_t>(I) - 1];
    Gaps[static_cast<size_t>(I)] = CheckedToInt32(int64_t(D->Left) - P->Left - P->Width);
  }
  std::vector<int>& Order = Pass_->Order;
  Order.clear();
  ReadDirections(true);
  size_t Index = 0;
  TRVBiDiMode Prev = Mode;
  for (int I = 0; I < N; ++I) {
    const TRVBiDiMode Dir = Starts[static_cast<size_t>(I)] == Prev ? Starts[static_cast<size_t>(I)] : Mode;
    Prev = Ends[static_cast<size_t>(I)];
    if (Dir == rvbdLeftToRight && Index < Order.size()) ++Index;
    Order.insert(Order.begin() + static_cast<std::ptrdiff_t>(Index), I);
  }
  int32_t X = Pieces.front()->Left;
  for (int K : Order) {
    TRVDrawLineInfo* D = Pieces[static_cast<size_t>(K)];
    D->Left = X;
    X = CheckedAdd(X, CheckedAdd(D->Width, Gaps[static_cast<size_t>(K)]));
  }
}

char32_t TCustomRVFormattedData::TFormatPass::ByteChar(unsigned CodePage, char Byte) {
  auto Table = std::find_if(ByteChars.begin(), ByteChars.end(),
                            [CodePage](const TByteChars& T) { return T.CodePage == CodePage; });
  if (Table == ByteChars.end()) {
    ByteChars.emplace_back().CodePage = CodePage;
    Table = ByteChars.end() - 1;
  }
  const uint8_t B = static_cast<uint8_t>(Byte);
  if (!Table->Known[B]) {
    Table->Chars[B] = CharOfByte(CodePage, B);
    Table->Known[B] = true;
  }
  return Table->Chars[B];
}

}  // namespace quillamy
