// The execution window of the real program: each run command opens it over the hidden main
// window, a list of actions without steps runs to "Выполнение завершено", and each way of closing
// it after the run brings the main window back; the base choice a run opens comes up above it and
// takes the mouse; a request to end the program during a wait ends the run and the program.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/win/MainCommands.h"
#include "driver/Driver.h"
#include "tools/fixtures/MdFixture.h"

namespace vedaris::e2e {
namespace {

// Three actions of kinds the program does not know: each ends at once, without a step.
constexpr const wchar_t* kThreeActions =
    L"[ДЕЙСТВИЯ]\r\n"
    L"Действие1=Первое\r\n"
    L"Действие2=Второе\r\n"
    L"Действие3=Третье\r\n"
    L"[Действие1]\r\n"
    L"ТипДействия=7\r\n"
    L"[Действие2]\r\n"
    L"Описание=без типа\r\n"
    L"[Действие3]\r\n"
    L"ТипДействия=копия\r\n";

constexpr const wchar_t* kFinishedTitle = L"Выполнение действий... [ЗАВЕРШЕНО]";
constexpr const wchar_t* kRunTitle = L"Выполнение действий...";

// True when `upper` lies above `lower` in the z-order of the top-level windows.
bool IsAbove(HWND upper, HWND lower) {
  for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
    if (w == upper) return true;
  return false;
}

POINT CentreOf(HWND window) {
  RECT rc{};
  GetWindowRect(window, &rc);
  return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// The top-level window a mouse click at this point of the screen reaches.
HWND TopWindowAt(POINT point) {
  HWND hit = WindowFromPoint(point);
  return hit ? GetAncestor(hit, GA_ROOT) : nullptr;
}

// A left click of the real mouse at the control's centre: it reaches whatever window lies there.
bool MouseClick(HWND control) {
  const POINT at = CentreOf(control);
  if (!SetCursorPos(at.x, at.y)) return false;
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

bool HasLogLine(HWND tree, const std::wstring& text) {
  for (const TreeItem& item : TreeItems(tree))
    if (item.text == text) return true;
  return false;
}

// One line of the execution log as its tree shows it: depth, text, picture and the done flag the
// window keeps as the item's data.
struct LogLine {
  int depth;
  std::wstring text;
  int image;
  bool done;
  bool operator==(const LogLine&) const = default;
};

void PrintTo(const LogLine& line, std::ostream* out) {
  *out << line.depth << " " << ::testing::PrintToString(line.text) << " " << line.image
       << (line.done ? " done" : " open");
}

// Reads the tree of another process: the items' texts and data are copied through a buffer in
// that process, since a tree view hands them out only as pointers.
class RemoteTree {
 public:
  explicit RemoteTree(HWND tree) : tree_(tree) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                           WindowProcessId(tree));
    if (process_)
      buffer_ = static_cast<char*>(
          VirtualAllocEx(process_, nullptr, kBufferSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  }
  ~RemoteTree() {
    if (buffer_) VirtualFreeEx(process_, buffer_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteTree(const RemoteTree&) = delete;
  RemoteTree& operator=(const RemoteTree&) = delete;

  std::vector<LogLine> Lines() {
    std::vector<LogLine> lines;
    if (buffer_) Read(Next(TVGN_ROOT, nullptr), 0, lines);
    return lines;
  }

 private:
  static constexpr SIZE_T kBufferSize = 4096;
  static constexpr int kTextChars = 1000;

  HTREEITEM Next(UINT relation, HTREEITEM item) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item),
                        SMTO_ABORTIFHUNG, kDefaultTimeoutMs, &result);
    return reinterpret_cast<HTREEITEM>(result);
  }

  void Read(HTREEITEM item, int depth, std::vector<LogLine>& lines) {
    for (; item; item = Next(TVGN_NEXT, item)) {
      TVITEMW query{};
      query.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM;
      query.hItem = item;
      query.pszText = reinterpret_cast<wchar_t*>(buffer_ + sizeof(TVITEMW));
      query.cchTextMax = kTextChars;
      wchar_t text[kTextChars + 1] = {};
      DWORD_PTR ok = 0;
      if (!WriteProcessMemory(process_, buffer_, &query, sizeof(query), nullptr) ||
          !SendMessageTimeoutW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(buffer_),
                               SMTO_ABORTIFHUNG, kDefaultTimeoutMs, &ok) ||
          !ok || !ReadProcessMemory(process_, buffer_, &query, sizeof(query), nullptr) ||
          !ReadProcessMemory(process_, query.pszText, text, kTextChars * sizeof(wchar_t),
                             nullptr)) {
        lines.push_back({depth, L"<не прочитано>", -1, false});
        return;
      }
      // No picture reads as -1, however the control keeps it.
      lines.push_back(
          {depth, text, query.iImage == I_IMAGENONE ? -1 : query.iImage, query.lParam == 1});
      Read(Next(TVGN_CHILD, item), depth + 1, lines);
    }
  }

  HWND tree_;
  HANDLE process_ = nullptr;
  char* buffer_ = nullptr;
};

class ExecutionWindowTest : public ProgramTest {
 protected:
  void Start() {
    ASSERT_NO_FATAL_FAILURE(WriteDefaultIni(kThreeActions));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    main_ = WaitForMainWindow();
    ASSERT_NE(main_, nullptr) << "главное окно не появилось";
    list_ = FindChild(main_, L"ListBox");
    ASSERT_NE(list_, nullptr) << "нет списка действий";
  }

