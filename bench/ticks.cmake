# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Tick accuracy and start-up benchmarks; how to run them: bench/README.md.
# Not part of the test run.
find_package(Qt6 COMPONENTS Core Widgets)
if(NOT Qt6_FOUND)
  message(STATUS "Qt 6 not found: tick and start-up benchmarks skipped")
  return()
endif()

add_executable(bench_tick_accuracy
  tick_accuracy.cpp
  tick_agenda.cpp
  tick_floor.cpp
  tick_goals.cpp
  tick_loop_qt.cpp
  tick_phases.cpp
  tick_record.cpp
  tick_report.cpp
  tick_source_set.cpp
  tick_sources.cpp
  tick_stats.cpp
  proc_stats.cpp
)
target_link_libraries(bench_tick_accuracy PRIVATE countdown_core Qt6::Core countdown_warnings)

find_package(X11)
if(X11_FOUND)
  add_executable(bench_window_wait window_wait.cpp)
  target_link_libraries(bench_window_wait PRIVATE X11::X11 countdown_warnings)
  if(X11_Xdamage_FOUND AND X11_Xtst_FOUND)
    add_executable(bench_tick_pixels tick_pixels.cpp tick_sources.cpp tick_stats.cpp proc_stats.cpp)
    target_link_libraries(bench_tick_pixels PRIVATE X11::X11 X11::Xdamage X11::Xtst countdown_warnings)
  else()
    message(STATUS "Xdamage or XTest headers not found: bench_tick_pixels (start-up benchmark) skipped")
  endif()
else()
  message(STATUS "Xlib headers not found: bench_window_wait (start-up benchmark) skipped")
endif()

add_subdirectory(reference)
