"""velmora used through the desktop's accessibility interface alone
(AT-SPI, as a screen reader or a voice-control tool acts), on a real X
screen with a window manager: every kind of control is acted on through
its AT-SPI action, value or editable text, and what the program then does
shows that the change reached it exactly as the same change by hand."""
import time

import pyatspi

from desktop_journey import (JAPANESE, check_saved, descendants, descendants_of_app, fail, find,
                             folder_for_pictures, frame, has_state, need, press, setting, shot,
                             velmora, velmora_ended, wait_for)

NAMES = {
    "normal": "通常イメージ(N)" if JAPANESE else "Normal image",
    "thumbnails": "小イメージ(T)" if JAPANESE else "Thumbnails",
    "directory": "ディレクトリ" if JAPANESE else "Directory",
    "log": "ログ(velmora.log)作成(L)" if JAPANESE else "Write log (velmora.log)",
    "own format": "Linux 固有フォーマット(O)" if JAPANESE else "Linux own format",
}


def choose_menu_item(window, *path):
    """The menu bar's items along `path`, each pressed in turn."""
    node = window
    for name in path:
        item = wait_for(lambda: find(node, "menu", name) or find(node, "menu item", name), 10)
        if item is None:
            fail("no menu item '%s' in '%s'" % (name, " > ".join(path)))
        press(item)
        node = item


app = wait_for(velmora)
if app is None:
    fail("velmora does not appear on the accessibility bus")
main = frame("Velmora")
if main is None:
    fail("no main window on the accessibility bus: %s" % [
        (window.getRoleName(), window.name) for window in descendants_of_app()])

# The camera from the list (combo box), COM1 (radio button), Start (push button).
camera_list = need(main, "combo box", "Digital Camera")
press(need(camera_list, "list item", "Halvex Zolk"))
press(need(main, "radio button", "COM1"))
press(need(main, "push button", "Start"))
if not wait_for(lambda: setting("Last", "Port") == "int32 1"):
    fail("Start did not take COM1 (velmora.ini Last/Port: %s)" % setting("Last", "Port"))
if setting("Last", "Library") != '"Halvex Zolk"':
    fail("Start did not take the chosen camera (Last/Library: %s)" % setting("Last", "Library"))

# The camera's tab pressed turns the page (page tab); picture 2 set in the
# spin button (its value) is the picture "Normal image" brings.
press(need(main, "page tab", "Get Image"))
normal = need(main, "push button", NAMES["normal"])
spins = [node for node in descendants(main)
         if node.getRoleName() == "spin button" and has_state(node, pyatspi.STATE_SHOWING)]
if not spins:
    fail("no spin button showing on the camera's page")
spins[0].queryValue().currentValue = 2
time.sleep(0.5)
shot("camera-page")
press(normal)
if frame("No. 2") is None:
    fail("'Normal image' with 2 in the spin button brought no window 'No. 2'")
time.sleep(2)
shot("picture")

# Thumbnails of all; all selected and saved through the menu bar (menus).
press(need(main, "push button", NAMES["thumbnails"]))
thumbnails = frame("Velmora Thumbnails : No. 1-3")
if thumbnails is None:
    fail("'Thumbnails' brought no thumbnail window of pictures 1 to 3")
time.sleep(3)
choose_menu_item(thumbnails, "Image", "Select", "All select")
choose_menu_item(thumbnails, "Image", "Save", "Selected")

# File Setting: the folder set as editable text (entry field), the log box
# toggled (check box), OK: the pictures go where the dialog said, logged.
dialog = frame("File Setting")
if dialog is None:
    fail("saving the selection brought no File Setting dialog")
folder = folder_for_pictures()
need(dialog, "text", NAMES["directory"]).queryEditableText().setTextContents(folder)
log_box = need(dialog, "check box", NAMES["log"])
press(log_box)
if not wait_for(lambda: has_state(log_box, pyatspi.STATE_CHECKED), 5):
    fail("the log box is not checked after its toggle")
shot("file-setting")
press(need(dialog, "push button", "OK"))
check_saved(folder, 3)
choose_menu_item(thumbnails, "Image", "Close")

# Options: its tab, the own format (radio button); back to the camera
# selection tab and End.
press(need(main, "page tab", "Options"))
press(need(main, "radio button", NAMES["own format"]))
shot("options")
press(need(main, "page tab", "Camera select"))
press(need(main, "push button", "End"))
if not wait_for(velmora_ended, 15):
    fail("End did not end velmora")
if setting("Option", "0x0001") != "int32 1":
    fail("the own format chosen through AT-SPI was not stored (Option/0x0001: %s)" %
         setting("Option", "0x0001"))
print("assistive journey ok (%s)" % ("Japanese" if JAPANESE else "English"))
