#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vedaris::onec {

// What a test asks the stand-in to do wrong or slowly. The plan is a small UTF-8 file of
// key=value lines (blank lines and lines starting with "#" or ";" are skipped; keys ignore case):
//
//   delay.<step>=<ms>            wait that long at the step (steps below)
//   existing_archive_question=1  ask whether to replace the archive even when it does not exist
//   save_complaint=<text>        answer "&Сохранить" with a complaint that has no "&Да"
//   save_failure=<text>          writing the archive fails at its end: a complaint after the
//                                progress window
//   merge_refusal=<text>         answer the merge's file with a refusal instead of the merge window
//   open_file_without_edit=1     the configuration file dialog has no field for the file's name
//   merge_without_buttons=1      the merge window has only its groups and radio buttons (six
//                                buttons: no OK, "Отмена", "Справка", "Отметить все")
//   restructure_without_accept=1 the restructuring window has no "Принять", only "Отмена"
//   crash_at=<step>              end the process at once (no window closes) at the step
//   menu_without_command=<m>,<i>[;<m>,<i>...]  that menu item carries no command
//   dialog_never_comes=<dialog>[,<dialog>...]  the command is received but the dialog never opens
//
// In texts "\n" stands for a line feed. Steps: start, menu, save, unload, password (before the
// password is asked again), load, analysis, merge, restructure, close. Dialogs: save, unload, password, open_file, merge, question, restructure.
struct FaultPlan {
  std::map<std::wstring, int> delays;
  bool existingArchiveQuestion = false;
  std::wstring saveComplaint;
  std::wstring saveFailure;
  std::wstring mergeRefusal;
  bool openFileWithoutEdit = false;
  bool mergeWithoutButtons = false;
  bool restructureWithoutAccept = false;
  std::wstring crashAt;
  std::vector<std::pair<int, int>> menuWithoutCommand;
  std::vector<std::wstring> dialogsThatNeverCome;
  // Lines that could not be understood, for the journal.
  std::vector<std::wstring> problems;

  int DelayAt(std::wstring_view step) const;
  bool CrashesAt(std::wstring_view step) const { return !crashAt.empty() && crashAt == step; }
  bool Withholds(std::wstring_view dialog) const;
  bool HasCommand(int menu, int item) const;
};

FaultPlan ParseFaultPlan(std::wstring_view text);

}  // namespace vedaris::onec
