# Project-wide build rules: output layout, warnings, and one helper per kind
# of target so that every folder builds the same way.

set(VELMORA_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(VELMORA_LIB_DIR ${CMAKE_BINARY_DIR}/lib)
set(VELMORA_PLUGIN_DIR ${CMAKE_BINARY_DIR}/lib/velmora)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${VELMORA_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${VELMORA_LIB_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/archive)

# The build keeps libraries in lib/ and plug-ins in lib/velmora/; an install
# keeps both in lib/velmora/, private to Velmora, so nothing in the public
# library folder can clash with another package's and no ldconfig is needed.
# Both search paths are relative to the binary ($ORIGIN), so the build runs
# in place and an install runs under any prefix.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib/velmora")

# Debian's hardening flags (stack protector, fortify, format checks, full
# RELRO with bind-now; g++ makes PIE by default) in
# every build but the sanitizer and fuzz ones, so that the tests run what
# the package ships. The optimisation and debug flags stay the preset's.
# The file prefix map keeps the source folder's path out of the binaries.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS AND NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-O|^-g$")
    if(kind STREQUAL LDFLAGS)
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endif()

set(VELMORA_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wformat=2 -Wvla)
if(VELMORA_WERROR)
  list(APPEND VELMORA_WARNINGS -Werror)
endif()
# GCC 12 reports impossible overlaps inside std::string at -O3.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND VELMORA_WARNINGS -Wno-restrict)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${VELMORA_WARNINGS}>")

if(VELMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC's object-size warnings misfire on sanitizer-instrumented code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-stringop-overflow -Wno-array-bounds)
  endif()
endif()

# The thread sanitizer cannot share a build with the address sanitizer.
if(VELMORA_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Fuzz builds instrument every library for coverage, not only the targets.
if(VELMORA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(velmora_add_subdirectories dir)
  if(NOT IS_DIRECTORY ${dir})
    return()
  endif()
  if(EXISTS ${dir}/CMakeLists.txt AND NOT dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      velmora_add_subdirectories(${child})
    endif()
  endforeach()
endfunction()

# A shared library of the system (libNAME.so in lib/).
function(velmora_add_shared_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_INCLUDE;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDE})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} PUBLIC ${ARG_PUBLIC_LIBS})
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
  # clang leaves the sanitizer runtime to the executable, so a shared library
  # of a sanitizer build has undefined references by design.
  if(NOT (VELMORA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# A plug-in loaded at run time by bare name (NAME.so in lib/velmora/).
function(velmora_add_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${VELMORA_PLUGIN_DIR}
    INSTALL_RPATH "$ORIGIN")
endfunction()

# A GoogleTest executable run by ctest (in bin/, beside the programs, so that
# it finds libraries and plug-ins the way the programs do).
function(velmora_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "VELMORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  # Tests against the camera simulators depend on the protocols' time-outs;
  # they run one at a time so that a loaded machine does not break them.
  if("velmora_camsim_launcher" IN_LIST ARG_LIBS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK camera_simulator LABELS "simulator;${ARG_LABELS}")
  endif()
endfunction()

# A Google Benchmark executable (bench_NAME); `make bench` runs them all.
function(velmora_add_bench name)
  if(NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
endfunction()

# A fuzz target (fuzz_NAME) with the libFuzzer entry point. With clang and
# VELMORA_FUZZ it is a real libFuzzer binary; otherwise it links a small
# driver that replays the seed corpus and a few thousand generated inputs,
# which ctest runs in every build (sanitizers catch what it finds there).
function(velmora_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target fuzz_${name})
  if(VELMORA_FUZZ)
    add_executable(${target} ${ARG_SOURCES})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/driver/replay_main.cpp)
    set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    add_test(NAME ${target} COMMAND ${target} --iterations 3000 ${corpus})
    set_tests_properties(${target} PROPERTIES TIMEOUT 300 LABELS fuzz)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
endfunction()

# Code on the picture path (the decoders, the interpolation, the picture
# block writer) runs at release speed in every build: full optimisation
# after the build type's own flags, debug information kept.
function(velmora_optimise_hot_code)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -O3)
  endforeach()
endfunction()
