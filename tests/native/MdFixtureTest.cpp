// The synthetic 1cv7.md must be a compound file that a structured-storage reader accepts: the
// stand-in and the demo bases hand it around as a configuration. Read back here by following the
// header, the FAT (with its DIFAT sectors for big files) and the directory.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/fixtures/MdFixture.h"

namespace vedaris::fixtures {
namespace {

std::uint32_t U32(const std::string& bytes, std::uint64_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

struct Stream {
  std::string name;
  std::string data;
};

// The stream of the directory entry named "Main MetaData Stream", whose parent is "Metadata".
Stream ReadMetadataStream(const std::string& file) {
  constexpr std::uint32_t kEnd = 0xFFFFFFFE;
  auto sector = [&](std::uint32_t n) { return file.substr(512 + std::uint64_t{n} * 512, 512); };
  EXPECT_EQ(file.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  const std::uint32_t fatCount = U32(file, 44);
  std::vector<std::uint32_t> fatSectors;
  for (std::uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
    fatSectors.push_back(U32(file, 76 + 4 * i));
  for (std::uint32_t difat = U32(file, 68); difat != kEnd && fatSectors.size() < fatCount;) {
    const std::string s = sector(difat);
    for (int i = 0; i < 127 && fatSectors.size() < fatCount; ++i)
      fatSectors.push_back(U32(s, 4 * i));
    difat = U32(s, 508);
  }
  EXPECT_EQ(fatSectors.size(), fatCount);
  std::string fat;
  for (std::uint32_t n : fatSectors) fat += sector(n);
  auto chain = [&](std::uint32_t start) {
    std::string data;
    for (std::uint32_t n = start; n != kEnd; n = U32(fat, 4 * std::uint64_t{n})) data += sector(n);
    return data;
  };
  const std::string directory = chain(U32(file, 48));
  auto nameOf = [&](std::uint32_t entry) {
    std::string name;
    const std::uint32_t length = (U32(directory, entry * 128 + 64) & 0xFFFF) / 2;
    for (std::uint32_t i = 0; i + 1 < length; ++i) name += directory[entry * 128 + 2 * i];
    return name;
  };
  EXPECT_EQ(nameOf(0), "Root Entry");
  const std::uint32_t storage = U32(directory, 76);  // the root's child
  EXPECT_EQ(nameOf(storage), "Metadata");
  const std::uint32_t stream = U32(directory, storage * 128 + 76);
  const std::uint32_t size = U32(directory, stream * 128 + 120);
  return {nameOf(stream), chain(U32(directory, stream * 128 + 116)).substr(0, size)};
}

TEST(MdFixture, IsACompoundFileWithTheMetadataStream) {
  const struct {
    const char* what;
    std::uint64_t markerOffset;
    std::uint64_t minSize;
  } cases[] = {{"small", 0, 0}, {"marker placed", 3000, 0}, {"with DIFAT sectors", 0, 9 << 20}};
  for (const auto& c : cases) {
    MdFile md;
    md.cfgName = L"Склад";
    md.release = L"2.5";
    md.markerOffset = c.markerOffset;
    md.minSize = c.minSize;
    MdImage image(md);
    const std::string file = image.Bytes();
    EXPECT_EQ(file.size(), image.Size()) << c.what;
    EXPECT_GE(file.size(), c.minSize) << c.what;
    EXPECT_EQ(file.size() % 512, 0u) << c.what;
    EXPECT_EQ(file.substr(image.MarkerOffset(), 15), "MainDataContDef") << c.what;
    const Stream stream = ReadMetadataStream(file);
    EXPECT_EQ(stream.name, "Main MetaData Stream") << c.what;
    const std::string text = MdMetadataText(md.cfgName, md.release);
    EXPECT_EQ(stream.data.find(text), image.MarkerOffset() - 512 - text.find("MainDataContDef"))
        << c.what;
  }
}

}  // namespace
}  // namespace vedaris::fixtures
