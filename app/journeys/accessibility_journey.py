"""The camera selection page and Start as a screen reader or an accessibility
test tool meets them: through the desktop's accessibility tree (AT-SPI),
with each control's real role, name and state."""
import pyatspi

from desktop_journey import descendants, fail, find, has_state, press, velmora, wait_for


def alerts(root):
    """The messages up, each with its text."""
    return ["%s: %s" % (node.name, ", ".join(child.name for child in descendants(node)
                                            if child.getRoleName() == "label"))
            for node in descendants(root)
            if node.getRoleName() == "alert" and has_state(node, pyatspi.STATE_SHOWING)]


def present(root, role, name):
    """A node in the tree, showing or not."""
    node = wait_for(lambda: find(root, role, name))
    if node is None:
        fail("no %s named '%s'" % (role, name))
    return node


app = wait_for(velmora)
if app is None:
    fail("velmora does not appear on the accessibility bus")

# Roles and names as the page shows them.
present(app, "page tab", "Camera select")
# Qt reports a group box (its Grouping role) to AT-SPI as a panel.
if find(app, "grouping", "Serial Port") is None:
    present(app, "panel", "Serial Port")
camera_list = present(app, "combo box", "Digital Camera")
com1 = present(app, "radio button", "COM1")
start = present(app, "push button", "Start")

# The tabbed-dialog look shows no minor tabs: the version page is reached
# through the page-turn buttons, as a screen-reader user reaches it.
present(app, "label", "Page 1 of 2")
press(present(app, "push button", "Next page"))
if not wait_for(lambda: find(app, "label", "Page 2 of 2")):
    fail("'Next page' did not turn to page 2 of 2")
for role, name in (("panel", "Main Program"), ("label", "Module Version :")):
    node = present(app, role, name)
    if not wait_for(lambda: has_state(node, pyatspi.STATE_SHOWING)):
        fail("the version page's %s '%s' is not showing after 'Next page'" % (role, name))
press(present(app, "push button", "Previous page"))
if not wait_for(lambda: has_state(start, pyatspi.STATE_SHOWING)):
    fail("'Previous page' did not turn back to the camera selection page")

# Choose the Zolk camera from the list.
entry = present(camera_list, "list item", "Halvex Zolk")
press(entry)
# (Qt's AT-SPI bridge then reports the combo box's value as its name, so the
# name is not checked here.)
if not wait_for(lambda: any(has_state(item, pyatspi.STATE_SELECTED)
                            for item in descendants(camera_list) if item.name == "Halvex Zolk")):
    fail("choosing Halvex Zolk did not select it")

press(com1)
if not wait_for(lambda: has_state(com1, pyatspi.STATE_CHECKED)):
    fail("COM1 is not reported checked after pressing it")
for other in ("COM2", "COM3", "COM4"):
    if has_state(present(app, "radio button", other), pyatspi.STATE_CHECKED):
        fail(other + " is checked beside COM1")


press(start)
if not wait_for(lambda: find(app, "page tab", "Get Image") or alerts(app)) or alerts(app):
    fail("after Start no page tab named 'Get Image'; the tabs: %s; messages up: %s" % (
        ", ".join(repr(node.name) for node in descendants(app) if node.getRoleName() == "page tab"),
        alerts(app)))
if has_state(start, pyatspi.STATE_ENABLED):
    fail("Start stays enabled while the camera is in use")

# The camera's page: the simulator holds three pictures.
press(find(app, "page tab", "Get Image"))
count = present(app, "label", "Zolk: 3 pictures taken")
if not wait_for(lambda: has_state(count, pyatspi.STATE_SHOWING)):
    fail("the picture count is not showing after turning to 'Get Image'")
normal = present(app, "push button", "Normal image")
if not wait_for(lambda: has_state(normal, pyatspi.STATE_SHOWING) and
                has_state(normal, pyatspi.STATE_ENABLED)):
    fail("'Normal image' is not showing and enabled on the 'Get Image' page")
print("accessibility journey ok")
