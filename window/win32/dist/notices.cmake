# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# countdown_write_notices(OUT): writes OUT, the licences of the libraries
# the static Windows program carries inside it, for the zip and the MSI:
#   the mingw-w64 runtime (start-up code, C runtime glue, import libraries)
#   winpthreads (the posix thread model's threads, mutexes, conditions)
#   libstdc++ and libgcc (GPL 3 with the GCC Runtime Library Exception)
# Each library is found where this build's compiler links it from
# (-print-file-name), its Debian package asked of dpkg, and that package's
# /usr/share/doc/PACKAGE/copyright copied in whole under a header naming
# the package and its version; packages whose copyright files are the same
# text share one copy. Configure fails when a library or its package is not
# found: the program must not ship without its notices.
#   countdown_write_notices(${dist_dir}/THIRD-PARTY-NOTICES.txt)
function(countdown_write_notices out)
  set(libraries
    "libstdc++.a|libstdc++, the C++ standard library"
    "libgcc.a|libgcc and libgcc_eh, GCC's runtime support"
    "libwinpthread.a|winpthreads, the POSIX threads library of mingw-w64"
    "crt2.o|the mingw-w64 runtime: start-up code and the C runtime's import libraries")
  set(packages)
  set(index "")
  foreach(entry IN LISTS libraries)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 file)
    list(GET entry 1 what)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${file}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "The licence notices: ${CMAKE_CXX_COMPILER} links no ${file}")
    endif()
    file(REAL_PATH "${path}" path)
    execute_process(COMMAND dpkg-query --search "${path}" OUTPUT_VARIABLE owner RESULT_VARIABLE rc
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE ":.*" "" package "${owner}")
    if(NOT rc EQUAL 0 OR package STREQUAL "" OR NOT EXISTS /usr/share/doc/${package}/copyright)
      message(FATAL_ERROR "The licence notices: no Debian package with a copyright file holds ${path}")
    endif()
    execute_process(COMMAND dpkg-query --showformat=\${Version} --show ${package}
      OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(APPEND index "  ${what}\n    ${path}\n    from the Debian package ${package} ${version}\n")
    list(APPEND packages "${package} ${version}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS /usr/share/doc/${package}/copyright)
  endforeach()
  list(REMOVE_DUPLICATES packages)

  # One section for each distinct copyright text.
  set(texts)
  foreach(entry IN LISTS packages)
    string(REGEX REPLACE " .*" "" package "${entry}")
    file(SHA256 /usr/share/doc/${package}/copyright sum)
    if(NOT DEFINED names_${sum})
      list(APPEND texts ${sum})
      set(file_${sum} /usr/share/doc/${package}/copyright)
    endif()
    list(APPEND names_${sum} "${entry}")
  endforeach()

  set(text "countdown.exe is linked statically: it holds code of the libraries below,\n")
  string(APPEND text "which come with Debian's mingw-w64 cross compiler that built it. countdown\n")
  string(APPEND text "itself is under the MIT licence (LICENSE.txt). libstdc++ and libgcc are\n")
  string(APPEND text "under the GNU GPL version 3 with the GCC Runtime Library Exception, which\n")
  string(APPEND text "lets a program compiled with GCC carry them under its own terms. The\n")
  string(APPEND text "mingw-w64 runtime and winpthreads are under the permissive terms stated\n")
  string(APPEND text "file by file below (chiefly the ZPL 2.1, MIT/X11 and public domain).\n\n")
  string(APPEND text "The libraries, where the build linked them from:\n${index}")
  string(REPEAT "=" 78 rule)
  foreach(sum IN LISTS texts)
    list(JOIN names_${sum} ", " names)
    file(READ ${file_${sum}} body)
    string(APPEND text "\n${rule}\n${file_${sum}}\nof the Debian packages ${names}\n${rule}\n\n${body}")
  endforeach()
  file(WRITE ${out} "${text}")
endfunction()
