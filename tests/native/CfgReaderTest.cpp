#include <gtest/gtest.h>

#include <string>

#include "bases/CfgReader.h"
#include "core/Cp1251.h"
#include "core/Error.h"
#include "tools/fixtures/MdFixture.h"

namespace vedaris {
namespace {

using fixtures::MdFile;
using fixtures::MdImage;

// Metadata text with `pad` blanks between the marker and the field opening. From the marker's first
// byte: 17 bytes of marker and its quote-comma, then the pad, then {"1"," (6), Name (4), ","
// (3), 4.12 (4), "," (3). So the release's closing separator lies in the 200-byte window while
// pad <= 163, and the name's while pad <= 170.
std::string PaddedText(std::size_t pad) {
  return "{\"MainDataContDef\"," + std::string(pad, ' ') + "{\"1\",\"Name\",\"4.12\",\"x\"}}";
}

struct FileCase {
  const char* what;
  MdFile md;
  std::wstring name;
  std::wstring release;
};

class CfgReaderFiles : public testing::TestWithParam<FileCase> {};

TEST_P(CfgReaderFiles, CutsNameAndRelease) {
  const FileCase& c = GetParam();
  MdImage image(c.md);
  if (c.md.markerOffset) {
    ASSERT_EQ(image.MarkerOffset(), c.md.markerOffset);
  }
  const CfgInfo info = ReadCfgInfo(image);
  EXPECT_EQ(info.name, c.name);
  EXPECT_EQ(info.release, c.release);
}

MdFile Md(std::uint64_t markerOffset, std::uint64_t minSize = 0) {
  MdFile md;
  md.markerOffset = markerOffset;
  md.minSize = minSize;
  return md;
}

MdFile Text(std::string text, std::uint64_t markerOffset = 0) {
  MdFile md;
  md.metadataText = std::move(text);
  md.markerOffset = markerOffset;
  return md;
}

const std::string kTwoMarkers = EncodeCp1251(
    L"{\"MainDataContDef\",{\"1\",\"Первая\",\"1.0\",\"\"}}" + std::wstring(300, L' ') +
    L"{\"MainDataContDef\",{\"1\",\"Вторая\",\"2.0\",\"\"}}");

INSTANTIATE_TEST_SUITE_P(
    CfgReader, CfgReaderFiles,
    testing::Values(
        FileCase{"marker in the first chunk", Md(0), L"Торговля", L"4.12"},
        // The fields lie in the next chunk, which is joined on before the window is taken.
        FileCase{"marker ends 10 bytes before the first chunk's end", Md(1024 - 25), L"Торговля",
                 L"4.12"},
        FileCase{"marker ends exactly at a chunk's end", Md(2048 - 15), L"Торговля", L"4.12"},
        FileCase{"marker straddles two chunks", Md(2048 - 7), L"Базовая", L""},
        FileCase{"marker in the third chunk", Md(2048 + 100), L"Торговля", L"4.12"},
        FileCase{"window runs on past a 64 KiB boundary", Md(65536 - 25), L"Торговля", L"4.12"},
        FileCase{"marker starts a 64 KiB block", Md(65536), L"Торговля", L"4.12"},
        FileCase{"marker straddles a 64 KiB boundary", Md(65536 - 5), L"Базовая", L""},
        FileCase{"straddling marker, whole one further on", Text(kTwoMarkers, 2048 - 7), L"Вторая",
                 L"2.0"},
        FileCase{"two whole markers: the first counts", Text(kTwoMarkers), L"Первая", L"1.0"},
        FileCase{"both separators inside the window", Text(PaddedText(163)), L"Name", L"4.12"},
        FileCase{"release separator beyond the window", Text(PaddedText(164)), L"Name", L""},
        FileCase{"name separator beyond the window", Text(PaddedText(171)), L"", L""},
        // Without {"1"," the name is cut from the window's sixth byte on.
        FileCase{"no field opening",
                 Text(EncodeCp1251(L"{\"MainDataContDef\",{\"2\",\"Торговля\",\"4.12\",\"x\"}}")),
                 L"ataContDef\",{\"2", L"Торговля"},
        FileCase{"no marker anywhere",
                 Text(EncodeCp1251(L"{{\"TaskItem\",{\"1\",\"Торговля\",\"4.12\",\"\"}}")),
                 L"Базовая", L""},
        FileCase{"multi-megabyte file, marker deep inside", Md(4'500'000, 6'000'000), L"Торговля",
                 L"4.12"}),
    [](const testing::TestParamInfo<FileCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

struct RawCase {
  const char* what;
  std::string bytes;
  std::wstring name;
  std::wstring release;
};

TEST(CfgReaderRaw, ShortAndTruncatedFiles) {
  const RawCase cases[] = {
      {"empty file", "", L"", L""},
      {"one short chunk without marker", "abc", L"Базовая", L""},
      {"fields complete at the very end",
       EncodeCp1251(L"MainDataContDef{\"1\",\"Склад\",\"7.7\",\""), L"Склад", L"7.7"},
      {"release cut off by the end of the file",
       EncodeCp1251(L"MainDataContDef{\"1\",\"Склад\",\"7.7\","), L"Склад", L""},
      {"marker is the last thing in the file", std::string(1000, 'x') + "MainDataContDef", L"",
       L""},
  };
  for (const RawCase& c : cases) {
    MemoryByteStream stream(c.bytes);
    const CfgInfo info = ReadCfgInfo(stream);
    EXPECT_EQ(info.name, c.name) << c.what;
    EXPECT_EQ(info.release, c.release) << c.what;
  }
}

// Near misses of the marker ("MainDataCont" over and over) before the real one, which starts at
// every place of a 64-byte stretch and beyond: the scan must neither stop at a near miss nor skip
// the marker wherever it falls.
TEST(CfgReaderRaw, MarkerFoundAfterNearMissesAtEveryOffset) {
  const std::string fields = EncodeCp1251(L"MainDataContDef{\"1\",\"Имя\",\"1.5\",\"\"}");
  for (std::size_t offset = 0; offset < 150; ++offset) {
    std::string bytes;
    while (bytes.size() < offset) bytes += "MainDataCont";
    bytes.resize(offset);
    MemoryByteStream stream(bytes + fields + std::string(40, ' '));
    const CfgInfo info = ReadCfgInfo(stream);
    EXPECT_EQ(info.name, L"Имя") << offset;
    EXPECT_EQ(info.release, L"1.5") << offset;
  }
}

TEST(CfgReaderRaw, MissingFileGivesNeitherField) {
  std::wstring asked;
  const CfgInfo info = ReadCfgInfo(L"C:\\Нет\\1cv7.md", [&](const std::wstring& path) {
    asked = path;
    return std::unique_ptr<ByteStream>();
  });
  EXPECT_EQ(asked, L"C:\\Нет\\1cv7.md");
  EXPECT_EQ(info.name, L"");
  EXPECT_EQ(info.release, L"");
}

// A read that fails part way (another program locked the file) is not taken for a file without
// the marker: the error reaches the caller.
TEST(CfgReaderRaw, ReadErrorReachesTheCaller) {
  class FailingStream : public ByteStream {
   public:
    std::size_t Read(char* buffer, std::size_t size) override {
      if (reads_++ > 0) throw FileError(L"Ошибка чтения файла \"x\"", L"x");
      std::fill(buffer, buffer + size, 'x');
      return size;
    }

   private:
    int reads_ = 0;
  };
  FailingStream stream;
  EXPECT_THROW(ReadCfgInfo(stream), FileError);
}

TEST(ReleaseNumber, DotsRemovedRestReadAsNumber) {
  const struct {
    std::wstring release;
    int number;
  } cases[] = {
      {L"", 0},
      {L"7.7", 77},
      {L"4.12", 412},
      {L"7.70.027", 770027},
      {L"...", 0},
      {L"4.1a", 0},
      {L"релиз", 0},
      {L"4. 12", 0},
      {L"2147483647", 2147483647},
      {L"2147.483648", 0},
      {L"99999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ReleaseNumber(c.release), c.number) << c.release.size();
}

}  // namespace
}  // namespace vedaris
