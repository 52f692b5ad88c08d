#include "model/rv_graphic_classes.h"

#include <utility>
#include <vector>

#include "platform/base/string_list.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

namespace {
std::vector<std::pair<std::string, TGraphicFactory>>& Classes() {
  static std::vector<std::pair<std::string, TGraphicFactory>> C;
  return C;
}
}  // namespace

void RegisterGraphicClass(const std::string& ClassName, TGraphicFactory Factory) {
  for (auto& [Name, F] : Classes())
    if (SameText(Name, ClassName)) {
      F = std::move(Factory);
      return;
    }
  Classes().emplace_back(ClassName, std::move(Factory));
}

std::unique_ptr<TGraphic> CreateGraphicByClassName(const std::string& ClassName) {
  for (auto& [Name, F] : Classes())
    if (SameText(Name, ClassName) && F) return F();
  return nullptr;
}

void ResetGraphicClasses() { Classes().clear(); }

}  // namespace quillamy
