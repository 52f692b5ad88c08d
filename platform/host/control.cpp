/*
 * Keeps the links between parent and child controls the same from both ends, stores bounds and
 * streams the base properties. No control owns another, so destroying or moving one only edits
 * links. Beside that stands a mutex-guarded map from class name to factory, from which
 * CreateRegisteredControl makes new controls.
 */
#include "platform/host/control.h"

#include <map>
#include <mutex>

#include "platform/graphics/bitmap.h"

namespace quillamy {

namespace {

struct TControlClasses {
  std::mutex Lock;
  std::map<std::string, TControlFactory> Factories;
};

TControlClasses& Classes() {
  static TControlClasses C;
  return C;
}

}  // namespace

TControl::~TControl() {
  // Both directions are cut, so neither the parent's list nor a child's Parent_ keeps pointing at
  // the destroyed control.
  if (Parent_) std::erase(Parent_->Children_, this);
  for (TControl* Child : Children_) Child->Parent_ = nullptr;
}

void TControl::SetParent(TControl* Value) {
  // Setting the same parent again returns early, which keeps the control's place in the order that
  // Tab and hit testing follow.
  if (Value == Parent_ || Value == this) return;
  if (Parent_) std::erase(Parent_->Children_, this);
  Parent_ = Value;
  if (Parent_) Parent_->Children_.push_back(this);
}

void TControl::GetTabOrderList(std::vector<TControl*>& List) {
  for (TControl* Child : Children_) {
    // A child without a window is left out, but the windowed controls inside it are still listed.
    if (Child->IsWindowed()) List.push_back(Child);
    Child->GetTabOrderList(List);
  }
}

TControl* TControl::NonWindowedChildAt(TPoint P) const {
  for (auto It = Children_.rbegin(); It != Children_.rend(); ++It) {
    TControl* C = *It;
    if (C->IsWindowed() || !C->GetVisible() || !C->IsEnabled()) continue;
    if (Bounds(C->GetLeft(), C->GetTop(), C->GetWidth(), C->GetHeight()).Contains(P)) return C;
  }
  return nullptr;
}

void TControl::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  Left_ = Left;
  Top_ = Top;
  Width_ = Width;
  Height_ = Height;
}

std::unique_ptr<TBitmap> TControl::RenderToBitmap() const { return nullptr; }

void TControl::WriteProperties(const TPropertyWriter& Write) const {
  Write("Left", Left_);
  Write("Top", Top_);
  Write("Width", Width_);
  Write("Height", Height_);
  Write("TabStop", TabStop_ ? 1 : 0);
}

bool TControl::ReadProperty(const std::string& Name, const TControlPropValue& Value) {
  const int32_t* I = std::get_if<int32_t>(&Value);
  // The base properties are all integers, so a string value is refused whatever its name.
  if (!I) return false;
  if (Name == "Left")
    SetLeft(*I);
  else if (Name == "Top")
    SetTop(*I);
  else if (Name == "Width")
    SetWidth(*I);
  else if (Name == "Height")
    SetHeight(*I);
  else if (Name == "TabStop")
    TabStop_ = *I != 0;
  else
    return false;
  return true;
}

void RegisterControlClass(const std::string& ClassName, TControlFactory Factory) {
  // An empty factory is kept out because calling it would throw std::bad_function_call.
  if (ClassName.empty() || !Factory) return;
  auto& C = Classes();
  std::lock_guard<std::mutex> Guard(C.Lock);
  C.Factories[ClassName] = std::move(Factory);
}

std::unique_ptr<TControl> CreateRegisteredControl(const std::string& ClassName) {
  TControlFactory Factory;
  {
    auto& C = Classes();
    std::lock_guard<std::mutex> Guard(C.Lock);
    auto It = C.Factories.find(ClassName);
    if (It == C.Factories.end()) return nullptr;
    // The factory is copied and called after the lock is released, so it may itself register or
    // create classes; the mutex is not recursive and would deadlock.
    Factory = It->second;
  }
  return Factory();
}

void ResetControlClasses() {
  auto& C = Classes();
  std::lock_guard<std::mutex> Guard(C.Lock);
  C.Factories.clear();
}

}  // namespace quillamy
