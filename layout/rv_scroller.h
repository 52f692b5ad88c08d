// The scrolling window control that the viewer, the editor and the print preview derive from.
// It owns the scroll position (horizontal in pixels, vertical in units of VSmallStep pixels)
// and the two scroll bars of its window host, turns scroll-bar actions, navigation keys and
// the mouse wheel into positions, moves the controls embedded in the document with the
// content, and remembers the active sub-document (a table cell being edited). It knows
// nothing about documents: the document data hands it the document's size after layout.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/rv_types.h"
#include "platform/host/control.h"
#include "platform/host/window_host.h"

namespace quillamy {

class TCustomRVData;
class TCustomRVItemInfo;

enum TBorderStyle : uint8_t { bsNone = 0, bsSingle = 1 };

// Auto-scroll and wheel figures of the control.
constexpr int32_t RVMaxScrollUnits = 32000;
constexpr int32_t RVDefaultSmallStep = 10;

class TRVScroller : public TControl, public TWindowClient {
 public:
  using TNotifyEvent = std::function<void(TObject* Sender)>;
  using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
  using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;

  TRVScroller();
  ~TRVScroller() override;
  std::string ClassName() const override { return "TRVScroller"; }

  bool IsWindowed() const override { return true; }
  bool CanFocus() const override { return GetVisible(); }
  void SetFocus() override;

  // The window. Without a host the control keeps its settings, but positions and scroll
  // bars do not change.
  TWindowHost* GetHost() const { return Host_; }
  bool HandleAllocated() const { return Host_ != nullptr; }
  int32_t ClientWidth() const { return Host_ ? Host_->ClientWidth() : GetWidth(); }
  int32_t ClientHeight() const { return Host_ ? Host_->ClientHeight() : GetHeight(); }
  TRect ClientRect() const { return Bounds(0, 0, ClientWidth(), ClientHeight()); }
  void Invalidate();
  void InvalidateRect(const TRect& R);
  // Paints what is invalid now.
  void Update();
  // Invalidates everything and paints it now.
  void Refresh();
  bool Focused() const { return Host_ && Host_->Focused(); }
  // The window is being taken down with the control.
  bool IsDestroying() const { return Destroying_; }

  // Settings.
  // Test seam: the tests read state that the program keeps for its own use.
  TBorderStyle GetBorderStyle() const { return BorderStyle_; }
  void SetBorderStyle(TBorderStyle Value);
  TRVBiDiMode GetBiDiMode() const { return BiDiMode_; }
  virtual void SetBiDiMode(TRVBiDiMode Value);
  bool GetVScrollVisible() const { return VScrollVisible_; }
  void SetVScrollVisible(bool Value);
  void SetHScrollVisible(bool Value);
  TRVPaletteAction GetDoInPaletteMode() const { return DoInPaletteMode_; }

  // Scrolling.
  int32_t GetVSmallStep() const { return VSmallStep_; }
  virtual void SetVSmallStep(int32_t Value);
  int32_t GetHPos() const { return HPos_; }
  int32_t GetVPos() const { return VPos_; }
  int32_t GetScrollWidth() const { return ScrollWidth_; }
  int32_t GetScrollHeight() const { return ScrollHeight_; }
  // Test seam: the tests read state that the program keeps for its own use.
  int32_t GetVScrollMax() const { return VScrollMax_; }
  // Test seam: the tests read state that the program keeps for its own use.
  int32_t GetVScrollPage() const { return VScrollPage_; }
  // Test seam: the tests read state that the program keeps for its own use.
  int32_t GetHScrollMax() const { return HScrollMax_; }
  // Test seam: the tests read state that the program keeps for its own use.
  int32_t GetHScrollPage() const { return HScrollPage_; }
  // ScrollHeight is in vertical units, ScrollWidth in pixels.
  void UpdateScrollBars(int32_t ScrollWidth, int32_t ScrollHeight, bool UpdateH, bool AllowDisable);
  virtual void SetVPos(int32_t Value, bool Redraw);
  virtual void SetHPos(int32_t Value);
  void ScrollTo(int32_t Value) { SetVPos(Value, true); }
  // Y in pixels.
  void SetVPosFromY(int32_t Y) { SetVPos(Y / VSmallStep_, false); }
  void ScrollToY(int32_t Y) { SetVPos(Y / VSmallStep_, true); }
  // The vertical unit for a document DocumentHeight pixels tall: 10 pixels unless that needs
  // more than 32000 positions (then just enough to stay within them).
  void AdjustVScrollUnitsFor(int32_t DocumentHeight);
  // The document height in units (a last partial unit counts).
  int32_t HeightInUnits(int32_t DocumentHeight) const;
  // Moves every child control by DX, DY (children keep their document Y in Tag).
  void ScrollChildren(int32_t DX, int32_t DY);
  static int32_t GetTopFromTag(int32_t Tag);
  static void SetTopFromTag(TControl& Control) { Control.SetTop(GetTopFromTag(Control.Tag)); }

  // Scroll-bar actions (Pos: the thumb position of the thumb codes).
  void WMVScroll(TScrollCode Code, int32_t Pos);
  void WMHScroll(TScrollCode Code, int32_t Pos);
  // Keys: OnKeyDown, then the navigation keys scroll when ScrollByKeys.
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char16_t& Key);
  // One wheel notch towards (down) or away from the user; true when handled.
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

