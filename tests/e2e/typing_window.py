# SPDX-License-Identifier: GPL-3.0-or-later
"""Another program's window with a text box, for the user to type into while the timer works:
run by screen_reader_orca.sh. Whatever its box holds is written to TEXT at each change.

    typing_window.py TEXT
"""

import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

TEXT = sys.argv[1]


def keep(entry):
    with open(TEXT, "w", encoding="utf-8") as text:
        text.write(entry.get_text())


window = Gtk.Window(title="Elsewhere")
entry = Gtk.Entry()
entry.connect("changed", keep)
window.add(entry)
window.set_default_size(300, 40)
window.move(400, 300)
window.connect("destroy", Gtk.main_quit)
window.show_all()
keep(entry)
Gtk.main()
