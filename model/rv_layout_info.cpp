/*
 * Converts the layout settings to and from a byte block: a reserved field, a length field, six
 * integers, a direction byte and, in the long form, four more integers. Both savers build the
 * block with SaveToString, and LoadText decodes its hexadecimal form and passes it to LoadBinary.
 */
#include "model/rv_layout_info.h"

#include <cstring>

#include "model/rvf_funcs.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"

namespace quillamy {

namespace {

constexpr const char* errInvalidRVF = "Invalid RVF format";

// Lowest byte first on every platform: 25 is stored as 19 00 00 00 in hexadecimal.
void PutInt(std::string& S, int32_t V) {
  const uint32_t U = static_cast<uint32_t>(V);
  for (int I = 0; I < 4; ++I) S.push_back(static_cast<char>((U >> (8 * I)) & 0xFF));
}

int32_t GetInt(const std::string& S, size_t Pos) {
  uint32_t U = 0;
  for (int I = 0; I < 4; ++I) U |= static_cast<uint32_t>(static_cast<uint8_t>(S[Pos + I])) << (8 * I);
  return static_cast<int32_t>(U);
}

}  // namespace

std::string TRVLayoutInfo::SaveToString() const {
  // With both flags zero the list number and level are not written, and loading gives their
  // defaults, -1 and 0.
  const bool Long = StartsMidParagraph != 0 || EndsMidParagraph != 0;
  std::string S;
  PutInt(S, 0);
  // Counts only the bytes after the first eight: 6 * 4 + 1 = 25, or 25 + 4 * 4 = 41.
  PutInt(S, Long ? RVFLayoutLongLength : RVFLayoutShortLength);
  for (int32_t V : {LeftMargin, RightMargin, TopMargin, BottomMargin, MinTextWidth, MaxTextWidth}) PutInt(S, V);
  S.push_back(static_cast<char>(BiDiMode));
  if (Long)
    for (int32_t V : {StartsMidParagraph, EndsMidParagraph, StartListNo, StartListLevel}) PutInt(S, V);
  return S;
}

void TRVLayoutInfo::SaveTextToStream(TStream& Stream) const { Stream.WriteString(RVFStringToHex(SaveToString())); }

void TRVLayoutInfo::SaveToStream(TStream& Stream) const {
  const std::string S = SaveToString();
  std::string Len;
  PutInt(Len, static_cast<int32_t>(S.size()));
  Stream.WriteString(Len);
  Stream.WriteString(S);
}

void TRVLayoutInfo::LoadBinary(const std::string& Block) {
  if (Block.size() < 8) throw EInput<EViruZoviError>(errInvalidRVF);
  // At least 25 here means at least 33 bytes in the block, so the reads up to Block[32] stay
  // inside it.
  const int32_t L = GetInt(Block, 4);
  // The block must hold what its length field promises.
  if (L < RVFLayoutShortLength || static_cast<uint64_t>(L) > Block.size() - 8)
    throw EInput<EViruZoviError>(errInvalidRVF);
  // Starting from defaults keeps old values of the object out of a short block's result.
  TRVLayoutInfo R;
  R.LeftMargin = GetInt(Block, 8);
  R.RightMargin = GetInt(Block, 12);
  R.TopMargin = GetInt(Block, 16);
  R.BottomMargin = GetInt(Block, 20);
  R.MinTextWidth = GetInt(Block, 24);
  R.MaxTextWidth = GetInt(Block, 28);
  const uint8_t B = static_cast<uint8_t>(Block[32]);
  R.BiDiMode = B <= rvbdRightToLeft ? static_cast<TRVBiDiMode>(B) : rvbdUnspecified;
  // A length from 26 to 40 cannot hold all four extra integers and is read as the short form.
  if (L - RVFLayoutShortLength >= 16) {
    R.StartsMidParagraph = GetInt(Block, 33) != 0 ? 1 : 0;
    R.EndsMidParagraph = GetInt(Block, 37) != 0 ? 1 : 0;
    R.StartListNo = GetInt(Block, 41);
    R.StartListLevel = GetInt(Block, 45);
  }
  R.WasRead = true;
  *this = R;
}

void TRVLayoutInfo::LoadText(const std::string& Hex) {
  std::string Block;
  if (!RVFHexToString(Hex, Block)) throw EInput<EViruZoviError>(errInvalidRVF);
  LoadBinary(Block);
}

}  // namespace quillamy
