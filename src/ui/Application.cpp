#include "ui/Application.h"

#include <commctrl.h>

#include <new>

#include "core/Error.h"
#include "core/Utf8.h"
#include "ui/Form.h"
#include "ui/Window.h"

namespace vedaris::ui {

namespace {

HINSTANCE gInstance = nullptr;
std::wstring gTitle;
Form* gMainForm = nullptr;
bool gTerminated = false;
int gExitCode = 0;
std::function<void(const std::wstring&)> gErrorReport;
// A report already on screen: an error raised while it is shown (a paint of a window behind the
// box that fails again) must not open box after box.
bool gReporting = false;

int ScreenDpi() {
  HDC dc = GetDC(nullptr);
  int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(nullptr, dc);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

int Dpi() {
  static const int dpi = ScreenDpi();
  return dpi;
}

int Scale(int logical) {
  return MulDiv(logical, Dpi(), 96);
}
int Unscale(int device) {
  return MulDiv(device, 96, Dpi());
}
int PointsToPixels(int points) {
  return MulDiv(points, 96, 72);
}

FontHandle MakeFont(const FontSpec& spec) {
  LOGFONTW lf{};
  lf.lfHeight = -Scale(spec.height);
  lf.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = spec.italic ? TRUE : FALSE;
  lf.lfUnderline = spec.underline ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  lstrcpynW(lf.lfFaceName, spec.name.c_str(), LF_FACESIZE);
  return FontHandle(CreateFontIndirectW(&lf));
}

void Application::Initialize(HINSTANCE instance) {
  gInstance = instance;
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                            ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES |
                                            ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS |
                                            ICC_LINK_CLASS};
  InitCommonControlsEx(&icc);
  RegisterWindowClasses(instance);
}

HINSTANCE Application::Instance() {
  if (!gInstance) gInstance = GetModuleHandleW(nullptr);
  return gInstance;
}

void Application::SetTitle(std::wstring title) {
  gTitle = std::move(title);
}
const std::wstring& Application::Title() {
  return gTitle;
}
void Application::SetMainForm(Form* form) {
  gMainForm = form;
}
Form* Application::MainForm() {
  return gMainForm;
}
bool Application::Terminated() {
  return gTerminated;
}

void Application::Terminate(int exitCode) {
  gExitCode = exitCode;
  PostQuitMessage(exitCode);
}

bool Application::PreTranslateMessage(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  Form* form = Form::FromChild(msg.hwnd);
  if (!form || !form->Exists()) return false;
  if (HACCEL accel = form->Accelerators()) {
    if (TranslateAcceleratorW(form->Handle(), accel, &msg)) return true;
  }
  return IsDialogMessageW(form->Handle(), &msg) != FALSE;
}

bool Application::HandleOneMessage(MSG& msg) {
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    gTerminated = true;
    gExitCode = static_cast<int>(msg.wParam);
    return true;
  }
  if (!PreTranslateMessage(msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

int Application::Run() {
  MSG msg;
  while (!gTerminated) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      gTerminated = true;
      if (got == 0) gExitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (!PreTranslateMessage(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return gExitCode;
}

void Application::ProcessMessages() {
  MSG msg;
  while (!gTerminated && HandleOneMessage(msg)) {
  }
}

void Application::WaitAndProcessMessages(DWORD milliseconds) {
  MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  ProcessMessages();
}

std::wstring Application::ExceptionText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
    return L"Неизвестная ошибка";
  } catch (const vedaris::Error& e) {
    return e.Message();
  } catch (const std::bad_alloc&) {
    return L"Недостаточно памяти";
  } catch (const std::exception& e) {
    const std::wstring text = e.what() ? DecodeUtf8(e.what()) : std::wstring();
    return text.empty() ? L"Внутренняя ошибка программы" : L"Внутренняя ошибка программы: " + text;
  } catch (...) {
    return L"Неизвестная ошибка";
  }
}

void Application::SetErrorReport(std::function<void(const std::wstring&)> report) {
  gErrorReport = std::move(report);
}

const std::function<void(const std::wstring&)>& Application::ErrorReport() {
  return gErrorReport;
}

void Application::HandleException() noexcept {
  try {
    std::wstring text = ExceptionText(std::current_exception());
    if (gErrorReport) {
      gErrorReport(text);
      return;
    }
    if (gReporting) return;
    gReporting = true;
    HWND owner = GetActiveWindow();
    MessageBoxW(owner, text.c_str(), gTitle.empty() ? L"Ошибка" : gTitle.c_str(),
                MB_OK | MB_ICONERROR | (owner ? 0 : MB_TASKMODAL));
    gReporting = false;
  } catch (...) {
    gReporting = false;
  }
}

}  // namespace vedaris::ui
