find_package(GTest REQUIRED)
include(GoogleTest)

find_program(XVFB_RUN xvfb-run)
# Mesa's software GL driver, which the window tests' X servers give the
# program (see the GL tests' environment below).
find_file(TAVREL_GL_DRIVER swrast_dri.so
          PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib/dri NO_DEFAULT_PATH)
if(TAVREL_SANITIZE AND NOT TAVREL_GL_DRIVER)
  message(WARNING "Mesa's swrast_dri.so was not found (Debian package libgl1-mesa-dri): "
                  "the window tests do not check the program's leaks")
endif()

# Pictures the window tests keep for looking at (never in the source tree).
set(TAVREL_PICTURE_DIR "${CMAKE_BINARY_DIR}/pictures" CACHE PATH
    "Folder for the pictures that window tests write")

# Bounds on a whole test, in seconds: only a hang comes near them, on a
# machine as busy as the test command tolerates (every core taken, a
# sanitizer build). A GL test is one executable with all its cases.
set(TAVREL_TEST_TIMEOUT 900)
set(TAVREL_GL_TEST_TIMEOUT 1800)
# Where the GL tests' X servers start looking for a free display, one test
# after another; xvfb-run's own default, 99, is left to programs that use it.
set(TAVREL_FIRST_TEST_DISPLAY 110)
set(TAVREL_TEST_DISPLAY_STEP 10)

# tavrel_add_test(<target> LABEL <label> SOURCES <files...> LIBS <libs...>
#                 [GL] [MAIN] [ENV <VAR=value...>])
# One GoogleTest executable, registered as one CTest test per test case;
# a GL executable is one CTest test with all its cases, run inside a fresh
# Xvfb server with Mesa's software renderer.
# MAIN links GoogleTest's own main; without it the sources bring their own.
# The target is named <folder>_<what>_tests, <folder> being its folder under
# tests/ with "_" for "/" (glow_widgets_fields_tests in tests/glow/widgets/),
# so that a test's name says where its sources are.
function(tavrel_add_test target)
  cmake_parse_arguments(T "GL;MAIN" "LABEL" "SOURCES;LIBS;ENV" ${ARGN})
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "_" folder "${folder}")
  if(NOT target MATCHES "^${folder}_[a-z0-9]+(_[a-z0-9]+)*_tests$")
    message(FATAL_ERROR "Test executable ${target}: name it ${folder}_<what>_tests "
                        "(see docs/testing.md)")
  endif()
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest)
  if(T_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  # Paths the tests need, fixed at build time.
  target_compile_definitions(${target} PRIVATE TAVREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(TARGET tavrel)
    target_compile_definitions(${target} PRIVATE TAVREL_BIN="$<TARGET_FILE:tavrel>")
    add_dependencies(${target} tavrel)
  endif()
  set(env ${T_ENV})
  if(T_GL)
    # The test programs keep GLUT, its windows and the GL driver's memory
    # to their end: their own leak reports would name only those. The
    # program that a window test starts on its own (not under mpiexec) is
    # checked at its end, "Quit" and the close button included: see
    # tests/lsan-window.supp for what the libraries under the window keep, and
    # tests/gui/WindowProgram.cpp for how the program is started.
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
    if(TAVREL_SANITIZE AND TAVREL_GL_DRIVER)
      list(APPEND env "TAVREL_GL_DRIVER=${TAVREL_GL_DRIVER}"
           "TAVREL_GL_LEAK_SUPPRESSIONS=${PROJECT_SOURCE_DIR}/tests/lsan-window.supp")
    endif()
  elseif(T_LABEL STREQUAL "mpi")
    # MPICH's transport modules leave allocations at exit that are not ours.
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  if(T_GL)
    if(NOT XVFB_RUN)
      message(FATAL_ERROR "xvfb-run is needed for the window tests (Debian package xvfb)")
    endif()
    list(APPEND env "LIBGL_ALWAYS_SOFTWARE=1")
    # One X server per test executable: the cases of one executable share it.
    # xvfb-run -a takes the first free display from its start number on and
    # gives up after ten servers that lost the race for one; so that tests
    # that start at once (ctest -j) do not all race for the same few, each
    # starts from a display number of its own.
    get_property(display GLOBAL PROPERTY TAVREL_NEXT_DISPLAY)
    if(NOT display)
      set(display ${TAVREL_FIRST_TEST_DISPLAY})
    endif()
    math(EXPR next "${display} + ${TAVREL_TEST_DISPLAY_STEP}")
    set_property(GLOBAL PROPERTY TAVREL_NEXT_DISPLAY ${next})
    add_test(NAME ${target}
             COMMAND ${XVFB_RUN} -n ${display} -a -s "-screen 0 1280x1024x24"
                     $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}"
                         TIMEOUT ${TAVREL_GL_TEST_TIMEOUT})
  else()
    # gtest_discover_tests flattens lists, so the environment goes one entry each.
    set(props LABELS "${T_LABEL}" TIMEOUT ${TAVREL_TEST_TIMEOUT})
    foreach(entry IN LISTS env)
      list(APPEND props ENVIRONMENT "${entry}")
    endforeach()
    # Value-parameterised cases are named by their own generators (a
    # distance model by its name); without NO_PRETTY_VALUES, CMake would
    # keep GoogleTest's "# GetParam() = ..." note in such a test's name.
    gtest_discover_tests(${target} PROPERTIES ${props} DISCOVERY_TIMEOUT 300 NO_PRETTY_VALUES)
  endif()
endfunction()
