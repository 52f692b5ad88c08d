// TPicture: a holder of one picture of any class, loaded and saved by file extension, with
// a change event. Copies are deep.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/object.h"

namespace quillamy {

class TBitmap;
class TGraphic;

class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;
  std::string ClassName() const override { return "TPicture"; }

  TGraphic* GetGraphic() const { return Graphic_.get(); }
  // A deep copy of Value (null empties the picture).
  void SetGraphic(const TGraphic* Value);
  // Takes ownership.
  void TakeGraphic(std::unique_ptr<TGraphic> Value);
  // The picture as a bitmap: a bitmap picture itself, else it is replaced by a bitmap
  // converted from it (an empty bitmap when there was none).
  TBitmap& GetBitmap();

  int32_t GetWidth() const;
  int32_t GetHeight() const;

  // By extension: .bmp, .ico, .emf, .wmf, .jpg/.jpeg, .gif, .png (EInvalidGraphic "Unknown
  // picture file extension (.xyz)" for any other).
  void LoadFromFile(const std::filesystem::path& FileName);
  void SaveToFile(const std::filesystem::path& FileName) const;

  void Assign(const TPersistent* Source) override;

  std::function<void(TPicture&)> OnChange;

 private:
  void Changed();
  std::unique_ptr<TGraphic> Graphic_;
};

}  // namespace quillamy
