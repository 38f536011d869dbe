#!/usr/bin/env python3
"""Replays on the stepped headless player (no --realtime): the same input twice, or more,
must give the same frames, pixels and sound.

    replay.py arena --varnix BUILD/varnix --source REPO --work DIR
    replay.py callbacks --varnix BUILD/varnix --source REPO --work DIR [--runs N]

"arena" packs a copy of the example game without its game server, serves its update server
on a free loopback port, and plays the input file that ./run plays twice, each time from an
empty data folder, with --audio-out: the screenshots and the sound files must be the same
bytes, and the lines the scripts print the same lines.

"callbacks" plays a table of small games (an asynchronous create, a view shown
asynchronously, a sound played by name, a texture from a local file and one from a loopback
server, a start-up that loads 200 modules); each prints the frame at which its callback came,
which must be the same in every run (10 by default).
"""
import argparse
import filecmp
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))


def serve(folder):
    """A static HTTP server of `folder` on a free loopback port, in a thread. Returns it."""
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass
    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def pack(varnix, project, app):
    run = subprocess.run([varnix, "pack", project, "-o", app], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("pack %s failed:\n%s%s" % (project, run.stdout, run.stderr))


def play(varnix, app, data, args, timeout=900):
    shutil.rmtree(data, ignore_errors=True)
    run = subprocess.run([varnix, "run", app, "--headless", "--data", data] + args,
                         capture_output=True, text=True, timeout=timeout)
    return run.returncode, run.stdout, run.stderr


def arena_input(shots):
    """The input file of ./run, its screenshots going to `shots`."""
    lines = ["wait 300", "screenshot %s/1-menu.png" % shots, "key escape", "wait 30",
             "touch 0 began 124 146", "wait 3", "touch 0 moved 134 186", "wait 40",
             "screenshot %s/2-walk.png" % shots, "touch 0 ended 134 186"]
    for _ in range(16):
        lines += ["tap 354 129", "wait 25"]
    lines += ["screenshot %s/3-fight-won.png" % shots, "wait 10", "quit"]
    return "\n".join(lines) + "\n"


def arena(opt):
    work = opt.work
    shutil.rmtree(work, ignore_errors=True)
    project = os.path.join(work, "project")
    shutil.copytree(os.path.join(opt.source, "examples", "arena"), project)
    server_dir = os.path.join(work, "server")
    os.makedirs(server_dir)
    settings_path = os.path.join(project, "settings.ini")
    settings = open(settings_path, encoding="utf-8").read()
    version = re.search(r"^ASSET_VERSION=(\S+)", settings, re.M).group(1)
    # A server with no package yet names the version the game ships with.
    with open(os.path.join(server_dir, "res_version.txt"), "w") as f:
        f.write("version=%s\n" % version)
    server = serve(server_dir)
    # No game server: the arena plays offline. Its update server is the one served here.
    settings = re.sub(r"^ARENA_SERVER=.*\n", "", settings, flags=re.M)
    settings = re.sub(r"^URL_ASSET_UPGRADE=.*$", "URL_ASSET_UPGRADE=http://127.0.0.1:%d" % server.server_port,
                      settings, flags=re.M)
    with open(settings_path, "w", encoding="utf-8") as f:
        f.write(settings)
    app = os.path.join(work, "app")
    pack(opt.varnix, project, app)
    runs = []
    for i in (1, 2):
        shots = os.path.join(work, "shots-%d" % i)
        os.makedirs(shots)
        with open(os.path.join(work, "input-%d.txt" % i), "w") as f:
            f.write(arena_input(shots))
        sound = os.path.join(work, "sound-%d.wav" % i)
        status, out, err = play(opt.varnix, app, os.path.join(work, "data-%d" % i),
                                ["--draw", "--input", os.path.join(work, "input-%d.txt" % i), "--audio-out", sound])
        with open(os.path.join(work, "stderr-%d.txt" % i), "w") as f:
            f.write(err)
        if status != 0:
            sys.exit("run %d ended with status %d:\n%s\n%s" % (i, status, out, err[-4000:]))
        runs.append((shots, sound, out))
    server.shutdown()
    (shots1, sound1, out1), (shots2, sound2, out2) = runs
    problems = []
    names = sorted(os.listdir(shots1))
    if names != ["1-menu.png", "2-walk.png", "3-fight-won.png"] or sorted(os.listdir(shots2)) != names:
        problems.append("screenshots missing: %s and %s" % (names, sorted(os.listdir(shots2))))
    for n in names:
        if os.path.exists(os.path.join(shots2, n)) and not filecmp.cmp(os.path.join(shots1, n), os.path.join(shots2, n), shallow=False):
            problems.append("the screenshot %s differs" % n)
    if not filecmp.cmp(sound1, sound2, shallow=False):
        problems.append("the sound files differ (%d and %d bytes)" % (os.path.getsize(sound1), os.path.getsize(sound2)))
    if out1 != out2:
        problems.append("the printed lines differ:\n--- run 1\n%s--- run 2\n%s" % (out1, out2))
    if problems:
        sys.exit("\n".join(problems))
    print("the arena played twice alike: %d screenshots, %d bytes of sound, %d printed lines" %
          (len(names), os.path.getsize(sound1), len(out1.splitlines())))


# ---- the table of small games -------------------------------------------------------------

SETTINGS = "[APP]\nAPP_VERSION=0.1.0\nASSET_VERSION=1\nINS_MODE=raw\n[DEBUG]\nNO_HOTFIX=1\n"

# What every game shares: the handlers, a report of the frame (and game time) at which
# something came, and a quit once everything the game waits for has come.
MAIN = """
function MainAwake() end
function OnHandleEvent() end
function OnHandleProtocol() end
local left = %(expected)d
function report(what)
  print(string.format("%%s at frame %%d, game time %%.4f", what, Varnix.GTime.FrameCount, Varnix.GTime.Time))
  left = left - 1
  if left == 0 then Pellor.Device.Send("quit 0") end
end
local polls = {}
function poll(test, what)
  polls[#polls + 1] = { test = test, what = what }
end
function MainUpdate()
  for i = #polls, 1, -1 do
    if polls[i].test() then
      local what = polls[i].what
      table.remove(polls, i)
      report(what)
    end
  end
end
function MainStart()
  report("MainStart")
%(start)s
end
"""

BOX = '{ "name": "box", "components": [ { "type": "EntityObject" } ] }'
VIEW = """{ "name": "ui_view_async", "layer": 5,
  "rect": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 400] },
  "components": [ { "type": "UIView", "viewType": "WINDOWS" } ],
  "children": [ { "name": "panel", "layer": 5, "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
                  "components": [ { "type": "Image", "color": [0.1, 0.1, 0.8, 1] } ] } ] }"""
SOUND = """{ "name": "wav_beep", "components": [
  { "type": "SoundSource", "clip": { "asset": "snd_beep" }, "volume": 1, "playOnAwake": false },
  { "type": "AudioController", "audioSource": { "object": "", "component": "SoundSource" }, "audioType": 2,
    "playMode": "ONCE" } ] }"""
PORTRAIT = """{ "name": "ui_portrait", "layer": 5,
  "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
  "components": [ { "type": "UIUpdateGroup" } ],
  "children": [ { "name": "portrait", "layer": 5, "rect": { "sizeDelta": [120, 120] },
                  "components": [ { "type": "UITexture", "m_UpdateKey": "tx_portrait" } ] } ] }"""


def png(width, height):
    import struct
    import zlib
    rows = b"".join(b"\0" + b"".join(bytes((x * 7 % 256, y * 5 % 256, 128, 255)) for x in range(width))
                    for y in range(height))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def wav(samples):
    import struct
    import math
    data = b"".join(struct.pack("<h", int(12000 * math.sin(i * 0.06))) for i in range(samples))
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, 1, 44100, 88200, 2, 16) + b"data" + struct.pack("<I", len(data)) + data)