  // A base folder with a 1cv7.md below the program folder, registered under `title`.
  std::wstring AddBase(const std::wstring& title) {
    const std::wstring folder = InProgramFolder(L"Базы\\" + title + L"\\");
    fixtures::MakeBaseFolder(std::filesystem::path(folder), fixtures::MdFile{});
    EXPECT_TRUE(Registry().RegisterBase(folder, title));
    return folder;
  }

  // Starts the program on one action and runs it from the main window.
  void RunOne(const std::wstring& actionLines) {
    ASSERT_NO_FATAL_FAILURE(
        WriteDefaultIni(L"[ДЕЙСТВИЯ]\r\nДействие1=Первое\r\n[Действие1]\r\n" + actionLines));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    main_ = WaitForMainWindow();
    ASSERT_NE(main_, nullptr) << "главное окно не появилось";
    ASSERT_TRUE(PostCommand(main_, kCmdActionRunAll));
    run_ = WaitForWindow(kRunTitle, TitleMatch::kPrefix);
    ASSERT_NE(run_, nullptr) << "окно выполнения не появилось";
    tree_ = FindChild(run_, WC_TREEVIEWW);
    ASSERT_NE(tree_, nullptr);
  }

  HWND main_ = nullptr;
  HWND list_ = nullptr;
  HWND run_ = nullptr;
  HWND tree_ = nullptr;
};

TEST_F(ExecutionWindowTest, EachRunCommandRunsToTheEndOverTheHiddenMainWindow) {
  enum class CloseBy { Button, Esc, CloseBox };
  struct Case {
    const wchar_t* label;
    WORD command;
    std::vector<int> ticked;  // rows ticked before the command
    int selected;             // row selected before the command, -1 none
    CloseBy closeBy;
  };
  const Case cases[] = {
      {L"one", kCmdActionRun, {}, 1, CloseBy::Button},
      {L"ticked", kCmdActionRunSelected, {0, 2}, -1, CloseBy::Esc},
      {L"all", kCmdActionRunAll, {}, -1, CloseBy::CloseBox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.label)));
    BeginCase(c.label);
    ASSERT_NO_FATAL_FAILURE(Start());
    for (int row : c.ticked) ASSERT_TRUE(ClickListCheckBox(list_, row));
    if (c.selected >= 0) {
      ASSERT_TRUE(ClickListItem(list_, c.selected));
    }
    ASSERT_TRUE(WaitUntil([&] {
      return c.ticked.empty() || ListChecks(list_) == std::vector<bool>{true, false, true};
    }));
    ASSERT_TRUE(PostCommand(main_, c.command));

    HWND run = WaitForWindow(kFinishedTitle);
    ASSERT_NE(run, nullptr) << "окно выполнения не дошло до конца";
    HWND tree = FindChild(run, WC_TREEVIEWW);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(RemoteTree(tree).Lines(),
              (std::vector<LogLine>{{0, L"Выполнение завершено", 26, false}}));
    EXPECT_TRUE(WaitForChild(run, L"Button", L"Закрыть"));
    EXPECT_FALSE(IsShown(main_)) << "главное окно видно во время выполнения";
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(run, GWL_EXSTYLE));
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    Shot(L"finished");

