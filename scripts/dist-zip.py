#!/usr/bin/env python3
"""Writes a release archive of scripts/dist.sh: the files of a folder, and SHA256SUMS of them.

    dist-zip.py ARCHIVE FOLDER EPOCH

Every file of FOLDER (no sub-folders) goes into the archive's root, deflated, stamped with EPOCH
(seconds, UTC: the time of the last commit; the same files give the same archive), and so does
SHA256SUMS, written here: "<sha256>  <name>" for every other file, CR LF, names in UTF-8, as
sha256sum -c reads it.

File names. The built-in ZIP folders of Windows 7 read names in the system's OEM code page (866 on
a Russian Windows) and ignore the UTF-8 flag, so "Руководство.html" written in UTF-8 shows there
as "╨а╤Г╨║...". Each name is therefore written in code page 866 without the flag, which every
Russian Windows from 7 to 11 shows rightly, and also in UTF-8 in the Info-ZIP Unicode Path extra
field (0x7075), which 7-Zip and Info-ZIP's unzip prefer, so a system of another code page still
gets the right name there.
"""

import hashlib
import os
import struct
import sys
import time
import zlib

UNICODE_PATH = 0x7075


def dos_time(epoch):
    t = time.gmtime(epoch)
    year = max(t.tm_year, 1980)
    return ((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2),
            ((year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday)


def unicode_path_field(legacy_name, name):
    data = struct.pack('<BI', 1, zlib.crc32(legacy_name)) + name.encode('utf-8')
    return struct.pack('<HH', UNICODE_PATH, len(data)) + data


def write_archive(path, files, epoch):
    """files: (name, bytes) in archive order."""
    mtime, mdate = dos_time(epoch)
    local = bytearray()
    central = bytearray()
    for name, data in files:
        legacy = name.encode('cp866')
        extra = b'' if name.isascii() else unicode_path_field(legacy, name)
        crc = zlib.crc32(data)
        packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        packed = packer.compress(data) + packer.flush()
        offset = len(local)
        # version needed 2.0 (deflate), no flags, method 8
        local += struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, 0, 8, mtime, mdate, crc, len(packed),
                             len(data), len(legacy), len(extra))
        local += legacy + extra + packed
        # made by: 0 (MS-DOS, so the attributes below are DOS ones), version 2.0
        central += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, 20, 20, 0, 8, mtime, mdate, crc,
                               len(packed), len(data), len(legacy), len(extra), 0, 0, 0,
                               0x20, offset)  # FILE_ATTRIBUTE_ARCHIVE
        central += legacy + extra
    end = struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, len(files), len(files), len(central),
                      len(local), 0)
    with open(path + '.part', 'wb') as out:
        out.write(local + central + end)
    os.replace(path + '.part', path)


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: dist-zip.py ARCHIVE FOLDER EPOCH')
    archive, folder, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    names = sorted(n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n)))
    if 'SHA256SUMS' in names:
        sys.exit('dist-zip: ' + folder + ' holds a SHA256SUMS already')
    files = []
    for name in names:
        with open(os.path.join(folder, name), 'rb') as f:
            files.append((name, f.read()))
    sums = ''.join('%s  %s\r\n' % (hashlib.sha256(data).hexdigest(), name) for name, data in files)
    files.append(('SHA256SUMS', sums.encode('utf-8')))
    write_archive(archive, files, epoch)


if __name__ == '__main__':
    main()
