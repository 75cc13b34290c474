#include "bases/BaseGridModel.h"

#include <algorithm>

#include "bases/StartOneC.h"
#include "core/Text.h"

namespace vedaris {

ModeSettings SettingsOf(SelectMode mode, const std::wstring& callerCaption) {
  switch (mode) {
    case SelectMode::Browse:
      return {L"Список установленных конфигураций", false, false, L"Закрыть", false};
    case SelectMode::OneBase:
      return {callerCaption.empty() ? L"Выбор базы" : callerCaption, false, true, L"Отмена", false};
    case SelectMode::SeveralBases:
      break;
  }
  return {callerCaption.empty() ? L"Выбор нескольких баз" : callerCaption, true, true, L"Отмена",
          true};
}

BaseGridModel::BaseGridModel() {
  GridRow title;
  title.kind = GridRow::Kind::Title;
  for (int c = 0; c < kBaseColumnCount; ++c) title.cells[c] = kBaseColumnTitles[c];
  rows_.push_back(title);
  rows_.push_back(GridRow{});
}

// The title row cannot become current, but a heading can. The clamp needs an upper bound of at
// least 1, which the row after the title provides: with 5 rows, 0 becomes 1 and 9 becomes 4.
void BaseGridModel::SetCurrent(int row) {
  current_ = std::clamp(row, 1, RowCount() - 1);
}

bool BaseGridModel::IsBaseRow(int row) const {
  return row >= 1 && row < RowCount() && rows_[row].kind == GridRow::Kind::Base &&
         rows_[row].base != nullptr;
}

// A newly added base is found only after FillGrid has made its row. Without a match the current
// row stays as it was; null never matches, because IsBaseRow rejects rows without an entry.
bool BaseGridModel::SelectBase(const RBase* base) {
  for (int row = 1; row < RowCount(); ++row) {
    if (IsBaseRow(row) && rows_[row].base == base) {
      current_ = row;
      return true;
    }
  }
  return false;
}

void BaseGridModel::FillGrid(BaseList& list) {
  // The current row's entry may have left the list (a refresh, a delete) since the last rebuild,
  // and a new entry may sit at its old address: it is looked up by serial number, never through
  // the row's pointer, and when it is gone the path the row showed is used.
  std::optional<std::wstring> rememberedPath;
  if (IsBaseRow(current_)) {
    const GridRow& row = rows_[current_];
    const int index = list.IndexOfSerial(row.serial);
    rememberedPath = index >= 0 ? list.Base(index).Path : row.cells[2];
  }

  struct Group {
    std::wstring name;
    std::wstring upperName;
    std::vector<int> items;
  };
  std::vector<Group> groups;
  for (int i = 0; i < list.Count(); ++i) {
    const std::wstring upper = UpperCase(list.Base(i).CfgName);
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const Group& g) { return g.upperName == upper; });
    if (group == groups.end()) {
      groups.push_back(Group{list.Base(i).CfgName, upper, {}});
      group = groups.end() - 1;
    }
    group->items.push_back(i);
  }
  // A group's name is its first base's CfgName as written; the groups and their bases follow
  // the list's order of titles, that is the user's locale.
  const TitleOrder& order = list.Order();
  std::stable_sort(groups.begin(), groups.end(),
                   [&](const Group& a, const Group& b) { return order.Less(a.name, b.name); });

  rows_.resize(1);
  for (Group& group : groups) {
    std::vector<int> items = group.items;
    std::stable_sort(items.begin(), items.end(),
                     [&](int a, int b) { return order.Less(list.Title(a), list.Title(b)); });
    if (!group.name.empty()) {
      GridRow heading;
      heading.kind = GridRow::Kind::Heading;
      heading.cells[0] = group.name;
      rows_.push_back(heading);
    }
    for (int i : items) {
      RBase& base = list.Base(i);
      GridRow row;
      row.kind = GridRow::Kind::Base;
      row.cells[0] = list.Title(i);
      row.cells[1] = base.Release;
      row.cells[2] = base.Path;
      row.base = &base;  // the grid refers to the list's entry
      row.serial = base.Serial;
      rows_.push_back(row);
    }
  }
  if (rows_.size() == 1) rows_.push_back(GridRow{});

  current_ = 1;
  if (rememberedPath) {
    for (int row = 1; row < RowCount(); ++row) {
      if (IsBaseRow(row) && rows_[row].base->Path == *rememberedPath) {
        current_ = row;
        break;
      }
    }
  }
}

