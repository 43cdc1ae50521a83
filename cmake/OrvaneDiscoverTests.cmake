# Lists the test cases of a test program and writes them as CTest tests, one
# process per case, each labelled with the name of the file that holds it.
# Run after each link of the program:
#   cmake -D PROGRAM=<program> -D OUTPUT=<ctest file> -D SOURCE_DIR=<source root>
#         -D TIMEOUT=<seconds> -P OrvaneDiscoverTests.cmake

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

set(text "")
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
      set(test "${suite_name}.${case_name}")
      string(APPEND text
        "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${test}]==])\n"
        "set_tests_properties([==[${test}]==] PROPERTIES LABELS [==[${label}]==] TIMEOUT ${TIMEOUT}"
        " ENVIRONMENT [==[ORVANE_SOURCE_DIR=${SOURCE_DIR}]==])\n")
      if(suite_name MATCHES "^DISABLED_" OR case_name MATCHES "^DISABLED_")
        string(APPEND text "set_tests_properties([==[${test}]==] PROPERTIES DISABLED TRUE)\n")
      endif()
    endforeach()
  endforeach()
endif()
file(WRITE ${OUTPUT} "${text}")
