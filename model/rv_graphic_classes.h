// Picture classes as the model asks for them: by the class name stored in documents, through
// the platform's picture-class registry (platform/graphics/graphic_class.h), and the PNG class
// reference that the RTF writer's PNG branch compares pictures with.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/graphic_class.h"

namespace quillamy {

class TGraphic;

// A new empty picture of the registered class of that name (through the creation hook), or
// null when no such class is registered.
std::unique_ptr<TGraphic> CreateGraphicByClassName(const std::string& ClassName);

// The PNG class reference; our PNG class unless an application sets another (an empty
// reference turns the RTF writer's PNG branch off).
TGraphicClass GetPngGraphicClass();
// Test seam: the tests put classes and hooks of their own in.
void SetPngGraphicClass(const TGraphicClass& Value);

}  // namespace quillamy
