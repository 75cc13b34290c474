/*
 * Finds, reads and operates windows of other processes through window messages. Questions go
 * through Ask, which limits the wait for each answer, and AskOr turns a missing answer into a
 * value the caller picks. Presses, clicks and commands are posted, so success means only that the
 * message was queued, and a test has to wait for the effect before it reads the result. Tree items
 * need a RemoteBlock in the target's memory, and SendKey alone uses real keyboard input and the
 * foreground.
 */
#include "driver/Window.h"

#include <commctrl.h>

#include "driver/Text.h"

namespace vedaris::e2e {

namespace {

// A target that does not answer within this time counts as not answering; the test then fails on
// what it reads instead of hanging.
constexpr UINT kAnswerTimeoutMs = 3000;

// Tells whether the target answered, apart from what it answered. SMTO_ABORTIFHUNG gives up early
// on a thread the system already regards as hung; SMTO_BLOCK keeps this thread from handling other
// calls while it waits.
bool Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& result) {
  result = 0;
  return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                             kAnswerTimeoutMs, &result) != 0;
}

// Pick `otherwise` so that it cannot pass for a real answer: -1 for an index, where 0 is the first
// item, but 0 for a count or a length.
LRESULT AskOr(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT otherwise) {
  DWORD_PTR result = 0;
  return Ask(window, message, wParam, lParam, result) ? static_cast<LRESULT>(result) : otherwise;
}

// An empty query title fits every window under kPrefix and kContains, but only a window without
// text under kExact, the default.
bool TitleMatches(const std::wstring& title, const WindowQuery& query) {
  switch (query.match) {
    case TitleMatch::kExact:
      return title == query.title;
    case TitleMatch::kPrefix:
      return title.compare(0, query.title.size(), query.title) == 0;
    case TitleMatch::kContains:
      return title.find(query.title) != std::wstring::npos;
  }
  return false;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

// MAPVK_VK_TO_VSC gives scan codes without their prefix, so without the extended bit an arrow key
// or Delete would look like its twin on the numeric keypad.
bool IsExtendedKey(WORD key) {
  switch (key) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_APPS:
      return true;
    default:
      return false;
  }
}

// Bits 0-15 hold the repeat count, 16-23 the scan code, 24 the extended bit, 30 and 31 the
// previous state and the release. Delete has scan code 0x53: 0x01530001 when pressed, 0xC1530001
// when released.
LPARAM KeyLParam(WORD key, bool up) {
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  LPARAM lParam = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16);
  if (IsExtendedKey(key)) lParam |= LPARAM{1} << 24;
  if (up) lParam |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  return lParam;
}

INPUT KeyInput(WORD key, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(key) ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}

// Check boxes and radio buttons change their state while handling the click themselves, which a
// bare WM_COMMAND to the parent would skip, so Click has to tell them apart.
bool IsPushButton(HWND control) {
  if (WindowClass(control) != L"Button") return false;  // other classes answer BM_CLICK
  switch (GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return false;
    default:
      return true;
  }
}

}  // namespace

std::vector<HWND> FindTopWindows(const WindowQuery& query) {
  std::vector<HWND> all;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> found;
  for (HWND window : all) {
    // The tests that need no answer from the target come first; the title is asked last because a
    // silent window can hold up each question for kAnswerTimeoutMs.
    if (query.visibleOnly && !IsWindowVisible(window)) continue;
    if (query.ownedBy && !query.ownedBy(WindowProcessId(window))) continue;
    if (!query.className.empty() && WindowClass(window) != query.className) continue;
    if (!TitleMatches(WindowText(window), query)) continue;
    found.push_back(window);
  }
  return found;
}

HWND FindTopWindow(const WindowQuery& query) {
  std::vector<HWND> found = FindTopWindows(query);
  return found.empty() ? nullptr : found.front();
}

HWND WaitForTopWindow(const WindowQuery& query, DWORD timeoutMs) {
  HWND found = nullptr;
  // The handle returned is the very one that ended the wait; after a time-out `found` holds the
  // nullptr of the last look.
  WaitUntil([&] { return (found = FindTopWindow(query)) != nullptr; }, timeoutMs);
  return found;
}

