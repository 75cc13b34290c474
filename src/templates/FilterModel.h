#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vedaris {

// The filter editor's table: the filter list of a file template as rows of a description and a
// mask. A filter text is a sequence of fields separated by "|", read in pairs, as in
// "Все файлы (*.*)|*.*"; there is no escape for "|".
//
// Rows are numbered as in the editor's grid: row 0 is the title row ("Описание", "Фильтр"), the
// pairs are rows 1 to RowCount() - 1. There is always at least one pair row; when the table holds
// no pair that row is empty and in-place editing is off.
class FilterModel {
 public:
  static constexpr int kTitleRow = 0;
  static constexpr int kDescriptionColumn = 0;
  static constexpr int kMaskColumn = 1;

  FilterModel() : rows_(1) {}
  // CreateWithFilter: one row per pair of fields; an odd number of fields leaves the last mask
  // empty. Editing is on when at least one row was filled.
  explicit FilterModel(std::wstring_view filter);

  int RowCount() const { return static_cast<int>(rows_.size()) + 1; }
  // The text of a cell; the title row gives the column titles.
  std::wstring Cell(int row, int column) const;
  // Typing into a cell. A "%" would end the file template that carries the filter, so it is
  // never taken into a cell.
  void SetCell(int row, int column, std::wstring_view text);
  bool Editing() const { return editing_; }

  // ToolButton1Click: appends a row unless row 1's description is empty, then writes the
  // all-files pair into the last row and switches editing on. Returns the last row.
  int Add();
  // ToolButton2Click on `row`: only while editing and for a pair row. The only pair row is
  // cleared and editing stops; otherwise the row is removed and the rows below move up.
  // Returns the row to make current.
  int Delete(int row);

  // The complete rows (description and mask both filled) joined as description|mask, "|" between
  // rows; empty when there is none.
  std::wstring GetFilter() const;

 private:
  struct Row {
    std::wstring description;
    std::wstring mask;
  };
  std::vector<Row> rows_;
  bool editing_ = false;
};

inline constexpr std::wstring_view kAllFilesDescription = L"Все файлы (*.*)";
inline constexpr std::wstring_view kAllFilesMask = L"*.*";
// The filter the template picker opens the editor with.
inline constexpr std::wstring_view kAllFilesFilter = L"Все файлы (*.*)|*.*";

}  // namespace vedaris
