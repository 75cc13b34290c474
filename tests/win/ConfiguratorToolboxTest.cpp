#include "execution/win/ConfiguratorToolbox.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/Text.h"
#include "execution/RunModel.h"
#include "execution/win/MessagePump.h"
#include "platform/win/ProcessLauncher.h"

namespace vedaris {
namespace {

constexpr const wchar_t* kDialogClass = L"VedarisToolboxTestDialog";

struct Command {
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Command> g_commands;

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    g_commands.push_back({wParam, lParam});
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterDialogClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSW cls{};
  cls.lpfnWndProc = DialogProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = kDialogClass;
  RegisterClassW(&cls);
  registered = true;
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

std::wstring Unique(const std::wstring& text) {
  static int counter = 0;
  return text + L" " + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

// Windows made by one test, destroyed at its end.
class TestWindows {
 public:
  ~TestWindows() {
    for (HWND window : windows_) DestroyWindow(window);
    Pump();
  }
  HWND TopLevel(const std::wstring& title, HMENU menu = nullptr) {
    RegisterDialogClass();
    HWND window = CreateWindowExW(0, kDialogClass, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 400,
                                  300, nullptr, menu, GetModuleHandleW(nullptr), nullptr);
    windows_.push_back(window);
    return window;
  }
  static HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, int id, DWORD style = 0) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
  }

 private:
  std::vector<HWND> windows_;
};

// A dialog laid out like the Configurator's: an icon and a message, edit boxes, a list box, a
// combo box and buttons, among them one without identifier, Yes (6), a check box and a radio.
struct SampleDialog {
  HWND window, icon, message, busyEdit, edit, list, combo, save, close, noId, yes, check, radio;

  explicit SampleDialog(TestWindows& windows) {
    window = windows.TopLevel(Unique(L"Сохранение данных"));
    icon = TestWindows::Child(window, L"STATIC", L"", 0, SS_ICON);
    message = TestWindows::Child(window, L"STATIC", L"Архив уже существует\nЗаменить?", 0);
    busyEdit = TestWindows::Child(window, L"EDIT", L"занято", 10);
    edit = TestWindows::Child(window, L"EDIT", L"", 11);
    list = TestWindows::Child(window, L"LISTBOX", L"", 12, LBS_HASSTRINGS);
    combo = TestWindows::Child(window, L"COMBOBOX", L"", 13, CBS_DROPDOWN);
    save = TestWindows::Child(window, L"BUTTON", L"&Сохранить", 101);
    close = TestWindows::Child(window, L"BUTTON", L"Закрыть", 102);
    noId = TestWindows::Child(window, L"BUTTON", L"Без номера", 0);
    yes = TestWindows::Child(window, L"BUTTON", L"&Да", kYesButtonId);
    check = TestWindows::Child(window, L"BUTTON", L"Выгружать сведения о пользователях", 103,
                               BS_CHECKBOX);
    radio = TestWindows::Child(window, L"BUTTON", L"Текущая конфигурация", 104, BS_RADIOBUTTON);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"старый пункт"));
  }
};

std::vector<std::wstring> ListItems(HWND list) {
  std::vector<std::wstring> items;
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t buffer[256] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
    items.emplace_back(buffer);
  }
  return items;
}

std::wstring TextOf(HWND window) {
  wchar_t buffer[256] = {};
  GetWindowTextW(window, buffer, 256);
  return buffer;
}

class ConfiguratorToolbox : public ::testing::Test {
 protected:
  void SetUp() override {
    g_commands.clear();
    control.SetState(RunState::Running);
  }
  TestWindows windows;
  RunControl control;
  WinMessagePump pump;
  RunModel model{control, pump};
};

TEST_F(ConfiguratorToolbox, TopWindowsAreFoundByPartOfTheirTitleWithCaseSignificant) {
  const std::wstring mark = Unique(L"Тест-Конфигуратор");
  HWND first = windows.TopLevel(L"Первый " + mark + L" окно");
  HWND second = windows.TopLevel(L"Второй " + mark);
  HWND found = FindTopWindowContaining(mark);
  ASSERT_TRUE(found == first || found == second);
  EXPECT_EQ(FindTopWindowContaining(mark, found), found == first ? second : first);
  EXPECT_EQ(FindTopWindowContaining(UpperCase(mark)), nullptr);
  EXPECT_EQ(FindWindowTitled(L"Второй " + mark), second);
  EXPECT_EQ(FindWindowTitled(mark), nullptr);
}

