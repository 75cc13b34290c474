/*
 * Holds the cell texts, the current row and the scroll position, and turns window messages into
 * changes of them and into painting. The setters and input handlers bring values into range,
 * refresh the scroll bar where it is affected and invalidate the window; drawing waits for
 * WM_PAINT. Two rules let the painting index without checks: fixedRows_ <= row_ < RowCount(), and
 * each row of cells_ has as many entries as widths_. Sizes are stored in logical pixels and scaled
 * at use, so the geometry helpers compute in device pixels. Each painting also records the texts
 * drawn, which WM_GETTEXT can report instead of the stored ones.
 */
#include "ui/Grid.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/Application.h"
#include "ui/Handles.h"

namespace vedaris::ui {

namespace {

constexpr int kLine = 1;  // device pixels between cells

// Windows gives the same number to every process that registers the same string in a session, so
// an outside reader can send these messages. The numbers are known only at run time, which is why
// OnMessage tests them with if and not as case labels.
UINT RowMessage() {
  static const UINT message = RegisterWindowMessageW(L"Vedaris.Grid.Row");
  return message;
}
UINT SelectRowMessage() {
  static const UINT message = RegisterWindowMessageW(L"Vedaris.Grid.SelectRow");
  return message;
}
UINT ShownTextMessage() {
  static const UINT message = RegisterWindowMessageW(L"Vedaris.Grid.ShownText");
  return message;
}

// Cell returns a reference, so an index out of range needs a string that outlives the call.
const std::wstring kNoText;

}  // namespace

void Grid::Create(Window& parent, Rect bounds) {
  CreateOwn(&parent, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS,
            WS_EX_CLIENTEDGE, L"", bounds);
  // Setters may run before the window exists and then skip the scroll bar, so it gets its first
  // range here.
  UpdateScrollBar();
}

void Grid::SetColumnWidths(std::vector<int> widths) {
  if (widths.empty()) widths.push_back(64);
  widths_ = std::move(widths);
  // Keeps the rows as long as widths_. Fewer columns drop the texts of the removed ones; added
  // columns start empty.
  for (auto& row : cells_) row.resize(widths_.size());
  Repaint();
}

void Grid::SetRowHeight(int height) {
  rowHeight_ = std::max(1, height);
  UpdateScrollBar();
  Repaint();
}

void Grid::SetFixedRows(int count) {
  fixedRows_ = std::max(0, count);
  // A scrolling row must exist before row_ is raised to it. With 2 rows, a count of 3 grows the
  // grid to 4 rows, and row 3 becomes the current one.
  if (RowCount() <= fixedRows_) SetRowCount(fixedRows_ + 1);
  row_ = std::max(row_, fixedRows_);
  topRow_ = std::max(topRow_, fixedRows_);
  UpdateScrollBar();
  Repaint();
}

void Grid::SetRowCount(int count) {
  // Also keeps the std::clamp below valid: its lower bound must not exceed count - 1.
  count = std::max(count, fixedRows_ + 1);
  cells_.resize(count, std::vector<std::wstring>(widths_.size()));
  row_ = std::clamp(row_, fixedRows_, count - 1);
  // Needed besides ScrollTo, which returns early when the top row stays the same although the
  // range has changed.
  UpdateScrollBar();
  ScrollTo(topRow_);
  Repaint();
}

void Grid::SetCell(int column, int row, std::wstring text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return;
  cells_[row][column] = std::move(text);
  Repaint();
}

const std::wstring& Grid::Cell(int column, int row) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return kNoText;
  return cells_[row][column];
}

void Grid::SetRow(int row) {
  row_ = std::clamp(row, fixedRows_, RowCount() - 1);
  // Scrolls no further than needed. With rows 1 to 10 in view, choosing row 15 calls ScrollTo(6),
  // which shows rows 6 to 15; a row above the view becomes the top row.
  const int visible = std::max(1, VisibleRows());
  if (row_ < topRow_)
    ScrollTo(row_);
  else if (row_ >= topRow_ + visible)
    ScrollTo(row_ - visible + 1);
  Repaint();
}

