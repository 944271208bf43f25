# SPDX-License-Identifier: GPL-3.0-or-later
# varoz_room(TARGET ROOM [PRIVATE]): the target's headers are included by their room, as
# "ROOM/Header.h" (ROOM a path such as timer/core), and only by those that link the target. The
# room is a link in the build folder to the target's source folder, in an include folder of the
# target's own, so that a header of a library the target does not link cannot be named at all.
function(varoz_room target room)
    set(scope PUBLIC)
    if(ARGV2 STREQUAL "PRIVATE")
        set(scope PRIVATE)
    endif()
    set(root ${PROJECT_BINARY_DIR}/rooms/${target}-${scope})
    cmake_path(GET room PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    if(NOT EXISTS ${root}/${room})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${room} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()
