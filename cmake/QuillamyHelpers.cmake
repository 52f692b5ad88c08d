# quillamy_library(<name> SOURCES ... [DEPS ...])
# One static library per folder; the include root is the repository root, so code includes
# "platform/base/streams.h" and the like.
function(quillamy_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# quillamy_test(<name> SOURCES ... DEPS ...)
# A GoogleTest executable whose tests are registered one by one with CTest.
# Tests find their fixtures through QUILLAMY_TEST_DATA.
function(quillamy_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QUILLAMY_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QUILLAMY_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# quillamy_fuzz(<name> SOURCES ... DEPS ...)
# A libFuzzer target (configure with QUILLAMY_FUZZ=ON and clang). Seeds for a target live in
# tests/data; run e.g. build/fuzz/bin/<name> tests/data/graphics.
function(quillamy_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# quillamy_benchmark(<name> SOURCES ... DEPS ...)
# A Google Benchmark executable (configure with QUILLAMY_BENCHMARKS=ON, best in Release).
function(quillamy_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()
