# Run after a test program is built (cmake -P): lists its GoogleTest cases and writes the
# CTest file that runs them, one process per suite (--gtest_filter=Suite.*), or one per
# case for the suites named in CASE_BY_CASE.
#
# A test process spends about 0.4 s of CPU before its first case (the dynamic loader
# binding some 160 shared libraries, Qt's start and the pages they touch), more than most
# cases take: a process per case spent most of the suite's time on two cores starting
# programs. A suite is the natural group: its cases share a fixture and were written to run
# after one another in one program. A suite whose cases leave state behind for the next
# one in the same process (a shared store, a screen left on a stack) runs case by case.
#
# Inputs: PROGRAM, TARGET, WORKING_DIRECTORY, OUTPUT, CASE_BY_CASE (comma-separated).
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${listing}\n${errors}")
endif()

string(REPLACE "," ";" case_by_case "${CASE_BY_CASE}")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(script "")
set(names "")
set(suite "")
set(suite_has_cases FALSE)

# Brackets keep a name's characters (slashes of parameterised suites, quotes) as they are.
macro(add_one name filter skip_when_skipped)
  string(APPEND script "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]")
  if(${skip_when_skipped})
    # Only a process that runs a single case is skipped as a whole when that case is.
    string(APPEND script " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  endif()
  string(APPEND script ")\n")
  list(APPEND names "${name}")
endmacro()

macro(close_suite)
  if(suite AND suite_has_cases AND NOT suite IN_LIST case_by_case)
    add_one("${suite}" "${suite}.*" FALSE)
  endif()
endmacro()

foreach(line IN LISTS lines)
  # Parameterised cases carry a "  # GetParam() = ..." comment; it is not part of the name.
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^([^ ].*)\\.$")
    close_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(suite_has_cases FALSE)
  elseif(line MATCHES "^  (.+)$")
    set(case "${CMAKE_MATCH_1}")
    if(case MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(suite_has_cases TRUE)
    if(suite IN_LIST case_by_case)
      add_one("${suite}.${case}" "${suite}.${case}" TRUE)
    endif()
  endif()
endforeach()
close_suite()

string(APPEND script "set(${TARGET}_TESTS [==[${names}]==])\n")
file(WRITE "${OUTPUT}.new" "${script}")
# The file CTest reads changes only when the list does, so a rebuild that adds no case
# leaves CTest's view (and its recorded costs) alone.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