BaseCommandState BaseGridModel::Commands(int comboIndex) const {
  const bool base = IsBaseRow(current_);
  return {base, base && ExclusiveChoosable(comboIndex)};
}

CellLook BaseGridModel::Look(int row, int column) const {
  CellLook look;
  if (row < 0 || row >= RowCount() || column < 0 || column >= kBaseColumnCount) return look;
  const GridRow& r = rows_[row];
  look.text = r.cells[column];
  if (r.kind == GridRow::Kind::Title) {
    look.fill = CellLook::Fill::ButtonFace;
    look.bold = true;
    look.textX = -1;
    return look;
  }
  if (!IsBaseRow(row)) {  // heading rows and the empty row
    look.fill = CellLook::Fill::Silver;
    look.bold = true;
    return look;
  }
  const RBase& base = *r.base;
  look.fill = row == current_ ? CellLook::Fill::Highlight : CellLook::Fill::Window;
  look.textX = column == 0 ? 15 : 2;
  // An empty UpdateCfgName switches the colouring off. Otherwise, with UpdateReleaseNo 500, a base
  // of that configuration is green at 510, red at 490 and black at 500.
  if (!UpdateCfgName.empty()) {
    if (base.CfgName != UpdateCfgName)
      look.textColor = kCellGray;
    else if (base.ReleaseNo > UpdateReleaseNo)
      look.textColor = kCellGreen;
    else if (base.ReleaseNo < UpdateReleaseNo)
      look.textColor = kCellRed;
  }
  if (column == 0) {
    if (MultiChoice) look.markImage = base.Marked ? kTickedMarkImage : kEmptyMarkImage;
    look.noFile = !base.HasMd;
  }
  return look;
}

void BaseGridModel::MouseDown(int x, int y) {
  downX_ = x;
  downY_ = y;
  downPending_ = true;
}

bool BaseGridModel::Click(const HitTestFn& hit) {
  // The mark box spans x 3 to 12 and y 3 to 12 below the row's top, so for a row at 34 y runs from
  // 37 to 46. A press within these x bounds is used up even when it then misses the box, so
  // another Click needs a new MouseDown.
  if (!MultiChoice || !downPending_ || downX_ <= 2 || downX_ >= 13) return false;
  downPending_ = false;
  const GridHit under = hit(downX_, downY_);
  if (!IsBaseRow(under.row)) return false;
  if (downY_ <= under.top + 2 || downY_ >= under.top + 13) return false;
  RBase& base = *rows_[under.row].base;
  base.Marked = !base.Marked;
  return true;
}

BaseGridModel::DoubleClickAction BaseGridModel::DoubleClick(const HitTestFn& hit) {
  // The position is that of the last press, and the whole row counts here, not just the mark box.
  const GridHit under = hit(downX_, downY_);
  if (!IsBaseRow(under.row)) return DoubleClickAction::None;
  if (!MultiChoice) return DoubleClickAction::Choose;
  RBase& base = *rows_[under.row].base;
  base.Marked = !base.Marked;
  return DoubleClickAction::Toggled;
}

void ApplyMarks(BaseList& list, MarkChange change) {
  for (int i = 0; i < list.Count(); ++i) {
    RBase& base = list.Base(i);
    switch (change) {
      case MarkChange::Clear:
        base.Marked = false;
        break;
      case MarkChange::Set:
        base.Marked = true;
        break;
      case MarkChange::Invert:
        base.Marked = !base.Marked;
        break;
    }
  }
}

std::optional<ChoiceComplaint> CheckChoice(const BaseList& list, const BaseGridModel& grid) {
  // With several bases allowed, only marks count and the current row is ignored. Otherwise the
  // current row must be a base, so a heading or the blank row brings the complaint.
  if (grid.MultiChoice) {
    for (int i = 0; i < list.Count(); ++i) {
      if (list.Base(i).Marked) return std::nullopt;
    }
    return ChoiceComplaint{L"Выберите одну или несколько конфигураций!", L"Выбор конфигураций"};
  }
  if (grid.CurrentBase()) return std::nullopt;
  return ChoiceComplaint{L"Выберите конфигурацию!", L"Выбор конфигурации"};
}

}  // namespace vedaris
