#pragma once

#include "Base.h"

namespace vedaris::onec {

// The Configurator's commands that open dialogs, each run from the main window's command queue
// (never inside a sent message, so a caller that sends a message never waits on a dialog).

// "Администрирование" / "Сохранение данных...": the base's files that match the dialog's masks
// into a ZIP archive.
void RunSaveData(Session& session);
// "Администрирование" / "Выгрузка данных...": the base's data into an unload file.
void RunUnloadData(Session& session);
// "Конфигурация" / "Загрузка изменений...": a changed configuration waits to be saved.
void RunLoadChanges(Session& session);
// "Конфигурация" / "Объединение конфигураций...": the merge window, then as a load.
void RunMergeConfigurations(Session& session);
// "Файл" / "Сохранить": save the waiting configuration and restructure the data.
void RunSaveConfiguration(Session& session);

}  // namespace vedaris::onec
