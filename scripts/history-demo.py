#!/usr/bin/python3
"""Writes a CSV history of a small club for demonstrations and the README's pictures: three
athletes, several weeks of sessions, one interrupted game, and a fourth who played every drill.
Usage: history-demo.py OUT.csv"""
import csv
import json
import random
import sys

COLUMNS = ["session_uid", "athlete", "mode", "started_at", "ended_at", "total_seconds",
           "description", "settings", "layout", "program_version", "picture_path", "hub",
           "sequence", "module", "tile_x", "tile_y", "symbol", "status", "time_ms", "clock",
           "frame_time_ms", "hub_time_ms", "rtt_ms", "uncertainty_ms", "elapsed_s", "player",
           "set_number", "position", "set_length"]
LAYOUT = [{"module": 1, "x": 130.0, "y": 420.0}, {"module": 2, "x": 590.0, "y": 420.0},
          {"module": 3, "x": 130.0, "y": 820.0}, {"module": 4, "x": 590.0, "y": 820.0}]
SETTINGS = json.dumps({"timeout_s": 3, "between_s": 1, "end": "time", "duration_s": 60,
                       "modules": 4, "anticipation_s": 0.1})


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
                       "", t, "2.1", "0.9", repr(round(at, 3)), 0, "", 0, 0])
    end = "" if interrupted else start[:11] + "17:59:00.000Z"
    # A game by time that reached its end played its whole duration.
    head = [uid, athlete, "colores", start, end, "" if interrupted else "60",
            "", SETTINGS, json.dumps(LAYOUT), "0.1", "", "central-club"]
    for t in trials:
        rows.append(head + [str(v) for v in t])


def every_drill(rows, rng):
    """Sara Vidal: four sessions of each of the nine drills, by count, on the same board."""
    def settings(count, **more):
        return json.dumps(dict({"timeout_s": 3, "between_s": 1, "end": "count", "count": count,
                                "modules": 4, "anticipation_s": 0.1}, **more))

    def trial(seq, tile, status, ms, at, player=0, set_number="", position=0, length=0):
        t = repr(round(ms, 3)) if status == "correcto" else ""
        return [seq, tile["module"], tile["x"], tile["y"], "#009E73", status, t, "central", "", t,
                "2.1", "0.9", repr(round(at, 3)), player, set_number, position, length]

    def single(mean):
        out, at = [], 0.0
        for seq in range(1, 21):
            at += 1.4
            tile = rng.choice(LAYOUT)
            status = "correcto" if rng.random() > 0.05 else "tiempo_fuera"
            out.append(trial(seq, tile, status, mean + rng.gauss(0, 30), at))
        return out

    def go_no_go(mean):
        out, at = [], 0.0
        for seq in range(1, 21):
            at += 1.4
            no_go = seq % 3 == 0
            status = ("no_ir_respetado" if rng.random() > 0.25 else "toque_en_no_ir") if no_go \
                else ("correcto" if rng.random() > 0.08 else "tiempo_fuera")
            out.append(trial(seq, rng.choice(LAYOUT), status, mean + rng.gauss(0, 30), at))
        return out

    def all_out(mean):
        out, at, seq = [], 0.0, 0
        for s in range(1, 6):
            for k, tile in enumerate(rng.sample(LAYOUT, 4)):
                seq += 1
                at += 0.5
                out.append(trial(seq, tile, "correcto", mean * (k + 1) / 4 + rng.gauss(0, 25), at,
                                 set_number=s))
        return out

    def memory(span):
        out, at, seq = [], 0.0, 0
        for r, length in enumerate(range(3, span + 2), start=1):
            for p in range(1, length + 1):
                seq += 1
                at += 0.8
                lost = length == span + 1 and p == length
                out.append(trial(seq, LAYOUT[(p + r) % 4], "toque_equivocado" if lost else "correcto",
                                 620 + rng.gauss(0, 40), at, set_number=r, position=p,
                                 length=length))
        return out, seq

    def duel(mean):
        out, at = [], 0.0
        for seq in range(1, 17):
            at += 1.5
            player = seq % 2 + 1
            status = "correcto" if rng.random() > 0.15 else "tiempo_fuera"
            out.append(trial(seq, rng.choice(LAYOUT), status,
                             (mean if player == 1 else mean + 40) + rng.gauss(0, 30), at,
                             player=player, set_number=seq))
        return out

    n = 0
    for week in range(4):
        games = [("manual", settings(20), single(500 - 6 * week)),
                 ("colores", settings(20), single(440 - 5 * week)),
                 ("letras", settings(20), single(560 - 8 * week)),
                 ("numeros", settings(20), single(580 - 7 * week)),
                 ("ir-no-ir", settings(20), go_no_go(470 - 4 * week)),
                 ("todos", settings(20), all_out(1100 - 30 * week)),
                 ("foco", settings(20), single(520 - 6 * week))]
        steps, _ = memory(4 + week // 2)
        games.append(("memoria", settings(12), steps))
        games.append(("duelo", settings(16, players=["Sara Vidal", "Leo Martín"]),
                      duel(430 - 5 * week)))
        for k, (mode, setting, trials) in enumerate(games):
            n += 1
            start = "2026-11-%02dT18:%02d:00.000Z" % (2 + 7 * week, 2 * k)
            head = ["every%04d" % n, "Sara Vidal", mode, start, start[:14] + "%02d:59.000Z" % (2 * k),
                    "60", "", setting, json.dumps(LAYOUT), "0.1", "", "central-club"]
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
    every_drill(rows, rng)
    with open(sys.argv[1], "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\r\n")
        w.writerow(COLUMNS)
        w.writerows(rows)


if __name__ == "__main__":
    main()