  // The active sub-document (a table cell receiving editing) and the item holding it.
  TCustomRVItemInfo* ActiveSubItem = nullptr;
  TCustomRVData* ActiveSubData = nullptr;
  void AssignActiveSubData(TCustomRVData* RVData, TCustomRVItemInfo* Item);
  void SilentReplaceActiveSubData(TCustomRVData* RVData);
  virtual void UnassignActiveSubData(TCustomRVData* RVData);
  TCustomRVData* GetActiveSubEditingData() const;
  // The in-place editor open on the active sub-document (null when none); the table that
  // opens one registers it here and is told to close it through OnDestroyInplaceEditor.
  static TRVScroller* GetInplaceEditor(const TRVScroller* Control);
  TRVScroller* InplaceEditor = nullptr;
  std::function<void(TRVScroller* Sender)> OnDestroyInplaceEditor;
  void DestroyInplaceEditor();
  // Control or any in-place editor down its chain has the keyboard focus.
  static bool ControlOrEditorFocused(const TRVScroller* Control);
  // Control, or a scroller it is inside of, is being destroyed.
  static bool IsScrollerDestroying(const TControl* Control);
  // Makes Control the active control of its form when it can take the focus and has a form
  // (a top-level parent); the toolkit gives it the focus when the form is or becomes active.
  static void ActivateControl(TControl* Control);

  // Drop-target hooks; the editor accepts drops.
  virtual bool OleStartDropping(int32_t X, int32_t Y);
  virtual void OleDragEnter(const TDataObject& Data, TShiftState KeyState, TPoint P, uint32_t PossibleEffects,
                            uint32_t& Effect);
  virtual void OleDragLeave() {}
  virtual bool OleSetDropPos(int32_t X, int32_t Y);
  virtual void OleDragOver(TShiftState KeyState, TPoint P, uint32_t PossibleEffects, uint32_t& Effect);
  virtual uint32_t OleDrop(const TDataObject& Data, bool MoveAllowed, TShiftState KeyState, TPoint P,
                           uint32_t PossibleEffects);
  virtual bool OleCanAcceptFormat(uint32_t Format);

  // Published settings.
  bool Tracking = true;
  // A scroll repaints the whole client area instead of shifting the picture.
  bool RepaintOnScroll = false;
  // A vertical bar that is not needed is disabled instead of hidden (the editor).
  bool KeepVScrollBar = false;
  bool ScrollByKeys = true;
  // Vertical units of a line scroll, and the wheel's speed factor.
  int32_t LineStep = 1;
  int32_t WheelStep = 2;

  TNotifyEvent OnVScrolled;
  TNotifyEvent OnHScrolled;
  TNotifyEvent OnResize;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  // A typed character (Key 0: consumed).
  TKeyPressEvent OnKeyPress;

  // TWindowClient.
  void HostAttached(TWindowHost& Host) override;
  void HostDetached() override;
  void HostResized() override;
  void HostScroll(TScrollBarKind Bar, TScrollCode Code, int32_t Pos) override;
  void HostKeyDown(uint16_t& Key, TShiftState Shift) override { KeyDown(Key, Shift); }
  void HostKeyUp(uint16_t& Key, TShiftState Shift) override { KeyUp(Key, Shift); }
  void HostKeyPress(char16_t& Ch) override { KeyPress(Ch); }
  void HostMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    MouseDown(Button, Shift, X, Y);
  }
  void HostMouseMove(TShiftState Shift, int32_t X, int32_t Y) override { MouseMove(Shift, X, Y); }
  void HostMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    MouseUp(Button, Shift, X, Y);
  }
  bool HostMouseWheel(TShiftState Shift, int32_t Delta, int32_t X, int32_t Y) override;
  void HostFocusIn(TFocusReason Reason) override;
  void HostDragEnter(const TDataObject& Data, TShiftState Shift, TPoint P, uint32_t& Effect) override;
  void HostDragOver(TShiftState Shift, TPoint P, uint32_t& Effect) override;
  void HostDragLeave() override { OleDragLeave(); }
  uint32_t HostDrop(const TDataObject& Data, TShiftState Shift, TPoint P, uint32_t Effects) override;

 protected:
  // Window life: what the window is made with, its creation and its end.
  virtual void CreateParams();
  virtual void CreateWnd();
  virtual void DestroyWnd();
  void RecreateWnd();
  virtual void DoVScrolled();
  virtual void DoHScrolled();
  virtual void ResetScrollPos();
  virtual void AfterCreateWnd();
  virtual int32_t GetDefSmallStep() const { return RVDefaultSmallStep; }
  // The client area changed size (after the window's own handling).
  virtual void Resize();
  // Focus arrived.
  virtual void WMSetFocus(TFocusReason Reason);

  bool Destroying_ = false;

 private:
  void HideBar(TScrollBarKind Bar);
  // One notch: Direction 1 down, -1 up.
  bool WheelNotch(int Direction);

  TWindowHost* Host_ = nullptr;
  TBorderStyle BorderStyle_ = bsNone;
  TRVBiDiMode BiDiMode_ = rvbdUnspecified;
  bool VScrollVisible_ = true;
  bool HScrollVisible_ = true;
  TRVPaletteAction DoInPaletteMode_ = rvpaCreateCopies;
  bool UpdatingScrollBars_ = false;
  int32_t VSmallStep_ = 1;
  int32_t VScrollMax_ = 0;
  int32_t VScrollPage_ = 0;
  int32_t HScrollMax_ = 0;
  int32_t HScrollPage_ = 0;
  int32_t HPos_ = 0;
  int32_t VPos_ = 0;
  int32_t ScrollWidth_ = 0;
  int32_t ScrollHeight_ = 0;
  // Wheel movement not yet worth a notch (high-resolution wheels).
  int32_t WheelAccumulator_ = 0;
};

}  // namespace quillamy
