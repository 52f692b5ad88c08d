// Picture classes by name. The names "TBitmap", "TIcon", "TMetafile", "TJPEGImage",
// "TGIFImage" and "TPNGObject" are part of the document file format: a picture is stored as
// its class name and that class's stream data, and read back by looking the name up here.
// The registry is process-wide; the four standard classes are registered from the start and
// the program registers the GIF and PNG classes at start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quillamy {

class TGraphic;

// A class reference: the class's name and its constructor.
struct TGraphicClass {
  std::string Name;
  std::unique_ptr<TGraphic> (*Create)() = nullptr;
  explicit operator bool() const { return Create != nullptr; }
  friend bool operator==(const TGraphicClass& A, const TGraphicClass& B) { return A.Name == B.Name; }
};

// The class references of every picture class, registered or not.
TGraphicClass BitmapClass();
TGraphicClass IconClass();
TGraphicClass MetafileClass();
TGraphicClass JPEGImageClass();
TGraphicClass GIFImageClass();
TGraphicClass PNGObjectClass();
// The class of an existing picture (its name and a constructor of the same class).
TGraphicClass GraphicClassOf(const TGraphic& Graphic);

void RegisterGraphicClass(const TGraphicClass& Class);
// The registered class of that name (exact, case-sensitive), or an empty reference.
TGraphicClass FindGraphicClass(const std::string& Name);
// Back to the four standard classes (tests).
// Test seam: each test starts from the state the program starts in.
void ResetGraphicClasses();

// The hook through which the engine creates every picture of a given class; by default the
// class's own constructor. An empty function restores the default.
using TCreateGraphicHook = std::function<std::unique_ptr<TGraphic>(const TGraphicClass&)>;
// Test seam: the tests put classes and hooks of their own in.
void SetCreateGraphicHook(TCreateGraphicHook Hook);
std::unique_ptr<TGraphic> CreateGraphicOfClass(const TGraphicClass& Class);
// A deep copy through the hook: a new picture of Source's class assigned from Source.
std::unique_ptr<TGraphic> CopyGraphic(const TGraphic& Source);

}  // namespace quillamy
