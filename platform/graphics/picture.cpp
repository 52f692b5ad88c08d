/*
 * Holds one graphic of any class and replaces it as a whole. Loading, assigning and converting to
 * a bitmap end in TakeGraphic, which swaps the owned object and then raises OnChange.
 */
#include "platform/graphics/picture.h"

#include <algorithm>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic_class.h"

namespace quillamy {

namespace {

TGraphicClass ClassForExtension(const std::filesystem::path& FileName) {
  std::string Ext = FileName.extension().string();
  // The unsigned char parameter keeps tolower defined for bytes above 127 in a file name.
  std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return std::tolower(C); });
  if (Ext == ".bmp" || Ext == ".dib") return BitmapClass();
  if (Ext == ".ico") return IconClass();
  if (Ext == ".emf" || Ext == ".wmf") return MetafileClass();
  if (Ext == ".jpg" || Ext == ".jpeg" || Ext == ".jpe") return JPEGImageClass();
  if (Ext == ".gif") return GIFImageClass();
  if (Ext == ".png") return PNGObjectClass();
  throw EInvalidGraphic("Unknown picture file extension (" + Ext + ")");
}

}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(*this);
}

// The copy is finished before the old graphic is released, so passing the picture's own graphic
// works.
void TPicture::SetGraphic(const TGraphic* Value) { TakeGraphic(Value ? CopyGraphic(*Value) : nullptr); }

void TPicture::TakeGraphic(std::unique_ptr<TGraphic> Value) {
  Graphic_ = std::move(Value);
  Changed();
}

// The reference points into the held graphic and dies when that is replaced. A conversion raises
// OnChange; returning an existing bitmap does not.
TBitmap& TPicture::GetBitmap() {
  if (auto* B = dynamic_cast<TBitmap*>(Graphic_.get())) return *B;
  std::unique_ptr<TGraphic> New = CreateGraphicOfClass(BitmapClass());
  if (Graphic_) New->Assign(Graphic_.get());
  TakeGraphic(std::move(New));
  return static_cast<TBitmap&>(*Graphic_);
}

int32_t TPicture::GetWidth() const { return Graphic_ ? Graphic_->GetWidth() : 0; }
int32_t TPicture::GetHeight() const { return Graphic_ ? Graphic_->GetHeight() : 0; }

// The new graphic is read completely before it is taken, so an unknown extension or a failed read
// leaves the old picture in place without an event.
void TPicture::LoadFromFile(const std::filesystem::path& FileName) {
  std::unique_ptr<TGraphic> New = CreateGraphicOfClass(ClassForExtension(FileName));
  TFileStream Stream(FileName, fmOpenRead);
  New->LoadFromStream(Stream);
  TakeGraphic(std::move(New));
}

void TPicture::SaveToFile(const std::filesystem::path& FileName) const {
  // An empty picture writes nothing, so a file already there stays as it is.
  if (!Graphic_) return;
  WriteFileAtomically(FileName, [&](TStream& Stream) { Graphic_->SaveToStream(Stream); });
}

void TPicture::Assign(const TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    TakeGraphic(nullptr);
    return;
  }
  if (auto* P = dynamic_cast<const TPicture*>(Source)) {
    SetGraphic(P->Graphic_.get());
    return;
  }
  if (auto* G = dynamic_cast<const TGraphic*>(Source)) {
    SetGraphic(G);
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace quillamy
