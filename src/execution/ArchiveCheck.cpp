#include "execution/ArchiveCheck.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_set>

#include "core/Cp1251.h"
#include "core/Text.h"

namespace vedaris {

std::wstring ArchiveMegabytes(std::uint64_t bytes) {
  constexpr std::uint64_t kMegabyte = 1u << 20;
  const std::uint64_t tenths =
      bytes / kMegabyte * 10 + ((bytes % kMegabyte) * 10 + kMegabyte / 2) / kMegabyte;
  return std::to_wstring(tenths / 10) + L"," + std::to_wstring(tenths % 10);
}

std::wstring ArchiveOkLine(std::size_t files, std::uint64_t archiveBytes) {
  return L"Архив в порядке (файлов: " + std::to_wstring(files) + L", размер: " +
         ArchiveMegabytes(archiveBytes) + L" МБ)";
}

std::wstring ArchiveMissingLine(std::wstring_view file) {
  return L"Архив не найден: " + std::wstring(file);
}

std::wstring ArchiveNotUpdatedLine(std::wstring_view file) {
  return L"Архив не обновлен: " + std::wstring(file);
}

std::wstring ArchiveDamagedLine(std::wstring_view file, std::wstring_view detail) {
  return L"Архив поврежден: " + std::wstring(file) + L": " + std::wstring(detail);
}

std::wstring FileNotInArchiveLine(std::wstring_view name) {
  return L"В архиве нет файла " + std::wstring(name);
}

namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint32_t kZip64EndRecord = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint16_t kZip64Extra = 0x0001;

constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kMaxComment = 0xFFFF;
constexpr std::size_t kEncryptionHeader = 12;

constexpr std::uint16_t kEncrypted = 0x0001;
constexpr std::uint16_t kDataDescriptor = 0x0008;
constexpr std::uint16_t kStrongEncryption = 0x0040;
constexpr std::uint16_t kUtf8Name = 0x0800;

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

// The central directory's window: the end records' search needs the last 22 + 65535 bytes, and a
// central entry's name, extra field and comment are at most 65535 bytes each.
constexpr std::size_t kDirectoryWindow = 128u << 10;
constexpr std::size_t kInflateOutput = 64u << 10;

std::uint16_t Get16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t Get64(const unsigned char* p) {
  return Get32(p) | (static_cast<std::uint64_t>(Get32(p + 4)) << 32);
}

// A part of the file held in one buffer of a fixed capacity, read a whole buffer at a time.
class FileWindow {
 public:
  FileWindow(RandomAccessFile& file, std::uint64_t fileSize, std::size_t capacity)
      // No read is longer than the file: a small archive takes a small buffer.
      : file_(file),
        fileSize_(fileSize),
        buffer_(static_cast<std::size_t>(std::min<std::uint64_t>(capacity, fileSize))) {}

  // The `size` bytes at `offset` (size up to the capacity); null when they run past the file.
  unsigned char* Get(std::uint64_t offset, std::size_t size) {
    if (offset > fileSize_ || size > fileSize_ - offset || size > buffer_.size()) return nullptr;
    if (offset < start_ || offset + size > start_ + length_) {
      if (Fill(offset) < size) return nullptr;
    }
    return buffer_.data() + (offset - start_);
  }

  // Bytes from `offset` on, at most `most`, as many as the buffer holds or one read brings; none
  // at the end of the file.
  unsigned char* Some(std::uint64_t offset, std::size_t most, std::size_t& got) {
    got = 0;
    if (offset >= fileSize_) return nullptr;
    if (offset < start_ || offset >= start_ + length_) {
      if (Fill(offset) == 0) return nullptr;
    }
    got = static_cast<std::size_t>(std::min<std::uint64_t>(most, start_ + length_ - offset));
    return buffer_.data() + (offset - start_);
  }

  // The buffer's bytes were changed in place (decrypted): they are no longer the file's.
  void Forget() { length_ = 0; }