    switch (c.closeBy) {
      case CloseBy::Button:
        ASSERT_TRUE(PressButton(run, L"Закрыть"));
        break;
      case CloseBy::Esc:
        ASSERT_TRUE(PostKey(run, VK_ESCAPE));
        break;
      case CloseBy::CloseBox:
        ASSERT_TRUE(RequestClose(run));
        break;
    }
    EXPECT_TRUE(WaitForWindowGone(run)) << "окно выполнения не закрылось";
    EXPECT_TRUE(WaitUntil([&] { return IsShown(main_); })) << "главное окно не вернулось";
    EXPECT_TRUE(WaitUntil([&] { return IsEnabled(main_); }));
  }
}

// The execution window stays on top during the run, and the selection window the run opens over
// the hidden main window must come up above it and take the mouse: a click on its "Отмена" with
// the real mouse reaches it, and the cancelled choice ends the run.
TEST_F(ExecutionWindowTest, BaseChoiceOfARunComesUpAboveTheExecutionWindowAndTakesAClick) {
  Registry().UnregisterAllBases();
  AddBase(L"Учёт");
  AddBase(L"Склад");
  InstallStandin();
  ASSERT_NO_FATAL_FAILURE(RunOne(L"ТипДействия=0\r\nРежим=0\r\nПутьДоКонфигурации=%БАЗЫ%\r\n"));
  const HWND choice = WaitForWindow(L"Выбор баз", TitleMatch::kPrefix);
  ASSERT_NE(choice, nullptr) << "окно выбора баз не появилось";
  Shot(L"choice");
  ASSERT_TRUE(IsShown(run_));
  EXPECT_TRUE(IsAbove(choice, run_)) << "окно выбора лежит под окном выполнения";
  EXPECT_EQ(TopWindowAt(CentreOf(choice)), choice);
  EXPECT_TRUE(IsEnabled(choice));
  EXPECT_FALSE(IsEnabled(run_)) << "окно выполнения принимает ввод под окном выбора";

  const HWND cancel = FindChild(choice, L"Button", L"Отмена");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(TopWindowAt(CentreOf(cancel)), choice);
  ASSERT_TRUE(MouseClick(cancel));
  EXPECT_TRUE(WaitForWindowGone(choice)) << "щелчок мышью не дошёл до окна выбора";
  EXPECT_TRUE(WaitForTitle(run_, L"Выполнение действий... [ПРЕРВАНО]")) << Narrow(WindowText(run_));
  EXPECT_TRUE(IsEnabled(run_));
  Shot(L"aborted");
  ASSERT_TRUE(PressButton(run_, L"Закрыть"));
  EXPECT_TRUE(WaitForWindowGone(run_));
  EXPECT_TRUE(WaitUntil([&] { return IsShown(main_); }));
}

// Told to end while a step waits for an application (a WM_QUIT for the program's thread, or a
// close of its hidden main window as a task manager sends it), the program aborts the run and
// ends, leaving the application running.
TEST_F(ExecutionWindowTest, EndOfTheProgramDuringAWaitEndsTheRunAndTheProgram) {
  enum class EndBy { Quit, CloseMainWindow };
  const struct {
    const wchar_t* label;
    EndBy endBy;
  } cases[] = {{L"quit", EndBy::Quit}, {L"close", EndBy::CloseMainWindow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.label)));
    BeginCase(c.label);
    Registry().UnregisterAllBases();
    const std::wstring base = AddBase(L"Учёт");
    const std::wstring standIn = InstallStandin();
    ASSERT_NO_FATAL_FAILURE(RunOne(L"ТипДействия=2\r\nПутьДоПриложения=" + standIn +
                                   L"\r\nПараметрыЗапуска=\" enterprise /d\"" + base +
                                   L"\"\"\r\nОжидатьОкончания=1\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return HasLogLine(tree_, L"Ожидание завершения"); }));
    const HWND application = WaitForWindow(L"1С:Предприятие - Учёт");
    ASSERT_NE(application, nullptr);
    if (c.endBy == EndBy::Quit) {
      ASSERT_TRUE(PostThreadMessageW(GetWindowThreadProcessId(run_, nullptr), WM_QUIT, 0, 0));
    } else {
      ASSERT_TRUE(PostMessageW(main_, WM_CLOSE, 0, 0));
    }
    EXPECT_TRUE(WaitForProgramExit()) << "программа не завершилась";
    EXPECT_TRUE(HasWindow(L"1С:Предприятие - Учёт"));
  }
}

}  // namespace
}  // namespace vedaris::e2e
