"""An assistive tool's view of the running window, through AT-SPI.

Finds the application named by argv[1] on the accessibility bus, walks its
tree as a screen reader does (roles, names, the labelled-by relations), then
computes through AT-SPI alone: types the entries with the editable-text
interface, presses "Calcola" with its action, and reads the results back with
the text interface, listening for the text-changed events that announce
them.  A long request then shows the progress dialog, whose bar is read and
which "Annulla" closes.  Exit code 0 when all holds, 1 with every failure
listed otherwise.
"""

import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

Role = Atspi.Role
failures = []


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what)
    if not condition:
        failures.append(what)
    return condition


def pump():
    """Lets the event listeners run."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(predicate, seconds=30):
    """The predicate's first true value within the time, or None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return None


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def descendants(node):
    for child in children(node):
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(node, role, name=None):
    """The first node of that role (and name) below; None also when part of
    the tree went away while it was walked, as a closing dialog's does."""
    try:
        for d in descendants(node):
            if d.get_role() == role and (name is None or d.get_name() == name):
                return d
    except GLib.GError:
        pass
    return None


def application(name):
    desktop = Atspi.get_desktop(0)
    return next((a for a in children(desktop) if a is not None and a.get_name() == name), None)


def press(node, action="Press"):
    with warnings.catch_warnings():  # the binding calls the untranslated name deprecated
        warnings.simplefilter("ignore", DeprecationWarning)
        names = [node.get_action_name(i) for i in range(node.get_n_actions())]
    if not check(action in names, f"'{node.get_name()}' offers {action} (has {names})"):
        return
    node.do_action(names.index(action))


def targets(node, relation):
    found = []
    for r in node.get_relation_set():
        if r.get_relation_type() == relation:
            found += [r.get_target(i) for i in range(r.get_n_targets())]
    return found


# Each box: its accessible name and the caption that labels it.
BOXES = {
    "k": ("Esponente (intero)", "Esponente (intero)="),
    "a": ("Estremo a", "a="),
    "b": ("Estremo b", "b="),
    "n": ("Numero dei passi n", "Numero dei passi n="),
    "left": ("INTEGRALE1, rettangoli inscritti", "INTEGRALE1(Rettangoli inscritti)     ="),
    "right": ("INTEGRALE2, rettangoli circoscritti", "INTEGRALE2(Rettangoli circoscritti)="),
}


def check_window(app):
    frames = [c for c in children(app) if c is not None and c.get_role() == Role.FRAME]
    check(len(frames) == 1, f"one frame among the application's children (found {len(frames)})")
    window = frames[0] if frames else app
    check(window.get_name() == "Quadrivex di x", f"the frame is named by the title ('{window.get_name()}')")
    boxes = {}
    for key, (name, caption) in BOXES.items():
        box = find(window, Role.TEXT, name) or find(window, Role.ENTRY, name)
        if not check(box is not None, f"a text box named '{name}'"):
            continue
        boxes[key] = box
        check(box.get_state_set().contains(Atspi.StateType.EDITABLE), f"'{name}' is editable")
        labels = [t.get_name() for t in targets(box, Atspi.RelationType.LABELLED_BY)]
        check(labels == [caption], f"'{name}' is labelled by '{caption}' (by {labels})")
        label = find(window, Role.LABEL, caption)
        back = [t.get_name() for t in targets(label, Atspi.RelationType.LABEL_FOR)] if label else []
        check(back == [name], f"the caption '{caption}' is the label for '{name}' ({back})")
    for button in ("Calcola", "Esci"):
        check(find(window, Role.PUSH_BUTTON, button) is not None, f"a push button '{button}'")
    return window, boxes


def text_of(node):
    return node.get_text(0, -1)


def enter(boxes, **texts):
    for key, text in texts.items():
        boxes[key].set_text_contents(text)
        check(text_of(boxes[key]) == text, f"box {key} reads '{text}' once set")


# Texts inserted into a box, as (box name, text), in the order announced.
announced = []


def on_text_changed(event):
    if event.type.startswith("object:text-changed:insert"):
        announced.append((event.source.get_name(), event.any_data))


def compute(window, boxes):
    enter(boxes, k="2", a="0", b="2.75", n="100000")
    press(find(window, Role.PUSH_BUTTON, "Calcola"))
    expected = {"left": "6.93218768263827", "right": "6.93239565138827"}
    done = wait_for(lambda: all(text_of(boxes[k]) for k in expected))
    check(done is not None, "both results appear after Calcola")
    for key, value in expected.items():
        name = BOXES[key][0]
        check(text_of(boxes[key]) == value, f"'{name}' reads '{value}' (reads '{text_of(boxes[key])}')")
        check(boxes[key].get_caret_offset() == 0, f"'{name}' has its caret at 0")
        heard = wait_for(lambda: (name, value) in announced, 5)
        check(heard is not None, f"the new text of '{name}' is announced (heard {announced})")
    return expected


def progress(app, window, boxes, shown):
    enter(boxes, n="2000000000")
    press(find(window, Role.PUSH_BUTTON, "Calcola"))
    dialog = wait_for(lambda: find(app, Role.DIALOG))
    if not check(dialog is not None, "a long request shows a dialog"):
        return
    bar = find(dialog, Role.PROGRESS_BAR)
    if check(bar is not None, "the dialog holds a progress bar"):
        check(bar.get_name() == "Calcolo in corso…", f"the bar is named 'Calcolo in corso…' ('{bar.get_name()}')")
        check(bar.get_minimum_value() == 0 and bar.get_maximum_value() > 0, "the bar has a range")
        moved = wait_for(lambda: bar.get_current_value() > 0, 20)
        check(moved is not None, "the bar's value moves on")
    press(find(dialog, Role.PUSH_BUTTON, "Annulla"))
    gone = wait_for(lambda: find(app, Role.DIALOG) is None)
    check(gone is not None, "Annulla closes the dialog")
    for key, value in shown.items():
        check(text_of(boxes[key]) == value, f"after Annulla '{BOXES[key][0]}' still reads '{value}'")


def main():
    # Listening before the application is up: it then learns of the listener
    # when it registers, and no announcement can come before that.
    listener = Atspi.EventListener.new(on_text_changed)
    listener.register("object:text-changed")
    app = wait_for(lambda: application(sys.argv[1]), 60)
    if not check(app is not None, f"application '{sys.argv[1]}' on the accessibility bus"):
        return 1
    window = wait_for(lambda: find(app, Role.FRAME), 30)
    window, boxes = check_window(app)
    if len(boxes) == len(BOXES):
        shown = compute(window, boxes)
        progress(app, window, boxes, shown)
        press(find(window, Role.PUSH_BUTTON, "Esci"))
    listener.deregister("object:text-changed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
