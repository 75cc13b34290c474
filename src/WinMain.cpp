// The program's entry: the form library, the main window with its settings start, the base
// selection window, the message loop.

#include <windows.h>

#include <memory>

#include "app/win/TForm1.h"
#include "bases/win/TForm6.h"
#include "core/Version.h"
#include "platform/win/Registry.h"
#include "templates/win/ProgramServices.h"
#include "ui/Application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using vedaris::ui::Application;
  try {
    Application::Initialize(instance);
    Application::SetTitle(vedaris::kProgramTitle);
    // The templates' clock, system values and dialogs; Form6 is reached at each use.
    vedaris::InstallProgramExpanderServices();

    auto form1 = std::make_unique<vedaris::TForm1>();
    Application::SetMainForm(form1.get());
    // The settings start; a default.ini that cannot be read is reported before the window shows,
    // and the program goes on with new settings.
    try {
      form1->FormCreate();
    } catch (...) {
      Application::HandleException();
    }

    // Form6, the information base selection window: hidden, it lives until the end. It is made
    // once the main window is on screen, or at its first command; a failure is reported, and
    // without it the program still works on its settings.
    std::unique_ptr<vedaris::TForm6> form6;
    form1->SetForm6Maker([&form6, owner = form1.get()]() -> vedaris::TForm6* {
      try {
        form6 = std::make_unique<vedaris::TForm6>(owner, vedaris::SystemRegistry());
      } catch (...) {
        Application::HandleException();
      }
      return form6.get();
    });

    form1->Show();
    int exitCode = Application::Run();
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
