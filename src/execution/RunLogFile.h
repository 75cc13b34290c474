#pragma once

// The log file of a run, attended or not. By default one file per run in the folder "logs" beside
// the settings file, named by the run's start ("20240305-020000.log", "-2", "-3"... when the name
// is taken), so that the files sort in time order; /log names a file to append to instead.
//
// The file is UTF-8 with its byte-order mark and CR LF line ends, so Notepad of Windows 7 reads
// it. It holds a header (program, settings file, the actions asked for, Windows user and computer,
// start), then every line of the execution log as it is added, with its time and two blanks per
// level, failure lines marked with kFailureMarker, and at the end the final state, the duration
// and the exit code:
//
//   Ведарис 1.15.1, журнал выполнения
//   Файл настроек: D:\Настройки\ночь.ini
//   Действия: "Архив бухгалтерии"
//   ...
//   02:00:01 Запуск конфигуратора
//   02:00:01   Проверка запущенных копий
//   02:00:01   ERROR: Закройте запущенные конфигураторы!
//   02:00:01 Выполнение прервано из-за ошибок!
//
//   Итог: Выполнение прервано из-за ошибок!
//   Длительность: 00:00:01
//   Код завершения: 2
//
// Every line is written and flushed as it comes, so a killed run leaves everything up to its last
// line. A log that cannot be written never stops the run: the execution log gets a failure line
// that says where it could not write, and the exit code is at least 1. No password reaches the
// file: the steps never write one into a line, and the header names the actions, never their
// parameters.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "execution/RunLog.h"
#include "templates/ExpanderServices.h"

namespace vedaris {

class AppendFile;
class AppendFiles;
class Files;
class RunModel;

// The mark of a failure line. Latin, because findstr reads a file as bytes and a Cyrillic search
// text never matches UTF-8: findstr /C:"ERROR:" *.log finds every failure of every run.
inline constexpr const wchar_t* kFailureMarker = L"ERROR:";
inline constexpr const wchar_t* kLogFolderName = L"logs";

// Where a run's log goes: a file named for the run inside `folder`, or the fixed `file` of /log,
// appended to.
struct RunLogTarget {
  std::wstring folder;  // ends with "\"; used when `file` is empty
  std::wstring file;
  bool operator==(const RunLogTarget&) const = default;
};

// /log when given: a value that ends with "\" (or "/") is a folder for the per-run files, any
// other value the file. Without it, the folder "logs" beside the settings file, or beside the
// program while the settings are new (`settingsPath` empty).
RunLogTarget LogTarget(std::wstring_view logSwitch, std::wstring_view settingsPath,
                       std::wstring_view programFolder);

// "ГГГГММДД-ЧЧММСС.log" of the start; `number` 2 and up adds "-2", "-3"...
std::wstring RunLogFileName(const LocalDateTime& start, int number);

// What the header says about the run.
struct RunLogHeader {
  std::wstring settingsFile;          // full path; "" for new settings not saved yet
  std::vector<std::wstring> actions;  // the display names asked for, in run order
  bool allActions = false;            // /runall: "все" instead of the names
  bool unattended = false;            // started by the command line
  std::wstring user;                  // Windows user
  std::wstring computer;
  LocalDateTime start;
};

// The texts of the file, without line ends. A text's control characters become blanks, so one
// entry is always one line of the file.
std::vector<std::wstring> LogHeaderLines(const RunLogHeader& header);
// "ЧЧ:ММ:СС", a blank, two blanks per level, kFailureMarker and a blank for a failure, the text.
std::wstring LogLine(const LocalDateTime& time, int level, std::wstring_view text, bool failure);
std::vector<std::wstring> LogFooterLines(std::wstring_view finalState, long long durationSeconds,
                                         int exitCode);
// Each text followed by CR LF, as UTF-8.
std::string LogBytes(const std::vector<std::wstring>& lines);

// The open log file of one run. Nothing here throws: a failure is kept, reported once by the
// caller, and every later write does nothing.
class RunLogFile {
 public:
  // Opens the file of a run that starts at `start`: the fixed file, or the first free name in the
  // folder (taken names are skipped by `files.Exists`, and a name another run takes meanwhile by
  // the open itself). A new or empty file starts with the byte-order mark; a file that already
  // holds runs gets a blank line before this one's header.
  RunLogFile(AppendFiles& appendFiles, Files& files, const RunLogTarget& target,
             const LocalDateTime& start);
  ~RunLogFile();
  RunLogFile(const RunLogFile&) = delete;
  RunLogFile& operator=(const RunLogFile&) = delete;

