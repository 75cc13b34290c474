#include "ui/Window.h"

#include <commctrl.h>

#include <algorithm>
#include <unordered_map>

#include "core/Error.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace vedaris::ui {

namespace {

// Which object each window is bound to, and for a subclassed standard control the procedure it
// had before. Kept in the process, not in window properties: a property is looked up through the
// window server, and every message of every window asks for its object.
struct Binding {
  // Null once the object has unbound while our procedure is still in the window's chain; the entry
  // then stays only for `previous`.
  Window* object = nullptr;
  WNDPROC previous = nullptr;  // subclassed controls only
};

// Never destroyed: a window object that outlives the program's statics still unbinds.
std::unordered_map<HWND, Binding>& Bindings() {
  static auto* bindings = new std::unordered_map<HWND, Binding>;
  return *bindings;
}

// The control that a message reflected to its object is about; null for every other message, for
// a menu's owner-drawn item and for a command or scroll message of a menu, an accelerator or a
// window's own scroll bar (no control in lParam).
HWND ChildWindowOf(UINT msg, WPARAM wParam, LPARAM lParam, HWND parent) {
  switch (msg) {
    case WM_COMMAND:
      return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
      return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      return draw->CtlType == ODT_MENU ? nullptr : draw->hwndItem;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      if (measure->CtlType == ODT_MENU) return nullptr;
      return GetDlgItem(parent, static_cast<int>(measure->CtlID));
    }
    case WM_COMPAREITEM:
      return reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem;
    case WM_DELETEITEM:
      return reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return reinterpret_cast<HWND>(lParam);
    default:
      (void)wParam;
      return nullptr;
  }
}

}  // namespace

// Children are unlinked, not deleted, so an object that outlives its parent does not follow a dead
// pointer. Unbinding comes before DestroyWindow because the derived part of the object is already
// gone: the messages sent during destruction must go to the default procedures. The handle is
// copied first since Unbind clears hwnd_.
Window::~Window() {
  for (Window* child : children_) child->parent_ = nullptr;
  children_.clear();
  if (parent_) parent_->RemoveChild(this);
  if (hwnd_) {
    HWND hwnd = hwnd_;
    Unbind();
    DestroyWindow(hwnd);
  }
}

Window* Window::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto found = Bindings().find(hwnd);
  return found == Bindings().end() ? nullptr : found->second.object;
}

// Sets only the object in the entry; CreateStandard fills in `previous` separately.
void Window::Bind(HWND hwnd) {
  hwnd_ = hwnd;
  Bindings()[hwnd].object = this;
}

// Does nothing when called twice. An own window just loses its entry; a subclassed control also
// gets its former procedure back, provided ours is still the outermost one.
void Window::Unbind() {
  if (!hwnd_) return;
  auto found = Bindings().find(hwnd_);
  if (found != Bindings().end()) {
    // A control subclassed again after us keeps our procedure in its chain: it then passes
    // everything on to the previous one until the window is gone.
    const bool restored = subclassed_ && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(
                                             hwnd_, GWLP_WNDPROC)) == &Window::SubclassProc;
    if (restored)
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.previous));
    // Erasing the entry while another subclass still calls ours would lose the control's own
    // procedure. Only the object is cleared then, and SubclassProc erases the entry at
    // WM_NCDESTROY.
    if (!subclassed_ || restored)
      Bindings().erase(found);
    else
      found->second.object = nullptr;
  }
  subclassed_ = false;
  previousProc_ = nullptr;
  hwnd_ = nullptr;
}

// Appending keeps creation order, which decides who is docked first among children with the same
// Align.
void Window::AddChild(Window* child) {
  child->parent_ = this;
  children_.push_back(child);
}

void Window::RemoveChild(Window* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

// The parent link, identifier and font are set before CreateWindowExW, because the window binds at
// WM_NCCREATE and handlers already run inside that call. `className` must name a class that uses
// OwnWindowProc, otherwise hwnd_ is never set.
void Window::CreateOwn(Window* parent, HWND ownerWindow, DWORD style, DWORD exStyle,
                       std::wstring_view text, Rect bounds, const wchar_t* className) {
  if (hwnd_) throw vedaris::Error(L"Окно уже создано: " + std::wstring(text));
  bounds_ = bounds;
  HWND parentWindow = ownerWindow;
  HMENU idOrMenu = nullptr;
  if (parent) {
    parent->AddChild(this);
    parentWindow = parent->Handle();
    if (Form* form = parent->OwnerForm()) id_ = form->NextControlId();
    idOrMenu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_));
    font_ = parent->Font();
  }
  std::wstring title(text);
  // A child's position is scaled, a top-level window's is taken as device pixels of the screen;
  // sizes are scaled for both. At 150% the bounds {10, 10, 100, 50} become 15, 15, 150, 75 for a
  // child and 10, 10, 150, 75 for a top-level window.
  bool child = (style & WS_CHILD) != 0;
  HWND hwnd = CreateWindowExW(
      exStyle, className ? className : kOwnWindowClass, title.c_str(), style,
      child ? Scale(bounds.x) : bounds.x, child ? Scale(bounds.y) : bounds.y, Scale(bounds.width),
      Scale(bounds.height), parentWindow, idOrMenu, Application::Instance(), this);
  if (!hwnd) {
    if (parent) parent->RemoveChild(this);
    throw vedaris::Error(L"Не удалось создать окно \"" + title + L"\"");
  }
  if (font_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  OnCreated();
}

