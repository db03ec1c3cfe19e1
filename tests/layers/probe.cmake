# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Builds one layer probe (tests/layers/CMakeLists.txt) and checks the outcome:
# EXPECT "builds", or "refused" with the compiler naming HEADER as not found.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "builds" AND NOT rc EQUAL 0)
  message(FATAL_ERROR "including ${HEADER} should build here, and did not:\n${out}")
elseif(EXPECT STREQUAL "refused")
  if(rc EQUAL 0)
    message(FATAL_ERROR "including ${HEADER} built: the layer reaches a folder it must not see")
  elseif(NOT out MATCHES "${HEADER}: No such file")
    message(FATAL_ERROR "including ${HEADER} failed, but not because it was not found:\n${out}")
  endif()
endif()
message(STATUS "${TARGET}: including ${HEADER} ${EXPECT}, as it must")
