#pragma once

// Move-only owners of the Win32 handles the form library creates. Child windows are not here:
// they belong to their parent window, which destroys them with itself.

#include <windows.h>

#include <commctrl.h>

#include <utility>

namespace vedaris::ui {

template <typename H, typename Traits>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(H handle) : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, H{})) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, H{}));
    return *this;
  }
  ~UniqueHandle() { Reset(); }

  H Get() const { return handle_; }
  explicit operator bool() const { return handle_ != H{}; }
  H Release() { return std::exchange(handle_, H{}); }
  void Reset(H handle = H{}) {
    if (handle_ != H{}) Traits::Close(handle_);
    handle_ = handle;
  }

 private:
  H handle_{};
};

struct GdiTraits {
  static void Close(HGDIOBJ h) { DeleteObject(h); }
};
struct ImageListTraits {
  static void Close(HIMAGELIST h) { ImageList_Destroy(h); }
};
struct MenuTraits {
  static void Close(HMENU h) { DestroyMenu(h); }
};
struct AcceleratorTraits {
  static void Close(HACCEL h) { DestroyAcceleratorTable(h); }
};
struct KernelTraits {
  static void Close(HANDLE h) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
// A search of FindFirstFileExW, which fails with INVALID_HANDLE_VALUE.
struct FindTraits {
  static void Close(HANDLE h) {
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
  }
};

using FontHandle = UniqueHandle<HFONT, GdiTraits>;
using BitmapHandle = UniqueHandle<HBITMAP, GdiTraits>;
using BrushHandle = UniqueHandle<HBRUSH, GdiTraits>;
using PenHandle = UniqueHandle<HPEN, GdiTraits>;
using ImageListHandle = UniqueHandle<HIMAGELIST, ImageListTraits>;
using MenuHandle = UniqueHandle<HMENU, MenuTraits>;
using AcceleratorHandle = UniqueHandle<HACCEL, AcceleratorTraits>;
using KernelHandle = UniqueHandle<HANDLE, KernelTraits>;
using FindHandle = UniqueHandle<HANDLE, FindTraits>;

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
