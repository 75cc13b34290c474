// The form library under Wine: the modal loop, dialog keys, commands, the report of unhandled
// errors, close queries and the check list's keyboard toggle. Each test posts the user's input
// before it enters ShowModal, so the loop itself delivers it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Error.h"
#include "ui/Ui.h"

namespace vedaris::ui {
namespace {

constexpr WORD kCmdProbe = 101;

class FormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Application::Initialize(GetModuleHandleW(nullptr)); }

  void SetUp() override {
    Application::SetErrorReport([this](const std::wstring& text) { reports_.push_back(text); });
    owner_.Create(
        FormSpec().Caption(L"Владелец").ClientSize(200, 100).Position(FormPosition::ScreenCenter));
    owner_.Show();
    form_.Create(FormSpec()
                     .Caption(L"Проба")
                     .ClientSize(240, 120)
                     .Border(BorderStyle::Dialog)
                     .Font(L"Tahoma", 11),
                 &owner_);
    Ok.Create(form_, {70, 88, 75, 25}, L"OK");
    Ok.SetModalResult(kModalOk);
    Cancel.Create(form_, {155, 88, 75, 25}, L"Отмена");
    Cancel.SetModalResult(kModalCancel);
    form_.SetDefaultButton(&Ok);
    form_.SetCancelButton(&Cancel);
  }

  void TearDown() override { Application::SetErrorReport(nullptr); }

  // A loop that never ends would hang the suite: after a long while the guard ends it with
  // kModalAbort, which no test expects.
  int ShowModalGuarded() {
    guarded_ = &form_;
    UINT_PTR abortTimer = SetTimer(nullptr, 0, 20000, AbortGuarded);
    int result = form_.ShowModal();
    KillTimer(nullptr, abortTimer);
    guarded_ = nullptr;
    return result;
  }

  // A timer procedure, in the system's calling convention (a lambda has the compiler's).
  static void CALLBACK AbortGuarded(HWND, UINT, UINT_PTR, DWORD) {
    if (guarded_) guarded_->SetModalResult(kModalAbort);
  }

  static void PostKey(HWND target, UINT key) {
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  }

  inline static Form* guarded_ = nullptr;
  std::vector<std::wstring> reports_;
  Form owner_;
  Form form_;
  Button Ok;
  Button Cancel;
};

TEST_F(FormTest, ModalLoopReturnsTheResultOfTheButtonAndRestoresTheOwner) {
  bool ownerEnabledDuringLoop = true;
  Button probe;
  probe.Create(form_, {8, 8, 75, 25}, L"Проба");
  probe.onClick = [&] {
    ownerEnabledDuringLoop = IsWindowEnabled(owner_.Handle()) != FALSE;
    form_.SetModalResult(kModalYes);
  };
  PostMessageW(probe.Handle(), BM_CLICK, 0, 0);

  EXPECT_EQ(ShowModalGuarded(), kModalYes);
  EXPECT_FALSE(ownerEnabledDuringLoop);
  EXPECT_TRUE(IsWindowEnabled(owner_.Handle()));
  EXPECT_FALSE(IsWindowVisible(form_.Handle()));
  EXPECT_FALSE(form_.IsModal());
}

TEST_F(FormTest, EnterAndEscPressTheDefaultAndCancelButtons) {
  struct Case {
    UINT key;
    int expected;
  };
  for (Case c : {Case{VK_RETURN, kModalOk}, Case{VK_ESCAPE, kModalCancel}}) {
    CheckBox box;
    box.Create(form_, {8, 8, 120, 17}, L"Флажок");
    // The keys go to the focused check box; the dialog keys reach the buttons from it.
    form_.onActivate = [&] {
      box.SetFocus();
      PostKey(box.Handle(), c.key);
    };
    EXPECT_EQ(ShowModalGuarded(), c.expected) << "key " << c.key;
    EXPECT_FALSE(box.Checked());
  }
}

