/*
 * Keeps a process-wide table from class names to picture constructors, together with one optional
 * creation hook. Creating a picture copies the hook out under the lock and then calls either it or
 * the class's own constructor; copying a picture first finds its class by name, creates through
 * that same path and assigns the source to the result. The functions that touch the table or the
 * hook take the one mutex, which is not recursive, so none of them may be called while it is held.
 */
#include "platform/graphics/graphic_class.h"

#include <map>
#include <mutex>

#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/gif_image.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/png_image.h"

namespace quillamy {

namespace {

template <class T>
std::unique_ptr<TGraphic> Make() {
  return std::make_unique<T>();
}

struct TRegistry {
  std::mutex Lock;
  std::map<std::string, TGraphicClass> Classes;
  TCreateGraphicHook Hook;
  TRegistry() { Reset(); }
  // Does not lock: the constructor runs it before the registry can be shared, and later callers
  // must already hold Lock.
  void Reset() {
    Classes.clear();
    for (const TGraphicClass& C : {BitmapClass(), IconClass(), MetafileClass(), JPEGImageClass()}) Classes[C.Name] = C;
    Hook = nullptr;
  }
};

TRegistry& Registry() {
  // Built on the first call; the language makes that initialisation happen once even when threads
  // race for it.
  static TRegistry R;
  return R;
}

}  // namespace

TGraphicClass BitmapClass() { return {"TBitmap", Make<TBitmap>}; }
TGraphicClass IconClass() { return {"TIcon", Make<TIcon>}; }
TGraphicClass MetafileClass() { return {"TMetafile", Make<TMetafile>}; }
TGraphicClass JPEGImageClass() { return {"TJPEGImage", Make<TJPEGImage>}; }
TGraphicClass GIFImageClass() { return {"TGIFImage", Make<TGIFImage>}; }
TGraphicClass PNGObjectClass() { return {"TPNGObject", Make<TPNGObject>}; }

TGraphicClass GraphicClassOf(const TGraphic& Graphic) {
  // The built-in classes are tried before the registry, so GIF and PNG pictures are recognised
  // even if the program has not registered them.
  for (const TGraphicClass& C :
       {BitmapClass(), IconClass(), MetafileClass(), JPEGImageClass(), GIFImageClass(), PNGObjectClass()})
    if (C.Name == Graphic.ClassName()) return C;
  TGraphicClass Registered = FindGraphicClass(Graphic.ClassName());
  if (!Registered) throw EConvertError("Unknown picture class " + Graphic.ClassName());
  return Registered;
}

void RegisterGraphicClass(const TGraphicClass& Class) {
  if (!Class) return;
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  // A class registered under an existing name replaces the earlier one.
  R.Classes[Class.Name] = Class;
}

TGraphicClass FindGraphicClass(const std::string& Name) {
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  auto It = R.Classes.find(Name);
  return It == R.Classes.end() ? TGraphicClass{} : It->second;
}

void ResetGraphicClasses() {
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  R.Reset();
}

void SetCreateGraphicHook(TCreateGraphicHook Hook) {
  TRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  R.Hook = std::move(Hook);
}

std::unique_ptr<TGraphic> CreateGraphicOfClass(const TGraphicClass& Class) {
  TCreateGraphicHook Hook;
  {
    TRegistry& R = Registry();
    std::lock_guard<std::mutex> Guard(R.Lock);
    Hook = R.Hook;
  }
  // Called after the lock is released, so a hook may itself use the registry without deadlock. It
  // also comes before the empty-class test, so a hook receives empty references too.
  if (Hook) return Hook(Class);
  if (!Class) throw EConvertError("No picture class");
  return Class.Create();
}

std::unique_ptr<TGraphic> CopyGraphic(const TGraphic& Source) {
  std::unique_ptr<TGraphic> Copy = CreateGraphicOfClass(GraphicClassOf(Source));
  Copy->Assign(&Source);
  return Copy;
}

}  // namespace quillamy
