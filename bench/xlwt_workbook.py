#!/usr/bin/python3
"""The results workbook of bench/workbook, written by python3-xlwt: the same generated sequences,
sheets, cells (all eight columns of a times sheet and its "Anticipaciones" cells), widths and
styles. Usage: xlwt_workbook.py --rows N --out FILE"""
import argparse
import math
import struct

import xlwt


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def clock_text(ticks):
    ms = abs(ticks) // 10000
    return "%02d:%02d.%03d" % (ms // 60000 % 60, ms // 1000 % 60, ms % 1000)


def duration(seconds):
    ms = f32(f32(seconds) * 1000.0)
    return int(math.floor(ms + 0.5) if ms >= 0 else math.ceil(ms - 0.5)) * 10000


STATUS = ["Correcto", "Tiempo fuera", "Toque equivocado"]


def make_rows(count):
    state = 12345

    def nxt():
        nonlocal state
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        return state

    rows = []
    for _ in range(count):
        nro = nxt() % 16 + 1
        kind = nxt() % 10
        if kind in (0, 1):
            rows.append((nro, kind + 1, 0, -1.0))
        else:
            t = f32(f32(0.2) + f32(f32(nxt() % 3000) / 1000.0))
            rows.append((nro, 0, duration(t), t))
    return rows


def average(rows):
    kept = [r[2] for r in rows if r[1] == 0]
    if not kept:
        return "-"
    return clock_text(int(float(sum(kept)) / float(len(kept))))


def style(fill, bold, colour, wrap):
    s = xlwt.XFStyle()
    s.borders.left = s.borders.right = s.borders.top = s.borders.bottom = xlwt.Borders.THIN
    s.alignment.horz = xlwt.Alignment.HORZ_CENTER
    s.alignment.vert = xlwt.Alignment.VERT_CENTER
    s.alignment.wrap = 1 if wrap else 0
    s.pattern.pattern = xlwt.Pattern.SOLID_PATTERN
    s.pattern.pattern_fore_colour = fill
    s.font.bold = bold
    s.font.colour_index = colour
    return s


CLOCK_TITLE = "Reloj (M módulo · C central · F fotograma)"
PROVENANCE = [CLOCK_TITLE, "Tiempo medido (ms)", "Incertidumbre (ms)", "RTT (ms)",
              "Tiempo por fotograma (ms)"]


def tiempos(book, title, body, name, rows):
    """A times sheet as ours writes it: the three columns of the row, then its provenance (which
    clock timed it, the measured ms, the uncertainty, the round trip, the frame-clock time), and
    under them the average and the count of false starts."""
    sh = book.add_sheet(name)
    for c, width in [(0, 9000), (1, 18000), (3, 12000), (4, 6000), (5, 6000), (6, 4000),
                     (7, 7000)]:
        sh.col(c).width = width
    for c, text in enumerate(["Secuencia", "Estado", "Tiempo"] + PROVENANCE):
        sh.write(0, c, text, title)
    for r, (nro, status, ticks, seconds) in enumerate(rows, start=1):
        timed = status == 0
        sh.write(r, 0, str(nro), body)
        sh.write(r, 1, STATUS[status], body)
        sh.write(r, 2, clock_text(ticks) if timed else "-", body)
        # Generated rows are frame-clock times with no uncertainty, round trip or frame time known.
        provenance = ["F", "%.3f" % (seconds * 1000), "-", "-", "-"] if timed else ["-"] * 5
        for c, text in enumerate(provenance, start=3):
            sh.write(r, c, text, body)
    sh.write(len(rows) + 1, 0, "Tiempo Promedio", title)
    sh.write(len(rows) + 1, 2, average(rows), body)
    sh.write(len(rows) + 1, 3, "Anticipaciones", title)
    sh.write(len(rows) + 1, 4, "0", body)  # the generator makes no false starts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rows", type=int, default=10000)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    rows = make_rows(args.rows)
    book = xlwt.Workbook(encoding="utf-8")
    title = style(12, True, 9, False)
    body = style(22, False, 8, True)
    datos = book.add_sheet("Datos")
    datos.col(0).width = 6000
    datos.col(1).width = 12000
    datos.write(0, 0, "Nombre", title)
    datos.write(0, 1, "Descripción", title)
    datos.write(1, 0, "Jugador de prueba", body)
    datos.write(1, 1, "Sesión de prueba con %d secuencias" % args.rows, body)
    tiempos(book, title, body, "Tiempo de ejecución", rows)
    for k in range(1, 17):
        tiempos(book, title, body, "Secuencia ordenada %d" % k, [r for r in rows if r[0] == k])
    book.save(args.out)


if __name__ == "__main__":
    main()