 private:
  std::size_t Fill(std::uint64_t offset) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), fileSize_ - offset));
    start_ = offset;
    length_ = 0;
    length_ = file_.ReadAt(offset, reinterpret_cast<char*>(buffer_.data()), want);
    return length_;
  }

  RandomAccessFile& file_;
  std::uint64_t fileSize_;
  std::vector<unsigned char> buffer_;
  std::uint64_t start_ = 0;
  std::size_t length_ = 0;
};

// UTF-8 as the entries that carry the flag hold it; a byte that starts no valid sequence stands
// for one character the code page lacks.
std::wstring DecodeUtf8(std::string_view bytes) {
  std::wstring text;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      length = 1, code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07;
    }
    bool valid = length > 0 && i + length <= bytes.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      code = (code << 6) | (next & 0x3F);
    }
    if (valid && ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
                  (length == 4 && (code < 0x10000 || code > 0x10FFFF)))) {
      valid = false;
    }
    if (!valid) {
      text += kNoCharacter;
      ++i;
      continue;
    }
    if (code >= 0x10000 && sizeof(wchar_t) == 2) {
      code -= 0x10000;
      text += static_cast<wchar_t>(0xD800 + (code >> 10));
      text += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    } else {
      text += static_cast<wchar_t>(code);
    }
    i += length;
  }
  return text;
}

// The traditional PKWARE encryption: three keys stirred by every plain byte through the CRC-32
// table.
class ZipCrypto {
 public:
  explicit ZipCrypto(std::string_view password) : table_(get_crc_table()) {
    for (char c : password) Update(static_cast<unsigned char>(c));
  }

