#pragma once

// What a run without a person does where an attended run would ask: the answers it gives in the
// person's place, and the lines that say so. Nobody reads the execution window of such a run; its
// log file is read the next morning, so every answer given and every wait cut short has a line.

#include <string>
#include <string_view>

#include "execution/ReportUpdate.h"
#include "execution/RunLog.h"

namespace vedaris {

namespace unattended_text {
// The Configurator's questions while it is closed after a failure: "&Нет" is pressed.
inline constexpr const wchar_t* kNoButton = L"&Нет";
inline constexpr const wchar_t* kClosingAfterFailure =
    L"Закрытие конфигуратора после ошибки (запуск без участия пользователя)";
inline constexpr const wchar_t* kClosed = L"Конфигуратор закрыт";
inline constexpr const wchar_t* kLeftOpenAfterUpdate =
    L"Конфигуратор оставлен открытым: после ошибки загрузки, объединения или реорганизации "
    L"конфигурация может быть записана не полностью, закройте его вручную";
inline constexpr const wchar_t* kLeftOpenNotClosing =
    L"Конфигуратор оставлен открытым: после обновления конфигурации он не завершил работу, а "
    L"снять его процесс нельзя (конфигурация может быть записана не полностью), закройте его "
    L"вручную";
inline constexpr const wchar_t* kTerminateFailed = L"Не удалось завершить процесс конфигуратора";
}  // namespace unattended_text

// The line that follows a dialog template's empty result in a run without a person:
// "Шаблон %ПУТЬ% требует выбора пользователем: в запуске без участия пользователя он пуст".
std::wstring NeedsPersonLine(std::wstring_view templateName);

// The Configurator's question that the forced close answered "&Нет" (its first line).
std::wstring AnsweredNoLine(std::wstring_view question);
// The process ended by force after `seconds` without its end.
std::wstring TerminatedLine(int seconds);

// The report update's dialog and question answered in the person's place: every report of the
// update's list is taken, as the dialog offers them all ticked; a base that holds reports of a
// later release is skipped, as "Нет" skips it. Each answer adds its line to `log` at level 2.
class UnattendedReportUser : public ReportUpdateUser {
 public:
  explicit UnattendedReportUser(RunLog& log) : log_(log) {}
  std::optional<ReportSelection> ChooseReports(const ReportUpdate& update) override;
  NewerReleaseAnswer AskNewerRelease(const std::wstring& name) override;

 private:
  RunLog& log_;
};

// "Отчеты выбраны без участия пользователя: все отчеты списка (N)".
std::wstring AllReportsLine(int count);
inline constexpr const wchar_t* kNewerReleaseAnsweredNo =
    L"Вопрос об отчетах более свежей версии: в запуске без участия пользователя ответ \"Нет\"";

}  // namespace vedaris
