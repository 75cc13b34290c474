#include "platform/win/FileStream.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "core/Error.h"
#include "platform/win/Handles.h"

namespace vedaris {

namespace {

std::wstring SystemText(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (length && buffer) text.assign(buffer, length);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.'))
    text.pop_back();
  if (text.empty()) text = L"код ошибки " + std::to_wstring(code);
  return text;
}

// Reads until `size` bytes are in or the file ends, from the file pointer, or at `offset` when one
// is given: through the OVERLAPPED position of ReadFile on a synchronous handle, which moves no
// shared file pointer and reports the end of the file as ERROR_HANDLE_EOF.
std::size_t ReadFully(HANDLE file, const std::wstring& path, char* buffer, std::size_t size,
                      const std::uint64_t* offset) {
  std::size_t total = 0;
  while (total < size) {
    OVERLAPPED position{};
    if (offset) {
      const std::uint64_t at = *offset + total;
      position.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
      position.OffsetHigh = static_cast<DWORD>(at >> 32);
    }
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - total, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file, buffer + total, ask, &got, offset ? &position : nullptr)) {
      const DWORD code = GetLastError();
      if (offset && code == ERROR_HANDLE_EOF) break;
      throw FileError(L"Ошибка чтения файла \"" + path + L"\": " + SystemText(code) + L".", path);
    }
    if (got == 0) break;
    total += got;
  }
  return total;
}

class SharedFileStream : public ByteStream {
 public:
  SharedFileStream(KernelHandle file, std::wstring path)
      : file_(std::move(file)), path_(std::move(path)) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    return ReadFully(file_.Get(), path_, buffer, size, nullptr);
  }

 private:
  KernelHandle file_;
  std::wstring path_;
};

// The file opened for reading, without denying others reading or writing it; no handle when it
// does not exist (or is a folder), FileError when it exists but cannot be opened.
KernelHandle OpenShared(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
        code == ERROR_INVALID_NAME || code == ERROR_BAD_NETPATH || code == ERROR_INVALID_DRIVE)
      return {};
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return {};  // a folder is not a file that exists
  }
  KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return {};
    throw FileError(L"Не удалось открыть файл \"" + path + L"\": " + SystemText(code) + L".", path);
  }
  return file;
}

// Reads at an offset, moving no shared file pointer.
class SharedRandomAccessFile : public RandomAccessFile {
 public:
  SharedRandomAccessFile(KernelHandle file, std::wstring path, std::uint64_t size)
      : file_(std::move(file)), path_(std::move(path)), size_(size) {}

  std::uint64_t Size() override { return size_; }

  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    return ReadFully(file_.Get(), path_, buffer, size, &offset);
  }

 private:
  KernelHandle file_;
  std::wstring path_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<ByteStream> OpenSharedFile(const std::wstring& path) {
  KernelHandle file = OpenShared(path);
  if (!file) return nullptr;
  return std::make_unique<SharedFileStream>(std::move(file), path);
}

std::unique_ptr<RandomAccessFile> OpenSharedRandomAccessFile(const std::wstring& path) {
  KernelHandle file = OpenShared(path);
  if (!file) return nullptr;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) {
    const DWORD code = GetLastError();
    throw FileError(L"Ошибка чтения файла \"" + path + L"\": " + SystemText(code) + L".", path);
  }
  return std::make_unique<SharedRandomAccessFile>(std::move(file), path,
                                                  static_cast<std::uint64_t>(size.QuadPart));
}

}  // namespace vedaris