// At scale 1 the default height of 17 gives a step of 18, so a client height of 200 with one fixed
// row holds (200 - 18) / 18 = 10 rows; a partly visible row is not counted. The result is 0 when
// no whole row fits, so callers that page or scroll raise it to 1.
int Grid::VisibleRows() const {
  if (!hwnd_) return 1;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int step = Scale(rowHeight_) + kLine;
  return std::max(0, static_cast<int>(client.bottom - fixedRows_ * step) / step);
}

// Fixed rows ignore the scroll position. The row topRow_ lands directly below them, and later rows
// follow one step apart.
int Grid::RowTop(int row) const {
  const int step = Scale(rowHeight_) + kLine;
  if (row < fixedRows_) return row * step;
  return fixedRows_ * step + (row - topRow_) * step;
}

int Grid::ColumnLeft(int column) const {
  int left = 0;
  for (int c = 0; c < column && c < ColumnCount(); ++c) left += Scale(widths_[c]) + kLine;
  return left;
}

// A line counts as part of the cell to its left or above it. With one fixed row, a step of 18 and
// topRow_ 5, a device y of 40 gives row 5 + (40 - 18) / 18 = 6. When the result is false, column
// and row may already have been overwritten and must not be used.
bool Grid::CellAt(int x, int y, int& column, int& row) const {
  const int dx = Scale(x);
  const int dy = Scale(y);
  if (dx < 0 || dy < 0) return false;
  const int step = Scale(rowHeight_) + kLine;
  const int fixedHeight = fixedRows_ * step;
  row = dy < fixedHeight ? dy / step : topRow_ + (dy - fixedHeight) / step;
  if (row >= RowCount()) return false;
  for (column = 0; column < ColumnCount(); ++column) {
    if (dx < ColumnLeft(column + 1)) return true;
  }
  return false;
}

Rect Grid::CellRect(int column, int row) const {
  const int left = ColumnLeft(column);
  const int top = RowTop(row);
  const int width = column < ColumnCount() ? Scale(widths_[column]) : 0;
  return Rect{Unscale(left), Unscale(top), Unscale(width), rowHeight_};
}

void Grid::Repaint() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

// With these values the furthest position Windows allows is nMax - nPage + 1, which is RowCount()
// minus the visible rows. ScrollTo uses the same limit, so the two must change together.
void Grid::UpdateScrollBar() {
  if (!hwnd_) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = fixedRows_;
  info.nMax = RowCount() - 1;
  info.nPage = static_cast<UINT>(std::max(1, VisibleRows()));
  info.nPos = topRow_;
  SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
}

void Grid::ScrollTo(int topRow) {
  // The last full page: 100 rows with 10 visible stop at top row 90. When all rows fit, the limit
  // is the first scrolling row.
  const int last = std::max(fixedRows_, RowCount() - std::max(1, VisibleRows()));
  const int top = std::clamp(topRow, fixedRows_, last);
  if (top == topRow_) return;
  topRow_ = top;
  UpdateScrollBar();
  Repaint();
}

// Compares the row after SetRow has clamped it, so Up on the first scrolling row or Down on the
// last one does not call onClick.
void Grid::MoveTo(int row) {
  const int before = row_;
  SetRow(row);
  if (row_ != before && onClick) onClick();
}

