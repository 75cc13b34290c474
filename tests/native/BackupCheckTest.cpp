#include "execution/BackupCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestZip.h"
#include "core/Cp1251.h"
#include "core/Error.h"
#include "core/Text.h"
#include "execution/ArchiveCheck.h"

namespace vedaris {
namespace {

using Lines = std::vector<std::wstring>;
using testzip::Entry;
using testzip::Writer;

constexpr std::uint64_t kSecond = 10'000'000ull;
constexpr std::uint64_t kBefore = 1'000'000 * kSecond;  // the moment taken before the step

// Files in memory with their last writes. Paths compare without letter case, as on Windows.
class MemoryBackupFiles : public BackupFiles {
 public:
  struct File {
    std::wstring path;  // as written
    std::string bytes;
    std::uint64_t written = 0;
  };

  void Put(const std::wstring& path, std::string bytes, std::uint64_t written) {
    files_[UpperCase(path)] = {path, std::move(bytes), written};
  }
  bool Has(const std::wstring& path) const { return files_.count(UpperCase(path)) > 0; }
  void RefuseToDelete(const std::wstring& path) { refused_.insert(UpperCase(path)); }
  // Each read of the archive fails after the first `reads`.
  int failReadsAfter = -1;

  std::optional<Facts> FactsOf(const std::wstring& path) override {
    auto found = files_.find(UpperCase(path));
    if (found == files_.end()) return std::nullopt;
    return Facts{found->second.bytes.size(), found->second.written};
  }
  std::unique_ptr<RandomAccessFile> Open(const std::wstring& path) override {
    auto found = files_.find(UpperCase(path));
    if (found == files_.end()) return nullptr;
    return std::make_unique<File_>(found->second.bytes, path, failReadsAfter);
  }
  std::vector<FolderFile> FilesIn(const std::wstring& folder) override {
    std::vector<FolderFile> out;
    for (const auto& [key, file] : files_) {
      if (EqualsNoCase(FolderPart(file.path), folder))
        out.push_back({FileNamePart(file.path), file.written});
    }
    return out;
  }
  std::vector<std::wstring> FilesUnder(const std::wstring& folder, bool withFolders) override {
    std::vector<std::wstring> out;
    for (const auto& [key, file] : files_) {
      if (!key.starts_with(UpperCase(folder))) continue;
      const std::wstring relative = file.path.substr(folder.size());
      if (withFolders || relative.find(L'\\') == std::wstring::npos) out.push_back(relative);
    }
    return out;
  }
  void Delete(const std::wstring& path) override {
    if (refused_.count(UpperCase(path)))
      throw FileError(L"Не удалось удалить файл \"" + path + L"\": отказано в доступе.", path);
    files_.erase(UpperCase(path));
  }

 private:
  class File_ : public MemoryRandomAccessFile {
   public:
    File_(std::string_view bytes, std::wstring path, int reads)
        : MemoryRandomAccessFile(bytes), path_(std::move(path)), reads_(reads) {}
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
      if (reads_ == 0)
        throw FileError(L"Ошибка чтения файла \"" + path_ + L"\": сбой устройства.", path_);
      if (reads_ > 0) --reads_;
      return MemoryRandomAccessFile::ReadAt(offset, buffer, size);
    }

   private:
    std::wstring path_;
    int reads_;
  };

  std::map<std::wstring, File> files_;
  std::set<std::wstring> refused_;
};

// Lines as "level text", failures as "level? text" (none here is fatal: "level! text").
class RecordingLog : public RunLog {
 public:
  void AddStepLine(int level, const std::wstring& text, int = kNoImage) override {
    lines.push_back(std::to_wstring(level) + L" " + text);
  }
  void ReportFailure(int level, const std::wstring& text, bool fatal) override {
    lines.push_back(std::to_wstring(level) + (fatal ? L"! " : L"? ") + text);
    failedFatally = failedFatally || fatal;
  }
  bool PausePoint() override {
    ++pausePoints;
    if (onPausePoint) onPausePoint();
    return aborted;
  }
  bool Aborted() const override { return aborted; }
  bool FailedFatally() const override { return failedFatally; }
  void ProcessMessages() override { ++messagePasses; }
  void SetStatusText(const std::wstring& text) override { statusTexts.push_back(text); }
  void SetProgress(int position, int maximum) override {
    progress.push_back(position);
    progressMaximum = maximum;
  }
  void StepProgress() override {}
  void EraseProgress() override { ++erased; }
  void RedrawStatus() override {}
  void ResetWaitElapsed() override {}
  double WaitElapsed() const override { return 0; }

