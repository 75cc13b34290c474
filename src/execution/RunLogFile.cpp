#include "execution/RunLogFile.h"

#include <algorithm>

#include "core/Text.h"
#include "core/Utf8.h"
#include "core/Version.h"
#include "execution/ExitCode.h"
#include "execution/RunModel.h"
#include "platform/AppendFiles.h"
#include "platform/Files.h"

namespace vedaris {

namespace {

// Enough for every run of a day to start in the same second; past it the log gives up.
constexpr int kMaxNameNumber = 1000;

std::wstring Digits(long long value, int width) {
  std::wstring text = IntToText(value < 0 ? 0 : value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), L'0');
  return text;
}

std::wstring ClockText(const LocalDateTime& time) {
  return Digits(time.hour, 2) + L":" + Digits(time.minute, 2) + L":" + Digits(time.second, 2);
}

std::wstring DateText(const LocalDateTime& time) {
  return Digits(time.day, 2) + L"." + Digits(time.month, 2) + L"." + Digits(time.year, 4);
}

// One entry is one line: a line break (or any control character) inside a text is a blank.
std::wstring OneLine(std::wstring_view text) {
  std::wstring line(text);
  for (wchar_t& c : line) {
    if (c < L' ' || c == L'\x7F') c = L' ';
  }
  return line;
}

bool EndsWithSeparator(std::wstring_view path) {
  return !path.empty() && (path.back() == L'\\' || path.back() == L'/');
}

}  // namespace

RunLogTarget LogTarget(std::wstring_view logSwitch, std::wstring_view settingsPath,
                       std::wstring_view programFolder) {
  RunLogTarget target;
  if (!logSwitch.empty() && !EndsWithSeparator(logSwitch)) {
    target.file = std::wstring(logSwitch);
    return target;
  }
  if (!logSwitch.empty()) {
    target.folder = std::wstring(logSwitch);
    if (target.folder.back() == L'/') target.folder.back() = L'\\';
    return target;
  }
  const std::wstring beside =
      settingsPath.empty() ? WithTrailingBackslash(programFolder) : FolderPart(settingsPath);
  target.folder = beside + kLogFolderName + L"\\";
  return target;
}

std::wstring RunLogFileName(const LocalDateTime& start, int number) {
  std::wstring name = Digits(start.year, 4) + Digits(start.month, 2) + Digits(start.day, 2) + L"-" +
                      Digits(start.hour, 2) + Digits(start.minute, 2) + Digits(start.second, 2);
  if (number >= 2) name += L"-" + IntToText(number);
  return name + L".log";
}

std::vector<std::wstring> LogHeaderLines(const RunLogHeader& header) {
  std::vector<std::wstring> lines;
  lines.push_back(std::wstring(kProgramTitle) + L" " + kProgramVersion + L", журнал выполнения");
  lines.push_back(L"Файл настроек: " + (header.settingsFile.empty()
                                            ? std::wstring(L"новые настройки, не сохранены")
                                            : OneLine(header.settingsFile)));
  std::wstring actions = L"Действия: ";
  if (header.allActions) {
    actions += L"все, по порядку списка";
  } else {
    for (std::size_t i = 0; i < header.actions.size(); ++i) {
      if (i > 0) actions += L", ";
      actions += L"\"" + OneLine(header.actions[i]) + L"\"";
    }
  }
  lines.push_back(actions);
  lines.push_back(L"Пользователь Windows: " + OneLine(header.user));
  lines.push_back(L"Компьютер: " + OneLine(header.computer));
  lines.push_back(L"Начало: " + DateText(header.start) + L" " + ClockText(header.start));
  lines.push_back(header.unattended ? L"Запуск: из командной строки, без участия человека"
                                    : L"Запуск: из главного окна");
  lines.push_back(L"");
  return lines;
}

std::wstring LogLine(const LocalDateTime& time, int level, std::wstring_view text, bool failure) {
  std::wstring line = ClockText(time) + L" ";
  line.append(2 * static_cast<std::size_t>(std::clamp(level, 0, 2)), L' ');
  if (failure) {
    line += kFailureMarker;
    line += L' ';
  }
  line += OneLine(text);
  return line;
}

std::vector<std::wstring> LogFooterLines(std::wstring_view finalState, long long durationSeconds,
                                         int exitCode) {
  const long long seconds = std::max(0LL, durationSeconds);
  return {L"", L"Итог: " + OneLine(finalState),
          L"Длительность: " + Digits(seconds / 3600, 2) + L":" + Digits(seconds / 60 % 60, 2) +
              L":" + Digits(seconds % 60, 2),
          L"Код завершения: " + IntToText(exitCode)};
}

std::string LogBytes(const std::vector<std::wstring>& lines) {
  std::string bytes;
  for (const std::wstring& line : lines) {
    bytes += EncodeUtf8(line);
    bytes += "\r\n";
  }
  return bytes;
}

