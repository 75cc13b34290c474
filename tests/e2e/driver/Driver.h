#pragma once

// The end-to-end test driver: the real programs under Wine, driven through their windows.
//
//   class MainWindowTest : public vedaris::e2e::ProgramTest {};
//   TEST_F(MainWindowTest, ...) {
//     WriteDefaultIni(L"[ДЕЙСТВИЯ]\r\n...");
//     StartProgram();
//     HWND main = WaitForMainWindow();
//     ...
//     Shot();
//   }
//
// Every wait has a time-out (kDefaultTimeoutMs unless told); every process a test starts runs in
// the test's job and is killed when the test ends.

#include "driver/Files.h"
#include "driver/Process.h"
#include "driver/ProgramTest.h"
#include "driver/Registry.h"
#include "driver/Screenshot.h"
#include "driver/SecretScan.h"
#include "driver/Text.h"
#include "driver/Wait.h"
#include "driver/Window.h"
