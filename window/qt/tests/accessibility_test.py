#!/usr/bin/python3
"""The sample's controls as the desktop's accessibility interface (AT-SPI)
sees them: roles, names without mnemonic markers, fields named by their
labels, checked and enabled states; and acts through it that reach the
layer, shown by what the sample does with them: a list entry chosen, a
radio button pressed, a notebook tab, menu items, an entry field's text,
a check box toggled, a push button.

Usage: accessibility_test.py WINDOW_SAMPLE (inside a D-Bus session with the
accessibility bus running; see accessibility_test.sh)."""
import os
import subprocess
import sys
import time

import pyatspi


def find_app(name, timeout=15):
    deadline = time.time() + timeout
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def nodes(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


def find(app, role, name):
    for node in nodes(app):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def has(node, state):
    return node.getState().contains(state)


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click", "toggle", "showmenu"):
            action.doAction(i)
            return


def wait_for(condition, timeout=5):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return False


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([sys.argv[1]], env=env)
    # A display that xvfb-run has only just started may refuse the first
    # connection: start once more if the program ended at once.
    time.sleep(1)
    if program.poll() is not None:
        time.sleep(1)
        program = subprocess.Popen([sys.argv[1]], env=env)
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    try:
        app = find_app(os.path.basename(sys.argv[1]))
        if app is None:
            print("the program never reached the accessibility bus")
            return 1
        if not wait_for(lambda: find(app, "push button", "Start") is not None):
            print("the camera page never appeared")
            return 1
        for name in ("COM1", "COM2", "COM3", "COM4"):
            check(find(app, "radio button", name) is not None, f"radio button {name}")
        check(find(app, "check box", "COM1") is None, "COM1 is not a check box")
        check(find(app, "combo box", "Digital Camera") is not None,
              "the combo box is named by the static text before it")
        check(find(app, "push button", "~Start") is None and
              find(app, "push button", "&Start") is None, "no mnemonic marker in names")
        shared = find(app, "radio button", "Linux, Win 共用フォーマット(C)")
        check(shared is not None and has(shared, pyatspi.STATE_CHECKED),
              "the checked radio button is reported checked")
        check(find(app, "page tab", "Camera select") is not None, "the notebook's major tab")
        start = find(app, "push button", "Start")
        check(start is not None and has(start, pyatspi.STATE_ENABLED), "Start is enabled")

        # An entry selected through AT-SPI is the layer's choice: with no
        # port yet, Start names the chosen camera in its warning.
        tarq = find(app, "list item", "Halvex Tarq")
        check(tarq is not None, "the camera list's entries are list items")
        if tarq is not None and start is not None:
            press(tarq)
            press(start)
            warning = "Halvex Tarq: choose the serial port"
            check(wait_for(lambda: find(app, "label", warning) is not None),
                  "choosing Halvex Tarq through AT-SPI reaches the layer: " + ", ".join(
                      node.name for node in nodes(app) if node.getRoleName() == "label"))
            ok = find(app, "push button", "OK")
            if ok is not None:
                press(ok)
                wait_for(lambda: find(app, "label", warning) is None)

        com2 = find(app, "radio button", "COM2")
        if com2 is not None:
            action = com2.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            check("Press" in names or "press" in names, f"COM2 can be pressed ({names})")
            if "Press" in names or "press" in names:
                action.doAction(names.index("Press" if "Press" in names else "press"))
                check(wait_for(lambda: has(com2, pyatspi.STATE_CHECKED)),
                      "pressing COM2 checks it (the layer decided)")
                com1 = find(app, "radio button", "COM1")
                check(com1 is not None and not has(com1, pyatspi.STATE_CHECKED),
                      "and COM1 is no longer checked")

        # The options tab pressed turns the page: the layer shows its page.
        tab = find(app, "page tab", "Options")
        check(tab is not None, "the options tab")
        if tab is not None:
            press(tab)
            own = find(app, "radio button", "Linux 固有フォーマット(O)")
            check(wait_for(lambda: own is not None and has(own, pyatspi.STATE_SHOWING)),
                  "pressing the options tab shows the options page")

        # The menu bar's Image > Settings... opens the settings dialog, where
        # the template typed as editable text narrows the index (the layer's
        # EN_CHANGE), a toggled check box disables the other one (the
        # layer's BN_CLICKED), and OK closes the dialog.
        image = find(app, "menu", "Image") or find(app, "menu item", "Image")
        check(image is not None, "the menu bar's Image menu")
        if image is not None:
            press(image)
            def settings_item():
                return next((n for n in nodes(app) if n.getRoleName() == "menu item" and
                             n.name.startswith("Settings")), None)
            wait_for(lambda: settings_item() is not None)
            settings = settings_item()
            check(settings is not None, "the Image menu's Settings item")
            if settings is not None:
                press(settings)
                wait_for(lambda: find(app, "text", "ファイル :") is not None)
                template = find(app, "text", "ファイル :")
                index = find(app, "spin button", "Index")
                check(template is not None and index is not None, "the settings dialog's fields")
                if template is not None and index is not None:
                    template.queryEditableText().setTextContents("img%%")
                    check(wait_for(lambda: index.queryValue().maximumValue == 99),
                          "the template set through AT-SPI narrowed the index to 1..99")
                overwrite = find(app, "check box", "ファイルの上書き(V)")
                skip = find(app, "check box", "Indexの自動スキップ(S)")
                if overwrite is not None and skip is not None:
                    press(overwrite)
                    check(wait_for(lambda: has(overwrite, pyatspi.STATE_CHECKED) and
                                   not has(skip, pyatspi.STATE_ENABLED)),
                          "toggling the overwrite box checked it and disabled the skip box")
                ok = find(app, "push button", "OK")
                if ok is not None:
                    press(ok)
                    check(wait_for(lambda: find(app, "text", "ファイル :") is None or not has(
                        find(app, "text", "ファイル :"), pyatspi.STATE_SHOWING)),
                          "OK closed the settings dialog")
    finally:
        program.terminate()
        program.wait(timeout=10)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
