#!/usr/bin/env python3
"""Checks a release archive of `make dist` and unpacks it, as tests/dist/dist-test.sh runs it.

    check-archive.py ARCHIVE ARCH VERSION FOLDER

- the archive holds exactly vedaris.exe, README.txt, Руководство.html and SHA256SUMS, every entry
  whole (its CRC), its name in code page 866 without the UTF-8 flag, and a name outside ASCII also
  in UTF-8 in a Unicode Path extra field (0x7075) of both headers, whose CRC is that of the
  code page 866 name;
- SHA256SUMS gives the right sum of every other file, one "<sum>  <name>" line each, CR LF;
- README.txt is UTF-8 with a byte order mark and CR LF line ends, and names the version and ARCH;
- the guide is one HTML page: its pictures and styles are inside it, each picture's data URI
  within the 32 KB that Internet Explorer 8 shows;
- vedaris.exe is a Windows GUI program for ARCH without a symbol table, whose version resource
  (the numbers and the texts) is VERSION.

FOLDER is made anew and gets the files under their names.
"""

import hashlib
import os
import re
import shutil
import struct
import sys
import zipfile
import zlib

EXPECTED = ['README.txt', 'SHA256SUMS', 'vedaris.exe', 'Руководство.html']
MACHINE = {'x64': 0x8664, 'x86': 0x014C}
UNICODE_PATH = 0x7075

failures = []


def fail(text):
    failures.append(text)
    print('check-archive: ' + text)


def extra_fields(extra):
    fields = {}
    at = 0
    while at + 4 <= len(extra):
        tag, size = struct.unpack_from('<HH', extra, at)
        fields[tag] = extra[at + 4:at + 4 + size]
        at += 4 + size
    return fields


def check_unicode_path(where, extra, legacy, name):
    field = extra_fields(extra).get(UNICODE_PATH)
    if field is None:
        fail('%s: %s has no Unicode Path field' % (where, name))
        return
    version, crc = struct.unpack_from('<BI', field)
    if version != 1 or crc != zlib.crc32(legacy) or field[5:].decode('utf-8') != name:
        fail('%s: the Unicode Path field of %s is wrong' % (where, name))


def read_entries(archive):
    files = {}
    raw = open(archive, 'rb').read()
    with zipfile.ZipFile(archive) as z:
        bad = z.testzip()
        if bad:
            fail('%s does not unpack whole' % bad)
        for info in z.infolist():
            if info.flag_bits & 0x800:
                fail('%s: the UTF-8 flag is set (Windows 7 would show its name wrongly)' %
                     info.filename)
                name = info.filename
                legacy = name.encode('utf-8')
            else:
                legacy = info.orig_filename.encode('cp437')
                name = legacy.decode('cp866')
            if not name.isascii():
                check_unicode_path('central directory', info.extra, legacy, name)
                start = info.header_offset
                name_length, extra_length = struct.unpack_from('<HH', raw, start + 26)
                local_extra = raw[start + 30 + name_length:start + 30 + name_length + extra_length]
                check_unicode_path('local header', local_extra, legacy, name)
            files[name] = z.read(info)
    return files


def check_sums(files):
    text = files['SHA256SUMS'].decode('utf-8')
    if not text.endswith('\r\n') or '\n' in text.replace('\r\n', ''):
        fail('SHA256SUMS: lines do not end with CR LF')
    listed = {}
    for line in text.splitlines():
        match = re.fullmatch(r'([0-9a-f]{64})  (.+)', line)
        if not match:
            fail('SHA256SUMS: not a line of sha256sum: %r' % line)
            continue
        listed[match.group(2)] = match.group(1)
    others = sorted(n for n in files if n != 'SHA256SUMS')
    if sorted(listed) != others:
        fail('SHA256SUMS lists %s, the archive holds %s' % (sorted(listed), others))
    for name, digest in listed.items():
        if name in files and hashlib.sha256(files[name]).hexdigest() != digest:
            fail('SHA256SUMS: the sum of %s is wrong' % name)


def check_readme(data, arch, version):
    if not data.startswith(b'\xef\xbb\xbf'):
        fail('README.txt has no UTF-8 byte order mark')
    if b'\n' in data.replace(b'\r\n', b''):
        fail('README.txt: a line does not end with CR LF')
    text = data[3:].decode('utf-8')
    for wanted in ('Ведарис ' + version, arch, 'vedaris.exe', 'logs'):
        if wanted not in text:
            fail('README.txt does not say %r' % wanted)


