// The 1C:Enterprise stand-in driven through the Configurator toolbox alone, as a backup step
// drives it. It looks for the stand-in's windows by their titles, so it runs with the other
// whole-flow tests, one at a time.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "execution/RunModel.h"
#include "execution/win/ConfiguratorToolbox.h"
#include "execution/win/MessagePump.h"
#include "platform/win/ProcessLauncher.h"

namespace vedaris {
namespace {

// The 1C:Enterprise stand-in beside this test, driven through the toolbox alone: save the data
// of a base into an archive the way a backup step does.
TEST(ConfiguratorToolboxStandIn, SavesDataThroughTheConfiguratorWindows) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring standIn(self);
  standIn = standIn.substr(0, standIn.rfind(L'\\') + 1) + L"1cv7.exe";
  if (GetFileAttributesW(standIn.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no stand-in beside the test";
  }
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring root =
      std::wstring(temp) + L"vedaris toolbox " + std::to_wstring(GetCurrentProcessId()) + L"\\";
  const std::wstring base = root + L"База 1\\";
  CreateDirectoryW(root.c_str(), nullptr);
  CreateDirectoryW(base.c_str(), nullptr);
  for (const wchar_t* name : {L"1cv7.md", L"SC1.DBF", L"SC1.CDX"}) {
    HANDLE file =
        CreateFileW((base + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, "data", 4, &written, nullptr);
    CloseHandle(file);
  }
  const std::wstring archive = root + L"архив.zip";

  RunControl control;
  control.SetState(RunState::Running);
  WinMessagePump pump;
  RunModel model(control, pump);
  ProcessHandle configurator = StartProgram(standIn, L" config /d\"" + base + L"\"", true, false);
  ASSERT_TRUE(configurator);
  HWND main = WaitForWindowContaining(model, L"Конфигуратор - " + base, 0, configurator.Get());
  ASSERT_NE(main, nullptr);

  // Other tests may drive stand-ins at the same time: the dialogs are taken from this one only.
  const DWORD pid = GetProcessId(configurator.Get());
  auto ownWindow = [&](HWND skip) -> HWND {
    for (int pass = 0; pass < 100; ++pass) {  // bounded only against a broken stand-in
      for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, nullptr); w;
           w = FindWindowExW(nullptr, w, nullptr, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        wchar_t title[128] = {};
        GetWindowTextW(w, title, 128);
        if (owner == pid && w != skip && std::wstring(title).find(L"Сохранение данных") == 0) {
          return w;
        }
      }
      WaitForProcessOrMessage(configurator.Get(), 200);
      model.ProcessMessages();
    }
    return nullptr;
  };
  ASSERT_TRUE(PostMenuCommand(main, 3, 2));
  HWND dialog = ownWindow(nullptr);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(SetEditText(model, dialog, archive));
  EXPECT_TRUE(FillListBox(model, dialog, L"*.dbf"));
  EXPECT_TRUE(PressButton(dialog, L"&Сохранить"));
  HWND done = ownWindow(dialog);
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(PressButton(done, L"OK"));
  Sleep(300);
  EXPECT_TRUE(PressButton(dialog, L"Закрыть"));
  SendMessageTimeoutW(main, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
  EXPECT_TRUE(WaitForProcessEnd(model, configurator.Get()));
  EXPECT_TRUE(model.Lines().empty());

  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(archive.c_str(), GetFileExInfoStandard, &data));
  EXPECT_GT(data.nFileSizeLow, 0u);
  for (const wchar_t* name : {L"1cv7.md", L"SC1.DBF", L"SC1.CDX"})
    DeleteFileW((base + name).c_str());
  DeleteFileW(archive.c_str());
  RemoveDirectoryW(base.c_str());
  RemoveDirectoryW(root.c_str());
}

}  // namespace
}  // namespace vedaris
