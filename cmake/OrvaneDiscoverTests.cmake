# Lists the test cases of a test program and writes them as CTest tests, one
# per file that holds them, named and labelled after it.
# Run after each link of the program:
#   cmake -D PROGRAM=<program> -D OUTPUT=<ctest file> -D SOURCE_DIR=<source root>
#         -D TIMEOUT=<seconds> -D SLOW=<files marked slow, by commas> -P OrvaneDiscoverTests.cmake

set(listing ${OUTPUT}.json)
file(REMOVE ${listing})
execute_process(
  COMMAND ${PROGRAM} --gtest_list_tests --gtest_output=json:${listing}
  TIMEOUT 60
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS ${listing})
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${result}):\n${output}")
endif()
file(READ ${listing} json)
file(REMOVE ${listing})

# The cases of each file, in the program's order, and the files in the order
# their first case comes.
set(labels "")
string(JSON suite_count LENGTH "${json}" testsuites)
if(suite_count GREATER 0)
  math(EXPR last_suite "${suite_count} - 1")
  foreach(s RANGE ${last_suite})
    string(JSON suite GET "${json}" testsuites ${s})
    string(JSON suite_name GET "${suite}" name)
    string(JSON case_count LENGTH "${suite}" testsuite)
    if(case_count EQUAL 0)
      continue()
    endif()
    math(EXPR last_case "${case_count} - 1")
    foreach(c RANGE ${last_case})
      string(JSON case GET "${suite}" testsuite ${c})
      string(JSON case_name GET "${case}" name)
      string(JSON file GET "${case}" file)
      get_filename_component(label "${file}" NAME_WE)
      if(NOT DEFINED cases_${label})
        list(APPEND labels ${label})
        set(cases_${label} "")
      endif()
      if(NOT suite_name MATCHES "^DISABLED_" AND NOT case_name MATCHES "^DISABLED_")
        list(APPEND cases_${label} "${suite_name}.${case_name}")
      endif()
    endforeach()
  endforeach()
endif()

# One CTest test per file, named and labelled after it. The program runs each
# of its cases in a process of its own (tests/TestMain.cpp), each within the
# per-case time; a file whose cases are all disabled is a disabled test.
string(REPLACE "," ";" slow_labels "${SLOW}")
set(text "")
foreach(label IN LISTS labels)
  list(LENGTH cases_${label} count)
  # The cost orders a run without times of an earlier one: more cases first,
  # the files marked slow before all others.
  # A slow file's cases also get three times the time before they count as
  # hung: a whole walk through the game takes two minutes under the address
  # sanitizer on two cores, longer beside a build.
  set(cost ${count})
  set(case_timeout ${TIMEOUT})
  list(FIND slow_labels "${label}" slow_index)
  if(NOT slow_index EQUAL -1)
    math(EXPR cost "${count} + 1000")
    math(EXPR case_timeout "${TIMEOUT} * 3")
  endif()
  list(JOIN cases_${label} ":" filter)
  math(EXPR file_timeout "${case_timeout} + ${count} * ${case_timeout} / 2")
  string(APPEND text
    "add_test([==[${label}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${label}]==] PROPERTIES LABELS [==[${label}]==] TIMEOUT ${file_timeout} COST ${cost}"
    " ENVIRONMENT [==[ORVANE_SOURCE_DIR=${SOURCE_DIR};ORVANE_TEST_CASE_TIMEOUT=${case_timeout}]==])\n")
  if(count EQUAL 0)
    string(APPEND text "set_tests_properties([==[${label}]==] PROPERTIES DISABLED TRUE)\n")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${text}")
