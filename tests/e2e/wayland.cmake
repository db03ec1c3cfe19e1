# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# The real executable on a headless weston (label e2e; build_type for its
# crash, whose backtrace depends on the build): test_wayland.py, driven from
# outside through a seat of the test's own: weston_test_seat, a weston module
# built against libweston-10 (Debian's libweston-10-dev), and
# reference_display, which draws the display the window should show. Without
# libweston the module is not built and the run reports a missing tool.
# reference_display is built beside the other runs (CMakeLists.txt).
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(WESTON_MODULE IMPORTED_TARGET libweston-10 libweston-desktop-10 weston)
endif()
set(weston_seat_module "")
if(WESTON_MODULE_FOUND)
  enable_language(C)
  add_library(weston_test_seat MODULE weston_test_seat.c)
  target_link_libraries(weston_test_seat PRIVATE PkgConfig::WESTON_MODULE)
  target_compile_options(weston_test_seat PRIVATE -Wall -Wextra -Werror)
  # weston loads the module into its own, uninstrumented process: no sanitizers.
  set_target_properties(weston_test_seat PROPERTIES PREFIX "" COMPILE_OPTIONS "" LINK_OPTIONS "")
  set(weston_seat_module $<TARGET_FILE:weston_test_seat>)
endif()

countdown_add_e2e_drawn(e2e_wayland test_wayland.py 180)
set_property(TEST e2e_wayland APPEND PROPERTY LABELS build_type)
set_property(TEST e2e_wayland APPEND PROPERTY ENVIRONMENT "E2E_WESTON_SEAT=${weston_seat_module}")
