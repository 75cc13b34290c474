#include "platform/win/AppendFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Utf8.h"
#include "execution/RunLogFile.h"
#include "platform/win/Files.h"
#include "platform/win/RunLock.h"

namespace vedaris {
namespace {

// A fresh folder under the prefix's temporary folder, removed with everything below it.
class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    static int counter = 0;
    path_ = std::wstring(base) + L"vedaris-append-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(++counter) + L"\\";
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path_), ignored);
  }
  std::wstring operator/(const std::wstring& name) const { return path_ + name; }

 private:
  std::wstring path_;
};

constexpr LocalDateTime kStart{2024, 3, 5, 2, 0, 7};

TEST(WinAppendFiles, WritesReopensAndReadsBackCyrillicLines) {
  TempFolder folder;
  // The folder "logs" beside the settings file does not exist yet: the first run makes it.
  const RunLogTarget target = LogTarget(L"", folder / L"Настройки\\ночь.ini", L"");
  {
    RunLogFile log(SystemAppendFiles(), SystemFiles(), target, kStart);
    EXPECT_EQ(log.Path(), folder / L"Настройки\\logs\\20240305-020007.log");
    EXPECT_TRUE(log.WriteLine(kStart, 0, L"Запуск конфигуратора", false)) << log.Failure();
    EXPECT_TRUE(log.WriteLine(kStart, 2, L"Ёлка, щука и ЪЫЬ", true)) << log.Failure();
  }
  {
    // The same second again: a name of its own beside the first.
    RunLogFile log(SystemAppendFiles(), SystemFiles(), target, kStart);
    EXPECT_EQ(log.Path(), folder / L"Настройки\\logs\\20240305-020007-2.log");
    EXPECT_TRUE(log.WriteLine(kStart, 1, L"Второй", false)) << log.Failure();
  }
  EXPECT_EQ(
      SystemFiles().ReadAll(folder / L"Настройки\\logs\\20240305-020007.log"),
      std::string(kUtf8ByteOrderMark) + EncodeUtf8(L"02:00:07 Запуск конфигуратора\r\n"
                                                   L"02:00:07     ERROR: Ёлка, щука и ЪЫЬ\r\n"));

  // /log names a file: a later run appends to it, after a blank line and without a second mark.
  const RunLogTarget fixed{L"", folder / L"ночь.log"};
  for (const wchar_t* text : {L"Первый запуск", L"Второй запуск"}) {
    RunLogFile log(SystemAppendFiles(), SystemFiles(), fixed, kStart);
    EXPECT_TRUE(log.WriteLine(kStart, 0, text, false)) << log.Failure();
  }
  EXPECT_EQ(SystemFiles().ReadAll(folder / L"ночь.log"),
            std::string(kUtf8ByteOrderMark) +
                EncodeUtf8(L"02:00:07 Первый запуск\r\n\r\n02:00:07 Второй запуск\r\n"));
}

TEST(WinAppendFiles, EveryLineIsInTheFileWhileItIsStillOpen) {
  TempFolder folder;
  OpenedAppendFile opened = SystemAppendFiles().Open(folder / L"a\\b\\run.log", false);
  ASSERT_EQ(opened.status, AppendOpenStatus::Opened) << opened.reason;
  EXPECT_TRUE(opened.wasEmpty);
  std::wstring reason;
  ASSERT_TRUE(opened.file->Append("one\r\n", reason)) << reason;
  // Another reader (Notepad, the next morning's look) sees the line before the run ends, and a
  // second writer's line goes to the end.
  EXPECT_EQ(SystemFiles().ReadAll(folder / L"a\\b\\run.log"), "one\r\n");
  OpenedAppendFile second = SystemAppendFiles().Open(folder / L"a\\b\\run.log", false);
  ASSERT_EQ(second.status, AppendOpenStatus::Opened) << second.reason;
  EXPECT_FALSE(second.wasEmpty);
  ASSERT_TRUE(second.file->Append("two\r\n", reason)) << reason;
  ASSERT_TRUE(opened.file->Append("three\r\n", reason)) << reason;
  EXPECT_EQ(SystemFiles().ReadAll(folder / L"a\\b\\run.log"), "one\r\ntwo\r\nthree\r\n");

  EXPECT_EQ(SystemAppendFiles().Open(folder / L"a\\b\\run.log", true).status,
            AppendOpenStatus::AlreadyExists);
}

TEST(WinAppendFiles, AFileThatCannotBeMadeGivesTheReason) {
  TempFolder folder;
  // A file stands where the folder of the log should be.
  SystemFiles().WriteAtomically(folder / L"logs", "not a folder");
  RunLogFile log(SystemAppendFiles(), SystemFiles(), {folder / L"logs\\", L""}, kStart);
  EXPECT_TRUE(log.Failed());
  EXPECT_EQ(log.Failure().rfind(L"Не удалось записать журнал выполнения в файл " +
                                    (folder / L"logs\\20240305-020007.log") + L": ",
                                0),
            0u)
      << log.Failure();
  EXPECT_FALSE(log.WriteLine(kStart, 0, L"x", false));
}

TEST(CommandLineRunLock, IsHeldByOneRunAtATime) {
  const wchar_t* name = L"Local\\Vedaris.CommandLineRun.Test";
  std::optional<CommandLineRunLock> first = CommandLineRunLock::TryTake(name);
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(CommandLineRunLock::TryTake(name).has_value());
  first.reset();
  EXPECT_TRUE(CommandLineRunLock::TryTake(name).has_value());
}

}  // namespace
}  // namespace vedaris
