// The selection window under Wine over an in-memory registry and base folders with synthetic
// 1cv7.md files: what its creation and its read command show, and the mouse on its grid.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bases/win/TForm6.h"
#include "platform/MemoryRegistry.h"
#include "tools/fixtures/MdFixture.h"
#include "ui/Ui.h"

namespace vedaris {
namespace {

class SelectBaseTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ui::Application::Initialize(GetModuleHandleW(nullptr)); }

  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root_ = std::wstring(temp) + L"vedaris-selectbase\\";
    std::filesystem::remove_all(root_);
    Base(L"Магазин", L"Торговля", L"4.12");
    Base(L"Филиал", L"Торговля", L"4.11");
    Base(L"Склад", L"Склад", L"1.0");
    fixtures::MdFile noMarker;
    noMarker.metadataText = "{{\"TaskItem\"}}";
    fixtures::MakeBaseFolder(std::filesystem::path(root_ + L"Пустая"), noMarker);
    Register(L"Пустая", L"Пустая");
    Register(L"Нет файла", L"Нет файла");
    owner_.Create(ui::FormSpec().Caption(L"Ведарис").ClientSize(700, 520));
    owner_.Show();
    form_ = std::make_unique<TForm6>(&owner_, registry_);
  }

  void TearDown() override {
    form_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  void Register(const std::wstring& folder, const std::wstring& title) {
    registry_.PutString(RegistryRoot::CurrentUser, kTitlesKey, root_ + folder + L"\\", title);
  }
  void Base(const std::wstring& title, const std::wstring& cfg, const std::wstring& release) {
    fixtures::MdFile md;
    md.cfgName = cfg;
    md.release = release;
    fixtures::MakeBaseFolder(std::filesystem::path(root_ + title), md);
    Register(title, title);
  }

  // The grid as its text: the first cell of each row.
  std::vector<std::wstring> FirstCells() {
    ui::Grid& grid = form_->ListGrid();
    std::vector<std::wstring> cells;
    for (int row = 0; row < grid.RowCount(); ++row) cells.push_back(grid.Cell(0, row));
    return cells;
  }
  int RowOf(const std::wstring& title) {
    ui::Grid& grid = form_->ListGrid();
    for (int row = 1; row < grid.RowCount(); ++row)
      if (grid.Cell(0, row) == title) return row;
    return -1;
  }
  void Press(int x, int y, UINT message = WM_LBUTTONDOWN) {
    HWND grid = form_->ListGrid().Handle();
    SendMessageW(grid, message, MK_LBUTTON, MAKELPARAM(ui::Scale(x), ui::Scale(y)));
    SendMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(ui::Scale(x), ui::Scale(y)));
  }
  // Keeps the window on screen for a look (VEDARIS_SHOW_MS), e.g. for a screenshot.
  void Linger() {
    const char* ms = std::getenv("VEDARIS_SHOW_MS");
    if (!ms) return;
    const DWORD until = GetTickCount() + static_cast<DWORD>(std::atoi(ms));
    while (GetTickCount() < until) ui::Application::WaitAndProcessMessages(50);
  }

  std::wstring root_;
  MemoryRegistry registry_;
  ui::Form owner_;
  std::unique_ptr<TForm6> form_;
};

