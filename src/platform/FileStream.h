#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// A file opened for reading at any offset: the archive check reads a ZIP's end first, then its
// central directory and entries, each piece a block at an offset.
class RandomAccessFile {
 public:
  RandomAccessFile() = default;
  RandomAccessFile(const RandomAccessFile&) = delete;
  RandomAccessFile& operator=(const RandomAccessFile&) = delete;
  virtual ~RandomAccessFile() = default;

  // The file's size in bytes when it was opened.
  virtual std::uint64_t Size() = 0;
  // Reads up to `size` bytes at `offset` into `buffer`; fewer only at the end of the file, 0 at or
  // past it. A failing read throws FileError naming the file.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
};

// Opens a file for reading at any offset: null when the file does not exist; FileError naming the
// file when it exists but cannot be opened. The Windows one is OpenSharedRandomAccessFile
// (platform/win/FileStream.h).
using OpenRandomAccessFn =
    std::function<std::unique_ptr<RandomAccessFile>(const std::wstring& path)>;

// Bytes in memory seen as a file at any offset, for tests. The bytes are not copied: they must
// outlive the file.
class MemoryRandomAccessFile : public RandomAccessFile {
 public:
  explicit MemoryRandomAccessFile(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= bytes_.size()) return 0;
    return bytes_.copy(buffer, size, static_cast<std::size_t>(offset));
  }

 private:
  std::string_view bytes_;
};

}  // namespace vedaris
