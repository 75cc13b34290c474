// The execution window of the real program: each run command opens it over the hidden main
// window, a list of actions without steps runs to "Выполнение завершено", and each way of closing
// it after the run brings the main window back.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "app/win/MainCommands.h"
#include "driver/Driver.h"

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

  HWND main_ = nullptr;
  HWND list_ = nullptr;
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
    if (c.selected >= 0) ASSERT_TRUE(ClickListItem(list_, c.selected));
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

}  // namespace
}  // namespace vedaris::e2e
