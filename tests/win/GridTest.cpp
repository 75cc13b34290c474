// The grid control under Wine: rows scrolled into view, hits under scrolling, keys, and what an
// outside reader sees.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ui/Grid.h"
#include "ui/Ui.h"

namespace vedaris::ui {
namespace {

class GridTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { Application::Initialize(GetModuleHandleW(nullptr)); }

  void SetUp() override {
    form_.Create(FormSpec().Caption(L"Сетка").ClientSize(300, 17 * 5 + 6));
    grid_.Create(form_, {0, 0, 300, 17 * 5 + 6});
    grid_.SetAlign(Align::Client);
    grid_.SetColumnWidths({100, 50});
    grid_.SetRowHeight(16);  // 17 pixels a row with its line
    grid_.SetFixedRows(1);
    grid_.SetRowCount(101);
    grid_.SetCell(0, 0, L"Наименование");
    grid_.SetCell(1, 0, L"Релиз");
    for (int row = 1; row < 101; ++row) grid_.SetCell(0, row, L"База " + std::to_wstring(row));
    grid_.onClick = [this] { ++clicks_; };
    form_.Show();
  }

  Form form_;
  Grid grid_;
  int clicks_ = 0;
};

TEST_F(GridTest, CurrentRowScrollsIntoViewAndHitsFollowTheScroll) {
  grid_.SetRow(100);
  EXPECT_EQ(grid_.Row(), 100);
  const int top = grid_.TopRow();
  EXPECT_GT(top, 90);
  int column = -1;
  int row = -1;
  ASSERT_TRUE(grid_.CellAt(120, 17 + 3, column, row));  // the first row below the title
  EXPECT_EQ(row, top);
  EXPECT_EQ(column, 1);
  ASSERT_TRUE(grid_.CellAt(5, 3, column, row));  // the title row stays in place
  EXPECT_EQ(row, 0);
  EXPECT_EQ(grid_.CellRect(0, top).y, 17);
  EXPECT_FALSE(grid_.CellAt(200, 20, column, row));  // right of the last column
  EXPECT_EQ(clicks_, 0);                             // setting the row is no click
}

TEST_F(GridTest, KeysMoveTheRowAndReportAClick) {
  const HWND grid = grid_.Handle();
  const struct {
    WPARAM key;
    int row;
  } steps[] = {{VK_DOWN, 2}, {VK_END, 100}, {VK_UP, 99}, {VK_HOME, 1}, {VK_UP, 1}};
  int expectedClicks = 0;
  int before = grid_.Row();
  for (const auto& step : steps) {
    SendMessageW(grid, WM_KEYDOWN, step.key, 0);
    EXPECT_EQ(grid_.Row(), step.row) << step.key;
    if (grid_.Row() != before) ++expectedClicks;
    before = grid_.Row();
  }
  EXPECT_EQ(clicks_, expectedClicks);  // no click for a key that moved nothing
  EXPECT_EQ(grid_.TopRow(), 1);
}

TEST_F(GridTest, OutsideReadersSeeCellsAndRow) {
  const HWND grid = grid_.Handle();
  std::wstring text(4096, L'\0');
  text.resize(SendMessageW(grid, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  const std::wstring head = L"Наименование\tРелиз\nБаза 1\t\nБаза 2\t\n";
  const std::wstring tail = L"\nБаза 100\t";
  ASSERT_GT(text.size(), head.size() + tail.size());
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  SendMessageW(grid, RegisterWindowMessageW(L"Vedaris.Grid.SelectRow"), 7, 0);
  EXPECT_EQ(SendMessageW(grid, RegisterWindowMessageW(L"Vedaris.Grid.Row"), 0, 0), 7);
  EXPECT_EQ(clicks_, 1);
}

// In its other reading mode the grid gives what its last painting wrote: every text a cell's
// drawer wrote, rows out of view empty; the cells' own texts come back afterwards.
TEST_F(GridTest, OutsideReadersSeeWhatWasPainted) {
  grid_.onDrawCell = [](const DrawCellArgs& args) {
    Grid::DrawCellText(args, args.rect.left, args.rect.top, L"r" + std::to_wstring(args.row));
    if (args.row == 2 && args.column == 0) Grid::DrawCellText(args, args.rect.left, 0, L"ещё");
  };
  const HWND grid = grid_.Handle();
  InvalidateRect(grid, nullptr, FALSE);
  UpdateWindow(grid);
  auto read = [&] {
    std::wstring text(8192, L'\0');
    text.resize(SendMessageW(grid, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    return text;
  };
  const UINT shownMessage = RegisterWindowMessageW(L"Vedaris.Grid.ShownText");
  EXPECT_EQ(SendMessageW(grid, shownMessage, 1, 0), 0);
  const std::wstring shown = read();
  EXPECT_EQ(shown.substr(0, 27), L"r0\tr0\nr1\tr1\nr2\vещё\tr2\nr3\tr3");
  EXPECT_EQ(shown.substr(shown.size() - 2), L"\n\t") << "row 100 is out of view";
  EXPECT_EQ(SendMessageW(grid, shownMessage, 0, 0), 1);
  EXPECT_EQ(read().substr(0, 13), L"Наименование\t");
}

}  // namespace
}  // namespace vedaris::ui