void Grid::DrawDefault(const DrawCellArgs& args, const std::wstring& text) {
  const int fill = args.fixed ? COLOR_BTNFACE : args.selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
  FillRect(args.dc, &args.rect, GetSysColorBrush(fill));
  SetTextColor(args.dc, GetSysColor(args.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT rect = args.rect;
  rect.left += Scale(2);
  rect.top += Scale(2);
  DrawTextW(args.dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  if (args.shown && !text.empty()) args.shown->push_back(text);
}

// Writes only the glyphs and does not fill the cell behind them. The text is recorded in full,
// even where clipping hides part of it.
void Grid::DrawCellText(const DrawCellArgs& args, int x, int y, const std::wstring& text) {
  ExtTextOutW(args.dc, x, y, ETO_CLIPPED, &args.rect, text.c_str(), static_cast<UINT>(text.size()),
              nullptr);
  if (args.shown && !text.empty()) args.shown->push_back(text);
}

void Grid::Paint(HDC dc, const RECT& client) {
  // Covers the whole client area, since WM_ERASEBKGND leaves it alone and the memory bitmap starts
  // with undefined contents.
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SelectObjectScope font(dc,
                         Font() ? static_cast<HGDIOBJ>(Font()) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  const int height = Scale(rowHeight_);
  BrushHandle lineBrush(CreateSolidBrush(RGB(192, 192, 192)));
  const int width = ColumnLeft(ColumnCount());
  // Must come before the rows are painted, because each cell gets a pointer into this table.
  // Rebuilding it also empties the entries of rows now out of view.
  shown_.assign(cells_.size(), std::vector<std::vector<std::wstring>>(widths_.size()));
  auto paintRow = [&](int row) {
    const int top = RowTop(row);
    // A row that starts inside the client area is painted even if its end is cut off; the first
    // one below it ends the scrolling loop.
    if (top >= client.bottom) return false;
    const bool fixed = row < fixedRows_;
    for (int column = 0; column < ColumnCount(); ++column) {
      const int left = ColumnLeft(column);
      DrawCellArgs args{dc,
                        column,
                        row,
                        RECT{left, top, left + Scale(widths_[column]), top + height},
                        !fixed && row == row_,
                        fixed,
                        &shown_[row][column]};
      {
        // A handler that changes the clipping or the objects of the DC affects only its cell.
        const int saved = SaveDC(dc);
        // Set after SaveDC, so RestoreDC lifts it again. The lines between the cells lie outside
        // this rectangle and could not be drawn otherwise.
        IntersectClipRect(dc, args.rect.left, args.rect.top, args.rect.right, args.rect.bottom);
        if (onDrawCell)
          onDrawCell(args);
        else
          DrawDefault(args, cells_[row][column]);
        RestoreDC(dc, saved);
      }
      // Drawn after the cell's content, so a handler that fills the whole cell does not cover the
      // raised edge.
      if (fixed) {
        RECT edge = args.rect;
        DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
      }
      RECT vertical{args.rect.right, top, args.rect.right + kLine, top + height + kLine};
      FillRect(dc, &vertical, fixed ? GetSysColorBrush(COLOR_BTNSHADOW) : lineBrush.Get());
    }
    RECT horizontal{0, top + height, width, top + height + kLine};
    FillRect(dc, &horizontal, fixed ? GetSysColorBrush(COLOR_BTNSHADOW) : lineBrush.Get());
    return true;
  };
  for (int row = 0; row < fixedRows_ && row < RowCount(); ++row) paintRow(row);
  for (int row = topRow_; row < RowCount(); ++row) {
    if (!paintRow(row)) break;
  }
}

std::wstring Grid::AllText() const {
  std::wstring text;
  for (int row = 0; row < RowCount(); ++row) {
    if (row) text += L'\n';
    for (int column = 0; column < ColumnCount(); ++column) {
      if (column) text += L'\t';
      text += cells_[row][column];
    }
  }
  return text;
}

std::wstring Grid::ShownText() const {
  std::wstring text;
  for (std::size_t row = 0; row < cells_.size(); ++row) {
    if (row) text += L'\n';
    for (std::size_t column = 0; column < widths_.size(); ++column) {
      if (column) text += L'\t';
      // Rows or columns added since the last painting have no record yet. Their separators are
      // still written, so the layout matches AllText.
      if (row >= shown_.size() || column >= shown_[row].size()) continue;
      for (std::size_t i = 0; i < shown_[row][column].size(); ++i) {
        if (i) text += L'\v';
        text += shown_[row][column][i];
      }
    }
  }
  return text;
}

std::optional<LRESULT> Grid::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == RowMessage()) return row_;
  if (msg == ShownTextMessage()) {
    const bool before = readShown_;
    readShown_ = wParam != 0;
    return before ? 1 : 0;
  }
  // Calls onClick even when the row stays the same, as a mouse press does and MoveTo does not.
  if (msg == SelectRowMessage()) {
    SetRow(static_cast<int>(wParam));
    if (onClick) onClick();
    return 1;
  }
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      RECT client;
      GetClientRect(hwnd_, &client);
      // Painted off screen, then copied in one go: no flicker while the rows are redrawn.
      HDC memory = CreateCompatibleDC(dc);
      // The size is kept at one pixel or more, so an empty client area still yields a usable
      // bitmap.
      BitmapHandle bitmap(CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right),
                                                 std::max<LONG>(1, client.bottom)));
      {
        // The scope must end before DeleteDC and before the bitmap's owner goes away: a bitmap
        // cannot be deleted while it is selected into a device context.
        SelectObjectScope selected(memory, bitmap.Get());
        Paint(memory, client);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
      }
      DeleteDC(memory);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      UpdateScrollBar();
      // A taller window can leave the top row too far down. With 100 rows and top row 90, growing
      // from 10 to 20 visible rows moves it to 80.
      ScrollTo(topRow_);
      Repaint();
      return std::nullopt;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Repaint();
      return std::nullopt;
    case WM_KEYDOWN: {
      const int page = std::max(1, VisibleRows());
      switch (wParam) {
        case VK_UP:
          MoveTo(row_ - 1);
          return 0;
        case VK_DOWN:
          MoveTo(row_ + 1);
          return 0;
        case VK_PRIOR:
          MoveTo(row_ - page);
          return 0;
        case VK_NEXT:
          MoveTo(row_ + page);
          return 0;
        case VK_HOME:
          MoveTo(fixedRows_);
          return 0;
        case VK_END:
          MoveTo(RowCount() - 1);
          return 0;
        default:
          return std::nullopt;
      }
    }
    case WM_LBUTTONDOWN: {
      SetFocus();
      const int x = Unscale(GET_X_LPARAM(lParam));
      const int y = Unscale(GET_Y_LPARAM(lParam));
      // Reported for presses on fixed rows and on empty space too; only a press on a scrolling row
      // goes on to onClick.
      if (onMouseDown) onMouseDown(x, y);
      int column = 0;
      int row = 0;
      if (CellAt(x, y, column, row) && row >= fixedRows_) {
        SetRow(row);
        if (onClick) onClick();
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      SetFocus();
      if (onDblClick) onDblClick();
      return 0;
    case WM_MOUSEWHEEL: {
      // Fine wheels send parts of a notch, which add up here. Two deltas of 60 make one notch of
      // 120 and scroll three rows up; a delta of -180 scrolls three rows down and leaves -60 for
      // the next message.
      wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int notches = wheelRest_ / WHEEL_DELTA;
      wheelRest_ %= WHEEL_DELTA;
      ScrollTo(topRow_ - 3 * notches);
      return 0;
    }
    case WM_VSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      // nTrackPos has 32 bits, while the position in wParam has only 16 and would go wrong beyond
      // row 65535.
      GetScrollInfo(hwnd_, SB_VERT, &info);
      const int page = std::max(1, VisibleRows());
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          ScrollTo(topRow_ - 1);
          break;
        case SB_LINEDOWN:
          ScrollTo(topRow_ + 1);
          break;
        case SB_PAGEUP:
          ScrollTo(topRow_ - page);
          break;
        case SB_PAGEDOWN:
          ScrollTo(topRow_ + page);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          ScrollTo(info.nTrackPos);
          break;
        case SB_TOP:
          ScrollTo(fixedRows_);
          break;
        case SB_BOTTOM:
          // Deliberately past the end: ScrollTo clamps it to the last full page.
          ScrollTo(RowCount());
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>((readShown_ ? ShownText() : AllText()).size());
    case WM_GETTEXT: {
      // wParam is the buffer size including the terminator, so a size of 5 takes at most 4
      // characters. It is unsigned, and 0 would wrap around in the subtraction below.
      if (wParam == 0) return 0;
      const std::wstring text = readShown_ ? ShownText() : AllText();
      const std::size_t count = std::min<std::size_t>(text.size(), wParam - 1);
      auto* buffer = reinterpret_cast<wchar_t*>(lParam);
      text.copy(buffer, count);
      buffer[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace vedaris::ui
