#include "platform/graphics/cairo_library.h"

#include <dlfcn.h>

#include "platform/base/exceptions.h"

namespace quillamy {

namespace {

// The soname of the cairo the headers describe: the library's interface has kept it since 1.0.
constexpr const char* CairoSoname = "libcairo.so.2";

[[noreturn]] void CannotLoad(const std::string& Why) { throw ESystem<Exception>("cannot draw into pixels: " + Why); }

TCairoLibrary Load() {
  // Kept open to the end of the process: cairo's caches and faces live as long.
  void* Handle = ::dlopen(CairoSoname, RTLD_NOW | RTLD_LOCAL);
  if (!Handle) {
    const char* Why = ::dlerror();
    CannotLoad(Why ? Why : std::string(CairoSoname) + " cannot be opened");
  }
  TCairoLibrary L;
  const auto Find = [&](auto& Entry, const char* Name) {
    void* Symbol = ::dlsym(Handle, Name);
    if (!Symbol) CannotLoad(std::string(CairoSoname) + " has no " + Name);
    Entry = reinterpret_cast<std::remove_reference_t<decltype(Entry)>>(Symbol);
  };
#define QUILLAMY_CAIRO_FIND(Name) Find(L.Name, "cairo_" #Name);
  QUILLAMY_CAIRO_FUNCTIONS(QUILLAMY_CAIRO_FIND)
#undef QUILLAMY_CAIRO_FIND
  return L;
}

}  // namespace

const TCairoLibrary& Cairo() {
  static const TCairoLibrary L = Load();
  return L;
}

}  // namespace quillamy
