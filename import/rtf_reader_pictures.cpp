// Pictures, objects and the fields the reader handles itself (INCLUDEPICTURE, IMPORT, SYMBOL).
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "import/rtf_picture_data.h"
#include "import/rtf_reader.h"
#include "model/rv_graphic_classes.h"
#include "model/rv_graphic_funcs.h"
#include "model/rv_str_funcs.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/number_text.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic_class.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/metafile.h"

namespace quillamy {

namespace {

// A twip is 1/1440 inch, so 720 twips at 96 pixels per inch give 48. The product is taken in
// double, where a large twip count cannot overflow.
int32_t TwipsToPx(int32_t Tw, int Ppi) { return Round32(static_cast<double>(Tw) * Ppi / 1440.0); }

}  // namespace

// Makes an empty graphic of the class that fits the picture kind; LoadPictureGraphic fills it.
// Null means that no class can hold the kind, which EndPicture treats differently from damaged
// data: the null still goes to the picture handler.
std::unique_ptr<TGraphic> TRVRTFReader::CreatePictureGraphic() {
  switch (CurPicture_->PicKind) {
    case rtf_pk_Emf:
    case rtf_pk_Wmf:
      return std::make_unique<TMetafile>();
    case rtf_pk_Jpeg:
      return std::make_unique<TJPEGImage>();
    case rtf_pk_Png:
      if (const TGraphicClass C = GetPngGraphicClass()) return CreateGraphicOfClass(C);
      return nullptr;
    case rtf_pk_Dib:
    case rtf_pk_Ddb:
      return std::make_unique<TBitmap>();
    default:
      return nullptr;
  }
}

// Graphic must come from CreatePictureGraphic for the same PicKind, because the casts below are
// unchecked. It is passed by reference since the metafile case may replace it with a bitmap.
void TRVRTFReader::LoadPictureGraphic(std::unique_ptr<TGraphic>& Graphic) {
  TRVRTFPicture& P = *CurPicture_;
  switch (P.PicKind) {
    case rtf_pk_Wmf: {
      // In mapping modes 7 and 8 (isotropic and anisotropic) the extents are in hundredths of a
      // millimetre, 2540 to the inch: an extent of 5080 at 96 pixels per inch becomes 192 pixels.
      if (P.SrcWidth > 0 && P.SrcHeight > 0 && (P.MetaMapMode == 7 || P.MetaMapMode == 8)) {
        P.GoalWidthPx = Round32(static_cast<double>(P.SrcWidth) / 2540.0 * PixelsPerInch);
        P.GoalHeightPx = Round32(static_cast<double>(P.SrcHeight) / 2540.0 * PixelsPerInch);
      }
      // The bits come without a placeable header: the picture's mapping mode and extents size them.
      auto& M = static_cast<TMetafile&>(*Graphic);
      M.LoadWinMetaFileBits(P.PicData, TWmfPictureSize{P.MetaMapMode, P.SrcWidth, P.SrcHeight});
      M.SetEnhanced(true);
      // Moving the bitmap into Graphic destroys the metafile that M refers to, so M must not be
      // used after this.
      if (ExtractMetafileBitmaps)
        if (auto B = ExtractMetafileBitmap(M)) Graphic = std::move(B);
      break;
    }
    // Device-dependent bits carry no header of their own, so width, height, row bytes, depth and
    // planes come from the picture's fields.
    case rtf_pk_Ddb:
      static_cast<TBitmap&>(*Graphic).LoadFromDIB(
          DDBToPackedDIB(P.PicData, P.SrcWidth, P.SrcHeight, P.BmpWidthBytes, P.BmpBitsPerPixel, P.BmpPlanes));
      break;
    // The size test matters: substr(14) on fewer than 14 bytes would throw std::out_of_range. Such
    // short data goes on as an empty string instead.
    case rtf_pk_Dib:
      // The packed DIB follows the room kept for a file header.
      static_cast<TBitmap&>(*Graphic).LoadFromDIB(P.PicData.size() > 14 ? P.PicData.substr(14) : std::string());
      break;
    default: {
      TReadOnlyMemoryStream S(P.PicData.data(), static_cast<int64_t>(P.PicData.size()));
      Graphic->LoadFromStream(S);
      break;
    }
  }
  // Runs after the switch so that a goal size given in twips replaces the one worked out from
  // metafile extents. Both directions must be given, or neither is used.
  if (P.GoalWidthTw != 0 && P.GoalHeightTw != 0) {
    P.GoalWidthPx = TwipsToPx(P.GoalWidthTw, PixelsPerInch);
    P.GoalHeightPx = TwipsToPx(P.GoalHeightTw, PixelsPerInch);
  }
}

TRVRTFReadResult TRVRTFReader::EndPicture() {
  TRVRTFReadResult R = AddChar(0, false, true);
  if (R != rtf_rr_Ok) return R;
  // FieldPicDone_ means DoIncludePicture has already delivered the field's picture; delivering the
  // embedded copy too would show it twice.
  if (!FieldPicDone_) {
    if (!CurPicture_) {
      if (OnNewPicture) R = rtf_rr_BadPicture;
    } else {
      std::unique_ptr<TGraphic> G;
      bool LeftOut = false;
      try {
        if (CurPicture_->BadData) throw EInvalidGraphic("picture data is not hexadecimal");
        G = CreatePictureGraphic();
        if (G) LoadPictureGraphic(G);
      } catch (const EInputError& E) {
        // One damaged picture costs the document that picture only.
        G.reset();
        // Keeps a damaged picture from DeliverPicture. Without this flag its null graphic would
        // look like an unknown kind and reach the handler.
        LeftOut = true;
        Warn("picture at byte " + std::to_string(CurPicture_->StartOffset) + " left out: " + E.Message());
        if (CurPicture_->InShpPict) ShpPictInserted_ = false;  // the plain alternative stands in
      }
      // Must come before delivery, as the handler may move the graphic out of G.
      if (G) AfterGraphicImport(*G);
      bool Inserted = false;
      if (R == rtf_rr_Ok && !LeftOut) R = DeliverPicture(G, Inserted);
      // The graphic DoIncludePicture kept as invalid is used only now, when the embedded picture
      // was not inserted.
      if (R == rtf_rr_Ok && !Inserted && OnNewPicture && FieldFallbackPic_)
        R = DeliverFieldGraphic(FieldFallbackPic_, std::string());
    }
  }
  CurPicture_.reset();
  FieldFallbackPic_.reset();
  return R;
}

// Graphic is a reference so that the handler can take ownership. If the handler inserts nothing,
// NextPosition_ stays as it was and the next content still starts the paragraph or line that was
// due.
TRVRTFReadResult TRVRTFReader::DeliverPicture(std::unique_ptr<TGraphic>& Graphic, bool& Inserted) {
  Inserted = false;
  if (!OnNewPicture) return rtf_rr_Ok;
  CurState.ParaAttrs.Complete();
  try {
    BeforeParagraphContent(NextPosition_);
    OnNewPicture(*this, CurPicture_.get(), Graphic, NextPosition_, std::string(), Inserted);
  } catch (const EInputError&) {
    return rtf_rr_HandlerFailed;
  }
  if (CurPicture_->InShpPict) ShpPictInserted_ = Inserted;
  if (Inserted) {
    NextPosition_ = rtf_ts_ContinuePara;
    ContentReported_ = true;
  }
  return rtf_rr_Ok;
}

// Both callers make sure that Graphic is not null and OnNewPicture is set; neither is checked
// here. The handler gets a null picture record, so it has no goal size or scale to apply.
TRVRTFReadResult TRVRTFReader::DeliverFieldGraphic(std::unique_ptr<TGraphic>& Graphic, const std::string& FileName) {
  CurState.ParaAttrs.Complete();
  AfterGraphicImport(*Graphic);
  bool Inserted = false;
  try {
    BeforeParagraphContent(NextPosition_);
    OnNewPicture(*this, nullptr, Graphic, NextPosition_, FileName, Inserted);
  } catch (const EInputError&) {
    return rtf_rr_HandlerFailed;
  }
  NextPosition_ = rtf_ts_ContinuePara;
  if (Inserted) ContentReported_ = true;
  return rtf_rr_Ok;
}

TRVRTFReadResult TRVRTFReader::DeliverObject() {
  if (!OnNewObject || !CurObject_) return rtf_rr_Ok;
  CurState.ParaAttrs.Complete();
  try {
    OnNewObject(*this, *CurObject_, NextPosition_, ObjectInserted_);
  } catch (const EInputError&) {
    return rtf_rr_HandlerFailed;
  }
  NextPosition_ = rtf_ts_ContinuePara;
  return rtf_rr_Ok;
}

// Resolves the path in the field instruction, loads the graphic and delivers it. When this fails,
// FieldPicDone_ is left alone and EndPicture can still use the picture embedded in the document.
void TRVRTFReader::DoIncludePicture() {
  if (!OnNewPicture) return;
  try {
    std::string I = RTFTrim(FieldInstr_);
    if (!I.empty() && I[0] == '\\') I.erase(0, 1);
    const std::string U = RTFUpperAscii(I.substr(0, 14));
    if (U != "INCLUDEPICTURE" && U.substr(0, 6) != "IMPORT") return;
    std::string Path = GetFieldParameter(I);
    // The search restarts after each erase, so a run of backslashes of any length shrinks to one.
    for (size_t P; (P = Path.find("\\\\")) != std::string::npos;) Path.erase(P, 1);
    const std::string Base = BasePath.string();
    const bool BaseEnds = !Base.empty() && (Base.back() == '/' || Base.back() == '\\');
    // A path from the root of this system ("/...") is absolute; others are relative to the
    // document's folder unless they name a drive or a scheme.
    const bool Absolute = !Path.empty() && Path[0] == '/';
    if (!Absolute) {
      if (BaseEnds && !Path.empty() && Path[0] == '\\') Path.erase(0, 1);
      // With base "/docs", "a.png" becomes "/docs/a.png", while a path containing a colon stays as
      // written.
      if (Path.find(':') == std::string::npos && !Base.empty()) Path = BaseEnds ? Base + Path : Base + "/" + Path;
    }
    bool Invalid = false;
    std::unique_ptr<TGraphic> G = LoadFieldPicture(Path, Invalid);
    // The path is tried as written first, so a file whose real name contains "%20" is found before
    // the decoded name is tried.
    if (!G || Invalid) {
      const std::string Decoded = DecodePercentEscapes(Path);
      if (Decoded != Path) {
        bool Invalid2 = false;
        if (auto G2 = LoadFieldPicture(Decoded, Invalid2)) {
          G = std::move(G2);
          Invalid = Invalid2;
          Path = Decoded;
        }
      }
    }
    if (!G) return;
    if (Invalid) {
      FieldFallbackPic_ = std::move(G);
      return;
    }
    if (DeliverFieldGraphic(G, Path) == rtf_rr_Ok) FieldPicDone_ = true;
  } catch (const EInputError&) {
  }
}

// The import handler is asked first, and a graphic from it is returned without the path checks
// below. Only the handler can set Invalid. Failures give null, which lets the caller try the
// decoded path.
std::unique_ptr<TGraphic> TRVRTFReader::LoadFieldPicture(const std::string& Path, bool& Invalid) {
  Invalid = false;
  std::unique_ptr<TGraphic> G;
  if (OnImportPicture) OnImportPicture(*this, Path, G, Invalid);
  if (G) return G;
  // Only a regular local file of a sane size inside the document's folder: never a device, a
  // pipe, a network address or a file elsewhere on the machine.
  if (Path.find("://") != std::string::npos || Path.rfind("\\\\", 0) == 0 || Path.rfind("//", 0) == 0) return nullptr;
  try {
    auto Loaded = LoadPictureFileInFolder(BasePath, Path, MaxFieldPictureBytes);
    if (!Loaded) return nullptr;
    return CopyGraphic(*Loaded);
  } catch (const EInputError&) {
    return nullptr;
  }
}

// Inserts one character in its own font and size. For SYMBOL 183 \f "Symbol" \s 10, T starts at
// "183", Q1 lands on the opening quote and S1 on "10". An instruction lacking any of these parts
// inserts nothing and still returns rtf_rr_Ok, so reading goes on.
TRVRTFReadResult TRVRTFReader::DoSymbolField() {
  const std::string I = RTFTrim(FieldInstr_);
  if (RTFUpperAscii(I.substr(0, 6)) != "SYMBOL" || I.size() < 8) return rtf_rr_Ok;
  const std::string T = I.substr(7);
  const size_t Sp = T.find(' ');
  const std::string Code = T.substr(0, Sp);
  const size_t Fp = T.find("\\f");
  const size_t Sz = T.find("\\s");
  if (Code.empty() || Sp == std::string::npos || Fp == std::string::npos || Sz == std::string::npos) return rtf_rr_Ok;
  // The font name is quoted after "\f" and one more character.
  const size_t Q1 = Fp + 3;
  if (Q1 >= T.size() || T[Q1] != '"') return rtf_rr_Ok;
  const size_t Q2 = T.find('"', Q1 + 1);
  if (Q2 == std::string::npos) return rtf_rr_Ok;
  const std::string Font = T.substr(Q1 + 1, Q2 - Q1 - 1);
  const size_t S1 = Sz + 3;
  // With no blank after the size, find returns npos and the huge count makes substr take the rest
  // of the text.
  const std::string SizeText = S1 < T.size() ? T.substr(S1, T.find(' ', S1) - S1) : std::string();
  // The character code as C writes a number: hexadecimal after "0x", octal after a '0'.
  const std::string_view CodeText(Code);
  const bool HexCode = CodeText.size() > 2 && CodeText[0] == '0' && (CodeText[1] == 'x' || CodeText[1] == 'X');
  const bool OctalCode = !HexCode && CodeText.size() > 1 && CodeText[0] == '0';
  // "183", "0xB7" and "0267" all give 183. A lone "0" is read as decimal and then refused by the
  // range check.
  const std::optional<int32_t> CodeNumber = TryParseNumber<int32_t>(CodeText.substr(HexCode ? 2 : 0), HexCode     ? 16
                                                                                                      : OctalCode ? 8
                                                                                                                  : 10);
  if (!CodeNumber || *CodeNumber <= 0 || *CodeNumber > 255) return rtf_rr_Ok;
  const int32_t CodeValue = *CodeNumber;
  const std::optional<int32_t> SizeNumber = TryParseNumber<int32_t>(SizeText);
  if (!SizeNumber || *SizeNumber <= 0 || *SizeNumber > MaxRTFFontSizePt) return rtf_rr_Ok;
  const int32_t SizeValue = *SizeNumber;
  if (Font.empty()) return rtf_rr_Ok;
  auto& C = CurState.CharAttrs;
  const int32_t OldSize = C.SizePt;
  const uint8_t OldDest = CurState.Destination;
  // The text handlers read font and size from CurState when text is reported, so both AddChar
  // calls must come before the old values are put back.
  C.FontNameOverride = Font;
  C.SizePt = SizeValue;
  CurState.Destination = rtf_dk_Normal;
  TRVRTFReadResult R = AddChar(static_cast<uint8_t>(CodeValue), true, false);
  if (R == rtf_rr_Ok) R = AddChar(0, true, false);
  CurState.Destination = OldDest;
  C.SizePt = OldSize;
  C.FontNameOverride.clear();
  return R;
}

}  // namespace quillamy
