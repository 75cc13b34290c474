#include "execution/Dispatch.h"

#include "bases/StartOneC.h"
#include "execution/LaunchParams.h"
#include "templates/OneCPath.h"

namespace vedaris {

namespace {

using namespace dispatch_text;

constexpr int kOneCAction = 0;
constexpr int kCopyAction = 1;
constexpr int kApplicationAction = 2;
constexpr int kReportUpdateAction = 3;

constexpr int kUnloadData = 2;  // РежимСохранения of an unload

// ПутьДоКонфигурации expanded with the base dialogs showing `newConfiguration`; none chosen gives
// an empty list.
std::vector<std::wstring> ChooseBases(const ActionParams& action, DispatchServices& services,
                                      const std::wstring& newConfiguration) {
  const std::wstring text =
      CarryNewConfiguration(action.Value(L"ПутьДоКонфигурации"), newConfiguration);
  const std::wstring expanded = services.ExpandTemplates(text, true, kBaseCaption);
  if (expanded.empty()) return {};
  return ChosenBases(text, expanded);
}

// A base folder with a double quote would end the quoted /d argument early and hand the rest of
// the path to 1C:Enterprise as further words: such a base is never started.
std::wstring UnquotableBaseFailure(const std::wstring& base) {
  return L"Путь к базе содержит двойную кавычку, запуск невозможен: " + base;
}

// A password that the action would give 1C:Enterprise but that does not open here: the user's
// (with /n and /p, so only with a user name) and the archive password of an unload. Nothing of
// the action can go right without it, and 1C:Enterprise is never started with a wrong one: a
// failure line for each, the last one fatal, before any dialog or start. False when the action
// must end.
bool SealedPasswordsPass(const ActionParams& action, RunLog& log, SealedPasswords sealed,
                         bool unload) {
  std::vector<const wchar_t*> failures;
  if (sealed.password && !action.Value(L"Пользователь").empty())
    failures.push_back(kPasswordSealed);
  if (sealed.archivePassword && unload) failures.push_back(kArchivePasswordSealed);
  for (std::size_t i = 0; i < failures.size(); ++i)
    log.ReportFailure(1, failures[i], i + 1 == failures.size());
  return failures.empty();
}

// The parameter text of one base. It carries the password: it goes to the start and nowhere else.
std::wstring ParametersFor(OneCMode mode, const ActionParams& action, const std::wstring& base) {
  return OneCParameters(mode, base, action.Value(L"Пользователь"), action.Value(L"Пароль"));
}

void StartUserModeOrMonitor(const ActionParams& action, RunLog& log, DispatchServices& services,
                            const std::wstring& program, OneCMode mode, SealedPasswords sealed) {
  if (mode == OneCMode::Monitor)
    log.AddStepLine(0, kStartMonitor, kImageOneCMonitor);
  else
    log.AddStepLine(0, kStartUserMode, kImageOneCUser);
  if (!SealedPasswordsPass(action, log, sealed, false)) return;
  log.AddStepLine(1, kChooseBases);
  const std::vector<std::wstring> bases = ChooseBases(action, services, L"");
  if (bases.empty()) {
    log.ReportFailure(2, kNoBase, true);
    return;
  }
  // The programs run on their own: a start that fails is not reported, and nothing is watched.
  for (const std::wstring& base : bases) {
    log.AddStepLine(1, L"Запуск (" + services.BaseTitle(base) + L")");
    if (!CanQuoteBasePath(base)) {
      log.ReportFailure(2, UnquotableBaseFailure(base), false);
      continue;
    }
    services.StartProgram(program, ParametersFor(mode, action, base));
  }
}

// The new configuration's 1cv7.md: the chosen file, or the file of that name in the chosen folder.
// "" after a failure.
std::wstring ChooseNewConfiguration(const ActionParams& action, RunLog& log,
                                    DispatchServices& services) {
  log.AddStepLine(1, kChooseNewCfg);
  std::wstring path =
      services.ExpandTemplates(action.Value(L"ПутьДоНовойКонфигурации"), true, kNewCfgCaption);
  if (path.empty()) {
    log.ReportFailure(2, kNoNewCfg, true);
    return {};
  }
  if (!services.FileExists(path) && services.FolderExists(path)) {
    if (path.back() != L'\\') path += L'\\';
    path += kConfigurationFile;
  }
  if (!services.FileExists(path)) {
    log.ReportFailure(2, L"Файл " + path + L" не найден", true);
    return {};
  }
  return path;
}

void RunConfigurator(const ActionParams& action, RunLog& log, DispatchServices& services,
                     const std::wstring& program, SealedPasswords sealed) {
  log.AddStepLine(0, kStartConfigurator, kImageOneCConfigurator);
  const bool unload = action.IntValue(L"РежимСохранения", 0) == kUnloadData;
  if (!SealedPasswordsPass(action, log, sealed, unload)) return;
  log.AddStepLine(1, kCheckRunning);
  if (services.ConfiguratorOpen()) {
    log.ReportFailure(2, kCloseConfigurators, true);
    return;
  }

  ConfiguratorBase base;
  if (action.IntValue(L"РежимОбъединения", 0) >= 1) {
    base.newConfiguration = ChooseNewConfiguration(action, log, services);
    if (base.newConfiguration.empty()) return;
  }

  log.AddStepLine(1, kChooseBases);
  std::vector<std::wstring> bases = ChooseBases(action, services, base.newConfiguration);
  if (bases.empty()) {
    log.ReportFailure(2, kNoBaseToUpdate, true);
    return;
  }
  // The archive name is expanded now with no current base: its dialogs, date and time are settled
  // once for all bases, and %ИМЯ% stays for each base to fill in.
  services.SetCurrentBase(L"");
  if (action.IntValue(L"РежимСохранения", 0) >= 1) {
    log.AddStepLine(1, kArchivePath);
    base.archivePattern =
        services.ExpandTemplates(action.Value(L"ПутьДоАрхива"), true, kArchiveCaption);
    if (base.archivePattern.empty()) {
      log.ReportFailure(2, kNoArchiveName, true);
      return;
    }
  }

  // A fatal failure or an abort leaves the loop at once: that base's Configurator stays open and
  // the bases after it are not touched.
  for (const std::wstring& path : bases) {
    if (log.Aborted() || log.PausePoint()) break;
    if (!services.FileExists(path + kConfigurationFile)) {
      log.ReportFailure(1, L"Файл " + path + kConfigurationFile + L" не найден", false);
      log.ProcessMessages();
      continue;
    }
    services.SetCurrentBase(path);
    base.path = path;
    base.title = services.BaseTitle(path);
    log.AddStepLine(1, L"Запуск (" + base.title + L")");
    if (!CanQuoteBasePath(path)) {
      log.ReportFailure(2, UnquotableBaseFailure(path), false);
      log.ProcessMessages();
      continue;
    }
    std::unique_ptr<ConfiguratorSession> configurator =
        services.StartConfigurator(program, ParametersFor(OneCMode::Configurator, action, path));
    log.AddStepLine(2, kWaitConfigurator);
    if (!configurator->WaitForMainWindow(log)) break;
    if (log.PausePoint()) break;
    services.Sleep(log, kConfiguratorPauseMs);
    if (!configurator->Backup(action, base, log)) {
      configurator->AfterFailure(log, ConfiguratorStep::Backup);
      break;
    }
    if (!configurator->Update(action, base, log)) {
      configurator->AfterFailure(log, ConfiguratorStep::Update);
      break;
    }
    log.AddStepLine(2, kShutDown);
    services.Sleep(log, kConfiguratorPauseMs);
    configurator->Close(log);
  }
  // The current base stays: a later %ИМЯ% of this run names the last base handled.
}

void RunOneCAction(const ActionParams& action, RunLog& log, DispatchServices& services,
                   SealedPasswords sealed) {
  log.AddStepLine(0, kSearchOneC, kImageOneCUser);
  // A registered program is taken without a look: one that is not there fails at its start.
  const std::wstring program = FindOneCProgram(services, RegisteredProgram::TakenAsIs);
  if (program.empty()) {
    log.ReportFailure(1, kOneCNotFound, true);
    return;
  }
  switch (action.IntValue(L"Режим", 22)) {
    case 0:
      StartUserModeOrMonitor(action, log, services, program, OneCMode::User, sealed);
      break;
    case 1:
      RunConfigurator(action, log, services, program, sealed);
      break;
    case 2:
      StartUserModeOrMonitor(action, log, services, program, OneCMode::Monitor, sealed);
      break;
    default:
      break;  // an unknown mode ends the action after its first line
  }
}

void StartApplication(const ActionParams& action, RunLog& log, DispatchServices& services) {
  log.AddStepLine(0, kStartApplication);
  const std::wstring program =
      services.ExpandTemplates(action.Value(L"ПутьДоПриложения"), true, kApplicationCaption);
  // No parameters, or a dialog cancelled: the program starts without any.
  const std::wstring parameters =
      services.ExpandTemplates(action.Value(L"ПараметрыЗапуска"), true, kParametersCaption);
  if (!services.FileExists(program)) {
    log.ReportFailure(1, L"Файл " + program + L" не найден!", false);
    return;
  }
  std::unique_ptr<StartedProgram> started = services.StartProgram(program, parameters);
  if (action.IntValue(L"ОжидатьОкончания", 0) != 1) return;
  log.AddStepLine(1, kWaitApplication);
  started->WaitForEnd(log);
}

}  // namespace

std::vector<std::wstring> ChosenBases(std::wstring_view text, std::wstring_view expanded) {
  std::vector<std::wstring> bases = ReadPathList(text, expanded);
  std::erase_if(bases, [](const std::wstring& base) { return base.empty(); });
  return bases;
}

void DispatchAction(const ActionParams& action, RunLog& log, DispatchServices& services,
                    SealedPasswords sealed) {
  switch (action.IntValue(L"ТипДействия", -1)) {
    case kOneCAction:
      RunOneCAction(action, log, services, sealed);
      break;
    case kCopyAction:
      services.RunCopyAction(action, log);
      break;
    case kApplicationAction:
      StartApplication(action, log, services);
      break;
    case kReportUpdateAction:
      services.RunReportUpdate(action, log);
      break;
    default:
      break;  // not an action this program knows: nothing runs, nothing is written
  }
}

}  // namespace vedaris
