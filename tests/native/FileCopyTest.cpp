#include "execution/FileCopy.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Text.h"
#include "execution/RunModel.h"

namespace vedaris {
namespace {

bool Matches(std::wstring_view name, std::wstring_view pattern) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == L'*') {
    for (std::size_t i = 0; i <= name.size(); ++i) {
      if (Matches(name.substr(i), pattern.substr(1))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != L'?' && UpperChar(pattern[0]) != UpperChar(name[0])) return false;
  return Matches(name.substr(1), pattern.substr(1));
}

// Paths ignore letter case; a folder link points to another folder, whose entries it shows.
class MemoryFileSystem : public CopyFileSystem {
 public:
  struct Node {
    bool folder = false;
    bool readOnly = false;
    std::wstring linkTarget;  // not empty: a folder link
    std::wstring content;
    std::wstring name;  // as written
  };

  MemoryFileSystem() {
    AddFolder(L"C:");
    AddFolder(L"D:");
  }

  void AddFolder(const std::wstring& path) { Add(path).folder = true; }
  void AddFile(const std::wstring& path, const std::wstring& content = L"x",
               bool readOnly = false) {
    Node& node = Add(path);
    node.content = content;
    node.readOnly = readOnly;
  }
  void AddLink(const std::wstring& path, const std::wstring& target) {
    Node& node = Add(path);
    node.folder = true;
    node.linkTarget = Key(target);
  }
  bool Exists(const std::wstring& path) const { return nodes_.count(Key(path)) > 0; }
  std::wstring Content(const std::wstring& path) const {
    auto it = nodes_.find(Key(path));
    return it == nodes_.end() ? L"<none>" : it->second.content;
  }

  bool FolderExists(const std::wstring& path) override {
    auto it = nodes_.find(Resolve(Key(path)));
    return it != nodes_.end() && it->second.folder;
  }
  bool CreateFolder(const std::wstring& path) override {
    const std::wstring key = Key(path);
    if (nodes_.count(key) || !FolderExists(Parent(key))) return false;
    Add(path).folder = true;
    return true;
  }
  bool Find(const std::wstring& folder, const std::wstring& pattern,
            std::vector<Entry>& entries) override {
    entries.clear();
    const std::wstring key = Resolve(Key(folder));
    if (!FolderExists(key)) return false;
    for (const auto& [path, node] : nodes_) {
      if (Parent(path) != key) continue;
      if (Matches(node.name, pattern)) {
        entries.push_back({node.name, node.folder, !node.linkTarget.empty()});
      }
    }
    return !entries.empty();
  }
  bool CopyOneFile(const std::wstring& from, const std::wstring& to) override {
    if (onCopy) onCopy(from);
    auto source = nodes_.find(Resolve(Key(from)));
    if (source == nodes_.end() || source->second.folder) return false;
    const std::wstring key = Resolve(Key(to));
    if (!FolderExists(Parent(key))) return false;
    auto target = nodes_.find(key);
    if (target != nodes_.end() && (target->second.readOnly || target->second.folder)) return false;
    Add(to).content = source->second.content;
    copies.push_back(to);
    return true;
  }
  bool IsLink(const std::wstring& path) override {
    auto it = nodes_.find(Key(path));
    return it != nodes_.end() && !it->second.linkTarget.empty();
  }
  bool DeleteOneFile(const std::wstring& path) override {
    auto it = nodes_.find(Resolve(Key(path)));
    if (it == nodes_.end() || it->second.folder) return false;
    nodes_.erase(it);
    return true;
  }
  bool RemoveFolder(const std::wstring& path) override {
    const std::wstring key = Key(path);
    auto it = nodes_.find(key);
    if (it == nodes_.end() || !it->second.folder) return false;
    if (it->second.linkTarget.empty()) {
      for (const auto& entry : nodes_) {
        if (Parent(entry.first) == key) return false;
      }
    }
    nodes_.erase(it);
    return true;
  }

  std::vector<std::wstring> copies;
  std::function<void(const std::wstring&)> onCopy;

 private:
  Node& Add(const std::wstring& path) {
    Node& node = nodes_[Key(path)];
    std::wstring written = path;
    while (!written.empty() && written.back() == L'\\') written.pop_back();
    node.name = written.substr(written.rfind(L'\\') + 1);
    return node;
  }
  static std::wstring Key(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return UpperCase(path);
  }
  static std::wstring Parent(const std::wstring& key) {
    const std::size_t slash = key.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : key.substr(0, slash);
  }
  // Follows a folder link anywhere along the path, as the real file system does.
  std::wstring Resolve(const std::wstring& key) const {
    std::wstring resolved;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
      const std::size_t slash = key.find(L'\\', start);
      const std::wstring part =
          key.substr(start, slash == std::wstring::npos ? slash : slash - start);
      resolved = first ? part : resolved + L"\\" + part;
      auto it = nodes_.find(resolved);
      if (it != nodes_.end() && !it->second.linkTarget.empty()) resolved = it->second.linkTarget;
      if (slash == std::wstring::npos) return resolved;
      start = slash + 1;
    }
  }

  std::map<std::wstring, Node> nodes_;
};

class NoPump : public MessagePump {
 public:
  void ProcessPending() override {}
  void WaitForMessage() override {}
};

struct Failure {
  std::wstring text;
  int level;
  bool operator==(const Failure&) const = default;
};

class FileCopyTest : public ::testing::Test {
 protected:
  FileCopyTest() { control.SetState(RunState::Running); }