// The query keeps its other defaults, so the caption must match exactly and the box must be
// visible.
HWND WaitForMessageBox(const std::wstring& caption, std::function<bool(DWORD)> ownedBy,
                       DWORD timeoutMs) {
  WindowQuery query;
  query.title = caption;
  query.className = L"#32770";
  query.ownedBy = std::move(ownedBy);
  return WaitForTopWindow(query, timeoutMs);
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs) {
  return WaitUntil([&] { return !IsShown(window); }, timeoutMs);
}

// GetWindowTextW cannot fetch the text of a control in another process, hence the messages. The
// buffer has room for the terminator, which WM_GETTEXT counts in the size but not in its result:
// "Да" has length 2, takes a buffer of 3 and reports 2 copied.
std::wstring WindowText(HWND window) {
  if (!IsWindow(window)) return {};
  const LRESULT length = AskOr(window, WM_GETTEXTLENGTH, 0, 0, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      AskOr(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), 0);
  // The text may have changed since its length was asked, so the number copied decides, not the
  // length.
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

std::wstring WindowClass(HWND window) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(window, name, 256);
  return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

DWORD WindowProcessId(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  return id;
}

bool IsShown(HWND window) {
  return IsWindow(window) && IsWindowVisible(window);
}

bool IsEnabled(HWND window) {
  return IsWindow(window) && IsWindowEnabled(window);
}

// One look at a silent target can outlast `timeoutMs`, because WindowText has its own time limit.
bool WaitForTitle(HWND window, const std::wstring& title, DWORD timeoutMs) {
  return WaitUntil([&] { return WindowText(window) == title; }, timeoutMs);
}

std::vector<HWND> FindChildren(HWND parent, std::wstring_view className) {
  std::vector<HWND> all;
  // With a null parent EnumChildWindows would list the top-level windows of the whole desktop; the
  // test makes a missing parent yield no children.
  if (IsWindow(parent)) EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&all));
  if (className.empty()) return all;
  std::vector<HWND> found;
  for (HWND window : all)
    if (WindowClass(window) == className) found.push_back(window);
  return found;
}

HWND FindChild(HWND parent, std::wstring_view className, std::wstring_view caption) {
  const std::wstring wanted = WithoutMnemonic(caption);
  // An empty caption is settled before WindowText is called, so no child is asked for its text.
  for (HWND child : FindChildren(parent, className))
    if (caption.empty() || WithoutMnemonic(WindowText(child)) == wanted) return child;
  return nullptr;
}

HWND WaitForChild(HWND parent, std::wstring_view className, std::wstring_view caption,
                  DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindChild(parent, className, caption)) != nullptr; }, timeoutMs);
  return found;
}

HWND ChildById(HWND parent, int id) {
  return GetDlgItem(parent, id);
}

RECT PlaceInParent(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  // GetParent would return the owner of a popup window; GA_PARENT gives the true parent, which is
  // the desktop for a top-level window, whose rectangle then stays in screen coordinates.
  HWND parent = GetAncestor(window, GA_PARENT);
  if (parent && parent != GetDesktopWindow())
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Walks the siblings from the top of the Z order down, hidden ones included; both coordinates must
// match exactly, and of two children at one spot the upper one wins.
HWND ChildAt(HWND parent, int x, int y) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT place = PlaceInParent(child);
    if (place.left == x && place.top == y) return child;
  }
  return nullptr;
}

// The tool bar messages used here carry only numbers, so they need no memory in the target.
int ToolButtonCount(HWND toolBar) {
  return static_cast<int>(AskOr(toolBar, TB_BUTTONCOUNT, 0, 0, 0));
}

// TB_COMMANDTOINDEX gives -1 for an unknown command, the same value as for no answer; 0 is the
// first button and counts as found.
bool HasToolButton(HWND toolBar, int commandId) {
  return AskOr(toolBar, TB_COMMANDTOINDEX, commandId, 0, -1) >= 0;
}

bool ToolButtonEnabled(HWND toolBar, int commandId) {
  return HasToolButton(toolBar, commandId) &&
         AskOr(toolBar, TB_ISBUTTONENABLED, commandId, 0, 0) != 0;
}

// True means that the target answered, not that it took the text: `result` is not looked at.
bool SetText(HWND window, const std::wstring& text) {
  DWORD_PTR result = 0;
  return IsWindow(window) &&
         Ask(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), result);
}

bool Click(HWND control) {
  if (!IsShown(control) || !IsEnabled(control)) return false;
  if (!IsPushButton(control)) return PostMessageW(control, BM_CLICK, 0, 0) != 0;
  const int id = GetDlgCtrlID(control);
  HWND parent = GetParent(control);
  // Same form as a button's own notification: the id in the low word, the code in the high word
  // and the control's handle in lParam.
  return parent && PostMessageW(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                reinterpret_cast<LPARAM>(control)) != 0;
}

