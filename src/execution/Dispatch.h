#pragma once

// The action interpreter: what one action of a job list does, by its ТипДействия. The 1C:Enterprise
// action (user mode, Configurator run, user monitor) and the application start are here in full;
// the copy action and the regulated report update are handed on. Everything outside the rules
// (templates, files, dialogs, programs, the Configurator's windows) comes through
// DispatchServices, so the rules run the same under tests as in the program (execution/win/
// RunAction.h gives the program's services).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ActionParams.h"
#include "execution/RunLog.h"
#include "platform/Passwords.h"
#include "templates/OneCPath.h"

namespace vedaris {

namespace dispatch_text {
inline constexpr const wchar_t* kSearchOneC = L"Поиск пути до 1С:Предприятие";
inline constexpr const wchar_t* kOneCNotFound = L"Не найден путь до 1С:Предприятие";
inline constexpr const wchar_t* kStartUserMode = L"Запуск 1С:Предприятие";
inline constexpr const wchar_t* kStartMonitor = L"Запуск монитора пользователей";
inline constexpr const wchar_t* kStartConfigurator = L"Запуск конфигуратора";
inline constexpr const wchar_t* kChooseBases = L"Выбор баз данных...";
inline constexpr const wchar_t* kNoBase = L"Не выбрана база";
inline constexpr const wchar_t* kNoBaseToUpdate = L"Не выбрана база для обновления";
inline constexpr const wchar_t* kCheckRunning = L"Проверка запущенных копий";
inline constexpr const wchar_t* kCloseConfigurators = L"Закройте запущенные конфигураторы!";
inline constexpr const wchar_t* kChooseNewCfg = L"Выбор новой конфигурации...";
inline constexpr const wchar_t* kNoNewCfg = L"Не выбрана новая конфигурация";
inline constexpr const wchar_t* kArchivePath = L"Определение пути для ZIP архива";
inline constexpr const wchar_t* kNoArchiveName = L"Не указано имя архива!";
inline constexpr const wchar_t* kWaitConfigurator = L"Ожидание загрузки конфигуратора";
inline constexpr const wchar_t* kShutDown = L"Завершение работы";
inline constexpr const wchar_t* kStartApplication = L"Запуск приложения";
inline constexpr const wchar_t* kWaitApplication = L"Ожидание завершения";
// A password the action would hand to 1C:Enterprise does not open here (SealedPasswords).
inline constexpr const wchar_t* kPasswordSealed =
    L"Пароль действия сохранен другим пользователем Windows или на другом компьютере: введите его "
    L"заново";
inline constexpr const wchar_t* kArchivePasswordSealed =
    L"Пароль архива выгрузки сохранен другим пользователем Windows или на другом компьютере: "
    L"введите его заново";

// Captions of the dialogs the templates open.
inline constexpr const wchar_t* kBaseCaption = L"Выбор базы";
inline constexpr const wchar_t* kNewCfgCaption = L"Выберите новую конфигурацию";
inline constexpr const wchar_t* kArchiveCaption = L"Выберите путь до архива";
inline constexpr const wchar_t* kApplicationCaption = L"Запуск приложения";
inline constexpr const wchar_t* kParametersCaption = L"Параметры запуска приложения";

inline constexpr const wchar_t* kConfigurationFile = L"1cv7.md";
}  // namespace dispatch_text

// The fixed pause before a Configurator is driven and before it is asked to close.
inline constexpr int kConfiguratorPauseMs = 500;

// A program an action started, shown and not waited for by the start itself.
class StartedProgram {
 public:
  virtual ~StartedProgram() = default;
  // Waits for its end in passes of at most 500 ms, with a pause point and the window messages
  // after each. True once it has ended (at once for a program that did not start), false after an
  // abort: the program goes on running.
  virtual bool WaitForEnd(RunLog& log) = 0;
};

// One base of the Configurator run as its backup and update steps see it.
struct ConfiguratorBase {
  std::wstring path;            // the base's directory, as chosen
  std::wstring title;           // its registered name, for the step lines
  std::wstring archivePattern;  // ПутьДоАрхива after the first expansion; empty: no backup
  std::wstring newConfiguration;  // the 1cv7.md to load or merge; empty: no update
};

// The steps of a base whose failure leaves the Configurator open.
enum class ConfiguratorStep {
  Backup,  // the save or unload of the data: nothing of the base was changed
  Update,  // the load or merge, the save of the configuration and the restructuring
};

// The Configurator started on one base. Dropping the object leaves the Configurator as it is.
class ConfiguratorSession {
 public:
  virtual ~ConfiguratorSession() = default;
  // Waits, without a time limit, for a top-level window whose title holds "Конфигуратор". False
  // after an abort, or after the fatal "Конфигуратор не найден" when the program did not start or
  // ended first.
  virtual bool WaitForMainWindow(RunLog& log) = 0;
  // The backup (РежимСохранения) and the configuration update (РежимОбъединения) of the base.
  // False when the loop of bases must end: a fatal failure was reported or the run was aborted.
  virtual bool Backup(const ActionParams& action, const ConfiguratorBase& base, RunLog& log) = 0;
  virtual bool Update(const ActionParams& action, const ConfiguratorBase& base, RunLog& log) = 0;
  // Asks the Configurator to close and waits for its process to end, with pause points (an abort
  // stops the waiting). One that still runs a while later (a question of its own, a dialog that
  // holds the close) gets the line "Конфигуратор не завершает работу" and is waited for on.
  virtual void Close(RunLog& log) = 0;
  // The step failed (Backup or Update gave false) and the loop of bases ends: what becomes of the
  // Configurator it leaves open. By default it stays as it is, for the person at the screen.
  virtual void AfterFailure(RunLog& /*log*/, ConfiguratorStep /*step*/) {}
};

// What the interpreter reaches outside its rules: what the search for the 1C:Enterprise program
// needs (OneCProgramServices: ExpandTemplate of one token without dialogs, the selection window's
// file dialog for the program, FileExists), and the rest below.
class DispatchServices : public OneCProgramServices {
 public:
  // The template expander: ExpandTemplates and the current base that %ИМЯ% names.
  virtual std::wstring ExpandTemplates(std::wstring_view text, bool interactive,
                                       std::wstring_view caption) = 0;
  virtual void SetCurrentBase(const std::wstring& path) = 0;
  // The registered name of the base (letter case ignored), or "".
  virtual std::wstring BaseTitle(const std::wstring& path) = 0;