TEST_F(FormTest, DisabledCommandDoesNothingWhicheverWayItIsInvoked) {
  int runs = 0;
  Command probe(kCmdProbe);
  probe.Setup(L"Проба", L"Подсказка", 0, Ctrl('P'), false);
  probe.onExecute = [&](Command&) { ++runs; };
  form_.AddCommand(probe);
  ImageList images;
  images.Add(std::vector<std::uint32_t>(16 * 16, 0xFF336699u));
  Button button;
  button.Create(form_, {8, 8, 75, 25}, L"");
  button.SetCommand(probe);
  SpeedButton speed;
  speed.Create(form_, {90, 8, 30, 22});
  speed.SetImage(&images, 0);
  speed.SetCommand(probe);
  ToolBar bar;
  bar.Create(form_, {0, 40, 240, 30}, &images);
  bar.AddButton(probe);
  MainMenu menu;
  menu.SetImages(&images);
  menu.AddItem(menu.AddPopup(L"&Меню"), probe);
  form_.SetMenu(menu);

  // Every way in: the command itself, a click on each bound control, the menu's WM_COMMAND.
  auto invokeAll = [&] {
    probe.Execute();
    button.Click();
    PostMessageW(button.Handle(), BM_CLICK, 0, 0);
    PostMessageW(speed.Handle(), BM_CLICK, 0, 0);
    PostMessageW(form_.Handle(), WM_COMMAND, MAKEWPARAM(kCmdProbe, 0), 0);  // menu item
    PostMessageW(form_.Handle(), WM_COMMAND, MAKEWPARAM(kCmdProbe, 1), 0);  // accelerator
    PostMessageW(form_.Handle(), WM_COMMAND, kCmdProbe, reinterpret_cast<LPARAM>(bar.Handle()));
    PostMessageW(Ok.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(ShowModalGuarded(), kModalOk);
  };

  invokeAll();
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(button.Enabled());
  EXPECT_FALSE(speed.Enabled());
  EXPECT_FALSE(bar.ButtonEnabled(kCmdProbe));
  EXPECT_FALSE(menu.ItemEnabled(kCmdProbe));
  EXPECT_EQ(button.Text(), L"Проба");
  EXPECT_NE(form_.Accelerators(), nullptr);

  probe.SetEnabled(true);
  EXPECT_TRUE(button.Enabled());
  EXPECT_TRUE(speed.Enabled());
  EXPECT_TRUE(bar.ButtonEnabled(kCmdProbe));
  EXPECT_TRUE(menu.ItemEnabled(kCmdProbe));
  invokeAll();
  EXPECT_EQ(runs, 7);
}

TEST_F(FormTest, ErrorInAHandlerIsReportedAndTheLoopGoesOn) {
  Button failing;
  failing.Create(form_, {8, 8, 75, 25}, L"Сбой");
  failing.onClick = [] {
    throw vedaris::FileError(L"Не удалось записать файл C:\\a.ini", L"C:\\a.ini");
  };
  PostMessageW(failing.Handle(), BM_CLICK, 0, 0);
  PostMessageW(failing.Handle(), BM_CLICK, 0, 0);
  PostMessageW(Ok.Handle(), BM_CLICK, 0, 0);

  EXPECT_EQ(ShowModalGuarded(), kModalOk);
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[0], L"Не удалось записать файл C:\\a.ini");
}

