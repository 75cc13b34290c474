#include "execution/win/ReportUpdateAction.h"

#include "bases/BaseSelection.h"
#include "execution/Unattended.h"
#include "execution/win/ReportFiles.h"
#include "execution/win/TForm10.h"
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

ReportUpdateServices ProgramReportUpdateServices(RunLog& log, ReportUpdateUser& user,
                                                 const RunContext& context) {
  static WinReportFiles files;
  ReportUpdateServices services;
  services.files = &files;
  services.fs = &context.files;
  services.user = &user;
  services.expand = [&context](std::wstring_view text, bool interactive,
                               std::wstring_view caption) {
    return context.ExpandTemplates(text, interactive, caption);
  };
  services.expandOne = [](std::wstring_view token) { return ExpandTemplate(token, false, L""); };
  services.runHidden = [&log](const std::wstring& program) {
    StartProgram(program, L"", false, true, [&log] {
      log.ProcessMessages();
      return true;  // the program is waited for to its end, abort or not
    });
  };
  services.baseTitle = [&context](const std::wstring& basePath) {
    return context.selection.BaseTitle(basePath);
  };
  return services;
}

void RunReportUpdate(const ActionParams& action, RunLog& log, const RunContext& context) {
  // Nobody is there for the dialog or the question: they are answered in the person's place.
  if (context.Unattended()) {
    UnattendedReportUser user(log);
    RunReportUpdateAction(action, log, ProgramReportUpdateServices(log, user, context));
    return;
  }
  ReportUpdateDialogs dialogs(context.dialogOwner);
  RunReportUpdateAction(action, log, ProgramReportUpdateServices(log, dialogs, context));
}

}  // namespace vedaris
