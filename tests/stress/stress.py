#!/usr/bin/env python3
"""The stress run of the example game: the headless player, fed a long random stream of device
commands (taps, drags and touches anywhere, key escape, typed text, the gyroscope, pauses,
reboots), while the game server it talks to on loopback is killed and started again at random.

It passes when the player quits by itself with status 0, no sanitizer reports, and no "[Error]"
line other than those the run causes on purpose (a dropped connection, a message that arrives
while the scripts are being loaded again). With --memory it also samples the player's resident
memory and fails when it grows after warm-up beyond what caches filling once explain.

    stress.py --varnix BUILD/varnix --source REPO --work DIR [--frames N] [--reboots N]
              [--seed S] [--memory] [--sanitizer NAME]

VARNIX_STRESS_LONG=1 makes it the long form (100,000 frames, 100 reboots, and the memory check
unless the player was built with a sanitizer); VARNIX_STRESS_SEED=S replays a run.
"""
import argparse
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import threading
import time

WIDTH, HEIGHT = 450, 900

# Errors the run brings about on purpose. Any time: the server it kills.
EXPECTED_ERRORS = [
    re.compile(p)
    for p in (
        r"^Connect Failed : IP<127\.0\.0\.1>",
        r"^Socket readable size is zero",
        r"^SocketException At HostPort",
        r"^Socket send failed",
        r"^Socket writable failed",
        r"^Send Net Message Error: connection<127\.0\.0\.1:\d+> is not (connected|Exist)",
        # the socket's own word for it, which follows its SocketException or send failure
        r"^(Connection reset by peer|Broken pipe|Connection refused|Connection timed out)$",
    )
]
# Until the scripts are up: a message (its reboot, a click) that reaches the script host first.
STARTING_ERRORS = [re.compile(r"^HandleLuaEvent,lua call function is null")]
# From a reboot's beginning until the script host starts again: the live entities it
# destroys, which report that nobody released them; the package names it has already
# forgotten; and the loads the last run left under way, which end without their asset.
REBOOT_ERRORS = [
    re.compile(p)
    for p in (
        r"^Entity (Object|UI) ?\[[^\]]*\] has been destory with no release state$",
        r"^BundleName\[[^\]]*\] not Exist In DicMapBundleName$",
        r"^Create Entity\[[^\]]*\] Failed,Entity Asset Not Exist!$",
    )
]
LOG_LINE = re.compile(r"^\[[^\]]*\]\[(Error|Exception)\]:(.*)$")
SANITIZER = re.compile(r"(ERROR: (Address|Leak|Memory)Sanitizer|WARNING: ThreadSanitizer|runtime error:|SUMMARY: \w+Sanitizer)")
MARK = re.compile(r"STRESS_MARK;(\d+)")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def point(rng):
    return rng.randrange(WIDTH), rng.randrange(HEIGHT)


def text(rng):
    pool = "abcxyz ABC019.-_é中😀\"'\\{}[]<>%"
    return "".join(rng.choice(pool) for _ in range(rng.randint(1, 12)))