def check_guide(data, version):
    html = data.decode('utf-8')
    if '<title>' not in html or version not in html.split('<title>')[1].split('</title>')[0]:
        fail('the guide has no title with the version')
    for source in re.findall(r'<img[^>]*\ssrc="([^"]*)"', html):
        if not source.startswith('data:'):
            fail('the guide needs a picture beside it: %s' % source)
        # Internet Explorer 8 shows no data URI longer than 32 KB.
        elif len(source) > 32768:
            fail('a picture of the guide takes %d bytes, more than Internet Explorer 8 shows' %
                 len(source))
    if re.search(r'<link[^>]*stylesheet|<script[^>]*\ssrc=', html):
        fail('the guide needs a file beside it (a style sheet or a script)')


def version_resource(exe):
    """(file version, product version) numbers and the StringFileInfo texts."""
    at = exe.find(struct.pack('<I', 0xFEEF04BD))
    if at < 0:
        return None
    _, _, fms, fls, pms, pls = struct.unpack_from('<6I', exe, at)
    numbers = [(fms >> 16, fms & 0xFFFF, fls >> 16, fls & 0xFFFF),
               (pms >> 16, pms & 0xFFFF, pls >> 16, pls & 0xFFFF)]
    texts = {}
    for key in ('FileVersion', 'ProductVersion'):
        start = exe.find((key + '\0').encode('utf-16-le'), at)
        if start < 0:
            continue
        start += len(key) * 2 + 2
        start += (-start) % 4  # the value starts on a 32-bit boundary
        end = exe.find(b'\0\0', start)
        while end >= 0 and (end - start) % 2:
            end = exe.find(b'\0\0', end + 1)
        texts[key] = exe[start:end].decode('utf-16-le')
    return numbers, texts


def check_program(exe, arch, version):
    if exe[:2] != b'MZ':
        fail('vedaris.exe is no Windows program')
        return
    pe = struct.unpack_from('<I', exe, 0x3C)[0]
    if exe[pe:pe + 4] != b'PE\0\0':
        fail('vedaris.exe has no PE header')
        return
    machine, _, _, _, symbols = struct.unpack_from('<HHIII', exe, pe + 4)
    if machine != MACHINE[arch]:
        fail('vedaris.exe is for machine 0x%x, not %s' % (machine, arch))
    if symbols:
        fail('vedaris.exe keeps its symbol table')
    subsystem = struct.unpack_from('<H', exe, pe + 24 + 68)[0]
    if subsystem != 2:
        fail('vedaris.exe is not a GUI program (subsystem %d)' % subsystem)
    resource = version_resource(exe)
    parts = tuple(int(p) for p in version.split('.')) + (0,)
    if resource is None:
        fail('vedaris.exe has no version resource')
        return
    numbers, texts = resource
    if numbers != [parts, parts]:
        fail('the version resource holds %s, not %s' % (numbers, version))
    if texts != {'FileVersion': version, 'ProductVersion': version}:
        fail('the version texts are %s, not %s' % (texts, version))


def main():
    if len(sys.argv) != 5:
        sys.exit('usage: check-archive.py ARCHIVE ARCH VERSION FOLDER')
    archive, arch, version, folder = sys.argv[1:]
    if not os.path.isfile(archive):
        sys.exit('check-archive: %s is missing: make dist writes it' % archive)
    files = read_entries(archive)
    if sorted(files) != sorted(EXPECTED):
        fail('the archive holds %s, not %s' % (sorted(files), sorted(EXPECTED)))
    if 'SHA256SUMS' in files:
        check_sums(files)
    if 'README.txt' in files:
        check_readme(files['README.txt'], arch, version)
    if 'Руководство.html' in files:
        check_guide(files['Руководство.html'], version)
    if 'vedaris.exe' in files:
        check_program(files['vedaris.exe'], arch, version)

    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as out:
            out.write(data)
    if failures:
        sys.exit(1)
    print('check-archive: %s: %d files, sums, names, README.txt, the guide and the program\'s '
          'version %s are right; unpacked into %s' % (os.path.basename(archive), len(files),
                                                      version, folder))


if __name__ == '__main__':
    main()
