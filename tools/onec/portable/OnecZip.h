#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vedaris::onec {

// CRC-32 of ZIP archives (reflected polynomial 0xEDB88320). Pass the previous result to go on
// over data that comes in pieces.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t previous = 0);

// Local time of a file as ZIP keeps it (MS-DOS date and time, two-second steps, 1980 to 2107).
struct ZipTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// How the writer keeps every entry's data: as it is, or deflated by zlib (at its default level).
enum class ZipMethod { kStored, kDeflated };

// Writes a ZIP archive whose entries are stored without compression, or all deflated, and with a
// password all encrypted by the traditional ZIP encryption (the password's bytes as given: the
// Configurator under Windows keys in code page 1251). Names are relative paths; "\" becomes "/",
// and a name outside ASCII is written in UTF-8 with the archive's UTF-8 flag. Entries and the
// archive must stay below 4 GiB (no ZIP64); a larger one throws vedaris::Error.
class ZipWriter {
 public:
  explicit ZipWriter(std::ostream& out, ZipMethod method = ZipMethod::kStored,
                     std::string password = {})
      : out_(out), method_(method), password_(std::move(password)) {}
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // `damaged`: one byte of the entry's data as kept in the archive is changed after its CRC-32
  // was taken (a fault of the stand-in's plan).
  void Add(std::wstring_view name, std::string_view data, const ZipTime& time,
           bool damaged = false);
  // Writes the central directory; nothing may be added afterwards.
  void Finish();

 private:
  struct Written {
    std::string name;
    bool utf8 = false;
    std::uint32_t crc = 0;
    std::uint32_t packed = 0;
    std::uint32_t size = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t offset = 0;
  };
  std::uint16_t Flags(const Written& entry) const;

  std::ostream& out_;
  ZipMethod method_;
  std::string password_;
  std::uint64_t position_ = 0;
  std::vector<Written> written_;
  bool finished_ = false;
};

struct ZipEntry {
  std::wstring name;  // as stored, with "/" between folders
  std::string data;
  std::uint32_t storedCrc = 0;
  bool crcMatches = false;
  ZipTime time;
};

// Reads a whole archive through its central directory, its entries stored or deflated, encrypted
// ones with `password`: another method, an encrypted entry without a password or with another
// one, a damaged structure or a missing end record throws vedaris::Error (a CRC-32 that does not
// match only clears crcMatches).
std::vector<ZipEntry> ReadZip(std::string_view archive, std::string_view password = {});

}  // namespace vedaris::onec
