# Helpers shared by every folder's CMakeLists: one library per folder, one test program per test folder.

set(MEROVISTA_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
set(MEROVISTA_SAN_FLAGS)
if(MEROVISTA_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(MEROVISTA_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${MEROVISTA_SAN_FLAGS})
  add_link_options(${MEROVISTA_SAN_FLAGS})
endif()

# mv_library(<name> SOURCES ... [DEPS ...]) builds merovista_<name> with the project root on its
# include path, so headers are included as "platform/runtime/usual.h".
# Without SOURCES every .cpp of the calling folder is taken.
function(mv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(merovista_${name} STATIC ${ARG_SOURCES})
  target_include_directories(merovista_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(merovista_${name} PRIVATE ${MEROVISTA_WARNINGS})
  target_link_libraries(merovista_${name} PUBLIC ${ARG_DEPS})
endfunction()

# mv_test(<name> SOURCES ... [DEPS ...]) builds test_<name> on GoogleTest and registers it with CTest.
# Every test runs headless; the working folder is a fresh folder in the build tree.
# Without SOURCES every *_test.cpp and helper .cpp of the calling folder is taken.
function(mv_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(test_${name} ${ARG_SOURCES})
  target_compile_options(test_${name} PRIVATE ${MEROVISTA_WARNINGS})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(test_${name} PRIVATE
    MEROVISTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MEROVISTA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(workdir ${PROJECT_BINARY_DIR}/testwork/${name})
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1 WORKING_DIRECTORY ${workdir})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  # intercept_tls_get_addr=0: GCC 12's runtime can take a malloc'd dynamic TLS block for an old glibc
  # header, and the leak check's tracer then crashes at exit (seen once the JPEG decoder is loaded).
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# mv_bench(<name> SOURCES ... [DEPS ...]) builds bench_<name> on Google Benchmark; never run by CTest.
function(mv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(bench_${name} ${ARG_SOURCES})
  target_compile_options(bench_${name} PRIVATE ${MEROVISTA_WARNINGS})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# mv_fuzz_target(<name> SOURCES ... INSTRUMENT <libraries> [DEPS ...]) builds the libFuzzer program <name>
# with AddressSanitizer and UndefinedBehaviorSanitizer; the INSTRUMENT libraries get coverage
# instrumentation too, or the fuzzer would be blind. Only with clang (-DCMAKE_CXX_COMPILER=clang++).
function(mv_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;INSTRUMENT;DEPS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MEROVISTA_FUZZ=ON braucht clang mit libFuzzer (gefunden: ${CMAKE_CXX_COMPILER_ID}). "
                        "Neu konfigurieren mit -DCMAKE_CXX_COMPILER=clang++ in einem eigenen Build-Ordner.")
  endif()
  foreach(lib IN LISTS ARG_INSTRUMENT)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${MEROVISTA_WARNINGS} -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_INSTRUMENT} ${ARG_DEPS})
endfunction()
