# Helpers shared by every folder's CMakeLists: one library per folder, one test program per test folder.

include(CheckLinkerFlag)

set(MEROVISTA_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
# GCC 12 warns from inside libstdc++ once the optimiser inlines std::string and std::variant: a string
# built from a literal (`"." + name`, `s = "Ok"`, push_back("----")) gives -Wrestrict,
# -Wstringop-overflow and -Warray-bounds with sizes of 2^63 bytes, and moving a Usual gives
# -Wmaybe-uninitialized for the variant's other alternatives (GCC bugs 105329, 105651, 106199, fixed in
# GCC 13). Every site in this tree was of these kinds, each with a template trace of 20 lines, so the
# optimised builds of GCC 12 leave the four out; the debug tree never runs these analyses, and the
# clang build reports its own uninitialised and out-of-bounds uses.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND MEROVISTA_WARNINGS
    $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict;-Wno-stringop-overflow;-Wno-array-bounds;-Wno-maybe-uninitialized>)
endif()
set(MEROVISTA_SAN_FLAGS)
if(MEROVISTA_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(MEROVISTA_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${MEROVISTA_SAN_FLAGS})
  add_link_options(${MEROVISTA_SAN_FLAGS})
endif()
# The test and benchmark programs' own code leaves out two of the undefined-behaviour checks: the null
# and the alignment check instrument every member access and reference binding, which GoogleTest's
# macros and the fixtures make by the thousand; they took a third of a test file's compile time
# (26 s -> 19 s for a batch of eight). The libraries under test keep every check, and the address
# sanitizer reports a null dereference in test code as before.
set(MEROVISTA_TEST_SAN_FLAGS)
if(MEROVISTA_SAN_FLAGS)
  set(MEROVISTA_TEST_SAN_FLAGS -fno-sanitize=alignment,null)
endif()

# Debug information of the Debug tree. Line tables (-g1) keep file:line in the sanitizers' and the
# debugger's backtraces but leave out the types and local variables, which make up most of a test
# object and of the linker's work: the objects shrink by a third and the links by more. Configure with
# -DMEROVISTA_DEBUG_INFO=-g to step through a test with its variables.
set(MEROVISTA_DEBUG_INFO "-g1" CACHE STRING "Debug information of the Debug build (-g1 line tables, -g full)")
if(CMAKE_CXX_FLAGS_DEBUG STREQUAL "-g")
  set(CMAKE_CXX_FLAGS_DEBUG "${MEROVISTA_DEBUG_INFO}")
endif()

# The linker: mold where it is installed (Debian package mold), else lld, else the compiler's own. The
# test programs each link the whole library stack with its debug information; mold does that in a
# second where ld.bfd takes half a minute or more.
set(MEROVISTA_LINKER "auto" CACHE STRING "Linker: auto (mold, lld, the default in this order), mold, lld, gold, bfd or default")
set(mv_linker "${MEROVISTA_LINKER}")
if(mv_linker STREQUAL "auto")
  set(mv_linker default)
  foreach(candidate mold lld)
    check_linker_flag(CXX "-fuse-ld=${candidate}" MEROVISTA_LINKER_${candidate})
    if(MEROVISTA_LINKER_${candidate})
      set(mv_linker ${candidate})
      break()
    endif()
  endforeach()
endif()
if(NOT mv_linker STREQUAL "default")
  add_link_options(-fuse-ld=${mv_linker})
endif()
message(STATUS "Linker: ${mv_linker}")

# Precompiled headers: the standard library, Qt and GoogleTest (Google Benchmark for the benchmarks)
# are parsed once per build instead of once per file; they are most of a file's parse time. A few host
# targets hold them, one per kind of target (library, test, benchmark) and whether it sees Qt Widgets;
# every library, test and benchmark program takes its header from its host (REUSE_FROM), so a new
# folder or test file needs nothing. The headers stand first in every file, which hides a missing
# include of one of them: a build with -DMEROVISTA_PCH=OFF shows it. The fuzz targets and the libraries
# they instrument build without them (other flags). GoogleMock is left out: no test uses it.
option(MEROVISTA_PCH "Precompiled headers for the standard library, Qt and GoogleTest" ON)
set(MEROVISTA_PCH_STD
  <algorithm> <array> <chrono> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional>
  <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <system_error> <unordered_map>
  <utility> <variant> <vector>)
set(MEROVISTA_PCH_QT
  <QAction> <QApplication> <QBoxLayout> <QColor> <QComboBox> <QDialog> <QDir> <QFile> <QFileInfo> <QImage>
  <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMainWindow> <QMenu> <QPainter> <QPixmap> <QPointer>
  <QPushButton> <QString> <QStringList> <QTabWidget> <QTimer> <QWidget>)
set(MEROVISTA_PCH_TEST <gtest/gtest.h>)
set(MEROVISTA_PCH_BENCH <benchmark/benchmark.h>)

# Unity builds of the test programs: CMake compiles their files in batches, each batch one
# translation unit that includes its files one after another, so the project's headers are parsed and
# GoogleTest's, Qt's and the fixtures' templates instantiated once per batch instead of once per file.
# The files of one program therefore share one scope: their helpers, fixtures and constants have names
# of their own (a repeated helper lives once in tests/support/), and a clash is a compile error. A file
# that cannot join a batch gets SKIP_UNITY_BUILD_INCLUSION in its CMakeLists with the reason; a program
# switches off with set_target_properties(test_<name> PROPERTIES UNITY_BUILD OFF).
# A using-directive of a test file stands inside namespace mv::testing (not mv), so in a batch it reaches
# only the test code after it and never the program's headers a later file includes first.
# Batches of 8: measured on tests/forms, spellcheck and schoolyear (57 files) they take 41 % of the
# processor time of single files (4: 64 %, 16: 40 %), and a batch compiles in 20-30 s, which keeps the
# rebuild after touching one test file short; 16 would double that for 1 % more.
# -DMEROVISTA_UNITY=OFF compiles every file on its own (it shows a file that leans on an include of
# another file of its batch).
option(MEROVISTA_UNITY "Unity builds (batches of files) of the test programs" ON)
set(MEROVISTA_UNITY_BATCH 8 CACHE STRING "Files per unity batch of the test programs")

function(_mv_unity target)
  if(MEROVISTA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MEROVISTA_UNITY_BATCH})
  endif()
