# SPDX-License-Identifier: GPL-3.0-or-later
"""The timer as a screen reader meets it while "U" waits for the uninstaller, through the
desktop's accessibility bus with pyatspi: run by uninstall_screen_reader.sh, which starts the bus
and the timer with a session running. Prints "ok: ..." for each check and ends with exit code 1 at
the first that fails.

    uninstall_screen_reader.py WINDOW

WINDOW is the X id of the main window. The keyboard puts the focus on "U" and presses it; while
the uninstaller asks, the timer's windows are read within a short timeout for every call (a
blocked timer answers none), and the press of Stop through the bus does nothing; after
"< НЕТ" the bus is told the focus is on "U" again.
"""

import subprocess
import sys

import pyatspi
from gi.repository import GLib

from atspi_checks import (
    check,
    descendants,
    fail,
    fresh,
    named,
    pump,
    timer_application,
    wait_for,
)

WINDOW = sys.argv[1]
# A call to the timer that takes longer fails: the timer that answers does so at once.
pyatspi.setTimeout(3000, 3000)


def has_state(accessible, state):
    return fresh(accessible).getState().contains(state)


def focused_part(window):
    for part in descendants(window):
        if has_state(part, pyatspi.STATE_FOCUSED):
            return part
    return None


def xdotool(*arguments):
    return subprocess.run(
        ["xdotool", *arguments], capture_output=True, text=True, check=False
    ).stdout.strip()


def key(name):
    xdotool("key", "--clearmodifiers", name)
    pump(0.3)


def uninstaller_window():
    return xdotool("search", "--onlyvisible", "--name", "Удаление ZULTimer").split("\n")[0]


heard = []
pyatspi.Registry.registerEventListener(heard.append, "object:state-changed:focused")
pyatspi.Registry.registerEventListener(heard.append, "focus:")

app = wait_for("the timer's application on the accessibility bus", timer_application)
main = wait_for(
    "its main window",
    lambda: next((w for w in app if w is not None and fresh(w).name == "VAROZ"), None),
)
stop = wait_for("Stop, as a session runs", lambda: named(main, "push button", "Stop"))

# The keyboard alone: Tab round the controls once; "U" is the last before Stop comes again.
xdotool("windowactivate", "--sync", WINDOW)
pump(0.5)
order = []
for _ in range(12):
    key("Tab")
    part = focused_part(main)
    if part is None:
        continue
    if order and part == order[0]:
        break
    order.append(part)
check(f"Tab goes round {len(order)} controls, Stop among them", stop in order)
uninstall = order[order.index(stop) - 1]
for _ in range(12):
    if focused_part(main) == uninstall:
        break
    key("Tab")
check(f"Tab reaches the last control before Stop ({uninstall.name!r})", focused_part(main) == uninstall)
before_name = uninstall.name
key("space")
quorp = wait_for("the uninstaller's dialog", uninstaller_window)
pump(1)

# While the uninstaller asks: the timer answers the bus.
try:
    check("the main window answers with its name", fresh(main).name == "VAROZ")
    parts = [part for part in descendants(main) if has_state(part, pyatspi.STATE_SHOWING)]
    check(f"and its {len(parts)} controls with theirs", all(part.name for part in parts))
    check("Stop is there to read", fresh(stop).name == "Stop")
    action = stop.queryAction()
    names = [action.getName(index) for index in range(action.nActions)]
    action.doAction(names.index("Press"))
    pump(1)
    check("Stop pressed through the bus leaves it there", named(main, "push button", "Stop"))
except GLib.Error as error:
    fail(f"the timer did not answer the bus while the uninstaller asks: {error}")

heard.clear()
xdotool("windowactivate", "--sync", quorp)
xdotool("mousemove", "--window", quorp, "136", "76", "click", "1")  # < НЕТ


def focus_told():
    for event in heard:
        if event.source is not None and event.source == uninstall and (
            event.type.startswith("focus") or event.detail1 == 1
        ):
            return event
    return None


told = wait_for("the focus on the control that had it, told after \"< НЕТ\"", focus_told)
check(f"after \"< НЕТ\" the bus is told the focus is on {before_name!r} ({told.type})", told)
check("which has the focus", has_state(uninstall, pyatspi.STATE_FOCUSED))
check("and the session still runs: Stop is there", named(main, "push button", "Stop"))
