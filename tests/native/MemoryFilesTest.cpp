#include "platform/MemoryFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace vedaris {
namespace {

// The in-memory twin answers as the Windows file system does: letter case ignored, a folder with
// or without its final "\", a file is no folder and a folder no file.
TEST(MemoryFiles, TellsFilesFromTheFoldersTheyLieIn) {
  MemoryFiles files;
  files.Put(L"D:\\Базы\\Склад\\1cv7.md", "md");
  struct Case {
    const wchar_t* path;
    bool file;
    bool folder;
  };
  const Case cases[] = {
      {L"D:\\Базы\\Склад\\1cv7.md", true, false},
      {L"d:\\базы\\склад\\1CV7.MD", true, false},
      {L"D:\\Базы\\Склад\\", false, true},
      {L"D:\\Базы\\Склад", false, true},
      {L"D:\\Базы", false, true},
      {L"D:\\", false, true},
      {L"D:\\Базы\\Скл", false, false},  // a name's beginning is no folder
      {L"D:\\Базы\\Склад\\1cv7.md\\", false, false},
      {L"C:\\", false, false},
      {L"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.Exists(c.path), c.file) << testing::PrintToString(std::wstring(c.path));
    EXPECT_EQ(files.FolderExists(c.path), c.folder) << testing::PrintToString(std::wstring(c.path));
  }
}

}  // namespace
}  // namespace vedaris
