#pragma once

// Move-only owners of the handles only the form library creates (image lists, menus, accelerator
// tables) and the scopes of a device context; fonts, bitmaps, brushes and pens are GDI objects
// of platform/win/Handles.h. Child windows are not here: they belong to their parent window,
// which destroys them with itself.

#include <windows.h>

#include <commctrl.h>

#include "platform/win/Handles.h"

namespace vedaris::ui {

struct ImageListTraits {
  static bool Valid(HIMAGELIST h) { return h != nullptr; }
  static void Close(HIMAGELIST h) { ImageList_Destroy(h); }
};
struct MenuTraits {
  static bool Valid(HMENU h) { return h != nullptr; }
  static void Close(HMENU h) { DestroyMenu(h); }
};
struct AcceleratorTraits {
  static bool Valid(HACCEL h) { return h != nullptr; }
  static void Close(HACCEL h) { DestroyAcceleratorTable(h); }
};

using ImageListHandle = UniqueHandle<HIMAGELIST, ImageListTraits>;
using MenuHandle = UniqueHandle<HMENU, MenuTraits>;
using AcceleratorHandle = UniqueHandle<HACCEL, AcceleratorTraits>;

// Selects a GDI object into a device context for one scope and puts the old one back.
class SelectObjectScope {
 public:
  SelectObjectScope(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  SelectObjectScope(const SelectObjectScope&) = delete;
  SelectObjectScope& operator=(const SelectObjectScope&) = delete;
  ~SelectObjectScope() { SelectObject(dc_, old_); }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A window's device context from GetDC, released at the end of the scope.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace vedaris::ui
