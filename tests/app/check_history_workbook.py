#!/usr/bin/python3
"""Reads a workbook exported from the history with xlrd and the CSV export of the same session
with Python's csv module, and checks that both hold the same athlete, description and trials.
Usage: check_history_workbook.py WORKBOOK CSV"""
import csv
import sys

import xlrd

STATUS = {"correcto": "Correcto", "tiempo_fuera": "Tiempo fuera",
          "toque_equivocado": "Toque equivocado", "anticipacion": "Anticipación"}
TIMED = ("correcto", "anticipacion")  # the rows the results list gives a time


def clock_text(ms_text):
    ms = int(float(ms_text) + 0.5)  # the workbook rounds to whole milliseconds
    return "%02d:%02d.%03d" % (ms // 60000 % 60, ms // 1000 % 60, ms % 1000)


def main():
    book = xlrd.open_workbook(sys.argv[1])
    with open(sys.argv[2], newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    assert rows, "no rows in the CSV"
    datos = book.sheet_by_name("Datos")
    assert datos.cell_value(1, 0) == rows[0]["athlete"], datos.cell_value(1, 0)
    assert datos.cell_value(1, 1) == rows[0]["description"]
    times = book.sheet_by_name("Tiempo de ejecución")
    assert times.nrows == len(rows) + 2, (times.nrows, len(rows))
    for i, row in enumerate(rows, start=1):
        want = (row["module"], STATUS[row["status"]],
                clock_text(row["time_ms"]) if row["status"] in TIMED else "-")
        got = tuple(times.cell_value(i, c) for c in range(3))
        assert got == want, (i, got, want)
    modules = len(set(int(r["module"]) for r in rows))
    assert len(book.sheet_names()) >= 2 + modules, book.sheet_names()


if __name__ == "__main__":
    main()
