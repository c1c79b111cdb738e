#!/usr/bin/python3
"""Writes compound files of sizes around the container's layout limits with compound_file_tool and
reads each back with olefile in its strict mode. Usage: check_compound_file.py TOOL WORKDIR"""
import os
import subprocess
import sys

import olefile

SECTOR = 512
# 109 FAT sectors in the header cover 13952 sectors, their own and the directory's included.
SIZES = [
    4096,
    4097,
    100_000,
    (13952 - 109 - 1) * SECTOR,  # the largest stream without a DIFAT sector
    (13952 - 109 - 1) * SECTOR + 1,  # the first that needs one
    8 * 1024 * 1024,
    17 * 1024 * 1024,  # two DIFAT sectors
]


def check(tool, workdir, size):
    path = os.path.join(workdir, "cfb_%d.bin" % size)
    subprocess.run([tool, str(size), path], check=True)
    assert os.path.getsize(path) % SECTOR == 0, "file is not whole sectors"
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    assert ole.listdir() == [["Workbook"]], ole.listdir()
    assert ole.get_size("Workbook") == size
    data = ole.openstream("Workbook").read()
    expected = bytes(i * 7 % 251 for i in range(size)) if size <= 100_000 else None
    assert len(data) == size
    if expected is not None:
        assert data == expected
    else:
        # Spot checks across the whole stream, sector boundaries included.
        for i in list(range(0, size, 65_519)) + [size - 1, 511, 512, 513]:
            assert data[i] == i * 7 % 251, "byte %d" % i
    difat = ole.header_difat_count if hasattr(ole, "header_difat_count") else None
    ole.close()
    os.remove(path)
    print("ok %d bytes" % size, "" if difat is None else "difat=%d" % difat)


def main():
    tool, workdir = sys.argv[1], sys.argv[2]
    os.makedirs(workdir, exist_ok=True)
    for size in SIZES:
        check(tool, workdir, size)


if __name__ == "__main__":
    main()