# name: (files of the project beside settings.ini and Main.lua, MainStart's code, reports after MainStart)
GAMES = {
    "async-create": ({"Assets/box.json": BOX},
                     '  Varnix.CEntitySystem.GetInstance():AsyncCreate("box", function(e) report("created") end)', 1),
    "async-view": ({"Assets/ui_view_async.json": VIEW},
                   '  Varnix.UIManager.GetInstance():ShowView("UI Main", "ui_view_async", function(v) report("shown") end)',
                   1),
    "sound-by-name": ({"Assets/snd_beep.wav": wav(22050), "Assets/wav_beep.json": SOUND},
                      '  local audio = Varnix.AudioManager.GetInstance()\n'
                      '  audio:Play("wav_beep")\n'
                      '  poll(function() return audio:Find("wav_beep", true) ~= nil end, "playing")', 1),
    "local-texture": ({"Assets/ui_portrait.json": PORTRAIT},
                      '  local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_portrait")\n'
                      '  go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)\n'
                      '  local tx = go:GetComponent("UIUpdateGroup").tx_portrait\n'
                      '  tx:SetWebTextureWithCallback(Varnix.GlobalPath.PersistentPath .. "/../portrait.png",\n'
                      '    function(failed) report(failed and "no texture" or "texture") end)', 1),
    "web-texture": ({"Assets/ui_portrait.json": PORTRAIT},
                    '  local go = Varnix.AssetSystem.GetInstance():LoadObject("ui_portrait")\n'
                    '  go.transform:SetParent(Pellor.SceneObject.Find("UI Root").transform, false)\n'
                    '  local tx = go:GetComponent("UIUpdateGroup").tx_portrait\n'
                    '  tx:SetWebTextureWithCallback("%(web)s/portrait.png",\n'
                    '    function(failed) report(failed and "no texture" or "texture") end)', 1),
    "module-heavy": (dict(("Runtimes/Lua/mods/M%03d.lua" % i,
                           "MODULES = (MODULES or 0) + 1\nlocal t = {}\nfor i = 1, 200 do t[i] = i * %d end\n"
                           "return t\n" % i) for i in range(200)),
                     '  report("modules " .. tostring(MODULES))', 1),
}


