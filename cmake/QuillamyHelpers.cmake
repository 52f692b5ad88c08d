# quillamy_library(<name> [STATIC] SOURCES ... [DEPS ...])
# One library per folder, static unless QUILLAMY_SHARED_LIBS asks for shared ones (STATIC keeps
# a library static whatever the build: one that only programs link, and that links a static
# library built without position-independent code); the include root is the repository root,
# so code includes "platform/base/streams.h" and the like.
function(quillamy_library name)
  cmake_parse_arguments(ARG "STATIC" "" "SOURCES;DEPS" ${ARGN})
  if(QUILLAMY_SHARED_LIBS AND NOT ARG_STATIC)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# Every test sees the same fonts, whatever the machine has installed: fontconfig reads only
# the pinned configuration, and the test Fonts.TestFontsAreInstalled (a fixture every test
# requires) has checked that its faces are there.
set(QUILLAMY_TEST_FONTS_CONF "${PROJECT_SOURCE_DIR}/tests/support/fonts.conf")
set(QUILLAMY_TEST_FONTS_ENV "FONTCONFIG_FILE=set:${QUILLAMY_TEST_FONTS_CONF}")
# Nor does a test serve another the fonts it found: the publisher keeps no font cache in tests
# (the test binaries' main says the same to the publisher they run in-process); the tests of
# the cache give it a folder of their own.
set(QUILLAMY_TEST_CACHE_ENV "QUILLAMY_FONT_CACHE=set:off")

# Gives the tests added so far in the current directory the pinned fonts.
function(quillamy_pin_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION "${QUILLAMY_TEST_FONTS_ENV}")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION "${QUILLAMY_TEST_CACHE_ENV}")
    get_test_property(${test} FIXTURES_SETUP setup)
    if(NOT setup STREQUAL "QuillamyTestFonts")
      set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED QuillamyTestFonts)
    endif()
  endforeach()
endfunction()

# Pins the tests of the current directory once it has added them all.
function(quillamy_pin_tests_at_end)
  get_property(deferred DIRECTORY PROPERTY QUILLAMY_PINNING_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY QUILLAMY_PINNING_DEFERRED ON)
    cmake_language(DEFER CALL quillamy_pin_tests)
  endif()
endfunction()

# quillamy_test(<name> SOURCES ... DEPS ...)
# A GoogleTest executable whose tests are registered one by one with CTest.
# Tests find their fixtures through QUILLAMY_TEST_DATA.
function(quillamy_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} quillamy_test_main GTest::gtest)
  target_compile_definitions(${name} PRIVATE QUILLAMY_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QUILLAMY_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data"
                                  ENVIRONMENT_MODIFICATION "${QUILLAMY_TEST_FONTS_ENV}"
                                  FIXTURES_REQUIRED QuillamyTestFonts)
endfunction()

# quillamy_fuzz(<name> SOURCES ... DEPS ... SEEDS <folder>...)
# A fuzz target. With QUILLAMY_FUZZ=ON (clang) it is a libFuzzer program, built by the target
# fuzz_targets and listed with its seed folders in <build>/fuzz_targets.txt for scripts/fuzz.sh:
# run e.g. build/fuzz/bin/<name> -timeout=10 -max_total_time=300 tests/data/<seed folder>. In the test build the
# same harness is linked with a small driver and the test Fuzz.<name> replays its seed folders
# (under tests/data) and the crash reproducers kept in tests/data/fuzz_reproducers/<name>, so a
# harness keeps compiling and a fixed crash stays fixed.
function(quillamy_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SEEDS" ${ARGN})
  if(NOT ARG_SEEDS)
    message(FATAL_ERROR "fuzz target ${name} has no seed folder")
  endif()
  set(seeds "")
  foreach(folder IN LISTS ARG_SEEDS)
    list(APPEND seeds "${PROJECT_SOURCE_DIR}/tests/data/${folder}")
  endforeach()
  if(QUILLAMY_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets ${name})
    list(JOIN seeds " " seed_list)
    file(APPEND "${CMAKE_BINARY_DIR}/fuzz_targets.txt" "${name} ${seed_list}\n")
  elseif(QUILLAMY_TESTS)
    add_executable(${name}_replay ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp")
    target_link_libraries(${name}_replay PRIVATE ${ARG_DEPS})
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    add_test(NAME Fuzz.${name}
             COMMAND ${name}_replay ${seeds} --kept "${PROJECT_SOURCE_DIR}/tests/data/fuzz_reproducers/${name}")
    quillamy_pin_tests_at_end()
  endif()
endfunction()

# quillamy_benchmark(<name> SOURCES ... DEPS ...)
# A Google Benchmark executable (configure with QUILLAMY_BENCHMARKS=ON, best in Release).
function(quillamy_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()
