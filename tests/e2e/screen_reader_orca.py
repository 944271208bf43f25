# SPDX-License-Identifier: GPL-3.0-or-later
"""The timer as a user of the Orca screen reader hears it, driven by the keyboard alone: run by
screen_reader_orca.sh, which starts the accessibility bus, Orca and the timer. Reads what Orca
spoke from Orca's own record (its "SPEECH OUTPUT:" lines). Prints "ok: ..." for each check and
ends with exit code 1 at the first that fails, with what Orca said meanwhile.

    screen_reader_orca.py FOLDER WINDOW RECORD SCRATCH

FOLDER is the installation folder, WINDOW the X id of the timer's main window, RECORD Orca's
debug output, SCRATCH a folder for the typing window's text.
"""

import os
import re
import subprocess
import sys
import time

FOLDER, WINDOW, RECORD, SCRATCH = sys.argv[1:5]
# Typed into the settings' password box: refused, as it is not the access password. Six
# digits, none of them a 6: Orca says how many characters the box holds ("6 star characters").
PASSWORD = "482957"
# Typed into another program's window across a reminder, word after word.
TYPED = "hello world and more words typed while the timer calls"
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(\{.*\})?$")


def said():
    """Everything Orca has spoken so far, one utterance an item."""
    with open(RECORD, encoding="utf-8", errors="replace") as record:
        return [m.group(1) for m in map(SPOKEN.search, record) if m]


def since(mark):
    return said()[mark:]


def fail(what, mark=None):
    print("FAIL: " + what, file=sys.stderr)
    if mark is not None:
        print("Orca said meanwhile: %r" % since(mark), file=sys.stderr)
    sys.exit(1)


def check(what, passed, mark=None):
    if not passed:
        fail(what, mark)
    print("ok: " + what)


def plain(text):
    """An utterance or a line as compared: spaces collapsed, without a closing full stop."""
    return " ".join(text.split()).rstrip(".")


def wait_said(what, mark, found, seconds=15):
    """Waits until one utterance since mark passes found(utterance); returns it."""
    end = time.time() + seconds
    while time.time() < end:
        for utterance in since(mark):
            if found(utterance):
                print("ok: %s (%r)" % (what, utterance))
                return utterance
        time.sleep(0.1)
    fail(what, mark)


def wait_saying(what, mark, text, seconds=15):
    return wait_said(what, mark, lambda u: plain(text) in plain(u), seconds)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "150", *keys], check=True)


def type_text(text, delay_ms):
    subprocess.run(["xdotool", "type", "--delay", str(delay_ms), text], check=True)


def activate(window):
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)


def active_window():
    return subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.strip()


def stays_on_top(window):
    state = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True,
                           text=True).stdout
    return "_NET_WM_STATE_ABOVE" in state


def data_lines(name):
    with open(os.path.join(FOLDER, name), "rb") as data:
        return data.read().decode("cp1251").split("\r\n")