  Lines lines;
  Lines statusTexts;
  std::vector<int> progress;
  int progressMaximum = 0;
  int erased = 0;
  int pausePoints = 0;
  int messagePasses = 0;
  bool aborted = false;
  bool failedFatally = false;
  std::function<void()> onPausePoint;
};

const std::wstring kBase = L"C:\\Базы\\Склад\\";
const std::wstring kArchives = L"E:\\Архивы\\";
const std::wstring kArchive = kArchives + L"Склад_20240310.zip";
const std::wstring kFamily = kArchives + L"Склад_" + std::wstring(1, kDateDigits) + L".zip";

Entry Stored(std::string name, std::string data) {
  Entry e;
  e.name = std::move(name);
  e.data = std::move(data);
  return e;
}

// The archive of a save of the base below: its data tables, its configuration and a form.
std::string SavedArchive(const std::function<void(Entry&)>& change = {}) {
  Writer w;
  for (Entry e : {Stored("SC1.DBF", std::string(3000, 't')), Stored("1CV7.MD", "md"),
                  Stored("ExtForms/f.ert", "form")}) {
    e.deflate = e.name == "SC1.DBF";
    if (change) change(e);
    w.Add(e);
  }
  return w.Build();
}

class CheckBackupTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* file : {L"SC1.DBF", L"1CV7.MD", L"ExtForms\\f.ert", L"notes.txt"})
      files.Put(kBase + file, "base file", kBefore - 3600 * kSecond);
  }
  BackupCheck Save(std::vector<std::wstring> masks = {L"*.dbf", L"1cv7.md", L"ExtForms\\*.ert"}) {
    BackupCheck check;
    check.archive = kArchive;
    check.before = kBefore;
    check.save = true;
    check.baseFolder = kBase;
    check.masks = std::move(masks);
    check.family = kFamily;
    return check;
  }
  BackupCheckOutcome Run(const BackupCheck& check) { return CheckBackup(check, files, log); }

  MemoryBackupFiles files;
  RecordingLog log;
};

TEST_F(CheckBackupTest, SoundArchiveWrittenDuringTheStepIsInOrder) {
  const std::string archive = SavedArchive();
  files.Put(kArchive, archive, kBefore + 5 * kSecond);
  EXPECT_EQ(Run(Save()), BackupCheckOutcome::kOk);
  EXPECT_EQ(log.lines,
            (Lines{L"2 Проверка архива", L"2 Архив в порядке (файлов: 3, размер: 0,0 МБ)"}));
  // The status bar said what runs, with the progress up to its end, and was cleared.
  EXPECT_EQ(log.statusTexts, (Lines{L"Проверка архива...", L""}));
  EXPECT_EQ(log.progressMaximum, 100);
  ASSERT_FALSE(log.progress.empty());
  EXPECT_EQ(log.progress.back(), 100);
  EXPECT_EQ(log.erased, 1);
  EXPECT_GE(log.pausePoints, 1);
}

