# Test programs and the discovery of their test cases (see CMakeLists.txt).

set(ORVANE_SCRIPT_WORLD_PATTERN
  "ORVANE_SCRIPT_(CLASS|STRUCT|ENUM|INTERFACE)\\(|#include \".*(ScriptComponentTestSupport|ScriptFieldTestSupport|ScriptFieldKindTestSupport|ScriptTestClasses|FuzzInput)\\.h\"")
set(ORVANE_TEST_DISCOVERY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OrvaneDiscoverTests.cmake)

# One test program from <source> (a test file or a jumbo unit of several),
# holding the test files <members> (paths relative to the source root).
function(_orvane_test_program name source engine_api)
  set(members ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE orvane_tools orvane_engine GTest::gtest GTest::gmock GTest::gtest_main)
  if(engine_api)
    target_link_libraries(${name} PRIVATE orvane_engine_api)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -O0)

  # Every test case is a CTest test of its own, found by listing the program
  # after each link; the list is read by CTest through an include file that
  # stands in while the program is not built.
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D OUTPUT=${ctest_file}
            -D SOURCE_DIR=${CMAKE_SOURCE_DIR} -D TIMEOUT=120 -P ${ORVANE_TEST_DISCOVERY_SCRIPT}
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${ctest_file}\")\n"
    "  include(\"${ctest_file}\")\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})

  # Each test file's name builds the program that holds it.
  foreach(member IN LISTS members)
    get_filename_component(member_name ${member} NAME_WE)
    if(NOT member_name STREQUAL name)
      add_custom_target(${member_name} DEPENDS ${name})
    endif()
  endforeach()
endfunction()

# The programs of one set of test files that may share a program.
function(_orvane_test_program_set set_name suffix engine_api)
  if(NOT ARGN)
    return()
  endif()
  orvane_jumbo_sources(units ${set_name} ${ORVANE_TEST_BATCH} ${ARGN})
  foreach(unit IN LISTS units)
    get_filename_component(stem ${unit} NAME_WE)
    string(REGEX REPLACE "_([0-9]+)$" "${suffix}_\\1" name ${stem})
    file(STRINGS ${unit} includes REGEX "^#include \"")
    set(members)
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" member "${line}")
      list(APPEND members ${member})
    endforeach()
    _orvane_test_program(${name} ${unit} ${engine_api} ${members})
  endforeach()
endfunction()

# orvane_add_test_programs(<test source>...)
# With ORVANE_TEST_FILES set (test file names, as "ObjectTests"), only those
# files are built, grouped among themselves.
set(ORVANE_TEST_FILES "" CACHE STRING "Build only these test files (names without extension); empty: all")
function(orvane_add_test_programs)
  set(shared)
  set(shared_api)
  foreach(source IN LISTS ARGN)
    get_filename_component(file_name ${source} NAME_WE)
    if(ORVANE_TEST_FILES AND NOT file_name IN_LIST ORVANE_TEST_FILES)
      continue()
    endif()
    file(STRINGS ${source} engine_api REGEX "orvane-test: engine-api")
    file(STRINGS ${source} own_program REGEX "orvane-test: own-program")
    # A file that declares script classes, or takes them from a test header
    # that does, builds a script world of its own which another file's world
    # would contradict: it is a program of its own too.
    file(STRINGS ${source} script_world REGEX "${ORVANE_SCRIPT_WORLD_PATTERN}")
    if(script_world)
      set(own_program ON)
    endif()
    if(own_program OR NOT ORVANE_JUMBO)
      get_filename_component(name ${source} NAME_WE)
      file(RELATIVE_PATH member ${CMAKE_SOURCE_DIR} ${source})
      _orvane_test_program(${name} ${source} "${engine_api}" ${member})
    elseif(engine_api)
      list(APPEND shared_api ${source})
    else()
      list(APPEND shared ${source})
    endif()
  endforeach()
  _orvane_test_program_set(tests "" OFF ${shared})
  _orvane_test_program_set(tests-api "_api" ON ${shared_api})
endfunction()