TEST_F(FormTest, CloseQueryCanKeepTheFormOpen) {
  int asked = 0;
  form_.onCloseQuery = [&] { return ++asked >= 2; };
  PostMessageW(form_.Handle(), WM_CLOSE, 0, 0);
  PostMessageW(form_.Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(ShowModalGuarded(), kModalCancel);
  EXPECT_EQ(asked, 2);
}

TEST_F(FormTest, CheckListTogglesTheSelectedRowBySpaceAndShowsTheMarkToOutsideReaders) {
  CheckList list;
  list.Create(form_, {8, 8, 150, 70});
  list.Add(L"Первое", 10);
  list.Add(L"Второе", 20, true);
  std::vector<int> toggled;
  list.onClickCheck = [&](int index) { toggled.push_back(index); };
  list.SetFocus();
  list.SetSelected(0);
  PostKey(list.Handle(), VK_SPACE);
  PostMessageW(Ok.Handle(), BM_CLICK, 0, 0);

  EXPECT_EQ(ShowModalGuarded(), kModalOk);
  EXPECT_EQ(toggled, std::vector<int>{0});
  EXPECT_TRUE(list.Checked(0));
  EXPECT_EQ(list.Selected(), 0);
  EXPECT_EQ(SendMessageW(list.Handle(), LB_GETITEMDATA, 0, 0), 1);
  EXPECT_EQ(SendMessageW(list.Handle(), LB_GETITEMDATA, 1, 0), 1);

  list.Move(1, 0);
  EXPECT_EQ(list.ItemText(0), L"Второе");
  EXPECT_EQ(list.Data(0), 20u);
  wchar_t text[32] = {};
  SendMessageW(list.Handle(), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"Первое");
}

TEST_F(FormTest, StatusBarHandsItsOwnerDrawnPanelToThePainter) {
  StatusBar bar;
  bar.Create(form_, 19);
  bar.SetPanels({100, 50});
  bar.SetPanelOwnerDrawn(0, true);
  bar.SetPanelText(1, L"Ожидание...");
  std::vector<int> painted;
  RECT panel0{};
  bar.onDrawPanel = [&](HDC, int panel, const RECT& rect) {
    painted.push_back(panel);
    if (panel == 0) panel0 = rect;
  };
  form_.onActivate = [&] {
    RedrawWindow(bar.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    form_.SetModalResult(kModalOk);
  };
  EXPECT_EQ(ShowModalGuarded(), kModalOk);
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.front(), 0);  // only the owner-drawn panel comes to the painter
  EXPECT_EQ(std::count(painted.begin(), painted.end(), 1), 0);
  RECT expected = bar.PanelRect(0);
  EXPECT_EQ(panel0.left, expected.left);
  EXPECT_EQ(panel0.right, expected.right);
  EXPECT_EQ(bar.PanelText(1), L"Ожидание...");
  EXPECT_EQ(bar.Bounds().height, 19);
  EXPECT_EQ(bar.Bounds().Bottom(), form_.ClientHeight());  // placed at the bottom
}

TEST(ErrorReport, TextOfEachKindOfError) {
  struct Case {
    std::exception_ptr error;
    std::wstring text;
  };
  const Case cases[] = {
      {std::make_exception_ptr(vedaris::Error(L"Файл не найден")), L"Файл не найден"},
      {std::make_exception_ptr(vedaris::FileError(L"Нет доступа к C:\a.ini", L"C:\a.ini")),
       L"Нет доступа к C:\a.ini"},
      {std::make_exception_ptr(std::runtime_error("boom")), L"Внутренняя ошибка программы: boom"},
      {std::make_exception_ptr(std::bad_alloc()), L"Недостаточно памяти"},
      {std::make_exception_ptr(42), L"Неизвестная ошибка"},
  };
  for (const Case& c : cases) EXPECT_EQ(Application::ExceptionText(c.error), c.text);
}

TEST(ShortcutText, AsMenusShowIt) {
  struct Case {
    Shortcut shortcut;
    const wchar_t* text;
  };
  for (const Case& c :
       {Case{Ctrl('N'), L"Ctrl+N"}, Case{CtrlShift(VK_F5), L"Ctrl+Shift+F5"},
        Case{Key(VK_INSERT), L"Ins"}, Case{Key(VK_DELETE), L"Del"},
        Case{Ctrl(VK_RETURN), L"Ctrl+Enter"}, Case{Key(VK_F5), L"F5"}, Case{Shortcut{}, L""}})
    EXPECT_EQ(c.shortcut.Text(), c.text);
}

}  // namespace
}  // namespace vedaris::ui
