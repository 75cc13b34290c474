#pragma once

// Updating one base's configuration in the Configurator: "Загрузка изменений..." loads a changed
// configuration (РежимОбъединения 1), "Объединение конфигураций..." merges it into the base's own
// (РежимОбъединения 2) with the priority (ПриоритетКонфигурации) and method (МетодОбъединения)
// chosen by radio buttons. After a load or merge the configuration is saved and the data are
// restructured ("Реорганизация информации", "Принять").
//
// How the Configurator run calls it, for each base, right after the backup (BackupStep.h) and
// before "Завершение работы":
//
//   if (!RunBackupStep(params, base, log)) break;
//   if (!RunUpdateStep(params, base, log)) break;  // fatal failure or abort: Configurator stays
//   ... "Завершение работы", close the Configurator, next base ...
//
// `base.newConfiguration` is ПутьДоНовойКонфигурации as the run expanded it once for the action
// and turned into the 1cv7.md file. A merge the Configurator refuses with a message is a failure
// line that does not end the run: the step gives true, the base gets no update and the run goes on
// with closing this Configurator and with the next base.

#include "core/ActionParams.h"
#include "execution/RunLog.h"
#include "execution/win/BackupStep.h"

namespace vedaris {

// Runs the update that РежимОбъединения chooses (none for values other than 1 and 2), then the
// saving and restructuring when it changed the configuration. False when the run must leave its
// loop of bases.
bool RunUpdateStep(const ActionParams& params, const BaseRun& base, RunLog& log);

}  // namespace vedaris
