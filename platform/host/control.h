// A control embedded in a document, as the engine sees it: bounds, visibility, parent, focus,
// a picture of itself for printing, and the properties that documents store. The shell's
// toolkit widgets implement it; tests use the headless control. Controls read from documents
// are made only from the classes the application registers here (the whitelist), never from
// a name found in a file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/free_notification.h"
#include "platform/base/geometry.h"
#include "platform/base/object.h"

namespace quillamy {

class TBitmap;
class TControl;

// A context menu of the application, given to the controls that show it (not owned by them;
// several controls may share one).
class TPopupMenu {
 public:
  virtual ~TPopupMenu() = default;
  // Shows the menu for Component at P, a client point of Component.
  virtual void Popup(TControl& Component, TPoint P) = 0;
  // Whether a right click shows the menu by itself.
  bool AutoPopup = true;
};

// A streamed property value: an integer or a string of bytes.
using TControlPropValue = std::variant<int32_t, std::string>;

class TControl : public TPersistent, public TFreeNotifier {
 public:
  TControl() = default;
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  std::string ClassName() const override { return "TControl"; }

  int32_t GetLeft() const { return Left_; }
  int32_t GetTop() const { return Top_; }
  int32_t GetWidth() const { return Width_; }
  int32_t GetHeight() const { return Height_; }
  // Every change of position or size goes through here, so a widget can follow.
  virtual void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
  void SetLeft(int32_t Value) { SetBounds(Value, Top_, Width_, Height_); }
  void SetTop(int32_t Value) { SetBounds(Left_, Value, Width_, Height_); }
  void SetWidth(int32_t Value) { SetBounds(Left_, Top_, Value, Height_); }
  void SetHeight(int32_t Value) { SetBounds(Left_, Top_, Width_, Value); }
  // Controls inside a scrolling document keep their window Y in Tag; their Top is that Y kept
  // within the range the window system can place a child at, so far-away controls park off
  // screen instead of wrapping.
  static constexpr int32_t ChildTopLimit = 10000;
  static int32_t TopFromTag(int32_t Tag) { return std::clamp(Tag, -ChildTopLimit, ChildTopLimit); }
  void SetTopFromTag() { SetTop(TopFromTag(Tag)); }

  bool GetVisible() const { return Visible_; }
  virtual void SetVisible(bool Value) { Visible_ = Value; }
  TControl* GetParent() const { return Parent_; }
  // Not owned: a control inside a document has the viewer as its parent window. The parent
  // lists its children (not owned either) in the order they joined.
  virtual void SetParent(TControl* Value);
  const std::vector<TControl*>& GetChildren() const { return Children_; }

  // A windowed control can hold the keyboard focus and be reached by the Tab key.
  virtual bool IsWindowed() const { return false; }
  bool GetTabStop() const { return TabStop_; }
  void SetTabStop(bool Value) { TabStop_ = Value; }
  virtual bool CanFocus() const { return false; }
  virtual void SetFocus() {}
  virtual bool IsEnabled() const { return true; }
  // The windowed controls inside this one in the order Tab visits them, appended to List:
  // each child in order, followed by its own list.
  virtual void GetTabOrderList(std::vector<TControl*>& List);
  // The enabled, visible control without a window of its own among the children that holds
  // P (a client point), the last one joined first; null when none.
  TControl* NonWindowedChildAt(TPoint P) const;

  // The control's context menu; null: none (the parent's is used).
  TPopupMenu* PopupMenu = nullptr;

  // A picture of the control at its size (for printing); null when none can be made.
  virtual std::unique_ptr<TBitmap> RenderToBitmap() const;

  // The properties that documents store with the control, and one of them read back. The
  // model writes them into its self-describing property stream, so unknown names are skipped.
  using TPropertyWriter = std::function<void(const std::string& Name, const TControlPropValue& Value)>;
  virtual void WriteProperties(const TPropertyWriter& Write) const;
  // False for a property this class does not have.
  virtual bool ReadProperty(const std::string& Name, const TControlPropValue& Value);

  // The application's value; a control inside a document keeps its document y here.
  int32_t Tag = 0;

 private:
  int32_t Left_ = 0;
  int32_t Top_ = 0;
  int32_t Width_ = 0;
  int32_t Height_ = 0;
  bool Visible_ = true;
  bool TabStop_ = false;
  TControl* Parent_ = nullptr;
  std::vector<TControl*> Children_;
};

// The whitelist of control classes that documents may create.
using TControlFactory = std::function<std::unique_ptr<TControl>()>;
void RegisterControlClass(const std::string& ClassName, TControlFactory Factory);
// A new control of a registered class (exact name), or null.
std::unique_ptr<TControl> CreateRegisteredControl(const std::string& ClassName);
// Empties the whitelist (tests).
// Test seam: each test starts from the state the program starts in.
void ResetControlClasses();

}  // namespace quillamy