def commands(rng, frames, reboots):
    """The input file's lines, and the marks: {mark: frame}. Every ~100 frames a mark, which the
    player logs as it meets it; the server's fate is decided at the marks."""
    # Reboots spread evenly with some jitter: one asked for while another runs is merged into it.
    span = (frames - frames // 10) / max(reboots, 1)
    reboot_at = [int(frames // 10 + span * (i + rng.uniform(0.2, 0.8))) for i in range(reboots)]
    lines, marks = [], {}
    frame, next_mark, mark = 0, 0, 0

    def wait(n):
        nonlocal frame
        lines.append("wait %d" % n)
        frame += n

    while frame < frames:
        if frame >= next_mark:
            mark += 1
            marks[mark] = frame
            lines.append("native STRESS_MARK;%d" % mark)
            next_mark = frame + rng.randint(60, 140)
        if reboot_at and frame >= reboot_at[0]:
            reboot_at.pop(0)
            lines.append("native E_ARENA_REBOOT;")
        r = rng.random()
        if r < 0.40:
            lines.append("tap %d %d" % point(rng))
        elif r < 0.55:
            x, y = point(rng)
            lines.append("touch 0 began %d %d" % (x, y))
            for _ in range(rng.randint(1, 10)):
                wait(rng.randint(1, 3))
                x = min(max(x + rng.randint(-60, 60), 0), WIDTH - 1)
                y = min(max(y + rng.randint(-60, 60), 0), HEIGHT - 1)
                lines.append("touch 0 moved %d %d" % (x, y))
            wait(rng.randint(1, 3))
            lines.append("touch 0 %s %d %d" % ("canceled" if rng.random() < 0.1 else "ended", x, y))
        elif r < 0.60:
            touch = rng.randint(1, 4)
            lines.append("touch %d began %d %d" % ((touch,) + point(rng)))
            wait(rng.randint(1, 5))
            lines.append("touch %d moved %d %d" % ((touch,) + point(rng)))
            wait(rng.randint(1, 5))
            lines.append("touch %d ended %d %d" % ((touch,) + point(rng)))
        elif r < 0.68:
            lines.append("key escape")
        elif r < 0.72:
            lines.append("pause 1")
            wait(rng.randint(1, 30))
            lines.append("pause 0")
        elif r < 0.76:
            lines.append("text " + text(rng))
        elif r < 0.79:
            lines.append("gyro %.3f %.3f %.3f %.3f" % tuple(rng.uniform(-1, 1) for _ in range(4)))
        wait(rng.randint(1, 20))
    lines.append("quit")
    return lines, marks


class Server:
    def __init__(self, source, work, port, http_port):
        self.args = [sys.executable, os.path.join(source, "examples/arena/server/server.py"), "--port", str(port),
                     "--http-port", str(http_port)]
        self.log = open(os.path.join(work, "server.log"), "ab")
        self.proc = None
        self.kills = self.starts = 0

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def start(self):
        if self.running():
            return
        self.proc = subprocess.Popen(self.args, stdout=self.log, stderr=self.log)
        self.starts += 1

    def kill(self):
        if not self.running():
            return
        self.proc.kill()  # a dropped connection, as a crash of the server gives it
        self.proc.wait()
        self.kills += 1


def rss_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--varnix", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--frames", type=int)
    ap.add_argument("--reboots", type=int)
    ap.add_argument("--seed", type=int)
    ap.add_argument("--memory", action="store_true")
    ap.add_argument("--sanitizer", default="")
    a = ap.parse_args()
    long_form = os.environ.get("VARNIX_STRESS_LONG") == "1"
    frames = a.frames or (100000 if long_form else 5000)
    reboots = a.reboots if a.reboots is not None else (100 if long_form else 3)
    memory = a.memory or (long_form and not a.sanitizer)
    seed = a.seed if a.seed is not None else int(os.environ.get("VARNIX_STRESS_SEED") or random.randrange(1 << 31))
    replay = "VARNIX_STRESS_SEED=%d%s" % (seed, " VARNIX_STRESS_LONG=1" if long_form else "")
    print("stress: seed %d, %d frames, %d reboots%s (replay with %s)" %
          (seed, frames, reboots, ", memory check" if memory else "", replay), flush=True)

    work = os.path.abspath(a.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    port, http_port = free_port(), free_port()
    # The arena, told where its server is.
    project = os.path.join(work, "arena")
    shutil.copytree(os.path.join(a.source, "examples/arena"), project, ignore=shutil.ignore_patterns("server"))
    settings = os.path.join(project, "settings.ini")
    with open(settings) as f:
        s = f.read()
    with open(settings, "w") as f:
        s = re.sub(r"^ARENA_SERVER=.*\n", "", s, flags=re.M)  # the shipped address gives way
        s = s.replace("[NETWORK]\n", "[NETWORK]\nARENA_SERVER=127.0.0.1:%d\n" % port, 1)
        # The run follows the start-up's log lines, which the console's setting turns on
        # ([DEBUG] is the settings' last section).
        f.write(s + "CONSOLE=1\n")
    app = os.path.join(work, "app")
    subprocess.run([a.varnix, "pack", project, "-o", app], check=True, stdout=subprocess.DEVNULL)

    rng = random.Random(seed)
    lines, marks = commands(rng, frames, reboots)
    # The server's fate at each mark, drawn from the same seed: killed, started again, or both.
    fate = {}
    for m in marks:
        r = rng.random()
        fate[m] = "kill" if r < 0.12 else "start" if r < 0.30 else "restart" if r < 0.36 else None
    input_file = os.path.join(work, "input.txt")
    with open(input_file, "w") as f:
        f.write("\n".join(lines) + "\n")

    server = Server(a.source, work, port, http_port)
    server.start()
    err_path = os.path.join(work, "player.err")
    out = open(os.path.join(work, "player.out"), "wb")
    player = subprocess.Popen([a.varnix, "run", app, "--headless", "--data", os.path.join(work, "data"),
                               "--input", input_file, "--sdk-info", '{APP_CHECK="1"}'],
                              stdout=out, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    faults, samples, starts = [], [], []  # samples: (mark, kB); starts: kB after each start-up
    last_mark = 0
    starting, rebooting = True, False
    begun = time.monotonic()
    # An error line is judged once its stack has been read: the reboot's own clear shows in
    # it, which tells a reboot even while the game has its ordinary log lines switched off
    # (the console's Hide, which random taps reach, does that until the next start-up).
    pending = None  # (line, message, stack lines)

    def judge(entry):
        nonlocal starting, rebooting
        line, message, stack = entry
        if any("VX_CoGameReboot" in s for s in stack):
            starting = rebooting = True
        expected = EXPECTED_ERRORS + (STARTING_ERRORS if starting else []) + (REBOOT_ERRORS if rebooting else [])
        if not any(p.search(message) for p in expected):
            faults.append(line)

    with open(err_path, "w", errors="replace") as err:
        for raw in player.stderr:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            err.write(line + "\n")
            if SANITIZER.search(line):
                faults.append(line)
                continue
            if pending and (not line.strip() or line.startswith("[")):
                judge(pending)
                pending = None
            elif pending:
                pending[2].append(line)
                continue
            if "GameMain Reboot Begain" in line:
                starting = rebooting = True
            elif "LuaFramework  ->  Start" in line:
                rebooting = False
            m = LOG_LINE.match(line)
            if m:
                pending = (line, m.group(2), [])
            if "GameMain Start Over" in line:
                starting = False
                kb = rss_kb(player.pid)
                if kb:
                    starts.append(kb)
            m = MARK.search(line)
            if m and "Native Msg" in line:
                k = int(m.group(1))
                for j in range(last_mark + 1, k + 1):
                    what = fate.get(j)
                    if what in ("kill", "restart"):
                        server.kill()
                    if what in ("start", "restart"):
                        server.start()
                last_mark = max(last_mark, k)
                kb = rss_kb(player.pid)
                if kb:
                    samples.append((k, kb))
        if pending:
            judge(pending)
    status = player.wait()
    server.kill()
    elapsed = time.monotonic() - begun
    print("stress: %d frames in %.1f s, %d marks seen of %d, %d start-ups, server killed %d times, started %d"
          % (frames, elapsed, last_mark, len(marks), len(starts), server.kills, server.starts), flush=True)
    if status != 0:
        faults.append("the player's exit status is %d" % status)
    # Status 0 means the player met the input's last line, "quit". Marks and start-ups go
    # unseen while the game's ordinary log lines are off, and a reboot asked for while the
    # scripts still load reaches no script: those counts are reported, not required.

    with open(os.path.join(work, "memory.txt"), "w") as f:
        f.write("# resident kB at each mark\n" + "".join("%d %d\n" % m for m in samples))
        f.write("# resident kB after each start-up\n" + "".join("%d\n" % kb for kb in starts))
    if memory and samples:
        faults += check_memory(samples, starts, len(marks))

    if faults:
        print("stress: FAILED (replay with %s; the player's log is %s)" % (replay, err_path))
        for f in faults[:40]:
            print("  " + f)
        return 1
    print("stress: passed")
    return 0


def check_memory(samples, starts, mark_count):
    """Resident memory after warm-up (the first fifth of the run, the first ten start-ups) may
    step up where something is made for the first time (a view, a cache filling once), but must
    not keep growing: the trend over the second half, by least squares, and the whole rise are
    both bounded."""
    def slope(values):
        n = len(values)
        if n < 2:
            return 0.0
        mx, my = (n - 1) / 2, sum(values) / n
        return sum((i - mx) * (v - my) for i, v in enumerate(values)) / sum((i - mx) ** 2 for i in range(n))

    faults = []
    warm = [kb for k, kb in samples if k > mark_count // 5]
    if len(warm) > 20:
        late = warm[len(warm) // 2:]
        per_run = slope(late) * len(warm)  # kB over the run after warm-up, at the late trend
        print("stress: resident memory through the run: %.1f MB after warm-up, %.1f MB at the end, peak %.1f MB; "
              "late trend %+.1f MB per run" % (warm[0] / 1024, warm[-1] / 1024, max(warm) / 1024, per_run / 1024))
        if per_run > 8 * 1024:
            faults.append("resident memory keeps growing through the run: %+.0f kB at the late trend" % per_run)
        if max(warm) - warm[0] > 48 * 1024:
            faults.append("resident memory rises %d kB after warm-up" % (max(warm) - warm[0]))
    if len(starts) > 20:
        s = starts[10:]
        late = s[len(s) // 2:]
        per_reboot = slope(late)
        print("stress: resident memory after start-ups 11-%d: %.1f MB to %.1f MB (first %.1f MB); late trend %+.1f kB "
              "per reboot" % (len(starts), s[0] / 1024, s[-1] / 1024, starts[0] / 1024, per_reboot))
        if per_reboot > 64:
            faults.append("resident memory keeps growing over the reboots: %+.1f kB per reboot" % per_reboot)
        if max(s) - s[0] > 48 * 1024:
            faults.append("resident memory rises %d kB over the reboots" % (max(s) - s[0]))
    return faults


if __name__ == "__main__":
    sys.exit(main())
