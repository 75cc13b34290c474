#include "tools/onec/portable/OnecZip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "core/Error.h"
#include "core/Utf8.h"

namespace vedaris::onec {
namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint16_t kUtf8Flag = 0x0800;
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::size_t kEncryptionHeader = 12;
constexpr std::uint16_t kVersion = 20;

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

std::uint16_t MethodCode(ZipMethod method) {
  return method == ZipMethod::kDeflated ? kDeflated : kStored;
}

// Raw deflate (no zlib header), as ZIP keeps it.
std::string Deflate(std::string_view data) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw Error(L"Недостаточно памяти для сжатия");
  std::string out;
  char buffer[1 << 16];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  std::size_t left = data.size();
  int code = Z_OK;
  do {
    const uInt piece = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
    z.avail_in = piece;
    left -= piece;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof(buffer);
      code = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
      out.append(buffer, sizeof(buffer) - z.avail_out);
    } while (z.avail_out == 0);
  } while (left > 0);
  deflateEnd(&z);
  if (code != Z_STREAM_END) throw Error(L"Ошибка сжатия");
  return out;
}

// Raw inflate of a whole entry; false when the data is not a deflate stream of that size.
bool Inflate(std::string_view packed, std::size_t size, std::string& out) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw Error(L"Недостаточно памяти для распаковки");
  out.assign(size, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int code = inflate(&z, Z_FINISH);
  const bool whole = code == Z_STREAM_END && z.total_out == size && z.avail_in == 0;
  inflateEnd(&z);
  return whole;
}

void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::uint16_t DosTime(const ZipTime& t) {
  return static_cast<std::uint16_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
}
std::uint16_t DosDate(const ZipTime& t) {
  int year = t.year < 1980 ? 1980 : (t.year > 2107 ? 2107 : t.year);
  return static_cast<std::uint16_t>(((year - 1980) << 9) | (t.month << 5) | t.day);
}

// The traditional PKWARE encryption: three keys stirred by every plain byte.
class ZipCrypto {
 public:
  explicit ZipCrypto(std::string_view password) {
    for (char c : password) Update(static_cast<unsigned char>(c));
  }
  void Encrypt(std::string& data) {
    for (char& c : data) {
      const unsigned char plain = static_cast<unsigned char>(c);
      c = static_cast<char>(plain ^ Stream());
      Update(plain);
    }
  }
  void Decrypt(std::string& data) {
    for (char& c : data) {
      const unsigned char plain =
          static_cast<unsigned char>(static_cast<unsigned char>(c) ^ Stream());
      c = static_cast<char>(plain);
      Update(plain);
    }
  }

