# Helpers shared by every subsystem's CMakeLists.

# Warnings for the project's own code; with KP_WERROR each is an error in the target's own sources
# (those of the repository, not made by the build), while code the build generates (the toolkit's
# meta-object code, embedded resources) only warns.
function(kp_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(NOT KP_WERROR)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(own "")
  foreach(src IN LISTS srcs)
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE in_source)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE in_build)
    if(in_source AND NOT in_build)
      list(APPEND own "${src}")
    endif()
  endforeach()
  if(own)
    set_property(SOURCE ${own} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Werror)
  endif()
endfunction()

# kp_library(<name> [QT] [DEPS ...]): a static library from every .cpp of the calling folder
# (recursively), with the repository root on the include path.
function(kp_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  kp_warnings(${name})
endfunction()

# kp_build_tool(<name> SOURCES ... [DEPS ...]): a generator that the build runs to make files. It is
# built without the sanitizers whatever the build's options: it only makes files, and under the
# thread sanitizer it would report the races inside the uninstrumented toolkit and fail the build.
function(kp_build_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -fno-sanitize=all)
  target_link_options(${name} PRIVATE -fno-sanitize=all)
  kp_warnings(${name})
endfunction()

# kp_test(<name> [LABELS ...] [DEPS ...] [GUI]): one test program from every .cpp of the calling
# folder, its cases registered with CTest when the tests run (not at build time), and the whole
# program as one more test.
function(kp_test name)
  cmake_parse_arguments(ARG "GUI" "" "LABELS;DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${srcs})
  if(ARG_GUI)
    set(main kp_test_main_gui)
  else()
    set(main kp_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${main} GTest::gmock)
  kp_warnings(${name})
  # One variable only: a list in ENVIRONMENT loses all but its first entry on the way through
  # test discovery. The test mains set the folders (KP_SOURCE_DIR, KP_PROGRAM_DATA).
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${props})
  # The whole program once more in one process, in a sealed home: no test may lean on what an
  # earlier one left, nor touch the user's files or leave any behind. Its limit is for a hang: three
  # test runs at once beside 40 busy loops make the longest of them (test_views) take ten times its
  # quiet 60-75 s; the pass's budget (scripts/build-and-test.sh) stays above it.
  add_test(NAME ${name}.WholeInASealedHome
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/common/whole-program-test.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name}.WholeInASealedHome PROPERTIES
                       LABELS "whole;${ARG_LABELS}" TIMEOUT 1200 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# kp_fuzz_target(<name> SOURCES ... [UNTRACED ...] [DEPS ...] [DEFINITIONS ...] [SANITIZE <list>]):
# a libFuzzer program, built only with KP_FUZZ (clang). SANITIZE defaults to "fuzzer"; a program
# that must be checked whatever KP_SANITIZE says names more ("fuzzer,address,undefined").
# UNTRACED names those of SOURCES that only check results (the harness): they are compiled without
# coverage, so that the fuzzer's guidance and its cost per input come from the code under test.
function(kp_fuzz_target name)
  if(NOT KP_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SANITIZE" "SOURCES;UNTRACED;DEPS;DEFINITIONS" ${ARGN})
  if(ARG_UNTRACED)
    set_property(SOURCE ${ARG_UNTRACED} APPEND PROPERTY COMPILE_OPTIONS
                 -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/cmake/untraced.txt)
  endif()
  if(NOT ARG_SANITIZE)
    set(ARG_SANITIZE fuzzer)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  target_compile_options(${name} PRIVATE -fsanitize=${ARG_SANITIZE})
  target_link_options(${name} PRIVATE -fsanitize=${ARG_SANITIZE})
  kp_warnings(${name})
endfunction()