endfunction()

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
  mv_precompiled_header(merovista_${name} library)
endfunction()

# The sanitizers' run-time options of every test group (the kill groups add MEROVISTA_KILL_TRIALS).
# intercept_tls_get_addr=0: GCC 12's runtime can take a malloc'd dynamic TLS block for an old glibc
# header, and the leak check's tracer then crashes at exit (seen once the JPEG decoder is loaded).
# quarantine_size_mb=16: freed memory is held back from reuse until 16 MB more were freed (the default
# is 256 MB), still far more than any use after free in a test lies behind its free. With the default
# a worker copy of a test program (the kill trials start thousands) kept touching fresh pages instead of
# reusing freed ones: the suite's processor time falls by a twentieth, a backup's kill trials' by a
# quarter.
set(MEROVISTA_TEST_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:quarantine_size_mb=16;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1")

# mv_test(<name> SOURCES ... [DEPS ...]) builds test_<name> on GoogleTest and registers it with CTest.
# Every test runs headless; the working folder is a fresh folder in the build tree.
# Without SOURCES every *_test.cpp and helper .cpp of the calling folder is taken.
function(mv_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(test_${name} ${ARG_SOURCES})
  target_compile_options(test_${name} PRIVATE ${MEROVISTA_WARNINGS} ${MEROVISTA_TEST_SAN_FLAGS})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(test_${name} PRIVATE
    MEROVISTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MEROVISTA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # A test program is linked at a fixed address: as a position-independent executable the sanitizer
  # build carried about 2.8 million relative relocations, which every start of the program (each kill
  # trial and each other workstation starts a copy) applied page by page. The objects stay -fPIC, as
  # Qt requires.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(test_${name} PRIVATE -no-pie)
  endif()
  set(workdir ${PROJECT_BINARY_DIR}/testwork/${name})
  file(MAKE_DIRECTORY ${workdir})
  mv_precompiled_header(test_${name} test)
  _mv_unity(test_${name})
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1 WORKING_DIRECTORY ${workdir})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;${MEROVISTA_TEST_SANITIZER_ENV}")
endfunction()

# mv_bench(<name> SOURCES ... [DEPS ...]) builds bench_<name> on Google Benchmark; never run by CTest.
# The benchmarks compile file by file (no unity batches): they are a twentieth of the build, and their
# files repeat fixture classes and benchmark function names, which name the results.
function(mv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(bench_${name} ${ARG_SOURCES})
  target_compile_options(bench_${name} PRIVATE ${MEROVISTA_WARNINGS} ${MEROVISTA_TEST_SAN_FLAGS})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  # Fixtures are read from the sources named at configure time: a path from __FILE__ is the one the
  # compiler was given, which the compiler cache keeps relative to the build folder.
  target_compile_definitions(bench_${name} PRIVATE MEROVISTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  mv_precompiled_header(bench_${name} bench)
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

# mv_precompiled_header(<target> library|test|bench) gives the target the precompiled header of its kind once
# the whole tree is read (its links, and so whether it sees Qt Widgets, are known only then).
function(mv_precompiled_header target kind)
  if(MEROVISTA_PCH)
    # A deferred call reads its variables when it runs, so the values are written into it now.
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _mv_take_precompiled_header [[${target}]] [[${kind}]])")
  endif()
endfunction()

# Whether target sees the Qt library qtlib (Qt6::Widgets, Qt6::Core): links it itself or through a
# library it links publicly.
function(_mv_sees_qt target qtlib out)
  get_property(known GLOBAL PROPERTY _MV_SEES_${qtlib}_${target} SET)
  if(known)
    get_property(value GLOBAL PROPERTY _MV_SEES_${qtlib}_${target})
    set(${out} ${value} PARENT_SCOPE)
    return()
  endif()
  set(value FALSE)
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs interface)
    if(lib STREQUAL qtlib)
      set(value TRUE)
    elseif(lib MATCHES "^merovista_" AND TARGET ${lib})
      _mv_sees_qt(${lib} ${qtlib} sub)
      if(sub)
        set(value TRUE)
      endif()
    endif()
    if(value)
      break()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY _MV_SEES_${qtlib}_${target} ${value})
  set(${out} ${value} PARENT_SCOPE)
endfunction()

function(_mv_take_precompiled_header target kind)
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(options MATCHES "fuzzer")
    return()
  endif()
  # The shared headers are compiled without -fPIC; a position-independent target (the spell checker's
  # engine, which the shared library wortlux links) could not use them and would warn at every file.
  get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
  if(pic)
    return()
  endif()
  _mv_sees_qt(${target} Qt6::Widgets widgets)
  # Qt compiles its users with -fPIC; a target with Qt Core but not Widgets would get the header
  # compiled without it, which the compiler refuses at every file. It compiles without one.
  if(NOT widgets)
    _mv_sees_qt(${target} Qt6::Core core)
    if(core)
      return()
    endif()
  endif()
  set(host merovista_pch_${kind})
  if(widgets)
    string(APPEND host _qt)
  endif()
  if(NOT TARGET ${host})
    set(anchor ${PROJECT_BINARY_DIR}/generated/pch/${host}.cpp)
    if(NOT EXISTS ${anchor})
      file(WRITE ${anchor} "// Compiled only to build the precompiled header of its target.\n")
    endif()
    add_library(${host} OBJECT ${anchor})
    target_compile_options(${host} PRIVATE ${MEROVISTA_WARNINGS})
    if(NOT kind STREQUAL "library")
      target_compile_options(${host} PRIVATE ${MEROVISTA_TEST_SAN_FLAGS})  # as the programs it serves
    endif()
    set(headers ${MEROVISTA_PCH_STD})
    if(widgets)
      target_link_libraries(${host} PRIVATE Qt6::Widgets)
      list(APPEND headers ${MEROVISTA_PCH_QT})
    endif()
    if(kind STREQUAL "test")
      target_link_libraries(${host} PRIVATE GTest::gtest Threads::Threads)
      list(APPEND headers ${MEROVISTA_PCH_TEST})
    elseif(kind STREQUAL "bench")
      target_link_libraries(${host} PRIVATE benchmark::benchmark)
      list(APPEND headers ${MEROVISTA_PCH_BENCH})
    endif()
    target_precompile_headers(${host} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()
