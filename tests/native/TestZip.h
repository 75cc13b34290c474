#pragma once

// A ZIP writer for the archive check's tests and fuzz target, with zlib for deflate and CRC-32:
// stored and deflated entries, the traditional password encryption, data descriptors, a comment,
// and Zip64 records written on request whatever the sizes (so that a small test archive has them).
// It remembers where each part went, for tests that damage one.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vedaris::testzip {

inline void Put16(std::string& out, std::uint64_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& out, std::uint64_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, (v >> 16) & 0xFFFF);
}
inline void Put64(std::string& out, std::uint64_t v) {
  Put32(out, v & 0xFFFFFFFFu);
  Put32(out, v >> 32);
}

inline std::uint32_t Crc(std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

// Raw deflate (no zlib header), as ZIP keeps it.
inline std::string Deflate(std::string_view data, int level = Z_DEFAULT_COMPRESSION) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int code = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (code != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

// The traditional PKWARE encryption, the writer's side.
class Encrypter {
 public:
  explicit Encrypter(std::string_view password) {
    for (char c : password) Update(static_cast<unsigned char>(c));
  }
  std::string Encrypt(std::string_view plain) {
    std::string out(plain);
    for (char& c : out) {
      const std::uint32_t temp = (keys_[2] | 2) & 0xFFFF;
      const unsigned char p = static_cast<unsigned char>(c);
      c = static_cast<char>(p ^ static_cast<unsigned char>((temp * (temp ^ 1)) >> 8));
      Update(p);
    }
    return out;
  }

 private:
  static std::uint32_t CrcByte(std::uint32_t crc, unsigned char b) {
    return static_cast<std::uint32_t>(get_crc_table()[(crc ^ b) & 0xFF]) ^ (crc >> 8);
  }
  void Update(unsigned char b) {
    keys_[0] = CrcByte(keys_[0], b);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = CrcByte(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
  }
  std::uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

struct Entry {
  std::string name;  // bytes as stored
  std::string data;
  bool deflate = false;
  bool utf8 = false;         // the UTF-8 flag (bit 11)
  bool descriptor = false;   // sizes and CRC-32 in a data descriptor after the data
  std::string password;      // non-empty: encrypted with it
  std::uint16_t method = 0;  // 0: stored or deflate as chosen above; else written as given
  std::uint16_t dosTime = 0x5A8F;
  std::uint16_t dosDate = 0x58B1;
};

// Where the parts of the archive went, for tests that damage one.
struct Layout {
  std::vector<std::size_t> local;  // each entry's local header
  std::vector<std::size_t> data;   // its data (after the encryption header, if any)
  std::vector<std::size_t> central;
  std::size_t directory = 0;  // the central directory
  std::size_t zip64End = 0;   // the Zip64 end record, 0 without
  std::size_t end = 0;        // the end of central directory
};

class Writer {
 public:
  bool zip64 = false;  // Zip64 records for every entry and the end, whatever the sizes
  std::string comment;

  void Add(Entry entry) { entries_.push_back(std::move(entry)); }

  std::string Build(Layout* layout = nullptr) {
    std::string out;
    Layout where;
    struct Done {
      std::uint32_t crc;
      std::uint64_t packed;
      std::uint64_t size;
      std::uint64_t offset;
      std::uint16_t flags;
      std::uint16_t method;
    };
    std::vector<Done> done;
    for (const Entry& e : entries_) {
      const std::uint32_t crc = Crc(e.data);
      std::string body = e.deflate ? Deflate(e.data) : e.data;
      std::uint16_t flags = (e.utf8 ? 0x0800 : 0) | (e.descriptor ? 0x0008 : 0);
      std::size_t header = 0;
      if (!e.password.empty()) {
        flags |= 0x0001;
        std::string head = "\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB";
        head.push_back(static_cast<char>(e.descriptor ? (e.dosTime >> 8) : (crc >> 24)));
        Encrypter encrypter(e.password);
        body = encrypter.Encrypt(head + body);
        header = head.size();
      }
      const std::uint16_t method = e.method ? e.method : (e.deflate ? 8 : 0);
      const std::uint64_t offset = out.size();
      where.local.push_back(offset);
      Put32(out, 0x04034b50);
      Put16(out, zip64 ? 45 : 20);
      Put16(out, flags);
      Put16(out, method);
      Put16(out, e.dosTime);
      Put16(out, e.dosDate);
      Put32(out, e.descriptor ? 0 : crc);
      std::string extra;
      if (zip64) {
        Put32(out, 0xFFFFFFFFu);
        Put32(out, 0xFFFFFFFFu);
        Put16(extra, 1);
        Put16(extra, 16);
        Put64(extra, e.descriptor ? 0 : e.data.size());
        Put64(extra, e.descriptor ? 0 : body.size());
      } else {
        Put32(out, e.descriptor ? 0 : body.size());
        Put32(out, e.descriptor ? 0 : e.data.size());
      }
      Put16(out, e.name.size());
      Put16(out, extra.size());
      out += e.name;
      out += extra;
      where.data.push_back(out.size() + header);
      out += body;
      if (e.descriptor) {
        Put32(out, 0x08074b50);
        Put32(out, crc);
        if (zip64) {
          Put64(out, body.size());
          Put64(out, e.data.size());
        } else {
          Put32(out, body.size());
          Put32(out, e.data.size());
        }
      }
      done.push_back({crc, body.size(), e.data.size(), offset, flags, method});
    }
    where.directory = out.size();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      const Done& d = done[i];
      where.central.push_back(out.size());
      Put32(out, 0x02014b50);
      Put16(out, zip64 ? 45 : 20);
      Put16(out, zip64 ? 45 : 20);
      Put16(out, d.flags);
      Put16(out, d.method);
      Put16(out, e.dosTime);
      Put16(out, e.dosDate);
      Put32(out, d.crc);
      std::string extra;
      if (zip64) {
        Put32(out, 0xFFFFFFFFu);
        Put32(out, 0xFFFFFFFFu);
        Put16(extra, 1);
        Put16(extra, 24);
        Put64(extra, d.size);
        Put64(extra, d.packed);
        Put64(extra, d.offset);
      } else {
        Put32(out, d.packed);
        Put32(out, d.size);
      }
      Put16(out, e.name.size());
      Put16(out, extra.size());
      Put16(out, 0);  // comment
      Put16(out, 0);  // disk
      Put16(out, 0);  // internal attributes
      Put32(out, 0);  // external attributes
      Put32(out, zip64 ? 0xFFFFFFFFu : d.offset);
      out += e.name;
      out += extra;
    }
    const std::uint64_t directorySize = out.size() - where.directory;
    if (zip64) {
      where.zip64End = out.size();
      Put32(out, 0x06064b50);
      Put64(out, 44);
      Put16(out, 45);
      Put16(out, 45);
      Put32(out, 0);
      Put32(out, 0);
      Put64(out, entries_.size());
      Put64(out, entries_.size());
      Put64(out, directorySize);
      Put64(out, where.directory);
      Put32(out, 0x07064b50);
      Put32(out, 0);
      Put64(out, where.zip64End);
      Put32(out, 1);
    }
    where.end = out.size();
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, zip64 ? 0xFFFF : entries_.size());
    Put16(out, zip64 ? 0xFFFF : entries_.size());
    Put32(out, zip64 ? 0xFFFFFFFFu : directorySize);
    Put32(out, zip64 ? 0xFFFFFFFFu : where.directory);
    Put16(out, comment.size());
    out += comment;
    if (layout) *layout = where;
    return out;
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace vedaris::testzip
