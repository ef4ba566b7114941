"""An assistive tool's view of the running window, through AT-SPI.

Finds the application named by argv[1] (quadrivex or quadrivex-esplora) on
the accessibility bus, walks its
tree as a screen reader does (roles, names, the labelled-by relations), then
computes through AT-SPI alone: types the entries with the editable-text
interface, presses "Calcola" with its action, and reads the results back with
the text interface, listening for the text-changed events that announce
them.  A long request then shows the progress dialog, whose bar is read and
which "Annulla" closes.  Of the explorer: every control's role and name,
then a request typed into it and read back from the numbers panel.  Exit
code 0 when all holds, 1 with every failure listed otherwise.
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


def on_name_changed(event):
    """A label's new text, which is its name."""
    announced.append(("", event.source.get_name()))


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


# The explorer's controls a user reaches, as (role, accessible name).
EXPLORER_CONTROLS = [
    (Role.TEXT, "Esponente k (intero)"),
    (Role.TEXT, "Estremo a"),
    (Role.TEXT, "Estremo b"),
    (Role.SPIN_BUTTON, "Numero dei passi n"),
    (Role.SLIDER, "Numero dei passi n, scala logaritmica"),
    (Role.CHECK_BOX, "Mostra tutte le cifre"),
    (Role.PUSH_BUTTON, "Riproduci o metti in pausa l'animazione"),
    (Role.PUSH_BUTTON, "Un passo dell'animazione: raddoppia n"),
    (Role.SPIN_BUTTON, "Limite dell'animazione"),
    (Role.PUSH_BUTTON, "Torna all'intero intervallo"),
    (Role.PAGE_TAB, "Regole"),
    (Role.PAGE_TAB, "Convergenza"),
    (Role.IMAGE, "Immagine delle regole scelte"),
    (Role.TABLE, "Valori ed errori delle regole scelte"),
] + [(Role.CHECK_BOX, "Regola " + rule) for rule in
     ("sinistra", "destra", "inferiore", "superiore", "medio", "trapezi", "parabole")]

# Roles a user acts on: each must carry a name a screen reader can speak.
INTERACTIVE = {Role.TEXT, Role.ENTRY, Role.SPIN_BUTTON, Role.SLIDER, Role.CHECK_BOX, Role.PUSH_BUTTON,
               Role.PAGE_TAB, Role.TABLE, Role.IMAGE}


def check_explorer_window(app):
    window = find(app, Role.FRAME)
    check(window.get_name() == "Quadrivex esplora", f"the frame is named by the title ('{window.get_name()}')")
    found = {}
    for role, name in EXPLORER_CONTROLS:
        node = find(window, role, name)
        if check(node is not None, f"a {role.value_nick} named '{name}'"):
            found[name] = node
    try:
        unnamed = [d.get_role().value_nick for d in descendants(window)
                   if d.get_role() in INTERACTIVE and d.get_state_set().contains(Atspi.StateType.SHOWING)
                   and not d.get_name()]
    except GLib.GError:
        unnamed = ["(the tree changed while it was walked)"]
    check(not unnamed, f"every control on show has a name (unnamed: {unnamed})")
    return window, found


def cell(table, row, column):
    node = table.get_accessible_at(row, column)
    return node.get_name() if node else None


def integral_text(window):
    """The exact integral's label as a screen reader reads it: its name,
    which is its text."""
    try:
        return next((d.get_name() for d in descendants(window)
                     if d.get_role() == Role.LABEL and d.get_name().startswith("Integrale esatto")), None)
    except GLib.GError:
        return None


def explore(window, found):
    for name, text in (("Esponente k (intero)", "3"), ("Estremo a", "0"), ("Estremo b", "2")):
        found[name].set_text_contents(text)
        check(text_of(found[name]) == text, f"'{name}' reads '{text}' once set")
    spin = found["Numero dei passi n"]
    spin.set_current_value(4)
    check(spin.get_current_value() == 4, f"n reads 4 once set ({spin.get_current_value()})")
    table = found["Valori ed errori delle regole scelte"]
    # x^3 on [0, 2] in 4 steps: the left ends 9/4, the right ends 25/4, the
    # integral 4 (the window starts on x^2 over [0, 1], so none of them is
    # on show before).
    shown = wait_for(lambda: cell(table, 0, 1) == "2.25" and cell(table, 1, 1) == "6.25")
    check(shown is not None, f"the table reads 2.25 and 6.25 ({cell(table, 0, 1)}, {cell(table, 1, 1)})")
    check(cell(table, 0, 0) == "estremi sinistri (rettangoli inscritti)", f"row 1 names its rule ({cell(table, 0, 0)})")
    expected = "Integrale esatto = 4"
    check(wait_for(lambda: integral_text(window) == expected, 5) is not None,
          f"the integral reads '{expected}' ('{integral_text(window)}')")
    heard = wait_for(lambda: any(text == expected for _, text in announced), 5)
    check(heard is not None, f"the new integral is announced (heard {announced[-5:]})")


def quit_explorer(window):
    item = find(window, Role.MENU_ITEM, "Esci")
    if check(item is not None, "a menu item 'Esci'"):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            names = [item.get_action_name(i) for i in range(item.get_n_actions())]
        if check(bool(names), f"'Esci' offers an action ({names})"):
            item.do_action(0)


def window_program(app):
    window = wait_for(lambda: find(app, Role.FRAME), 30)
    window, boxes = check_window(app)
    if len(boxes) == len(BOXES):
        shown = compute(window, boxes)
        progress(app, window, boxes, shown)
        press(find(window, Role.PUSH_BUTTON, "Esci"))


def explorer_program(app):
    if not check(wait_for(lambda: find(app, Role.FRAME), 30) is not None, "the explorer shows a frame"):
        return
    window, found = check_explorer_window(app)
    if all(name in found for name in ("Esponente k (intero)", "Estremo a", "Estremo b", "Numero dei passi n",
                                      "Valori ed errori delle regole scelte")):
        explore(window, found)
    quit_explorer(window)


# What is checked of each program, by its name on the bus.
PROGRAMS = {"quadrivex": window_program, "quadrivex-esplora": explorer_program}


def main():
    # Listening before the application is up: it then learns of the listener
    # when it registers, and no announcement can come before that.
    listener = Atspi.EventListener.new(on_text_changed)
    listener.register("object:text-changed")
    names = Atspi.EventListener.new(on_name_changed)
    names.register("object:property-change:accessible-name")
    # Asking the desktop starts the registry, which then holds the listener
    # for the program to learn of; the shell starts the program after this.
    Atspi.get_desktop(0).get_child_count()
    pump()
    if len(sys.argv) > 2:
        open(sys.argv[2], "w").close()
    app = wait_for(lambda: application(sys.argv[1]), 60)
    if not check(app is not None, f"application '{sys.argv[1]}' on the accessibility bus"):
        return 1
    PROGRAMS[sys.argv[1]](app)
    listener.deregister("object:text-changed")
    names.deregister("object:property-change:accessible-name")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