  void Decrypt(unsigned char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint32_t temp = (keys_[2] | 2) & 0xFFFF;
      const unsigned char plain = static_cast<unsigned char>(
          data[i] ^ static_cast<unsigned char>((temp * (temp ^ 1)) >> 8));
      data[i] = plain;
      Update(plain);
    }
  }

 private:
  std::uint32_t Crc(std::uint32_t crc, unsigned char byte) const {
    return static_cast<std::uint32_t>(table_[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
  }
  void Update(unsigned char byte) {
    keys_[0] = Crc(keys_[0], byte);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = Crc(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
  }

  const z_crc_t* table_;
  std::uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// zlib's raw inflate, made once for the whole check and reset for every entry. Its state (some
// 7 KiB, and the 32 KiB window) comes from operator new like the check's own buffers.
class Inflater {
 public:
  Inflater() {
    stream_.zalloc = [](voidpf, uInt items, uInt size) -> voidpf {
      return ::operator new(static_cast<std::size_t>(items) * size, std::nothrow);
    };
    stream_.zfree = [](voidpf, voidpf block) { ::operator delete(block); };
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  z_stream& Reset() {
    inflateReset(&stream_);
    return stream_;
  }

 private:
  z_stream stream_{};
};

struct CentralEntry {
  std::string rawName;
  std::wstring name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t dosTime = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed = 0;
  std::uint64_t size = 0;
  std::uint64_t local = 0;
};

// Zip64 sizes and offset from an extra field: each value whose 32-bit field is full comes, in this
// order, from the 0x0001 record. False when the record is missing or too short.
bool ReadZip64Extra(std::string_view extra, bool wantSize, bool wantPacked, bool wantLocal,
                    bool wantDisk, std::uint64_t& size, std::uint64_t& packed, std::uint64_t& local,
                    std::uint32_t& disk) {
  std::size_t at = 0;
  while (at + 4 <= extra.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(extra.data() + at);
    const std::uint16_t id = Get16(p);
    const std::uint16_t length = Get16(p + 2);
    if (at + 4 + length > extra.size()) return false;
    if (id == kZip64Extra) {
      const unsigned char* field = p + 4;
      const unsigned char* const end = field + length;
      auto take64 = [&](std::uint64_t& out) {
        if (end - field < 8) return false;
        out = Get64(field);
        field += 8;
        return true;
      };
      if (wantSize && !take64(size)) return false;
      if (wantPacked && !take64(packed)) return false;
      if (wantLocal && !take64(local)) return false;
      if (wantDisk) {
        if (end - field < 4) return false;
        disk = Get32(field);
      }
      return true;
    }
    at += 4 + length;
  }
  return false;
}

class Checker {
 public:
  Checker(RandomAccessFile& file, const ArchiveCheckOptions& options)
      : options_(options),
        size_(file.Size()),
        block_(std::max(options.blockSize, kArchiveMinBlockSize)),
        directory_(file, size_, kDirectoryWindow),
        data_(file, size_, block_) {
    result_.archiveBytes = size_;
  }

  ArchiveCheckResult Run() {
    if (CheckAll() && Finish()) result_.verdict = ArchiveCheckResult::Verdict::kOk;
    return std::move(result_);
  }

 private:
  // Each check below returns false once the result says what was found (damage or a stop).
  bool Damaged(std::wstring detail) {
    result_.verdict = ArchiveCheckResult::Verdict::kDamaged;
    result_.detail = std::move(detail);
    return false;
  }
  bool EntryDamaged(const CentralEntry& entry, std::wstring_view what) {
    return Damaged(L"запись '" + entry.name + L"': " + std::wstring(what));
  }
  bool Stopped() {
    result_.verdict = ArchiveCheckResult::Verdict::kStopped;
    return false;
  }

  // Progress: the bytes of headers and data read so far (the end records and the data
  // descriptors aside), told after about every block, and at the end.
  bool Advance(std::uint64_t bytes) {
    done_ += bytes;
    if (!options_.progress || done_ - reported_ < block_) return true;
    reported_ = done_;
    return options_.progress(std::min(done_, size_), size_) || Stopped();
  }
  bool Finish() { return !options_.progress || options_.progress(size_, size_) || Stopped(); }

  bool CheckAll() {
    if (!FindEnd()) return false;
    if (count_ > directorySize_ / kCentralSize) return Damaged(L"центральный каталог поврежден");
    std::uint64_t at = directoryOffset_;
    const std::uint64_t end = directoryOffset_ + directorySize_;
    for (std::uint64_t n = 0; n < count_; ++n) {
      CentralEntry entry;
      const std::uint64_t entryAt = at;
      if (!ReadCentral(at, end, entry) || !Advance(at - entryAt)) return false;
      result_.names.push_back(entry.name);
      if (!CheckEntry(entry)) return false;
      if (entry.rawName.empty() || entry.rawName.back() != '/') ++result_.files;
      result_.dataBytes += entry.size;
    }
    if (at != end) return Damaged(L"центральный каталог поврежден");
    return true;
  }

  // The end of central directory: a record whose comment ends the file. A comment may itself hold
  // such a record, so the places are tried from the file's end backwards, and the first that
  // leads to a central directory in its place counts; when none does, the last one's fault is
  // told.
  bool FindEnd() {
    if (size_ < kEndSize) return Damaged(L"нет конца центрального каталога");
    const std::size_t tail =
        static_cast<std::size_t>(std::min<std::uint64_t>(size_, kEndSize + kMaxComment));
    const std::uint64_t tailStart = size_ - tail;
    std::optional<std::wstring> firstFault;
    for (std::size_t at = tail - kEndSize;; --at) {
      // Read again each time: a Zip64 record looked at before may have taken the window.
      const unsigned char* bytes = directory_.Get(tailStart, tail);
      if (bytes == nullptr) return Damaged(L"нет конца центрального каталога");
      if (Get32(bytes + at) == kEndRecord && Get16(bytes + at + 20) == tail - at - kEndSize) {
        std::uint8_t record[kEndSize];
        std::memcpy(record, bytes + at, kEndSize);
        if (ReadEnd(record, tailStart + at)) {
          result_.detail.clear();
          result_.verdict = ArchiveCheckResult::Verdict::kOk;
          return true;
        }
        if (!firstFault) firstFault = result_.detail;
      }
      if (at == 0) break;
    }
    return Damaged(firstFault ? *firstFault : L"нет конца центрального каталога");
  }

  bool ReadEnd(const unsigned char* end, std::uint64_t endAt) {
    const std::uint16_t disk = Get16(end + 4);
    const std::uint16_t directoryDisk = Get16(end + 6);
    const std::uint16_t onDisk = Get16(end + 8);
    count_ = Get16(end + 10);
    directorySize_ = Get32(end + 12);
    directoryOffset_ = Get32(end + 16);
    std::uint64_t directoryEnd = endAt;
    // A full field says that the Zip64 records hold the value. Without one, bytes before the end
    // record that only look like a Zip64 locator (the end of the last entry's name) are no locator.
    const bool full = disk == 0xFFFF || directoryDisk == 0xFFFF || count_ == 0xFFFF ||
                      directorySize_ == 0xFFFFFFFFu || directoryOffset_ == 0xFFFFFFFFu;
    bool located = false;
    const std::wstring fault = ReadZip64End(endAt, located, directoryEnd);
    if (located && fault.empty()) {
      // the Zip64 end record's values are taken
    } else if (located && full) {
      return Damaged(fault);
    } else if (directorySize_ == 0xFFFFFFFFu || directoryOffset_ == 0xFFFFFFFFu) {
      return Damaged(L"нет записи Zip64 конца центрального каталога");
    } else if (disk != 0 || directoryDisk != 0 || onDisk != count_) {
      return Damaged(L"многотомный архив не поддерживается");
    }
    if (directoryOffset_ > directoryEnd || directorySize_ > directoryEnd - directoryOffset_)
      return Damaged(L"центральный каталог за пределами файла");
    if (directoryOffset_ + directorySize_ != directoryEnd)
      return Damaged(L"центральный каталог поврежден");
    return true;
  }

  // The Zip64 locator right before the end record at `endAt`, and the Zip64 end record it points
  // to: `located` when the locator's signature is there; then the fault, empty when the record's
  // count, directory size and offset were taken (and `directoryEnd` is the record's offset).
  std::wstring ReadZip64End(std::uint64_t endAt, bool& located, std::uint64_t& directoryEnd) {
    const unsigned char* locator =
        endAt >= kLocatorSize ? directory_.Get(endAt - kLocatorSize, kLocatorSize) : nullptr;
    located = locator != nullptr && Get32(locator) == kZip64Locator;
    if (!located) return L"";
    const std::uint64_t locatorAt = endAt - kLocatorSize;
    const std::uint32_t recordDisk = Get32(locator + 4);
    const std::uint64_t recordAt = Get64(locator + 8);
    const std::uint32_t disks = Get32(locator + 16);
    if (recordDisk != 0 || disks > 1) return L"многотомный архив не поддерживается";
    if (recordAt > locatorAt || locatorAt - recordAt < kZip64EndSize)
      return L"запись Zip64 конца центрального каталога повреждена";
    const unsigned char* record = directory_.Get(recordAt, kZip64EndSize);
    if (record == nullptr || Get32(record) != kZip64EndRecord ||
        Get64(record + 4) < kZip64EndSize - 12 || Get64(record + 4) > locatorAt - recordAt - 12)
      return L"запись Zip64 конца центрального каталога повреждена";
    if (Get32(record + 16) != 0 || Get32(record + 20) != 0 ||
        Get64(record + 24) != Get64(record + 32))
      return L"многотомный архив не поддерживается";
    count_ = Get64(record + 32);
    directorySize_ = Get64(record + 40);
    directoryOffset_ = Get64(record + 48);
    directoryEnd = recordAt;
    return L"";
  }

  bool ReadCentral(std::uint64_t& at, std::uint64_t end, CentralEntry& entry) {
    const unsigned char* header =
        end - at >= kCentralSize ? directory_.Get(at, kCentralSize) : nullptr;
    if (header == nullptr || Get32(header) != kCentralHeader)
      return Damaged(L"центральный каталог поврежден");
    entry.flags = Get16(header + 8);
    entry.method = Get16(header + 10);
    entry.dosTime = Get16(header + 12);
    entry.crc = Get32(header + 16);
    entry.packed = Get32(header + 20);
    entry.size = Get32(header + 24);
    const std::uint16_t nameLength = Get16(header + 28);
    const std::uint16_t extraLength = Get16(header + 30);
    const std::uint16_t commentLength = Get16(header + 32);
    std::uint32_t disk = Get16(header + 34);
    entry.local = Get32(header + 42);
    const std::uint64_t total =
        kCentralSize + static_cast<std::uint64_t>(nameLength) + extraLength + commentLength;
    if (end - at < total) return Damaged(L"центральный каталог поврежден");
    const unsigned char* name = directory_.Get(at + kCentralSize, nameLength);
    if (name == nullptr) return Damaged(L"центральный каталог поврежден");
    entry.rawName.assign(reinterpret_cast<const char*>(name), nameLength);
    entry.name =
        (entry.flags & kUtf8Name) ? DecodeUtf8(entry.rawName) : DecodeCp1251(entry.rawName);
    const bool wantSize = entry.size == 0xFFFFFFFFu;
    const bool wantPacked = entry.packed == 0xFFFFFFFFu;
    const bool wantLocal = entry.local == 0xFFFFFFFFu;
    const bool wantDisk = disk == 0xFFFF;
    if (wantSize || wantPacked || wantLocal || wantDisk) {
      const unsigned char* extra = directory_.Get(at + kCentralSize + nameLength, extraLength);
      if (extra == nullptr ||
          !ReadZip64Extra(std::string_view(reinterpret_cast<const char*>(extra), extraLength),
                          wantSize, wantPacked, wantLocal, wantDisk, entry.size, entry.packed,
                          entry.local, disk)) {
        return EntryDamaged(entry, L"поле Zip64 повреждено");
      }
    }
    if (disk != 0) return Damaged(L"многотомный архив не поддерживается");
    at += total;
    return true;
  }

  bool CheckEntry(const CentralEntry& entry) {
    if (entry.method != kStored && entry.method != kDeflated)
      return EntryDamaged(entry,
                          L"метод сжатия " + std::to_wstring(entry.method) + L" не поддерживается");
    if ((entry.flags & kEncrypted) && (entry.flags & kStrongEncryption))
      return EntryDamaged(entry, L"шифрование этого вида не поддерживается");

    // The local header: inside the file before the central directory, and saying what the
    // central entry says.
    const unsigned char* header =
        entry.local <= directoryOffset_ && directoryOffset_ - entry.local >= kLocalSize
            ? data_.Get(entry.local, kLocalSize)
            : nullptr;
    if (header == nullptr || Get32(header) != kLocalHeader)
      return EntryDamaged(entry, L"нет локального заголовка");
    const std::uint16_t flags = Get16(header + 6);
    const std::uint16_t method = Get16(header + 8);
    const std::uint16_t dosTime = Get16(header + 10);
    const std::uint32_t crc = Get32(header + 14);
    std::uint64_t packed = Get32(header + 18);
    std::uint64_t size = Get32(header + 22);
    const std::uint16_t nameLength = Get16(header + 26);
    const std::uint16_t extraLength = Get16(header + 28);
    const std::uint64_t dataAt = entry.local + kLocalSize + nameLength + extraLength;
    if (dataAt > directoryOffset_) return EntryDamaged(entry, L"данные за пределами файла");
    const unsigned char* name = data_.Get(entry.local + kLocalSize, nameLength);
    bool same = name != nullptr && nameLength == entry.rawName.size() &&
                std::memcmp(name, entry.rawName.data(), nameLength) == 0 &&
                method == entry.method && (flags & kEncrypted) == (entry.flags & kEncrypted);
    if (same && !(flags & kDataDescriptor)) {
      if (packed == 0xFFFFFFFFu || size == 0xFFFFFFFFu) {
        const unsigned char* extra = data_.Get(entry.local + kLocalSize + nameLength, extraLength);
        std::uint64_t unusedLocal = 0;
        std::uint32_t unusedDisk = 0;
        // The local Zip64 record holds both sizes whenever it is there.
        same = extra != nullptr &&
               ReadZip64Extra(std::string_view(reinterpret_cast<const char*>(extra), extraLength),
                              true, true, false, false, size, packed, unusedLocal, unusedDisk);
      }
      same = same && crc == entry.crc && packed == entry.packed && size == entry.size;
    }
    if (!same) return EntryDamaged(entry, L"локальный заголовок не совпадает с каталогом");
    if (entry.packed > directoryOffset_ - dataAt)
      return EntryDamaged(entry, L"данные за пределами файла");
    if (!Advance(dataAt - entry.local)) return false;

    std::uint64_t at = dataAt;
    std::uint64_t left = entry.packed;
    std::optional<ZipCrypto> crypto;
    if (entry.flags & kEncrypted) {
      if (options_.password.empty()) return EntryDamaged(entry, L"зашифрована, пароль не задан");
      if (left < kEncryptionHeader) return EntryDamaged(entry, L"данные повреждены");
      crypto.emplace(EncodeCp1251(options_.password));
      unsigned char* head = data_.Get(at, kEncryptionHeader);
      if (head == nullptr) return EntryDamaged(entry, L"данные за пределами файла");
      unsigned char plain[kEncryptionHeader];
      std::memcpy(plain, head, kEncryptionHeader);
      crypto->Decrypt(plain, kEncryptionHeader);
      // The last byte of the header: the high byte of the CRC-32, or of the time when a data
      // descriptor follows the data.
      const unsigned char check = (flags & kDataDescriptor)
                                      ? static_cast<unsigned char>(dosTime >> 8)
                                      : static_cast<unsigned char>(entry.crc >> 24);
      if (plain[kEncryptionHeader - 1] != check) return EntryDamaged(entry, L"неверный пароль");
      at += kEncryptionHeader;
      left -= kEncryptionHeader;
    }
    const bool ok = entry.method == kStored ? CheckStored(entry, at, left, crypto)
                                            : CheckDeflated(entry, at, left, crypto);
    if (crypto) data_.Forget();
    return ok;
  }

  bool CheckStored(const CentralEntry& entry, std::uint64_t at, std::uint64_t left,
                   std::optional<ZipCrypto>& crypto) {
    if (left != entry.size) return EntryDamaged(entry, L"размер не совпадает");
    uLong crc = crc32(0, nullptr, 0);
    while (left > 0) {
      std::size_t got = 0;
      unsigned char* piece =
          data_.Some(at, static_cast<std::size_t>(std::min<std::uint64_t>(left, block_)), got);
      if (got == 0) return EntryDamaged(entry, L"данные за пределами файла");
      if (crypto) crypto->Decrypt(piece, got);
      crc = crc32_z(crc, piece, got);
      at += got;
      left -= got;
      if (!Advance(got)) return false;
    }
    if (crc != entry.crc) return EntryDamaged(entry, L"контрольная сумма не совпадает");
    return true;
  }

  bool CheckDeflated(const CentralEntry& entry, std::uint64_t at, std::uint64_t left,
                     std::optional<ZipCrypto>& crypto) {
    z_stream& z = inflater_.Reset();
    if (output_.empty()) output_.resize(kInflateOutput);
    uLong crc = crc32(0, nullptr, 0);
    std::uint64_t produced = 0;
    bool ended = false;
    while (left > 0 && !ended) {
      std::size_t got = 0;
      unsigned char* piece =
          data_.Some(at, static_cast<std::size_t>(std::min<std::uint64_t>(left, block_)), got);
      if (got == 0) return EntryDamaged(entry, L"данные за пределами файла");
      if (crypto) crypto->Decrypt(piece, got);
      z.next_in = piece;
      z.avail_in = static_cast<uInt>(got);
      do {
        z.next_out = output_.data();
        z.avail_out = static_cast<uInt>(output_.size());
        const int code = inflate(&z, Z_NO_FLUSH);
        const std::size_t out = output_.size() - z.avail_out;
        produced += out;
        if (produced > entry.size) return EntryDamaged(entry, L"размер не совпадает");
        crc = crc32_z(crc, output_.data(), out);
        if (code == Z_STREAM_END) {
          ended = true;
          break;
        }
        if (code == Z_MEM_ERROR) throw std::bad_alloc();
        // No progress with input and room for output: nothing more would come of this input.
        if (code == Z_BUF_ERROR && out == 0 && z.avail_in > 0)
          return EntryDamaged(entry, L"данные повреждены");
        if (code != Z_OK && code != Z_BUF_ERROR) return EntryDamaged(entry, L"данные повреждены");
      } while (z.avail_in > 0 || z.avail_out == 0);
      const std::size_t used = got - z.avail_in;
      at += used;
      left -= used;
      if (!Advance(used)) return false;
    }
    // The deflated stream must end exactly where the entry's data does.
    if (!ended || left > 0) return EntryDamaged(entry, L"данные повреждены");
    if (produced != entry.size) return EntryDamaged(entry, L"размер не совпадает");
    if (crc != entry.crc) return EntryDamaged(entry, L"контрольная сумма не совпадает");
    return true;
  }

  const ArchiveCheckOptions& options_;
  std::uint64_t size_;
  std::size_t block_;
  FileWindow directory_;
  FileWindow data_;
  Inflater inflater_;
  std::vector<unsigned char> output_;
  std::uint64_t count_ = 0;
  std::uint64_t directorySize_ = 0;
  std::uint64_t directoryOffset_ = 0;
  std::uint64_t done_ = 0;
  std::uint64_t reported_ = 0;
  ArchiveCheckResult result_;
};

bool HasFolder(std::wstring_view path) {
  return path.find_first_of(L"\\/") != std::wstring_view::npos;
}

bool SameChar(wchar_t a, wchar_t b) {
  if ((a == L'\\' || a == L'/') && (b == L'\\' || b == L'/')) return true;
  return UpperChar(a) == UpperChar(b);
}

// "*" and "?" with backtracking to the last "*", which is all they need.
bool Wildcard(std::wstring_view text, std::wstring_view mask) {
  std::size_t t = 0;
  std::size_t m = 0;
  std::size_t starMask = std::wstring_view::npos;
  std::size_t starText = 0;
  while (t < text.size()) {
    if (m < mask.size() && (mask[m] == L'?' || (mask[m] != L'*' && SameChar(mask[m], text[t])))) {
      ++t;
      ++m;
    } else if (m < mask.size() && mask[m] == L'*') {
      starMask = m++;
      starText = t;
    } else if (starMask != std::wstring_view::npos) {
      m = starMask + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == L'*') ++m;
  return m == mask.size();
}

// A name as the comparison of names sees it: upper case, "/" between folders.
std::wstring ComparableName(std::wstring_view name) {
  std::wstring text = UpperCase(name);
  std::replace(text.begin(), text.end(), L'\\', L'/');
  return text;
}

}  // namespace

ArchiveCheckResult CheckArchive(RandomAccessFile& file, const ArchiveCheckOptions& options) {
  Checker checker(file, options);
  return checker.Run();
}

bool MatchesSaveMask(std::wstring_view relativePath, std::wstring_view mask) {
  const std::wstring trimmed = Trim(mask);
  if (trimmed.empty()) return false;
  if (HasFolder(trimmed) != HasFolder(relativePath)) return false;
  if (trimmed == L"*.*" || trimmed == L"*") return true;
  return Wildcard(relativePath, trimmed);
}

std::vector<std::wstring> FilesMissingFromArchive(const std::vector<std::wstring>& archiveNames,
                                                  const std::vector<std::wstring>& baseFiles,
                                                  const std::vector<std::wstring>& masks) {
  std::unordered_set<std::wstring> inArchive;
  for (const std::wstring& name : archiveNames) inArchive.insert(ComparableName(name));
  std::vector<std::wstring> missing;
  for (const std::wstring& file : baseFiles) {
    const bool named = std::any_of(masks.begin(), masks.end(), [&](const std::wstring& mask) {
      return MatchesSaveMask(file, mask);
    });
    if (named && inArchive.count(ComparableName(file)) == 0) missing.push_back(file);
  }
  return missing;
}

}  // namespace vedaris
