#pragma once

// Move-only owners of Win32 handles: kernel objects (processes, files, mutexes), file searches,
// registry keys and GDI objects. The form library adds its own kinds (image lists, menus,
// accelerator tables) in ui/Handles.h.
//
//   KernelHandle file(CreateFileW(...));
//   if (!file) ...  // CreateFileW failed: INVALID_HANDLE_VALUE counts as no handle
//   ReadFile(file.Get(), ...);

#include <windows.h>

#include <utility>

namespace vedaris {

// `Traits` says how a handle of its kind is closed (Close) and which values are no handle at all
// (Valid): a guard never closes those. Empty is H{}.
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
  // False when empty or when the call that made the handle failed.
  explicit operator bool() const { return Traits::Valid(handle_); }
  // Gives the handle up without closing it: the caller closes it (and may check that close).
  H Release() { return std::exchange(handle_, H{}); }
  void Reset(H handle = H{}) {
    if (Traits::Valid(handle_)) Traits::Close(handle_);
    handle_ = handle;
  }

 private:
  H handle_{};
};

// CreateFileW and FindFirstFileW fail with INVALID_HANDLE_VALUE, most other kernel calls with
// null.
struct KernelTraits {
  static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
struct FindTraits {
  static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { FindClose(h); }
};
struct RegistryTraits {
  static bool Valid(HKEY h) { return h != nullptr; }
  static void Close(HKEY h) { RegCloseKey(h); }
};
struct GdiTraits {
  static bool Valid(HGDIOBJ h) { return h != nullptr; }
  static void Close(HGDIOBJ h) { DeleteObject(h); }
};

using KernelHandle = UniqueHandle<HANDLE, KernelTraits>;
using FindHandle = UniqueHandle<HANDLE, FindTraits>;
using RegistryKeyHandle = UniqueHandle<HKEY, RegistryTraits>;
using FontHandle = UniqueHandle<HFONT, GdiTraits>;
using BitmapHandle = UniqueHandle<HBITMAP, GdiTraits>;
using BrushHandle = UniqueHandle<HBRUSH, GdiTraits>;
using PenHandle = UniqueHandle<HPEN, GdiTraits>;

}  // namespace vedaris