TEST_F(ConfiguratorToolbox, MenuCommandsAreTakenByPositionWithSeparatorsCounted) {
  HMENU menu = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 200, L"Открыть");
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(file, MF_STRING, 201, L"Сохранить");
  HMENU tools = CreatePopupMenu();
  AppendMenuW(tools, MF_STRING, 300, L"Сохранение данных...");
  AppendMenuW(tools, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), L"Ещё");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"Файл");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), L"Сервис");
  HWND window = windows.TopLevel(Unique(L"Конфигуратор"), menu);

  struct Case {
    int menu, item;
    UINT command;  // 0: refused
  };
  for (Case c : {Case{0, 0, 200}, Case{0, 1, 0}, Case{0, 2, 201}, Case{1, 0, 300}, Case{1, 1, 0},
                 Case{0, 9, 0}, Case{5, 0, 0}}) {
    g_commands.clear();
    EXPECT_EQ(PostMenuCommand(window, c.menu, c.item), c.command != 0) << c.menu << "," << c.item;
    Pump();
    if (c.command != 0) {
      ASSERT_EQ(g_commands.size(), 1u);
      EXPECT_EQ(g_commands[0].wParam, c.command);
      EXPECT_EQ(g_commands[0].lParam, 0);
    } else {
      EXPECT_TRUE(g_commands.empty());
    }
  }
  EXPECT_FALSE(PostMenuCommand(nullptr, 0, 0));
  EXPECT_FALSE(PostMenuCommand(windows.TopLevel(Unique(L"Без меню")), 0, 0));
}

TEST_F(ConfiguratorToolbox, EditBoxAndComboBoxFillTheFirstEmptyOne) {
  SampleDialog dialog(windows);
  EXPECT_TRUE(SetEditText(model, dialog.window, L"C:\\Архивы\\База 1.zip"));
  EXPECT_EQ(TextOf(dialog.edit), L"C:\\Архивы\\База 1.zip");
  EXPECT_EQ(TextOf(dialog.busyEdit), L"занято");
  // The edit box's command, sent after the text (whose own change notices come first) and
  // before SetEditText returns: OK in the low word, 000F above.
  ASSERT_FALSE(g_commands.empty());
  EXPECT_EQ(g_commands.back().wParam, 0x000F0001u);
  EXPECT_EQ(g_commands.back().lParam, reinterpret_cast<LPARAM>(dialog.edit));
  EXPECT_FALSE(SetEditText(model, dialog.window, L"ещё"));  // no empty edit box is left

  EXPECT_TRUE(SetComboText(model, dialog.window, L"D:\\Выгрузка.zip"));
  EXPECT_EQ(GetNthChildText(dialog.window, L"COMBOBOX", 0), L"D:\\Выгрузка.zip");
  EXPECT_FALSE(SetComboText(model, dialog.window, L"x"));

  EXPECT_FALSE(SetEditText(model, nullptr, L"x"));
  EXPECT_FALSE(FillListBox(model, nullptr, std::wstring(L"x")));
  EXPECT_FALSE(SetComboText(model, nullptr, L"x"));
}

TEST_F(ConfiguratorToolbox, ListBoxIsEmptiedAndGetsTheNonEmptyItemsCutAtCommas) {
  SampleDialog dialog(windows);
  EXPECT_TRUE(FillListBox(model, dialog.window, std::wstring(L"*.dbf,*.cdx,, a b,\"q\",")));
  EXPECT_EQ(ListItems(dialog.list),
            (std::vector<std::wstring>{L"*.dbf", L"*.cdx", L" a b", L"\"q\""}));
  HWND bare = windows.TopLevel(Unique(L"Без списка"));
  EXPECT_FALSE(FillListBox(model, bare, std::wstring(L"*.dbf")));
}

