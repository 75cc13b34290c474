// The selection window made at the program's start does not read the registered bases there: it
// reads them at the first use of its list, or by itself once the message queue has nothing else
// to do. Either way the list, the grid and the registry's state are what they would have been.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>

#include "bases/win/TForm6.h"
#include "bases/win/WindowBaseSelection.h"
#include "platform/MemoryRegistry.h"
#include "ui/Ui.h"

namespace vedaris {
namespace {

constexpr wchar_t kRoot[] = L"C:\\vedaris-start-bases\\";

class SelectionWindowStartTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ui::Application::Initialize(GetModuleHandleW(nullptr)); }

  void SetUp() override {
    for (const wchar_t* title : {L"Склад", L"Магазин", L"Филиал"}) Register(title);
    owner_.Create(ui::FormSpec().Caption(L"Ведарис").ClientSize(400, 300));
  }
  void TearDown() override { form_.reset(); }

  void Register(const std::wstring& title) {
    registry_.PutString(RegistryRoot::CurrentUser, kTitlesKey, kRoot + title + L"\\", title);
  }
  void Create() { form_ = std::make_unique<TForm6>(&owner_, registry_); }

  // What the program's list holds, looked at without going through the window.
  int ListedBases() const { return ProgramBaseList().Count(); }

  // Serves the queue until the list is read; bounded, so a fault fails instead of hanging.
  void ServeQueueUntilRead() {
    for (int round = 0; round < 300 && ListedBases() == 0; ++round)
      ui::Application::WaitAndProcessMessages(10);
  }

  std::wstring RegistryStateText() {
    HWND status = FindWindowExW(form_->Handle(), nullptr, STATUSCLASSNAMEW, nullptr);
    wchar_t text[256] = {};
    if (status) SendMessageW(status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    return text;
  }

  MemoryRegistry registry_;
  ui::Form owner_;
  std::unique_ptr<TForm6> form_;
};

TEST_F(SelectionWindowStartTest, TheFirstUseOfTheListReadsTheBases) {
  struct Case {
    const char* use;
    std::function<void(TForm6&)> check;
  };
  const Case cases[] = {
      {"the grid's rows", [](TForm6& form) { EXPECT_EQ(form.Grid().RowCount(), 4); }},
      {"the grid's cells", [](TForm6& form) { EXPECT_EQ(form.ListGrid().Cell(0, 1), L"Магазин"); }},
      {"a base's title",
       [](TForm6& form) {
         EXPECT_EQ(form.BaseTitle(std::wstring(kRoot) + L"Филиал\\"), L"Филиал");
       }},
      {"the templates' list of bases",
       [](TForm6& form) {
         EXPECT_EQ(WindowBaseSelection([&form] { return &form; }).Bases().size(), 3u);
       }},
      {"a command",
       [](TForm6& form) {
         form.ExecuteCommand(TForm6::kCmdMarkAll);
         EXPECT_EQ(form.Bases().Count(), 3);
       }},
      {"showing the window",
       [](TForm6& form) {
         form.Show();
         form.Hide();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use);
    Create();
    ASSERT_EQ(ListedBases(), 0) << "read at creation";
    c.check(*form_);
    EXPECT_EQ(ListedBases(), 3);
    EXPECT_EQ(RegistryStateText(), L"");
    form_.reset();
  }
}

TEST_F(SelectionWindowStartTest, AnIdleQueueReadsTheBasesOnce) {
  Create();
  ServeQueueUntilRead();
  EXPECT_EQ(ListedBases(), 3);
  // Read once: a base registered since then waits for the window's own refresh.
  Register(L"Архив");
  for (int round = 0; round < 5; ++round) ui::Application::WaitAndProcessMessages(10);
  EXPECT_EQ(ListedBases(), 3);
  EXPECT_EQ(form_->Grid().RowCount(), 4);
  form_->Show();
  EXPECT_EQ(ListedBases(), 4);
  form_->Hide();
}

TEST_F(SelectionWindowStartTest, ARegistryThatCannotBeOpenedIsShownAsAtCreation) {
  registry_.FailOpen(true);
  Create();
  for (int round = 0; round < 300 && RegistryStateText().empty(); ++round)
    ui::Application::WaitAndProcessMessages(10);
  EXPECT_EQ(RegistryStateText(), kRegistryAccessError);
  EXPECT_EQ(form_->Bases().Count(), 0);
}

}  // namespace
}  // namespace vedaris
