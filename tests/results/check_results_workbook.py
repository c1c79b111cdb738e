#!/usr/bin/python3
"""Writes results workbooks with results_workbook_tool and reads them back with xlrd (formatting
included) and olefile (strict container), comparing every sheet, cell, width and style with what
the results screen's rules say they must be. Usage: check_results_workbook.py TOOL WORKDIR"""
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
from statistics import NormalDist

import olefile
import xlrd

STATUS = ["Correcto", "Tiempo fuera", "Toque equivocado", "Anticipación", "Módulo desconectado",
          "Reemplazado", "No ir respetado", "Toque en no ir"]
CORRECT, TIMEOUT, FAIL_TOUCH, ANTICIPATION, DISCONNECTED, WITHHELD, COMMISSION = 0, 1, 2, 3, 4, 6, 7
CLOCK_MARKS = ["F", "C", "M", "T"]  # by Secuencia::Clock
CLOCK_TITLE = "Reloj (M módulo · C central · F fotograma · T teléfono)"
TITLE, BODY = "title", "body"
DATE = [2021, 3, 5, 14, 7, 9]
FILE_NAME = "Resultados 05_03_2021_14_07_09.xls"


# ---- what the workbook must hold, computed here independently -------------------------------

def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def duration(seconds):
    """Seconds times 1000 in single precision, halves away from zero, as 100-ns ticks."""
    ms = f32(f32(seconds) * 1000.0)
    whole = math.floor(ms + 0.5) if ms >= 0 else math.ceil(ms - 0.5)
    return int(whole) * 10000


