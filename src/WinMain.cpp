// The program's entry: the form library, the selection service with its selection window made at
// the first use, the main window with its settings start, the runner of its run commands, the
// message loop.

#include <windows.h>

#include <memory>

#include "app/win/TForm1.h"
#include "bases/win/TForm6.h"
#include "bases/win/WindowBaseSelection.h"
#include "core/Version.h"
#include "execution/win/Runner.h"
#include "execution/win/WinFileSystem.h"
#include "platform/win/DataProtection.h"
#include "platform/win/Registry.h"
#include "templates/win/ProgramServices.h"
#include "ui/Application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using vedaris::ui::Application;
  try {
    Application::Initialize(instance);
    Application::SetTitle(vedaris::kProgramTitle);

    // Form6, the information base selection window: hidden, it lives until the end. The selection
    // service makes it at its first use: once the main window is on screen, at the main window's
    // first command, or when a template or a run needs it. A failure is reported, and without it
    // the program still works on its settings.
    std::unique_ptr<vedaris::TForm1> form1;
    std::unique_ptr<vedaris::TForm6> form6;
    vedaris::WindowBaseSelection selection([&form1, &form6]() -> vedaris::TForm6* {
      try {
        form6 = std::make_unique<vedaris::TForm6>(form1.get(), vedaris::SystemRegistry());
      } catch (...) {
        Application::HandleException();
      }
      return form6.get();
    });
    // The templates' clock, system values, dialogs and bases.
    vedaris::InstallProgramExpanderServices(selection);

    form1 = std::make_unique<vedaris::TForm1>();
    Application::SetMainForm(form1.get());
    // The settings start; a default.ini that cannot be read is reported before the window shows,
    // and the program goes on with new settings.
    try {
      form1->FormCreate();
    } catch (...) {
      Application::HandleException();
    }
    form1->SetForm6Maker([&selection] { return selection.Window(); });
    vedaris::Runner runner(selection, vedaris::SystemDataProtection(), vedaris::TheFileSystem(),
                           form1->Images());
    form1->SetRunner(&runner);

    form1->Show();
    int exitCode = Application::Run();
    form1->SetRunner(nullptr);
    form1->SetForm6(nullptr);
    form6.reset();
    form1.reset();  // FormDestroy
    return exitCode;
  } catch (...) {
    // Start-up failed before the message loop (a window that cannot be created).
    Application::HandleException();
    return 1;
  }
}