// The object is linked to the parent only after creation succeeds, so a failure leaves nothing to
// undo. Messages sent during CreateWindowExW reach the control's own procedure alone, not
// OnMessage.
void Window::CreateStandard(Window& parent, const wchar_t* className, DWORD style, DWORD exStyle,
                            std::wstring_view text, Rect bounds) {
  if (hwnd_) throw vedaris::Error(L"Элемент окна уже создан: " + std::wstring(text));
  bounds_ = bounds;
  if (Form* form = parent.OwnerForm()) id_ = form->NextControlId();
  std::wstring title(text);
  HWND hwnd = CreateWindowExW(exStyle, className, title.c_str(), style | WS_CHILD, Scale(bounds.x),
                              Scale(bounds.y), Scale(bounds.width), Scale(bounds.height),
                              parent.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                              Application::Instance(), nullptr);
  if (!hwnd) throw vedaris::Error(L"Не удалось создать элемент окна \"" + title + L"\"");
  // Must precede the procedure swap: SubclassProc sends a window without an entry to
  // DefWindowProcW, bypassing the control's own behaviour.
  Bind(hwnd);
  parent.AddChild(this);
  previousProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::SubclassProc)));
  Bindings()[hwnd].previous = previousProc_;
  subclassed_ = true;
  font_ = parent.Font();
  if (font_) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  OnCreated();
}

// Lets a handler run the default processing first and then add to it. The handler should return
// this result, since nullopt would make Dispatch run the default a second time.
LRESULT Window::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (subclassed_) return CallWindowProcW(previousProc_, hwnd_, msg, wParam, lParam);
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK Window::OwnWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* self = nullptr;
  // The object arrives as the creation parameter and is bound here. Messages sent earlier, such as
  // WM_GETMINMAXINFO for a top-level window, find no object and get the default handling.
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    self = static_cast<Window*>(create->lpCreateParams);
    if (self) self->Bind(hwnd);
  } else {
    self = FromHandle(hwnd);
  }
  if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return self->Dispatch(msg, wParam, lParam, false);
}

LRESULT CALLBACK Window::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto found = Bindings().find(hwnd);
  if (found == Bindings().end()) return DefWindowProcW(hwnd, msg, wParam, lParam);
  Window* self = found->second.object;
  // Copied because erasing the entry below invalidates the iterator.
  const WNDPROC previous = found->second.previous;
  if (self && self->hwnd_ == hwnd) return self->Dispatch(msg, wParam, lParam, true);
  // Unbound while another procedure subclassed after us still calls ours.
  if (msg == WM_NCDESTROY) Bindings().erase(found);
  return CallWindowProcW(previous, hwnd, msg, wParam, lParam);
}

