// The archive check on any bytes, and on archives made by zlib from the input. Every read the
// check makes must lie inside the file; the answer must not depend on the size of the read block;
// an archive made by the test writer (stored or deflated, encrypted or not, Zip64 or not, with
// data descriptors and a comment) always passes, and the same archive with one byte changed is
// checked without harm.

#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "core/Cp1251.h"
#include "execution/ArchiveCheck.h"
#include "tests/native/TestZip.h"

using namespace vedaris;

namespace {

// The bytes as a file; a read outside them breaks the property.
class BoundedFile : public RandomAccessFile {
 public:
  explicit BoundedFile(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    FUZZ_CHECK(offset <= bytes_.size() && size <= bytes_.size() - offset);
    FUZZ_CHECK(size <= kArchiveBlockSize);
    return bytes_.copy(buffer, size, static_cast<std::size_t>(offset));
  }

 private:
  std::string_view bytes_;
};

ArchiveCheckResult Check(std::string_view archive, const std::wstring& password,
                         std::size_t block) {
  BoundedFile file(archive);
  ArchiveCheckOptions options;
  options.password = password;
  options.blockSize = block;
  const ArchiveCheckResult result = CheckArchive(file, options);
  FUZZ_CHECK(result.verdict != ArchiveCheckResult::Verdict::kStopped);
  FUZZ_CHECK(result.Ok() == result.detail.empty());
  FUZZ_CHECK(result.archiveBytes == archive.size());
  FUZZ_CHECK(result.files <= result.names.size());
  return result;
}

// The same answer whatever the block: the smallest, and the usual one.
ArchiveCheckResult CheckBothWays(std::string_view archive, const std::wstring& password) {
  const ArchiveCheckResult small = Check(archive, password, kArchiveMinBlockSize);
  const ArchiveCheckResult large = Check(archive, password, kArchiveBlockSize);
  FUZZ_CHECK(small.verdict == large.verdict && small.detail == large.detail);
  FUZZ_CHECK(small.files == large.files && small.names == large.names);
  return small;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const std::wstring password = L"Пароль";

  // The input itself as an archive.
  CheckBothWays(input, password);

  // An archive made from the input.
  FuzzedDataProvider data(bytes, size);
  testzip::Writer writer;
  writer.zip64 = data.ConsumeBool();
  writer.comment = data.ConsumeRandomLengthString(64);
  const bool encrypted = data.ConsumeBool();
  const int count = data.ConsumeIntegralInRange(0, 4);
  std::vector<std::wstring> names;
  std::size_t files = 0;
  for (int i = 0; i < count; ++i) {
    testzip::Entry entry;
    entry.name = data.ConsumeRandomLengthString(24);
    entry.deflate = data.ConsumeBool();
    entry.descriptor = data.ConsumeBool();
    entry.dosTime = data.ConsumeIntegral<std::uint16_t>();
    if (encrypted) entry.password = EncodeCp1251(password);
    entry.data = data.ConsumeRandomLengthString(2048);
    names.push_back(DecodeCp1251(entry.name));
    if (entry.name.empty() || entry.name.back() != '/') ++files;
    writer.Add(std::move(entry));
  }
  const std::size_t flip = data.ConsumeIntegral<std::size_t>();
  const char with = data.ConsumeIntegral<char>();
  const std::string archive = writer.Build();
  const ArchiveCheckResult made = CheckBothWays(archive, password);
  FUZZ_CHECK(made.Ok());
  FUZZ_CHECK(made.files == files && made.names == names);

  // One byte of it changed: any answer, but no harm.
  std::string changed = archive;
  changed[flip % changed.size()] ^= with == 0 ? 1 : with;
  CheckBothWays(changed, password);
  return 0;
}