TEST_F(SelectBaseTest, ReadingAllBasesGroupsThemByConfiguration) {
  EXPECT_EQ(Form6, form_.get());
  // Before reading: every base at the top, in title order, no headings.
  EXPECT_EQ(FirstCells(), (std::vector<std::wstring>{L"Наименование", L"Магазин", L"Нет файла",
                                                     L"Пустая", L"Склад", L"Филиал"}));
  form_->SetMode(SelectMode::SeveralBases);
  form_->SetUpdateConfiguration(L"Торговля", L"4.12", root_ + L"new\\1cv7.md");
  form_->Show();
  ASSERT_TRUE(form_->ExecuteCommand(TForm6::kCmdReadAll));
  EXPECT_EQ(FirstCells(),
            (std::vector<std::wstring>{L"Наименование", L"Нет файла", L"Базовая", L"Пустая",
                                       L"Склад", L"Склад", L"Торговля", L"Магазин", L"Филиал"}));
  EXPECT_EQ(form_->ListGrid().Cell(1, RowOf(L"Филиал")), L"4.11");
  const RBase& missing = *form_->Grid().Rows()[RowOf(L"Нет файла")].base;
  EXPECT_FALSE(missing.HasMd);
  EXPECT_EQ(form_->Grid().Rows()[RowOf(L"Филиал")].base->ReleaseNo, 411);
  Linger();
  form_->Hide();
}

TEST_F(SelectBaseTest, ClickInTheMarkBoxTogglesTheMark) {
  form_->SetMode(SelectMode::SeveralBases);
  form_->Show();
  const int row = RowOf(L"Склад");
  const int top = form_->ListGrid().CellRect(0, row).y;
  RBase& base = *form_->Grid().Rows()[row].base;

  Press(20, top + 5);  // on the title: the row becomes current, the mark stays
  EXPECT_EQ(form_->ListGrid().Row(), row);
  EXPECT_FALSE(base.Marked);
  Press(5, top + 5);  // in the box
  EXPECT_TRUE(base.Marked);
  SendMessageW(form_->ListGrid().Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(form_->ListGrid().Row(), row + 1);
  EXPECT_TRUE(base.Marked);
  EXPECT_EQ(form_->MarkedBases(), std::vector<RBase*>{&base});
  form_->Hide();
}

TEST_F(SelectBaseTest, DoubleClickOnABaseInBrowseModeClosesTheWindow) {
  form_->SetMode(SelectMode::Browse);
  const int row = RowOf(L"Склад");
  const int top = form_->ListGrid().CellRect(0, row).y;
  const HWND grid = form_->ListGrid().Handle();
  PostMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ui::Scale(40), ui::Scale(top + 5)));
  PostMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(ui::Scale(40), ui::Scale(top + 5)));
  PostMessageW(grid, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(ui::Scale(40), ui::Scale(top + 5)));
  EXPECT_EQ(form_->ShowModal(), ui::kModalOk);
  EXPECT_EQ(form_->CurrentBase()->Path, root_ + L"Склад\\");
}

TEST_F(SelectBaseTest, ShowingRefreshesTheListAndKeepsTheCurrentBase) {
  form_->SelectBase(form_->Grid().Rows()[RowOf(L"Склад")].base);
  registry_.RemoveValue(RegistryRoot::CurrentUser, kTitlesKey, root_ + L"Магазин\\");
  Register(L"Новая", L"Архив");
  form_->Show();
  EXPECT_EQ(FirstCells(), (std::vector<std::wstring>{L"Наименование", L"Архив", L"Нет файла",
                                                     L"Пустая", L"Склад", L"Филиал"}));
  EXPECT_EQ(form_->ListGrid().Row(), RowOf(L"Склад"));
  form_->Hide();
}

TEST_F(SelectBaseTest, TitlesStandInTheOrderOfTheUsersLocale) {
  Register(L"Ёлка", L"Ёлка");
  Register(L"Яблоко", L"Яблоко");
  Register(L"Архив", L"_Архив");
  Register(L"Елка", L"Елка");
  form_->Show();
  EXPECT_EQ(FirstCells(), (std::vector<std::wstring>{L"Наименование", L"_Архив", L"Елка", L"Ёлка",
                                                     L"Магазин", L"Нет файла", L"Пустая", L"Склад",
                                                     L"Филиал", L"Яблоко"}));
  form_->Hide();
}

}  // namespace
}  // namespace vedaris

