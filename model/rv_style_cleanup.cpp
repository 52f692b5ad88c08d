// Removing unused styles from the style sheet and renumbering every reference to the others.
#include <vector>

#include "model/rv_data.h"
#include "model/rv_style.h"

namespace quillamy {

namespace {

bool Inside(const TRVIntegerList& L, int32_t Index) { return Index >= 0 && Index < L.Count(); }

// A reference through a shift list: the new number, or -1 for a style that does not exist.
int32_t Shifted(const TRVIntegerList& Shift, int32_t Old) {
  if (Old < 0) return Old;
  if (!Inside(Shift, Old) || Shift[Old] == 0) return -1;
  return Old - (Shift[Old] - 1);
}

// Marks, recursively, the styles that used styles refer to (their base style and the style
// named by Next); references outside the collection are repaired to -1 on the way.
template <class TNext>
void MarkReferences(TCustomRVInfos& Styles, TRVIntegerList& Used, TNext Next) {
  TRVIntegerList Visited = TRVIntegerList::CreateEx(Styles.Count(), 0);
  std::vector<int> Stack;
  for (int I = 0; I < Styles.Count(); ++I)
    if (Used[I] != 0) Stack.push_back(I);
  // An explicit stack: a crafted chain of base styles must not exhaust the call stack.
  while (!Stack.empty()) {
    const int I = Stack.back();
    Stack.pop_back();
    if (Visited[I] != 0) continue;
    Visited.SetItem(I, 1);
    Used.SetItem(I, 1);
    TCustomRVInfo* Style = Styles.Items(I);
    const int32_t Base = Style->GetBaseStyleNo();
    if (Base >= 0) {
      if (Inside(Used, Base))
        Stack.push_back(Base);
      else
        Style->SetBaseStyleNo(-1);
    }
    if (int32_t* N = Next(Style); N && *N >= 0) {
      if (Inside(Used, *N))
        Stack.push_back(*N);
      else
        *N = -1;
    }
  }
}

// Turns the usage list into the shift list, deletes the unused styles and renumbers the links
// of the styles that remain.
template <class TNext>
void DeleteStyles(TCustomRVInfos& Styles, TRVIntegerList& Used, TNext Next) {
  int32_t Shift = 1;
  for (int I = 0; I < Used.Count(); ++I)
    if (Used[I] != 0)
      Used.SetItem(I, Shift);
    else
      ++Shift;
  for (int I = Styles.Count() - 1; I >= 0; --I)
    if (Used[I] == 0) Styles.Delete(I);
  for (int I = 0; I < Styles.Count(); ++I) {
    TCustomRVInfo* Style = Styles.Items(I);
    if (Style->GetBaseStyleNo() >= 0) Style->SetBaseStyleNo(Shifted(Used, Style->GetBaseStyleNo()));
    if (int32_t* N = Next(Style); N && *N >= 0) *N = Shifted(Used, *N);
  }
}

int32_t* NextTextStyle(TCustomRVInfo* S) { return &static_cast<TFontInfo*>(S)->NextStyleNo; }
int32_t* NextParaStyle(TCustomRVInfo* S) { return &static_cast<TParaInfo*>(S)->NextParaNo; }
int32_t* NoNext(TCustomRVInfo*) { return nullptr; }

TRVIntegerList MakeUsage(int Count, bool Cleaned) { return TRVIntegerList::CreateEx(Count, Cleaned ? 0 : 1); }

void MarkStandard(TCustomRVInfos& Styles, TRVIntegerList& Used) {
  for (int I = 0; I < Styles.Count(); ++I)
    if (Styles.Items(I)->GetStandard()) Used.SetItem(I, 1);
}

}  // namespace

void TCustomRVData::MarkStylesInUse(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                                    TRVIntegerList& UsedListStyles) {
  for (int I = 0; I < GetItemCount(); ++I) GetItem(I)->MarkUsedStyles(UsedTextStyles, UsedParaStyles, UsedListStyles);
}

void TCustomRVData::UpdateStyles(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                                 const TRVIntegerList& ListShift) {
  for (int I = 0; I < GetItemCount(); ++I) GetItem(I)->RemapStyleIndices(TextShift, ParaShift, ListShift);
}

void TCustomRVData::DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles) {
  TRVStyle* Style = GetRVStyle();
  if (!Style) return;
  TFontInfos& Texts = Style->TextStyles();
  TParaInfos& Paras = Style->ParaStyles();
  TRVListInfos& Lists = Style->ListStyles();
  TRVIntegerList UsedText = MakeUsage(Texts.Count(), TextStyles);
  TRVIntegerList UsedPara = MakeUsage(Paras.Count(), ParaStyles);
  TRVIntegerList UsedList = MakeUsage(Lists.Count(), ListStyles);

  if (TextStyles && Style->DefUnicodeStyle >= 0) {
    if (Inside(UsedText, Style->DefUnicodeStyle))
      UsedText.SetItem(Style->DefUnicodeStyle, 1);
    else
      Style->DefUnicodeStyle = -1;
  }
  if (TextStyles) MarkStandard(Texts, UsedText);
  if (ParaStyles) MarkStandard(Paras, UsedPara);
  if (ListStyles) MarkStandard(Lists, UsedList);

  MarkStylesInUse(UsedText, UsedPara, UsedList);

  if (ParaStyles) MarkReferences(Paras, UsedPara, NextParaStyle);
  if (TextStyles) {
    for (int I = 0; I < Paras.Count(); ++I) {
      const int32_t Def = Paras.Items(I)->DefStyleNo;
      if (UsedPara[I] != 0 && Inside(UsedText, Def)) UsedText.SetItem(Def, 1);
    }
    MarkReferences(Texts, UsedText, NextTextStyle);
  }
  if (ListStyles) MarkReferences(Lists, UsedList, NoNext);

  if (TextStyles) DeleteStyles(Texts, UsedText, NextTextStyle);
  if (ParaStyles) DeleteStyles(Paras, UsedPara, NextParaStyle);
  if (ListStyles) DeleteStyles(Lists, UsedList, NoNext);

  if (TextStyles) {
    if (Style->DefUnicodeStyle >= 0) Style->DefUnicodeStyle = Shifted(UsedText, Style->DefUnicodeStyle);
    // The paragraph styles' default text styles follow their styles to the new numbers.
    for (int I = 0; I < Paras.Count(); ++I) {
      int32_t& Def = Paras.Items(I)->DefStyleNo;
      if (Def >= 0) Def = Shifted(UsedText, Def);
    }
  }

  UpdateStyles(UsedText, UsedPara, UsedList);
  AfterDeleteStyles(UsedText, UsedPara, UsedList);
}

}  // namespace quillamy
