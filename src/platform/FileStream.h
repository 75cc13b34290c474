#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vedaris {

// A file opened for reading from its start, as a stream of bytes.
class ByteStream {
 public:
  ByteStream() = default;
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;
  virtual ~ByteStream() = default;

  // Reads up to `size` bytes into `buffer`; fewer only at the end of the file, 0 there.
  // A failing read throws FileError naming the file.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// Opens a file for reading: null when the file does not exist; FileError naming the file when it
// exists but cannot be opened. The Windows one is OpenSharedFile (platform/win/FileStream.h).
using OpenStreamFn = std::function<std::unique_ptr<ByteStream>(const std::wstring& path)>;

// Bytes held in memory, for tests.
class MemoryByteStream : public ByteStream {
 public:
  explicit MemoryByteStream(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, bytes_.size() - position_);
    bytes_.copy(buffer, count, position_);
    position_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace vedaris
