#include "model/rvf_style_records.h"

#include <cstdint>
#include <optional>

#include "model/rv_data.h"
#include "model/rv_font_info.h"
#include "model/rv_list_info.h"
#include "model/rv_para_info.h"
#include "model/rv_style.h"
#include "model/rv_style_stream.h"
#include "model/rvf_funcs.h"
#include "model/rvf_lines.h"
#include "model/rvf_options.h"
#include "model/rvf_style_maps.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"

namespace quillamy {

namespace {

// While list styles are streamed inside RVF they know the document (image lists by tag).
class TListDataScope {
 public:
  TListDataScope(const TCustomRVInfos& Styles, TCustomRVData& RVData)
      : Lists_(dynamic_cast<TRVListInfos*>(const_cast<TCustomRVInfos*>(&Styles))) {
    if (Lists_) Lists_->RVData = &RVData;
  }
  ~TListDataScope() {
    if (Lists_) Lists_->RVData = nullptr;
  }
  TListDataScope(const TListDataScope&) = delete;
  TListDataScope& operator=(const TListDataScope&) = delete;

 private:
  TRVListInfos* Lists_;
};

std::vector<std::string> NamesOf(const TCustomRVInfos& Styles) {
  std::vector<std::string> R;
  for (int I = 0; I < Styles.Count(); ++I) R.push_back(Styles.Items(I)->GetStyleName());
  return R;
}

std::vector<int32_t> ToVector(const TRVIntegerList& L) {
  std::vector<int32_t> R;
  for (int I = 0; I < L.Count(); ++I) R.push_back(L[I]);
  return R;
}

// Assign does not copy list identifiers; a document's lists keep theirs.
void CopyListIds(const TRVListInfos& From, TRVListInfos& To) {
  for (int I = 0; I < From.Count() && I < To.Count(); ++I) To.Items(I)->SetListID(From.Items(I)->GetListID());
}

// A reference of a style read from a file to another style: -1 (none) unless it names a style
// of the collection. Answers whether it had to be dropped.
bool CheckReference(int32_t& No, int Count) {
  if (No < -1 || No >= Count) {
    No = -1;
    return true;
  }
  return false;
}

// The references of the styles from index From on (styles the read brought in).
bool CheckReferences(TRVStyle& S, int Subtype, int From) {
  bool Dropped = false;
  auto Base = [&Dropped](TCustomRVInfo& Style, int Count) {
    int32_t No = Style.GetBaseStyleNo();
    if (CheckReference(No, Count)) {
      Style.SetBaseStyleNo(No);
      Dropped = true;
    }
  };
  const int TextCount = S.TextStyles().Count(), ParaCount = S.ParaStyles().Count();
  if (Subtype == rvfstTextStyles) {
    for (int I = From; I < TextCount; ++I) {
      Base(*S.TextStyles().Items(I), TextCount);
      Dropped |= CheckReference(S.TextStyles().Items(I)->NextStyleNo, TextCount);
    }
  } else if (Subtype == rvfstParaStyles) {
    for (int I = From; I < ParaCount; ++I) {
      TParaInfo* P = S.ParaStyles().Items(I);
      Base(*P, ParaCount);
      Dropped |= CheckReference(P->NextParaNo, ParaCount);
      Dropped |= CheckReference(P->DefStyleNo, TextCount);
    }
  } else {
    for (int I = From; I < S.ListStyles().Count(); ++I) Base(*S.ListStyles().Items(I), S.ListStyles().Count());
  }
  return Dropped;
}

}  // namespace

void RVFWriteStyleRecord(TStream& Stream, TCustomRVData& RVData, const TCustomRVInfos& Styles, int Subtype,
                         bool Binary) {
  TMemoryStream Body;
  {
    TListDataScope Scope(Styles, RVData);
    WriteStyleCollection(Body, Styles);
  }
  RVFWriteLine(Stream, Format("%d %d %d %d %d %d %d", {int64_t{rvsDocProperty}, int64_t{2}, int64_t{0}, int64_t{0},
                                                       int64_t{Binary ? 2 : 0}, int64_t{0}, int64_t{Subtype}}));
  // The sheet's name: a sheet here has none.
  RVFWriteLine(Stream, std::string());
  if (Binary) {
    if (Body.GetSize() > 0x7FFFFFFF) throw EWriteError(SWriteError);
    const uint32_t L = static_cast<uint32_t>(Body.GetSize());
    const uint8_t B[4] = {static_cast<uint8_t>(L), static_cast<uint8_t>(L >> 8), static_cast<uint8_t>(L >> 16),
                          static_cast<uint8_t>(L >> 24)};
    Stream.WriteBuffer(B, 4);
    Stream.WriteBuffer(Body.Memory(), Body.GetSize());
  } else {
    std::string Hex;
    RVFStreamToHex(Body, Hex);
    RVFWriteLine(Stream, Hex);
  }
}

TRVFStyleRecordReader::TRVFStyleRecordReader(TCustomRVData& RVData, TRVStyle* ASheet, bool ReplaceStyles,
                                             TRVFStyleMaps& AMaps)
    : D(RVData), Sheet(ASheet), Replace(ReplaceStyles), Maps(AMaps) {}

TRVFStyleRecordReader::~TRVFStyleRecordReader() = default;

bool TRVFStyleRecordReader::Read(int Subtype, const std::string& Block, bool AfterItems, TRVFWarnings& Warnings) {
  // A style collection stream starts with the collection marker, whatever is done with it.
  if (Block.empty() || static_cast<uint8_t>(Block[0]) != 14) return false;
  if (!Sheet) return true;
  const TRVFReaderStyleMode Mode =
      Subtype == rvfstTextStyles ? D.GetRVFTextStylesReadMode() : D.GetRVFParaStylesReadMode();
  if (Mode == rvf_sIgnore) return true;
  TRVStyle* S = Sheet;
  std::unique_ptr<TCustomRVInfos> Temp;
  TCustomRVInfos* Target = nullptr;
  std::optional<std::vector<int32_t>>* Map = nullptr;
  switch (Subtype) {
    case rvfstTextStyles:
      Temp = std::make_unique<TFontInfos>(S, [S] { return std::unique_ptr<TCollectionItem>(S->CreateTextStyle()); });
      Target = &S->TextStyles();
      Map = &Maps.TextMap;
      break;
    case rvfstParaStyles:
      Temp = std::make_unique<TParaInfos>(S, [S] { return std::unique_ptr<TCollectionItem>(S->CreateParaStyle()); });
      Target = &S->ParaStyles();
      Map = &Maps.ParaMap;
      break;
    case rvfstListStyles:
      Temp = std::make_unique<TRVListInfos>(S, [S] { return std::unique_ptr<TCollectionItem>(S->CreateListStyle()); });
      Target = &S->ListStyles();
      Map = &Maps.ListMap;
      break;
    default:
      return true;
  }
  try {
    TListDataScope Scope(*Temp, D);
    if (ReadStyleCollection(Block, *Temp)) Warnings |= rvfrwStylePropertyUnknown;
  } catch (const EReadError&) {
    return false;
  }
  // Quoted style fields name the file's own styles.
  if (Subtype == rvfstTextStyles && !HasTextNames_) {
    TextNames_ = NamesOf(*Temp);
    HasTextNames_ = true;
  } else if (Subtype == rvfstParaStyles && !HasParaNames_) {
    ParaNames_ = NamesOf(*Temp);
    HasParaNames_ = true;
  }
  // The first record of a kind wins.
  if (Temp->Count() == 0 || Map->has_value()) return true;
  // Keep what the sheet had, once per read.
  switch (Subtype) {
    case rvfstTextStyles:
      if (!OldText_) {
        OldText_ =
            std::make_unique<TFontInfos>(S, [S] { return std::unique_ptr<TCollectionItem>(S->CreateTextStyle()); });
        OldText_->Assign(&S->TextStyles());
      }
      break;
    case rvfstParaStyles:
      if (!OldPara_) {
        OldPara_ =
            std::make_unique<TParaInfos>(S, [S] { return std::unique_ptr<TCollectionItem>(S->CreateParaStyle()); });
        OldPara_->Assign(&S->ParaStyles());
      }
      break;
    default:
      if (!OldList_) {
        OldList_ =
            std::make_unique<TRVListInfos>(S, [S] { return std::unique_ptr<TCollectionItem>(S->CreateListStyle()); });
        OldList_->Assign(&S->ListStyles());
        CopyListIds(S->ListStyles(), *OldList_);
      }
      break;
  }
  if (Replace) {
    // Items read so far were checked against the styles they found; styles replaced under them
    // could leave them pointing nowhere. Our writer puts style records first.
    if (AfterItems) return false;
    // The file's indices are used as they are; what the styles say of one another is checked
    // (all of them: replaced text styles may be fewer than paragraph styles expect).
    Target->Assign(Temp.get());
    if (Subtype == rvfstListStyles) CopyListIds(static_cast<TRVListInfos&>(*Temp), S->ListStyles());
    bool Dropped = false;
    for (int Kind : {rvfstTextStyles, rvfstParaStyles, rvfstListStyles}) Dropped |= CheckReferences(*S, Kind, 0);
    if (Dropped) Warnings |= rvfrwStyleIndexUnknown;
    return true;
  }
  const int OldCount = Target->Count();
  TRVIntegerList Mapping;
  TRVIntegerList TextMapping;
  const TRVIntegerList* TextMappingPtr = nullptr;
  if (Maps.TextMap) {
    for (int32_t V : *Maps.TextMap) TextMapping.Add(V);
    TextMappingPtr = &TextMapping;
  }
  Target->MergeWith(*Temp, Mode == rvf_sInsertMap ? rvmmMap : rvmmMerge, Mapping, TextMappingPtr);
  *Map = ToVector(Mapping);
  // Added styles had their references translated; those that were never the file's to make
  // (a default text style without a text styles record) must still name a style.
  if (CheckReferences(*S, Subtype, OldCount)) Warnings |= rvfrwStyleIndexUnknown;
  return true;
}

void TRVFStyleRecordReader::RollBack() {
  if (!Sheet) return;
  if (OldText_) Sheet->TextStyles().Assign(OldText_.get());
  if (OldPara_) Sheet->ParaStyles().Assign(OldPara_.get());
  if (OldList_) {
    Sheet->ListStyles().Assign(OldList_.get());
    CopyListIds(*OldList_, Sheet->ListStyles());
  }
}

}  // namespace quillamy
