/*
 * Connects the report update steps to dialogs, files, templates and program starts.
 * RunReportUpdate puts the dialogs object on the stack and passes it by pointer inside the
 * services, which the steps then call back for choices, expansion and hidden programs.
 */
#include "execution/win/ReportUpdateAction.h"

#include "bases/win/TForm6.h"
#include "execution/win/ReportFiles.h"
#include "execution/win/TForm10.h"
#include "execution/win/WinFileSystem.h"
#include "platform/win/ProcessLauncher.h"
#include "templates/Expander.h"

namespace vedaris {

std::optional<ReportSelection> ReportUpdateDialogs::ChooseReports(const ReportUpdate& update) {
  TForm10 form(owner_);
  form.ShowReports(update);
  if (form.ShowModal() != ui::kModalOk) return std::nullopt;
  ReportSelection selection;
  // The list is fetched before the count, because GetSelectedReports is what sets SelectedCount.
  selection.files = form.GetSelectedReports();
  selection.count = form.SelectedCount();
  return selection;
}

NewerReleaseAnswer ReportUpdateDialogs::AskNewerRelease(const std::wstring& name) {
  const std::wstring question = NewerReleaseQuestion(name);
  const int answer = owner_ ? owner_->AskYesNoCancel(question, report_text::kQuestionCaption)
                            : MessageBoxW(nullptr, question.c_str(), report_text::kQuestionCaption,
                                          MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDYES) return NewerReleaseAnswer::Yes;
  if (answer == IDNO) return NewerReleaseAnswer::No;
  // Anything but Yes or No ends here, including a box closed with Esc and a MessageBoxW that
  // failed and returned 0.
  return NewerReleaseAnswer::Cancel;
}

ReportUpdateServices ProgramReportUpdateServices(RunLog& log, ReportUpdateUser& user) {
  // Static because the returned services keep only a pointer to it, which must stay valid after
  // this function returns.
  static WinReportFiles files;
  ReportUpdateServices services;
  services.files = &files;
  services.fs = &TheFileSystem();
  services.user = &user;
  services.expand = [](std::wstring_view text, bool interactive, std::wstring_view caption) {
    return ExpandTemplates(text, interactive, caption);
  };
  services.expandOne = [](std::wstring_view token) { return ExpandTemplate(token, false, L""); };
  // Captures the log by reference, so the log must outlive the services.
  services.runHidden = [&log](const std::wstring& program) {
    StartProgram(program, L"", false, true, [&log] {
      log.ProcessMessages();
      return true;  // the program is waited for to its end, abort or not
    });
  };
  services.baseTitle = [](const std::wstring& basePath) {
    return Form6 ? Form6->BaseTitle(basePath) : std::wstring();
  };
  return services;
}

void RunReportUpdate(const ActionParams& action, RunLog& log, ui::Form* owner) {
  ReportUpdateDialogs dialogs(owner);
  RunReportUpdateAction(action, log, ProgramReportUpdateServices(log, dialogs));
}

}  // namespace vedaris
