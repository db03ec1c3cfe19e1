# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Install step for the desktop entry: writes countdown.desktop under the
# application's id, with Exec naming the installed executable by its absolute
# path, so that the entry starts it even when the bin folder is not on PATH.
# Runs inside cmake_install.cmake, which sets CMAKE_INSTALL_PREFIX (and
# honours DESTDIR). Expects COUNTDOWN_DESKTOP_SOURCE, COUNTDOWN_APP_ID,
# COUNTDOWN_BINDIR and COUNTDOWN_DATADIR.

function(countdown_install_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

countdown_install_path(bindir "${COUNTDOWN_BINDIR}")
countdown_install_path(datadir "${COUNTDOWN_DATADIR}")
set(exe "${bindir}/countdown")

# A desktop entry's values hold no control characters.
set(codes "")
foreach(code RANGE 1 31)
  list(APPEND codes ${code})
endforeach()
string(ASCII ${codes} 127 control)
if(exe MATCHES "[${control}]")
  message(FATAL_ERROR "The install path holds a control character; a desktop entry cannot name it: ${exe}")
endif()

# Exec's quoting: a path of plain characters stands as it is; any other is
# quoted, with \ " ` $ escaped inside the quotes, and then every \ doubled as
# the entry's string values ask. A literal % is written %%.
if(exe MATCHES "^[A-Za-z0-9/._+-]+$")
  set(exec "${exe}")
else()
  string(REPLACE "\\" "\\\\" exec "${exe}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "\"${exec}\"")
  string(REPLACE "%" "%%" exec "${exec}")
endif()

file(READ "${COUNTDOWN_DESKTOP_SOURCE}" entry)
string(REPLACE "\nExec=countdown\n" "\nExec=${exec}\n" written "${entry}")
if(written STREQUAL entry)
  message(FATAL_ERROR "${COUNTDOWN_DESKTOP_SOURCE} has no line Exec=countdown to rewrite")
endif()

set(target "${datadir}/applications/${COUNTDOWN_APP_ID}.desktop")
message(STATUS "Installing: $ENV{DESTDIR}${target}")
file(WRITE "$ENV{DESTDIR}${target}" "${written}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