  // Runs the copy action with templates given as text -> expansion.
  void Run(std::vector<std::wstring> lines, std::map<std::wstring, std::wstring> expansions = {}) {
    ActionParams action(std::move(lines));
    RunCopyAction(action, model, fs,
                  [&](std::wstring_view text, bool interactive, std::wstring_view) {
                    EXPECT_TRUE(interactive);
                    auto it = expansions.find(std::wstring(text));
                    return it == expansions.end() ? std::wstring(text) : it->second;
                  });
  }
  std::vector<Failure> Failures() const {
    std::vector<Failure> failures;
    for (const StepLine& line : model.Lines()) {
      if (line.image == kImageFailure) failures.push_back({line.text, line.level});
    }
    return failures;
  }
  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> texts;
    for (const StepLine& line : model.Lines()) texts.push_back(line.text);
    return texts;
  }

  RunControl control;
  NoPump pump;
  RunModel model{control, pump};
  MemoryFileSystem fs;
};

TEST_F(FileCopyTest, ChosenFileGoesIntoEveryTargetCreatingMissingFolders) {
  fs.AddFolder(L"C:\\Src");
  fs.AddFile(L"C:\\Src\\Отчет.ert", L"report");
  fs.AddFile(L"C:\\Src\\other.ert");
  Run({L"ОткудаКопировать=%ФАЙЛ|Отчеты|*.ert%", L"КудаКопировать=%БАЗЫ%"},
      {{L"%ФАЙЛ|Отчеты|*.ert%", L"C:\\Src\\Отчет.ert"},
       {L"%БАЗЫ%", L"\"D:\\Base 1\\ExtForms\\\",D:\\B2\\"}});
  EXPECT_EQ(fs.copies,
            (std::vector<std::wstring>{L"D:\\Base 1\\ExtForms\\Отчет.ert", L"D:\\B2\\Отчет.ert"}));
  EXPECT_EQ(fs.Content(L"D:\\Base 1\\ExtForms\\Отчет.ert"), L"report");
  EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"Копирование файлов",
                                                L"Копирование в D:\\Base 1\\ExtForms\\",
                                                L"Копирование в D:\\B2\\"}));
  EXPECT_TRUE(Failures().empty());
  EXPECT_EQ(model.ProgressMaximum(), 1);
  EXPECT_FALSE(model.ProgressVisible());
  EXPECT_EQ(control.State(), RunState::Running);
}

