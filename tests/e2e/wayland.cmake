# The real executable on a headless weston (label e2e; build_type for its
# crash, whose backtrace depends on the build), driven from outside
# through a seat of the test's own: weston_test_seat, a weston module built
# against libweston-10 (Debian's libweston-10-dev), and reference_display,
# which draws the display the window should show. Without libweston the
# module is not built and the script reports a missing tool.
# reference_display is built beside the other runs (CMakeLists.txt).
find_package(Qt6 REQUIRED COMPONENTS Widgets)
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

add_test(NAME e2e_wayland COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_wayland.sh
  $<TARGET_FILE:countdown> $<TARGET_FILE:reference_display> "${weston_seat_module}")
set_tests_properties(e2e_wayland PROPERTIES LABELS "e2e;build_type" SKIP_RETURN_CODE 77 TIMEOUT 180 RUN_SERIAL TRUE
  ENVIRONMENT "E2E_SHOTS=${CMAKE_CURRENT_BINARY_DIR}/shots-e2e_wayland;E2E_EVIDENCE=${PROJECT_BINARY_DIR}/e2e-evidence")