bool PressButton(HWND parent, std::wstring_view caption) {
  HWND button = FindChild(parent, L"Button", caption);
  return button && Click(button);
}

// Posts to the dialog itself rather than to the button's parent. A missing id gives a null button,
// which IsShown turns down.
bool PressDialogButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (!IsShown(button) || !IsEnabled(button)) return false;
  return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(button)) != 0;
}

// A zero high word and a zero lParam are the form of a menu choice.
bool PostCommand(HWND window, WORD id) {
  return IsWindow(window) && PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0) != 0;
}

// The window may still ask a question or refuse, so follow with WaitForWindowGone where the
// closing matters.
bool RequestClose(HWND window) {
  return IsWindow(window) && PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0) != 0;
}

std::wstring MessageBoxText(HWND box) {
  // The text control of a message box has the id 0xFFFF; the icon is a STATIC too, without text.
  HWND text = GetDlgItem(box, 0xFFFF);
  if (text) return WindowText(text);
  // For a dialog box without that id: the first STATIC that has text, which passes over an icon.
  for (HWND child : FindChildren(box, L"Static")) {
    std::wstring found = WindowText(child);
    if (!found.empty()) return found;
  }
  return {};
}

std::vector<std::wstring> DialogButtonCaptions(HWND dialog) {
  std::vector<std::wstring> captions;
  for (HWND button : FindChildren(dialog, L"Button"))
    if (IsWindowVisible(button)) captions.push_back(WithoutMnemonic(WindowText(button)));
  return captions;
}

// A list that reports LB_ERR gives -1 here, and the loops in ListItems and ListChecks then run
// zero times.
int ListCount(HWND list) {
  return static_cast<int>(AskOr(list, LB_GETCOUNT, 0, 0, 0));
}

// An index out of range, a silent list and an empty item all give an empty string; compare the
// index with ListCount to tell them apart.
std::wstring ListItemText(HWND list, int index) {
  const LRESULT length = AskOr(list, LB_GETTEXTLEN, index, 0, LB_ERR);
  if (length == LB_ERR || length < 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      AskOr(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()), LB_ERR);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

std::vector<std::wstring> ListItems(HWND list) {
  std::vector<std::wstring> items;
  const int count = ListCount(list);
  for (int i = 0; i < count; ++i) items.push_back(ListItemText(list, i));
  return items;
}

int ListSelection(HWND list) {
  return static_cast<int>(AskOr(list, LB_GETCURSEL, 0, 0, LB_ERR));
}

// Stays all zero when the list does not answer, which ClickListItem then refuses as a row without
// height.
RECT ListItemRect(HWND list, int index) {
  RECT rect = {};
  AskOr(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect), LB_ERR);
  return rect;
}

bool ClickListItem(HWND list, int index, int x) {
  if (!IsShown(list) || !IsEnabled(list) || index < 0 || index >= ListCount(list)) return false;
  const RECT rect = ListItemRect(list, index);
  if (rect.bottom <= rect.top) return false;  // scrolled out of sight
  // The middle of the row's height: a row from 16 to 32 with left edge 0 and x = 40 is clicked at
  // (40, 24).
  const LPARAM at = MAKELPARAM(rect.left + x, (rect.top + rect.bottom) / 2);
  PostMessageW(list, WM_MOUSEMOVE, 0, at);
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  return PostMessageW(list, WM_LBUTTONUP, 0, at) != 0;
}

// A row that cannot be read counts as not ticked.
bool ListItemChecked(HWND list, int index) {
  return AskOr(list, LB_GETITEMDATA, index, 0, LB_ERR) == 1;
}

std::vector<bool> ListChecks(HWND list) {
  std::vector<bool> checks;
  const int count = ListCount(list);
  for (int i = 0; i < count; ++i) checks.push_back(ListItemChecked(list, i));
  return checks;
}

// A click flips the tick rather than setting it, so read ListItemChecked first when a certain
// state is wanted.
bool ClickListCheckBox(HWND list, int index) {
  return ClickListItem(list, index, 6);
}

