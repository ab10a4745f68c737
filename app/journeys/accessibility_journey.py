"""The camera selection page and Start as a screen reader or an accessibility
test tool meets them: through the desktop's accessibility tree (AT-SPI),
with each control's real role, name and state."""
import sys
import time

import pyatspi


def fail(message):
    print("accessibility journey: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(condition, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.2)
    return None


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    for node in descendants(root):
        try:
            if node.getRoleName() == role and node.name == name:
                return node
        except Exception:
            continue
    return None


def velmora():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "velmora":
            return app
    return None


def has_state(node, state):
    return node.getState().contains(state)


def press(node):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i).lower() in ("press", "click", "toggle"):
            actions.doAction(i)
            return
    fail("%s '%s' offers no press action" % (node.getRoleName(), node.name))


def alerts(root):
    """The messages up, each with its text."""
    return ["%s: %s" % (node.name, ", ".join(child.name for child in descendants(node)
                                            if child.getRoleName() == "label"))
            for node in descendants(root)
            if node.getRoleName() == "alert" and has_state(node, pyatspi.STATE_SHOWING)]


def need(root, role, name):
    node = wait_for(lambda: find(root, role, name))
    if node is None:
        fail("no %s named '%s'" % (role, name))
    return node


app = wait_for(velmora)
if app is None:
    fail("velmora does not appear on the accessibility bus")

# Roles and names as the page shows them.
need(app, "page tab", "Camera select")
# Qt reports a group box (its Grouping role) to AT-SPI as a panel.
if find(app, "grouping", "Serial Port") is None:
    need(app, "panel", "Serial Port")
camera_list = need(app, "combo box", "Digital Camera")
com1 = need(app, "radio button", "COM1")
start = need(app, "push button", "Start")

# The tabbed-dialog look shows no minor tabs: the version page is reached
# through the page-turn buttons, as a screen-reader user reaches it.
need(app, "label", "Page 1 of 2")
press(need(app, "push button", "Next page"))
if not wait_for(lambda: find(app, "label", "Page 2 of 2")):
    fail("'Next page' did not turn to page 2 of 2")
for role, name in (("panel", "Main Program"), ("label", "Module Version :")):
    node = need(app, role, name)
    if not wait_for(lambda: has_state(node, pyatspi.STATE_SHOWING)):
        fail("the version page's %s '%s' is not showing after 'Next page'" % (role, name))
press(need(app, "push button", "Previous page"))
if not wait_for(lambda: has_state(start, pyatspi.STATE_SHOWING)):
    fail("'Previous page' did not turn back to the camera selection page")

# Choose the Zolk camera from the list.
entry = need(camera_list, "list item", "Halvex Zolk")
press(entry)
if not wait_for(lambda: camera_list.name == "Digital Camera" and
                any(has_state(item, pyatspi.STATE_SELECTED)
                    for item in descendants(camera_list) if item.name == "Halvex Zolk")):
    fail("choosing Halvex Zolk did not select it")

press(com1)
if not wait_for(lambda: has_state(com1, pyatspi.STATE_CHECKED)):
    fail("COM1 is not reported checked after pressing it")
for other in ("COM2", "COM3", "COM4"):
    if has_state(need(app, "radio button", other), pyatspi.STATE_CHECKED):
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
count = need(app, "label", "Zolk: 3 pictures taken")
if not wait_for(lambda: has_state(count, pyatspi.STATE_SHOWING)):
    fail("the picture count is not showing after turning to 'Get Image'")
normal = need(app, "push button", "Normal image")
if not wait_for(lambda: has_state(normal, pyatspi.STATE_SHOWING) and
                has_state(normal, pyatspi.STATE_ENABLED)):
    fail("'Normal image' is not showing and enabled on the 'Get Image' page")
print("accessibility journey ok")