 private:
  unsigned char Stream() const {
    const std::uint32_t temp = (keys_[2] | 2) & 0xFFFF;
    return static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
  }
  static std::uint32_t Crc(std::uint32_t crc, unsigned char byte) {
    return static_cast<std::uint32_t>(get_crc_table()[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
  }
  void Update(unsigned char byte) {
    keys_[0] = Crc(keys_[0], byte);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = Crc(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
  }
  std::uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

[[noreturn]] void Damaged(const wchar_t* what) {
  throw Error(std::wstring(L"Архив повреждён: ") + what);
}

std::uint32_t Get16(std::string_view data, std::size_t at) {
  if (at + 2 > data.size()) Damaged(L"запись обрезана");
  return static_cast<std::uint8_t>(data[at]) | (static_cast<std::uint8_t>(data[at + 1]) << 8);
}
std::uint32_t Get32(std::string_view data, std::size_t at) {
  return Get16(data, at) | (Get16(data, at + 2) << 16);
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t previous) {
  return static_cast<std::uint32_t>(
      crc32_z(previous, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

void ZipWriter::Add(std::wstring_view name, std::string_view data, const ZipTime& time,
                    bool damaged) {
  if (finished_) throw Error(L"Архив уже закрыт");
  std::string body = method_ == ZipMethod::kDeflated ? Deflate(data) : std::string(data);
  if (damaged && !body.empty()) body[body.size() / 2] ^= 0x55;
  const std::uint32_t crc = Crc32(data);
  if (!password_.empty()) {
    // Eleven bytes of the stand-in's own and the high byte of the CRC-32, which a reader checks
    // the password by.
    std::string head = "Vedaris-1cv";
    head.push_back(static_cast<char>(crc >> 24));
    body.insert(0, head);
    ZipCrypto(password_).Encrypt(body);
  }
  if (data.size() > std::numeric_limits<std::uint32_t>::max() ||
      position_ + body.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw Error(L"Архив больше 4 ГБ не поддерживается");
  }
  Written entry;
  std::wstring slashed(name);
  for (wchar_t& c : slashed) {
    if (c == L'\\') c = L'/';
  }
  entry.name = EncodeUtf8(slashed);
  for (char c : entry.name) {
    if (static_cast<unsigned char>(c) >= 0x80) entry.utf8 = true;
  }
  entry.crc = crc;
  entry.packed = static_cast<std::uint32_t>(body.size());
  entry.size = static_cast<std::uint32_t>(data.size());
  entry.dosTime = DosTime(time);
  entry.dosDate = DosDate(time);
  entry.offset = static_cast<std::uint32_t>(position_);

  std::string header;
  Put32(header, kLocalHeader);
  Put16(header, kVersion);
  Put16(header, Flags(entry));
  Put16(header, MethodCode(method_));
  Put16(header, entry.dosTime);
  Put16(header, entry.dosDate);
  Put32(header, entry.crc);
  Put32(header, entry.packed);
  Put32(header, entry.size);
  Put16(header, static_cast<std::uint32_t>(entry.name.size()));
  Put16(header, 0);
  header += entry.name;
  out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  out_.write(body.data(), static_cast<std::streamsize>(body.size()));
  position_ += header.size() + body.size();
  written_.push_back(std::move(entry));
}

std::uint16_t ZipWriter::Flags(const Written& entry) const {
  return static_cast<std::uint16_t>((entry.utf8 ? kUtf8Flag : 0) |
                                    (password_.empty() ? 0 : kEncryptedFlag));
}

void ZipWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  std::string directory;
  for (const Written& e : written_) {
    Put32(directory, kCentralHeader);
    Put16(directory, kVersion);
    Put16(directory, kVersion);
    Put16(directory, Flags(e));
    Put16(directory, MethodCode(method_));
    Put16(directory, e.dosTime);
    Put16(directory, e.dosDate);
    Put32(directory, e.crc);
    Put32(directory, e.packed);
    Put32(directory, e.size);
    Put16(directory, static_cast<std::uint32_t>(e.name.size()));
    Put16(directory, 0);  // extra
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, e.offset);
    directory += e.name;
  }
  if (written_.size() > 0xFFFF) throw Error(L"Слишком много файлов для архива");
  std::string end;
  Put32(end, kEndRecord);
  Put16(end, 0);
  Put16(end, 0);
  Put16(end, static_cast<std::uint32_t>(written_.size()));
  Put16(end, static_cast<std::uint32_t>(written_.size()));
  Put32(end, static_cast<std::uint32_t>(directory.size()));
  Put32(end, static_cast<std::uint32_t>(position_));
  Put16(end, 0);
  out_.write(directory.data(), static_cast<std::streamsize>(directory.size()));
  out_.write(end.data(), static_cast<std::streamsize>(end.size()));
  out_.flush();
}

std::vector<ZipEntry> ReadZip(std::string_view archive, std::string_view password) {
  // The end record is the last 22 bytes unless the archive carries a comment.
  if (archive.size() < 22) Damaged(L"нет записи конца архива");
  std::size_t endAt = std::string_view::npos;
  for (std::size_t at = archive.size() - 22;; --at) {
    if (Get32(archive, at) == kEndRecord) {
      endAt = at;
      break;
    }
    if (at == 0 || archive.size() - at > 22 + 0xFFFF) break;
  }
  if (endAt == std::string_view::npos) Damaged(L"нет записи конца архива");
  const std::uint32_t count = Get16(archive, endAt + 10);
  std::size_t at = Get32(archive, endAt + 16);

  std::vector<ZipEntry> entries;
  for (std::uint32_t n = 0; n < count; ++n) {
    if (Get32(archive, at) != kCentralHeader) Damaged(L"оглавление");
    const std::uint32_t flags = Get16(archive, at + 8);
    const std::uint32_t method = Get16(archive, at + 10);
    const std::uint32_t dosTime = Get16(archive, at + 12);
    const std::uint32_t dosDate = Get16(archive, at + 14);
    const std::uint32_t crc = Get32(archive, at + 16);
    const std::uint32_t packed = Get32(archive, at + 20);
    const std::uint32_t size = Get32(archive, at + 24);
    const std::uint32_t nameLength = Get16(archive, at + 28);
    const std::uint32_t extraLength = Get16(archive, at + 30);
    const std::uint32_t commentLength = Get16(archive, at + 32);
    const std::uint32_t local = Get32(archive, at + 42);
    if (at + 46 + nameLength > archive.size()) Damaged(L"оглавление");
    const std::string_view rawName = archive.substr(at + 46, nameLength);
    if (method != kStored && method != kDeflated) Damaged(L"метод сжатия не поддерживается");
    const bool encrypted = (flags & kEncryptedFlag) != 0;
    if (method == kStored && packed != size + (encrypted ? kEncryptionHeader : 0))
      Damaged(L"размер файла");
    if (Get32(archive, local) != kLocalHeader) Damaged(L"заголовок файла");
    const std::size_t dataAt = local + 30 + Get16(archive, local + 26) + Get16(archive, local + 28);
    if (dataAt + packed > archive.size()) Damaged(L"данные файла обрезаны");
    std::string body(archive.substr(dataAt, packed));
    if (encrypted) {
      if (password.empty()) Damaged(L"файл зашифрован");
      if (body.size() < kEncryptionHeader) Damaged(L"данные файла обрезаны");
      ZipCrypto(password).Decrypt(body);
      if (static_cast<unsigned char>(body[kEncryptionHeader - 1]) != (crc >> 24))
        Damaged(L"неверный пароль");
      body.erase(0, kEncryptionHeader);
    }

    ZipEntry entry;
    if (flags & kUtf8Flag) {
      entry.name = DecodeUtf8(rawName);
    } else {
      entry.name.assign(rawName.begin(), rawName.end());  // ASCII names only
    }
    if (method == kStored) {
      entry.data = std::move(body);
    } else if (!Inflate(body, size, entry.data)) {
      Damaged(L"данные файла");
    }
    entry.storedCrc = crc;
    entry.crcMatches = Crc32(entry.data) == crc;
    entry.time.hour = static_cast<int>(dosTime >> 11);
    entry.time.minute = static_cast<int>((dosTime >> 5) & 0x3F);
    entry.time.second = static_cast<int>((dosTime & 0x1F) * 2);
    entry.time.year = static_cast<int>(1980 + (dosDate >> 9));
    entry.time.month = static_cast<int>((dosDate >> 5) & 0x0F);
    entry.time.day = static_cast<int>(dosDate & 0x1F);
    entries.push_back(std::move(entry));
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

}  // namespace vedaris::onec
