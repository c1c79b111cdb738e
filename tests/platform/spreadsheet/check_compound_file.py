#!/usr/bin/python3
"""Writes compound files of sizes around the container's layout limits with compound_file_tool and
reads each back with olefile in its strict mode. Usage: check_compound_file.py TOOL WORKDIR"""
import os
import subprocess
import sys

import olefile

SECTOR = 512
# 109 FAT sectors in the header cover 13952 sectors, their own and the directory's included.
# (stream size, DIFAT sectors it needs)
SIZES = [
    (4096, 0),
    (4097, 0),
    (100_000, 0),
    ((13952 - 109 - 1) * SECTOR, 0),  # the largest stream without a DIFAT sector
    ((13952 - 109 - 1) * SECTOR + 1, 1),  # the first that needs one
    (8 * 1024 * 1024, 1),
    (17 * 1024 * 1024, 2),
]


def check(tool, workdir, size, difat_sectors):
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
    assert ole.num_difat_sectors == difat_sectors, ole.num_difat_sectors
    ole.close()
    os.remove(path)
    print("ok %d bytes, %d DIFAT sectors" % (size, difat_sectors))


def main():
    tool, workdir = sys.argv[1], sys.argv[2]
    os.makedirs(workdir, exist_ok=True)
    for size, difat_sectors in SIZES:
        check(tool, workdir, size, difat_sectors)


if __name__ == "__main__":
    main()
