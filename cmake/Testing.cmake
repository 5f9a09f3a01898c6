# GoogleTest from Debian's sources, built for whichever compiler this preset uses.
function(quorvel_enable_gtest)
  if(TARGET gtest)
    return()
  endif()
  set(GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest sources")
  if(NOT EXISTS ${GTEST_SRC}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${GTEST_SRC}: install Debian's googletest package (./test.sh does)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  if(WIN32)
    # mingw's posix thread model gives std::thread; gtest's own pthread probe would not find it.
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  add_subdirectory(${GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # QUORVEL_WERROR holds our code to no warnings, not Debian's GoogleTest.
  foreach(lib gtest gtest_main gmock gmock_main)
    target_compile_options(${lib} PRIVATE -Wno-error)
  endforeach()
endfunction()

include(GoogleTest)

# quorvel_add_test(<name> SOURCES ... LIBS ...)
# Natively every test case becomes a ctest entry; under Wine one entry per
# executable keeps the per-process start-up cost of Wine down.
function(quorvel_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  quorvel_enable_gtest()
  add_executable(${name} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_TEST_PROGRAMS ${name})
  # The code under test keeps the build's optimisation; the test bodies
  # (long runs of assertion macros) compile at -O1 in the Windows builds,
  # about a third faster than -O2, where g++ still gives the warnings its
  # optimiser finds; natively, where every portable test file is compiled
  # a second time, unoptimised (another fifth faster).
  if(WIN32)
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  else()
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # GoogleTest's header is a quarter to a third of a test file's compile:
  # parsed once per test program instead of once per file. ccache caches the
  # precompiled header too, and the files that use it (the launcher's
  # sloppiness, CMakeLists.txt), in every build folder of every clone.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  if(TARGET test_support)
    target_link_libraries(${name} PRIVATE test_support)
  endif()
  # Tests read their data files from the source tree; __FILE__ is no guide,
  # since ccache may rewrite it relative to the build folder. The folder is
  # in one generated file, not on every test file's command line, so that a
  # clone in another folder still finds the test files in the cache.
  target_sources(${name} PRIVATE ${PROJECT_BINARY_DIR}/QuorvelSourceDir.cpp)
  # Its own folder joins the include path (a test's shared helpers); the
  # libraries it links bring theirs (cmake/Layers.cmake).
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  quorvel_layer_view(view ${name} ${folder})
  target_include_directories(${name} PRIVATE ${view})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    # Each build folder has its own Wine prefix: runs from two build folders
    # at once must not share one wineserver.
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QUORVEL_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT} TEST_LIST ${name}_TESTS)
    # Read by ctest after the discovered tests: labels the threaded suites
    # that quorvel_threaded_suites declared for this program.
    set(labels ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(GENERATE OUTPUT ${labels} CONTENT
"set(quorvel_suites [==[$<TARGET_PROPERTY:${name},QUORVEL_THREADED_SUITES>]==])
set(quorvel_tests \"\${${name}_TESTS}\")
set(quorvel_program ${name})
set(quorvel_cmake [==[${CMAKE_COMMAND}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/ThreadedLabels.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
  endif()
endfunction()

# quorvel_threaded_suites(<test program> <suite>...)
# The suites of a test program that start threads: ctest labels their cases
# `threaded`, and the native-tsan preset builds those programs and runs those
# cases under ThreadSanitizer. A suite is named as in TEST(Suite, Case);
# `*` stands for any letters (BlockSocket*), and a parameterised suite is
# named without its instantiation prefix. A name that matches no case fails
# the threaded run, so a renamed suite is not dropped silently.
function(quorvel_threaded_suites target)
  set_property(TARGET ${target} APPEND PROPERTY QUORVEL_THREADED_SUITES ${ARGN})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_THREADED_PROGRAMS ${target})
endfunction()

# threaded_tests: builds every test program that has a threaded suite
# (the native-tsan build preset's target). Called once every test is declared.
# In the ThreadSanitizer build such a program compiles only what its threaded
# suites need: the files that hold one of them, and the files that hold no
# test at all (helpers, servers); the rest of its tests never run there.
function(quorvel_add_threaded_target)
  get_property(programs GLOBAL PROPERTY QUORVEL_THREADED_PROGRAMS)
  list(REMOVE_DUPLICATES programs)
  add_custom_target(threaded_tests)
  if(programs)
    add_dependencies(threaded_tests ${programs})
  endif()
  if(QUORVEL_TSAN)
    foreach(program IN LISTS programs)
      quorvel_keep_threaded_sources(${program})
    endforeach()
  endif()
endfunction()

# quorvel_keep_threaded_sources(<test program>): drops from the program the
# source files whose tests all belong to suites that are not threaded. The
# files are read when the build is configured, and a change to one of them
# configures it again, so a threaded case added to another file is built.
function(quorvel_keep_threaded_sources program)
  get_target_property(suites ${program} QUORVEL_THREADED_SUITES)
  get_target_property(sources ${program} SOURCES)
  get_target_property(dir ${program} SOURCE_DIR)
  set(patterns)
  foreach(suite IN LISTS suites)
    string(REPLACE "*" "[A-Za-z0-9_]*" re "${suite}")
    list(APPEND patterns "^${re}$")
  endforeach()
  set(kept)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    if(NOT path MATCHES "\\.cpp$" OR NOT EXISTS ${path})
      list(APPEND kept ${source})
      continue()
    endif()
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    # The suite of each test, and of each instantiation of a parameterised one.
    file(STRINGS ${path} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|INSTANTIATE_TEST_SUITE_P|INSTANTIATE_TYPED_TEST_SUITE_P)[ \t]*\\(")
    set(file_suites)
    foreach(line IN LISTS lines)
      if(line MATCHES "INSTANTIATE_[A-Z_]*\\([ \t]*[A-Za-z0-9_]*[ \t]*,[ \t]*([A-Za-z0-9_]+)")
        list(APPEND file_suites ${CMAKE_MATCH_1})
      elseif(line MATCHES "\\([ \t]*([A-Za-z0-9_]+)")
        list(APPEND file_suites ${CMAKE_MATCH_1})
      endif()
    endforeach()
    set(keep TRUE)
    if(file_suites)
      set(keep FALSE)
      foreach(file_suite IN LISTS file_suites)
        foreach(re IN LISTS patterns)
          if(file_suite MATCHES "${re}")
            set(keep TRUE)
          endif()
        endforeach()
      endforeach()
    endif()
    if(keep)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set_property(TARGET ${program} PROPERTY SOURCES ${kept})
endfunction()

file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/QuorvelSourceDir.cpp CONTENT
"// Generated by cmake/Testing.cmake: the source tree the tests read their data from.
namespace testsupport {
extern const char QuorvelSourceDir[];
const char QuorvelSourceDir[] = \"@PROJECT_SOURCE_DIR@/\";
}  // namespace testsupport
" @ONLY)
