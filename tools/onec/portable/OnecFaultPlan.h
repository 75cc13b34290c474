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
//   delay.<step>=<ms>            wait that long at the step (steps below); for merge: between the
//                                merge's OK and the merge window (else half a second)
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
//   dialog_hangs=<dialog>[,<dialog>...]  the dialog opens and then answers no message for a minute
//                                (save, unload, open_file and merge only)
//   close_question=1             a close asks "Завершить работу с конфигуратором?" first; "&Нет"
//                                keeps the Configurator open
//   archive_method=deflate       the archives of save and unload keep their entries deflated by
//                                zlib (stored, the default, keeps them as they are)
//   archive_not_written=1        save or unload says it succeeded but writes no archive (an old
//                                file stays as it was)
//   archive_truncated=1          the archive written is then cut to half its length
//   archive_corrupted=<entry>    one byte of that entry's data ("SC1.DBF", "data/SC1.DBF") is
//                                changed in the archive after its CRC-32 was taken
//   archive_left_out=<file>      the save leaves that base file (a relative path) out of the
//                                archive although a mask names it
//   archive_faults_base=<title>  the four archive faults above only for the base of that
//                                registered title (letter case ignored); every base without it
//
// In texts "\n" stands for a line feed. Steps: start, menu, save, unload, password (before the
// password is asked again), load, analysis, merge, restructure, close. Dialogs: save, unload,
// password, open_file, merge (the merge's parameters), merging (the merge window after their OK),
// question, restructure.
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
  std::vector<std::wstring> dialogsThatHang;
  bool closeQuestion = false;
  bool archiveDeflated = false;
  bool archiveNotWritten = false;
  bool archiveTruncated = false;
  std::wstring archiveCorrupted;
  std::wstring archiveLeftOut;
  std::wstring archiveFaultsBase;
  // Lines that could not be understood, for the journal.
  std::vector<std::wstring> problems;

  // The step's delay; `otherwise` when the plan names none.
  int DelayAt(std::wstring_view step, int otherwise = 0) const;
  bool CrashesAt(std::wstring_view step) const { return !crashAt.empty() && crashAt == step; }
  bool Withholds(std::wstring_view dialog) const;
  bool Hangs(std::wstring_view dialog) const;
  bool HasCommand(int menu, int item) const;
  // Whether the archive faults apply to the base of this registered title.
  bool ArchiveFaultsFor(std::wstring_view title) const;
  // Whether `name` (a relative path or an entry's name) is the one the plan names; "\" and "/"
  // alike, letter case ignored.
  static bool SameEntry(std::wstring_view name, std::wstring_view planned);
};

FaultPlan ParseFaultPlan(std::wstring_view text);

}  // namespace vedaris::onec
