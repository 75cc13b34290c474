// The reader of 1cv7.md on any bytes. The stream is read in pieces of any size, and the bytes may
// sit behind any whole number of 1024-byte chunks of filler: neither changes what is read, since
// the reader looks at whole chunks counted from the start of the file. Name and release are cut
// out of the 200 bytes after the marker, so neither is longer.

#include <algorithm>
#include <cstring>

#include "FuzzCheck.h"
#include "bases/CfgReader.h"

using namespace vedaris;

namespace {

// Filler bytes, then the data, handed out at most `piece` bytes a call.
class PiecewiseStream : public ByteStream {
 public:
  PiecewiseStream(std::size_t fillerBytes, char filler, std::string_view data, std::size_t piece)
      : fillerBytes_(fillerBytes), filler_(filler), data_(data), piece_(piece) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, piece_, fillerBytes_ + data_.size() - position_});
    std::size_t done = 0;
    if (position_ < fillerBytes_) {
      done = std::min(count, fillerBytes_ - position_);
      std::memset(buffer, filler_, done);
    }
    if (done < count) data_.copy(buffer + done, count - done, position_ + done - fillerBytes_);
    position_ += count;
    return count;
  }

 private:
  std::size_t fillerBytes_;
  char filler_;
  std::string_view data_;
  std::size_t piece_;
  std::size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  // Up to 140 chunks: more than two of the reader's 64-chunk blocks.
  const std::size_t fillerChunks = data.ConsumeIntegralInRange<std::size_t>(0, 140);
  const char filler = data.ConsumeIntegral<char>();
  const std::size_t piece = data.ConsumeIntegralInRange<std::size_t>(1, 70000);
  const std::string file = data.ConsumeRemainingBytesAsString();

  MemoryByteStream whole(file);
  const CfgInfo info = ReadCfgInfo(whole);
  if (file.empty()) {
    FUZZ_CHECK(info.name.empty() && info.release.empty());
    return 0;
  }
  FUZZ_CHECK(info.name.size() + info.release.size() <= 200);
  if (file.find("MainDataContDef") == std::string::npos) {
    FUZZ_CHECK(info.name == kBasicCfgName && info.release.empty());
  }

  PiecewiseStream pieces(0, filler, file, piece);
  const CfgInfo inPieces = ReadCfgInfo(pieces);
  FUZZ_CHECK(inPieces.name == info.name && inPieces.release == info.release);

  // Small pieces over a long filler only cost time: they were tried on the data just above.
  PiecewiseStream behind(fillerChunks * 1024, filler, file, piece < 1024 ? piece * 1024 : piece);
  const CfgInfo shifted = ReadCfgInfo(behind);
  FUZZ_CHECK(shifted.name == info.name && shifted.release == info.release);

  // ReleaseNumber takes any release without harm.
  (void)ReleaseNumber(info.release);
  return 0;
}
