#pragma once

// Backing up one base's data with the Configurator's own tools: "Сохранение данных..." puts the
// base's files into a ZIP archive (РежимСохранения 1), "Выгрузка данных..." unloads the data into
// an archive file (РежимСохранения 2).
//
// How the Configurator run calls it, for each base, once the Configurator's main window is found
// and the short pause after it is over (the current base is already set to the base's path, so
// that %ИМЯ% names it):
//
//   BaseRun base{mainWindow, process.Get(), path, BaseTitle(path), archivePattern, newCfg,
//                timeouts};
//   if (!RunBackupStep(params, base, log)) break;  // fatal failure or abort: Configurator stays
//   if (!RunUpdateStep(params, base, log)) break;  // execution/win/UpdateStep.h
//   ... "Завершение работы", close the Configurator ...
//
// `archivePattern` is ПутьДоАрхива after the run's first, interactive expansion (empty when the
// action backs nothing up); the step expands it again, without dialogs, for this base.

#include <windows.h>

#include <string>
#include <vector>

#include "core/ActionParams.h"
#include "execution/RunLog.h"
#include "execution/win/ConfiguratorToolbox.h"

namespace vedaris {

// One base of the Configurator run, as its backup and update steps see it. Nothing is owned.
struct BaseRun {
  HWND mainWindow = nullptr;      // the Configurator's main window
  HANDLE process = nullptr;       // the Configurator's process; its end ends every wait
  std::wstring path;              // the base's directory, ending with "\"
  std::wstring title;             // its registered name, for the step lines
  std::wstring archivePattern;    // ПутьДоАрхива once expanded, %ИМЯ% still in it
  std::wstring newConfiguration;  // the 1cv7.md to load or merge (UpdateStep)
  ConfiguratorTimeouts timeouts{};  // what the steps give the Configurator
  // The Configurator's working folder (its program's, as StartProgram starts it; ends with "\"),
  // against which it resolves an archive name that is not a full path.
  std::wstring workingFolder;
};

// Runs the backup that РежимСохранения chooses (none for values other than 1 and 2). Once the
// Configurator's closing message is answered, the archive is checked and the base's old archives
// beyond ХранитьАрхивов are deleted (execution/BackupCheck.h); what the check finds is reported
// without ending the run. False when the run must leave its loop of bases: a fatal failure was
// reported or the user aborted.
bool RunBackupStep(const ActionParams& params, const BaseRun& base, RunLog& log);

// The masks of Файлы as they go into the save dialog's list, in order, empty ones dropped.
// The value is cut at its commas and each piece goes in as it stands, blanks and all; a piece that
// is one whole quoted item ("...", with "" for a quote inside) goes in without its quotes, and a
// comma inside such an item belongs to it. So a list the editor wrote (a comma list) gives back
// exactly the masks the user entered, and a list written by hand without quotes is cut at every
// comma.
std::vector<std::wstring> SaveMasks(const std::wstring& files);

}  // namespace vedaris
