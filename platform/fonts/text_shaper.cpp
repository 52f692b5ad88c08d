/*
 * Turns UTF-16 text into positioned glyphs in visual order. Text is first ordered into runs of one
 * direction, each run is cut into items of one script and face, and each item is shaped on its
 * own; the glyph advances are then handed back to the text units so that callers can measure by
 * character. Glyph clusters are indexes into the whole text, and they link the glyph list to the
 * per-unit arrays. Placement runs afterwards on a filled result and may take other unit advances
 * than the shaped ones. The working buffers live in the result object, so reusing one result saves
 * allocations, but two threads must not shape into it at once.
 */
#include "platform/fonts/text_shaper.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>

#include "platform/base/arith.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/sized_font.h"

namespace quillamy {

namespace {

// Judges a single unit without its neighbours, so a scan needs no decoding. The tests ascend:
// 0x00E9 is settled by the first, the combining mark 0x0301 by the second, the Hebrew letter
// 0x05D0 by the third.
bool IsComplexUnit(char16_t C) {
  // Below the Hebrew block only two runs of marks need shaping: Latin, Greek and Cyrillic
  // letters are told by the first tests.
  if (C < 0x0300) return false;
  if (C < 0x0591) return C <= 0x036F || (C >= 0x0483 && C <= 0x0489);
  return C <= 0x0DFF || (C >= 0x0E00 && C <= 0x109F) || (C >= 0x1780 && C <= 0x18AF) || (C >= 0x1A00 && C <= 0x1CFF) ||
         (C >= 0x1DC0 && C <= 0x1DFF) || (C >= 0x200C && C <= 0x200F) || (C >= 0x202A && C <= 0x202E) ||
         (C >= 0x2066 && C <= 0x2069) || (C >= 0x20D0 && C <= 0x20FF) || (C >= 0xA800 && C <= 0xABFF) ||
         (C >= 0xFB1D && C <= 0xFDFF) || (C >= 0xFE00 && C <= 0xFE0F) || (C >= 0xFE20 && C <= 0xFE2F) ||
         (C >= 0xFE70 && C <= 0xFEFE);
}

struct TCodePoint {
  char32_t Code;
  size_t Units;
};

TCodePoint CodePointAt(const char16_t* Text, size_t Count, size_t I) {
  const char16_t C = Text[I];
  if (C >= 0xD800 && C < 0xDC00 && I + 1 < Count && Text[I + 1] >= 0xDC00 && Text[I + 1] < 0xE000)
    return {0x10000 + ((static_cast<char32_t>(C) - 0xD800) << 10) + (Text[I + 1] - 0xDC00), 2};
  return {C, 1};
}

// Characters that take no caret stop of their own: marks and joiners ride on their base.
bool RidesOnBase(char32_t C) {
  const int8_t Type = u_charType(static_cast<UChar32>(C));
  return Type == U_NON_SPACING_MARK || Type == U_ENCLOSING_MARK || Type == U_FORMAT_CHAR;
}

// One stretch shaped at once: one direction, one script, one face.
struct TItem {
  size_t Start = 0, End = 0;
  bool RightToLeft = false;
  hb_script_t Script = HB_SCRIPT_COMMON;
  uint32_t Face = 0;
};

// Whether the face has a glyph for C, asked of the shaper's own (lock-free) character map.
bool Covers(const TFontFace& Face, char32_t C) {
  // Without a shaping font the face's own lookup answers instead. Glyph 0 is the missing-glyph
  // shape, so it counts as not covered in both cases.
  hb_font_t* Font = Face.ShapingFont();
  hb_codepoint_t Glyph = 0;
  return Font ? hb_font_get_nominal_glyph(Font, C, &Glyph) && Glyph != 0 : Face.GlyphIndex(C) != 0;
}

// Finds the face by pointer or appends it. Slots are not moved or removed while a text is shaped,
// so the indexes stored in items and glyphs stay valid.
uint32_t FaceSlot(TShapedText& Out, const std::shared_ptr<TFontFace>& Face) {
  for (uint32_t I = 0; I < Out.Faces.size(); ++I)
    if (Out.Faces[I] == Face) return I;
  Out.Faces.push_back(Face);
  return static_cast<uint32_t>(Out.Faces.size() - 1);
}

// Splits the logical range [Start, End) of one direction into items of one script and face.
// Common and inherited characters join the item before them (the one after them at the start).
void SplitRun(const TSizedFont& Font, const char16_t* Text, size_t Count, size_t Start, size_t End, bool RightToLeft,
              TShapedText& Out, std::vector<TItem>& Items) {
  hb_unicode_funcs_t* Unicode = hb_unicode_funcs_get_default();
  // Items already holds earlier runs; the reversal at the end must touch just the items added from
  // here on.
  const size_t First = Items.size();
  TItem Cur{Start, Start, RightToLeft, HB_SCRIPT_COMMON, 0};
  bool HaveScript = false, HaveFace = false;
  for (size_t I = Start; I < End;) {
    const TCodePoint P = CodePointAt(Text, Count, I);
    const hb_script_t S = hb_unicode_script(Unicode, P.Code);
    const bool Neutral = S == HB_SCRIPT_COMMON || S == HB_SCRIPT_INHERITED || S == HB_SCRIPT_UNKNOWN;
    uint32_t Face = Cur.Face;
    // Marks and format characters keep the current face even if it lacks them, because a face
    // break here would part a mark from its base and the shaper could not position it.
    if (S != HB_SCRIPT_INHERITED && !RidesOnBase(P.Code)) {
      // A neutral character stays with the face before it when that face has it; any other
      // stays with the font's face when that has it, else goes where the font layer finds it.
      if (!(Neutral && HaveFace && Covers(*Out.Faces[Cur.Face], P.Code))) {
        if (Covers(*Out.Faces[0], P.Code)) {
          Face = 0;
        } else {
          const TSizedFont::TGlyphRef Ref = Font.GlyphFor(P.Code);
          Face = FaceSlot(Out, Ref.Face ? Ref.Face : Font.SharedFace());
        }
      }
    }
    // A neutral character does not break on script: Latin "a1 " followed by a Cyrillic letter
    // gives one Latin item of three units, then a Cyrillic one.
    const bool ScriptBreak = !Neutral && HaveScript && S != Cur.Script;
    const bool FaceBreak = HaveFace && Face != Cur.Face;
    if ((ScriptBreak || FaceBreak) && Cur.End > Cur.Start) {
      Items.push_back(Cur);
      // A neutral character that opens an item because of its face inherits the previous script.
      // If no real script has been seen yet, HaveScript stays false and the first real one is
      // adopted below.
      Cur = TItem{I, I, RightToLeft, Neutral ? Cur.Script : S, Face};
      HaveScript = !Neutral || HaveScript;
    } else {
      if (!Neutral && !HaveScript) {
        Cur.Script = S;
        HaveScript = true;
      }
      Cur.Face = Face;
    }
    HaveFace = true;
    Cur.End = I + P.Units;
    I += P.Units;
  }
  if (Cur.End > Cur.Start) Items.push_back(Cur);
  // Items of a right-to-left run follow each other from the right.
  if (RightToLeft) std::reverse(Items.begin() + static_cast<std::ptrdiff_t>(First), Items.end());
}

}  // namespace

// The vectors keep their capacity between shapings. ShapeText refills each before reading it, so
// no values carry over from the previous text.
struct TShapeScratch::TImpl {
  std::unique_ptr<hb_buffer_t, void (*)(hb_buffer_t*)> Buffer{hb_buffer_create(), hb_buffer_destroy};
  std::unique_ptr<UBiDi, void (*)(UBiDi*)> Bidi{ubidi_open(), ubidi_close};
  std::vector<int32_t> Map;
  std::vector<TItem> Items;
  std::vector<int64_t> Sums;
  std::vector<uint32_t> Starts;
  std::vector<size_t> Stops;
};

TShapeScratch::TShapeScratch() = default;
// Copies nothing: the copy makes its own buffers on first use, so two texts never work in the same
// shaper state.
TShapeScratch::TShapeScratch(const TShapeScratch&) {}
// The target keeps its own buffers, which hold no part of the text's result.
TShapeScratch& TShapeScratch::operator=(const TShapeScratch&) { return *this; }
// Defined here because unique_ptr needs the complete TImpl to delete it, and the header only
// declares that type.
TShapeScratch::~TShapeScratch() = default;
TShapeScratch::TImpl& TShapeScratch::Get() {
  if (!Impl_) Impl_ = std::make_unique<TImpl>();
  return *Impl_;
}

bool NeedsShaping(const char16_t* Text, size_t Count, bool RightToLeft) {
  if (RightToLeft && Count > 0) return true;
  return FirstShapedUnit(Text, Count) < Count;
}

size_t FirstShapedUnit(const char16_t* Text, size_t Count) {
  // Eight units at a time while all are below U+0200 (Latin text), one at a time elsewhere.
  constexpr uint64_t High = 0xFE00FE00FE00FE00ull;
  size_t I = 0;
  while (I < Count) {
    if (I + 8 <= Count) {
      uint64_t A, B;
      std::memcpy(&A, Text + I, sizeof A);
      std::memcpy(&B, Text + I + 4, sizeof B);
      // Each 16-bit lane of the mask tests one unit for a value of 0x0200 or more, so byte order
      // does not matter. Skipping is correct only while IsComplexUnit is false for everything
      // below 0x0200. When a block fails, just one unit is tested before the next block is tried.
      if (((A | B) & High) == 0) {
        I += 8;
        continue;
      }
    }
    if (IsComplexUnit(Text[I])) return I;
    ++I;
  }
  return Count;
}

void ShapeText(const TSizedFont& Font, const char16_t* Text, size_t Count, bool RightToLeft, int32_t CharExtra,
               TShapedText& Out) {
  Out.Faces.assign(1, Font.SharedFace());
  Out.Glyphs.clear();
  Out.Order.resize(Count);
  // These levels and the identity order below are what remains if the bidirectional step fails.
  Out.Levels.assign(Count, RightToLeft ? 1 : 0);
  Out.CharAdvances.assign(Count, 0);
  Out.Width = 0;
  for (size_t I = 0; I < Count; ++I) Out.Order[I] = static_cast<uint32_t>(I);
  if (Count == 0) return;

  TShapeScratch::TImpl& Scratch = Out.Scratch.Get();
  // Visual runs of one direction, left to right.
  struct TRun {
    size_t Start, End;
    bool RightToLeft;
  };
  std::vector<TRun> Runs;
  UErrorCode Err = U_ZERO_ERROR;
  UBiDi* Bidi = Scratch.Bidi.get();
  // A missing state is turned into an error code, so the same fallback covers it and failures of
  // the calls below.
  if (!Bidi) Err = U_MEMORY_ALLOCATION_ERROR;
  if (U_SUCCESS(Err))
    ubidi_setPara(Bidi, reinterpret_cast<const UChar*>(Text), static_cast<int32_t>(Count),
                  RightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr, &Err);
  const int32_t RunCount = U_SUCCESS(Err) ? ubidi_countRuns(Bidi, &Err) : -1;
  if (U_SUCCESS(Err) && RunCount >= 0) {
    std::vector<int32_t>& Map = Scratch.Map;
    Map.resize(Count);
    ubidi_getLogicalMap(Bidi, Map.data(), &Err);
    const UBiDiLevel* Levels = ubidi_getLevels(Bidi, &Err);
    if (U_SUCCESS(Err) && Levels) {
      for (size_t I = 0; I < Count; ++I) {
        Out.Levels[I] = Levels[I];
        if (Map[I] >= 0) Out.Order[I] = static_cast<uint32_t>(Map[I]);
      }
    }
    Runs.reserve(static_cast<size_t>(RunCount));
    for (int32_t R = 0; R < RunCount; ++R) {
      int32_t Start = 0, Length = 0;
      const UBiDiDirection D = ubidi_getVisualRun(Bidi, R, &Start, &Length);
      Runs.push_back({static_cast<size_t>(Start), static_cast<size_t>(Start + Length), D == UBIDI_RTL});
    }
  }
  // Without visual runs, the whole text is shaped as one run in the reading order.
  if (Runs.empty()) Runs.push_back({0, Count, RightToLeft});

  std::vector<TItem>& Items = Scratch.Items;
  Items.clear();
  // Runs come in visual order and SplitRun reverses the items of right-to-left ones, so glyphs can
  // simply be appended from left to right.
  for (const TRun& R : Runs) SplitRun(Font, Text, Count, R.Start, R.End, R.RightToLeft, Out, Items);

  hb_buffer_t* const Buffer = Scratch.Buffer.get();
  const double EmX = Font.EmX(), EmY = Font.EmY();
  std::vector<int64_t>& Sums = Scratch.Sums;
  std::vector<uint32_t>& Starts = Scratch.Starts;
  std::vector<size_t>& Stops = Scratch.Stops;
  for (const TItem& It : Items) {
    const TFontFace& Face = *Out.Faces[It.Face];
    // With no shaping font the item adds no glyphs, and its units keep an advance of 0 before
    // CharExtra.
    hb_font_t* HbFont = Face.ShapingFont();
    // Pixels per font unit: at 16 pixels and 2048 units per em the scale is 1/128, so 1139 units
    // (8.9 pixels) become 9. Each glyph is rounded separately, so widths are sums of whole pixels.
    const double Sx = EmX / Face.UnitsPerEm(), Sy = EmY / Face.UnitsPerEm();
    const size_t GlyphStart = Out.Glyphs.size();
    if (HbFont) {
      hb_buffer_clear_contents(Buffer);
      // The whole text is the context, so letters join across the item's edges.
      hb_buffer_add_utf16(Buffer, reinterpret_cast<const uint16_t*>(Text), static_cast<int>(Count),
                          static_cast<unsigned>(It.Start), static_cast<int>(It.End - It.Start));
      // Clearing the buffer also drops these properties, so they are set again for each item.
      hb_buffer_set_direction(Buffer, It.RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      hb_buffer_set_script(Buffer, It.Script);
      hb_buffer_set_language(Buffer, hb_language_get_default());
      hb_shape(HbFont, Buffer, nullptr, 0);
      unsigned N = 0;
      const hb_glyph_info_t* Info = hb_buffer_get_glyph_infos(Buffer, &N);
      const hb_glyph_position_t* Pos = hb_buffer_get_glyph_positions(Buffer, &N);
      for (unsigned G = 0; G < N; ++G) {
        TShapedGlyph S;
        S.Glyph = Info[G].codepoint;
        S.Face = It.Face;
        S.Cluster = Info[G].cluster;
        S.AdvanceUnits = Pos[G].x_advance;
        S.XOffsetUnits = Pos[G].x_offset;
        S.YOffsetUnits = Pos[G].y_offset;
        S.Advance = Round32(S.AdvanceUnits * Sx);
        S.XOffset = Round32(S.XOffsetUnits * Sx);
        S.YOffset = Round32(S.YOffsetUnits * Sy);
        Out.Glyphs.push_back(S);
      }
    }
    // Each cluster ends where the next larger cluster of the item begins.
    Starts.clear();
    for (size_t G = GlyphStart; G < Out.Glyphs.size(); ++G) Starts.push_back(Out.Glyphs[G].Cluster);
    // Right-to-left glyphs arrive with falling clusters, so the ends are looked up in a sorted
    // list: clusters 5, 5, 3 give starts 3 and 5; cluster 3 ends at 5, and cluster 5 at the item's
    // end.
    std::sort(Starts.begin(), Starts.end());
    Starts.erase(std::unique(Starts.begin(), Starts.end()), Starts.end());
    for (size_t G = GlyphStart; G < Out.Glyphs.size(); ++G) {
      TShapedGlyph& S = Out.Glyphs[G];
      const auto Next = std::upper_bound(Starts.begin(), Starts.end(), S.Cluster);
      S.ClusterEnd = Next == Starts.end() ? static_cast<uint32_t>(It.End) : *Next;
    }
    // Share each cluster's advance among its caret stops.
    Sums.assign(It.End - It.Start, 0);
    for (size_t G = GlyphStart; G < Out.Glyphs.size(); ++G)
      if (Out.Glyphs[G].Cluster >= It.Start && Out.Glyphs[G].Cluster < It.End)
        Sums[Out.Glyphs[G].Cluster - It.Start] += Out.Glyphs[G].Advance;
    for (size_t K = 0; K < Starts.size(); ++K) {
      const size_t From = Starts[K], To = K + 1 < Starts.size() ? Starts[K + 1] : It.End;
      const int64_t Sum = From >= It.Start && From < It.End ? Sums[From - It.Start] : 0;
      Stops.clear();
      for (size_t U = From; U < To;) {
        const TCodePoint P = CodePointAt(Text, Count, U);
        if (!RidesOnBase(P.Code)) Stops.push_back(U);
        U += P.Units;
      }
      // A cluster made of marks alone still needs a unit to carry its advance.
      if (Stops.empty()) Stops.push_back(From);
      // The first stop takes the remainder, so the sum is exact: 20 pixels over three stops give
      // 8, 6 and 6. Units that are not stops keep 0.
      const int64_t Share = Sum / static_cast<int64_t>(Stops.size());
      for (size_t S = 0; S < Stops.size(); ++S)
        Out.CharAdvances[Stops[S]] =
            static_cast<int32_t>(Share + (S == 0 ? Sum - Share * static_cast<int64_t>(Stops.size()) : 0));
    }
  }
  // Added after the sharing, so marks get it as well as their bases; the second unit of a
  // surrogate pair is skipped.
  if (CharExtra != 0)
    for (size_t I = 0; I < Count; ++I)
      if (!(Text[I] >= 0xDC00 && Text[I] < 0xE000 && I > 0 && Text[I - 1] >= 0xD800 && Text[I - 1] < 0xDC00))
        Out.CharAdvances[I] += CharExtra;
  // Summed from the units rather than the glyphs, so it includes CharExtra.
  for (int32_t A : Out.CharAdvances) Out.Width += A;
}

// The pen moves by the units' advances, while glyphs inside a cluster are spaced by their shaped
// ones. If a cluster shaped 9 pixels wide is given 12, its glyphs stay at its left edge and the
// next cluster starts 12 pixels on. Advances must hold one entry per unit of the shaped text.
void TShapedText::Place(const int32_t* Advances, std::vector<TPlacedGlyph>& Out) const {
  Out.clear();
  Out.reserve(Glyphs.size());
  const int32_t* Adv = Advances ? Advances : CharAdvances.data();
  int64_t Pen = 0;
  for (size_t G = 0; G < Glyphs.size();) {
    // The glyphs of one cluster follow each other in visual order.
    size_t E = G;
    int64_t Inside = 0;
    while (E < Glyphs.size() && Glyphs[E].Cluster == Glyphs[G].Cluster && Glyphs[E].Face == Glyphs[G].Face) {
      const TShapedGlyph& S = Glyphs[E];
      // The shaper's offsets point upwards and drawing coordinates downwards, hence the changed
      // sign.
      Out.push_back({S.Glyph, S.Face, static_cast<int32_t>(Pen + Inside + S.XOffset), -S.YOffset});
      Inside += S.Advance;
      ++E;
    }
    int64_t Width = 0;
    for (uint32_t U = Glyphs[G].Cluster; U < Glyphs[G].ClusterEnd && U < Order.size(); ++U) Width += Adv[U];
    Pen += Width;
    G = E;
  }
}

}  // namespace quillamy
