#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bases/CfgReader.h"
#include "core/Error.h"
#include "execution/ArchiveCheck.h"
#include "platform/win/FileStream.h"
#include "tools/fixtures/MdFixture.h"
#include "tools/onec/portable/OnecZip.h"

namespace vedaris {
namespace {

class FileStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"vedaris-filestream\\База Ёлка\\";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::wstring folder_;
};

TEST_F(FileStreamTest, ReadsABaseFileUnderAUnicodePath) {
  fixtures::MdFile md;
  md.cfgName = L"Бухгалтерия";
  md.release = L"7.70.1";
  md.markerOffset = 3000;
  fixtures::MakeBaseFolder(std::filesystem::path(folder_), md);
  const CfgInfo info = ReadCfgInfo(folder_ + L"1cv7.md", OpenSharedFile);
  EXPECT_EQ(info.name, L"Бухгалтерия");
  EXPECT_EQ(info.release, L"7.70.1");
}

TEST_F(FileStreamTest, MissingFilesAndFoldersAreNoFiles) {
  EXPECT_EQ(OpenSharedFile(folder_ + L"1cv7.md"), nullptr);
  EXPECT_EQ(OpenSharedFile(folder_ + L"Нет\\1cv7.md"), nullptr);
  EXPECT_EQ(OpenSharedFile(folder_), nullptr);
  const CfgInfo info = ReadCfgInfo(folder_ + L"1cv7.md", OpenSharedFile);
  EXPECT_EQ(info.name, L"");
  EXPECT_EQ(info.release, L"");
}

TEST_F(FileStreamTest, FileOpenForWritingElsewhereIsStillRead) {
  fixtures::MakeBaseFolder(std::filesystem::path(folder_), fixtures::MdFile{});
  const std::wstring file = folder_ + L"1cv7.md";
  HANDLE writer =
      CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadCfgInfo(file, OpenSharedFile).name, L"Торговля");
  CloseHandle(writer);
}

TEST_F(FileStreamTest, FileHeldExclusivelyRaisesAnErrorNamingIt) {
  fixtures::MakeBaseFolder(std::filesystem::path(folder_), fixtures::MdFile{});
  const std::wstring file = folder_ + L"1cv7.md";
  HANDLE holder = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  try {
    ReadCfgInfo(file, OpenSharedFile);
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Path(), file);
    EXPECT_NE(error.Message().find(file), std::wstring::npos);
  }
  CloseHandle(holder);
}

TEST_F(FileStreamTest, ReadsAnArchiveAtAnyOffsetAndChecksIt) {
  const std::wstring archive = folder_ + L"Архив.zip";
  std::string table;
  for (int i = 0; i < 50000; ++i) table += "record " + std::to_string(i) + "\r\n";
  {
    std::ofstream out(std::filesystem::path(archive), std::ios::binary);
    onec::ZipWriter zip(out, onec::ZipMethod::kDeflated);
    zip.Add(L"1CV7.DBF", table, onec::ZipTime{});
    zip.Add(L"Отчет.txt", "text", onec::ZipTime{});
    zip.Finish();
  }
  const auto size = std::filesystem::file_size(std::filesystem::path(archive));
  std::unique_ptr<RandomAccessFile> file = OpenSharedRandomAccessFile(archive);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Size(), size);
  // The end record first, then the start, then past the end: each read stands on its own.
  char bytes[4] = {};
  EXPECT_EQ(file->ReadAt(size - 22, bytes, 4), 4u);
  EXPECT_EQ(std::string(bytes, 4), "PK\x05\x06");
  EXPECT_EQ(file->ReadAt(0, bytes, 4), 4u);
  EXPECT_EQ(std::string(bytes, 4), "PK\x03\x04");
  EXPECT_EQ(file->ReadAt(size - 2, bytes, 4), 2u);
  EXPECT_EQ(file->ReadAt(size + 10, bytes, 4), 0u);

  const ArchiveCheckResult result = CheckArchive(*file);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(result.names, (std::vector<std::wstring>{L"1CV7.DBF", L"Отчет.txt"}));
  EXPECT_EQ(OpenSharedRandomAccessFile(folder_ + L"Нет.zip"), nullptr);
  EXPECT_EQ(OpenSharedRandomAccessFile(folder_), nullptr);
}

TEST_F(FileStreamTest, ArchiveHeldExclusivelyRaisesAnErrorNamingIt) {
  const std::wstring archive = folder_ + L"Архив.zip";
  std::ofstream(std::filesystem::path(archive), std::ios::binary) << "PK";
  HANDLE holder = CreateFileW(archive.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  try {
    OpenSharedRandomAccessFile(archive);
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Path(), archive);
  }
  CloseHandle(holder);
}

}  // namespace
}  // namespace vedaris
