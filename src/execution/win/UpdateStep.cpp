#include "execution/win/UpdateStep.h"

#include "execution/win/ConfiguratorToolbox.h"
#include "execution/win/MessagePump.h"

namespace vedaris {

namespace {

constexpr int kLoadChanges = 1;
constexpr int kMerge = 2;

constexpr const wchar_t* kOpenFileTitle = L"Открыть файл конфигурации";
constexpr const wchar_t* kMergeTitle = L"Объединение конфигураций";
constexpr const wchar_t* kRestructureTitle = L"Реорганизация информации";
constexpr const wchar_t* kPathFailure = L"Ошибка установки пути до новой базы";

// The radio buttons of the merge window, by the value of their key.
constexpr const wchar_t* kPriorityCurrent = L"Текущая конфигурация";
constexpr const wchar_t* kPriorityLoaded = L"Загружаемая конфигурация";
constexpr const wchar_t* kMethodReplace = L"Замещать объекты";
constexpr const wchar_t* kMethodMerge = L"Объединять объекты";

// What an update leaves to do.
enum class Outcome {
  Changed,  // the configuration waits to be saved and the data restructured
  Refused,  // the Configurator refused it; the run goes on
  Stopped,  // fatal failure or abort
};

bool WindowTitledExists(const wchar_t* title) {
  return FindWindowTitled(title) != nullptr;
}

// Opens the configuration file dialog through the menu item and gives it the new configuration;
// SetEditText's command carries the OK identifier, which accepts the file.
bool ChooseNewConfiguration(const BaseRun& base, RunLog& log, int menuItem,
                            const std::wstring& command) {
  const HWND fileDialog =
      OpenMenuDialog(log, base.mainWindow, base.process, 1, menuItem, command, kOpenFileTitle);
  if (!fileDialog) return false;
  if (!SetEditText(log, fileDialog, base.newConfiguration, base.timeouts.answerMs))
    return FailStep(log, kPathFailure);
  return true;
}

Outcome LoadChanges(const BaseRun& base, RunLog& log) {
  log.AddStepLine(1, L"Загрузка изменений (" + base.title + L")");
  if (!ChooseNewConfiguration(base, log, 6, L"Загрузка изменений...")) return Outcome::Stopped;
  const HWND question =
      WaitForWindowTitled(log, kConfiguratorTitle, base.timeouts.loadQuestionSeconds, base.process);
  if (log.PausePoint() || !question) return Outcome::Stopped;
  PressYesButton(question);
  const auto messageShown = [] { return WindowTitledExists(kConfiguratorTitle); };
  WaitWhile(log, messageShown, base.process);
  PauseServingMessages(log, 300);
  return log.Aborted() ? Outcome::Stopped : Outcome::Changed;
}

// Ticks one of two radio buttons by a key's value 0 or 1; other values leave both as they are.
// A button the window did not answer for would merge by the wrong rule: that is a fatal failure,
// and false.
bool ChooseRadio(RunLog& log, const BaseRun& base, HWND window, int value, const wchar_t* forZero,
                 const wchar_t* forOne) {
  if (value != 0 && value != 1) return true;
  for (const wchar_t* caption : {forZero, forOne}) {
    if (!SetButtonCheck(window, caption, (value == 0) == (caption == forZero),
                        base.timeouts.answerMs))
      return FailStep(log, ButtonCheckFailure(caption));
  }
  return true;
}

Outcome Merge(const ActionParams& params, const BaseRun& base, RunLog& log) {
  log.AddStepLine(1, L"Объединение (" + base.title + L")");
  if (!ChooseNewConfiguration(base, log, 7, L"Объединение конфигураций..."))
    return Outcome::Stopped;

  log.AddStepLine(2, L"Анализ изменений");
  HWND mergeWindow = nullptr;
  HWND message = nullptr;
  LookUntil(log, base.process, [&]() -> HWND {
    mergeWindow = FindWindowTitled(kMergeTitle);
    message = mergeWindow ? nullptr : FindWindowTitled(kConfiguratorTitle);
    return mergeWindow ? mergeWindow : message;
  });
  if (log.PausePoint() || (!mergeWindow && !message)) return Outcome::Stopped;

  if (!mergeWindow) {
    PauseServingMessages(log, 300);
    log.ReportFailure(2, MessageFirstLine(message), false);
    PressYesButton(message);
    return Outcome::Refused;
  }

  log.AddStepLine(2, L"Установка параметров объединения");
  if (!ChooseRadio(log, base, mergeWindow, params.IntValue(L"ПриоритетКонфигурации", 1),
                   kPriorityCurrent, kPriorityLoaded) ||
      !ChooseRadio(log, base, mergeWindow, params.IntValue(L"МетодОбъединения", 0), kMethodReplace,
                   kMethodMerge))
    return Outcome::Stopped;
  PauseServingMessages(log, 300);
  // The seventh button of the merge window is its OK (the groups and radio buttons come first).
  if (!PressNthButton(mergeWindow, 6)) {
    FailStep(log, L"Ошибка нажатия кнопки OK");
    return Outcome::Stopped;
  }

  log.AddStepLine(2, L"Загрузка изменений");
  // The OK closes the window of the merge's parameters, and the merge window comes a while later
  // under the same title: the window pressed is not the one awaited, even while it is still there.
  const HWND merging = WaitForWindowTitled(log, kMergeTitle, base.timeouts.mergeWindowSeconds,
                                           base.process, mergeWindow);
  if (log.PausePoint() || !merging) return Outcome::Stopped;
  const auto mergeShown = [] { return WindowTitledExists(kMergeTitle); };
  WaitWhile(log, mergeShown, base.process);
  return log.PausePoint() ? Outcome::Stopped : Outcome::Changed;
}

bool SaveAndRestructure(const BaseRun& base, RunLog& log) {
  log.AddStepLine(2, L"Сохранение конфигурации");
  PostMenuCommand(base.mainWindow, 0, 3);
  const HWND question = WaitForWindowTitled(log, kConfiguratorTitle, 0, base.process);
  if (log.PausePoint() || !question) return false;
  PressYesButton(question);

  const HWND restructure = WaitForWindowTitled(log, kRestructureTitle, 0, base.process);
  if (log.PausePoint() || !restructure) return false;
  if (!PressButton(restructure, L"Принять")) return FailStep(log, L"Ошибка принятия изменения");

  const HWND closing = WaitForWindowTitled(log, kConfiguratorTitle, 0, base.process);
  if (log.PausePoint() || !closing) return false;
  PressYesButton(closing);
  return true;
}

}  // namespace

bool RunUpdateStep(const ActionParams& params, const BaseRun& base, RunLog& log) {
  Outcome outcome = Outcome::Refused;
  switch (params.IntValue(L"РежимОбъединения", 0)) {
    case kLoadChanges:
      outcome = LoadChanges(base, log);
      break;
    case kMerge:
      outcome = Merge(params, base, log);
      break;
    default:
      return !log.Aborted();
  }
  switch (outcome) {
    case Outcome::Changed:
      return SaveAndRestructure(base, log);
    case Outcome::Refused:
      return !log.Aborted();
    case Outcome::Stopped:
      break;
  }
  return false;
}

}  // namespace vedaris
