// Picture classes by name, so that stored pictures ("TBitmap", "TJPEGImage" ...) can be
// made again from their class name. Picture kinds register themselves; the table is
// process-wide and has a reset for tests.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quillamy {

class TGraphic;

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

void RegisterGraphicClass(const std::string& ClassName, TGraphicFactory Factory);
// Null when no class of that name is registered (names compare without regard to case).
std::unique_ptr<TGraphic> CreateGraphicByClassName(const std::string& ClassName);
void ResetGraphicClasses();

}  // namespace quillamy
