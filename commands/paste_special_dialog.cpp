/*
 * Builds a small list dialog and fills it with the paste formats that the clipboard holds.
 * PreparePasteSpecial adds each item together with its code, and ChosenCode turns the selected
 * item back into that code. The item's place in the list is the link between the two, so the list
 * must keep the order in which it was filled.
 */
#include "commands/paste_special_dialog.h"

#include "model/rv_clipboard_formats.h"
#include "platform/host/clipboard_formats.h"
#include "platform/host/window_host.h"

namespace quillamy {

TfrmRVList::TfrmRVList() {
  Caption = "frmRVList";
  ClientWidth = 277;
  ClientHeight = 210;
  Label1 = &AddControl(ckLabel, "Label1", nullptr, TRect{8, 8, 180, 21}, "Label1");
  lst = &AddControl(ckListBox, "lst", nullptr, TRect{8, 24, 181, 202});
  btnOk = &AddControl(ckButton, "btnOk", nullptr, TRect{192, 24, 269, 49}, "OK");
  btnOk->ModalResult = mrOk;
  btnOk->Default = true;
  btnCancel = &AddControl(ckButton, "btnCancel", nullptr, TRect{192, 56, 269, 81}, "Cancel");
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
  lst->OnDblClick = [this] { lstDblClick(); };
}

void TfrmRVList::FormCreate() { TfrmRVBase::FormCreate(); }

void TfrmRVList::Localize() {
  TfrmRVBase::Localize();
  btnOk->Caption = LanguageMessage(204);
  btnCancel->Caption = LanguageMessage(205);
}

void TfrmRVList::PreparePasteSpecial(const std::string& RVFCaption, const TDataObject& Clipboard, bool WithHtml) {
  Label1->Caption = LanguageMessage(430);
  Caption = LanguageMessage(429);
  lst->Items.clear();
  lst->ItemIndex = -1;
  Codes_.clear();
  // Items and Codes_ grow in step, and an absent format takes no place in either. With just RTF
  // and CF_TEXT on the clipboard the codes are 2 and 3, at indexes 0 and 1.
  const auto Add = [&](bool Present, const std::string& Text, int Code) {
    if (!Present) return;
    lst->Items.push_back(Text);
    Codes_.push_back(Code);
  };
  const uint32_t Png = RegisterClipboardFormat("PNG");
  Add(Clipboard.Has(RVClipboardFormatRVF), RVFCaption, rvpfRVF);
  Add(Clipboard.Has(RVClipboardFormatRTF), LanguageMessage(431), rvpfRTF);
  Add(WithHtml && Clipboard.Has(RVClipboardFormatHTML), LanguageMessage(432), rvpfHTML);
  Add(Clipboard.Has(CF_TEXT), LanguageMessage(433), rvpfText);
  Add(Clipboard.Has(CF_UNICODETEXT), LanguageMessage(434), rvpfUnicodeText);
  // Either form of bitmap gives the same single item, so a picture held both as DIB and as PNG is
  // not listed twice.
  Add(Clipboard.Has(CF_DIB) || Clipboard.Has(Png), LanguageMessage(435), rvpfBitmap);
  Add(Clipboard.Has(CF_ENHMETAFILE), LanguageMessage(436), rvpfMetafile);
  if (!lst->Items.empty()) lst->ItemIndex = 0;
  HelpContext = 91300;
}

// An empty list or no selection leaves ItemIndex at -1, which gives 0, a number that no paste
// format uses.
int TfrmRVList::ChosenCode() const {
  const int I = lst->ItemIndex;
  return I >= 0 && I < static_cast<int>(Codes_.size()) ? Codes_[static_cast<size_t>(I)] : 0;
}

void TfrmRVList::lstDblClick() { ModalResult = mrOk; }

}  // namespace quillamy