namespace {

// A block of memory inside another process, for messages whose arguments are pointers.
class RemoteBlock {
 public:
  // Either step can fail, for instance when the target may not be opened; the address then stays
  // null, and users must test the block before using it.
  RemoteBlock(HWND window, std::size_t size) : size_(size) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                           WindowProcessId(window));
    if (process_)
      address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  // A copy would release the same memory and handle twice.
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;
  ~RemoteBlock() {
    // The memory goes first, as freeing it needs the open process handle; MEM_RELEASE requires a
    // size of 0.
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  explicit operator bool() const { return address_ != nullptr; }
  void* Address() const { return address_; }
  // Offsets count from the start of the block; a range past its end or a partial copy is a
  // failure.
  bool Write(std::size_t offset, const void* data, std::size_t size) {
    SIZE_T written = 0;
    return offset + size <= size_ &&
           WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size,
                              &written) &&
           written == size;
  }
  bool Read(std::size_t offset, void* data, std::size_t size) const {
    SIZE_T read = 0;
    return offset + size <= size_ &&
           ReadProcessMemory(process_, static_cast<const char*>(address_) + offset, data, size,
                             &read) &&
           read == size;
  }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  std::size_t size_;
};

// Siblings are walked by the loop and children by recursion, so only the depth of the tree costs
// stack. One block serves all items, because each answer is copied out before the next question
// overwrites it.
void CollectTree(HWND tree, HTREEITEM item, int level, RemoteBlock& block,
                 std::vector<TreeItem>& items) {
  constexpr int kTextRoom = 1024;
  // `items` is shared by all levels, so the limit holds for the whole tree and ends the walk even
  // if the tree keeps growing.
  for (; item && items.size() < 100000;
       item = reinterpret_cast<HTREEITEM>(
           AskOr(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item), 0))) {
    TVITEMW query = {};
    query.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE | TVIF_HANDLE;
    query.hItem = item;
    query.stateMask = TVIS_EXPANDED;
    // The pointer must be valid in the target, not here: the text buffer lies in the block right
    // behind the structure. The structure is written in this process's own layout, so both
    // processes must have the same bitness.
    query.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(block.Address()) + sizeof query);
    query.cchTextMax = kTextRoom;
    // Ends the text buffer at its first character, so that the previous item's text is not read
    // again if the control writes none.
    const wchar_t nothing = 0;
    TreeItem found;
    found.level = level;
    if (block.Write(0, &query, sizeof query) &&
        block.Write(sizeof query, &nothing, sizeof nothing) &&
        AskOr(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(block.Address()), 0)) {
      TVITEMW answer = {};
      std::wstring text(kTextRoom, L'\0');
      block.Read(0, &answer, sizeof answer);
      block.Read(sizeof query, text.data(), kTextRoom * sizeof(wchar_t));
      // The buffer comes back at full size; the text ends at the first null character.
      text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
      found.text = text;
      found.image = answer.iImage;
      found.data = answer.lParam;
      found.expanded = (answer.state & TVIS_EXPANDED) != 0;
    }
    // An item that could not be read is still listed with its level and default values, so the
    // shape of the tree is kept. Adding it before its children gives display order: A with
    // children B and C, then D, comes out as levels 0, 1, 1, 0.
    items.push_back(found);
    HTREEITEM child = reinterpret_cast<HTREEITEM>(
        AskOr(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item), 0));
    if (child) CollectTree(tree, child, level + 1, block, items);
  }
}

}  // namespace

std::vector<TreeItem> TreeItems(HWND tree) {
  std::vector<TreeItem> items;
  // The 1024 characters must stay equal to kTextRoom in CollectTree; with a smaller block, reading
  // the text would fail its range check and leave every text empty.
  RemoteBlock block(tree, sizeof(TVITEMW) + 1024 * sizeof(wchar_t));
  if (!block) return items;
  HTREEITEM root = reinterpret_cast<HTREEITEM>(AskOr(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0, 0));
  CollectTree(tree, root, 0, block, items);
  return items;
}

HWND FindGridByHeading(HWND window, std::wstring_view heading) {
  // The tab makes the heading match a whole cell: "Код" does not find a grid whose first title is
  // "Кодировка".
  const std::wstring titleRow = std::wstring(heading) + L"\t";
  for (HWND child : FindChildren(window, L"Vedaris.Window"))
    if (WindowText(child).starts_with(titleRow)) return child;
  return nullptr;
}

