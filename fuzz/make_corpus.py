#!/usr/bin/env python3
"""Writes the small seed files of the fuzz targets into fuzz/corpus/."""
import hashlib
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent
SETTINGS = dict(
    line.split("=", 1)
    for line in (ROOT.parent / "settings" / "installation.ini").read_text().splitlines()
    if "=" in line and not line.lstrip().startswith("#"))


def store(sections):
    out = b""
    for name, keys in sections:
        out += name + b"\x01" + b"".join(k + b"=" + v + b"\x02" for k, v in keys)
    return out


def mask(data, key):
    if not key:
        return data
    table = hashlib.sha512(key).digest()
    offset = int(SETTINGS["MaskOffset"])
    return bytes(b ^ table[(i + offset) % 64] for i, b in enumerate(data))


def bank(password, sections, instruction, pictures):
    header = mask(zlib.compress(store(sections), 6), password)
    return struct.pack("<i", len(header)) + header + instruction + b"".join(pictures)


def write(name, files):
    folder = ROOT / "corpus" / name
    folder.mkdir(parents=True, exist_ok=True)
    for index, data in enumerate(files):
        (folder / f"seed{index}").write_bytes(data)


record = [(b"Info", [(b"Host", b"5"), (b"Step", b"11")]),
          (b"Clip_001", [(b"Resp", b"1=2"), (b"Time", b"")])]
write("manual_load", [store(record), b"Info\x01B=2\x02A=1\x02tail", b""])
write("stored_integer", [b"  42", b"-7", b"$1F", b"0x7fffffff", b"12a"])
passphrase = SETTINGS["ProtocolPassphrase"].strip().encode()
write("protocol_load", [mask(zlib.compress(store(record), 6), passphrase),
                        mask(zlib.compress(b"", 6), passphrase)])
picture = zlib.compress(b"BM" + bytes(30), 6)
rules = [(b"Bank", [(b"Counter", b"1"), (b"Subject", b"1107")]),
         (b"Ques_001_001", [(b"Length", str(len(picture)).encode()),
                            (b"Offset", str(len(picture)).encode())]),
         (b"Task_001", [(b"Number", b"1")]),
         (b"Test", [(b"Director", str(len(picture)).encode())])]
write("bank_load", [b"\x00" + bank(b"", rules, picture, [picture]),
                    b"\x01" + bank(b"pw", rules, picture, [picture]),
                    b"\x00" + struct.pack("<i", 0)])
write("block_decompress", [zlib.compress(store(record), 6), zlib.compress(b"", 6)])


def bitmap(info_size, bits, compression, masks, palette, pixels, width, height):
    header = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bits, compression,
                         len(pixels), 2835, 2835, len(palette) // 4, 0)
    header += masks
    header += bytes(max(0, info_size - len(header)))
    offset = 14 + len(header) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + palette + pixels


def provider_string(text):
    """Text as FuzzedDataProvider's ConsumeRandomLengthString reads it back."""
    return text.replace(b"\\", b"\\\\") + b"\\|"


tiny = zlib.compress(bitmap(40, 24, 0, b"", b"", bytes(16), 2, 2), 6)
plain_rules = [(b"Bank", [(b"Counter", b"2"), (b"Subject", b"1107")]),
               (b"Ques_001_001", [(b"Length", str(len(tiny)).encode()),
                                  (b"Offset", str(len(tiny)).encode())]),
               (b"Ques_002_001", [(b"Length", b"9"), (b"Offset", b"-4")]),
               (b"Task_001", [(b"Number", b"1")]),
               (b"Task_002", [(b"Number", b"1")]),
               (b"Test", [(b"Director", str(len(tiny)).encode())])]
# Negative picture lengths, in the picture table and for the instruction.
negative_length = [(b"Bank", [(b"Counter", b"1")]), (b"Task_001", [(b"Number", b"1")]),
                   (b"Ques_001_001", [(b"Length", b"-5"), (b"Offset", b"0")])]
negative_director = [(b"Bank", [(b"Counter", b"0")]), (b"Test", [(b"Director", b"-1")])]
write("bank_header", [provider_string(store(plain_rules)) + tiny + tiny + b"\x00",
                      provider_string(store(plain_rules)) + tiny + b"\x01",
                      provider_string(store(rules)) + picture + picture + b"\x00",
                      provider_string(store(negative_length)) + b"\x00",
                      provider_string(store(negative_director)) + b"\x00"])
write("protocol_plain", [store(record), b"Info\x01B=2\x02A=1\x02S\x01a=1\x02s\x01A=2\x02tail", b""])
palette = bytes([0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0])
masks565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
write("bitmap_decode", [
    bitmap(40, 24, 0, b"", b"", bytes(range(8)) * 2, 2, 2),
    bitmap(40, 8, 1, b"", palette, bytes([3, 1, 0, 0, 0, 3, 0, 2, 1, 0, 0, 2, 1, 0, 0, 1]), 4, 3),
    bitmap(40, 4, 2, b"", palette, bytes([4, 0x12, 0, 0, 0, 3, 0x01, 0x20, 0, 1]), 4, 2),
    bitmap(40, 16, 3, masks565, b"", struct.pack("<HHHH", 0xF800, 0x07E0, 0x001F, 0xFFFF), 2, 2),
    bitmap(108, 16, 3, masks565, b"", struct.pack("<HH", 0x07E0, 0xF800), 1, 2),
    bitmap(124, 32, 0, b"", b"", bytes(range(16)), 2, -2),
])
write("bank_ini", [(ROOT.parent / "examples" / name / "bank.ini").read_bytes()
                   for name in ("demo", "adaptive")] +
      ["[Bank]\nSubject=7\n[Test]\nPassWord=abc1\nText=Инструкция\n[Task_001]\nWeight=1\n"
       "[Ques_001_001]\nSortID=0\nTypeID=4\nAnswer=3\nPicture=pic.bmp\n".encode()])