// A click on the execution window while a fill waits its pause is served during the pause, before
// the control is filled, not after it.
TEST_F(ConfiguratorToolbox, FillsServeTheWaitingMessagesDuringTheirPause) {
  constexpr WPARAM kClick = 777;
  const std::vector<std::pair<const wchar_t*, std::function<bool(HWND)>>> fills = {
      {L"edit", [&](HWND d) { return SetEditText(model, d, L"C:\\a.zip"); }},
      {L"list", [&](HWND d) { return FillListBox(model, d, std::wstring(L"*.dbf")); }},
      {L"combo", [&](HWND d) { return SetComboText(model, d, L"C:\\b.zip"); }},
  };
  for (const auto& [name, fill] : fills) {
    SCOPED_TRACE(name);
    SampleDialog dialog(windows);
    g_commands.clear();
    PostMessageW(dialog.window, WM_COMMAND, kClick, 0);
    EXPECT_TRUE(fill(dialog.window));
    ASSERT_FALSE(g_commands.empty());
    EXPECT_EQ(g_commands.front().wParam, kClick);
  }
}

TEST_F(ConfiguratorToolbox, ButtonsArePressedByCaptionOrNumberAsClicks) {
  SampleDialog dialog(windows);
  struct Case {
    const wchar_t* caption;
    HWND button;  // nullptr: refused
  };
  for (Case c :
       {Case{L"&Сохранить", dialog.save}, Case{L"&сохранить", dialog.save},
        Case{L"Сохранить", nullptr}, Case{L"Без номера", nullptr}, Case{L"Нет такой", nullptr}}) {
    g_commands.clear();
    EXPECT_EQ(PressButton(dialog.window, c.caption), c.button != nullptr);
    Pump();
    if (c.button) {
      ASSERT_EQ(g_commands.size(), 1u);
      EXPECT_EQ(g_commands[0].wParam, MAKEWPARAM(GetDlgCtrlID(c.button), BN_CLICKED));
      EXPECT_EQ(g_commands[0].lParam, reinterpret_cast<LPARAM>(c.button));
    } else {
      EXPECT_TRUE(g_commands.empty());
    }
  }
  // Six buttons: the seventh does not exist.
  EXPECT_EQ(FindNthChild(dialog.window, L"BUTTON", 0), dialog.save);
  EXPECT_EQ(FindNthChild(dialog.window, L"BUTTON", 5), dialog.radio);
  EXPECT_EQ(FindNthChild(dialog.window, L"BUTTON", 6), nullptr);
  EXPECT_FALSE(PressNthButton(dialog.window, 6));
  g_commands.clear();
  EXPECT_TRUE(PressNthButton(dialog.window, 1));
  Pump();
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(g_commands[0].wParam, 102u);
  EXPECT_FALSE(PressButton(nullptr, L"OK"));
}

TEST_F(ConfiguratorToolbox, MessageTextIsTheSecondStaticAndYesIsCommandSix) {
  SampleDialog dialog(windows);
  std::wstring message = GetNthChildText(dialog.window, L"STATIC", 1);
  EXPECT_EQ(SplitToken(message, L"\n"), L"Архив уже существует");
  EXPECT_EQ(GetNthChildText(dialog.window, L"STATIC", 2), L"");
  EXPECT_EQ(GetNthChildText(dialog.window, L"SCROLLBAR", 0), L"");

  PressYesButton(dialog.window);
  HWND plain = windows.TopLevel(Unique(L"Конфигуратор"));
  PressYesButton(plain);
  Pump();
  ASSERT_EQ(g_commands.size(), 2u);
  EXPECT_EQ(g_commands[0].wParam, 6u);
  EXPECT_EQ(g_commands[0].lParam, reinterpret_cast<LPARAM>(dialog.yes));
  EXPECT_EQ(g_commands[1].wParam, 6u);
  EXPECT_EQ(g_commands[1].lParam, 0);
}

