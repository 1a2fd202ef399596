# With LUMIGRA_SANITIZE and a list of LUMIGRA_SANITIZE_MODULES, instruments a module's
# code when the list names its folder ("platform"), or the files under a folder of it the
# list names ("platform/view"). Every module is instrumented when the list is empty.
function(lumigra_sanitize_if_chosen name sources)
  if(NOT LUMIGRA_SANITIZE OR NOT LUMIGRA_SANITIZE_MODULES)
    return()
  endif()
  string(REGEX REPLACE "^lumigra_" "" module ${name})
  foreach(chosen IN LISTS LUMIGRA_SANITIZE_MODULES)
    if(chosen STREQUAL module)
      target_compile_options(${name} PRIVATE ${LUMIGRA_SANITIZE_FLAGS})
    elseif(chosen MATCHES "^${module}/")
      set(picked ${sources})
      list(FILTER picked INCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${chosen}/")
      # The module's precompiled headers were built without the checks, so these files
      # parse their headers themselves.
      set_source_files_properties(${picked} PROPERTIES COMPILE_OPTIONS "${LUMIGRA_SANITIZE_FLAGS}"
                                  SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# lumigra_address_checked(TARGET): a test program built with AddressSanitizer and UBSan
# that stops at the first report. At -O1, as the sanitizers advise: the checks find the
# same faults, and the program compiles in about half the time it takes at -O3.
function(lumigra_address_checked target)
  target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=all -O1)
  target_link_options(${target} PRIVATE -fsanitize=address,undefined)
endfunction()

# Unity build: a module's files compile in batches, each batch one translation unit, so
# the standard library and Qt are parsed (or their precompiled headers loaded) once per
# batch rather than once per file: about a quarter of the module's compile time. A file
# whose own types or helpers sit in an unnamed namespace must give them names no other
# file of its module uses, since a batch shares one unnamed namespace.
# A namespace-wide using-directive (other than std's) reaches the files batched after it
# and the headers they include, so a file that has one is batched only with files that
# have the very same ones. From the documents up, "using namespace platform;" inside our
# namespace would make the view layer's Layer and the document's Layer one ambiguous name
# in those headers: such a file compiles alone there. LUMIGRA_UNITY_BUILD=OFF builds file
# by file.
option(LUMIGRA_UNITY_BUILD "Compile each module's files in batches" ON)
set(LUMIGRA_UNITY_BATCH 16 CACHE STRING "Files per batch in a unity build")
set(LUMIGRA_MODULES_WITHOUT_DOCUMENTS engine platform ui app resources)
function(lumigra_unity_build target sources)
  if(NOT LUMIGRA_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^(tests/)?([^/]+).*" "\\2" module "${folder}")
  foreach(source IN LISTS sources)
    file(STRINGS ${source} directives REGEX "^using namespace ")
    list(FILTER directives EXCLUDE REGEX "^using namespace std(::|;)")
    string(FIND "${directives}" "using namespace platform;" relative_platform)
    if(relative_platform GREATER_EQUAL 0 AND NOT module IN_LIST LUMIGRA_MODULES_WITHOUT_DOCUMENTS)
      continue()
    endif()
    # Batches without directives are numbered as CMake numbers its own batches, so their
    # objects stay in the compiler cache across this choice.
    set(kind plain)
    set(prefix "")
    if(directives)
      list(SORT directives)
      string(MD5 kind "${directives}")
      string(SUBSTRING ${kind} 0 8 kind)
      set(prefix "${kind}_")
    endif()
    if(NOT DEFINED files_of_${kind})
      set(files_of_${kind} 0)
    endif()
    math(EXPR batch "${files_of_${kind}} / ${LUMIGRA_UNITY_BATCH}")
    math(EXPR files_of_${kind} "${files_of_${kind}} + 1")
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${prefix}${batch})
  endforeach()
endfunction()

# One module, one static library. Sources are picked up from the module's folder,
# so adding a file never means editing a CMakeLists.
#
#   lumigra_module(lumigra_engine DEPS PkgConfig::PNG ...)
#
# Headers are included from the project root: #include "engine/canvas/Canvas.h".
function(lumigra_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    # A module with no code yet is an interface target, so its dependents still link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  lumigra_sanitize_if_chosen(${name} "${sources}")
  lumigra_unity_build(${name} "${sources}")
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  # Modules on the platform layer see Qt; the engine and the resources never do.
  if("lumigra_platform" IN_LIST ARG_DEPS OR "Qt6::Gui" IN_LIST ARG_DEPS)
    lumigra_precompile(${name} QT)
  else()
    lumigra_precompile(${name})
  endif()
endfunction()

# The tests' own code is compiled lightly (-Og) in optimised builds: the code under test
# lives in the modules, compiled as the app is, while the tests' files (GoogleTest's macros,
# fixtures, tables) are about half of a cold build and take a third less time this way.
function(lumigra_test_optimisation target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
endfunction()

# The test programs' shared precompiled headers, made by a target of their own: a test
# program defines its own <name>_EXPORTS, and a header precompiled with one program's
# macro is refused by every other program.
function(lumigra_test_headers)
  if(TARGET lumigra_test_headers)
    return()
  endif()
  set(source ${PROJECT_BINARY_DIR}/lumigra_test_headers.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The test programs' precompiled headers are made with this file.\n")
  add_library(lumigra_test_headers OBJECT ${source})
  target_link_libraries(lumigra_test_headers PRIVATE Qt6::Gui Qt6::Network GTest::gtest GTest::gmock)
  # Compiled as the test programs that use its headers are.
  lumigra_test_optimisation(lumigra_test_headers)
  if(LUMIGRA_SANITIZE AND LUMIGRA_SANITIZE_MODULES)
    target_compile_options(lumigra_test_headers PRIVATE ${LUMIGRA_SANITIZE_FLAGS})
  endif()
  lumigra_precompile(lumigra_test_headers QT GTEST)
endfunction()

# One GoogleTest program per test folder: every *_test.cpp in it.
#
#   lumigra_test_suite(lumigra_engine_tests LIBS lumigra_engine lumigra_platform)
#
# CASE_BY_CASE names suites whose cases must each run in a process of their own.
# Every test gets a private LUMIGRA_HOME, the staged resources, Qt's offscreen
# platform and OpenAL Soft's null backend.
function(lumigra_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV;CASE_BY_CASE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  if(NOT sources)
    return()
  endif()
  list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/common/CrashReport.cpp
       ${PROJECT_SOURCE_DIR}/tests/common/RefusedPresentations.cpp)
  add_executable(${name} ${sources})
  if(LUMIGRA_SANITIZE AND LUMIGRA_SANITIZE_MODULES)
    target_compile_options(${name} PRIVATE ${LUMIGRA_SANITIZE_FLAGS})
  endif()
  lumigra_test_optimisation(${name})
  # Exported symbols name the functions in a crash's printed stack.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The test programs compile with the same options, so one set of precompiled headers
  # serves them all (each would otherwise spend a compile on the same headers).
  if(LUMIGRA_PRECOMPILED_HEADERS)
    lumigra_test_headers()
    target_precompile_headers(${name} REUSE_FROM lumigra_test_headers)
  endif()
  lumigra_unity_build(${name} "${sources}")
  add_dependencies(${name} lumigra_resources)
  set(home ${CMAKE_CURRENT_BINARY_DIR}/${name}.home)
  set(env LUMIGRA_HOME=${home} LUMIGRA_RESOURCES=${LUMIGRA_RESOURCE_DIR} QT_QPA_PLATFORM=offscreen
      ALSOFT_DRIVERS=null LUMIGRA_SOURCE_DIR=${PROJECT_SOURCE_DIR}
      LUMIGRA_TEST_RENDERS=${CMAKE_CURRENT_BINARY_DIR}/renders ${ARG_ENV})
  lumigra_discover_suites(${name} "${ARG_CASE_BY_CASE}")
  # The environment is set by a script of its own that CTest reads after the test list.
  set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_script}
       "foreach(test IN LISTS ${name}_TESTS)\n"
       "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT [==[${env}]==])\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
endfunction()

# CTest runs a test program one suite per process (see LumigraDiscoverSuites.cmake), or
# case by case for the suites named in case_by_case. The list is written when the program
# is built; before that, CTest shows one test that says it is not built.
function(lumigra_discover_suites target case_by_case)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  string(REPLACE ";" "," case_by_case "${case_by_case}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D TARGET=${target}
            -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D OUTPUT=${list_file}
            -D CASE_BY_CASE=${case_by_case}
            -P ${PROJECT_SOURCE_DIR}/cmake/LumigraDiscoverSuites.cmake
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
       "if(EXISTS [==[${list_file}]==])\n"
       "  include([==[${list_file}]==])\n"
       "else()\n"
       "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
       "  set(${target}_TESTS [==[${target}_NOT_BUILT]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, in name
# order, so parallel work on separate folders never edits the same list.
function(lumigra_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# lumigra_window_test(NAME SCRIPT FOLDER TIMEOUT [WITH_DOCS]): runs SCRIPT with the app (and
# lumigra-docs) and an output FOLDER; 77 means a tool it needs is missing.
function(lumigra_window_test name script folder timeout)
  set(docs)
  if("WITH_DOCS" IN_LIST ARGN)
    set(docs $<TARGET_FILE:lumigra-docs>)
  endif()
  add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${script} $<TARGET_FILE:lumigra> ${docs}
                                ${CMAKE_CURRENT_BINARY_DIR}/${folder})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${timeout}
                       ENVIRONMENT "LUMIGRA_RESOURCES=${LUMIGRA_RESOURCE_DIR};ALSOFT_DRIVERS=null")
endfunction()

# Tests that drive the app's real window under Xvfb (named *window*) take turns: each
# runs the app, an X server and ImageMagick at once, and two of them side by side on a
# small machine leave each too little time to show what its next click needs.
# Call at the end of a test folder's CMakeLists.txt, naming any other test of the folder
# that drives the window.
# They also carry the label "window" (ctest -L window runs them all). In a sanitized
# build the app runs several times slower: their deadlines (scaled in window_support.sh)
# and CTest's time limits stretch by LUMIGRA_SANITIZED_SLOWDOWN.
set(LUMIGRA_SANITIZED_SLOWDOWN 4)
function(lumigra_window_tests_take_turns)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    if(test MATCHES "window" OR test IN_LIST ARGN)
      set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK lumigra_window)
      set_property(TEST ${test} APPEND PROPERTY LABELS window)
      # Taking turns, they are the suite's longest chain: CTest starts them before the
      # rest (highest cost first), so the next one is never left waiting for a slot.
      set_property(TEST ${test} PROPERTY COST 1000)
      if(LUMIGRA_SANITIZE)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT LUMIGRA_WINDOW_SLOWDOWN=${LUMIGRA_SANITIZED_SLOWDOWN})
        get_property(timeout TEST ${test} PROPERTY TIMEOUT)
        if(timeout)
          math(EXPR timeout "${timeout} * ${LUMIGRA_SANITIZED_SLOWDOWN}")
          set_property(TEST ${test} PROPERTY TIMEOUT ${timeout})
        endif()
      endif()
    endif()
  endforeach()
endfunction()

# Precompiled headers: most of a translation unit's compile time is spent parsing the
# standard library, Qt and GoogleTest, the same in every file of a target. Each target
# parses them once. Only headers nobody here edits go in, so a change to our own
# headers never rebuilds more than it did.
#
#   lumigra_precompile(TARGET [QT] [GTEST])
option(LUMIGRA_PRECOMPILED_HEADERS "Precompile the standard, Qt and GoogleTest headers per target" ON)
set(LUMIGRA_PCH_STANDARD <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <deque>
    <functional> <map> <memory> <mutex> <optional> <set> <string> <string_view> <tuple>
    <unordered_map> <unordered_set> <utility> <variant> <vector>)
set(LUMIGRA_PCH_QT <QtCore/QByteArray> <QtCore/QObject> <QtCore/QString> <QtGui/QColor>
    <QtGui/QFont> <QtGui/QImage> <QtGui/QPainter> <QtGui/QPainterPath>)
set(LUMIGRA_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)
function(lumigra_precompile target)
  if(NOT LUMIGRA_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT;GTEST" "" "" ${ARGN})
  set(headers ${LUMIGRA_PCH_STANDARD})
  if(ARG_QT)
    list(APPEND headers ${LUMIGRA_PCH_QT})
  endif()
  if(ARG_GTEST)
    list(APPEND headers ${LUMIGRA_PCH_GTEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
