#include "tools/onec/portable/OnecZip.h"

#include <array>
#include <limits>

#include "core/Error.h"
#include "tools/onec/portable/OnecJournal.h"

namespace vedaris::onec {
namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint16_t kUtf8Flag = 0x0800;
constexpr std::uint16_t kVersion = 20;

const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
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
  const auto& table = CrcTable();
  std::uint32_t c = previous ^ 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void ZipWriter::Add(std::wstring_view name, std::string_view data, const ZipTime& time) {
  if (finished_) throw Error(L"Архив уже закрыт");
  if (data.size() > std::numeric_limits<std::uint32_t>::max() ||
      position_ + data.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw Error(L"Архив больше 4 ГБ не поддерживается");
  }
  Written entry;
  std::wstring slashed(name);
  for (wchar_t& c : slashed) {
    if (c == L'\\') c = L'/';
  }
  entry.name = ToUtf8(slashed);
  for (char c : entry.name) {
    if (static_cast<unsigned char>(c) >= 0x80) entry.utf8 = true;
  }
  entry.crc = Crc32(data);
  entry.size = static_cast<std::uint32_t>(data.size());
  entry.dosTime = DosTime(time);
  entry.dosDate = DosDate(time);
  entry.offset = static_cast<std::uint32_t>(position_);

  std::string header;
  Put32(header, kLocalHeader);
  Put16(header, kVersion);
  Put16(header, entry.utf8 ? kUtf8Flag : 0);
  Put16(header, 0);  // stored
  Put16(header, entry.dosTime);
  Put16(header, entry.dosDate);
  Put32(header, entry.crc);
  Put32(header, entry.size);
  Put32(header, entry.size);
  Put16(header, static_cast<std::uint32_t>(entry.name.size()));
  Put16(header, 0);
  header += entry.name;
  out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  out_.write(data.data(), static_cast<std::streamsize>(data.size()));
  position_ += header.size() + data.size();
  written_.push_back(std::move(entry));
}

void ZipWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  std::string directory;
  for (const Written& e : written_) {
    Put32(directory, kCentralHeader);
    Put16(directory, kVersion);
    Put16(directory, kVersion);
    Put16(directory, e.utf8 ? kUtf8Flag : 0);
    Put16(directory, 0);
    Put16(directory, e.dosTime);
    Put16(directory, e.dosDate);
    Put32(directory, e.crc);
    Put32(directory, e.size);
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

std::vector<ZipEntry> ReadZip(std::string_view archive) {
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
    if (method != 0 || packed != size) Damaged(L"сжатые файлы не поддерживаются");
    if (Get32(archive, local) != kLocalHeader) Damaged(L"заголовок файла");
    const std::size_t dataAt = local + 30 + Get16(archive, local + 26) + Get16(archive, local + 28);
    if (dataAt + size > archive.size()) Damaged(L"данные файла обрезаны");

    ZipEntry entry;
    if (flags & kUtf8Flag) {
      entry.name = FromUtf8(rawName);
    } else {
      entry.name.assign(rawName.begin(), rawName.end());  // ASCII names only
    }
    entry.data = std::string(archive.substr(dataAt, size));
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
