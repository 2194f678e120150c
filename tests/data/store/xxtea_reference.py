#!/usr/bin/env python3
"""Independent XXTEA reference: writes xxtea_pages.txt, the page vectors the store tests check.

Each line: pass phrase, page size, then the SHA-256 of the enciphered page and the first 32
bytes of it in hex. The plain page is bytes (i * 7 + 3) & 0xFF; the key is the MD5 digest of the
phrase read as four little-endian words; the page is taken as little-endian words.
"""
import hashlib
import struct

DELTA = 0x9E3779B9
M = 0xFFFFFFFF


def encipher(v, k):
    n = len(v)
    rounds = 6 + 52 // n
    total = 0
    z = v[n - 1]
    for _ in range(rounds):
        total = (total + DELTA) & M
        e = (total >> 2) & 3
        for p in range(n):
            y = v[(p + 1) % n]
            mx = (((z >> 5) ^ (y << 2) & M) + ((y >> 3) ^ (z << 4) & M)) ^ ((total ^ y) + (k[(p & 3) ^ e] ^ z))
            v[p] = (v[p] + mx) & M
            z = v[p]
    return v


def page_vector(phrase, size):
    key = list(struct.unpack("<4I", hashlib.md5(phrase.encode()).digest()))
    plain = bytes((i * 7 + 3) & 0xFF for i in range(size))
    words = list(struct.unpack("<%dI" % (size // 4), plain))
    cipher = struct.pack("<%dI" % (size // 4), *encipher(words, key))
    return hashlib.sha256(cipher).hexdigest(), cipher[:32].hex()


if __name__ == "__main__":
    with open("xxtea_pages.txt", "w") as out:
        for phrase in ("0123456789", "store-test"):
            for size in (512, 1024, 4096, 65536):
                digest, head = page_vector(phrase, size)
                out.write("%s %d %s %s\n" % (phrase, size, digest, head))
