#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/Wait.h"

namespace vedaris::e2e {

// ---- Top-level windows -----------------------------------------------------------------------

enum class TitleMatch { kExact, kPrefix, kContains };

// Which top-level window a test waits for. Titles are compared exactly (letter case counts):
// the texts of the program are part of what the tests check.
struct WindowQuery {
  std::wstring title;
  TitleMatch match = TitleMatch::kExact;
  std::wstring className;              // empty: any class; "#32770" for dialog boxes
  std::function<bool(DWORD)> ownedBy;  // which processes count; empty: every process
  bool visibleOnly = true;
};

std::vector<HWND> FindTopWindows(const WindowQuery& query);
HWND FindTopWindow(const WindowQuery& query);  // the first match, or nullptr
// The first matching window that appears within the time-out, or nullptr.
HWND WaitForTopWindow(const WindowQuery& query, DWORD timeoutMs = kDefaultTimeoutMs);
// A message box (or any dialog box) by its caption.
HWND WaitForMessageBox(const std::wstring& caption, std::function<bool(DWORD)> ownedBy = {},
                       DWORD timeoutMs = kDefaultTimeoutMs);
// True when the window is destroyed or hidden within the time-out.
bool WaitForWindowGone(HWND window, DWORD timeoutMs = kDefaultTimeoutMs);

// ---- Reading windows ---------------------------------------------------------------------------

// The text of a window of any process (WM_GETTEXT through SendMessageTimeout, so a hung target
// cannot hang the test); empty for a window that does not answer.
std::wstring WindowText(HWND window);
std::wstring WindowClass(HWND window);
DWORD WindowProcessId(HWND window);
bool IsShown(HWND window);    // exists and is visible
bool IsEnabled(HWND window);  // exists and takes input
// True when the window holds the given title within the time-out (titles change after a posted
// command has been handled).
bool WaitForTitle(HWND window, const std::wstring& title, DWORD timeoutMs = kDefaultTimeoutMs);

// ---- Child controls ----------------------------------------------------------------------------

// Every descendant (children, their children and so on) of the given class (empty: any class),
// in the order of EnumChildWindows.
std::vector<HWND> FindChildren(HWND parent, std::wstring_view className = {});
// The first descendant of the class whose caption equals `caption`, with "&" mnemonics ignored
// on both sides; an empty caption matches any. nullptr when there is none.
HWND FindChild(HWND parent, std::wstring_view className, std::wstring_view caption = {});
HWND WaitForChild(HWND parent, std::wstring_view className, std::wstring_view caption = {},
                  DWORD timeoutMs = kDefaultTimeoutMs);
HWND ChildById(HWND parent, int id);
// The direct child whose top left corner lies at (x, y) of the parent's client area: the way to
// find buttons that show only a picture.
HWND ChildAt(HWND parent, int x, int y);
// A window's place in its parent's client area (or on the screen for a top-level window).
RECT PlaceInParent(HWND window);

// WM_SETTEXT through SendMessageTimeout; false when the target did not answer.
bool SetText(HWND window, const std::wstring& text);

// ---- Pressing ----------------------------------------------------------------------------------

// Presses a button as a click would: a standard push button's parent gets WM_COMMAND(BN_CLICKED)
// posted; check boxes, radio buttons and the program's own buttons (which answer BM_CLICK like a
// standard button) get BM_CLICK posted. Posted, so the driver never waits inside the target's
// modal loop. False (and nothing sent) for a hidden or disabled control, which a user cannot press.
bool Click(HWND control);
// Presses the descendant button of `parent` with this caption ("&" ignored).
bool PressButton(HWND parent, std::wstring_view caption);
// Presses a dialog's button by its id (IDOK, IDYES, IDNO, IDCANCEL): the way to answer a message
// box whatever language its buttons speak.
bool PressDialogButton(HWND dialog, int id);
// Posts WM_COMMAND with a command id, as a menu item or an accelerator of the window would.
bool PostCommand(HWND window, WORD id);
// Asks the window to close, as its close box does (WM_SYSCOMMAND SC_CLOSE).
bool RequestClose(HWND window);

// ---- Tool bars (ToolbarWindow32: its buttons are no windows, they are known by command id) ----

int ToolButtonCount(HWND toolBar);
bool HasToolButton(HWND toolBar, int commandId);
bool ToolButtonEnabled(HWND toolBar, int commandId);

// ---- Tree views (SysTreeView32) --------------------------------------------------------------

struct TreeItem {
  int level = 0;  // 0 for the roots
  std::wstring text;
  int image = -1;
  LPARAM data = 0;  // the item's number (the program keeps a done flag there)
  bool expanded = false;
};
// Every item of the tree in display order (depth first), read through the target's own memory
// (TVM_GETITEM carries a pointer, which no system marshals between processes).
std::vector<TreeItem> TreeItems(HWND tree);

// ---- The program's grids (ui::Grid) -----------------------------------------------------------

// Every cell, rows top to bottom, the title rows included (the grid answers WM_GETTEXT with rows
// separated by "\n" and cells by "\t").
std::vector<std::vector<std::wstring>> GridCells(HWND grid);
// What the grid's last painting wrote into each cell ("Vedaris.Grid.ShownText"): the same shape
// as GridCells, the texts of one cell joined by "\v", rows out of view empty.
std::vector<std::vector<std::wstring>> GridShownCells(HWND grid);
// The program's grid inside `window` whose title row begins with the cell `heading`; nullptr when
// there is none.
HWND FindGridByHeading(HWND window, std::wstring_view heading);
// The current row ("Vedaris.Grid.Row"); -1 when the grid does not answer.
int GridRow(HWND grid);
// Makes a row current as a click on it would ("Vedaris.Grid.SelectRow", posted).
bool SelectGridRow(HWND grid, int row);

// ---- Message boxes -----------------------------------------------------------------------------

// The text of a message box (its STATIC text control).
std::wstring MessageBoxText(HWND box);
// Captions of the box's buttons, "&" removed, in the box's order.
std::vector<std::wstring> DialogButtonCaptions(HWND dialog);

// ---- List boxes --------------------------------------------------------------------------------

int ListCount(HWND list);
std::wstring ListItemText(HWND list, int index);
std::vector<std::wstring> ListItems(HWND list);
int ListSelection(HWND list);  // LB_GETCURSEL; -1 when none
// Item rectangle in the list's client coordinates (LB_GETITEMRECT).
RECT ListItemRect(HWND list, int index);
// Clicks an item with the mouse at `x` pixels from the item's left edge (mouse messages posted to
// the list, as a click does: selection, focus and the list's notifications follow). The default
// spot lies right of a check box, on the item's text.
bool ClickListItem(HWND list, int index, int x = 40);

// The program's check lists (ui::CheckList) are owner-drawn list boxes that keep each row's tick
// in the row's LISTBOX item data: 1 ticked, 0 not.
bool ListItemChecked(HWND list, int index);
std::vector<bool> ListChecks(HWND list);
// Ticks or unticks a row as a user does: a click on its check box at the row's left edge.
bool ClickListCheckBox(HWND list, int index);

// ---- Keys --------------------------------------------------------------------------------------

enum Modifier : unsigned { kNoModifier = 0, kCtrl = 1, kShift = 2, kAlt = 4 };

// A key press without modifiers, posted (WM_KEYDOWN, WM_KEYUP with the scan code and extended bit
// a keyboard gives) to the focused control of the window's thread, so that it passes through the
// target's message loop and its accelerators. No foreground needed.
bool PostKey(HWND window, WORD virtualKey);
// A key press with modifiers as real input (SendInput) after bringing the window to the
// foreground: an accelerator tests the keyboard state of the target thread, which posted messages
// do not change. False when the window could not be brought to the foreground.
bool SendKey(HWND window, WORD virtualKey, unsigned modifiers = kNoModifier);
// The window of the target's thread that has the keyboard focus (or the window itself).
HWND FocusedWindowOf(HWND window);

}  // namespace vedaris::e2e
