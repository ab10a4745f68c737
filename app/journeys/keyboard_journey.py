"""velmora used with the keyboard alone, as xdotool presses its keys on a
real X screen with a window manager: the camera chosen, COM1 reached with
the arrows, Start, a picture, the thumbnails, all of them saved through
File Setting with a log, the version page through the page-turn button,
Options by its mnemonic and back, End. The accessibility tree is only read,
to see that a page is showing."""
import time

from desktop_journey import (JAPANESE, active_name, check_saved, fail, folder_for_pictures, frame,
                             need_active, run, setting, shot, showing, velmora_ended, wait_for,
                             windows)


def key(*keys):
    for k in keys:
        run("xdotool", "key", k)
        time.sleep(0.3)


def press_until(done, *keys, tries=4, seconds=6):
    """Presses the keys again while nothing happens, as a person would
    while the camera's pages are still coming."""
    for _ in range(tries):
        key(*keys)
        if wait_for(done, seconds):
            return True
    return False


def type_text(text):
    run("xdotool", "type", "--delay", "20", text)
    time.sleep(0.3)


if not wait_for(lambda: windows("Velmora")):
    fail("velmora's main window never appeared")
need_active("Velmora")
time.sleep(1)

# The focus starts on Start. Back to the camera list (the port group is one
# stop), the first camera, then COM1 through the arrows: COM2, back to COM1.
key("shift+Tab", "shift+Tab", "Down", "Tab", "Down", "Up", "Tab")
shot("camera-chosen")
key("Return")  # the default button, Start
if not wait_for(lambda: setting("Last", "Port") == "int32 1"):
    fail("Start did not take COM1 (velmora.ini Last/Port: %s)" % setting("Last", "Port"))
if setting("Last", "Library") != '"Halvex Zolk"':
    fail("Start did not take the first camera (Last/Library: %s)" % setting("Last", "Library"))

# The camera's page by its tab's mnemonic, picture 1 by "Normal image".
if not press_until(lambda: windows("No. 1"), "alt+i", "alt+n"):
    fail("Alt+I, Alt+N brought no picture window")
need_active("No. 1")
time.sleep(2)
shot("picture")
key("ctrl+c")
if not wait_for(lambda: not windows("No. 1")):
    fail("Ctrl+C did not close the picture window")
need_active("Velmora")

# Thumbnails of all, all selected, saved through File Setting.
shot("camera-page")
key("alt+t")
thumbnails = wait_for(lambda: active_name().startswith("Velmora Thumbnails"))
if not thumbnails:
    fail("Alt+T brought no thumbnail window (active: '%s')" % active_name())
thumbnails = active_name()
time.sleep(3)
key("ctrl+slash")
shot("thumbnails-selected")

# Esc closes File Setting and nothing is saved; the next time the folder is
# typed, the log box is reached by Tab and checked with the space bar, and
# Return presses OK.
key("ctrl+s")
need_active("File Setting")
key("Escape")
if not wait_for(lambda: not windows("File Setting"), 5):
    fail("Esc did not close File Setting")
need_active(thumbnails)
folder = folder_for_pictures()
key("ctrl+s")
need_active("File Setting")
key("ctrl+a")
type_text(folder)
key(*["Tab"] * 7, "space")
shot("file-setting")
key("Return")
check_saved(folder, 3)
need_active(thumbnails)
key("ctrl+c")
if not wait_for(lambda: not windows(thumbnails)):
    fail("Ctrl+C did not close the thumbnail window")
need_active("Velmora")

# A page turned by a key leaves the keyboard on the tabs: Tab goes on to
# the page-turn button, whose space bar turns to the version page.
key("alt+c", "Tab", "space")
main = frame("Velmora")
if main is None or not wait_for(lambda: showing(main, "label", "Page 2 of 2"), 5):
    fail("Tab from the tabs and the space bar did not turn to the version page")
shot("version-page")

# Options by Alt+O from the camera selection page (no control there has O),
# back by Ctrl+PgUp, and End from the camera selection page.
key("alt+c", "alt+o")
shot("options")
key("ctrl+Prior", "alt+c")
shot("back")
key("alt+e")
if not wait_for(velmora_ended, 15):
    fail("End did not end velmora")
print("keyboard journey ok (%s)" % ("Japanese" if JAPANESE else "English"))
