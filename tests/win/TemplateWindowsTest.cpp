// The template picker and the filter editor under Wine. Each test posts the user's input before it
// enters ShowModal, so the modal loop itself delivers it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "templates/Expander.h"
#include "templates/win/TForm5.h"
#include "templates/win/TForm9.h"
#include "ui/Ui.h"

namespace vedaris {
namespace {

class FixedClock : public Clock {
 public:
  LocalDateTime Now() override { return {2024, 3, 5, 9, 7, 3}; }
};

struct ChildSearch {
  const wchar_t* className;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
  auto* s = reinterpret_cast<ChildSearch*>(param);
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (lstrcmpiW(name, s->className) == 0) s->found.push_back(hwnd);
  return TRUE;
}

std::vector<HWND> Children(HWND parent, const wchar_t* className) {
  ChildSearch search{className, {}};
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[1024] = {};
  GetWindowTextW(hwnd, buffer, 1024);
  return buffer;
}

void PostKey(HWND target, UINT key) {
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

// A loop that never ends would hang the suite: after a long while the guard ends it with
// kModalAbort, which no test expects.
ui::Form* guarded = nullptr;

void CALLBACK AbortGuarded(HWND, UINT, UINT_PTR, DWORD) {
  if (guarded) guarded->SetModalResult(ui::kModalAbort);
}

int ShowModalGuarded(ui::Form& form) {
  guarded = &form;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20000, AbortGuarded);
  const int result = form.ShowModal();
  KillTimer(nullptr, timer);
  guarded = nullptr;
  return result;
}

class TemplateWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::Application::Initialize(GetModuleHandleW(nullptr)); }
  TemplateWindowsTest() { services_.clock = &clock_; }

  FixedClock clock_;
  ExpanderServices services_;
  TemplateMemory memory_;
  Expander expander_{memory_, services_};
};

TEST_F(TemplateWindowsTest, PickerOpensOnTheFirstItemAndDescribesTheSelectedOne) {
  TForm5 picker(nullptr, expander_);
  const HWND list = Children(picker.Handle(), L"ListBox").at(0);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 16);
  EXPECT_EQ(picker.SelectedItem(), 0);

  auto description = [&] {
    for (HWND label : Children(picker.Handle(), L"Static")) {
      const std::wstring text = TextOf(label);
      if (text.rfind(L"Выводится", 0) == 0 || text.rfind(L"Возвращает", 0) == 0) return text;
    }
    return std::wstring();
  };
  EXPECT_EQ(description(),
            L"Выводится диалог выбора каталога. Если диалог уже выводился, то будет открыт "
            L"последний выбранный путь");

  // The selection changes as the user moves it: the date item shows the clock's date.
  SendMessageW(list, LB_SETCURSEL, 4, 0);
  SendMessageW(picker.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
  const std::wstring date = description();
  EXPECT_EQ(date.rfind(L"Возвращает текущую дату в формате ГГГГММДД", 0), 0u) << date;
  EXPECT_EQ(date.substr(date.size() - 8), L"20240305");
}

TEST_F(TemplateWindowsTest, PickerClosesWithOkOnADoubleClickAndCancelsOnEsc) {
  {
    TForm5 picker(nullptr, expander_);
    const HWND list = Children(picker.Handle(), L"ListBox").at(0);
    SendMessageW(list, LB_SETCURSEL, 7, 0);
    PostMessageW(picker.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(ShowModalGuarded(picker), ui::kModalOk);
    EXPECT_EQ(picker.TemplateForItem(picker.SelectedItem()), L"%TEMP%");
  }
  {
    TForm5 picker(nullptr, expander_);
    PostKey(Children(picker.Handle(), L"ListBox").at(0), VK_ESCAPE);
    EXPECT_EQ(ShowModalGuarded(picker), ui::kModalCancel);
  }
}

class FilterEditorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::Application::Initialize(GetModuleHandleW(nullptr)); }

  // The grid is the window that holds the cell editor.
  static HWND Grid(ui::Form& form) { return GetParent(Editor(form)); }
  static HWND Editor(ui::Form& form) { return Children(form.Handle(), L"Edit").at(0); }
  static void PostOk(ui::Form& form) {
    for (HWND button : Children(form.Handle(), L"Button"))
      if (TextOf(button) == L"OK") PostMessageW(button, BM_CLICK, 0, 0);
  }
  static void PostChars(HWND target, const std::wstring& text) {
    for (wchar_t c : text) PostMessageW(target, WM_CHAR, c, 1);
  }
};

TEST_F(FilterEditorTest, ShowsOneRowPerPairAndGivesTheSameFilterBack) {
  TForm9 editor(nullptr, L"Text|*.txt|Все|*.*");
  EXPECT_EQ(TextOf(Grid(editor)), L"Описание\tФильтр\nText\t*.txt\nВсе\t*.*");
  PostOk(editor);
  EXPECT_EQ(ShowModalGuarded(editor), ui::kModalOk);
  EXPECT_EQ(editor.GetFilter(), L"Text|*.txt|Все|*.*");
}

TEST_F(FilterEditorTest, EnterKeepsTheTypedCellWithoutClosingTheWindow) {
  TForm9 editor(nullptr, L"Все файлы (*.*)|*.*");
  // Typing on the grid opens the cell editor with the first character; "%" is refused.
  PostChars(Grid(editor), L"Т");
  PostChars(Editor(editor), L"екст%ы");
  PostKey(Editor(editor), VK_RETURN);
  PostKey(Grid(editor), VK_ESCAPE);  // with no cell open, Esc is the window's cancel button
  EXPECT_EQ(ShowModalGuarded(editor), ui::kModalCancel);
  EXPECT_EQ(editor.GetFilter(), L"Тексты|*.*");
  EXPECT_EQ(TextOf(Grid(editor)), L"Описание\tФильтр\nТексты\t*.*");
}

TEST_F(FilterEditorTest, OkKeepsACellThatIsStillBeingEdited) {
  TForm9 editor(nullptr, L"Все файлы (*.*)|*.*");
  PostKey(Grid(editor), VK_RIGHT);
  PostKey(Grid(editor), VK_F2);
  PostChars(Editor(editor), L";*.md");
  PostOk(editor);
  EXPECT_EQ(ShowModalGuarded(editor), ui::kModalOk);
  EXPECT_EQ(editor.GetFilter(), L"Все файлы (*.*)|*.*;*.md");
}

TEST_F(FilterEditorTest, EmptyFilterLeavesOneRowThatCannotBeTypedInto) {
  TForm9 editor(nullptr, L"");
  PostChars(Grid(editor), L"abc");
  PostKey(Grid(editor), VK_ESCAPE);
  EXPECT_EQ(ShowModalGuarded(editor), ui::kModalCancel);
  EXPECT_FALSE(IsWindowVisible(Editor(editor)));
  EXPECT_EQ(TextOf(Grid(editor)), L"Описание\tФильтр\n\t");
  EXPECT_EQ(editor.GetFilter(), L"");
}

}  // namespace
}  // namespace vedaris
