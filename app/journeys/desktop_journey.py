"""What the desktop journeys share: waiting, the windows on the X screen
and the accessibility tree (read, and pressed by the journeys that act
through it), screen captures, and
the outcome a person would check afterwards: the saved pictures,
velmora.log and velmora.ini."""
import os
import subprocess
import sys
import time

import pyatspi

WORK = os.environ["JOURNEY_WORK"]
SHOTS = os.environ.get("JOURNEY_SHOTS", "")
JAPANESE = os.environ.get("LC_ALL", "").startswith("ja")


def fail(message):
    shot("failed")
    print("%s: %s" % (os.path.basename(sys.argv[0]), message), file=sys.stderr)
    sys.exit(1)


def wait_for(condition, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.2)
    return None


def run(*command):
    return subprocess.run(command, capture_output=True, text=True).stdout.strip()


def windows(name):
    """The visible windows whose name is exactly `name`."""
    found = run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name)
    return found.split() if found else []


def active_name():
    return run("xdotool", "getactivewindow", "getwindowname")


def need_active(name, seconds=30):
    if not wait_for(lambda: active_name() == name, seconds):
        fail("the window '%s' is not the active one (active: '%s')" % (name, active_name()))


def shot(name):
    if SHOTS:
        language = "ja" if JAPANESE else "en"
        base = os.path.splitext(os.path.basename(sys.argv[0]))[0]
        run("import", "-window", "root",
            os.path.join(SHOTS, "%s-%s-%s.png" % (base, language, name)))


def settings():
    """velmora.ini as {section: {key: value text}}."""
    sections, section = {}, None
    path = os.path.join(WORK, "velmora.ini")
    if not os.path.exists(path):
        return sections
    with open(path, encoding="utf-8", errors="replace") as ini:
        for line in ini:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                section = sections.setdefault(line[1:-1], {})
            elif section is not None and " = " in line:
                key, value = line.split(" = ", 1)
                section[key] = value
    return sections


def setting(section, key):
    return settings().get(section, {}).get(key)


def velmora_ended():
    with open(os.path.join(WORK, "velmora.pid")) as pid:
        return not os.path.exists("/proc/%s" % pid.read().strip())


def check_saved(folder, count):
    """The run's pictures in `folder`, a line for each in velmora.log (in the
    working directory), and the folder kept in velmora.ini."""
    saved = lambda: sorted(f for f in os.listdir(folder) if f.lower().endswith(".bmp"))
    if not wait_for(lambda: len(saved()) == count):
        fail("%d pictures saved in %s, not %d: %s" % (len(saved()), folder, count, saved()))
    log = os.path.join(WORK, "velmora.log")
    if not wait_for(lambda: os.path.exists(log) and
                    len(open(log, errors="replace").read().splitlines()) == count):
        fail("velmora.log does not list the %d pictures" % count)
    directory = setting("FileSetting", "Directory")
    if directory is None or folder not in directory:
        fail("velmora.ini keeps the folder %s, not %s" % (directory, folder))


def folder_for_pictures():
    folder = os.path.join(WORK, "saved pictures")
    os.makedirs(folder, exist_ok=True)
    return folder


# The accessibility tree (AT-SPI), read.

def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    """A node by role and name; a menu item's name ends at its key's tab."""
    for node in descendants(root):
        try:
            if node.getRoleName() == role and node.name.split("\t")[0] == name:
                return node
        except Exception:
            continue
    return None


def has_state(node, state):
    return node.getState().contains(state)


def press(node):
    """The node's first action that presses it, as a screen reader's
    activation does (a list item's first one selects it)."""
    actions = node.queryAction()
    names = [actions.getName(i).lower() for i in range(actions.nActions)]
    for index, name in enumerate(names):
        if name in ("press", "click", "toggle", "showmenu"):
            actions.doAction(index)
            time.sleep(0.3)
            return
    fail("%s '%s' offers no press action (%s)" % (node.getRoleName(), node.name, names))


def showing(root, role, name):
    node = find(root, role, name)
    return node if node is not None and has_state(node, pyatspi.STATE_SHOWING) else None


def need(root, role, name, seconds=30):
    node = wait_for(lambda: showing(root, role, name), seconds)
    if node is None:
        fail("no %s named '%s' showing" % (role, name))
    return node


def frame(name, seconds=30):
    """A top-level window of velmora's by its title (a frame is a plain
    widget window to Qt: AT-SPI calls it a filler)."""
    def found():
        for window in descendants_of_app():
            if window.name == name:
                return window
        return None
    return wait_for(found, seconds)


def velmora():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "velmora":
            return app
    return None


def descendants_of_app():
    app = velmora()
    return [app.getChildAtIndex(i) for i in range(app.childCount)] if app else []


