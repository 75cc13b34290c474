#include "execution/Unattended.h"

#include <vector>

#include "core/Text.h"

namespace vedaris {

std::wstring NeedsPersonLine(std::wstring_view templateName) {
  return L"Шаблон " + std::wstring(templateName) +
         L" требует выбора пользователем: в запуске без участия пользователя он пуст";
}

std::wstring AnsweredNoLine(std::wstring_view question) {
  return L"Вопрос конфигуратора \"" + std::wstring(question) + L"\": ответ \"Нет\"";
}

std::wstring TerminatedLine(int seconds) {
  return L"Конфигуратор не завершил работу за " + IntToText(seconds) + L" с: его процесс завершен";
}

std::wstring AllReportsLine(int count) {
  return L"Отчеты выбраны без участия пользователя: все отчеты списка (" + IntToText(count) + L")";
}

std::optional<ReportSelection> UnattendedReportUser::ChooseReports(const ReportUpdate& update) {
  const ReportSelection selection =
      GetSelectedReports(update.reports, std::vector<bool>(update.reports.size(), true));
  log_.AddStepLine(2, AllReportsLine(static_cast<int>(update.reports.size())));
  return selection;
}

NewerReleaseAnswer UnattendedReportUser::AskNewerRelease(const std::wstring&) {
  log_.AddStepLine(2, kNewerReleaseAnsweredNo);
  return NewerReleaseAnswer::No;
}

}  // namespace vedaris
