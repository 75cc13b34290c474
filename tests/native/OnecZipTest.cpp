#include <gtest/gtest.h>

#include <sstream>

#include "core/Cp1251.h"
#include "core/Error.h"
#include "execution/ArchiveCheck.h"
#include "tools/onec/portable/OnecZip.h"

namespace vedaris::onec {
namespace {

using namespace std::string_literals;

// A stored archive made by another ZIP implementation: "a.txt" = "hello" and "Папка/б.dbf" =
// 00 01 FF, both dated 2024-05-17 10:20:30, the second name in UTF-8.
const std::string kForeignArchive =
    "\x50\x4b\x03\x04\x14\x00\x00\x00\x00\x00\x8f\x52\xb1\x58\x86\xa6\x10\x36\x05\x00\x00\x00\x05"
    "\x00\x00\x00\x05\x00\x00\x00\x61\x2e\x74\x78\x74\x68\x65\x6c\x6c\x6f\x50\x4b\x03\x04\x14\x00"
    "\x00\x08\x00\x00\x8f\x52\xb1\x58\xde\x07\x58\xcb\x03\x00\x00\x00\x03\x00\x00\x00\x11\x00\x00"
    "\x00\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0\x2f\xd0\xb1\x2e\x64\x62\x66\x00\x01\xff\x50\x4b"
    "\x01\x02\x14\x03\x14\x00\x00\x00\x00\x00\x8f\x52\xb1\x58\x86\xa6\x10\x36\x05\x00\x00\x00\x05"
    "\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x01\x00\x00\x00\x00\x61\x2e"
    "\x74\x78\x74\x50\x4b\x01\x02\x14\x03\x14\x00\x00\x08\x00\x00\x8f\x52\xb1\x58\xde\x07\x58\xcb"
    "\x03\x00\x00\x00\x03\x00\x00\x00\x11\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x01\x28"
    "\x00\x00\x00\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0\x2f\xd0\xb1\x2e\x64\x62\x66\x50\x4b\x05"
    "\x06\x00\x00\x00\x00\x02\x00\x02\x00\x72\x00\x00\x00\x5a\x00\x00\x00\x00\x00"s;

const ZipTime kTime{2024, 5, 17, 10, 20, 30};

TEST(OnecZip, Crc32OfKnownTexts) {
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  // Going on over pieces gives the same as the whole.
  EXPECT_EQ(Crc32("6789", Crc32("12345")), 0xCBF43926u);
}

TEST(OnecZip, WritesTheSameEntriesAsAnotherImplementation) {
  std::ostringstream out;
  ZipWriter writer(out);
  writer.Add(L"a.txt", "hello", kTime);
  writer.Add(L"Папка\\б.dbf", "\x00\x01\xff"s, kTime);
  writer.Finish();
  const std::string ours = out.str();
  // Local headers and data are byte for byte the other archive's; only the central directory's
  // "made by" and attribute fields may differ.
  const std::size_t localPart = 0x5a;
  ASSERT_GE(ours.size(), localPart);
  EXPECT_EQ(ours.substr(0, localPart), kForeignArchive.substr(0, localPart));
  EXPECT_EQ(ours.size(), kForeignArchive.size());
}

TEST(OnecZip, ReadsBackWhatAnyWriterStored) {
  std::ostringstream out;
  ZipWriter writer(out);
  writer.Add(L"a.txt", "hello", kTime);
  writer.Add(L"Папка\\б.dbf", "\x00\x01\xff"s, kTime);
  writer.Add(L"empty.cdx", "", kTime);
  writer.Finish();
  for (const std::string& archive : {out.str(), kForeignArchive}) {
    const std::vector<ZipEntry> entries = ReadZip(archive);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, L"a.txt");
    EXPECT_EQ(entries[0].data, "hello");
    EXPECT_EQ(entries[1].name, L"Папка/б.dbf");
    EXPECT_EQ(entries[1].data, "\x00\x01\xff"s);
    for (const ZipEntry& e : entries) {
      EXPECT_TRUE(e.crcMatches) << "entry " << e.data;
      EXPECT_EQ(e.time.year, 2024);
      EXPECT_EQ(e.time.second, 30);
    }
  }
}

TEST(OnecZip, AnEmptyArchiveIsStillAnArchive) {
  std::ostringstream out;
  ZipWriter writer(out);
  writer.Finish();
  EXPECT_EQ(out.str().size(), 22u);
  EXPECT_TRUE(ReadZip(out.str()).empty());
}

TEST(OnecZip, DeflatedArchivesPassTheCheckAndReadBack) {
  std::string table;
  for (int i = 0; i < 20000; ++i) table += "record " + std::to_string(i % 97) + "    ";
  std::string noise(70000, '\0');
  std::uint32_t seed = 7;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  const std::pair<std::wstring, std::string> files[] = {
      {L"1CV7.DBF", table}, {L"Папка\\SC84.CDX", noise}, {L"empty.txt", ""}};
  std::string archives[2];
  for (ZipMethod method : {ZipMethod::kStored, ZipMethod::kDeflated}) {
    std::ostringstream out;
    ZipWriter writer(out, method);
    for (const auto& [name, data] : files) writer.Add(name, data, kTime);
    writer.Finish();
    const std::string archive = out.str();
    archives[method == ZipMethod::kDeflated] = archive;

    MemoryRandomAccessFile file(archive);
    const ArchiveCheckResult check = CheckArchive(file);
    EXPECT_TRUE(check.Ok());
    EXPECT_EQ(check.detail, L"");
    EXPECT_EQ(check.files, 3u);
    EXPECT_EQ(check.names,
              (std::vector<std::wstring>{L"1CV7.DBF", L"Папка/SC84.CDX", L"empty.txt"}));
    EXPECT_EQ(check.dataBytes, table.size() + noise.size());

    const std::vector<ZipEntry> entries = ReadZip(archive);
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].data, files[i].second);
      EXPECT_TRUE(entries[i].crcMatches);
    }
  }
  // Deflate took the table down to a fraction, and the method is what the headers say.
  EXPECT_LT(archives[1].size(), archives[0].size() / 2);
  EXPECT_EQ(archives[0][8], 0);
  EXPECT_EQ(archives[1][8], 8);
}

