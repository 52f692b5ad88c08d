// The HTML reader's pictures and rules.
#include "import/html_import_state.h"

namespace quillamy {

using namespace html_import;

// Uses the src attribute, or background when src is missing or empty.
std::unique_ptr<TGraphic> TRvHtmlImporter::TState::Picture(const THtmlAttributes& A, bool Invalid, int Width,
                                                           int Height) {
  return Owner.LoadImage(GetAttr(A, "src").empty() ? GetAttr(A, "background") : GetAttr(A, "src"), Width, Invalid,
                         Height);
}

void TRvHtmlImporter::TState::AddPicture(const std::string&, const THtmlAttributes& A) {
  TRvHtmlImporter& O = Owner;
  FlushLines();
  const int W = Clamp(ParseNumber(GetAttr(A, "width"), 0), 0, MaxHtmlLength);
  const int H = Clamp(ParseNumber(GetAttr(A, "height"), 0), 0, MaxHtmlLength);
  auto G = O.LoadImage(GetAttr(A, "src"), W, true, H);
  // Without an image or a current document nothing is added, though the text before the picture
  // has been flushed already.
  if (!G || !CurrentData) return;
  int DW = W, DH = H;
  const int GW = G->GetWidth(), GH = G->GetHeight();
  // When only one side is given, the other follows the image's proportions: width 200 for a 400 by
  // 300 image gives height 150. With neither given both stay 0 and no size property is set. The
  // product is 64-bit so that it cannot overflow an int.
  if (W > 0 && H <= 0 && GW > 0) DH = static_cast<int>(static_cast<int64_t>(W) * GH / GW);
  if (H > 0 && W <= 0 && GH > 0) DW = static_cast<int>(static_cast<int64_t>(H) * GW / GH);
  // The side worked out from the proportions has not been bounded yet; a narrow, tall image can
  // make it far larger than the given one.
  DW = Clamp(DW, 0, MaxHtmlLength);
  DH = Clamp(DH, 0, MaxHtmlLength);
  std::string ItemName;
  if (O.Options & rvhtmloImgSrcToImageName)
    ItemName = (O.Options & rvhtmloBasePathLinks) ? O.AddBasePath(GetAttr(A, "src")) : GetAttr(A, "src");
  int32_t StyleNo = rvsPicture;
  TRVTag Tag;
  TContainer& C = Top();
  if (!LinkTarget.empty()) {
    LinkTarget = RemoveLineBreaks(LinkTarget);
    if (O.Options & rvhtmloBasePathLinks) LinkTarget = O.AddBasePath(LinkTarget);
    if ((O.Options & rvhtmloAutoHyperlinks) && CurrentData->TagsArePChars()) {
      StyleNo = rvsHotPicture;
      Tag = TRVTag(LinkTarget);
    } else {
      CurrentData->DoReadHyperlink(LinkTarget, std::string(), rvlfHTML, StyleNo, Tag, ItemName);
    }
  }
  // The link has to be handled before this, because StyleNo decides which kind of item is created.
  auto Item = CreateItemForStyleNo(StyleNo, CurrentData);
  auto* GI = dynamic_cast<TRVGraphicItemInfo*>(Item.get());
  if (!GI) return;
  GI->Image = std::move(G);
  GI->Tag = Tag;
  // A picture starts or continues the paragraph as text does; blank text left before a
  // picture that opens a paragraph would only indent it.
  if (LastParaNo != C.ParaNo) PendingText.clear();
  // GetParaForText settles whether ItemLineBreak is set, so the flag is read after it, then
  // cleared so that the next item does not break as well.
  GI->ParaNo = GetParaForText();
  if (ItemLineBreak) GI->SetLineBreakBefore(true);
  ItemLineBreak = false;
  MarkerJustAdded = false;
  if (DW > 0) GI->SetExtraIntProperty(rvipWidth, DW);
  if (DH > 0) GI->SetExtraIntProperty(rvipHeight, DH);
  GI->SetExtraIntProperty(rvipSpacing, 0);
  // The picture's own title is its hint, else the title of the link around it.
  const std::string Hint = HasAttr(A, "title") ? GetAttr(A, "title") : LinkTarget.empty() ? std::string() : LinkHint;
  // An empty title on the picture still counts as its own, so title="" inside a titled link leaves
  // the picture without a hint.
  if (!Hint.empty()) GI->SetExtraStrProperty(rvspHint, Hint);
  C.TargetData->AddItem(ItemName, std::move(Item));
}

// Pending text is flushed first so that it stands before the rule.
void TRvHtmlImporter::TState::AddRule(const std::string&, const THtmlAttributes&) {
  FlushLines();
  if (CurrentData) CurrentData->AddBreak();
}

}  // namespace quillamy