def timer_command(*options):
    """The command line for the running timer, at the test's day as the timer has it."""
    environment = dict(os.environ)
    environment.update(LD_PRELOAD="/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                       FAKETIME="@2026-12-15 09:20:00", FAKETIME_DONT_RESET="1")
    environment["ASAN_OPTIONS"] = ":".join(
        filter(None, [environment.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    return subprocess.run([os.path.join(FOLDER, "VAROZ.exe"), *options], env=environment,
                          capture_output=True, text=True)


wait_saying("Orca is on", 0, "Screen reader on", 30)

# Tab round the main window: each control once, with its caption once.
mark = len(said())
activate(WINDOW)
wait_saying("the timer's window comes with the focus on Start", mark, "Start push button")

mark = len(said())
key("Tab")
total = wait_saying("the total is read with its caption", mark, "0:45:00 push button")
check("the caption once", " ".join(since(mark)).count("Общая работа:") == 1, mark)

mark = len(said())
key("Tab")
link = wait_saying("История: is a push button", mark, "История: push button")
check("with no key of its own", "return" not in link.lower(), mark)

mark = len(said())
key("Tab")
wait_saying("the day history is read only text", mark, "История за день read only text")

for name in ["Очистить историю за день", "Настройки"]:
    mark = len(said())
    key("Tab")
    wait_saying("a one-letter button by what it does: " + name, mark, name + " push button")

# The settings: the password box, typed into, never says a character of it.
mark = len(said())
key("space")
wait_saying("the settings open on the password box", mark, "Пароль производителя")
time.sleep(1)
mark = len(said())
type_text(PASSWORD, 200)
time.sleep(2)
check("no digit of the password is spoken as it is typed",
      not any(ch.isdigit() for utterance in since(mark) for ch in utterance), mark)
mark = len(said())
key("Tab")
wait_saying("Tab goes on to the work period", mark, "Рабочее время")
mark = len(said())
key("shift+Tab")
back = wait_saying("and back to the password box", mark, "Пароль производителя")
check("which is read without its characters",
      not any(ch in PASSWORD for utterance in since(mark) for ch in utterance), mark)
# A wrong password: the save is refused without a word, the window closes.
mark = len(said())
key("Tab", "Tab", "Tab")
wait_saying("Tab reaches Сохранить", mark, "Сохранить push button")
mark = len(said())
key("Return")
wait_saying("the window closes, the focus back on O", mark, "Настройки push button")
check("settings unchanged by the refused password", data_lines("mofft.opt")[1] == "0:05:20")

# The all-time history, which fits in its box: every line by the arrow keys.
mark = len(said())
key("shift+Tab", "shift+Tab", "shift+Tab")
wait_saying("back to История:", mark, "История: push button")
mark = len(said())
key("space")
history = [line for line in data_lines("mhfai.his") if line]
wait_saying("the all-time history opens on its first line", mark, history[0])
for line in history[1:]:
    mark = len(said())
    key("Down")
    wait_said("Down reads the next line: " + line, mark, lambda u, l=line: plain(u) == plain(l))
mark = len(said())
key("Up")
wait_said("Up reads the line before", mark, lambda u: plain(u) == plain(history[-2]))
mark = len(said())
key("Escape")
wait_saying("Escape closes it, the focus back on История:", mark, "История: push button")

# A session, and the user typing into another window across its first reminder.
mark = len(said())
key("shift+Tab", "shift+Tab")
wait_saying("Start again", mark, "Start push button")
mark = len(said())
key("space")
started = time.time()
wait_saying("Start pressed: the focus on Stop", mark, "Stop push button")
text_file = os.path.join(SCRATCH, "typed.txt")
elsewhere = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(__file__),
                                                                "typing_window.py"), text_file])
try:
    for _ in range(100):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Elsewhere$"],
                               capture_output=True, text=True).stdout.split()
        if found:
            break
        time.sleep(0.1)
    else:
        fail("no window to type into")
    other = found[0]
    activate(other)
    check("the other window has the keyboard", active_window() == other)
    check("the timer is not yet kept on top", not stays_on_top(WINDOW))
    # The work period of 0:05:20 gives its first reminder 20 seconds into the session; the typing
    # runs from some seconds before it until two seconds after it, a word at a time.
    time.sleep(max(0, started + 15 - time.time()))
    mark = len(said())
    typed = ""
    came = None
    words = TYPED.split()
    while came is None or time.time() < came + 2:
        word = words[len(typed.split()) % len(words)] + " "
        type_text(word, 120)
        typed += word
        if came is None and stays_on_top(WINDOW):
            came = time.time()
        if time.time() > started + 30:
            fail("no reminder within half a minute of the Start", mark)
    print("ok: the reminder came while the user typed: the timer is kept on top")
    with open(text_file, encoding="utf-8") as text:
        check("every key typed went to the other window", text.read() == typed, mark)
    check("which still has the keyboard", active_window() == other, mark)
    check("the session still runs: no Stop was pressed", data_lines("mhf.his")[0] == "1")

    # The user comes to the timer a little later: its focus is where it was, and said.
    time.sleep(1.5)
    mark = len(said())
    activate(WINDOW)
    wait_saying("the timer's window comes back with the focus on Stop", mark, "Stop push button")
finally:
    elsewhere.terminate()
    elsewhere.wait()

# Stopped from the command line: told as a notice, wherever the focus is.
mark = len(said())
key("Tab", "Tab", "Tab", "Tab")
wait_saying("Tab to C", mark, "Очистить историю за день push button")
mark = len(said())
stopped = timer_command("--stop")
check("--stop answers", stopped.returncode == 0)
wait_saying("the Stop and the new total are told", mark, "Сеанса нет. Общая работа: 0:45:")
check("and the Stop is recorded", data_lines("mhf.his")[0] == "2")

check("the password was never spoken",
      not any(PASSWORD in u or (len(u.strip()) == 1 and u.strip() in PASSWORD) for u in said()))
