#!/usr/bin/python3
"""velmora on a real desktop: Xvfb with a window manager (openbox or xfwm4),
velmora driven from outside with xdotool, the result read from the X server
with xwininfo and xprop and from velmora.ini. Where every frame stands with
its decoration, that it comes back there, that boxes stand over their
owners and that frames offer only their buttons.

    desktop_test.py BIN_DIR --wm openbox|xfwm4 [--lang ja_JP.UTF-8] [--shots DIR]

Prints one line per check and exits 1 if any failed.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCREEN = (1280, 1024)
MAIN_SIZE = (420, 440)  # the main window's default frame
PROGRESS_SIZE = (300, 100)  # the picture window while it loads


class Checks:
    def __init__(self):
        self.failed = 0

    def check(self, what, ok, detail=""):
        print(("PASS " if ok else "FAIL ") + what + ("" if ok else ": " + detail), flush=True)
        self.failed += 0 if ok else 1
        return ok


def run(*command, env=None):
    return subprocess.run(command, capture_output=True, text=True, env=env).stdout


class Desktop:
    """An X server of its own with a window manager on it."""

    def __init__(self, wm, display):
        self.wm = wm
        self.xvfb = subprocess.Popen(
            ["Xvfb", display, "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
            stderr=subprocess.DEVNULL)
        self.env = dict(os.environ, DISPLAY=display)
        self.wait_for(lambda: self.x("xprop", "-root", "-len", "0"), 10)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES"):
            self.env.pop(name, None)
        command = {"openbox": ["openbox"],
                   "xfwm4": ["dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"]}[wm]
        self.manager = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        self.wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x("xprop", "-root"), 10)
        time.sleep(2)  # the manager reads its settings

    def close(self):
        for process in (self.manager, self.xvfb):
            try:
                os.killpg(process.pid, signal.SIGTERM) if process is self.manager else process.terminate()
                process.wait(5)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                process.kill()

    def x(self, *command):
        return run(*command, env=self.env)

    @staticmethod
    def wait_for(condition, seconds):
        end = time.time() + seconds
        while time.time() < end:
            value = condition()
            if value:
                return value
            time.sleep(0.1)
        return condition()

    def clients(self):
        """Managed windows, bottom first (xfwm4 keeps no stacking list for a single window)."""
        for name in ("_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST"):
            out = self.x("xprop", "-root", name)
            if "#" in out:
                return re.findall(r"0x[0-9a-f]+", out.split("#", 1)[1])
        return []

    def props(self, window, *names):
        return self.x("xprop", "-id", window, *names)

    def extents(self, window):
        found = re.search(r"_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+)",
                          self.props(window, "_NET_FRAME_EXTENTS"))
        return tuple(int(v) for v in found.groups()) if found else None

    def frame(self, window):
        """The whole window with its decoration: left, top, width, height (top-left origin)."""
        info = self.x("xwininfo", "-id", window)
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        left, right, top, bottom = self.extents(window) or (0, 0, 0, 0)
        return (get("Absolute upper-left X") - left, get("Absolute upper-left Y") - top,
                get("Width") + left + right, get("Height") + top + bottom)

    def transient_for(self, window):
        found = re.search(r"window id # (0x[0-9a-f]+)", self.props(window, "WM_TRANSIENT_FOR"))
        return found.group(1) if found else None

    def actions(self, window):
        out = self.props(window, "_NET_WM_ALLOWED_ACTIONS")
        return set(re.findall(r"_NET_WM_ACTION_([A-Z_]+)", out))

    def key(self, *keys):
        self.x("xdotool", "key", "--delay", "60", *keys)
        time.sleep(0.3)

    def activate(self, window):
        self.x("xdotool", "windowactivate", "--sync", window)
        time.sleep(0.2)

    def close_window(self, window):
        # Through the manager (_NET_CLOSE_WINDOW), whatever keys it binds.
        self.x("wmctrl", "-i", "-c", window)
        time.sleep(0.3)

    def drag(self, start, by):
        # In steps with pauses: a manager that is busy starts no move on a
        # press followed at once by the release.
        x, y = start
        self.x("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.2)
        self.x("xdotool", "mousedown", "1")
        for step in range(1, 6):
            time.sleep(0.1)
            self.x("xdotool", "mousemove", str(x + by[0] * step // 5), str(y + by[1] * step // 5))
        time.sleep(0.2)
        self.x("xdotool", "mouseup", "1")
        time.sleep(0.8)

    def shot(self, folder, name):
        if folder:
            self.x("import", "-window", "root", os.path.join(folder, name + ".png"))


class Velmora:
    """velmora in a folder of its own (its velmora.ini)."""

    def __init__(self, desktop, bin_dir, folder, lang, com1=None):
        self.desktop = desktop
        env = dict(desktop.env, LANG=lang)
        if com1:
            env["VELMORA_COM1"] = com1
        before = set(desktop.clients())
        self.process = subprocess.Popen([os.path.join(bin_dir, "velmora")], cwd=folder, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.main = desktop.wait_for(lambda: next(iter(set(desktop.clients()) - before), None), 15)
        time.sleep(0.8)  # settled

    def new_window(self, known, seconds=10):
        return self.desktop.wait_for(lambda: next(iter(set(self.desktop.clients()) - set(known)), None),
                                     seconds)

    def end(self):
        if self.process.poll() is None and self.main in self.desktop.clients():
            self.desktop.close_window(self.main)
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def stored(folder, section, *keys):
    """Integers of velmora.ini's section, None for a missing key."""
    text = open(os.path.join(folder, "velmora.ini"), encoding="utf-8", errors="replace").read()
    part = re.search(r"^\[" + section + r"\]\n((?:[^\[].*\n?)*)", text, re.M)
    values = []
    for key in keys:
        found = part and re.search(r"^" + key + r" = int\d+ (-?\d+)", part.group(1), re.M)
        values.append(int(found.group(1)) if found else None)
    return tuple(values)


