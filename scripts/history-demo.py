#!/usr/bin/python3
"""Writes a CSV history of a small club for demonstrations and the README's pictures: three
athletes, several weeks of sessions, one interrupted game. Usage: history-demo.py OUT.csv"""
import csv
import json
import random
import sys

COLUMNS = ["session_uid", "athlete", "mode", "started_at", "ended_at", "total_seconds",
           "description", "settings", "layout", "program_version", "picture_path", "hub",
           "sequence", "module", "tile_x", "tile_y", "symbol", "status", "time_ms", "clock",
           "frame_time_ms", "hub_time_ms", "rtt_ms", "uncertainty_ms", "elapsed_s"]
LAYOUT = [{"module": 1, "x": 130.0, "y": 420.0}, {"module": 2, "x": 590.0, "y": 420.0},
          {"module": 3, "x": 130.0, "y": 820.0}, {"module": 4, "x": 590.0, "y": 820.0}]
SETTINGS = json.dumps({"timeout_s": 3, "between_s": 1, "end": "time", "duration_s": 60})


def session(rows, rng, uid, athlete, day, mean, slope, left_extra, interrupted=False, count=40):
    start = "2026-%02d-%02dT17:%02d:00.000Z" % (day // 28 + 10, day % 28 + 1, rng.randrange(60))
    at = 0.0
    trials = []
    for seq in range(1, count + 1):
        tile = rng.choice(LAYOUT)
        at += 1.0 + rng.uniform(0.2, 0.6)
        status = rng.choices(["correcto", "tiempo_fuera", "toque_equivocado"], [0.9, 0.05, 0.05])[0]
        t = ""
        if status == "correcto":
            ms = mean + slope * at / 60 + (left_extra if tile["x"] < 360 else 0) + rng.gauss(0, 35)
            t = repr(round(max(180.0, ms), 3))
        trials.append([seq, tile["module"], tile["x"], tile["y"], "#009E73", status, t, "central",
                       "", t, "2.1", "0.9", repr(round(at, 3))])
    end = "" if interrupted else start[:11] + "17:59:00.000Z"
    head = [uid, athlete, "colores", start, end, "" if interrupted else repr(round(at, 3)),
            "", SETTINGS, json.dumps(LAYOUT), "0.1", "", "central-club"]
    for t in trials:
        rows.append(head + [str(v) for v in t])


def main():
    rng = random.Random(7)
    rows = []
    n = 0
    for athlete, base, gain, asym in [("Ana Núñez", 470, 4.0, 45), ("Luis Pérez", 430, 1.5, -20),
                                      ("Marta Gil", 520, 6.0, 10)]:
        for week in range(10):
            n += 1
            mean = base - gain * week + (60 if (athlete == "Ana Núñez" and week == 6) else 0)
            session(rows, rng, "demo%04d" % n, athlete, week * 3 + (n % 3), mean, 14.0, asym,
                    interrupted=(athlete == "Luis Pérez" and week == 4), count=24 if week == 4 else 40)
    with open(sys.argv[1], "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\r\n")
        w.writerow(COLUMNS)
        w.writerows(rows)


if __name__ == "__main__":
    main()
