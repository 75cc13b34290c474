#include "execution/RunLogFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Utf8.h"
#include "execution/ExitCode.h"
#include "execution/RunModel.h"
#include "platform/MemoryAppendFiles.h"
#include "platform/MemoryFiles.h"

namespace vedaris {

void PrintTo(const RunLogTarget& target, std::ostream* out) {
  *out << "{folder " << testing::PrintToString(target.folder) << ", file "
       << testing::PrintToString(target.file) << "}";
}

namespace {

using Lines = std::vector<std::wstring>;

constexpr LocalDateTime kStart{2024, 3, 5, 2, 0, 7};

TEST(RunLogFile, GoesBesideTheSettingsFileUnlessLogNamesAFileOrAFolder) {
  struct Case {
    const wchar_t* logSwitch;
    const wchar_t* settings;
    RunLogTarget target;
  };
  const Case cases[] = {
      {L"", L"D:\\Настройки\\ночь.ini", {L"D:\\Настройки\\logs\\", L""}},
      {L"", L"", {L"C:\\Ведарис\\logs\\", L""}},  // new settings: beside the program
      {L"D:\\logs\\ночь.log", L"D:\\Настройки\\ночь.ini", {L"", L"D:\\logs\\ночь.log"}},
      {L"D:\\logs\\", L"D:\\Настройки\\ночь.ini", {L"D:\\logs\\", L""}},
      {L"D:/logs/", L"", {L"D:/logs\\", L""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogTarget(c.logSwitch, c.settings, L"C:\\Ведарис\\"), c.target) << c.logSwitch;
  }
  EXPECT_EQ(LogTarget(L"", L"", L"C:\\Ведарис").folder, L"C:\\Ведарис\\logs\\");
  EXPECT_EQ(RunLogFileName(kStart, 1), L"20240305-020007.log");
  EXPECT_EQ(RunLogFileName({987, 12, 31, 23, 59, 0}, 2), L"09871231-235900-2.log");
  EXPECT_EQ(RunLogFileName(kStart, 13), L"20240305-020007-13.log");
}

TEST(RunLogFile, LinesCarryTimeLevelAndAFindableFailureMark) {
  struct Case {
    int level;
    const wchar_t* text;
    bool failure;
    const wchar_t* line;
  };
  const Case cases[] = {
      {0, L"Запуск конфигуратора", false, L"02:00:07 Запуск конфигуратора"},
      {1, L"Проверка запущенных копий", false, L"02:00:07   Проверка запущенных копий"},
      {2, L"Ожидание загрузки конфигуратора", false,
       L"02:00:07     Ожидание загрузки конфигуратора"},
      {2, L"Истекло время ожидания", true, L"02:00:07     ERROR: Истекло время ожидания"},
      {0, L"Не найден путь", true, L"02:00:07 ERROR: Не найден путь"},
      {1, L"две\r\nстроки\tи\x01", false, L"02:00:07   две  строки и "},
  };
  for (const Case& c : cases) EXPECT_EQ(LogLine(kStart, c.level, c.text, c.failure), c.line);
}

TEST(RunLogFile, HeaderAndFooterNameTheRunButNeverItsParameters) {
  RunLogHeader header;
  header.settingsFile = L"D:\\Настройки\\ночь.ini";
  header.actions = {L"Архив бухгалтерии", L"Копия отчётов"};
  header.unattended = true;
  header.user = L"Админ";
  header.computer = L"BUH-01";
  header.start = kStart;
  EXPECT_EQ(LogHeaderLines(header), (Lines{
                                        L"Ведарис 1.15.1, журнал выполнения",
                                        L"Файл настроек: D:\\Настройки\\ночь.ini",
                                        L"Действия: \"Архив бухгалтерии\", \"Копия отчётов\"",
                                        L"Пользователь Windows: Админ",
                                        L"Компьютер: BUH-01",
                                        L"Начало: 05.03.2024 02:00:07",
                                        L"Запуск: из командной строки, без участия человека",
                                        L"",
                                    }));
  header.settingsFile.clear();
  header.allActions = true;
  header.unattended = false;
  const Lines lines = LogHeaderLines(header);
  EXPECT_EQ(lines[1], L"Файл настроек: новые настройки, не сохранены");
  EXPECT_EQ(lines[2], L"Действия: все, по порядку списка");
  EXPECT_EQ(lines[6], L"Запуск: из главного окна");

  EXPECT_EQ(
      LogFooterLines(L"Выполнение завершено", 3725, 0),
      (Lines{L"", L"Итог: Выполнение завершено", L"Длительность: 01:02:05", L"Код завершения: 0"}));
  EXPECT_EQ(LogFooterLines(L"x", 90000, 2)[2], L"Длительность: 25:00:00");
  EXPECT_EQ(LogFooterLines(L"x", -5, 2)[2], L"Длительность: 00:00:00");
}

std::string Bytes(const Lines& lines, bool mark) {
  return (mark ? std::string(kUtf8ByteOrderMark) : std::string()) + LogBytes(lines);
}

TEST(RunLogFile, EachRunGetsAFileOfItsOwnNamedByItsStart) {
  MemoryFiles files;
  MemoryAppendFiles appendFiles(files);
  const RunLogTarget target = LogTarget(L"", L"D:\\Н\\ночь.ini", L"C:\\В\\");
  files.Put(L"D:\\Н\\logs\\20240305-020007-2.log", "older");

  RunLogFile first(appendFiles, files, target, kStart);
  RunLogFile second(appendFiles, files, target, kStart);
  RunLogFile third(appendFiles, files, target, kStart);
  EXPECT_EQ(first.Path(), L"D:\\Н\\logs\\20240305-020007.log");
  EXPECT_EQ(second.Path(), L"D:\\Н\\logs\\20240305-020007-3.log");
  EXPECT_EQ(third.Path(), L"D:\\Н\\logs\\20240305-020007-4.log");
  EXPECT_TRUE(first.WriteLine(kStart, 1, L"Строка", false));
  EXPECT_TRUE(first.WriteLine(kStart, 1, L"Ещё", true));
  EXPECT_FALSE(first.Failed());
  // UTF-8 with its mark once at the start, CR LF after every line.
  EXPECT_EQ(files.Get(first.Path()), Bytes({L"02:00:07   Строка", L"02:00:07   ERROR: Ещё"}, true));
  EXPECT_EQ(files.Get(L"D:\\Н\\logs\\20240305-020007-2.log"), "older");
}

TEST(RunLogFile, ARunThatRunsNothingLeavesItsReasonAndExitCode) {
  MemoryFiles files;
  MemoryAppendFiles appendFiles(files);
  RunLogFile file(appendFiles, files, {L"", L"D:\\logs\\ночь.log"}, kStart);
  RunLogHeader header;
  header.settingsFile = L"D:\\ночь.ini";
  header.actions = {L"Архив"};
  header.unattended = true;
  header.start = kStart;
  EXPECT_TRUE(WriteNothingRunLog(file, header, kStart, L"В файле настроек нет действия \"Архив\"",
                                 kExitNothingRun));
  Lines expected = LogHeaderLines(header);
  for (const std::wstring& line :
       {std::wstring(L"02:00:07 ERROR: В файле настроек нет действия \"Архив\""), std::wstring(),
        std::wstring(L"Итог: Ничего не выполнено"), std::wstring(L"Длительность: 00:00:00"),
        std::wstring(L"Код завершения: 4")})
    expected.push_back(line);
  EXPECT_EQ(files.Get(L"D:\\logs\\ночь.log"), Bytes(expected, true));

  appendFiles.RefuseUnder(L"E:\\");
  RunLogFile refused(appendFiles, files, {L"", L"E:\\ночь.log"}, kStart);
  EXPECT_FALSE(WriteNothingRunLog(refused, header, kStart, L"x", kExitAnotherRun));
}

TEST(RunLogFile, LogSwitchFileIsAppendedToAfterABlankLine) {
  MemoryFiles files;
  MemoryAppendFiles appendFiles(files);
  const RunLogTarget target{L"", L"D:\\logs\\ночь.log"};
  {
    RunLogFile log(appendFiles, files, target, kStart);
    log.WriteLine(kStart, 0, L"Первый запуск", false);
  }
  {
    RunLogFile log(appendFiles, files, target, kStart);
    EXPECT_EQ(log.Path(), L"D:\\logs\\ночь.log");
    log.WriteLine(kStart, 0, L"Второй запуск", false);
  }
  EXPECT_EQ(files.Get(L"D:\\logs\\ночь.log"),
            Bytes({L"02:00:07 Первый запуск", L"", L"02:00:07 Второй запуск"}, true));
  EXPECT_EQ(files.Count(), 1u);
}

TEST(RunLogFile, AFileThatCannotBeWrittenIsReportedNotThrown) {
  MemoryFiles files;
  MemoryAppendFiles appendFiles(files);
  appendFiles.RefuseUnder(L"D:\\Н\\logs\\");
  RunLogFile refused(appendFiles, files, LogTarget(L"", L"D:\\Н\\ночь.ini", L""), kStart);
  EXPECT_TRUE(refused.Failed());
  EXPECT_EQ(refused.Failure(),
            L"Не удалось записать журнал выполнения в файл D:\\Н\\logs\\20240305-020007.log: "
            L"Отказано в доступе.");
  EXPECT_FALSE(refused.WriteLine(kStart, 0, L"x", false));
  EXPECT_EQ(files.Count(), 0u);

  appendFiles.appendsBeforeFailure = 1;
  RunLogFile full(appendFiles, files, {L"", L"E:\\ночь.log"}, kStart);
  EXPECT_TRUE(full.WriteLine(kStart, 0, L"первая", false));
  EXPECT_FALSE(full.WriteLine(kStart, 0, L"вторая", false));
  EXPECT_EQ(full.Failure(),
            L"Не удалось записать журнал выполнения в файл E:\\ночь.log: Недостаточно места на "
            L"диске.");
  EXPECT_FALSE(full.WriteLine(kStart, 0, L"третья", false));
  EXPECT_EQ(files.Get(L"E:\\ночь.log"), Bytes({L"02:00:07 первая"}, true));
}

// A clock that moves a second on at every reading.
class SteppingClock : public Clock {
 public:
  LocalDateTime Now() override {
    LocalDateTime now = kStart;
    now.second += readings++;
    return now;
  }
  int readings = 0;
};

class QueuedPump : public MessagePump {
 public:
  void ProcessPending() override {
    if (onProcess) std::exchange(onProcess, nullptr)();
  }
  void WaitForMessage() override {}
  std::function<void()> onProcess;
};

class MirroredRunLogTest : public ::testing::Test {
 protected:
  MirroredRunLogTest() {
    header.settingsFile = L"D:\\Н\\ночь.ini";
    header.actions = {L"Копия"};
    header.unattended = true;
    header.user = L"Админ";
    header.computer = L"BUH-01";
    header.start = kStart;
  }

  // Runs one action whose steps write through `log`; returns the exit code Finish gives.
  int Run(RunLogFile& file, const std::function<void(RunLog&)>& steps) {
    model.Reset();
    MirroredRunLog log(model, file, clock);
    log.Begin(header);
    const ActionParams action({L"ТипДействия=1"});
    model.RunActions(JobList::One(action), [&](const ActionParams&) { steps(log); });
    return log.Finish(65);
  }
  std::vector<std::wstring> ModelTexts() const {
    std::vector<std::wstring> texts;
    for (const StepLine& line : model.Lines()) texts.push_back(line.text);
    return texts;
  }
  static Lines WithHeader(const RunLogHeader& header, Lines lines) {
    Lines all = LogHeaderLines(header);
    all.insert(all.end(), lines.begin(), lines.end());
    return all;
  }

  MemoryFiles files;
  MemoryAppendFiles appendFiles{files};
  RunLogTarget target = LogTarget(L"", L"D:\\Н\\ночь.ini", L"");
  const std::wstring path = L"D:\\Н\\logs\\20240305-020007.log";
  RunLogHeader header;
  SteppingClock clock;
  RunControl control;
  QueuedPump pump;
  RunModel model{control, pump};
};

TEST_F(MirroredRunLogTest, TheFileHoldsTheExecutionLogLineForLine) {
  RunLogFile file(appendFiles, files, target, kStart);
  const int code = Run(file, [](RunLog& log) {
    log.AddStepLine(0, L"Копирование файлов");
    log.AddStepLine(1, L"Поиск файлов");
    log.ReportFailure(2, L"Не удалось скопировать a.txt", false);
    log.SetStatusText(L"a.txt");  // the status bar is not part of the log
  });
  EXPECT_EQ(code, kExitDoneWithFailures);
  EXPECT_EQ(files.Get(path),
            Bytes(WithHeader(header,
                             {
                                 L"02:00:07 Копирование файлов",
                                 L"02:00:08   Поиск файлов",
                                 L"02:00:09     ERROR: Не удалось скопировать a.txt",
                                 L"02:00:10 Выполнение завершено",
                                 L"",
                                 L"Итог: Выполнение завершено, строк с ошибками: 1",
                                 L"Длительность: 00:01:05",
                                 L"Код завершения: 1",
                             }),
                  true));
  EXPECT_EQ(model.StatusText(), L"a.txt");
}

TEST_F(MirroredRunLogTest, LinesTheWindowAddsMeanwhileAreWrittenToo) {
  RunLogFile file(appendFiles, files, target, kStart);
  const int code = Run(file, [&](RunLog& log) {
    log.AddStepLine(0, L"Запуск приложения");
    log.AddStepLine(1, L"Ожидание завершения");
    // The person presses Отмена and answers Yes while the step serves the window's messages.
    pump.onProcess = [&] {
      model.BeginAbortQuestion();
      model.AnswerAbortQuestion(true, false);
    };
    log.ProcessMessages();
    EXPECT_TRUE(log.Aborted());
    EXPECT_TRUE(log.PausePoint());
  });
  EXPECT_EQ(code, kExitAbortedByPerson);
  const std::string bytes = files.Get(path);
  EXPECT_NE(bytes.find(EncodeUtf8(L"02:00:09 Выполнение прервано пользователем\r\n\r\n"
                                  L"Итог: Выполнение прервано пользователем\r\n")),
            std::string::npos);
  EXPECT_NE(bytes.find(EncodeUtf8(L"Код завершения: 3\r\n")), std::string::npos);

  // A fatal failure: its line and the window's line that ends the run.
  RunLogFile second(appendFiles, files, {L"", L"E:\\second.log"}, kStart);
  EXPECT_EQ(Run(second,
                [](RunLog& log) {
                  log.AddStepLine(0, L"Запуск конфигуратора");
                  log.ReportFailure(2, L"Закройте запущенные конфигураторы!", true);
                }),
            kExitFatalFailure);
  const std::string fatal = files.Get(L"E:\\second.log");
  EXPECT_NE(fatal.find(EncodeUtf8(L"ERROR: Закройте запущенные конфигураторы!\r\n"
                                  L"02:00:12 Выполнение прервано из-за ошибок!\r\n")),
            std::string::npos);
  EXPECT_NE(fatal.find(EncodeUtf8(L"Код завершения: 2\r\n")), std::string::npos);
}

TEST_F(MirroredRunLogTest, ALogThatFailsMidRunGetsAFailureLineAndTheRunGoesOn) {
  appendFiles.appendsBeforeFailure = 2;  // the header and one line
  RunLogFile file(appendFiles, files, target, kStart);
  int stepsAfter = 0;
  const int code = Run(file, [&](RunLog& log) {
    log.AddStepLine(0, L"Копирование файлов");
    log.AddStepLine(1, L"Поиск файлов");
    log.AddStepLine(2, L"a.txt");
    ++stepsAfter;
  });
  EXPECT_EQ(stepsAfter, 1);
  EXPECT_EQ(code, kExitDoneWithFailures);
  const std::wstring failure =
      L"Не удалось записать журнал выполнения в файл " + path + L": Недостаточно места на диске.";
  EXPECT_EQ(ModelTexts(), (std::vector<std::wstring>{L"Копирование файлов", L"Поиск файлов",
                                                     failure, L"a.txt", L"Выполнение завершено"}));
  EXPECT_EQ(model.Lines()[2].level, 2);  // below the line it could not write
  EXPECT_EQ(model.Lines()[2].image, kImageFailure);
  EXPECT_EQ(files.Get(path), Bytes(WithHeader(header, {L"02:00:07 Копирование файлов"}), true));
}

TEST_F(MirroredRunLogTest, ALogThatCannotBeOpenedIsTheRunsFirstLine) {
  appendFiles.RefuseUnder(L"D:\\Н\\");
  RunLogFile file(appendFiles, files, target, kStart);
  const int code = Run(file, [](RunLog& log) { log.AddStepLine(0, L"Копирование файлов"); });
  EXPECT_EQ(code, kExitDoneWithFailures);
  ASSERT_FALSE(model.Lines().empty());
  EXPECT_EQ(model.Lines()[0].text,
            L"Не удалось записать журнал выполнения в файл " + path + L": Отказано в доступе.");
  EXPECT_EQ(model.Lines()[0].level, 0);
  EXPECT_EQ(model.Lines().back().text, L"Выполнение завершено");
  EXPECT_EQ(files.Count(), 0u);
}

TEST_F(MirroredRunLogTest, AFooterThatCannotBeWrittenStillGivesAtLeastOne) {
  appendFiles.appendsBeforeFailure = 3;  // the header, the action line and the final line
  RunLogFile file(appendFiles, files, target, kStart);
  EXPECT_EQ(Run(file, [](RunLog& log) { log.AddStepLine(0, L"Копирование файлов"); }),
            kExitDoneWithFailures);
  EXPECT_EQ(model.Lines().back().image, kImageFailure);
}

}  // namespace
}  // namespace vedaris