TEST_F(FileCopyTest, MasksRunInListOrderForEachTargetAndFoldersAreNotCopied) {
  fs.AddFolder(L"C:\\Db");
  fs.AddFile(L"C:\\Db\\a.cdx");
  fs.AddFile(L"C:\\Db\\a.dbf");
  fs.AddFile(L"C:\\Db\\b.dbf");
  fs.AddFolder(L"C:\\Db\\dir.dbf");
  fs.AddFolder(L"D:\\T1");
  Run({L"ОткудаКопировать=C:\\Db", L"КудаКопировать=D:\\T1,D:\\T2", L"Файлы=*.dbf,*.cdx"});
  EXPECT_EQ(fs.copies,
            (std::vector<std::wstring>{L"D:\\T1\\a.dbf", L"D:\\T1\\b.dbf", L"D:\\T1\\a.cdx",
                                       L"D:\\T2\\a.dbf", L"D:\\T2\\b.dbf", L"D:\\T2\\a.cdx"}));
  EXPECT_FALSE(fs.Exists(L"D:\\T1\\dir.dbf"));
  EXPECT_TRUE(Failures().empty());
  // The maximum is one target's file count; the second target starts the bar again.
  EXPECT_EQ(model.ProgressMaximum(), 3);
  EXPECT_EQ(model.ProgressPosition(), 3);
}

TEST_F(FileCopyTest, SubFolderMaskCopiesOnlyThatFolderIntoTheSameSubFolder) {
  fs.AddFolder(L"C:\\Base");
  fs.AddFolder(L"C:\\Base\\ExtForms");
  fs.AddFolder(L"C:\\Base\\ExtForms\\Deep");
  fs.AddFile(L"C:\\Base\\ExtForms\\f.ert");
  fs.AddFile(L"C:\\Base\\ExtForms\\Deep\\g.ert");
  fs.AddFile(L"C:\\Base\\top.ert");
  Run({L"ОткудаКопировать=C:\\Base\\", L"КудаКопировать=D:\\Copy\\", L"Файлы=ExtForms\\*.ert"});
  EXPECT_EQ(fs.copies, (std::vector<std::wstring>{L"D:\\Copy\\ExtForms\\f.ert"}));
}

