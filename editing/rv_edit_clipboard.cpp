// Pasting from the clipboard and cutting to it. The clipboard's payloads come from other
// programs: each is checked before use (platform/host/clipboard_payloads.h), and one that does
// not parse pastes nothing. The cascade, when several formats are offered:
//   our native block  >  RTF  >  Unicode text (when the current text style is Unicode, or no
//   8-bit text is offered)  >  8-bit text  >  a bitmap (BMP, then PNG)  >  an EMF metafile.
// The HTML payload is never pasted itself; its "SourceURL:" gives an RTF payload the local
// folder its relative pictures are read from.
#include <memory>
#include <string>

#include "editing/rv_editor.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_graphic_item.h"
#include "model/rv_rtf_reader_properties.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/base/swallowed.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic_class.h"
#include "platform/graphics/metafile.h"
#include "platform/host/clipboard_formats.h"
#include "platform/host/clipboard_payloads.h"

namespace quillamy {

namespace {

uint32_t PngFormat() { return RegisterClipboardFormat("PNG"); }

// The 8-bit text of a payload: up to its first zero byte.
std::string AnsiTextOf(const std::string& Payload) { return Payload.substr(0, Payload.find('\0')); }

// A picture from a payload, or null when the bytes are no picture of that kind.
std::unique_ptr<TGraphic> LoadPicture(const TGraphicClass& Class, const std::string& Bytes) {
  std::unique_ptr<TGraphic> G = CreateGraphicOfClass(Class);
  if (!G) return nullptr;
  try {
    TMemoryStream Stream;
    Stream.Write(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    Stream.SetPosition(0);
    G->LoadFromStream(Stream);
  } catch (const EInputError&) {
    return nullptr;
  }
  if (G->GetEmpty()) return nullptr;
  return G;
}

}  // namespace

TDataObject TCustomViruZoviEdit::ClipboardData() {
  TClipboardHost* C = EditData().GetClipboard();
  return C ? C->GetData() : TDataObject{};
}

bool TCustomViruZoviEdit::CurTextStyleIsUnicode() {
  const TRVStyle* S = GetStyle();
  const int32_t Cur = GetEffectiveCurTextStyleNo();
  return S && Cur >= 0 && Cur < S->TextStyles().Count() && S->TextStyles().GetItem(Cur)->Unicode;
}

bool TCustomViruZoviEdit::CanPaste() {
  TClipboardHost* C = EditData().GetClipboard();
  if (!C) return false;
  for (uint32_t F : {CF_TEXT, CF_UNICODETEXT, CF_DIB, PngFormat(), CF_ENHMETAFILE, uint32_t(RVClipboardFormatRTF),
                     uint32_t(RVClipboardFormatRVF)})
    if (C->HasFormat(F)) return true;
  return false;
}

bool TCustomViruZoviEdit::EMCanPaste(uint32_t Format) {
  if (ReadOnly_) return false;
  if (Format == 0) return CanPaste();
  TClipboardHost* C = EditData().GetClipboard();
  return C && C->HasFormat(Format);
}

void TCustomViruZoviEdit::Cut() {
  if (!BeforeChange(false)) return;
  if (CopyDefault()) DeleteSelection();
}

void TCustomViruZoviEdit::Paste() {
  if (!BeforeChange(false)) return;
  try {
    bool DoDefault = true;
    if (OnPaste) OnPaste(GetRootEditor(), DoDefault);
    if (!DoDefault) return;
    PasteFrom(ClipboardData());
  } catch (...) {
    // Whatever the error, the paste ends with a beep and what went in before it stays: each
    // insertion closed its own group and reported its change on the way out. A fault of ours is
    // reported besides.
    ReportSwallowed(std::current_exception(), "paste");
    EditData().Beep();
  }
}

void TCustomViruZoviEdit::PasteFrom(const TDataObject& Data) {
  if (Data.Has(RVClipboardFormatRVF)) {
    PasteRVFFrom(Data);
    return;
  }
  if (PasteRTFFrom(Data, [&] {
        // The base path comes from the same data object.
        const std::string* Html = Data.Get(RVClipboardFormatHTML);
        return Html ? BasePathFromHTMLPayload(*Html) : std::filesystem::path();
      }()))
    return;
  if (Data.Has(CF_UNICODETEXT) && (CurTextStyleIsUnicode() || !Data.Has(CF_TEXT)))
    PasteTextWFrom(Data);
  else if (Data.Has(CF_TEXT))
    PasteTextFrom(Data);
  else if (Data.Has(CF_DIB) || Data.Has(PngFormat()))
    PasteBitmapFrom(Data, false);
  else if (Data.Has(CF_ENHMETAFILE))
    PasteMetafileFrom(Data, false);
}

void TCustomViruZoviEdit::PasteRVF() { PasteRVFFrom(ClipboardData()); }

void TCustomViruZoviEdit::PasteRVFFrom(const TDataObject& Data) {
  const std::string* Block = Data.Get(RVClipboardFormatRVF);
  if (!Block) return;
  const std::optional<std::string> RVF = ReadNativeBlock(*Block);
  if (!RVF) {
    EditData().Beep();
    return;
  }
  // A block that does not read, or an editor that refuses it, beeps and changes nothing.
  (void)InsertRVFBytes(*RVF);
}

bool TCustomViruZoviEdit::InsertRVFBytes(const std::string& RVF) {
  TMemoryStream Stream;
  Stream.Write(RVF.data(), static_cast<int64_t>(RVF.size()));
  Stream.SetPosition(0);
  return InsertRVFFromStream(Stream);
}

bool TCustomViruZoviEdit::InsertRTFBytes(const std::string& RTF) {
  TMemoryStream Stream;
  Stream.Write(RTF.data(), static_cast<int64_t>(RTF.size()));
  Stream.SetPosition(0);
  return InsertRTFFromStream(Stream);
}

bool TCustomViruZoviEdit::PasteRTF() {
  const TDataObject Data = ClipboardData();
  const std::string* Html = Data.Get(RVClipboardFormatHTML);
  return PasteRTFFrom(Data, Html ? BasePathFromHTMLPayload(*Html) : std::filesystem::path());
}

bool TCustomViruZoviEdit::PasteRTFFrom(const TDataObject& Data, const std::filesystem::path& BasePath) {
  const std::string* RTF = Data.Get(RVClipboardFormatRTF);
  if (!RTF) return false;
  TRVRTFReaderProperties* Props = EditData().GetRTFReadProperties();
  if (Props) Props->BasePath = BasePath;
  TScopeGuard Clear([Props] {
    if (Props) Props->BasePath.clear();
  });
  // RTF that does not read, or an editor that refuses it, beeps and changes nothing.
  (void)InsertRTFBytes(*RTF);
  return true;
}

void TCustomViruZoviEdit::PasteTextW() { PasteTextWFrom(ClipboardData()); }

void TCustomViruZoviEdit::PasteTextWFrom(const TDataObject& Data) {
  const std::string* Raw = Data.Get(CF_UNICODETEXT);
  if (!Raw || !BeforeChange(false)) return;
  // An odd last byte is half a character: it is dropped.
  std::u16string Text = RawLEToUtf16(Raw->substr(0, Raw->size() & ~size_t(1)));
  Text = Text.substr(0, Text.find(u'\0'));
  if (!Text.empty()) InsertTextW(Text, false);
}

void TCustomViruZoviEdit::PasteText() { PasteTextFrom(ClipboardData()); }

void TCustomViruZoviEdit::PasteTextFrom(const TDataObject& Data) {
  const std::string* Raw = Data.Get(CF_TEXT);
  if (!Raw || !BeforeChange(false)) return;
  InsertText(AnsiTextOf(*Raw), false);
}

void TCustomViruZoviEdit::PasteBitmap(bool TextAsName) { PasteBitmapFrom(ClipboardData(), TextAsName); }

bool TCustomViruZoviEdit::PasteBitmapFrom(const TDataObject& Data, bool TextAsName) {
  const std::string* Bmp = Data.Get(CF_DIB);
  const std::string* Png = Data.Get(PngFormat());
  if ((!Bmp && !Png) || !BeforeChange(false)) return false;
  std::unique_ptr<TGraphic> G = Bmp ? LoadPicture(BitmapClass(), *Bmp) : nullptr;
  if (!G && Png) G = LoadPicture(PNGObjectClass(), *Png);
  return InsertPastedPicture(std::move(G), Data, TextAsName);
}

bool TCustomViruZoviEdit::InsertPastedPicture(std::unique_ptr<TGraphic> Graphic, const TDataObject& Data,
                                              bool TextAsName) {
  if (!Graphic) {
    EditData().Beep();
    return false;
  }
  const std::string* Name = TextAsName ? Data.Get(CF_TEXT) : nullptr;
  return InsertItem(Name ? AnsiTextOf(*Name) : std::string(),
                    TRVGraphicItemInfo::CreateWithGraphic(&EditData(), std::move(Graphic), rvvaBaseline));
}

void TCustomViruZoviEdit::PasteMetafile(bool TextAsName) { PasteMetafileFrom(ClipboardData(), TextAsName); }

bool TCustomViruZoviEdit::PasteMetafileFrom(const TDataObject& Data, bool TextAsName) {
  const std::string* Emf = Data.Get(CF_ENHMETAFILE);
  if (!Emf || !BeforeChange(false)) return false;
  std::unique_ptr<TGraphic> Picture = LoadPicture(MetafileClass(), *Emf);
  const TGraphic* Pasted = Picture.get();
  const int32_t Width = Pasted ? Pasted->GetWidth() : 0, Height = Pasted ? Pasted->GetHeight() : 0;
  if (!InsertPastedPicture(std::move(Picture), Data, TextAsName)) return false;
  // The picture keeps the size it had on the clipboard, whatever the screen makes of it.
  TRVEditRVData& D = GetInnermostEditor()->EditData();
  const int ItemNo = D.GetCaretItemNo();
  if (auto* Item = ItemNo >= 0 ? dynamic_cast<TRVGraphicItemInfo*>(D.GetItem(ItemNo)) : nullptr;
      Item && Item->Image.get() == Pasted) {
    Item->SetExtraIntProperty(rvipWidth, Width);
    Item->SetExtraIntProperty(rvipHeight, Height);
  }
  return true;
}

std::filesystem::path BasePathFromHTMLPayload(const std::string& Payload) {
  const size_t At = Payload.find("SourceURL:");
  if (At == std::string::npos) return {};
  const size_t Start = At + 10;
  const size_t End = Payload.find_first_of(std::string("\0\n\r", 3), Start);
  const std::string URL = Payload.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
  const std::optional<std::filesystem::path> File = LocalFileOfUri(URL);
  if (!File) return {};
  return File->parent_path();
}

}  // namespace quillamy
