#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/onec/portable/OnecJournal.h"

namespace vedaris::e2e {

// A password a test gives the program so that a scan can look for it afterwards: unlike any other
// text of a run, Cyrillic and Latin, so a hit is never a coincidence.
inline constexpr const wchar_t* kMarkerPassword = L"Маркер7Пароль-q4Z";

// Looks for a password everywhere a run can leave it. A password belongs only on the command line
// of 1C:Enterprise and in the Configurator's own password boxes; anywhere else it is a leak:
//
//   SecretScan scan(kMarkerPassword);
//   scan.Folder(ProgramFolder(), StandinJournalPath());  // settings file, archives, the journal
//   scan.Windows(InJob());                                // window texts, lists, trees, status
//   scan.Text(L"журнал выполнения", logText);              // whatever else the test read
//   EXPECT_TRUE(scan.Clean()) << scan.Report();
//
// Texts are searched with letter case ignored; files as code page 1251, UTF-8 and UTF-16.
class SecretScan {
 public:
  explicit SecretScan(std::wstring marker);

  // Every file below the folder. `journal` (the stand-in's journal, if any) is read by its lines
  // instead, and its "cmdline" fields, which record the Configurator's command line, are left out.
  void Folder(const std::wstring& folder, const std::wstring& journal = {});
  void Journal(const std::vector<onec::JournalLine>& lines, std::wstring_view where);
  // Every top-level window of the processes `ownedBy` accepts (hidden ones too) and every window
  // inside them: titles and texts, list box and combo box items, tree view items, the program's
  // grid cells and status bar panels. Password edit boxes of 1cv7.exe are left out.
  void Windows(const std::function<bool(DWORD)>& ownedBy);
  // The string values of a registry key and every key below it.
  void Registry(HKEY root, const std::wstring& key);
  void Text(std::wstring_view where, std::wstring_view text);
  void Bytes(std::wstring_view where, std::string_view bytes);

  bool Clean() const { return findings_.empty(); }
  // Where the marker was found, one place a line.
  std::string Report() const;
  // How many texts and files were looked at: a scan that looked at nothing proves nothing.
  int Looked() const { return looked_; }

 private:
  void Window(HWND window);

  std::wstring marker_;
  std::vector<std::wstring> findings_;
  int looked_ = 0;
};

// True for a process whose program file is 1cv7.exe (1C:Enterprise, or the stand-in).
bool IsOnecProcess(DWORD processId);

// The panels of a status bar (msctls_statusbar32) of any process, read through the target's memory
// (SB_GETTEXTW carries a pointer); owner-drawn panels, which hold no text, are empty.
std::vector<std::wstring> StatusBarTexts(HWND statusBar);

}  // namespace vedaris::e2e