TEST_F(ConfiguratorToolbox, ButtonCheckTicksAndClearsByCaption) {
  SampleDialog dialog(windows);
  SetButtonCheck(dialog.window, L"Выгружать сведения о пользователях", true);
  SetButtonCheck(dialog.window, L"Текущая конфигурация", true);
  EXPECT_EQ(SendMessageW(dialog.check, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(dialog.radio, BM_GETCHECK, 0, 0), BST_CHECKED);
  SetButtonCheck(dialog.window, L"Выгружать сведения о пользователях", false);
  SetButtonCheck(dialog.window, L"Нет такой", true);
  EXPECT_EQ(SendMessageW(dialog.check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(dialog.radio, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// A dialog on a thread of its own whose windows stop answering at one message: its handler waits
// until the dialog goes (never looking at the message's data, which the sender no longer holds),
// so a sender that waits for the answer gives up. As a Configurator that hangs halfway through.
class UnansweringDialog {
 public:
  // `hangClass` is the class of the controls that hang at `hangAt`, or nullptr for the dialog
  // itself (which hangs only at the edit box's command 000F0001, not at the box's own notices).
  UnansweringDialog(UINT hangAt, const wchar_t* hangClass)
      : hangAt_(hangAt), hangClass_(hangClass) {
    current_ = this;
    thread_ = std::thread([this] { Run(); });
    WaitForSingleObject(ready_, 10000);
  }
  ~UnansweringDialog() {
    SetEvent(release_);
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    CloseHandle(ready_);
    CloseHandle(release_);
    current_ = nullptr;
  }
  UnansweringDialog(const UnansweringDialog&) = delete;
  UnansweringDialog& operator=(const UnansweringDialog&) = delete;

  HWND Window() const { return window_; }

 private:
  static LRESULT CALLBACK Hanging(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    UnansweringDialog* self = current_;
    const auto before = reinterpret_cast<WNDPROC>(GetPropW(window, L"VedarisBefore"));
    if (self && self->Hangs(window, message, wParam)) {
      WaitForSingleObject(self->release_, 20000);
      return 0;
    }
    return before ? CallWindowProcW(before, window, message, wParam, lParam)
                  : DefWindowProcW(window, message, wParam, lParam);
  }

  bool Hangs(HWND window, UINT message, WPARAM wParam) const {
    if (message != hangAt_) return false;
    if (window == window_) return !hangClass_ && wParam == MAKEWPARAM(kOkButtonId, 0x000F);
    wchar_t cls[64] = {};
    GetClassNameW(window, cls, 64);
    return hangClass_ && (*hangClass_ == L'*' || EqualsNoCase(cls, hangClass_));
  }

  void Run() {
    threadId_ = GetCurrentThreadId();
    WNDCLASSW cls{};
    cls.lpfnWndProc = DefWindowProcW;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"VedarisUnansweringDialog";
    RegisterClassW(&cls);  // a second registration fails, and the first one serves
    window_ =
        CreateWindowExW(0, cls.lpszClassName, Unique(L"Не отвечает").c_str(), WS_OVERLAPPEDWINDOW,
                        0, 0, 400, 300, nullptr, nullptr, cls.hInstance, nullptr);
    std::vector<HWND> windows = {window_};
    windows.push_back(TestWindows::Child(window_, L"EDIT", L"", 11));
    windows.push_back(TestWindows::Child(window_, L"LISTBOX", L"", 12, LBS_HASSTRINGS));
    windows.push_back(TestWindows::Child(window_, L"COMBOBOX", L"", 13, CBS_DROPDOWN));
    windows.push_back(
        TestWindows::Child(window_, L"BUTTON", L"Текущая конфигурация", 14, BS_RADIOBUTTON));
    for (HWND w : windows) {
      SetPropW(w, L"VedarisBefore", reinterpret_cast<HANDLE>(GetWindowLongPtrW(w, GWLP_WNDPROC)));
      SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Hanging));
    }
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before the test posts
    SetEvent(ready_);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    DestroyWindow(window_);
  }

  static inline UnansweringDialog* current_ = nullptr;
  const UINT hangAt_;
  const wchar_t* const hangClass_;
  HANDLE ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> threadId_{0};
  HWND window_ = nullptr;
  std::thread thread_;
};

// A message to the Configurator that got no answer in time is no command done: each fill fails
// where it is not answered, whichever of its messages that is, and the check of a button says so
// too. Answered, the same operations succeed.
TEST_F(ConfiguratorToolbox, MessagesThatGetNoAnswerAreFailedOperations) {
  constexpr DWORD kAnswerMs = 200;
  const std::vector<std::pair<const char*, std::function<bool(HWND)>>> operations = {
      {"edit", [&](HWND d) { return SetEditText(model, d, L"C:\\a.zip", kAnswerMs); }},
      {"list",
       [&](HWND d) { return FillListBox(model, d, std::wstring(L"*.dbf,*.cdx"), kAnswerMs); }},
      {"combo", [&](HWND d) { return SetComboText(model, d, L"C:\\b.zip", kAnswerMs); }},
      {"check",
       [&](HWND d) { return SetButtonCheck(d, L"Текущая конфигурация", true, kAnswerMs); }},
  };
  const struct {
    const char* operation;
    UINT hangAt;
    const wchar_t* hangClass;  // nullptr: the dialog itself; "*": every control
  } cases[] = {
      {"edit", WM_SETTEXT, L"EDIT"},
      {"edit", WM_COMMAND, nullptr},  // the command after the text
      {"list", LB_RESETCONTENT, L"LISTBOX"},
      {"list", LB_INSERTSTRING, L"LISTBOX"},
      {"combo", WM_SETTEXT, L"COMBOBOX"},
      {"check", BM_SETCHECK, L"BUTTON"},
      // A dialog that stops answering before the control is found.
      {"edit", WM_GETTEXT, L"*"},
      {"list", WM_GETTEXT, L"*"},
      {"combo", WM_GETTEXT, L"*"},
      {"check", WM_GETTEXT, L"*"},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    UnansweringDialog answering(0, nullptr);
    EXPECT_TRUE(operation(answering.Window()));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " hangs at " + std::to_string(c.hangAt));
    const auto& operation = *std::find_if(operations.begin(), operations.end(), [&](const auto& o) {
      return std::string(o.first) == c.operation;
    });
    UnansweringDialog dialog(c.hangAt, c.hangClass);
    EXPECT_FALSE(operation.second(dialog.Window()));
  }
  // No such button is no failure: nothing is sent to it.
  UnansweringDialog dialog(BM_SETCHECK, L"BUTTON");
  EXPECT_TRUE(SetButtonCheck(dialog.Window(), L"Нет такой", true, kAnswerMs));
}

// The waits, with the run model and the real message loop; a thread timer stands in for the
// execution window's 100 ms timer and lets the test act while a wait runs.
std::function<void()> g_onTick;
void CALLBACK TickProc(HWND, UINT, UINT_PTR, DWORD) {
  if (g_onTick) g_onTick();
}

class StatusRecorder : public RunModelObserver {
 public:
  explicit StatusRecorder(RunModel& model) : model_(model) {}
  void StatusTextChanged() override { texts.push_back(model_.StatusText()); }
  void ProgressChanged() override {
    if (model_.ProgressVisible()) maximum = model_.ProgressMaximum();
  }
  std::vector<std::wstring> texts;
  int maximum = -1;

 private:
  RunModel& model_;
};

class ConfiguratorWaits : public ::testing::Test {
 protected:
  void SetUp() override {
    control.SetState(RunState::Running);
    model.SetObserver(&recorder);
    timer = SetTimer(nullptr, 0, 100, TickProc);
  }
  void TearDown() override {
    KillTimer(nullptr, timer);
    g_onTick = nullptr;
  }
  // Ticks the model and runs each action on its tick (counted from 1).
  void OnTicks(std::vector<std::pair<int, std::function<void()>>> actions) {
    g_onTick = [this, actions = std::move(actions), ticks = 0]() mutable {
      model.TimerTick();
      ++ticks;
      for (auto& [at, action] : actions) {
        if (at == ticks) action();
      }
    };
  }
  std::vector<std::wstring> Failures() const {
    std::vector<std::wstring> failures;
    for (const StepLine& line : model.Lines()) {
      if (line.image == kImageFailure) failures.push_back(line.text);
    }
    return failures;
  }

  RunControl control;
  WinMessagePump pump;
  RunModel model{control, pump};
  StatusRecorder recorder{model};
  UINT_PTR timer = 0;
  TestWindows windows;
};

TEST_F(ConfiguratorWaits, WindowThatExistsOrAppearsLaterIsReturned) {
  const std::wstring title = Unique(L"Конфигуратор - База");
  HWND existing = windows.TopLevel(title);
  EXPECT_EQ(WaitForWindowContaining(model, title, 0, GetCurrentProcess()), existing);
  EXPECT_TRUE(recorder.texts.empty());

  const std::wstring later = Unique(L"Объединение конфигураций");
  HWND appeared = nullptr;
  OnTicks({{3, [&] { appeared = windows.TopLevel(later); }}});
  HWND found = WaitForWindowTitled(model, later, 60, GetCurrentProcess());
  ASSERT_NE(appeared, nullptr);
  EXPECT_EQ(found, appeared);
  EXPECT_EQ(recorder.texts, (std::vector<std::wstring>{L"Ожидание...", L""}));
  EXPECT_EQ(recorder.maximum, 60);
  EXPECT_TRUE(model.Lines().empty());
  EXPECT_EQ(control.State(), RunState::Running);
}

// A window is created before its controls and shown once they are made: a wait that sees it hidden
// gives it until it is shown, so the step's first command finds the controls.
TEST_F(ConfiguratorWaits, WindowSeenHiddenIsReturnedOnceShown) {
  const std::wstring title = Unique(L"Реорганизация информации");
  HWND appeared = nullptr;
  OnTicks({{2, [&] { appeared = windows.TopLevel(title); }},
           {3, [&] { ShowWindow(appeared, SW_SHOWNOACTIVATE); }}});
  HWND found = WaitForWindowTitled(model, title, 0, GetCurrentProcess());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, appeared);
  EXPECT_TRUE(IsWindowVisible(found));
}

TEST_F(ConfiguratorWaits, PausedWaitGoesOnAfterTheAnswer) {
  const std::wstring title = Unique(L"Реорганизация информации");
  HWND appeared = nullptr;
  OnTicks({{2, [&] { control.SetState(RunState::Paused); }}, {5, [&] {
                                                                appeared = windows.TopLevel(title);
                                                                control.SetState(RunState::Running);
                                                              }}});
  EXPECT_EQ(WaitForWindowTitled(model, title, 0, GetCurrentProcess()), appeared);
  EXPECT_NE(appeared, nullptr);
}

TEST_F(ConfiguratorWaits, EndedOrMissingConfiguratorFailsTheRun) {
  ProcessHandle ended = StartProgram(
      [] {
        wchar_t buffer[MAX_PATH];
        GetSystemDirectoryW(buffer, MAX_PATH);
        return std::wstring(buffer) + L"\\cmd.exe";
      }(),
      L" /c exit 0", true, true);
  ASSERT_TRUE(ended);
  for (HANDLE process : {ended.Get(), static_cast<HANDLE>(nullptr)}) {
    model.Reset();
    control.SetState(RunState::Running);
    EXPECT_EQ(WaitForWindowContaining(model, Unique(L"Нет такого окна"), 0, process), nullptr);
    EXPECT_EQ(Failures(), (std::vector<std::wstring>{L"Конфигуратор не найден"}));
    EXPECT_EQ(control.State(), RunState::Aborted);
  }
}

TEST_F(ConfiguratorWaits, TimeOutFailsTheRunWithItsOwnLine) {
  OnTicks({});
  EXPECT_EQ(WaitForWindowTitled(model, Unique(L"Нет такого окна"), 1, GetCurrentProcess()),
            nullptr);
  EXPECT_EQ(Failures(), (std::vector<std::wstring>{L"Истекло время ожидания"}));
  EXPECT_EQ(model.Lines().back().text, L"Выполнение прервано из-за ошибок!");
  EXPECT_GE(model.WaitElapsed(), 1.0);
  EXPECT_EQ(recorder.texts.back(), L"");
  EXPECT_EQ(recorder.maximum, 1);
}

TEST_F(ConfiguratorWaits, AbortEndsTheWaitWithoutAFailureLine) {
  OnTicks({{2, [&] { control.SetState(RunState::Aborted); }}});
  EXPECT_EQ(WaitForWindowTitled(model, Unique(L"Нет такого окна"), 600, GetCurrentProcess()),
            nullptr);
  EXPECT_TRUE(model.Lines().empty());
  EXPECT_TRUE(model.StatusText().empty());
}

TEST_F(ConfiguratorWaits, ProcessWaitEndsWithTheProgramOrTheAbort) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  ProcessHandle program =
      StartProgram(std::wstring(system) + L"\\cmd.exe", L" /c exit 0", true, false);
  ASSERT_TRUE(program);
  EXPECT_TRUE(WaitForProcessEnd(model, program.Get()));
  EXPECT_TRUE(WaitForProcessEnd(model, nullptr));  // nothing was started
  OnTicks({{2, [&] { control.SetState(RunState::Aborted); }}});
  EXPECT_FALSE(WaitForProcessEnd(model, GetCurrentProcess()));
  EXPECT_TRUE(model.Lines().empty());
}