def layer_frame(frame):
    """The X frame (top-left origin) as the layer stores it: x, y of the lower left corner."""
    left, top, width, height = frame
    return (left, SCREEN[1] - top - height, width, height)


def centred(size):
    return ((SCREEN[0] - size[0]) // 2, (SCREEN[1] - size[1]) // 2) + tuple(size)


def check_buttons(checks, desktop, window, what, minimize, resize):
    actions = desktop.actions(window)
    # openbox gives every resizable window a maximise button and every window
    # a minimise button whatever the window asks (it ignores the Motif
    # function bits for both); xfwm4 follows them.
    if desktop.wm != "openbox" or not resize:
        checks.check(what + ": no maximise", not actions & {"MAXIMIZE_HORZ", "MAXIMIZE_VERT"},
                     str(sorted(actions)))
    if desktop.wm != "openbox" or minimize:
        checks.check(what + ": minimise as its flags say", ("MINIMIZE" in actions) == minimize,
                     str(sorted(actions)))
    checks.check(what + ": resizable as its flags say", ("RESIZE" in actions) == resize,
                 str(sorted(actions)))


def placement(checks, desktop, args):
    folder = tempfile.mkdtemp(prefix="velmora-desktop-")
    try:
        app = Velmora(desktop, args.bin_dir, folder, args.lang)
        checks.check("main window appears", app.main is not None)
        if app.main is None:
            return
        frame = layer_frame(desktop.frame(app.main))
        checks.check("fresh start: centred 420 x 440 with its decoration", frame == centred(MAIN_SIZE),
                     str(frame))
        checks.check("the manager's decoration is measured", desktop.extents(app.main) is not None)
        check_buttons(checks, desktop, app.main, "main window", minimize=True, resize=True)
        desktop.shot(args.shots, "main-fresh")
        # A move by hand: the title bar dragged (xfwm4 takes no drag from
        # xdotool under Xvfb: there the manager moves it, _NET_MOVERESIZE_WINDOW).
        left, top, width, _ = desktop.frame(app.main)
        if desktop.wm == "xfwm4":
            el, _, et, _ = desktop.extents(app.main)
            desktop.x("wmctrl", "-i", "-r", app.main, "-e",
                      "0,%d,%d,-1,-1" % (left - 150 + el, top - 120 + et))
            time.sleep(0.8)
        else:
            desktop.drag((left + width // 2, top + 8), (-150, -120))
        checks.check("the frame moved", desktop.frame(app.main)[:2] == (left - 150, top - 120),
                     str(desktop.frame(app.main)))
        moved = layer_frame(desktop.frame(app.main))
        checks.check("a move by hand is stored where the frame stands",
                     stored(folder, "MainWnd", "PosX", "PosY", "Width", "Height") == moved,
                     "%s stored, %s on screen" % (stored(folder, "MainWnd", "PosX", "PosY", "Width", "Height"), moved))
        app.end()
        for restart in range(1, 4):
            app = Velmora(desktop, args.bin_dir, folder, args.lang)
            shown = layer_frame(desktop.frame(app.main))
            checks.check("restart %d: the frame comes back where it stood" % restart, shown == moved,
                         "%s, was %s" % (shown, moved))
            app.end()
            checks.check("restart %d: velmora.ini unchanged" % restart,
                         stored(folder, "MainWnd", "PosX", "PosY", "Width", "Height") == moved,
                         str(stored(folder, "MainWnd", "PosX", "PosY", "Width", "Height")))
        # A stored place whose title bar is off every screen.
        with open(os.path.join(folder, "velmora.ini"), "w") as ini:
            ini.write("[MainWnd]\nPosX = int32 -2000\nPosY = int32 3000\n"
                      "Width = int32 420\nHeight = int32 440\n")
        app = Velmora(desktop, args.bin_dir, folder, args.lang)
        shown = layer_frame(desktop.frame(app.main))
        checks.check("a stored place off the screen: centred instead", shown == centred(MAIN_SIZE), str(shown))
        app.end()
        checks.check("... and stored where it stood",
                     stored(folder, "MainWnd", "PosX", "PosY") == centred(MAIN_SIZE)[:2],
                     str(stored(folder, "MainWnd", "PosX", "PosY")))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def camera(checks, desktop, args):
    folder = tempfile.mkdtemp(prefix="velmora-desktop-")
    camsim = subprocess.Popen([os.path.join(args.bin_dir, "velmora-camsim"), "tarq", "--line",
                               os.path.join(folder, "camera.sock"), "--scene", "photo", "--count", "4"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        line = camsim.stdout.readline().strip()
        with open(os.path.join(folder, "velmora.ini"), "w") as ini:
            ini.write('[Last]\nLibrary = "Halvex Tarq"\nPort = int32 1\n')
        app = Velmora(desktop, args.bin_dir, folder, args.lang, com1=line)
        desktop.activate(app.main)
        desktop.key("Return")  # Start
        box = app.new_window([app.main])
        if not checks.check("InitCamera's box appears", box is not None):
            return
        checks.check("the box is transient for the main window", desktop.transient_for(box) == app.main,
                     str(desktop.transient_for(box)))
        order = desktop.clients()
        checks.check("the box stands over the main window", order.index(box) > order.index(app.main), str(order))
        bx, by, bw, bh = desktop.frame(box)
        mx, my, mw, mh = desktop.frame(app.main)
        checks.check("the box is centred over the main window",
                     abs((bx + bw // 2) - (mx + mw // 2)) <= 1 and abs((by + bh // 2) - (my + mh // 2)) <= 1,
                     "box %s, main %s" % ((bx, by, bw, bh), (mx, my, mw, mh)))
        check_buttons(checks, desktop, box, "message box", minimize=False, resize=False)
        desktop.shot(args.shots, "camera-box")
        desktop.key("Return")  # Yes
        time.sleep(10)  # InitCamera at the simulator's line speed
        desktop.activate(app.main)
        desktop.key("alt+n")  # Normal image: picture 1
        picture = app.new_window([app.main], 30)
        if not checks.check("a picture window appears", picture is not None):
            return
        desktop.wait_for(lambda: stored(folder, "NormalPict", "PosX")[0] is not None, 30)
        time.sleep(0.5)
        checks.check("the progress window stood centred (NormalPict)",
                     stored(folder, "NormalPict", "PosX", "PosY") == centred(PROGRESS_SIZE)[:2],
                     str(stored(folder, "NormalPict", "PosX", "PosY")))
        shown = layer_frame(desktop.frame(picture))
        checks.check("the picture window is centred and whole",
                     shown == centred(shown[2:]) and shown[2] <= SCREEN[0] and shown[3] <= SCREEN[1], str(shown))
        check_buttons(checks, desktop, picture, "picture window", minimize=True, resize=True)
        desktop.shot(args.shots, "camera-picture")
        desktop.activate(picture)
        desktop.key("ctrl+s")  # Save: the file dialog over the picture window
        saving = desktop.wait_for(lambda: next((w for w in desktop.clients()
                                                if desktop.transient_for(w) == picture), None), 10)
        if checks.check("the file dialog opens over the picture window", saving is not None):
            fx, fy, fw, fh = desktop.frame(saving)
            px, py, pw, ph = desktop.frame(picture)
            checks.check("the file dialog is centred over the picture window",
                         abs((fx + fw // 2) - (px + pw // 2)) <= 1 and abs((fy + fh // 2) - (py + ph // 2)) <= 1,
                         "%s over %s" % ((fx, fy, fw, fh), (px, py, pw, ph)))
            desktop.shot(args.shots, "file-dialog")
            desktop.close_window(saving)
            desktop.wait_for(lambda: saving not in desktop.clients(), 5)
        desktop.close_window(picture)
        # From the cache: the same place.
        desktop.activate(app.main)
        desktop.key("alt+n")
        again = app.new_window([app.main], 10)
        checks.check("a picture window from the cache stands where the first did",
                     again is not None and layer_frame(desktop.frame(again)) == shown,
                     str(again and layer_frame(desktop.frame(again))))
        if again:
            desktop.close_window(again)
        # Thumbnails, all selected, saved through File Setting.
        desktop.activate(app.main)
        desktop.key("alt+t")
        sheet = app.new_window([app.main], 30)
        if not checks.check("the thumbnail window appears", sheet is not None):
            return
        time.sleep(3)
        desktop.activate(sheet)
        # The first thumbnail alone selected (a click), saved: the other
        # pictures stay on the camera for the last part.
        sx, sy, _, _ = desktop.frame(sheet)
        sleft, _, stop, _ = desktop.extents(sheet)
        desktop.x("xdotool", "mousemove", str(sx + sleft + 50), str(sy + stop + 60), "click", "1")
        time.sleep(0.5)
        desktop.key("ctrl+s")
        dialog = app.new_window([app.main, sheet], 10)
        if not checks.check("File Setting opens", dialog is not None):
            return
        checks.check("File Setting is transient for the thumbnail window", desktop.transient_for(dialog) == sheet,
                     str(desktop.transient_for(dialog)))
        order = desktop.clients()
        checks.check("File Setting stands over its owner", order.index(dialog) > order.index(sheet), str(order))
        check_buttons(checks, desktop, dialog, "File Setting", minimize=False, resize=False)
        desktop.shot(args.shots, "file-setting")
        desktop.activate(dialog)
        desktop.key("alt+b")  # Browse: the folder chooser on File Setting's lower left corner
        chooser = desktop.wait_for(lambda: next((w for w in desktop.clients()
                                                 if desktop.transient_for(w) == dialog), None), 10)
        if checks.check("the folder chooser opens over File Setting", chooser is not None):
            cx, cy, cw, ch = desktop.frame(chooser)
            fx, fy, fw, fh = desktop.frame(dialog)
            checks.check("the chooser stands on File Setting's lower left corner",
                         (cx, cy + ch) == (fx, fy + fh), "%s over %s" % ((cx, cy, cw, ch), (fx, fy, fw, fh)))
            checks.check("the chooser is wide enough for its columns", cw >= 700, str(cw))
            desktop.shot(args.shots, "folder-chooser")
            desktop.close_window(chooser)
            desktop.wait_for(lambda: chooser not in desktop.clients(), 5)
        desktop.activate(dialog)
        first = layer_frame(desktop.frame(dialog))
        desktop.key("Return")  # OK: the pictures are saved, the place stored
        time.sleep(6)
        checks.check("File Setting's place is stored where it stood",
                     stored(folder, "FileSetting", "PosX", "PosY") == first[:2],
                     "%s stored, %s shown" % (stored(folder, "FileSetting", "PosX", "PosY"), first))
        for turn in (1, 2):
            desktop.activate(sheet)
            desktop.key("ctrl+s")
            # The same window may come back: the one transient for the sheet.
            dialog = desktop.wait_for(lambda: next((w for w in desktop.clients()
                                                    if desktop.transient_for(w) == sheet), None), 10)
            if not checks.check("File Setting opens again (%d)" % turn, dialog is not None):
                break
            shown = layer_frame(desktop.frame(dialog))
            checks.check("File Setting opened again (%d): no drift" % turn, shown == first,
                         "%s, was %s" % (shown, first))
            desktop.activate(dialog)
            desktop.key("alt+c")  # Cancel
            desktop.wait_for(lambda: dialog not in desktop.clients(), 5)
        # A box from a worker's report: the camera gone, a picture not yet
        # fetched asked for. Under xfwm4 the spin button's arrow takes no
        # click from xdotool (the same click works under openbox).
        if desktop.wm == "xfwm4":
            print("SKIP the worker's report over the progress window: no way to turn the picture number")
            app.end()
            return
        camsim.terminate()
        camsim.wait()
        desktop.activate(sheet)
        desktop.key("ctrl+c")  # the sheet closed: it lies over the main window's spin button
        desktop.wait_for(lambda: sheet not in desktop.clients(), 5)
        desktop.activate(app.main)
        # The page's controls stand from the foot of the window (the layer's origin).
        mx, my, _, mh = desktop.frame(app.main)
        left, _, _, bottom = desktop.extents(app.main)
        desktop.x("xdotool", "mousemove", str(mx + left + 187), str(my + mh - bottom - 244), "click", "1")
        for _ in range(2):  # the spin button's up arrow: picture 4, not yet fetched
            time.sleep(0.5)
            desktop.x("xdotool", "click", "1")
        time.sleep(0.5)
        desktop.key("alt+n")
        progress = app.new_window([app.main], 40)
        desktop.shot(args.shots, "progress")
        if checks.check("the progress window opens", progress is not None):
            checks.check("the progress window stands where NormalPict says",
                         layer_frame(desktop.frame(progress))[:2] == stored(folder, "NormalPict", "PosX", "PosY"),
                         "%s, stored %s" % (layer_frame(desktop.frame(progress)),
                                            stored(folder, "NormalPict", "PosX", "PosY")))
            report = desktop.wait_for(lambda: next((w for w in desktop.clients()
                                                    if desktop.transient_for(w) == progress), None), 90)
            if checks.check("the worker's report comes in a box over the progress window", report is not None):
                order = desktop.clients()
                checks.check("the report's box is the topmost window", order[-1] == report, str(order))
                desktop.shot(args.shots, "worker-report")
                desktop.activate(report)
                desktop.key("Return")
        app.end()
    finally:
        camsim.terminate()
        camsim.wait()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bin_dir")
    parser.add_argument("--wm", choices=["openbox", "xfwm4"], default="openbox")
    parser.add_argument("--lang", default="C.UTF-8")
    parser.add_argument("--shots", help="folder for screen captures")
    parser.add_argument("--display", default=":41", help="a free X display for the run")
    parser.add_argument("--only", choices=["placement", "camera"], help="one part of the run")
    args = parser.parse_args()
    args.bin_dir = os.path.abspath(args.bin_dir)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    print("== velmora under %s, LANG=%s" % (args.wm, args.lang), flush=True)
    checks = Checks()
    desktop = Desktop(args.wm, args.display)
    try:
        for part in (placement, camera):
            if args.only in (None, part.__name__):
                part(checks, desktop, args)
    finally:
        desktop.close()
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
