#include "app/ActionListModel.h"

#include <utility>

namespace vedaris {

namespace {
// What a missing or non-numeric kind or mode counts as: it puts the icon outside the list.
constexpr int kNoNumber = 22;
}  // namespace

int ActionImageIndex(const ActionParams& params) {
  const int kind = params.IntValue(L"ТипДействия", kNoNumber);
  // In long long: a kind or a mode near the int's limit must not wrap round into the list.
  const long long index =
      kind == 0 ? static_cast<long long>(kImageOneCUser) + params.IntValue(L"Режим", kNoNumber)
                : static_cast<long long>(kImageCopyFiles - 1) + kind;
  return index >= 0 && index < kMainImageCount ? static_cast<int>(index) : kNoImage;
}

std::wstring DeleteQuestionText(const std::wstring& name) {
  return L"Удалить \"" + name + L"\"?";
}

void ActionListModel::Replace(std::vector<Action> actions) {
  actions_ = std::move(actions);
  for (Action& action : actions_) action.checked = false;
  selected_ = -1;
}

void ActionListModel::Append(std::wstring name, ActionParams params) {
  actions_.push_back(Action{std::move(name), std::move(params), false});
}

void ActionListModel::Select(int index) {
  selected_ = index >= 0 && index < Count() ? index : -1;
}

SelectionStates ActionListModel::States() const {
  SelectionStates states;
  bool selected = HasSelection();
  states.change = states.remove = states.run = selected;
  states.moveUp = selected && selected_ > 0;
  states.moveDown = selected && selected_ < Count() - 1;
  return states;
}

void ActionListModel::SetChecked(int index, bool checked) {
  if (index >= 0 && index < Count()) At(index).checked = checked;
}

void ActionListModel::SetAllChecked(bool checked) {
  for (Action& action : actions_) action.checked = checked;
}

void ActionListModel::InvertChecks() {
  for (Action& action : actions_) action.checked = !action.checked;
}

int ActionListModel::CheckedCount() const {
  int count = 0;
  for (const Action& action : actions_) count += action.checked ? 1 : 0;
  return count;
}

bool ActionListModel::MoveUp() {
  if (!HasSelection() || selected_ == 0) return false;
  std::swap(actions_[static_cast<std::size_t>(selected_)],
            actions_[static_cast<std::size_t>(selected_ - 1)]);
  --selected_;
  return true;
}

bool ActionListModel::MoveDown() {
  if (!HasSelection() || selected_ >= Count() - 1) return false;
  std::swap(actions_[static_cast<std::size_t>(selected_)],
            actions_[static_cast<std::size_t>(selected_ + 1)]);
  ++selected_;
  return true;
}

bool ActionListModel::DeleteSelected() {
  if (!HasSelection()) return false;
  actions_.erase(actions_.begin() + selected_);
  selected_ = -1;
  return true;
}

JobList ActionListModel::SelectedJob() const {
  if (!HasSelection()) return {};
  return JobList::One(At(selected_).params);
}

JobList ActionListModel::CheckedJobs() const {
  JobList jobs;
  for (const Action& action : actions_)
    if (action.checked) jobs.entries.push_back({action.name, &action.params});
  return jobs;
}

JobList ActionListModel::AllJobs() const {
  JobList jobs;
  for (const Action& action : actions_) jobs.entries.push_back({action.name, &action.params});
  return jobs;
}

bool HasJobs(const JobList& jobs) {
  return jobs.single != nullptr || !jobs.entries.empty();
}

}  // namespace vedaris