TEST_F(ConfiguratorWaits, LookAgainLoopEndsWhenTheWindowGoesOrOnAbort) {
  HWND progress = windows.TopLevel(Unique(L"Сохранение..."));
  OnTicks({{3, [&] { DestroyWindow(progress); }}});
  EXPECT_TRUE(WaitWhile(model, [&] { return IsWindow(progress) != FALSE; }));
  OnTicks({{2, [&] { control.SetState(RunState::Aborted); }}});
  EXPECT_FALSE(WaitWhile(model, [] { return true; }));
  EXPECT_TRUE(model.Lines().empty());
}

// A window of another process: its menu cannot be read from here under Wine, so the command is
// asked of the window; its controls are filled and read across the process boundary.
TEST(ConfiguratorToolboxForeign, MenuCommandAndControlsOfAnotherProcess) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring title = Unique(L"Конфигуратор чужой");
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring out = std::wstring(temp) + Unique(L"vedaris-foreign") + L".txt";
  SetEnvironmentVariableW(L"VEDARIS_FOREIGN_TITLE", title.c_str());
  SetEnvironmentVariableW(L"VEDARIS_FOREIGN_OUT", out.c_str());
  ProcessHandle helper = StartProgram(
      self, L" --gtest_also_run_disabled_tests --gtest_filter=ForeignHelper.DISABLED_Window", true,
      false);
  ASSERT_TRUE(helper);

  RunControl control;
  control.SetState(RunState::Running);
  WinMessagePump pump;
  RunModel model(control, pump);
  HWND window = WaitForWindowTitled(model, title, 0, helper.Get());
  ASSERT_NE(window, nullptr);

  EXPECT_TRUE(SetEditText(model, window, L"C:\\Новая конфигурация\\1cv7.md"));
  EXPECT_EQ(GetNthChildText(window, L"EDIT", 0), L"C:\\Новая конфигурация\\1cv7.md");
  EXPECT_TRUE(FillListBox(model, window, L"*.dbf,*.cdx,*.txt"));
  EXPECT_EQ(SendMessageW(FindNthChild(window, L"LISTBOX", 0), LB_GETCOUNT, 0, 0), 3);
  EXPECT_FALSE(PostMenuCommand(window, 0, 1));  // the separator
  EXPECT_FALSE(PostMenuCommand(window, 4, 0));
  EXPECT_TRUE(PostMenuCommand(window, 0, 2));
  ASSERT_EQ(WaitForSingleObject(helper.Get(), 30000), WAIT_OBJECT_0);

  HANDLE file = CreateFileW(out.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[32] = {};
  DWORD read = 0;
  ReadFile(file, buffer, sizeof(buffer) - 1, &read, nullptr);
  CloseHandle(file);
  DeleteFileW(out.c_str());
  EXPECT_STREQ(buffer, "201");
}

