#pragma once

// The figures whose code is portable: measured natively and under Wine alike, each against a
// reference that does the plainest form of the same work on the same files.

#include <string>
#include <vector>

#include "app/Action.h"
#include "bench/Bench.h"
#include "platform/FileStream.h"

namespace vedaris {
class DataProtection;
class Files;
}  // namespace vedaris

namespace vedaris::bench {

// What a figure runs on: the platform's files, data protection and shared-read streams, and a
// working folder of its own.
struct Env {
  Files& files;
  // The figures of the settings file protect and open passwords with a cheap stand-in of the
  // platform's protection, the same on both sides: the platform's own cost per password is a
  // figure of its own (platformProtection, under Wine).
  DataProtection& protection;
  OpenStreamFn openStream;
  std::wstring workFolder;  // ends with the platform's separator
  std::string idSuffix;     // ".native" for the native build, "" under Wine
  int runs = 7;
  DataProtection* platformProtection = nullptr;

  std::wstring Path(const std::wstring& name) const { return workFolder + name; }
};

// `count` actions of 14 keys each, as the wizard writes a Configurator action that backs up and
// merges: every value a realistic length, one password per action.
std::vector<Action> BenchActions(int count);

// The settings file of BenchActions(count), saved by the program at `path`.
void WriteBenchSettings(Env& env, int count, const std::wstring& path);

// P1.decode: the program's load of 1,000 actions against a plain read and CP1251 decode of the
// same file.
void FigureLoadAgainstDecode(Env& env);
// P2.growth: the program's save of 1,000 actions against ten times its save of 100.
void FigureSaveGrowth(Env& env);
// P3 and P3.memory: ReadCfgInfo on a 100 MB 1cv7.md with the marker near the end against a plain
// sequential read of the same file, and the reader's peak heap.
void FigureCfgReader(Env& env);

// Widens an ASCII text (paths and names of the bench are ASCII).
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
// UTF-8, for the notes of results.json and the screen.
std::string Utf8(const std::wstring& text);

}  // namespace vedaris::bench
