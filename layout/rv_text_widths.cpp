#include "layout/rv_text_widths.h"

#include <array>

#include "platform/base/arith.h"
#include "platform/base/code_pages.h"
#include "platform/fonts/sized_font.h"
#include "platform/fonts/text_shaper.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

namespace {
constexpr char16_t ZeroWidthSpace = 0x200B;
}

struct TRVTextWidths::TTable {
  // The canvas's font object and its request: a table answers only for that very font.
  const TSizedFont* Key = nullptr;
  TLogFont Request;
  int Dpi = 0;
  std::shared_ptr<const TSizedFont> Font;
  int32_t Extra = 0;
  int32_t Height = 0;
  // Per UTF-16 unit, CharExtra included; -1 until first asked. Kept in blocks of 256 made on
  // first use: every table cell is a document with tables of its own, and a document mostly
  // uses a few blocks. Only the blocks made are owned (and freed), not the whole directory.
  std::array<std::array<int32_t, 256>*, 256> Units{};
  std::vector<std::unique_ptr<std::array<int32_t, 256>>> Blocks;
  // Per byte of a single-byte code page; -1 until first asked, -2 when the byte does not
  // decode to one unit (then the canvas measures).
  std::array<int32_t, 256> Bytes;
  bool SingleByte = true;
};

TRVTextWidths::TRVTextWidths() = default;
TRVTextWidths::~TRVTextWidths() = default;

void TRVTextWidths::Clear() {
  Tables_.clear();
  Cur_ = nullptr;
  Canvas_ = nullptr;
}

void TRVTextWidths::Select(const TCanvas& Canvas) {
  Canvas_ = &Canvas;
  const TSizedFont* F = &Canvas.CurrentFont();
  const int32_t Extra = Canvas.GetTextCharacterExtra();
  const int Dpi = Canvas.Device().LogPixelsY;
  // A table that keeps the canvas's very font object alive answers for it without comparing
  // requests: that object cannot have been freed and its address taken by another font.
  auto Matches = [&](const TTable& T) {
    return T.Key == F && T.Extra == Extra && T.Dpi == Dpi && (T.Font.get() == F || T.Request == F->LogFont());
  };
  if (Cur_ && Matches(*Cur_)) return;
  for (auto& T : Tables_)
    if (Matches(*T)) {
      Cur_ = T.get();
      return;
    }
  // Fonts seen in one document are few; a canvas that keeps changing them starts afresh.
  if (Tables_.size() >= 64) Tables_.clear();
  auto T = std::make_unique<TTable>();
  T->Key = F;
  T->Request = F->LogFont();
  T->Dpi = Dpi;
  // The same cached object the canvas measures with, kept alive while the table lives.
  T->Font = TSizedFont::Get(F->LogFont(), Dpi);
  T->Extra = Extra;
  T->Height = F->GetTextMetrics().tmHeight;
  T->Bytes.fill(-1);
  T->SingleByte = !IsDBCSCodePage(F->CodePage());
  Tables_.push_back(std::move(T));
  Cur_ = Tables_.back().get();
}

int32_t TRVTextWidths::Unit(char16_t C) const {
  auto& Block = Cur_->Units[C >> 8];
  if (!Block) {
    auto Made = std::make_unique<std::array<int32_t, 256>>();
    Made->fill(-1);
    Cur_->Blocks.push_back(std::move(Made));
    Block = Cur_->Blocks.back().get();
  }
  int32_t& A = (*Block)[C & 0xFF];
  if (A < 0) A = CheckedAdd(Cur_->Font->CharAdvance(C), Cur_->Extra);
  return A;
}

int32_t TRVTextWidths::UnitWidthW(char16_t C) const { return C == ZeroWidthSpace ? 0 : Unit(C); }

int32_t TRVTextWidths::WidthW(const char16_t* Text, int Count) const {
  int64_t W = 0;
  // Complex text takes the shaped advances of the font layer, as the canvas measures it.
  if (Count > 0 && NeedsShaping(Text, static_cast<size_t>(Count))) {
    const std::u16string S(Text, static_cast<size_t>(Count));
    const std::vector<int32_t> A = Cur_->Font->Advances(S, Cur_->Extra);
    for (int I = 0; I < Count; ++I)
      if (Text[I] != ZeroWidthSpace) W += A[static_cast<size_t>(I)];
    return CheckedToInt32(W);
  }
  for (int I = 0; I < Count; ++I) {
    const char16_t C = Text[I];
    if (C == ZeroWidthSpace) continue;
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Count && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF) {
      const char32_t Code = 0x10000 + ((static_cast<char32_t>(C) - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
      W += int64_t(Cur_->Font->CharAdvance(Code)) + Cur_->Extra;
      ++I;
      continue;
    }
    W += Unit(C);
  }
  return CheckedToInt32(W);
}

int32_t TRVTextWidths::WidthA(const char* Text, int Count) const {
  if (Count <= 0) return 0;
  TTable& T = *Cur_;
  if (T.SingleByte) {
    // The known widths are summed in a tight loop; a byte not met before is learnt on the way.
    const auto* P = reinterpret_cast<const uint8_t*>(Text);
    int64_t W = 0;
    int I = 0;
    // Four bytes at a time while all four are known.
    for (; I + 4 <= Count; I += 4) {
      const int32_t A0 = T.Bytes[P[I]], A1 = T.Bytes[P[I + 1]], A2 = T.Bytes[P[I + 2]], A3 = T.Bytes[P[I + 3]];
      if ((A0 | A1 | A2 | A3) < 0) break;
      W += int64_t{A0} + A1 + A2 + A3;
    }
    for (; I < Count; ++I) {
      int32_t A = T.Bytes[P[I]];
      if (A < 0) {
        A = LearnByte(T, P[I]);
        if (A < 0) break;
      }
      W += A;
    }
    if (I == Count) return CheckedToInt32(W);
  }
  TSize S;
  Canvas_->GetTextExtentPoint32A(std::string(Text, static_cast<size_t>(Count)), S);
  return S.cx;
}

int32_t TRVTextWidths::LearnByte(TTable& T, uint8_t B) {
  int32_t& A = T.Bytes[B];
  if (A == -1) {
    const std::u16string U = T.Font->DecodeBytes(std::string(1, static_cast<char>(B)));
    A = U.size() == 1 ? CheckedAdd(T.Font->CharAdvance(U[0]), T.Extra) : -2;
  }
  return A;
}

int32_t TRVTextWidths::Height() const { return Cur_ ? Cur_->Height : 0; }

}  // namespace quillamy