// Run only as the helper process of the test above.
LRESULT CALLBACK ForeignProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  static const UINT ask = RegisterWindowMessageW(kMenuCommandAtMessage);
  if (message == ask) {
    const UINT id = GetMenuItemID(GetSubMenu(GetMenu(window), static_cast<int>(wParam)),
                                  static_cast<int>(lParam));
    return id == static_cast<UINT>(-1) ? 0 : id;
  }
  if (message == WM_COMMAND && LOWORD(wParam) >= 200) {
    wchar_t out[MAX_PATH] = {};
    GetEnvironmentVariableW(L"VEDARIS_FOREIGN_OUT", out, MAX_PATH);
    HANDLE file = CreateFileW(out, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const std::string id = std::to_string(LOWORD(wParam));
    DWORD written = 0;
    WriteFile(file, id.data(), static_cast<DWORD>(id.size()), &written, nullptr);
    CloseHandle(file);
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(ForeignHelper, DISABLED_Window) {
  wchar_t title[256] = {};
  ASSERT_GT(GetEnvironmentVariableW(L"VEDARIS_FOREIGN_TITLE", title, 256), 0u);
  WNDCLASSW cls{};
  cls.lpfnWndProc = ForeignProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = L"VedarisForeignHelper";
  RegisterClassW(&cls);
  HMENU menu = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 200, L"Открыть");
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(file, MF_STRING, 201, L"Сохранить");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"Файл");
  HWND window = CreateWindowExW(0, cls.lpszClassName, title, WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                nullptr, menu, cls.hInstance, nullptr);
  TestWindows::Child(window, L"EDIT", L"", 11);
  TestWindows::Child(window, L"LISTBOX", L"", 12, LBS_HASSTRINGS);
  SetTimer(window, 1, 30000, nullptr);  // never outlive a test that failed
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    DispatchMessageW(&msg);
  }
}

}  // namespace
}  // namespace vedaris