RunLogFile::RunLogFile(AppendFiles& appendFiles, Files& files, const RunLogTarget& target,
                       const LocalDateTime& start) {
  OpenedAppendFile opened;
  if (!target.file.empty()) {
    path_ = target.file;
    opened = appendFiles.Open(path_, false);
  } else {
    opened.reason = L"все имена файлов этой секунды заняты";
    for (int number = 1; number <= kMaxNameNumber; ++number) {
      const std::wstring candidate = target.folder + RunLogFileName(start, number);
      if (number == 1) path_ = candidate;
      if (files.Exists(candidate)) continue;
      path_ = candidate;
      OpenedAppendFile attempt = appendFiles.Open(candidate, true);
      if (attempt.status == AppendOpenStatus::AlreadyExists) continue;  // another run took it
      opened = std::move(attempt);
      break;
    }
  }
  if (opened.status != AppendOpenStatus::Opened || !opened.file) {
    Fail(opened.reason);
    return;
  }
  file_ = std::move(opened.file);
  needsMark_ = opened.wasEmpty;
  needsSeparator_ = !opened.wasEmpty;
}

RunLogFile::~RunLogFile() = default;

void RunLogFile::Fail(const std::wstring& reason) {
  file_.reset();
  failure_ = L"Не удалось записать журнал выполнения в файл " + path_ + L": " + reason;
}

bool RunLogFile::Write(const std::vector<std::wstring>& lines) {
  if (!file_) return false;
  std::string bytes;
  if (needsMark_) bytes += kUtf8ByteOrderMark;
  if (needsSeparator_) bytes += "\r\n";
  bytes += LogBytes(lines);
  std::wstring reason;
  if (!file_->Append(bytes, reason)) {
    Fail(reason);
    return false;
  }
  needsMark_ = needsSeparator_ = false;
  return true;
}

bool RunLogFile::WriteHeader(const RunLogHeader& header) {
  return Write(LogHeaderLines(header));
}

bool RunLogFile::WriteLine(const LocalDateTime& time, int level, std::wstring_view text,
                           bool failure) {
  return Write({LogLine(time, level, text, failure)});
}

bool RunLogFile::WriteFooter(std::wstring_view finalState, long long durationSeconds,
                             int exitCode) {
  return Write(LogFooterLines(finalState, durationSeconds, exitCode));
}

bool WriteNothingRunLog(RunLogFile& file, const RunLogHeader& header, const LocalDateTime& time,
                        std::wstring_view reason, int exitCode) {
  return file.WriteHeader(header) && file.WriteLine(time, 0, reason, true) &&
         file.WriteFooter(kNothingRunState, 0, exitCode);
}

void MirroredRunLog::Begin(const RunLogHeader& header) {
  written_ = 0;
  if (!file_.Failed()) file_.WriteHeader(header);
  if (file_.Failed()) ReportUnwritable(0);
  CatchUp();
}

void MirroredRunLog::ReportUnwritable(int level) {
  if (reported_) return;
  reported_ = true;
  model_.ReportFailure(level, file_.Failure(), false);
}

void MirroredRunLog::CatchUp() {
  // By index: the failure line of a write that fails is added to the model inside the loop.
  const std::vector<StepLine>& lines = model_.Lines();
  for (; written_ < lines.size(); ++written_) {
    if (file_.Failed()) continue;
    const StepLine& line = lines[written_];
    const bool failure = line.image == kImageFailure;
    if (!file_.WriteLine(clock_.Now(), line.level, line.text, failure))
      ReportUnwritable(std::min(line.level + 1, 2));
  }
}

int MirroredRunLog::Finish(long long durationSeconds) {
  CatchUp();
  RunOutcome outcome = OutcomeOf(model_);
  outcome.logUnwritable = file_.Failed();
  const int exitCode = ExitCodeOf(outcome);
  if (file_.WriteFooter(FinalStateText(outcome), durationSeconds, exitCode)) return exitCode;
  if (file_.Failed()) {
    ReportUnwritable(1);
    written_ = model_.Lines().size();
  }
  return std::max(exitCode, kExitDoneWithFailures);
}

void MirroredRunLog::AddStepLine(int level, const std::wstring& text, int image) {
  model_.AddStepLine(level, text, image);
  CatchUp();
}

void MirroredRunLog::ReportFailure(int level, const std::wstring& text, bool fatal) {
  model_.ReportFailure(level, text, fatal);
  CatchUp();
}

bool MirroredRunLog::PausePoint() {
  // The person's abort is written by the window while the run waits here.
  const bool aborted = model_.PausePoint();
  CatchUp();
  return aborted;
}

bool MirroredRunLog::FailedFatally() const {
  return model_.FailedFatally();
}

bool MirroredRunLog::Aborted() const {
  return model_.Aborted();
}

void MirroredRunLog::ProcessMessages() {
  model_.ProcessMessages();
  CatchUp();
}

void MirroredRunLog::SetStatusText(const std::wstring& text) {
  model_.SetStatusText(text);
}

void MirroredRunLog::SetProgress(int position, int maximum) {
  model_.SetProgress(position, maximum);
}

void MirroredRunLog::StepProgress() {
  model_.StepProgress();
}

void MirroredRunLog::EraseProgress() {
  model_.EraseProgress();
}

void MirroredRunLog::RedrawStatus() {
  model_.RedrawStatus();
}

void MirroredRunLog::ResetWaitElapsed() {
  model_.ResetWaitElapsed();
}

double MirroredRunLog::WaitElapsed() const {
  return model_.WaitElapsed();
}

}  // namespace vedaris
