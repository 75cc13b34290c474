#include "execution/ArchiveCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/Cp1251.h"
#include "tests/native/TestZip.h"
#include "tools/onec/portable/OnecFiles.h"

namespace vedaris {
namespace {

using namespace std::string_literals;
using testzip::Entry;
using testzip::Layout;
using testzip::Writer;
using Verdict = ArchiveCheckResult::Verdict;

// Archives written by Info-ZIP's zip 3.0, another implementation than ours and zlib's, of
// 1CV7.DBF (184 bytes of "Остатки на 01.01.2024\r\n" eight times in code page 1251, deflated) and
// 1CV7.CDX ("idx", stored):
// - encrypted with the password "Пароль" in code page 1251 (zip -P; it writes data descriptors
//   and so checks the password against the time's high byte);
const std::string kInfoZipEncrypted =
    "\x50\x4b\x03\x04\x14\x00\x09\x00\x08\x00\x8f\x52\xb1\x58\xb5\xca\x15\xae\x28\x00\x00\x00\xb8"
    "\x00"
    "\x00\x00\x08\x00\x00\x00\x31\x43\x56\x37\x2e\x44\x42\x46\x2d\x87\xc7\x17\xb8\xe1\x8d\x19\x43"
    "\x27"
    "\xb7\x09\x1e\xbb\xb2\x7a\x76\x3e\x24\x8f\x7f\x2c\x98\x7a\xbd\x63\x56\xa3\xc4\x02\xcd\xfa\xed"
    "\x6f"
    "\x99\x58\x72\x9d\x35\x2c\x50\x4b\x07\x08\xb5\xca\x15\xae\x28\x00\x00\x00\xb8\x00\x00\x00\x50"
    "\x4b"
    "\x03\x04\x0a\x00\x09\x00\x00\x00\x8f\x52\xb1\x58\x10\x7e\x08\xe7\x0f\x00\x00\x00\x03\x00\x00"
    "\x00"
    "\x08\x00\x00\x00\x31\x43\x56\x37\x2e\x43\x44\x58\x17\x51\x3a\xf6\xc3\x37\xe1\x74\x0e\xc5\xd8"
    "\xc6"
    "\x26\x9d\x38\x50\x4b\x07\x08\x10\x7e\x08\xe7\x0f\x00\x00\x00\x03\x00\x00\x00\x50\x4b\x01\x02"
    "\x1e"
    "\x03\x14\x00\x09\x00\x08\x00\x8f\x52\xb1\x58\xb5\xca\x15\xae\x28\x00\x00\x00\xb8\x00\x00\x00"
    "\x08"
    "\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x00\x00\x00\x00\x31\x43\x56\x37\x2e\x44"
    "\x42"
    "\x46\x50\x4b\x01\x02\x1e\x03\x0a\x00\x09\x00\x00\x00\x8f\x52\xb1\x58\x10\x7e\x08\xe7\x0f\x00"
    "\x00"
    "\x00\x03\x00\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x5e\x00\x00\x00"
    "\x31"
    "\x43\x56\x37\x2e\x43\x44\x58\x50\x4b\x05\x06\x00\x00\x00\x00\x02\x00\x02\x00\x6c\x00\x00\x00"
    "\xa3"
    "\x00\x00\x00\x00\x00"s;
// - the same DBF alone, encrypted and written to a pipe: the local header carries no sizes;
const std::string kInfoZipEncryptedStream =
    "\x50\x4b\x03\x04\x14\x00\x09\x00\x08\x00\x8f\x52\xb1\x58\x00\x00\x8f\x52\x00\x00\x00\x00\xb8"
    "\x00"
    "\x00\x00\x08\x00\x00\x00\x31\x43\x56\x37\x2e\x44\x42\x46\x78\x2a\x75\x8a\xf4\x5a\x79\xce\x26"
    "\x80"
    "\xde\x5a\x01\xbd\xac\xd2\x5e\x07\x41\x7b\xe8\xe9\x29\xf5\xaa\xb7\x4d\xeb\xba\x7a\x5c\xa9\xb1"
    "\xd9"
    "\xbc\x82\xd0\x17\xce\xd2\x50\x4b\x07\x08\xb5\xca\x15\xae\x28\x00\x00\x00\xb8\x00\x00\x00\x50"
    "\x4b"
    "\x01\x02\x1e\x03\x14\x00\x09\x00\x08\x00\x8f\x52\xb1\x58\xb5\xca\x15\xae\x28\x00\x00\x00\xb8"
    "\x00"
    "\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x00\x00\x00\x00\x31\x43\x56"
    "\x37"
    "\x2e\x44\x42\x46\x50\x4b\x05\x06\x00\x00\x00\x00\x01\x00\x01\x00\x36\x00\x00\x00\x5e\x00\x00"
    "\x00"
    "\x00\x00"s;
// - in Zip64 form (zip -fz): Zip64 extra fields, end record and locator.
const std::string kInfoZipZip64 =
    "\x50\x4b\x03\x04\x2d\x00\x00\x00\x08\x00\x8f\x52\xb1\x58\xb5\xca\x15\xae\xff\xff\xff\xff\xff"
    "\xff"
    "\xff\xff\x08\x00\x14\x00\x31\x43\x56\x37\x2e\x44\x42\x46\x01\x00\x10\x00\xb8\x00\x00\x00\x00"
    "\x00"
    "\x00\x00\x1c\x00\x00\x00\x00\x00\x00\x00\x3b\xf7\xf1\xd3\x83\x4f\xaf\x5e\x28\xbc\x7d\xa0\x60"
    "\x60"
    "\xa8\x07\x44\x46\x06\x46\x26\xbc\x5c\xe7\x06\xbb\x30\x00\x50\x4b\x03\x04\x2d\x00\x00\x00\x00"
    "\x00"
    "\x8f\x52\xb1\x58\x10\x7e\x08\xe7\xff\xff\xff\xff\xff\xff\xff\xff\x08\x00\x14\x00\x31\x43\x56"
    "\x37"
    "\x2e\x43\x44\x58\x01\x00\x10\x00\x03\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00"
    "\x00"
    "\x69\x64\x78\x50\x4b\x01\x02\x1e\x03\x2d\x00\x00\x00\x08\x00\x8f\x52\xb1\x58\xb5\xca\x15\xae"
    "\x1c"
    "\x00\x00\x00\xff\xff\xff\xff\x08\x00\x0c\x00\x00\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x00\x00"
    "\x00"
    "\x00\x31\x43\x56\x37\x2e\x44\x42\x46\x01\x00\x08\x00\xb8\x00\x00\x00\x00\x00\x00\x00\x50\x4b"
    "\x01"
    "\x02\x1e\x03\x2d\x00\x00\x00\x00\x00\x8f\x52\xb1\x58\x10\x7e\x08\xe7\x03\x00\x00\x00\xff\xff"
    "\xff"
    "\xff\x08\x00\x0c\x00\x00\x00\x00\x00\x01\x00\x00\x00\xa4\x81\x56\x00\x00\x00\x31\x43\x56\x37"
    "\x2e"
    "\x43\x44\x58\x01\x00\x08\x00\x03\x00\x00\x00\x00\x00\x00\x00\x50\x4b\x06\x06\x2c\x00\x00\x00"
    "\x00"
    "\x00\x00\x00\x1e\x03\x2d\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00"
    "\x02"
    "\x00\x00\x00\x00\x00\x00\x00\x84\x00\x00\x00\x00\x00\x00\x00\x93\x00\x00\x00\x00\x00\x00\x00"
    "\x50"
    "\x4b\x06\x07\x00\x00\x00\x00\x17\x01\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x50\x4b\x05\x06"
    "\x00"
    "\x00\x00\x00\x02\x00\x02\x00\x84\x00\x00\x00\xff\xff\xff\xff\x00\x00"s;

const std::wstring kPassword = L"Пароль";

// A base table's bytes: fixed-width records of repeated text, compressible as .dbf files are.
std::string TableBytes(std::size_t size, unsigned seed = 1) {
  std::mt19937 random(seed);
  std::string bytes;
  while (bytes.size() < size) {
    bytes += EncodeCp1251(L" Остатки товаров на складе ");
    bytes += std::to_string(random() % 100000);
    bytes.append(20, ' ');
  }
  bytes.resize(size);
  return bytes;
}

std::string RandomBytes(std::size_t size, unsigned seed = 2) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

Entry File(std::string name, std::string data, bool deflate = false) {
  Entry e;
  e.name = std::move(name);
  e.data = std::move(data);
  e.deflate = deflate;
  return e;
}

// A file over the bytes that fails the test on a read outside them or bigger than the largest
// buffer the check may hold.
class WatchedFile : public RandomAccessFile {
 public:
  WatchedFile(std::string_view bytes, std::size_t largestRead)
      : bytes_(bytes), largest_(largestRead) {}
  std::uint64_t Size() override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    EXPECT_LE(offset + size, bytes_.size()) << "read past the end at " << offset;
    EXPECT_LE(size, largest_) << "read bigger than the buffers";
    ++reads;
    return MemoryRandomAccessFile(bytes_).ReadAt(offset, buffer, size);
  }
  int reads = 0;

