#pragma once

// The action list of the main window without the window: order, ticks, selection, moves, the
// enabled states of the commands that depend on the selection, the icon of each row, the delete
// question and the job lists handed to the execution window.

#include <string>
#include <vector>

#include "app/Action.h"
#include "core/MainImages.h"
#include "execution/RunModel.h"

namespace vedaris {

// Which of the selection-dependent commands are enabled.
struct SelectionStates {
  bool change = false;    // ActionChange
  bool remove = false;    // ActionDelete
  bool run = false;       // ActionRun
  bool moveUp = false;    // ActionMoveUp
  bool moveDown = false;  // ActionMoveDown
  bool operator==(const SelectionStates&) const = default;
};

// The row icon of an action (core/MainImages.h): for ТипДействия "0" kImageOneCUser + Режим
// (16 + Режим), otherwise kImageCopyFiles - 1 + ТипДействия (18 + ТипДействия), where a missing or
// non-numeric value counts as 22. kNoImage when the index falls outside the image list.
int ActionImageIndex(const ActionParams& params);

// "Удалить "<name>"?"
std::wstring DeleteQuestionText(const std::wstring& name);
inline constexpr const wchar_t* kDeleteQuestionCaption = L"Удаление";

class ActionListModel {
 public:
  int Count() const { return static_cast<int>(actions_.size()); }
  bool Empty() const { return actions_.empty(); }
  const std::vector<Action>& Actions() const { return actions_; }
  const Action& At(int index) const { return actions_.at(static_cast<std::size_t>(index)); }
  Action& At(int index) { return actions_.at(static_cast<std::size_t>(index)); }

  // The list after a load, new settings or a clear: every action unticked, nothing selected.
  void Replace(std::vector<Action> actions);
  void Clear() { Replace({}); }
  // Appends an unticked action; the selection stays.
  void Append(std::wstring name, ActionParams params);

  // -1 when no action is selected.
  int Selected() const { return selected_; }
  bool HasSelection() const { return selected_ >= 0 && selected_ < Count(); }
  // Out-of-range indexes select nothing.
  void Select(int index);
  SelectionStates States() const;

  void SetChecked(int index, bool checked);
  void SetAllChecked(bool checked);
  void InvertChecks();
  int CheckedCount() const;

  // Move the selected action one place with its tick and parameters; it stays selected.
  // False (and nothing changes) when there is no selection or no room.
  bool MoveUp();
  bool MoveDown();
  // Removes the selected action; nothing is selected afterwards. False without a selection.
  bool DeleteSelected();

  // "Выполнить": the selected action's own parameters; empty (single == nullptr and no entries)
  // without a selection.
  JobList SelectedJob() const;
  // "Выполнить выбранные": the ticked actions in list order.
  JobList CheckedJobs() const;
  // "Выполнить все": every action in list order.
  JobList AllJobs() const;

 private:
  std::vector<Action> actions_;
  int selected_ = -1;
};

// True when the job list holds something to run.
bool HasJobs(const JobList& jobs);

}  // namespace vedaris
