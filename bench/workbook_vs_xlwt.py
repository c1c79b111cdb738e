#!/usr/bin/python3
"""Times bench/workbook against python3-xlwt writing the same results workbook, checks that the
two files hold the same sheets, cells, widths and styles, and prints both times, the ratio and
the peak memory of each process.

Usage: bench/workbook_vs_xlwt.py [--rows N] [--runs R] [--workbook PATH] [--dir DIR]"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import xlrd

HERE = os.path.dirname(os.path.abspath(__file__))


def run(command):
    """Wall time in seconds and peak resident memory in KiB of one whole process."""
    # GNU time reports the program's own peak; a child forked straight from this interpreter
    # would count the interpreter's pages until its exec.
    timer = ["/usr/bin/time", "-f", "%M", "-o"] if os.path.exists("/usr/bin/time") else None
    with tempfile.NamedTemporaryFile("r") as report:
        wrapped = timer + [report.name] + command if timer else command
        start = time.perf_counter()
        child = subprocess.Popen(wrapped, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - start
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("failed: %s" % " ".join(command))
        peak = int(report.read().split()[-1]) if timer else usage.ru_maxrss
    return elapsed, peak


def content(path):
    """Everything a reader sees: sheets, cells with their style, column widths."""
    book = xlrd.open_workbook(path, formatting_info=True)

    def style(xf_index):
        xf = book.xf_list[xf_index]
        font = book.font_list[xf.font_index]
        b = xf.border
        return (font.weight, font.colour_index, xf.alignment.hor_align, xf.alignment.vert_align,
                xf.alignment.text_wrapped, xf.background.fill_pattern,
                xf.background.pattern_colour_index,
                (b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style))

    sheets = []
    for sh in book.sheets():
        cells = [(r, c, sh.cell_type(r, c), sh.cell_value(r, c), style(sh.cell_xf_index(r, c)))
                 for r in range(sh.nrows) for c in range(sh.ncols)
                 if sh.cell_type(r, c) != xlrd.XL_CELL_EMPTY]
        widths = {c: i.width for c, i in sh.colinfo_map.items()}
        sheets.append((sh.name, widths, cells))
    return sheets


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rows", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--workbook", default=os.path.join(HERE, "..", "build", "release", "bench",
                                                           "workbook"))
    parser.add_argument("--dir", default=None, help="folder for the files (default: a temp dir)")
    args = parser.parse_args()

    folder = args.dir or tempfile.mkdtemp(prefix="brellix-bench-")
    ours_file = os.path.join(folder, "brellix.xls")
    xlwt_file = os.path.join(folder, "xlwt.xls")
    ours_cmd = [args.workbook, "--rows", str(args.rows), "--out", ours_file]
    xlwt_cmd = ["/usr/bin/python3", os.path.join(HERE, "xlwt_workbook.py"), "--rows",
                str(args.rows), "--out", xlwt_file]

    ours, theirs = [], []
    for _ in range(args.runs):  # interleaved, so both see the same machine state
        ours.append(run(ours_cmd))
        theirs.append(run(xlwt_cmd))

    same = content(ours_file) == content(xlwt_file)
    ours_t = statistics.median(t for t, _ in ours)
    xlwt_t = statistics.median(t for t, _ in theirs)
    print("rows: %d, runs: %d (median wall time of the whole process)" % (args.rows, args.runs))
    print("brellix workbook: %8.1f ms  peak RSS %7d KiB  %9d bytes"
          % (ours_t * 1000, max(m for _, m in ours), os.path.getsize(ours_file)))
    print("python3-xlwt:     %8.1f ms  peak RSS %7d KiB  %9d bytes"
          % (xlwt_t * 1000, max(m for _, m in theirs), os.path.getsize(xlwt_file)))
    print("ratio: %.1fx faster" % (xlwt_t / ours_t))
    print("same sheets, cells, widths and styles: %s" % ("yes" if same else "NO"))
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
