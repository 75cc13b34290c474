// The window wrapper under Wine: which object a window belongs to, and standard controls that
// another procedure subclasses after the library did.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "ui/Ui.h"

namespace vedaris::ui {
namespace {

class WindowBindingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Application::Initialize(GetModuleHandleW(nullptr)); }
  void SetUp() override { form_.Create(FormSpec().Caption(L"Проба").ClientSize(240, 120)); }

  // Another procedure on a control, installed the way the common controls do it.
  static LRESULT CALLBACK Counting(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR counter) {
    if (msg == WM_SETTEXT) ++*reinterpret_cast<int*>(counter);
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }

  static std::wstring TextOf(HWND hwnd) {
    wchar_t text[64] = {};
    GetWindowTextW(hwnd, text, 64);
    return text;
  }

  Form form_;
};

TEST_F(WindowBindingTest, EachWindowLeadsToItsObjectUntilItIsGone) {
  auto button = std::make_unique<Button>();
  button->Create(form_, {8, 8, 75, 25}, L"Кнопка");
  auto panel = std::make_unique<Panel>();
  panel->Create(form_, {8, 40, 100, 40});
  HWND buttonWindow = button->Handle();
  HWND panelWindow = panel->Handle();
  EXPECT_EQ(Window::FromHandle(form_.Handle()), &form_);
  EXPECT_EQ(Window::FromHandle(buttonWindow), button.get());
  EXPECT_EQ(Window::FromHandle(panelWindow), panel.get());
  EXPECT_EQ(Form::FromChild(buttonWindow), &form_);
  HWND foreign = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, form_.Handle(), nullptr,
                                 nullptr, nullptr);
  EXPECT_EQ(Window::FromHandle(foreign), nullptr);
  EXPECT_EQ(Window::FromHandle(nullptr), nullptr);
  DestroyWindow(foreign);

  button.reset();
  panel.reset();
  EXPECT_FALSE(IsWindow(buttonWindow));
  EXPECT_FALSE(IsWindow(panelWindow));
  EXPECT_EQ(Window::FromHandle(buttonWindow), nullptr);
  EXPECT_EQ(Window::FromHandle(panelWindow), nullptr);
}

TEST_F(WindowBindingTest, AControlSubclassedAgainKeepsBothProceduresWhileTheyLive) {
  int calls = 0;
  auto button = std::make_unique<Button>();
  button->Create(form_, {8, 8, 75, 25}, L"Кнопка");
  int clicks = 0;
  button->onClick = [&] { ++clicks; };
  HWND hwnd = button->Handle();
  ASSERT_TRUE(SetWindowSubclass(hwnd, &Counting, 1, reinterpret_cast<DWORD_PTR>(&calls)));

  // Both see the control's messages: ours its clicks, the other its texts.
  SendMessageW(hwnd, BM_CLICK, 0, 0);
  button->SetText(L"Снова");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(TextOf(hwnd), L"Снова");

  // The other procedure leaves first, then ours: nothing is left calling either.
  RemoveWindowSubclass(hwnd, &Counting, 1);
  button->SetText(L"Без подкласса");
  EXPECT_EQ(calls, 1);
  SendMessageW(hwnd, BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 2);
  button.reset();
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowBindingTest, AnObjectGoneBeforeTheOtherProcedureEndsItsControlCleanly) {
  int calls = 0;
  int clicks = 0;
  auto button = std::make_unique<Button>();
  button->Create(form_, {8, 8, 75, 25}, L"Кнопка");
  button->onClick = [&] { ++clicks; };
  HWND hwnd = button->Handle();
  ASSERT_TRUE(SetWindowSubclass(hwnd, &Counting, 1, reinterpret_cast<DWORD_PTR>(&calls)));
  // The object unbinds but cannot take its procedure out from under the other one: the messages
  // of the control's end pass through it to the control's own procedure.
  button.reset();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Window::FromHandle(hwnd), nullptr);
}

}  // namespace
}  // namespace vedaris::ui
