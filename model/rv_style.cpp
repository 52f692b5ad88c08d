#include "model/rv_style.h"

namespace quillamy {

void TFontInfo::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TFontInfo*>(Source)) {
    FontName = S->FontName;
    Size = S->Size;
    Style = S->Style;
    StyleEx = S->StyleEx;
    Charset = S->Charset;
    Color = S->Color;
    BackColor = S->BackColor;
    VShift = S->VShift;
    Jump = S->Jump;
    Unicode = S->Unicode;
    Protection = S->Protection;
    BiDiMode = S->BiDiMode;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TParaInfo::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TParaInfo*>(Source)) {
    DefStyleNo = S->DefStyleNo;
    BiDiMode = S->BiDiMode;
    return;
  }
  TCollectionItem::Assign(Source);
}

TFontInfos::TFontInfos(TPersistent* Owner) : TOwnedCollection<TFontInfo>(Owner) {}
TFontInfos::~TFontInfos() = default;

TFontInfo* TFontInfos::GetItem(int Index) const {
  if (IsValidIndex(Index)) return Items(Index);
  if (!Invalid_) Invalid_ = std::make_unique<TFontInfo>();
  if (Count() > 0) Invalid_->Assign(Items(0));
  Invalid_->Color = clWhite;
  Invalid_->BackColor = clRed;
  return Invalid_.get();
}

TParaInfos::TParaInfos(TPersistent* Owner) : TOwnedCollection<TParaInfo>(Owner) {}
TParaInfos::~TParaInfos() = default;

TParaInfo* TParaInfos::GetItem(int Index) const {
  if (IsValidIndex(Index)) return Items(Index);
  if (!Invalid_) Invalid_ = std::make_unique<TParaInfo>();
  if (Count() > 0) Invalid_->Assign(Items(0));
  return Invalid_.get();
}

TRVStyle::TRVStyle()
    : TextStyles_(std::make_unique<TFontInfos>(this)), ParaStyles_(std::make_unique<TParaInfos>(this)) {}
TRVStyle::~TRVStyle() = default;

}  // namespace quillamy