// The unload with a password: every entry encrypted with it, as the archive check and the
// stand-in's own reader take it, and with no other password.
TEST(OnecZip, EncryptedArchivesPassTheCheckWithTheirPasswordOnly) {
  const std::string password = EncodeCp1251(L"Пароль 7");
  for (ZipMethod method : {ZipMethod::kStored, ZipMethod::kDeflated}) {
    std::ostringstream out;
    ZipWriter writer(out, method, password);
    writer.Add(L"unload.txt", "base=C:\\", kTime);
    writer.Add(L"data/SC1.DBF", std::string(5000, 'r'), kTime);
    writer.Finish();
    const std::string archive = out.str();
    EXPECT_EQ(archive.find("base="), std::string::npos);

    MemoryRandomAccessFile file(archive);
    ArchiveCheckOptions options;
    options.password = L"Пароль 7";
    EXPECT_TRUE(CheckArchive(file, options).Ok());
    options.password = L"пароль 7";
    EXPECT_EQ(CheckArchive(file, options).detail, L"запись 'unload.txt': неверный пароль");
    EXPECT_EQ(CheckArchive(file).detail, L"запись 'unload.txt': зашифрована, пароль не задан");

    const std::vector<ZipEntry> entries = ReadZip(archive, password);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].data, "base=C:\\");
    EXPECT_EQ(entries[1].data, std::string(5000, 'r'));
    EXPECT_TRUE(entries[1].crcMatches);
    EXPECT_THROW(ReadZip(archive), Error);
    EXPECT_THROW(ReadZip(archive, EncodeCp1251(L"другой")), Error);
  }
}

// The fault of the stand-in's plan: the entry's data as kept is changed, its CRC-32 is the
// data's, and the check names the entry.
TEST(OnecZip, AnEntryWrittenDamagedFailsTheCheckByName) {
  for (ZipMethod method : {ZipMethod::kStored, ZipMethod::kDeflated}) {
    std::ostringstream out;
    ZipWriter writer(out, method);
    writer.Add(L"1CV7.MD", "md", kTime);
    writer.Add(L"SC1.DBF", std::string(5000, 'r'), kTime, true);
    writer.Finish();
    const std::string archive = out.str();
    MemoryRandomAccessFile file(archive);
    const ArchiveCheckResult check = CheckArchive(file);
    EXPECT_FALSE(check.Ok());
    EXPECT_TRUE(check.detail.starts_with(L"запись 'SC1.DBF': ")) << check.detail.size();
  }
}

TEST(OnecZip, RefusesDamagedArchives) {
  std::string badCrc = kForeignArchive;
  badCrc[0x23] = 'j';  // "hello" becomes "jello"
  EXPECT_FALSE(ReadZip(badCrc)[0].crcMatches);

  for (const std::string& damaged :
       {std::string("PK"), kForeignArchive.substr(0, kForeignArchive.size() - 30),
        kForeignArchive.substr(0x28)}) {
    EXPECT_THROW(ReadZip(damaged), Error);
  }
}

}  // namespace
}  // namespace vedaris::onec