TEST_F(FileCopyTest, MissingFilesAndFoldersAreReportedAndTheRunGoesOn) {
  fs.AddFolder(L"C:\\Src");
  fs.AddFile(L"C:\\Src\\a.txt");
  struct Case {
    const wchar_t* from;
    const wchar_t* masks;
    std::vector<Failure> failures;
    std::size_t copied;
  };
  const Case cases[] = {
      {L"C:\\Src",
       L"*.dbf,*.txt",
       {{L"Файл не найден: C:\\Src\\", 2}, {L"Файл не найден: C:\\Src\\", 2}},
       2},
      {L"C:\\Src",
       L"*.txt,",
       {{L"Файл не найден: C:\\Src\\", 2}, {L"Файл не найден: C:\\Src\\", 2}},
       2},
      {L"C:\\Src",
       L"Sub\\*.txt",
       {{L"Не найден каталог: Sub\\", 2}, {L"Не найден каталог: Sub\\", 2}},
       0},
      {L"C:\\Nowhere",
       L"*.txt,*.dbf",
       {{L"Не найден каталог: C:\\Nowhere\\", 2},
        {L"Не найден каталог: C:\\Nowhere\\", 2},
        {L"Не найден каталог: C:\\Nowhere\\", 2},
        {L"Не найден каталог: C:\\Nowhere\\", 2}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "masks " << c.masks);
    model.Reset();
    control.SetState(RunState::Running);
    fs.copies.clear();
    Run({std::wstring(L"ОткудаКопировать=") + c.from, L"КудаКопировать=D:\\A\\,D:\\B\\",
         std::wstring(L"Файлы=") + c.masks});
    EXPECT_EQ(Failures(), c.failures);
    EXPECT_EQ(fs.copies.size(), c.copied);
    EXPECT_EQ(control.State(), RunState::Running);
  }
}

TEST_F(FileCopyTest, NoMasksForFolderSourceAbortsTheRun) {
  fs.AddFolder(L"C:\\Src");
  Run({L"ОткудаКопировать=C:\\Src", L"КудаКопировать=D:\\A\\", L"Файлы="});
  EXPECT_EQ(Failures(), (std::vector<Failure>{{L"Не указаны файлы для копирования", 1}}));
  EXPECT_EQ(control.State(), RunState::Aborted);
  EXPECT_TRUE(fs.copies.empty());
}

TEST_F(FileCopyTest, ReadOnlyTargetFileFailsAloneAndTheOthersAreCopied) {
  fs.AddFolder(L"C:\\Src");
  fs.AddFile(L"C:\\Src\\a.txt", L"new");
  fs.AddFile(L"C:\\Src\\b.txt", L"new");
  fs.AddFolder(L"D:\\T");
  fs.AddFile(L"D:\\T\\a.txt", L"old", true);
  Run({L"ОткудаКопировать=C:\\Src", L"КудаКопировать=D:\\T", L"Файлы=*.txt"});
  EXPECT_EQ(Failures(), (std::vector<Failure>{{L"Ошибка копирования", 2}}));
  EXPECT_EQ(fs.Content(L"D:\\T\\a.txt"), L"old");
  EXPECT_EQ(fs.Content(L"D:\\T\\b.txt"), L"new");
}

TEST_F(FileCopyTest, AbortFinishesTheFileInProgressAndCopiesNoMore) {
  fs.AddFolder(L"C:\\Src");
  for (const wchar_t* name : {L"1.txt", L"2.txt", L"3.txt", L"4.txt"}) {
    fs.AddFile(std::wstring(L"C:\\Src\\") + name);
  }
  fs.onCopy = [&](const std::wstring&) {
    if (fs.copies.size() == 1) control.SetState(RunState::Aborted);  // the user's Yes
  };
  Run({L"ОткудаКопировать=C:\\Src", L"КудаКопировать=D:\\A\\,D:\\B\\", L"Файлы=*.txt,*.*"});
  EXPECT_EQ(fs.copies, (std::vector<std::wstring>{L"D:\\A\\1.txt", L"D:\\A\\2.txt"}));
  EXPECT_EQ(Texts().back(), L"Копирование в D:\\A\\");
  EXPECT_FALSE(model.ProgressVisible());
  EXPECT_TRUE(model.StatusText().empty());
}

TEST_F(FileCopyTest, EmptySourceOrTargetNeverMeansTheCurrentFolder) {
  fs.AddFolder(L"D:\\T");
  // A cancelled source dialog: nothing is searched relative to the current folder.
  Run({L"ОткудаКопировать=%ПУТЬ%", L"КудаКопировать=D:\\T", L"Файлы=Sub\\*.txt"},
      {{L"%ПУТЬ%", L""}});
  EXPECT_EQ(Failures(), (std::vector<Failure>{{L"Не найден каталог: Sub\\", 2}}));
  // A cancelled target dialog copies nothing and says nothing; an empty list item is skipped.
  model.Reset();
  control.SetState(RunState::Running);
  fs.AddFolder(L"C:\\Src");
  fs.AddFile(L"C:\\Src\\a.txt");
  Run({L"ОткудаКопировать=C:\\Src", L"КудаКопировать=%ПУТЬ%", L"Файлы=*.txt"}, {{L"%ПУТЬ%", L""}});
  Run({L"ОткудаКопировать=C:\\Src", L"КудаКопировать=D:\\T\\,,", L"Файлы=*.txt"});
  EXPECT_TRUE(Failures().empty());
  EXPECT_EQ(fs.copies, (std::vector<std::wstring>{L"D:\\T\\a.txt"}));
}

TEST_F(FileCopyTest, ChosenTargetFolderWithBlanksStaysOneTarget) {
  fs.AddFolder(L"C:\\Src");
  fs.AddFile(L"C:\\Src\\a.txt");
  Run({L"ОткудаКопировать=C:\\Src", L"КудаКопировать=%ПУТЬ%", L"Файлы=*.txt"},
      {{L"%ПУТЬ%", L"D:\\My Backup\\"}});
  EXPECT_EQ(fs.copies, (std::vector<std::wstring>{L"D:\\My Backup\\a.txt"}));
}

TEST_F(FileCopyTest, CountingPassWritesNothing) {
  fs.AddFolder(L"C:\\Src");
  fs.AddFile(L"C:\\Src\\a.txt");
  fs.AddFile(L"C:\\Src\\b.txt");
  EXPECT_EQ(CopyByMask(model, fs, L"C:\\Src", L"", L"*.txt", false), 2);
  EXPECT_EQ(CopyByMask(model, fs, L"C:\\Nowhere", L"", L"*.txt", false), 0);
  EXPECT_EQ(CopyByMask(model, fs, L"C:\\Src", L"", L"*.dbf", false), 0);
  EXPECT_TRUE(model.Lines().empty());
  EXPECT_TRUE(fs.copies.empty());
}

TEST(FileMaskSplit, SubFolderPartIsLiteralAndThePatternIsTheLastPart) {
  struct Case {
    const wchar_t* mask;
    const wchar_t* subFolder;
    const wchar_t* pattern;
  };
  for (const Case& c :
       {Case{L"*.dbf", L"", L"*.dbf"}, Case{L"ExtForms\\*.ert", L"ExtForms\\", L"*.ert"},
        Case{L"A\\B\\c?.txt", L"A\\B\\", L"c?.txt"}, Case{L"Dir\\", L"Dir\\", L""},
        Case{L"", L"", L""}}) {
    const FileMask parts = SplitFileMask(c.mask);
    EXPECT_EQ(parts.subFolder, c.subFolder);
    EXPECT_EQ(parts.pattern, c.pattern);
  }
}

TEST(ForceFolders, CreatesEveryMissingParentAndStopsAtTheFirstFailure) {
  MemoryFileSystem fs;
  EXPECT_TRUE(ForceFolders(fs, L"C:\\A\\B\\C\\"));
  EXPECT_TRUE(fs.FolderExists(L"C:\\A\\B"));
  EXPECT_TRUE(fs.FolderExists(L"C:\\A\\B\\C"));
  EXPECT_TRUE(ForceFolders(fs, L"C:\\A\\B"));
  fs.AddFile(L"C:\\File");
  EXPECT_FALSE(ForceFolders(fs, L"C:\\File\\Sub\\"));
  EXPECT_FALSE(ForceFolders(fs, L"Q:\\X\\"));
  fs.AddFolder(L"\\\\srv\\share");
  EXPECT_TRUE(ForceFolders(fs, L"\\\\srv\\share\\New\\"));
  EXPECT_TRUE(fs.FolderExists(L"\\\\srv\\share\\New"));
}

TEST(DeleteTree, DeletesEverythingButNeverWhatALinkPointsTo) {
  MemoryFileSystem fs;
  fs.AddFolder(L"C:\\Keep");
  fs.AddFile(L"C:\\Keep\\precious.txt");
  fs.AddFolder(L"C:\\Tmp");
  fs.AddFile(L"C:\\Tmp\\ro.txt", L"x", true);
  fs.AddFolder(L"C:\\Tmp\\Sub");
  fs.AddFile(L"C:\\Tmp\\Sub\\a.txt");
  fs.AddLink(L"C:\\Tmp\\Sub\\ToKeep", L"C:\\Keep");
  DeleteTree(fs, L"C:\\Tmp");
  EXPECT_FALSE(fs.Exists(L"C:\\Tmp"));
  EXPECT_FALSE(fs.Exists(L"C:\\Tmp\\Sub\\ToKeep"));
  EXPECT_TRUE(fs.Exists(L"C:\\Keep\\precious.txt"));

  fs.AddLink(L"C:\\Link", L"C:\\Keep");
  DeleteTree(fs, L"C:\\Link\\");
  EXPECT_FALSE(fs.Exists(L"C:\\Link"));
  EXPECT_TRUE(fs.Exists(L"C:\\Keep\\precious.txt"));

  DeleteTree(fs, L"");
  EXPECT_TRUE(fs.Exists(L"C:\\Keep\\precious.txt"));
}

}  // namespace
}  // namespace vedaris
