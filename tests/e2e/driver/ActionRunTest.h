#pragma once

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/ProgramTest.h"
#include "tools/fixtures/MdFixture.h"
#include "tools/onec/portable/OnecJournal.h"

namespace vedaris::e2e {

// The execution window's caption while a run goes on; " [ЗАВЕРШЕНО]" or " [ПРЕРВАНО]" follows it
// once the run is over.
inline constexpr const wchar_t* kRunCaption = L"Выполнение действий...";
inline constexpr const wchar_t* kAbortQuestion =
    L"Вы уверены что хотите прервать выполнение действий?";

// One line of the execution log as the window shows it: its depth, its text and its picture
// (-1 for a line without one).
struct LogRow {
  int level;
  std::wstring text;
  int image;
  bool operator==(const LogRow&) const = default;
};
void PrintTo(const LogRow& row, std::ostream* out);
// The log one line a row, indented by depth, for a failure message.
std::string Describe(const std::vector<LogRow>& rows);
// The log's texts one a line, as a text for ExpectNoSecretLeft.
std::wstring LogText(const std::vector<LogRow>& rows);

// The lines of a Configurator run: a step of a base, a step inside it, and that step's failure.
LogRow Step(const std::wstring& text);
LogRow SubStep(const std::wstring& text);
LogRow Failure(const std::wstring& text);
// The lines every Configurator run starts with, the archive's folder asked for or not.
std::vector<LogRow> ConfiguratorRunStart(bool withArchive);
// The lines of a base's Configurator started and awaited.
std::vector<LogRow> ConfiguratorOpened(const std::wstring& title);
void Append(std::vector<LogRow>& rows, const std::vector<LogRow>& more);
// The lines of a backup's sound archive check: the archive of `files` files, of less than 50 KB.
std::vector<LogRow> ArchiveChecked(int files);
// The run's last line.
inline const LogRow kRunFinished = {0, L"Выполнение завершено", 26};
inline const LogRow kRunAbortedByErrors = {0, L"Выполнение прервано из-за ошибок!", 29};
inline const LogRow kRunAbortedByUser = {0, L"Выполнение прервано пользователем", 29};

// The marker password as a saved settings file holds it: protected, so that the only clear copy
// a run may make is the command line of 1C:Enterprise or the Configurator's password boxes.
std::wstring ProtectedMarker();
// The marker password as a settings file copied from another Windows user or computer holds it:
// a real protected form of the system, made with another secret than the program's, so that the
// system refuses to open it here as it refuses another user's.
std::wstring ForeignProtectedMarker();

// One action of a settings file: its name and its key lines.
struct Action {
  std::wstring name;
  std::vector<std::wstring> lines;
};
// A settings file of these actions as the program writes one.
std::wstring ActionsIni(const std::vector<Action>& actions);
// A settings file of one action, "Конфигуратор", with these key lines (each ends with "\r\n").
std::wstring ConfiguratorActionIni(const std::wstring& lines);

// Base of the tests that run actions in the real program and read the execution window ("form8"):
// the settings file written, the program started, "Выполнить все", the log, the run's end, the
// abort question and "Закрыть"; bases and a new configuration for the actions to work on; the
// stand-in's journal by event.
class ActionRunTest : public ProgramTest {
 protected:
  // Writes the settings file, starts the program on it and finds its main window.
  void StartOn(const std::wstring& ini);
  // "Выполнить все" on the main window; the execution window and its log are found.
  void PostRunAll();
  void FindRunWindow();

  std::vector<LogRow> Log() const;
  bool HasLine(const std::wstring& text) const;
  bool HasRow(const LogRow& row) const;
  bool WaitForLine(const std::wstring& text) const;
  // The run is over when the caption says so; a long stand-in start may take a while.
  bool RunOver() const;
  bool WaitForRunEnd(DWORD timeoutMs = 30000) const;
  std::wstring Caption() const { return WindowText(form8_); }
  std::wstring ButtonCaption() const;

  // Presses "Отмена" and waits for the abort question.
  HWND AskToAbort();
  void Answer(HWND box, int button);
  // "Закрыть" ends the window and the main window comes back.
  void CloseRun();

  // A base folder "Базы\<folderName>\" of the program folder with this configuration (none: the
  // folder holds no 1cv7.md), registered under `title`.
  std::wstring AddBaseFolder(const std::wstring& folderName, const std::wstring& title,
                             const std::optional<fixtures::MdFile>& md = fixtures::MdFile{});
  // A new configuration of this release in "Новая\", for loading and merging.
  std::wstring AddNewConfiguration(const std::wstring& release = L"4.13");
  // An empty "Архивы\" for the archives of a run.
  std::wstring MakeArchiveFolder();

  std::vector<onec::JournalLine> JournalEvents(const std::wstring& event) const;

  HWND main_ = nullptr;
  HWND form8_ = nullptr;
  HWND tree_ = nullptr;
};

}  // namespace vedaris::e2e
