# SPDX-License-Identifier: GPL-3.0-or-later
"""The running timer as a screen reader reads it, through the desktop's accessibility bus with
pyatspi, the library screen readers' scripts use: run by screen_reader.sh, which starts the bus
and the timer. Prints "ok: ..." for each check and ends with exit code 1 at the first that fails.

    screen_reader.py FOLDER WINDOW ARTEFACTS

FOLDER is the installation folder (the data files are read from it), WINDOW the X id of the
main window, ARTEFACTS where the screenshot with the keyboard focus on "История:" goes.
"""

import os
import subprocess
import sys
import time

import pyatspi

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

FOLDER, WINDOW, ARTEFACTS = sys.argv[1:4]


def lines_of(name):
    """A data file's lines as the timer shows them: Windows-1251, lines joined by '\\n'."""
    with open(os.path.join(FOLDER, name), "rb") as data:
        return data.read().decode("cp1251").replace("\r\n", "\n")


def shown(accessible):
    return fresh(accessible).getState().contains(pyatspi.STATE_SHOWING)


def frame_named(app, name):
    for window in app:
        if window is not None and fresh(window).name == name and shown(window):
            return window
    return None


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, -1)


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(index) for index in range(action.nActions)]
    check(f"{accessible.name!r} offers Press among {names}", "Press" in names)
    action.doAction(names.index("Press"))


def focused(accessible):
    return fresh(accessible).getState().contains(pyatspi.STATE_FOCUSED)


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)
    pump(0.3)


heard = []
pyatspi.Registry.registerEventListener(heard.append, "object:text-changed:insert")
pyatspi.Registry.registerEventListener(heard.append, "object:property-change:accessible-name")

app = wait_for("the timer's application on the accessibility bus", timer_application)
main = frame_named(app, "VAROZ")
check("the main window is a frame named VAROZ", main is not None and main.getRoleName() == "frame")


def caption():
    return subprocess.run(
        ["xdotool", "getwindowname", WINDOW], capture_output=True, text=True, check=True
    ).stdout.strip()


# The window opens with the version as its caption; the first tick, a second later at most,
# puts the clock there.
wait_for("its caption ticking", lambda: caption().startswith("ZUL VAROZ"))
print("ok: while its caption ticks")
check("and it says what it is", main.description != "")

parts = [part for part in descendants(main) if shown(part)]
nameless = [part.getRoleName() for part in parts if not part.name]
check(f"every control of the main window is named ({len(parts)} parts)", not nameless)
for part in parts:
    print(f"    {part.getRoleName()}: {part.name}")

day_history = named(main, "text", "История за день")
check("the day history is text", day_history is not None)
check("its text is the lines of mhf.his", text_of(day_history) == lines_of("mhf.his"))
lamp = named(main, "label", "Сеанса нет")
check("the lamp says no session runs", lamp is not None)
pump(1)

press(named(main, "push button", "Start"))
check(
    "Start pressed through its action: the lamp says a session runs",
    wait_for("the lamp's name to change", lambda: fresh(lamp).name == "Сеанс идёт"),
)
check(
    "and the bus heard the lamp's change",
    any(
        event.type.endswith("accessible-name") and event.source == lamp for event in heard
    ),
)
stop = wait_for("Stop to show", lambda: named(main, "push button", "Stop"))
time.sleep(1.2)
sessions = int(lines_of("mhf.his").split("\n")[0])
heard.clear()
press(stop)
wait_for(
    "the day history to be saved",
    lambda: lines_of("mhf.his").split("\n")[0] == str(sessions + 1),
)
total = lines_of("mhf.his").split("\n")[sessions + 1]
insertions = wait_for(
    "a text change of the day history after Stop",
    lambda: [
        event.any_data
        for event in heard
        if event.type.startswith("object:text-changed:insert") and event.source == day_history
    ],
)
check(f"Stop is heard as the new line {total!r} ({insertions})", total + "\n" in insertions)
check("the day history reads as mhf.his again", text_of(day_history) == lines_of("mhf.his"))
check(
    "the total is read with its caption",
    named(main, "push button", "Общая работа: " + total) is not None,
)

# The keyboard alone: Tab to "История:", Space opens the all-time history.
subprocess.run(["xdotool", "windowactivate", "--sync", WINDOW], check=True)
pump(0.5)
link = named(main, "push button", "История:")
check("История: is a button", link is not None)
for _ in range(12):
    if focused(link):
        break
    key("Tab")
check("Tab reaches История:", focused(link))
subprocess.run(
    ["import", "-window", WINDOW, os.path.join(ARTEFACTS, "keyboard-focus-history.png")],
    check=False,
)
key("space")
history = wait_for(
    "the all-time history window", lambda: frame_named(app, "История за всё время")
)
check("Space on История: opens the all-time history", history is not None)
all_time = wait_for("its text", lambda: named(history, "text", "История за всё время"))
check("the all-time history reads as mhfai.his", text_of(all_time) == lines_of("mhfai.his"))
check("and has the keyboard focus", wait_for("the focus in it", lambda: focused(all_time)))
key("Escape")
check("Escape closes it", wait_for("it to close", lambda: not shown(history)))
