# SPDX-License-Identifier: GPL-3.0-or-later
# Where an installation lives and what it is made of, so that scripts/install, scripts/uninstall
# and scripts/run agree. Sourced by them.

data_home=${XDG_DATA_HOME:-$HOME/.local/share}
config_home=${XDG_CONFIG_HOME:-$HOME/.config}
state_home=${XDG_STATE_HOME:-$HOME/.local/state}
drive_c=${VAROZ_DRIVE_C:-$data_home/ZUL/drive_c}
folder="$drive_c/Program Files/ZUL/VAROZ"
launcher="$HOME/.local/bin/varoz"
log_file="$state_home/varoz/varoz.log"
timer_entry=io.zul.VAROZ
autostart_entry="$config_home/autostart/$timer_entry.desktop"

# The programs: the file in the tree that `cmake --install` lays out, then the program's name in
# the installation folder.
varoz_programs=(
    "bin/varoz VAROZ.exe"
    "bin/varoz-report varoz-report"
    "libexec/varoz/Quorp Quorp.exe"
)

# The desktop entries by id. Each starts the program its TryExec names in that tree; its icons
# and metainfo are named by the same id.
varoz_desktop_entries=(
    io.zul.VAROZ
    io.zul.VAROZ.Report
)

# The sounds' files, from the one list of them, which the build takes too.
mapfile -t varoz_sounds < <(
    awk '!/^#/ && NF { print $2 }' "$(dirname "${BASH_SOURCE[0]}")/../data/sounds/sounds.list"
)

# The user's work: kept by a reinstall, and by scripts/uninstall unless --purge.
varoz_data_files=(mhf.his mhfai.his mofft.opt)

# The icon name of installations before the icons were named by the application id.
varoz_old_icon=varoz

# varoz_running_timers: the process ids of this user's timers started from the installation
# folder, also those still running a program that a reinstall has since replaced.
varoz_running_timers() {
    local process exe
    for process in /proc/[0-9]*; do
        exe=$(readlink "$process/exe" 2>/dev/null) || continue
        case "$exe" in
        "$folder/VAROZ.exe" | "$folder/VAROZ.exe (deleted)") echo "${process#/proc/}" ;;
        esac
    done
}

# desktop_exec_argument TEXT: TEXT as one argument of a desktop entry's Exec key. Inside double
# quotes the Exec rules escape " ` $ and \ with a backslash, and % is doubled; then the value's
# own string rules double every backslash once more.
desktop_exec_argument() {
    local text=$1
    text=${text//\\/\\\\}
    text=${text//\"/\\\"}
    text=${text//\`/\\\`}
    text=${text//\$/\\\$}
    text=${text//%/%%}
    text="\"$text\""
    printf '%s' "${text//\\/\\\\}"
}

# desktop_string TEXT: TEXT as a desktop entry's string value (TryExec, Path).
desktop_string() { printf '%s' "${1//\\/\\\\}"; }

# shell_quote TEXT: TEXT in single quotes for a shell script.
shell_quote() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
