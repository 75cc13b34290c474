#pragma once

// The figures that need Windows: references through the platform's profile functions and
// xcopy, and the start of the program itself.

#include "bench/Figures.h"

namespace vedaris::bench {

// P1: the program's load of 1,000 actions against the same load through GetPrivateProfileStringW.
void FigureLoadAgainstProfile(Env& env);
// P1.protection: the load of a file whose 1,000 passwords the platform protected against the same
// load with the stand-in protection: what the platform's data protection costs.
void FigurePlatformProtection(Env& env);
// P2.100, P2.300, P2: the program's save against WritePrivateProfileStringW key by key.
void FigureSaveAgainstProfile(Env& env);
// P7: the copy action of 10,000 small files in 100 folders into two targets against xcopy.
void FigureCopyAgainstXcopy(Env& env);
// P8: the program's start to its main window drawn, with 1,000 actions and 500 bases, against a
// minimal window program. `programFolder` holds vedaris.exe and bench_window.exe.
void FigureStartAgainstWindow(Env& env, const std::wstring& programFolder);
// P4, P5: waits of a Configurator run on the stand-in (1cv7.exe in `programFolder`).
void FigureConfiguratorWaits(Env& env, const std::wstring& programFolder);
// P6: a click on "Отмена" of vedaris.exe's execution window during a wait for an application, to
// the question box on screen, against bench_cancel.exe (in `programFolder` with bench_window.exe).
void FigureCancelAgainstLiteral(Env& env, const std::wstring& programFolder);

// Runs a command line and waits for it; its output goes nowhere. The exit code, or -1 when it
// could not be started.
int RunQuietly(const std::wstring& commandLine, const std::wstring& folder = L"");

}  // namespace vedaris::bench
