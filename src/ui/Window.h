#pragma once

// The window wrapper every form and control of the library derives from.
//
// One object per HWND, not copyable. Windows of the library's own classes bind to their object at
// WM_NCCREATE and unbind at WM_NCDESTROY; standard controls (BUTTON, LISTBOX, ...) are subclassed
// right after creation and unbound at their WM_NCDESTROY. A window that hosts children (a form, a
// panel, a group box) reflects WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR*,
// WM_VKEYTOITEM and WM_CHARTOITEM to the child object they are about, whose OnReflect handles them.
// Exceptions never leave a window procedure: they go to Application::HandleException.
//
// Geometry is in logical pixels (96 DPI), relative to the parent's client area.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vedaris::ui {

class Form;

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool operator==(const Rect&) const = default;
};

// Placement of a child inside its parent, as the parent's layout applies it on every resize:
// first the top and bottom children, then the left and right ones, then the one that fills the
// rest, each group in creation order.
enum class Align { None, Top, Bottom, Left, Right, Client };

class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND Handle() const { return hwnd_; }
  bool Exists() const { return hwnd_ != nullptr; }
  // The library object bound to a window, or nullptr for a foreign window.
  static Window* FromHandle(HWND hwnd);

  void SetBounds(Rect bounds);
  Rect Bounds() const { return bounds_; }
  void SetAlign(Align align);
  Align GetAlign() const { return align_; }
  // Client area size in logical pixels.
  int ClientWidth() const;
  int ClientHeight() const;

  void SetVisible(bool visible);
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  virtual void SetText(std::wstring_view text);
  std::wstring Text() const;
  void SetFocus();
  bool Focused() const;
  void Invalidate();
  void SetFont(HFONT font);  // not owned: the font must outlive the window
  HFONT Font() const { return font_; }

  Window* Parent() const { return parent_; }
  // The form this window belongs to (itself for a form).
  virtual Form* OwnerForm();

  // Applies the Align of every child (also run on WM_SIZE).
  void Realign();

 protected:
  Window() = default;

  // Messages sent to this window. Return a result to consume the message, nullopt to let the
  // default handling run.
  virtual std::optional<LRESULT> OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Messages that this window's parent received about it.
  virtual std::optional<LRESULT> OnReflect(UINT msg, WPARAM wParam, LPARAM lParam);
  // The area the aligned children share, in logical pixels of the client area.
  virtual Rect AlignArea() const;
  // After the window has been bound (its children can be created now).
  virtual void OnCreated() {}

  // Creates a window of the library's own class "Vedaris.Window" (forms pass no parent).
  void CreateOwn(Window* parent, HWND ownerWindow, DWORD style, DWORD exStyle,
                 std::wstring_view text, Rect bounds, const wchar_t* className = nullptr);
  // Creates a standard control and subclasses it.
  void CreateStandard(Window& parent, const wchar_t* className, DWORD style, DWORD exStyle,
                      std::wstring_view text, Rect bounds);
  // Calls the window's original procedure for a subclassed control (default handling).
  LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // The control identifier given at creation (unique within the form).
  int Id() const { return id_; }

  // Hands a message about a child to the child's object. Returns its result when handled.
  static std::optional<LRESULT> ReflectToChild(HWND receiver, UINT msg, WPARAM wParam,
                                               LPARAM lParam);

  HWND hwnd_ = nullptr;

 private:
  friend class Form;
  friend void RegisterWindowClasses(HINSTANCE instance);
  static LRESULT CALLBACK OwnWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam, bool subclassed);
  void Bind(HWND hwnd);
  void Unbind();
  void AddChild(Window* child);
  void RemoveChild(Window* child);

  Window* parent_ = nullptr;
  std::vector<Window*> children_;
  Rect bounds_;
  Align align_ = Align::None;
  HFONT font_ = nullptr;
  int id_ = 0;
  bool subclassed_ = false;
  WNDPROC previousProc_ = nullptr;  // a subclassed control's own procedure
};

// Registers the library's window classes; done by Application::Initialize.
void RegisterWindowClasses(HINSTANCE instance);
inline constexpr const wchar_t* kOwnWindowClass = L"Vedaris.Window";
inline constexpr const wchar_t* kFormWindowClass = L"Vedaris.Form";

}  // namespace vedaris::ui