def callbacks(opt):
    work = opt.work
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, "portrait.png"), "wb") as f:
        f.write(png(32, 32))
    # The web texture's server, on loopback.
    server = serve(work)
    web = "http://127.0.0.1:%d" % server.server_port
    problems = []
    for name, (files, start, expected) in GAMES.items():
        start = start.replace("%(web)s", web)
        project = os.path.join(work, name, "project")
        for rel, body in list(files.items()) + [
                ("settings.ini", SETTINGS),
                ("Assets/obj_landatabase.json", '{"type": "AssetsLanDataBase", "m_LanDatas": []}'),
                ("Assets/obj_perform_action.json", '{"type": "AssetPerformAction", "m_ListClips": []}'),
                ("Runtimes/Main.lua", MAIN % {"expected": expected + 1, "start": start})]:
            path = os.path.join(project, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(body if isinstance(body, bytes) else body.encode())
        app = os.path.join(work, name, "app")
        pack(opt.varnix, project, app)
        seen = {}
        for i in range(opt.runs):
            # The data folder lies beside the picture, which the game finds from it.
            status, out, err = play(opt.varnix, app, os.path.join(work, "data"), ["--frames", "3000"])
            if status != 0 or out.count(" at frame ") != expected + 1:
                problems.append("%s, run %d: status %d, printed:\n%s%s" % (name, i + 1, status, out, err[-3000:]))
                break
            seen.setdefault(out, []).append(i + 1)
        if len(seen) > 1:
            problems.append("%s printed differently:\n%s" % (name, "\n".join(
                "runs %s:\n%s" % (runs, out) for out, runs in seen.items())))
        for out in seen:
            print("%s, %d runs alike:\n%s" % (name, opt.runs, out), end="")
    server.shutdown()
    if problems:
        sys.exit("\n".join(problems))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=["arena", "callbacks"])
    parser.add_argument("--varnix", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=10)
    opt = parser.parse_args()
    opt.varnix = os.path.abspath(opt.varnix)
    opt.work = os.path.abspath(opt.work)
    arena(opt) if opt.what == "arena" else callbacks(opt)


if __name__ == "__main__":
    main()
