// The HTML reader's text and paragraph styles: one text style for each font a page uses, one
// paragraph style for each alignment and reading order.
#include "import/html_import_state.h"

namespace quillamy {

using namespace html_import;

// Rebuilds the map from a font's look to its style number. emplace keeps the first entry for a
// key, so of two equal styles the lower number is used. Styles that are not Unicode are left out,
// since imported text is added as Unicode.
void TRvHtmlImporter::TState::IndexStyles() {
  StyleIndex.clear();
  auto& T = Style->TextStyles();
  for (int I = 0; I < T.Count(); ++I) {
    const TFontInfo* F = T.Items(I);
    if (F->Unicode)
      StyleIndex.emplace(std::make_tuple(F->Size, F->Color, F->FontName, F->Style.Bits(), F->Jump, F->VShift), I);
  }
}

// Adds a style without looking for an equal one; ApplyFont does that search first. The key must
// list its fields in the same order as in IndexStyles and ApplyFont, or the new style would not be
// found again.
int32_t TRvHtmlImporter::TState::AddTextStyle(const TFontState& F, bool Jump) {
  TFontInfo* N = Style->TextStyles().Add();
  N->FontName = F.Name;
  N->Size = F.Size;
  N->Color = F.Color;
  N->Style = F.Style;
  N->VShift = F.VShift;
  N->Jump = Jump;
  N->Unicode = true;
  N->SetStandard(false);
  const int32_t Index = Style->TextStyles().Count() - 1;
  StyleIndex.emplace(std::make_tuple(F.Size, F.Color, F.Name, F.Style.Bits(), Jump, F.VShift), Index);
  return Index;
}

void TRvHtmlImporter::TState::FontFromStyle(int32_t StyleNo) {
  const TFontInfo* F = Style->TextStyles().Items(StyleNo);
  CurrentFont = {F->FontName, F->Size, F->Color, F->Style, F->VShift};
}

// Callers change CurrentFont first; this then finds or adds its style. With Push the style in
// force before the change is saved. Without it the saved one is dropped unread, so "</b>" takes
// off the bold but keeps other changes made since "<b>".
void TRvHtmlImporter::TState::ApplyFont(bool Push) {
  if (!CurrentData) return;
  auto& FS = Top().FontStack;
  if (Push)
    FS.push_back(CurrentTextStyle);
  else if (!FS.empty())
    FS.pop_back();
  const bool IsLink = !LinkTarget.empty();
  auto It = StyleIndex.find(std::make_tuple(CurrentFont.Size, CurrentFont.Color, CurrentFont.Name,
                                            CurrentFont.Style.Bits(), IsLink, CurrentFont.VShift));
  CurrentTextStyle = It != StyleIndex.end() ? It->second : AddTextStyle(CurrentFont, IsLink);
}

// Unlike ApplyFont(false), this goes back to the whole saved style. An end tag with nothing saved
// leaves the font as it is.
void TRvHtmlImporter::TState::RestoreFontTop() {
  auto& FS = Top().FontStack;
  if (FS.empty()) return;
  CurrentTextStyle = FS.back();
  FS.pop_back();
  FontFromStyle(CurrentTextStyle);
}

int32_t TRvHtmlImporter::TState::ParaStyleForAlignment(uint8_t A) {
  auto& P = Style->ParaStyles();
  const int32_t Found = P.FindStyleWithAlignment(0, static_cast<TRVAlignment>(A));
  if (Found >= 0) return Found;
  TParaInfo* N = P.Add();
  // Style 0 is the model for new ones, so at least one paragraph style must exist; Run sees to
  // that.
  N->Assign(P.Items(0));
  N->Alignment = static_cast<TRVAlignment>(A);
  N->SetStandard(false);
  return P.Count() - 1;
}

// A right-to-left block without an alignment of its own is right-aligned.
int32_t TRvHtmlImporter::TState::ParaStyleFor(const TBlockLook& L) {
  const uint8_t A = L.AlignGiven || L.Dir != rvbdRightToLeft ? L.Align : static_cast<uint8_t>(rvaRight);
  if (L.Dir == rvbdUnspecified) return ParaStyleForAlignment(A);
  auto& P = Style->ParaStyles();
  TParaInfo Want;
  Want.Assign(P.Items(0));
  Want.Alignment = static_cast<TRVAlignment>(A);
  Want.BiDiMode = L.Dir;
  const int32_t Found = P.FindMatchingStyle(0, Want, RVAllParaInfoProperties);
  if (Found >= 0) return Found;
  TParaInfo* N = P.Add();
  N->Assign(&Want);
  N->SetStandard(false);
  return P.Count() - 1;
}

// The look of a block element: its own alignment and reading order, else its parent's.
TBlockLook TRvHtmlImporter::TState::LookOf(const THtmlAttributes& A) {
  TBlockLook L = Top().AlignStack.back();
  // A value that means no alignment was read, so that an alignment of 0 still counts as given.
  constexpr uint8_t None = 255;
  if (const uint8_t Align = ParseAlign(A, None); Align != None) {
    L.Align = Align;
    L.AlignGiven = true;
  }
  L.Dir = ParseDirection(A, L.Dir);
  return L;
}

// ParaNo has to follow the last entry of AlignStack, so the two are changed together here, in
// SetLook and in PopAlignment.
void TRvHtmlImporter::TState::PushLook(const TBlockLook& L) {
  Top().AlignStack.push_back(L);
  Top().ParaNo = ParaStyleFor(L);
}

// Replaces the last look instead of adding one, so no end tag has to take it off again.
void TRvHtmlImporter::TState::SetLook(const TBlockLook& L) {
  Top().AlignStack.back() = L;
  Top().ParaNo = ParaStyleFor(L);
}

void TRvHtmlImporter::TState::PushAlignment(uint8_t A) {
  TBlockLook L = Top().AlignStack.back();
  L.Align = A;
  L.AlignGiven = true;
  PushLook(L);
}

void TRvHtmlImporter::TState::PopAlignment() {
  auto& AS = Top().AlignStack;
  // The first entry is the container's own look, pushed by PushContainer. It stays whatever stray
  // end tags come, so back() has an entry to read.
  if (AS.size() > 1) AS.pop_back();
  Top().ParaNo = ParaStyleFor(AS.back());
}

}  // namespace quillamy
