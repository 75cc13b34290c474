#include "templates/FilterModel.h"

#include "core/Text.h"

namespace vedaris {

FilterModel::FilterModel(std::wstring_view filter) {
  std::wstring rest(filter);
  while (!rest.empty()) {
    Row row;
    row.description = SplitToken(rest, L"|");
    row.mask = SplitToken(rest, L"|");
    rows_.push_back(std::move(row));
  }
  editing_ = !rows_.empty();
  if (rows_.empty()) rows_.resize(1);
}

std::wstring FilterModel::Cell(int row, int column) const {
  if (row == kTitleRow) return column == kDescriptionColumn ? L"Описание" : L"Фильтр";
  if (row < 1 || row >= RowCount()) return {};
  const Row& pair = rows_[row - 1];
  return column == kDescriptionColumn ? pair.description : pair.mask;
}

void FilterModel::SetCell(int row, int column, std::wstring_view text) {
  if (row < 1 || row >= RowCount()) return;
  std::wstring clean;
  for (wchar_t c : text) {
    if (c != L'%') clean.push_back(c);
  }
  Row& pair = rows_[row - 1];
  (column == kDescriptionColumn ? pair.description : pair.mask) = std::move(clean);
}

int FilterModel::Add() {
  if (!rows_.front().description.empty()) rows_.emplace_back();
  rows_.back().description = std::wstring(kAllFilesDescription);
  rows_.back().mask = std::wstring(kAllFilesMask);
  editing_ = true;
  return RowCount() - 1;
}

int FilterModel::Delete(int row) {
  if (!editing_ || row < 1 || row >= RowCount()) return row;
  if (rows_.size() == 1) {
    rows_.front() = Row();
    editing_ = false;
    return 1;
  }
  rows_.erase(rows_.begin() + (row - 1));
  return row < RowCount() ? row : RowCount() - 1;
}

std::wstring FilterModel::GetFilter() const {
  std::wstring filter;
  for (const Row& row : rows_) {
    if (row.description.empty() || row.mask.empty()) continue;
    if (!filter.empty()) filter += L"|";
    filter += row.description + L"|" + row.mask;
  }
  return filter;
}

}  // namespace vedaris