// A result from the child's OnReflect consumes the message, so this window's OnMessage does not
// see it; nullopt from both leads to the default procedure. An exception counts as not handled, so
// the default still runs.
LRESULT Window::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam, bool subclassed) {
  HWND hwnd = hwnd_;
  const WNDPROC previous = previousProc_;  // a handler may unbind the window
  bool handled = false;
  LRESULT value = 0;
  try {
    // Children are placed before OnMessage sees WM_SIZE, and the message is not consumed by this.
    if (msg == WM_SIZE) Realign();
    std::optional<LRESULT> result = ReflectToChild(hwnd, msg, wParam, lParam);
    if (!result) result = OnMessage(msg, wParam, lParam);
    if (result) {
      handled = true;
      value = *result;
    }
  } catch (...) {
    Application::HandleException();
    handled = false;
  }
  if (!handled) {
    value = subclassed ? CallWindowProcW(previous, hwnd, msg, wParam, lParam)
                       : DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  // Unbinds last, so the default procedure has finished its own cleanup. The comparison skips a
  // window that a handler has already unbound.
  if (msg == WM_NCDESTROY && hwnd_ == hwnd) Unbind();
  return value;
}

std::optional<LRESULT> Window::OnMessage(UINT, WPARAM, LPARAM) {
  return std::nullopt;
}
std::optional<LRESULT> Window::OnReflect(UINT, WPARAM, LPARAM) {
  return std::nullopt;
}

std::optional<LRESULT> Window::ReflectToChild(HWND receiver, UINT msg, WPARAM wParam,
                                              LPARAM lParam) {
  // A control of a fixed owner-drawn style asks for WM_MEASUREITEM inside CreateWindowEx, before
  // it is bound: such controls set their item height after creation instead.
  Window* target = FromHandle(ChildWindowOf(msg, wParam, lParam, receiver));
  if (!target) return std::nullopt;
  return target->OnReflect(msg, wParam, lParam);
}

// Follows the same scaling rule as CreateOwn. Without a window only the stored bounds change, and
// creation replaces them with its own.
void Window::SetBounds(Rect bounds) {
  bounds_ = bounds;
  if (!hwnd_) return;
  if (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD) {
    MoveWindow(hwnd_, Scale(bounds.x), Scale(bounds.y), Scale(bounds.width), Scale(bounds.height),
               TRUE);
  } else {
    MoveWindow(hwnd_, bounds.x, bounds.y, Scale(bounds.width), Scale(bounds.height), TRUE);
  }
}

void Window::SetAlign(Align align) {
  align_ = align;
  if (parent_) parent_->Realign();
}

int Window::ClientWidth() const {
  RECT rc{};
  if (hwnd_) GetClientRect(hwnd_, &rc);
  return Unscale(rc.right);
}

int Window::ClientHeight() const {
  RECT rc{};
  if (hwnd_) GetClientRect(hwnd_, &rc);
  return Unscale(rc.bottom);
}

Rect Window::AlignArea() const {
  return {0, 0, ClientWidth(), ClientHeight()};
}

// Each docked child cuts its strip off the remaining area. In a 400x300 area a top child of height
// 30 gets {0, 0, 400, 30}, a bottom one of height 20 gets {0, 280, 400, 20}, a left one of width
// 100 gets {0, 30, 100, 250}, and the client child gets the rest, {100, 30, 300, 250}. A child
// whose size changes receives WM_SIZE and lays out its own children in turn.
void Window::Realign() {
  if (!hwnd_) return;
  Rect area = AlignArea();
  auto place = [&](Align which) {
    for (Window* child : children_) {
      // Hidden children take no space, which is why SetVisible realigns the parent.
      if (child->align_ != which || !child->Visible()) continue;
      Rect r = child->bounds_;
      switch (which) {
        case Align::Top:
          r = {area.x, area.y, area.width, r.height};
          area.y += r.height;
          area.height -= r.height;
          break;
        case Align::Bottom:
          r = {area.x, area.Bottom() - r.height, area.width, r.height};
          area.height -= r.height;
          break;
        case Align::Left:
          r = {area.x, area.y, r.width, area.height};
          area.x += r.width;
          area.width -= r.width;
          break;
        case Align::Right:
          r = {area.Right() - r.width, area.y, r.width, area.height};
          area.width -= r.width;
          break;
        case Align::Client:
          r = area;
          break;
        case Align::None:
          break;
      }
      // The remaining area goes negative when the docked children need more room than there is.
      r.width = std::max(r.width, 0);
      r.height = std::max(r.height, 0);
      if (!(r == child->bounds_) || which == Align::Client) child->SetBounds(r);
    }
  };
  place(Align::Top);
  place(Align::Bottom);
  place(Align::Left);
  place(Align::Right);
  place(Align::Client);
}

// Has no effect before creation: the wish is not remembered.
void Window::SetVisible(bool visible) {
  if (!hwnd_) return;
  bool was = Visible();
  ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
  if (was != visible && align_ != Align::None && parent_) parent_->Realign();
}

// Reads the window's own style bit, not IsWindowVisible, so children of a form that is still
// hidden count as visible and can be laid out before it is shown.
bool Window::Visible() const {
  return hwnd_ && (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Window::SetEnabled(bool enabled) {
  if (hwnd_) EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

bool Window::Enabled() const {
  return hwnd_ && IsWindowEnabled(hwnd_);
}

void Window::SetText(std::wstring_view text) {
  if (!hwnd_) return;
  // A string_view need not end in a NUL, which SetWindowTextW requires.
  std::wstring copy(text);
  SetWindowTextW(hwnd_, copy.c_str());
}

// The buffer has one extra character for the terminator, and the text is cut to what was really
// copied, since the reported length may be larger than the text. For "abc" it holds 4 characters
// and shrinks to 3.
std::wstring Window::Text() const {
  if (!hwnd_) return {};
  int length = GetWindowTextLengthW(hwnd_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  int got = GetWindowTextW(hwnd_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

void Window::SetFocus() {
  if (hwnd_) ::SetFocus(hwnd_);
}

bool Window::Focused() const {
  return hwnd_ && GetFocus() == hwnd_;
}

void Window::Invalidate() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

// Children that already exist keep their font; they take the parent's only at creation.
void Window::SetFont(HFONT font) {
  font_ = font;
  if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// Climbs the parent links until an override answers. Without a form at the top the result is null,
// and a control created there keeps identifier 0.
Form* Window::OwnerForm() {
  return parent_ ? parent_->OwnerForm() : nullptr;
}

// Must run before the first CreateOwn, which fails on an unregistered class. The second
// registration reuses the structure, so both classes share procedure, cursor and background and
// differ in name and icons.
void RegisterWindowClasses(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &Window::OwnWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kOwnWindowClass;
  RegisterClassExW(&wc);

  wc.lpszClassName = kFormWindowClass;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  RegisterClassExW(&wc);
}

}  // namespace vedaris::ui