  // The file's path: the one written, or the one that could not be (for the failure line).
  const std::wstring& Path() const { return path_; }
  bool Failed() const { return !failure_.empty(); }
  // "Не удалось записать журнал выполнения в файл <path>: <reason>" once a write or the open
  // failed; "" before.
  const std::wstring& Failure() const { return failure_; }

  // Each returns false when the file could not take it (or had failed before).
  bool WriteHeader(const RunLogHeader& header);
  bool WriteLine(const LocalDateTime& time, int level, std::wstring_view text, bool failure);
  bool WriteFooter(std::wstring_view finalState, long long durationSeconds, int exitCode);

 private:
  bool Write(const std::vector<std::wstring>& lines);
  void Fail(const std::wstring& reason);

  std::unique_ptr<AppendFile> file_;
  std::wstring path_;
  std::wstring failure_;
  bool needsMark_ = false;       // the byte-order mark goes before the first bytes
  bool needsSeparator_ = false;  // a blank line between an earlier run and this one
};

// The whole log of a run by command line that runs nothing (a bad command line, the settings file,
// an unknown action, another run in progress): the header, `reason` as a failure line at `time`,
// and the footer with kNothingRunState and `exitCode`. False when the file could not take it (the
// exit code alone tells then).
bool WriteNothingRunLog(RunLogFile& file, const RunLogHeader& header, const LocalDateTime& time,
                        std::wstring_view reason, int exitCode);

// The log the steps of a run write into: the execution window's model, mirrored into the run's
// log file. Every call goes to the model first; then the lines the model holds that the file does
// not yet (the call's own, and those the window added meanwhile, such as the person's abort) are
// written, each with the time it is written at. So the file is the execution log line for line.
//
// The later wiring, in the window that runs the job list:
//   MirroredRunLog log(model_, file, clock);
//   log.Begin(header);
//   model_.RunActions(jobs_, [&](const ActionParams& a) { RunAction(a, log); });
//   const int exitCode = log.Finish(seconds);
class MirroredRunLog : public RunLog {
 public:
  // None is owned; all outlive the log.
  MirroredRunLog(RunModel& model, RunLogFile& file, Clock& clock)
      : model_(model), file_(file), clock_(clock) {}

  // The start of the run (the model reset): the header, or the failure line when the file could
  // not be opened or the header not written.
  void Begin(const RunLogHeader& header);
  // Writes the lines the model added since the last call.
  void CatchUp();
  // The run is over: its last lines, then the footer. Returns the exit code of the run, at least
  // 1 when the file could not be written wholly.
  int Finish(long long durationSeconds);

  // True once the file failed to take something (or could not be opened).
  bool Unwritable() const { return file_.Failed(); }

  // RunLog.
  void AddStepLine(int level, const std::wstring& text, int image = kNoImage) override;
  void ReportFailure(int level, const std::wstring& text, bool fatal) override;
  bool PausePoint() override;
  bool Aborted() const override;
  bool FailedFatally() const override;
  void ProcessMessages() override;
  void SetStatusText(const std::wstring& text) override;
  void SetProgress(int position, int maximum) override;
  void StepProgress() override;
  void EraseProgress() override;
  void RedrawStatus() override;
  void ResetWaitElapsed() override;
  double WaitElapsed() const override;

 private:
  // The failure line, once, at `level`: below the line that could not be written, so the lines
  // the steps add after it keep their places in the tree.
  void ReportUnwritable(int level);

  RunModel& model_;
  RunLogFile& file_;
  Clock& clock_;
  std::size_t written_ = 0;  // lines of the model the file has been offered
  bool reported_ = false;
};

}  // namespace vedaris