TEST_F(CheckBackupTest, EachFaultHasItsLineAndIsNotFatal) {
  const std::string sound = SavedArchive();
  const auto put = [&](std::string bytes, std::uint64_t written = kBefore + kSecond) {
    files.Put(kArchive, std::move(bytes), written);
  };
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::function<void(BackupCheck&)> change;
    Lines lines;  // after "Проверка архива"
  } cases[] = {
      {"no archive", [] {}, {}, {L"2? Архив не найден: " + kArchive}},
      {"an old archive",
       [&] { put(sound, kBefore - 3 * kSecond); },
       {},
       {L"2? Архив не обновлен: " + kArchive}},
      // Two seconds for a file system that keeps its times in two-second steps.
      {"written in the second before",
       [&] { put(sound, kBefore - 2 * kSecond); },
       {},
       {L"2 Архив в порядке (файлов: 3, размер: 0,0 МБ)"}},
      {"an empty file",
       [&] { put(""); },
       {},
       {L"2? Архив поврежден: " + kArchive + L": архив пуст (0 байт)"}},
      {"an empty ZIP",
       [&] { put(Writer().Build()); },
       {},
       {L"2? Архив поврежден: " + kArchive + L": архив пуст (22 байт)"}},
      {"cut short",
       [&] { put(sound.substr(0, sound.size() / 2)); },
       {},
       {L"2? Архив поврежден: " + kArchive + L": нет конца центрального каталога"}},
      {"one entry's data changed",
       [&] {
         std::string bytes = sound;
         bytes[bytes.find("form")] = 'F';  // the stored form's data
         put(bytes);
       },
       {},
       {L"2? Архив поврежден: " + kArchive +
        L": запись 'ExtForms/f.ert': контрольная сумма не совпадает"}},
      {"a method the check cannot read",
       [&] {
         put(SavedArchive([](Entry& e) {
           if (e.name == "1CV7.MD") e.method = 12;
         }));
       },
       {},
       {L"2? Архив поврежден: " + kArchive +
        L": запись '1CV7.MD': метод сжатия 12 не поддерживается"}},
      {"a read that fails",
       [&] {
         put(sound);
         files.failReadsAfter = 1;
       },
       {},
       {L"2? Архив поврежден: " + kArchive + L": Ошибка чтения файла \"" + kArchive +
        L"\": сбой устройства."}},
      {"base files the masks name left out",
       [&] {
         files.Put(kBase + L"SC2.DBF", "x", kBefore - kSecond);
         files.Put(kBase + L"ExtForms\\g.ert", "x", kBefore - kSecond);
         put(sound);
       },
       {},
       {L"2? В архиве нет файла ExtForms\\g.ert", L"2? В архиве нет файла SC2.DBF"}},
      {"a file no mask names is not missed",
       [&] { put(sound); },
       [](BackupCheck& c) { c.masks = {L"*.dbf"}; },
       {L"2 Архив в порядке (файлов: 3, размер: 0,0 МБ)"}},
      // The archive in the base folder, under a mask of its own: it is not expected in itself.
      {"the archive in the base folder",
       [&] { files.Put(kBase + L"Склад.zip", sound, kBefore + kSecond); },
       [](BackupCheck& c) {
         c.archive = kBase + L"Склад.zip";
         c.masks.push_back(L"*.zip");
       },
       {L"2 Архив в порядке (файлов: 3, размер: 0,0 МБ)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files = MemoryBackupFiles();
    SetUp();
    log = RecordingLog();
    c.arrange();
    BackupCheck check = Save();
    if (c.change) c.change(check);
    const bool ok = c.lines.size() == 1 && c.lines[0].starts_with(L"2 Архив в порядке");
    EXPECT_EQ(Run(check), ok ? BackupCheckOutcome::kOk : BackupCheckOutcome::kFailed);
    Lines expected = {L"2 Проверка архива"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(log.lines, expected);
  }
}

TEST_F(CheckBackupTest, UnloadIsCheckedWithItsPasswordAndNoMasks) {
  const std::wstring password = L"Пароль 7";
  const std::string encrypted =
      SavedArchive([&](Entry& e) { e.password = EncodeCp1251(password); });
  const struct {
    const char* what;
    std::wstring password;
    std::wstring line;
  } cases[] = {
      {"right password", password, L"2 Архив в порядке (файлов: 3, размер: 0,0 МБ)"},
      {"no password", L"",
       L"2? Архив поврежден: " + kArchive + L": запись 'SC1.DBF': зашифрована, пароль не задан"},
      {"another password", L"пароль 7",
       L"2? Архив поврежден: " + kArchive + L": запись 'SC1.DBF': неверный пароль"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log = RecordingLog();
    files.Put(kArchive, encrypted, kBefore);
    BackupCheck check;
    check.archive = kArchive;
    check.before = kBefore;
    check.password = c.password;
    // Base files that no unload names are never looked for.
    files.Put(kBase + L"SC9.DBF", "x", kBefore);
    EXPECT_EQ(Run(check) == BackupCheckOutcome::kOk, c.line.starts_with(L"2 Архив в порядке"));
    EXPECT_EQ(log.lines, (Lines{L"2 Проверка архива", c.line}));
    for (const std::wstring& line : log.lines) EXPECT_EQ(line.find(password), std::wstring::npos);
  }
}

TEST_F(CheckBackupTest, AbortDuringTheCheckStopsItWithoutALineAndDeletesNothing) {
  Writer w;
  w.Add(Stored("SC1.DBF", std::string(600'000, 'a')));
  files.Put(kArchive, w.Build(), kBefore);
  files.Put(kArchives + L"Склад_20240301.zip", "old", kBefore - kSecond);
  BackupCheck check = Save({L"*.dbf"});
  check.keep = 1;
  check.blockSize = kArchiveMinBlockSize;
  log.onPausePoint = [&] { log.aborted = log.pausePoints >= 2; };
  EXPECT_EQ(Run(check), BackupCheckOutcome::kStopped);
  EXPECT_EQ(log.lines, Lines{L"2 Проверка архива"});
  EXPECT_TRUE(files.Has(kArchives + L"Склад_20240301.zip"));
  // Stopped between blocks, not at the end.
  EXPECT_LT(log.progress.back(), 100);
  EXPECT_EQ(log.statusTexts.back(), L"");
  EXPECT_EQ(log.erased, 1);
}

TEST_F(CheckBackupTest, RetentionDeletesOnlyAfterASoundCheckEachWithItsLine) {
  const std::string sound = SavedArchive();
  const std::wstring old[] = {kArchives + L"Склад_20240301.zip", kArchives + L"Склад_20240302.zip",
                              kArchives + L"Склад_20240303.zip"};
  const auto arrange = [&](std::string archive) {
    files = MemoryBackupFiles();
    SetUp();
    log = RecordingLog();
    for (int i = 0; i < 3; ++i) files.Put(old[i], sound, kBefore - (3 - i) * 3600 * kSecond);
    files.Put(kArchives + L"Бухгалтерия_20240301.zip", sound, 1);
    files.Put(kArchives + L"Склад_20240301.zip.bak", sound, 1);
    files.Put(kArchive, std::move(archive), kBefore + kSecond);
  };
  const std::wstring ok = L"2 Архив в порядке (файлов: 3, размер: 0,0 МБ)";

  arrange(sound);
  BackupCheck check = Save();
  check.keep = 2;
  files.RefuseToDelete(old[1]);
  EXPECT_EQ(Run(check), BackupCheckOutcome::kOk);
  EXPECT_EQ(log.lines, (Lines{L"2 Проверка архива", ok, L"2 Удален старый архив: " + old[0],
                              L"2? Не удалось удалить старый архив: " + old[1]}));
  EXPECT_FALSE(files.Has(old[0]));
  EXPECT_TRUE(files.Has(old[1]));
  EXPECT_TRUE(files.Has(old[2]));
  EXPECT_TRUE(files.Has(kArchives + L"Бухгалтерия_20240301.zip"));
  EXPECT_TRUE(files.Has(kArchives + L"Склад_20240301.zip.bak"));

  // N = 1 keeps the new archive alone.
  arrange(sound);
  check.keep = 1;
  EXPECT_EQ(Run(check), BackupCheckOutcome::kOk);
  EXPECT_EQ(log.lines,
            (Lines{L"2 Проверка архива", ok, L"2 Удален старый архив: " + old[0],
                   L"2 Удален старый архив: " + old[1], L"2 Удален старый архив: " + old[2]}));
  EXPECT_TRUE(files.Has(kArchive));

  // After a failed check nothing goes.
  arrange(sound.substr(0, 100));
  EXPECT_EQ(Run(check), BackupCheckOutcome::kFailed);
  for (const std::wstring& file : old) EXPECT_TRUE(files.Has(file));
  arrange(sound);
  files.Put(kBase + L"SC2.DBF", "x", kBefore - kSecond);
  EXPECT_EQ(Run(check), BackupCheckOutcome::kFailed);
  for (const std::wstring& file : old) EXPECT_TRUE(files.Has(file));

  // Keep all, and no family.
  arrange(sound);
  check.keep = 0;
  EXPECT_EQ(Run(check), BackupCheckOutcome::kOk);
  check.keep = 1;
  check.family.clear();
  EXPECT_EQ(Run(check), BackupCheckOutcome::kOk);
  for (const std::wstring& file : old) EXPECT_TRUE(files.Has(file));
}

TEST(ResolvedArchivePath, AsTheConfiguratorResolvesItFromItsWorkingFolder) {
  const std::wstring work = L"C:\\Program Files\\1Cv77\\BIN\\";
  const struct {
    std::wstring name, path;
  } cases[] = {
      {L"E:\\Arc\\a.zip", L"E:\\Arc\\a.zip"},
      {L"e:/Arc/a.zip", L"e:/Arc/a.zip"},
      {L"\\\\server\\share\\a.zip", L"\\\\server\\share\\a.zip"},
      {L"a.zip", work + L"a.zip"},
      {L"Arc\\a.zip", work + L"Arc\\a.zip"},
      {L"\\Arc\\a.zip", L"C:\\Arc\\a.zip"},
      {L"D:a.zip", L"D:\\a.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvedArchivePath(c.name, work), c.path);
}

}  // namespace
}  // namespace vedaris