namespace vedaris {
namespace {

// Answers the dialogs that a command opens inside its own modal loop: a thread timer runs the
// steps one after the other, each when its window has come up.
class DialogScript {
 public:
  using Step = std::function<bool()>;  // true when done; false: try again at the next tick
  explicit DialogScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 50, &DialogScript::Tick);
  }
  ~DialogScript() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  bool Finished() const { return next_ == steps_.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    DialogScript* script = current_;
    if (!script || script->Finished()) return;
    if (++script->ticks_ > 400) {  // give up after a long while rather than hang the suite
      script->next_ = script->steps_.size();
      return;
    }
    if (script->steps_[script->next_]()) ++script->next_;
  }

  static inline DialogScript* current_ = nullptr;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int ticks_ = 0;
  UINT_PTR timer_ = 0;
};

HWND Dialog(const wchar_t* title) {
  HWND window = FindWindowW(nullptr, title);
  return window && IsWindowVisible(window) ? window : nullptr;
}

HWND ChildByClass(HWND parent, const wchar_t* className, int index) {
  HWND child = nullptr;
  for (int i = 0; i <= index; ++i) child = FindWindowExW(parent, child, className, nullptr);
  return child;
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

void ClickButton(HWND parent, const wchar_t* caption) {
  if (HWND button = FindWindowExW(parent, nullptr, L"Button", caption))
    SendMessageW(button, BM_CLICK, 0, 0);
}

constexpr wchar_t kRegistration[] = L"Регистрация информационной базы";

TEST_F(SelectBaseTest, RegisteringReopensOnATakenPathAndAddsTheTrailingBackslash) {
  form_->SelectBase(form_->Grid().Rows()[RowOf(L"Склад")].base);
  std::wstring proposedTitle, proposedPath;
  bool focusOnPath = false;
  DialogScript script({
      [&] {  // the proposal: a free default title and the selected base's path
        HWND dialog = Dialog(kRegistration);
        if (!dialog) return false;
        proposedTitle = TextOf(ChildByClass(dialog, L"Edit", 0));
        proposedPath = TextOf(ChildByClass(dialog, L"Edit", 1));
        ClickButton(dialog, L"OK");
        return true;
      },
      [&] {  // that path is taken: the dialog is back with the focus on the path
        HWND dialog = Dialog(kRegistration);
        if (!dialog) return false;
        HWND path = ChildByClass(dialog, L"Edit", 1);
        focusOnPath = GetFocus() == path;
        SetWindowTextW(path, L"D:\\Bases\\Shop");
        ClickButton(dialog, L"OK");
        return true;
      },
  });
  ASSERT_TRUE(form_->ExecuteCommand(TForm6::kCmdAdd));
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(proposedTitle, L"Информационная База #1");
  EXPECT_EQ(proposedPath, root_ + L"Склад\\");
  EXPECT_TRUE(focusOnPath);
  EXPECT_EQ(registry_.StringValue(RegistryRoot::CurrentUser, kTitlesKey, L"D:\\Bases\\Shop\\"),
            L"Информационная База #1");
  EXPECT_GE(RowOf(L"Информационная База #1"), 1);
}

TEST_F(SelectBaseTest, DeletingAsksAndRemovesTheBase) {
  form_->SelectBase(form_->Grid().Rows()[RowOf(L"Склад")].base);
  std::wstring question;
  DialogScript script({[&] {
    HWND box = Dialog(L"Удаление");
    if (!box) return false;
    question = TextOf(GetDlgItem(box, 0xFFFF));  // the message box's text
    SendMessageW(box, WM_COMMAND, IDYES, 0);
    return true;
  }});
  ASSERT_TRUE(form_->ExecuteCommand(TForm6::kCmdDelete));
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(question, L"Удалить \"Склад\"?");
  EXPECT_EQ(registry_.StringValue(RegistryRoot::CurrentUser, kTitlesKey, root_ + L"Склад\\"),
            std::nullopt);
  EXPECT_EQ(RowOf(L"Склад"), -1);
}

}  // namespace
}  // namespace vedaris