def clock_text(ticks):
    ms = abs(ticks) // 10000
    return "%02d:%02d.%03d" % (ms // 60000 % 60, ms // 1000 % 60, ms % 1000)


def average(rows):
    kept = [duration(t) for (_, t, reason, *_) in rows if reason == CORRECT]
    if not kept:
        return "-"
    return clock_text(int(float(sum(kept)) / float(len(kept))))


def whole_number(text):
    m = re.fullmatch(r"\s*([+-]?[0-9]+)\s*", text, re.ASCII)
    if not m:
        return 0
    value = int(m.group(1))
    return value if -2**31 <= value < 2**31 else 0


def millis(ms):
    return "-" if ms < 0 else "%.3f" % ms


def is_virtual(row):
    return len(row) > 11 and row[11] != 0


def times_sheet(rows):
    grid = {(0, 0): ("Secuencia", TITLE), (0, 1): ("Estado", TITLE), (0, 2): ("Tiempo", TITLE)}
    for r, (nro, t, reason, *_) in enumerate(rows, start=1):
        grid[(r, 0)] = (str(nro), BODY)
        grid[(r, 1)] = (STATUS[reason], BODY)
        grid[(r, 2)] = (clock_text(duration(t)) if reason in (CORRECT, ANTICIPATION, COMMISSION)
                        else "-", BODY)
    n = len(rows)
    grid[(n + 1, 0)] = ("Tiempo Promedio", TITLE)
    grid[(n + 1, 2)] = (average(rows), BODY)  # and no cell at (n + 1, 1)
    widths = {0: 9000, 1: 18000}
    # The provenance columns, to the right of the layout above, which they leave as it was.
    for c, title in enumerate([CLOCK_TITLE, "Tiempo medido (ms)", "Incertidumbre (ms)",
                               "RTT (ms)", "Tiempo por fotograma (ms)"], start=3):
        grid[(0, c)] = (title, TITLE)
    for r, (nro, t, reason, *provenance) in enumerate(rows, start=1):
        clock, uncertainty, rtt, frame = provenance[:4] or [0, -1.0, -1.0, -1.0]
        timed = reason in (CORRECT, ANTICIPATION, COMMISSION)
        cells = [CLOCK_MARKS[clock], millis(t * 1000), millis(uncertainty), millis(rtt),
                 millis(frame * 1000)] if timed else ["-"] * 5
        for c, text in enumerate(cells, start=3):
            grid[(r, c)] = (text, BODY)
    # Whether a virtual module played the row, timed or not; added after every older column.
    grid[(0, 8)] = ("Módulo virtual", TITLE)
    for r, row in enumerate(rows, start=1):
        grid[(r, 8)] = ("sí" if is_virtual(row) else "no", BODY)
    grid[(n + 1, 3)] = ("Anticipaciones", TITLE)
    grid[(n + 1, 4)] = (str(sum(1 for row in rows if row[2] == ANTICIPATION)), BODY)
    widths.update({3: 12000, 4: 6000, 5: 6000, 6: 4000, 7: 7000, 8: 5000})
    return grid, widths


def go_no_go_sheet(rows):
    """Counts, log-linear corrected rates ((count + 0.5) / (total + 1)) and d' of a go/no-go game."""
    count = lambda reason: sum(1 for r in rows if r[2] == reason)
    hits, misses = count(CORRECT), count(TIMEOUT)
    commissions, rejections = count(COMMISSION), count(WITHHELD)
    hit_rate = (hits + 0.5) / (hits + misses + 1)
    fa_rate = (commissions + 0.5) / (commissions + rejections + 1)
    z = NormalDist().inv_cdf
    hit_times = [r[1] for r in rows if r[2] == CORRECT]
    lines = [("Aciertos", str(hits)), ("Omisiones", str(misses)),
             ("Errores de comisión", str(commissions)), ("Rechazos correctos", str(rejections)),
             ("Tiempo medio de los aciertos (ms)",
              "%.3f" % (sum(hit_times) / len(hit_times) * 1000) if hit_times else "-"),
             ("Tasa de aciertos (corregida)", "%.4f" % hit_rate if hits + misses else "-"),
             ("Tasa de falsas alarmas (corregida)",
              "%.4f" % fa_rate if commissions + rejections else "-"),
             # Without a go and a no-go lighting there is nothing to tell apart.
             ("d′ (log-lineal: +0,5 a cada cuenta, +1 a cada total)",
              "%.3f" % (z(hit_rate) - z(fa_rate)) if hits + misses and commissions + rejections
              else "sin d′")]
    grid = {}
    for r, (name, value) in enumerate(lines):
        grid[(r, 0)] = (name, TITLE)
        grid[(r, 1)] = (value, BODY)
    return grid, {0: 6000, 1: 12000}


def all_out_sheet(rows):
    """Every set's touches in order with split and interval, its misses, and its clear time."""
    grid = {}
    for c, title in enumerate(["Serie", "Orden", "Módulo", "Parcial (ms)",
                               "Desde el anterior (ms)", "Tiempo de la serie (ms)"]):
        grid[(0, c)] = (title, TITLE)
    r = 1
    rounds = []
    for row in rows:
        if len(row) > 7 and row[7] >= 0 and (not rounds or rounds[-1] != row[7]):
            rounds.append(row[7])
    of_round = lambda k: [row for row in rows if len(row) > 7 and row[7] == k]
    whole = max((len(of_round(k)) for k in rounds), default=0)  # a shorter set was cut short
    for k in rounds:
        of_set = of_round(k)
        touched = [row for row in of_set if row[2] in (CORRECT, ANTICIPATION)]
        missed = [row for row in of_set if row[2] not in (CORRECT, ANTICIPATION)]
        before = 0.0
        for order, row in enumerate(touched, start=1):
            for c, text in enumerate([str(k), str(order), str(row[0]), millis(row[1] * 1000),
                                      millis((row[1] - before) * 1000), "-"]):
                grid[(r, c)] = (text, BODY)
            before = row[1]
            r += 1
        for row in missed:
            for c, text in enumerate([str(k), "-", str(row[0]), "-", "-", "-"]):
                grid[(r, c)] = (text, BODY)
            r += 1
        clear = max(row[1] for row in touched) if len(touched) == whole and not missed else None
        grid[(r, 0)] = (str(k), TITLE)
        grid[(r, 1)] = ("Total", TITLE)
        grid[(r, 5)] = (millis(clear * 1000) if clear is not None else "-", BODY)
        r += 1
    return grid, {0: 3000, 1: 3000, 2: 3000, 3: 5000, 4: 7000, 5: 7000}


def is_memory(row):
    return len(row) > 9 and row[8] > 0


def memory_sheet(rows):
    """Each round's steps with its ending beside the last, then the longest sequence repeated
    whole, the mean time of the right steps and the rounds lost at each position."""
    grid = {}
    for c, title in enumerate(["Ronda", "Longitud", "Posición", "Módulo", "Estado", "Tiempo (ms)",
                               "Resultado de la ronda"]):
        grid[(0, c)] = (title, TITLE)
    steps = [row for row in rows if is_memory(row)]
    rounds = []
    for row in steps:
        if not rounds or rounds[-1][0] != row[7]:
            rounds.append((row[7], []))
        rounds[-1][1].append(row)
    r, won, errors, longest_length = 1, [], {}, 0
    for number, of_round in rounds:
        length = of_round[0][9]
        longest_length = max(longest_length, length)
        last = of_round[-1]
        if last[2] == DISCONNECTED:
            ending = "Módulo desconectado"
        elif last[2] != CORRECT:
            ending = "Error en la posición %d" % last[8]
            errors[last[8]] = errors.get(last[8], 0) + 1
        elif last[8] == length:
            ending = "Completa"
            won.append(length)
        else:
            ending = "Sin terminar"
        for row in of_round:
            timed = row[2] in (CORRECT, ANTICIPATION, COMMISSION)
            cells = [str(number), str(length), str(row[8]), str(row[0]), STATUS[row[2]],
                     millis(row[1] * 1000) if timed else "-"]
            if row is last:
                cells.append(ending)
            for c, text in enumerate(cells):
                grid[(r, c)] = (text, BODY)
            r += 1
    r += 1
    right = [row[1] for row in steps if row[2] == CORRECT]
    lines = [("Secuencia más larga", str(max(won, default=0))),
             ("Tiempo medio entre toques (ms)",
              millis(sum(right) / len(right) * 1000) if right else "-")]
    lines += [("Errores en la posición %d" % p, str(errors.get(p, 0)))
              for p in range(1, longest_length + 1)]
    for name, value in lines:
        grid[(r, 0)] = (name, TITLE)
        grid[(r, 1)] = (value, BODY)
        r += 1
    return grid, {0: 9000, 1: 3500, 2: 3500, 3: 3500, 4: 6000, 5: 4500, 6: 9000}


def player_of(row):
    return row[10] if len(row) > 10 else 0


def duel_sheet(rows, players):
    """Each player's counts and mean hit, the winner (more hits, then the faster mean to the shown
    millisecond), then every light with its duel, player, module, outcome and time."""
    own = [[r for r in rows if player_of(r) == p] for p in (1, 2)]
    count = lambda p, reason: sum(1 for r in own[p] if r[2] == reason)
    means = []
    for p in (0, 1):
        kept = [duration(r[1]) for r in own[p] if r[2] == CORRECT]
        means.append(int(float(sum(kept)) / float(len(kept))) if kept else None)
    hits = [count(0, CORRECT), count(1, CORRECT)]
    if hits[0] != hits[1]:
        verdict = "Gana " + players[0 if hits[0] > hits[1] else 1]
    elif hits[0] > 0 and means[0] // 10000 != means[1] // 10000:
        verdict = "Gana " + players[0 if means[0] < means[1] else 1]
    else:
        verdict = "Empate"
    mean_text = lambda m: "-" if m is None else "%.3f" % (m / 10000)
    lines = [("Jugador", players[0], players[1]),
             ("Aciertos", str(hits[0]), str(hits[1])),
             ("Omisiones", str(count(0, TIMEOUT)), str(count(1, TIMEOUT))),
             ("Errores (anticipaciones)", str(count(0, ANTICIPATION)), str(count(1, ANTICIPATION))),
             ("Módulo desconectado", str(count(0, DISCONNECTED)), str(count(1, DISCONNECTED))),
             ("Tiempo medio de los aciertos (ms)", mean_text(means[0]), mean_text(means[1]))]
    grid = {}
    for r, line in enumerate(lines):
        for c, text in enumerate(line):
            grid[(r, c)] = (text, TITLE if r == 0 or c == 0 else BODY)
    grid[(6, 0)] = ("Resultado", TITLE)
    grid[(6, 1)] = (verdict, BODY)
    for c, title in enumerate(["Duelo", "Jugador", "Módulo", "Estado", "Tiempo (ms)"]):
        grid[(8, c)] = (title, TITLE)
    r = 9
    for row in rows:
        if player_of(row) not in (1, 2):
            continue
        timed = row[2] in (CORRECT, ANTICIPATION, COMMISSION)
        for c, text in enumerate([str(row[7]), players[player_of(row) - 1], str(row[0]),
                                  STATUS[row[2]], millis(row[1] * 1000) if timed else "-"]):
            grid[(r, c)] = (text, BODY)
        r += 1
    return grid, {0: 10000, 1: 7000, 2: 7000, 3: 6000, 4: 4000}


def expected_sheets(case):
    rows = case["secuencias"]
    virtual = sorted({row[0] for row in rows if is_virtual(row)})
    sheets = [("Datos",
               {(0, 0): ("Nombre", TITLE), (0, 1): ("Descripción", TITLE),
                (0, 2): ("Módulos virtuales", TITLE),
                (1, 0): (case["nombre"], BODY), (1, 1): (case["descripcion"], BODY),
                (1, 2): (", ".join(map(str, virtual)) or "ninguno", BODY)},
               {0: 6000, 1: 12000, 2: 8000})]
    sheets.append(("Tiempo de ejecución",) + times_sheet(rows))
    mode = case.get("mode", "")
    if mode == "todos":
        sheets.append(("Todos",) + all_out_sheet(rows))
    if mode == "ir-no-ir":
        sheets.append(("Ir - No ir",) + go_no_go_sheet(rows))
    for k in range(1, whole_number(case["cantModulos"]) + 1):
        sheets.append(("Secuencia ordenada %d" % k,) + times_sheet([r for r in rows if r[0] == k]))
    if mode == "memoria":
        sheets.append(("Memoria",) + memory_sheet(rows))
    if mode == "duelo":
        sheets.append(("Duelo",) + duel_sheet(rows, case["players"]))
    return sheets


# ---- reading back ----------------------------------------------------------------------------

def check_style(book, xf_index, kind, where):
    xf = book.xf_list[xf_index]
    font = book.font_list[xf.font_index]
    title = kind == TITLE
    got = {
        "bold": font.bold, "weight": font.weight, "font colour": font.colour_index,
        "borders": (xf.border.left_line_style, xf.border.right_line_style,
                    xf.border.top_line_style, xf.border.bottom_line_style),
        "horizontal": xf.alignment.hor_align, "vertical": xf.alignment.vert_align,
        "wrap": xf.alignment.text_wrapped,
        "fill": xf.background.fill_pattern, "fill colour": xf.background.pattern_colour_index,
    }
    want = {
        "bold": 1 if title else 0, "weight": 700 if title else 400,
        "font colour": 9 if title else 8,
        "borders": (1, 1, 1, 1),  # thin on all four sides
        "horizontal": 2, "vertical": 1,  # centred both ways
        "wrap": 0 if title else 1,
        "fill": 1, "fill colour": 12 if title else 22,  # solid blue / 25 % grey
    }
    assert got == want, "%s: %s style %r, expected %r" % (where, kind, got, want)


def check_workbook(path, case):
    assert olefile.isOleFile(path)
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    assert ole.listdir() == [["Workbook"]], ole.listdir()
    ole.close()

    book = xlrd.open_workbook(path, formatting_info=True, on_demand=False)
    assert book.biff_version == 80, book.biff_version
    assert book.codepage == 1200
    sheets = expected_sheets(case)
    assert book.sheet_names() == [s[0] for s in sheets], book.sheet_names()
    # One cell format per style: the 16 fixed ones, then title and body.
    assert len(book.xf_list) == 18, len(book.xf_list)

    checked_styles = {}
    for sh, (name, grid, widths) in zip(book.sheets(), sheets):
        nrows = max(r for r, _ in grid) + 1
        ncols = max(c for _, c in grid) + 1
        assert (sh.nrows, sh.ncols) == (nrows, ncols), (name, sh.nrows, sh.ncols, nrows, ncols)
        got_widths = {c: info.width for c, info in sh.colinfo_map.items()}
        assert got_widths == widths, (name, got_widths)
        for r in range(nrows):
            for c in range(ncols):
                cell = sh.cell(r, c)
                where = "%s!%s" % (name, xlrd.cellname(r, c))
                if (r, c) not in grid:
                    assert cell.ctype == xlrd.XL_CELL_EMPTY, "%s should not exist: %r" % (where, cell)
                    continue
                text, kind = grid[(r, c)]
                assert cell.ctype == xlrd.XL_CELL_TEXT, "%s: %r" % (where, cell)
                assert cell.value == text, "%s: %r, expected %r" % (where, cell.value[:80], text[:80])
                if cell.xf_index not in checked_styles:
                    check_style(book, cell.xf_index, kind, where)
                    checked_styles[cell.xf_index] = kind
                assert checked_styles[cell.xf_index] == kind, "%s: %s cell in the other style" % (where, kind)
    return book


# ---- the cases -------------------------------------------------------------------------------

def generated(count, seed=12345):
    state = seed
    out = []
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        nro = state % 16 + 1
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        kind = state % 10
        if kind < 2:
            out.append([nro, -1.0, kind + 1])
        else:
            out.append([nro, 0.2 + (state % 3000) / 1000.0, 0])
    return out


def cases():
    yield "zero_sequences", {"nombre": "Ana", "descripcion": "", "cantModulos": "0", "secuencias": []}
    yield "zero_sequences_two_modules", {
        "nombre": "Ana", "descripcion": "Sin secuencias", "cantModulos": "2", "secuencias": []}
    yield "modules_1_and_3_of_3", {
        "nombre": "Luis", "descripcion": "Módulos 1 y 3", "cantModulos": "3",
        "secuencias": [[1, 0.5, 0], [3, 0.75, 0], [1, -1.0, 1], [3, -1.0, 2], [1, 1.25, 0]]}
    yield "all_failed", {
        "nombre": "Eva", "descripcion": "Todo falló", "cantModulos": "2",
        # A timed-out sequence that still carries a time shows "-" and does not count.
        "secuencias": [[1, -1.0, 1], [2, 5.0, 1], [1, -1.0, 2], [2, -1.0, 2]]}
    yield "clock_values", {
        "nombre": "Reloj", "descripcion": "Cuatro filas", "cantModulos": " 1 ",
        # 17.6115 rounds up only in single precision: 17611.5 ms.
        "secuencias": [[1, 65.25, 0], [1, 1.0, 0], [1, 1.001, 0], [1, 17.6115, 0]]}
    yield "provenance", {
        "nombre": "Procedencia", "descripcion": "Cada reloj", "cantModulos": "2",
        # nro, time, reason, clock, uncertainty ms, RTT ms, frame-clock time s
        "secuencias": [[1, 0.450321, 0, 2, 0.001, 0.4, 0.4666],
                       [2, 0.38125, 0, 1, 0.27, 0.5, 0.3833],
                       [1, 0.5, 0, 0, -1.0, -1.0, 0.5],
                       [2, 0.064, 3, 2, 0.001, 0.3, 0.0666],
                       [1, -1.0, 1, 0, -1.0, -1.0, -1.0]]}
    yield "virtual_modules", {
        "nombre": "Demo", "descripcion": "Módulos 2 y 3 virtuales", "cantModulos": "3",
        # nro, time, reason, clock, uncertainty, RTT, frame time, set, position, length, player,
        # played on a virtual module
        "secuencias": [[3, 0.41, 0, 2, 0.001, 0.4, 0.42, -1, 0, 0, 0, 1],
                       [1, 0.52, 0, 2, 0.001, 0.4, 0.53, -1, 0, 0, 0, 0],
                       [2, -1.0, 1, 0, -1.0, -1.0, -1.0, -1, 0, 0, 0, 1],
                       [3, 0.39, 0, 1, 0.3, 0.5, 0.40, -1, 0, 0, 0, 1]]}
    yield "go_no_go", {
        "nombre": "Ir", "descripcion": "Ir / No ir", "cantModulos": "2", "mode": "ir-no-ir",
        # 3 hits, 1 miss, 1 commission (its time kept but not shown), 2 correct rejections
        "secuencias": [[1, 0.4, 0], [2, 0.5, 0], [1, -1.0, 1], [2, 0.3, 7], [1, -1.0, 6],
                       [2, -1.0, 6], [1, 0.6, 0], [2, 0.05, 3]]}
    yield "go_no_go_without_no_go", {
        "nombre": "Ir", "descripcion": "Ningún no ir", "cantModulos": "2", "mode": "ir-no-ir",
        "secuencias": [[1, 0.4, 0], [2, -1.0, 1]]}
    yield "all_out", {
        "nombre": "Todos", "descripcion": "Tres series", "cantModulos": "3", "mode": "todos",
        # nro, time, reason, clock, uncertainty, RTT, frame time, set
        "secuencias": [[3, 0.412, 0, 2, 0.001, 0.4, 0.42, 1], [1, 0.655, 0, 2, 0.001, 0.4, 0.66, 1],
                       [2, 1.02, 0, 2, 0.001, 0.4, 1.03, 1], [2, 0.38, 0, 2, 0.001, 0.4, 0.39, 2],
                       [1, -1.0, 1, 0, -1.0, -1.0, -1.0, 2], [3, 0.7, 0, 1, 0.3, 0.5, 0.71, 2],
                       # a third set cut short by the game's end: not cleared
                       [1, 0.3, 0, 2, 0.001, 0.4, 0.31, 3]]}
    yield "memory", {
        "nombre": "Memoria", "descripcion": "Cinco rondas", "cantModulos": "4", "mode": "memoria",
        # nro, time, reason, clock, uncertainty, RTT, frame time, round, position, length
        "secuencias": [[2, 0.41, 0, 2, 0.001, 0.4, 0.42, 1, 1, 3],
                       [4, 0.522, 0, 2, 0.001, 0.4, 0.53, 1, 2, 3],
                       [1, 0.38, 0, 1, 0.3, 0.5, 0.39, 1, 3, 3],
                       # lost at position 3 to a wrong module, the length kept
                       [3, 0.44, 0, 2, 0.001, 0.4, 0.45, 2, 1, 4],
                       [1, 0.5, 0, 2, 0.001, 0.4, 0.51, 2, 2, 4],
                       [4, -1.0, 2, 0, -1.0, -1.0, -1.0, 2, 3, 4],
                       # a false start at 1 (its time shown), then a dropout at 2
                       [2, 0.07, 3, 2, 0.001, 0.4, 0.08, 3, 1, 4],
                       [1, 0.45, 0, 2, 0.001, 0.4, 0.46, 4, 1, 4],
                       [3, -1.0, 4, 0, -1.0, -1.0, -1.0, 4, 2, 4],
                       # a round the game's end cut short
                       [4, 0.61, 0, 2, 0.001, 0.4, 0.62, 5, 1, 4]]}
    yield "duel", {
        "nombre": "Duelo", "descripcion": "Ana contra Íñigo", "cantModulos": "3", "mode": "duelo",
        "players": ["Ana", "Íñigo"],
        # nro, time, reason, clock, uncertainty, RTT, frame time, duel, -, -, player: Ana 2 hits (a
        # module lost), Íñigo 2 hits, a false start and a miss; as many hits, Íñigo is faster.
        "secuencias": [[2, 0.450, 0, 2, 0.001, 0.4, 0.46, 1, 0, 0, 1],
                       [3, 0.380, 0, 2, 0.001, 0.4, 0.39, 1, 0, 0, 2],
                       [1, 0.062, 3, 2, 0.001, 0.4, 0.07, 2, 0, 0, 2],
                       [3, 0.512, 0, 1, 0.3, 0.5, 0.52, 2, 0, 0, 1],
                       [1, -1.0, 1, 0, -1.0, -1.0, -1.0, 3, 0, 0, 2],
                       [2, -1.0, 4, 0, -1.0, -1.0, -1.0, 3, 0, 0, 1],
                       [2, 0.401, 0, 2, 0.001, 0.4, 0.41, 4, 0, 0, 2]]}
    yield "duel_tie", {
        "nombre": "Empate", "descripcion": "", "cantModulos": "0", "players": ["A", "B"],
        "mode": "duelo",
        "secuencias": [[1, 0.4201, 0, 2, 0.001, 0.4, 0.43, 1, 0, 0, 2],
                       [2, 0.4204, 0, 2, 0.001, 0.4, 0.43, 1, 0, 0, 1]]}
    yield "module_count_not_a_number", {
        "nombre": "", "descripcion": "Descripción: «ñandú»", "cantModulos": "tres",
        "secuencias": [[1, 2.5, 0], [2, 3725.5, 0]]}
    wide = ("Prueba — 12 € 日本 ") * 700
    latin = ("Descripción larga, año ñandú ü " * 1000)[:30000]
    yield "stress_10000_rows", {
        "nombre": wide, "descripcion": latin, "cantModulos": "16", "secuencias": generated(10000)}
    # The most sequences a sheet can hold (65536 rows with header and average), and a file
    # big enough to need DIFAT sectors in its container.
    yield "largest_sheet", {
        "nombre": "Máximo", "descripcion": "65534 secuencias", "cantModulos": "16",
        "secuencias": generated(65534, seed=7)}


def main():
    tool, workdir = sys.argv[1], sys.argv[2]
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    only = sys.argv[3:]
    for name, case in cases():
        if only and name not in only:
            continue
        folder = os.path.join(workdir, name)
        case = dict(case, folder=folder, date=DATE)
        case_file = os.path.join(workdir, name + ".json")
        with open(case_file, "w", encoding="utf-8") as f:
            json.dump(case, f, ensure_ascii=False)
        out = subprocess.run([tool, case_file], check=True, capture_output=True, text=True)
        path = out.stdout.strip()
        assert path == os.path.join(folder, FILE_NAME), path
        assert os.listdir(folder) == [FILE_NAME], os.listdir(folder)  # no temporary left behind
        check_workbook(path, case)
        print("ok", name, os.path.getsize(path), "bytes")
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
