/*
 * Creates empty pictures from a class name through the registry, and holds one PNG class reference
 * for the whole process, set from PNGObjectClass on first use and replaceable later.
 */
#include "model/rv_graphic_classes.h"

#include "platform/graphics/graphic.h"

namespace quillamy {

namespace {
TGraphicClass& PngClass() {
  static TGraphicClass C = PNGObjectClass();
  return C;
}
}  // namespace

std::unique_ptr<TGraphic> CreateGraphicByClassName(const std::string& ClassName) {
  const TGraphicClass Class = FindGraphicClass(ClassName);
  if (!Class) return nullptr;
  return CreateGraphicOfClass(Class);
}

TGraphicClass GetPngGraphicClass() { return PngClass(); }
void SetPngGraphicClass(const TGraphicClass& Value) { PngClass() = Value; }

}  // namespace quillamy