  virtual bool FolderExists(const std::wstring& path) = 0;
  // True while some top-level window's title holds "Конфигуратор".
  virtual bool ConfiguratorOpen() = 0;
  // A fixed pause of the run; the run's windows keep answering meanwhile.
  virtual void Sleep(RunLog& log, int milliseconds) = 0;

  // Starts a program shown, not waited for. The parameter text goes to its command line only.
  virtual std::unique_ptr<StartedProgram> StartProgram(const std::wstring& program,
                                                       const std::wstring& parameters) = 0;
  virtual std::unique_ptr<ConfiguratorSession> StartConfigurator(
      const std::wstring& program, const std::wstring& parameters) = 0;

  // The other two kinds of action.
  virtual void RunCopyAction(const ActionParams& action, RunLog& log) = 0;
  virtual void RunReportUpdate(const ActionParams& action, RunLog& log) = 0;
};

// Runs one action: ТипДействия 0 starts 1C:Enterprise, 1 copies files, 2 starts an application,
// 3 updates the regulated reports; any other value (or none) does nothing and writes no line.
// Passwords go onto 1C:Enterprise's command line and nowhere else. `sealed` names the passwords
// of `action` that are stored but did not open here (their values are empty): a 1C:Enterprise
// action that would use one fails before anything is asked or started.
void DispatchAction(const ActionParams& action, RunLog& log, DispatchServices& services,
                    SealedPasswords sealed = {});

// The bases an expanded ПутьДоКонфигурации names, in list order (see ReadPathList); items left
// empty by the list name no base and are dropped.
std::vector<std::wstring> ChosenBases(std::wstring_view text, std::wstring_view expanded);

}  // namespace vedaris
