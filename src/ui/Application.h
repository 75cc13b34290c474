#pragma once

// The process-wide part of the form library: start-up, the message loop, the report of unhandled
// errors, and the conversion between the logical pixels the windows are laid out in (pixels at
// 96 DPI) and the device pixels of the screen (the program is system DPI aware).

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "ui/Handles.h"

namespace vedaris::ui {

class Form;

// Logical pixels (96 DPI) to device pixels of the screen, and back.
int Dpi();
int Scale(int logical);
int Unscale(int device);
// Font sizes given in points (Tahoma 8 pt) as a pixel height at 96 DPI.
int PointsToPixels(int points);

struct FontSpec {
  std::wstring name = L"MS Sans Serif";
  int height = 11;  // character height in logical pixels (without the internal leading)
  bool bold = false;
  bool italic = false;
  bool underline = false;
};
FontHandle MakeFont(const FontSpec& spec);

class Application {
 public:
  // Registers the library's window classes and the common controls. Call once, first.
  static void Initialize(HINSTANCE instance);
  static HINSTANCE Instance();

  // The program's title: the caption of the report of unhandled errors.
  static void SetTitle(std::wstring title);
  static const std::wstring& Title();

  // The form whose closing ends the message loop.
  static void SetMainForm(Form* form);
  static Form* MainForm();

  // Runs the message loop until the main form closes (WM_QUIT); returns the quit code.
  static int Run();
  // Handles the messages that are waiting, then returns (for waits that keep the windows alive).
  static void ProcessMessages();
  // Waits until a message arrives or `milliseconds` pass, then handles the waiting messages.
  static void WaitAndProcessMessages(DWORD milliseconds);
  // Set once WM_QUIT has been taken from the queue; every loop ends then.
  static bool Terminated();
  static void Terminate(int exitCode = 0);

  // Keyboard handling that comes before dispatching: the accelerators and the dialog keys (Tab,
  // Enter, Esc, arrows) of the form that holds the message's window. True when consumed.
  static bool PreTranslateMessage(MSG& msg);
  // Takes one message and dispatches it; false when the queue was empty.
  static bool HandleOneMessage(MSG& msg);

  // The report of unhandled errors. Call it inside a catch block: it shows the error's text in a
  // message box (or hands it to the report set for tests) and never throws.
  static void HandleException() noexcept;
  static std::wstring ExceptionText(std::exception_ptr error);
  // Replaces the message box of the report (tests, a run without a person); an empty function
  // restores it.
  static void SetErrorReport(std::function<void(const std::wstring&)> report);
  static const std::function<void(const std::wstring&)>& ErrorReport();
};

// Runs `body`, handing any exception to the report of unhandled errors. Every window procedure
// and callback that Win32 calls goes through it, so no exception crosses a Win32 frame.
template <typename F>
void Guarded(F&& body) noexcept {
  try {
    body();
  } catch (...) {
    Application::HandleException();
  }
}

}  // namespace vedaris::ui