std::vector<std::vector<std::wstring>> GridCells(HWND grid) {
  std::vector<std::vector<std::wstring>> rows;
  const std::wstring text = WindowText(grid);
  // Without this an empty text would come out as one row with one empty cell.
  if (text.empty()) return rows;
  std::size_t at = 0;
  // Whatever follows the last separator still counts, even when empty: "a\tb\nc\t" gives the rows
  // {"a", "b"} and {"c", ""}.
  for (;;) {
    const std::size_t end = text.find(L'\n', at);
    const std::wstring line = text.substr(at, end == std::wstring::npos ? end : end - at);
    std::vector<std::wstring> cells;
    for (std::size_t from = 0;;) {
      const std::size_t tab = line.find(L'\t', from);
      cells.push_back(line.substr(from, tab == std::wstring::npos ? tab : tab - from));
      if (tab == std::wstring::npos) break;
      from = tab + 1;
    }
    rows.push_back(cells);
    if (end == std::wstring::npos) break;
    at = end + 1;
  }
  return rows;
}

std::vector<std::vector<std::wstring>> GridShownCells(HWND grid) {
  // A registered message has the same number in every process that registers the same name, so the
  // number is asked for once and kept.
  static const UINT kShownMessage = RegisterWindowMessageW(L"Vedaris.Grid.ShownText");
  // Switches what the grid gives as its text until the 0 below switches it back; both are sent,
  // not posted, so the reading in between cannot overtake them. Without the second, later
  // GridCells calls would get the painted texts.
  AskOr(grid, kShownMessage, 1, 0, 0);
  std::vector<std::vector<std::wstring>> cells = GridCells(grid);
  AskOr(grid, kShownMessage, 0, 0, 0);
  return cells;
}

int GridRow(HWND grid) {
  static const UINT kRowMessage = RegisterWindowMessageW(L"Vedaris.Grid.Row");
  return static_cast<int>(AskOr(grid, kRowMessage, 0, 0, -1));
}

// GridRow may still give the old row right after this returns.
bool SelectGridRow(HWND grid, int row) {
  static const UINT kSelectMessage = RegisterWindowMessageW(L"Vedaris.Grid.SelectRow");
  return IsWindow(grid) && PostMessageW(grid, kSelectMessage, static_cast<WPARAM>(row), 0) != 0;
}

HWND FocusedWindowOf(HWND window) {
  // GetFocus sees only the calling thread's own windows; GetGUIThreadInfo reads another thread's,
  // and fails unless cbSize is set.
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
    if (info.hwndFocus) return info.hwndFocus;
    if (info.hwndActive) return info.hwndActive;
  }
  return window;
}

bool PostKey(HWND window, WORD virtualKey) {
  // A destroyed window has thread id 0, which GetGUIThreadInfo takes for the foreground thread, so
  // the key would go to some unrelated window.
  if (!IsWindow(window)) return false;
  HWND target = FocusedWindowOf(window);
  return PostMessageW(target, WM_KEYDOWN, virtualKey, KeyLParam(virtualKey, false)) &&
         PostMessageW(target, WM_KEYUP, virtualKey, KeyLParam(virtualKey, true));
}

bool SendKey(HWND window, WORD virtualKey, unsigned modifiers) {
  HWND root = GetAncestor(window, GA_ROOT);
  if (!root) return false;
  SetForegroundWindow(root);
  // The system may refuse the change of foreground, and SendInput types into whatever window is in
  // front, so nothing is sent until the right one is.
  if (!WaitUntil([&] { return GetForegroundWindow() == root; }, 2000)) return false;
  std::vector<INPUT> inputs;
  const WORD modifierKeys[] = {VK_CONTROL, VK_SHIFT, VK_MENU};
  const unsigned modifierFlags[] = {kCtrl, kShift, kAlt};
  // Modifiers go down in order and come up in reverse around the key: Ctrl+Shift+S is Ctrl, Shift
  // and S down, then S, Shift and Ctrl up.
  for (int i = 0; i < 3; ++i)
    if (modifiers & modifierFlags[i]) inputs.push_back(KeyInput(modifierKeys[i], false));
  inputs.push_back(KeyInput(virtualKey, false));
  inputs.push_back(KeyInput(virtualKey, true));
  for (int i = 2; i >= 0; --i)
    if (modifiers & modifierFlags[i]) inputs.push_back(KeyInput(modifierKeys[i], true));
  // One call for the whole sequence keeps other input from slipping in between; it returns the
  // number of events inserted, so fewer than asked is a failure.
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

}  // namespace vedaris::e2e