 private:
  std::string_view bytes_;
  std::size_t largest_;
};

ArchiveCheckResult Check(std::string_view archive, std::wstring password = L"",
                         std::size_t block = kArchiveMinBlockSize) {
  WatchedFile file(archive, std::max<std::size_t>(block, 128u << 10));
  ArchiveCheckOptions options;
  options.password = std::move(password);
  options.blockSize = block;
  return CheckArchive(file, options);
}

struct GoodCase {
  const char* what;
  std::function<std::string()> make;
  std::size_t files;
  std::vector<std::wstring> names;
  std::wstring password = L"";
};

std::string TwoEntries(std::function<void(Writer&)> setUp, std::function<void(Entry&)> each = {}) {
  Writer w;
  if (setUp) setUp(w);
  Entry a = File("1CV7.DBF", TableBytes(5000), true);
  Entry b = File("1CV7.CDX", RandomBytes(300));
  if (each) each(a), each(b);
  w.Add(a);
  w.Add(b);
  return w.Build();
}

const std::vector<std::wstring> kTwoNames = {L"1CV7.DBF", L"1CV7.CDX"};

// The 20 bytes before an end record are a Zip64 locator's place: this name put there has its
// signature, a disk number of 1 and two disks.
const std::string kLocatorLikeName =
    "PK\x06\x07\x01\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00"s;

TEST(ArchiveCheck, SoundArchivesPass) {
  const GoodCase cases[] = {
      {"stored and deflated", [] { return TwoEntries({}); }, 2, kTwoNames},
      {"empty archive", [] { return Writer().Build(); }, 0, {}},
      {"with a comment that holds an end record's signature",
       [] { return TwoEntries([](Writer& w) { w.comment = "PK\x05\x06 backup of 2024"; }); }, 2,
       kTwoNames},
      {"with a comment that ends in an end record of its own",
       [] {
         return TwoEntries(
             [](Writer& w) { w.comment = "copy of PK\x05\x06" + std::string(18, '\0'); });
       },
       2, kTwoNames},
      {"with the longest comment",
       [] { return TwoEntries([](Writer& w) { w.comment = std::string(65535, 'c'); }); }, 2,
       kTwoNames},
      {"Zip64 records", [] { return TwoEntries([](Writer& w) { w.zip64 = true; }); }, 2, kTwoNames},
      {"Zip64 with data descriptors",
       [] {
         return TwoEntries([](Writer& w) { w.zip64 = true; },
                           [](Entry& e) { e.descriptor = true; });
       },
       2, kTwoNames},
      {"data descriptors", [] { return TwoEntries({}, [](Entry& e) { e.descriptor = true; }); }, 2,
       kTwoNames},
      {"encrypted, right password",
       [] { return TwoEntries({}, [](Entry& e) { e.password = EncodeCp1251(kPassword); }); }, 2,
       kTwoNames, kPassword},
      {"encrypted with descriptors, right password",
       [] {
         return TwoEntries({}, [](Entry& e) {
           e.password = EncodeCp1251(kPassword);
           e.descriptor = true;
         });
       },
       2, kTwoNames, kPassword},
      {"entries over several blocks, stored and deflated",
       [] {
         Writer w;
         w.Add(File("1CV7.DBF", TableBytes(700'000), true));
         w.Add(File("SC84.DBF", RandomBytes(300'000), true));
         w.Add(File("SC84.CDX", RandomBytes(200'000)));
         return w.Build();
       },
       3,
       {L"1CV7.DBF", L"SC84.DBF", L"SC84.CDX"}},
      {"encrypted entries over several blocks",
       [] {
         Writer w;
         Entry a = File("1CV7.DBF", TableBytes(400'000), true);
         Entry b = File("SC84.CDX", RandomBytes(200'000));
         a.password = b.password = EncodeCp1251(kPassword);
         w.Add(a);
         w.Add(b);
         return w.Build();
       },
       2,
       {L"1CV7.DBF", L"SC84.CDX"},
       kPassword},
      {"names: code page 1251 without the flag, UTF-8 with it, a folder entry",
       [] {
         Writer w;
         w.Add(File(EncodeCp1251(L"Справка.txt"), "text"));
         Entry utf8 = File("\xd0\x9e\xd1\x82\xd1\x87\xd0\xb5\xd1\x82/a.ert", "ert", true);
         utf8.utf8 = true;
         w.Add(utf8);
         w.Add(File("ExtForms/", ""));
         w.Add(File("empty.dbf", "", true));
         return w.Build();
       },
       3,
       {L"Справка.txt", L"Отчет/a.ert", L"ExtForms/", L"empty.dbf"}},
      {"the last name ends in what looks like a Zip64 locator",
       [] {
         Writer w;
         w.Add(File(kLocatorLikeName, "data"));
         return w.Build();
       },
       1,
       {DecodeCp1251(kLocatorLikeName)}},
      {"Info-ZIP, encrypted", [] { return kInfoZipEncrypted; }, 2, kTwoNames, kPassword},
      {"Info-ZIP, encrypted to a pipe",
       [] { return kInfoZipEncryptedStream; },
       1,
       {L"1CV7.DBF"},
       kPassword},
      {"Info-ZIP, Zip64", [] { return kInfoZipZip64; }, 2, kTwoNames},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string archive = c.make();
    for (std::size_t block : {kArchiveMinBlockSize, kArchiveBlockSize}) {
      const ArchiveCheckResult result = Check(archive, c.password, block);
      EXPECT_EQ(result.verdict, Verdict::kOk) << block;
      EXPECT_EQ(result.detail, L"");
      EXPECT_EQ(result.files, c.files);
      EXPECT_EQ(result.names, c.names);
      EXPECT_EQ(result.archiveBytes, archive.size());
    }
  }
}

TEST(ArchiveCheck, CountsTheDataBeforeCompression) {
  Writer w;
  w.Add(File("a.dbf", TableBytes(100'000), true));
  w.Add(File("b.cdx", RandomBytes(1234)));
  const ArchiveCheckResult result = Check(w.Build());
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(result.dataBytes, 101'234u);
}

struct BadCase {
  const char* what;
  std::function<std::string()> make;
  std::wstring detail;
  std::wstring password = L"";
};

// Sets the little-endian value of `bytes` bytes at `at`.
std::string Patched(std::string archive, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) archive[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return archive;
}
std::string Flipped(std::string archive, std::size_t at) {
  archive[at] = static_cast<char>(archive[at] ^ 0x20);
  return archive;
}

// One stored and one deflated entry, and where their parts lie.
std::string Sample(Layout& layout, bool zip64 = false) {
  Writer w;
  w.zip64 = zip64;
  w.Add(File("1CV7.DBF", TableBytes(5000), true));
  w.Add(File("1CV7.CDX", RandomBytes(300)));
  return w.Build(&layout);
}

TEST(ArchiveCheck, DamageIsFoundAndNamed) {
  Layout at;
  const std::string sample = Sample(at);
  Layout at64;
  const std::string sample64 = Sample(at64, true);
  const BadCase cases[] = {
      {"nothing but bytes", [] { return std::string(1000, 'x'); },
       L"нет конца центрального каталога"},
      {"shorter than an end record", [] { return "PK\x05\x06"s; },
       L"нет конца центрального каталога"},
      {"bytes after the end record", [&] { return sample + "tail"; },
       L"нет конца центрального каталога"},
      {"end record counts one entry too many",
       [&] { return Patched(Patched(sample, at.end + 8, 3, 2), at.end + 10, 3, 2); },
       L"центральный каталог поврежден"},
      {"end record counts one entry too few",
       [&] { return Patched(Patched(sample, at.end + 8, 1, 2), at.end + 10, 1, 2); },
       L"центральный каталог поврежден"},
      {"bytes between the central directory and the end record",
       [&] { return sample.substr(0, at.end) + "xx" + sample.substr(at.end); },
       L"центральный каталог поврежден"},
      {"central directory said to begin past its end",
       [&] { return Patched(sample, at.end + 16, at.end + 1, 4); },
       L"центральный каталог за пределами файла"},
      {"central directory said to be shorter",
       [&] { return Patched(sample, at.end + 12, at.end - at.directory - 1, 4); },
       L"центральный каталог поврежден"},
      {"a central entry's signature", [&] { return Flipped(sample, at.central[1]); },
       L"центральный каталог поврежден"},
      {"a split archive", [&] { return Patched(sample, at.end + 4, 1, 2); },
       L"многотомный архив не поддерживается"},
      {"a local header's signature", [&] { return Flipped(sample, at.local[1] + 1); },
       L"запись '1CV7.CDX': нет локального заголовка"},
      {"a local header's offset past the directory",
       [&] { return Patched(sample, at.central[1] + 42, at.directory, 4); },
       L"запись '1CV7.CDX': нет локального заголовка"},
      {"a local header's name", [&] { return Flipped(sample, at.local[0] + 30); },
       L"запись '1CV7.DBF': локальный заголовок не совпадает с каталогом"},
      {"a local header's CRC-32", [&] { return Flipped(sample, at.local[1] + 14); },
       L"запись '1CV7.CDX': локальный заголовок не совпадает с каталогом"},
      {"the central CRC-32", [&] { return Flipped(sample, at.central[0] + 16); },
       L"запись '1CV7.DBF': локальный заголовок не совпадает с каталогом"},
      {"a size past the directory in both headers",
       [&] {
         const std::size_t size = at.directory - at.data[1] + 1;
         std::string s = Patched(sample, at.local[1] + 18, size, 4);
         s = Patched(s, at.local[1] + 22, size, 4);
         s = Patched(s, at.central[1] + 20, size, 4);
         return Patched(s, at.central[1] + 24, size, 4);
       },
       L"запись '1CV7.CDX': данные за пределами файла"},
      {"a byte of stored data", [&] { return Flipped(sample, at.data[1] + 150); },
       L"запись '1CV7.CDX': контрольная сумма не совпадает"},
      {"the deflated size larger in both headers",
       [&] {
         std::string s = Patched(sample, at.local[0] + 22, 5001, 4);
         return Patched(s, at.central[0] + 24, 5001, 4);
       },
       L"запись '1CV7.DBF': размер не совпадает"},
      {"the deflated size smaller in both headers",
       [&] {
         std::string s = Patched(sample, at.local[0] + 22, 4999, 4);
         return Patched(s, at.central[0] + 24, 4999, 4);
       },
       L"запись '1CV7.DBF': размер не совпадает"},
      {"the deflated data cut short in both headers",
       [&] {
         const std::size_t packed = at.local[1] - at.data[0] - 1;
         std::string s = Patched(sample, at.local[0] + 18, packed, 4);
         return Patched(s, at.central[0] + 20, packed, 4);
       },
       L"запись '1CV7.DBF': данные повреждены"},
      {"the deflated data said to run on past the stream's end in both headers",
       [&] {
         const std::size_t packed = at.local[1] - at.data[0] + 1;
         std::string s = Patched(sample, at.local[0] + 18, packed, 4);
         return Patched(s, at.central[0] + 20, packed, 4);
       },
       L"запись '1CV7.DBF': данные повреждены"},
      {"a method we cannot read",
       [] {
         Writer w;
         Entry e = File(EncodeCp1251(L"Отчет.ert"), "bz");
         e.method = 12;
         w.Add(e);
         return w.Build();
       },
       L"запись 'Отчет.ert': метод сжатия 12 не поддерживается"},
      {"encrypted, wrong password",
       [] { return TwoEntries({}, [](Entry& e) { e.password = EncodeCp1251(kPassword); }); },
       L"запись '1CV7.DBF': неверный пароль", L"пароль"},
      {"encrypted, no password",
       [] { return TwoEntries({}, [](Entry& e) { e.password = EncodeCp1251(kPassword); }); },
       L"запись '1CV7.DBF': зашифрована, пароль не задан"},
      {"Info-ZIP encrypted, wrong password", [] { return kInfoZipEncrypted; },
       L"запись '1CV7.DBF': неверный пароль", L"Пароль1"},
      {"Zip64 locator pointing elsewhere",
       [&] { return Patched(sample64, at64.end - 20 + 8, at64.zip64End - 1, 8); },
       L"запись Zip64 конца центрального каталога повреждена"},
      {"Zip64 end record's signature", [&] { return Flipped(sample64, at64.zip64End); },
       L"запись Zip64 конца центрального каталога повреждена"},
      {"Zip64 locator lost",
       [&] {
         std::string s = sample64;
         s.erase(at64.end - 20, 20);
         return s;
       },
       L"нет записи Zip64 конца центрального каталога"},
      {"Zip64 extra field of a central entry cut short",
       [&] { return Patched(sample64, at64.central[1] + 46 + 8 + 2, 16, 2); },
       L"запись '1CV7.CDX': поле Zip64 повреждено"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ArchiveCheckResult result = Check(c.make(), c.password);
    EXPECT_EQ(result.verdict, Verdict::kDamaged);
    EXPECT_EQ(result.detail, c.detail);
  }
}

// The texts an entry's damage may give: which one a changed byte of deflated data gives depends
// on the byte.
bool IsEntryDamage(const std::wstring& detail, const std::wstring& name) {
  const std::wstring prefix = L"запись '" + name + L"': ";
  for (const wchar_t* what :
       {L"данные повреждены", L"размер не совпадает", L"контрольная сумма не совпадает"}) {
    if (detail == prefix + what) return true;
  }
  return false;
}

TEST(ArchiveCheck, EveryChangedByteOfDataIsFound) {
  Writer w;
  w.Add(File("1CV7.DBF", TableBytes(3000), true));
  w.Add(File("1CV7.CDX", RandomBytes(200)));
  Layout at;
  const std::string archive = w.Build(&at);
  for (std::size_t i = at.data[0]; i < at.directory; ++i) {
    if (i >= at.local[1] && i < at.data[1]) continue;  // the second local header
    const ArchiveCheckResult result = Check(Flipped(archive, i));
    const std::wstring name = i < at.local[1] ? L"1CV7.DBF" : L"1CV7.CDX";
    EXPECT_TRUE(result.verdict == Verdict::kDamaged && IsEntryDamage(result.detail, name))
        << "byte " << i;
  }
}

TEST(ArchiveCheck, EveryChangedByteOfTheFieldsThatLocateAndDescribeDataIsFound) {
  Layout at;
  const std::string archive = Sample(at);
  // In each header: signature, method, CRC-32, sizes, name length and name; in the central one
  // also the extra and comment lengths, the disk and the local header's offset. Versions, flags
  // other than encryption, times and attributes are not what the data's reading depends on.
  std::vector<std::size_t> bytes;
  for (std::size_t e = 0; e < 2; ++e) {
    for (std::size_t k : {0,  1,  2,  3,  8,  9,  14, 15, 16, 17, 18, 19, 20, 21,
                          22, 23, 24, 25, 26, 27, 30, 31, 32, 33, 34, 35, 36, 37})
      bytes.push_back(at.local[e] + k);
    for (std::size_t k : {0,  1,  2,  3,  10, 11, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                          27, 28, 29, 30, 31, 32, 33, 34, 35, 42, 43, 44, 45, 46, 50, 53})
      bytes.push_back(at.central[e] + k);
  }
  for (std::size_t k = 0; k < 22; ++k) {
    if (k < 4 || k >= 8) bytes.push_back(at.end + k);  // not the disk entry counts
  }
  for (std::size_t i : bytes) {
    const ArchiveCheckResult result = Check(Flipped(archive, i));
    EXPECT_EQ(result.verdict, Verdict::kDamaged) << "byte " << i;
    EXPECT_FALSE(result.detail.empty()) << "byte " << i;
  }
}

TEST(ArchiveCheck, ArchivesCutShortAnywhereAreDamaged) {
  for (bool zip64 : {false, true}) {
    Writer w;
    w.zip64 = zip64;
    w.comment = "backup";
    w.Add(File("1CV7.DBF", TableBytes(400), true));
    w.Add(File("1CV7.CDX", RandomBytes(100)));
    const std::string archive = w.Build();
    for (std::size_t size = 0; size < archive.size(); ++size) {
      const ArchiveCheckResult result = Check(archive.substr(0, size));
      EXPECT_EQ(result.verdict, Verdict::kDamaged) << size;
      EXPECT_EQ(result.detail, L"нет конца центрального каталога") << size;
    }
  }
  // A cut in a large archive, its end record appended again as a careless copy might: the
  // central directory no longer lies where the end record says.
  Writer big;
  big.Add(File("1CV7.DBF", TableBytes(600'000), true));
  big.Add(File("SC84.CDX", RandomBytes(300'000)));
  Layout at;
  const std::string archive = big.Build(&at);
  const std::string tail = archive.substr(at.directory);
  for (std::size_t cut = 1; cut < at.directory; cut += 9973) {
    const ArchiveCheckResult result = Check(archive.substr(0, at.directory - cut) + tail);
    EXPECT_EQ(result.verdict, Verdict::kDamaged) << cut;
    EXPECT_EQ(result.detail, L"центральный каталог за пределами файла") << cut;
  }
}

TEST(ArchiveCheck, ReadsInBlocksWhateverTheArchivesSize) {
  Writer w;
  w.Add(File("1CV7.DBF", TableBytes(3'000'000), true));
  w.Add(File("SC84.CDX", RandomBytes(1'000'000)));
  const std::string archive = w.Build();
  // Reads never exceed the largest buffer (WatchedFile), and a block of 64 KiB takes some
  // forty reads of a 3.7 MB archive, not one of the whole.
  WatchedFile file(archive, 128u << 10);
  ArchiveCheckOptions options;
  options.blockSize = kArchiveMinBlockSize;
  EXPECT_TRUE(CheckArchive(file, options).Ok());
  EXPECT_GE(file.reads, static_cast<int>(archive.size() / kArchiveMinBlockSize));
}

TEST(ArchiveCheck, TellsItsProgressAndStopsWhenAsked) {
  Writer w;
  w.Add(File("1CV7.DBF", TableBytes(2'000'000), true));
  w.Add(File("SC84.CDX", RandomBytes(500'000)));
  const std::string archive = w.Build();

  std::vector<std::uint64_t> seen;
  ArchiveCheckOptions options;
  options.blockSize = kArchiveMinBlockSize;
  options.progress = [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(total, archive.size());
    seen.push_back(done);
    return true;
  };
  MemoryRandomAccessFile file(archive);
  EXPECT_TRUE(CheckArchive(file, options).Ok());
  ASSERT_GE(seen.size(), 5u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), archive.size());

  int calls = 0;
  options.progress = [&](std::uint64_t, std::uint64_t) { return ++calls < 3; };
  const ArchiveCheckResult stopped = CheckArchive(file, options);
  EXPECT_EQ(stopped.verdict, Verdict::kStopped);
  EXPECT_EQ(calls, 3);

  // Headers count too: an archive of many empty files is told about and stopped as well.
  Writer many;
  for (int i = 0; i < 20000; ++i) many.Add(File("F" + std::to_string(i) + ".TXT", ""));
  const std::string manyFiles = many.Build();
  MemoryRandomAccessFile manyFile(manyFiles);
  calls = 0;
  options.progress = [&](std::uint64_t, std::uint64_t) { return ++calls < 5; };
  EXPECT_EQ(CheckArchive(manyFile, options).verdict, Verdict::kStopped);
  EXPECT_EQ(calls, 5);
}

TEST(ArchiveCheck, LinesOfTheStep) {
  EXPECT_EQ(std::wstring(kArchiveCheckLine), L"Проверка архива");
  EXPECT_EQ(ArchiveOkLine(12, 1'572'864), L"Архив в порядке (файлов: 12, размер: 1,5 МБ)");
  EXPECT_EQ(ArchiveMissingLine(L"D:\\Архив\\База.zip"), L"Архив не найден: D:\\Архив\\База.zip");
  EXPECT_EQ(ArchiveNotUpdatedLine(L"a.zip"), L"Архив не обновлен: a.zip");
  EXPECT_EQ(ArchiveDamagedLine(L"a.zip", L"нет конца центрального каталога"),
            L"Архив поврежден: a.zip: нет конца центрального каталога");
  EXPECT_EQ(FileNotInArchiveLine(L"SC84.DBF"), L"В архиве нет файла SC84.DBF");
  const std::pair<std::uint64_t, const wchar_t*> sizes[] = {
      {0, L"0,0"},          {52'428, L"0,0"},      {52'429, L"0,1"},
      {1'048'575, L"1,0"},  {1'101'004, L"1,0"},   {1'101'005, L"1,1"},
      {10'433'331, L"9,9"}, {10'433'332, L"10,0"}, {5'368'709'120, L"5120,0"},
  };
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(ArchiveMegabytes(bytes), text) << bytes;
}

struct MaskCase {
  const char* what;
  std::vector<std::wstring> archive;
  std::vector<std::wstring> base;
  std::vector<std::wstring> masks;
  std::vector<std::wstring> missing;
};

TEST(ArchiveCheck, FilesTheMasksNameMustBeInTheArchive) {
  const std::vector<std::wstring> base = {L"1Cv7.MD",         L"1Cv7.DD",         L"SC84.DBF",
                                          L"SC84.CDX",        L"SC84.dbf.bak",    L"Отчет.txt",
                                          L"ExtForms\\a.ert", L"ExtForms\\Б.ERT", L"Usr\\u.usr"};
  const MaskCase cases[] = {
      {"all there, names compared without case and with either slash",
       {L"1cv7.md", L"sc84.dbf", L"SC84.CDX", L"ОТЧЕТ.TXT", L"extforms/A.ERT", L"ExtForms\\б.ert"},
       base,
       {L"*.dbf", L"*.CDX", L"1cv7.md", L"*.txt", L"ExtForms\\*.ert"},
       {}},
      {"one missing, one not named by any mask",
       {L"1Cv7.MD", L"SC84.CDX"},
       base,
       {L"*.dbf", L"*.cdx", L"1cv7.md"},
       {L"SC84.DBF"}},
      {"a plain mask names no file in a folder", {}, base, {L"*.ert", L"*.usr"}, {}},
      {"a folder mask names files in that folder only",
       {L"ExtForms/a.ert"},
       base,
       {L"ExtForms/*.ert"},
       {L"ExtForms\\Б.ERT"}},
      {"*.* and ? and blanks around a mask",
       {L"1Cv7.MD", L"1Cv7.DD", L"SC84.DBF", L"SC84.dbf.bak"},
       base,
       {L"  *.*  ", L"SC8?.CDX"},
       {L"SC84.CDX", L"Отчет.txt"}},
      {"no masks, nothing missing", {}, base, {}, {}},
      {"an empty mask names nothing", {}, base, {L"", L"  "}, {}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FilesMissingFromArchive(c.archive, c.base, c.masks), c.missing);
  }
}

TEST(ArchiveCheck, MasksMatchAsTheStandInsSaveTakesThem) {
  // The save step's list goes to the Configurator, which picks the files: the check must name
  // the same ones.
  const std::vector<std::wstring> paths = {L"1Cv7.MD", L"SC84.DBF",        L"SC84.dbf.bak",
                                           L"a.b.c",   L"ExtForms\\x.ert", L"ExtForms\\Sub\\y.ert",
                                           L"noext",   L"ЖУРНАЛ.TXT",      L"журнал.txt"};
  const std::vector<std::wstring> masks = {
      L"*.dbf",   L"*.*",     L"*",    L"?C84.*", L"*.", L"ExtForms\\*", L"*\\*.ert", L"журнал.*",
      L"1cv7.md", L" *.DBF ", L"*b*c", L"a.?.c",  L""};
  for (std::size_t m = 0; m < masks.size(); ++m) {
    for (std::size_t p = 0; p < paths.size(); ++p) {
      EXPECT_EQ(MatchesSaveMask(paths[p], masks[m]), onec::MatchesMask(paths[p], masks[m]))
          << "mask " << m << ", path " << p;
    }
  }
}

}  // namespace
}  // namespace vedaris
