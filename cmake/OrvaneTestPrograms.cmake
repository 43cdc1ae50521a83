# Test programs and the discovery of their test cases (see CMakeLists.txt).

# Script worlds: a test file that declares script classes, or takes them from
# a test header that does, builds a world of script classes. Files of a folder
# that take the same headers share a program, each with its own classes; a
# file that declares classes of the engine's script API itself is a program of
# its own, since another file's declarations of them would contradict it.
set(ORVANE_SCRIPT_CLASS_PATTERN "ORVANE_SCRIPT_(CLASS|STRUCT|ENUM|INTERFACE)\\(")
set(ORVANE_ENGINE_SCRIPT_CLASS_PATTERN "ORVANE_SCRIPT_(CLASS|STRUCT|ENUM|INTERFACE)\\(OrvaneEngine::")
set(ORVANE_SCRIPT_WORLD_HEADER_PATTERN
  "#include \"([^\"]*/)?(ScriptComponentTestSupport|ScriptFieldTestSupport|ScriptFieldKindTestSupport|ScriptTestClasses|[A-Za-z]+FuzzInput)\\.h\"")
set(ORVANE_TEST_DISCOVERY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OrvaneDiscoverTests.cmake)

# Test code compiles without optimisation. Under the address sanitizer it keeps
# the address checks and the cheap undefined-behaviour checks; the checks on
# every access (null, alignment, object size, dynamic type) would take its
# compile time from 17 to 26 s a unit, and the engine it tests keeps them all.
# A plain build's test code carries no line tables: a plain test run reads
# none (assertions name their own lines), and they cost a seventh of its
# compile time. A Debug build keeps full debug information.
set(ORVANE_TEST_COMPILE_OPTIONS -O0)
if(ORVANE_SANITIZE STREQUAL "address")
  list(APPEND ORVANE_TEST_COMPILE_OPTIONS -fno-sanitize=null,alignment,object-size,vptr)
elseif(NOT ORVANE_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  list(APPEND ORVANE_TEST_COMPILE_OPTIONS -g0)
endif()
# The warnings a precompiled header's standard headers would raise (see CMakeLists.txt).
list(APPEND ORVANE_TEST_COMPILE_OPTIONS ${ORVANE_PCH_OPTIONS})

# In a plain or thread-sanitizer GCC build, clang compiles the test programs
# where it is installed: their unoptimised code compiles in about a third less
# time, and the engine they test keeps the build's compiler (both use the same
# standard library; clang's thread-sanitizer checks call the same runtime
# entry points as GCC's, whose runtime the programs link). cmake/compile-with-cache
# runs it, through the compiler cache.
set(ORVANE_TEST_LAUNCHER)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT ORVANE_SANITIZE STREQUAL "address")
  find_program(ORVANE_TEST_CLANG clang++)
  if(ORVANE_TEST_CLANG)
    set(ORVANE_TEST_LAUNCHER sh ${CMAKE_SOURCE_DIR}/cmake/compile-with-cache ${CMAKE_SOURCE_DIR}
        "${CCACHE_PROGRAM}" --clang ${ORVANE_TEST_CLANG})
  endif()
endif()

# The test framework's headers, those the engine's units share and the
# standard headers many tests take beside them (threads, random numbers,
# files and streams: about a tenth of a test unit's compile time), parsed
# once per build into a precompiled header that every test program reuses
# (each program's sources would parse them again otherwise: a few seconds per
# program). With ORVANE_PCH only (see CMakeLists.txt). The holder compiles with
# the test programs' own flags and usage requirements, as reuse needs.
# Beyond those, the engine's and the tests' own headers that a fifth of the
# test units or more take (the persistent manager, type trees, game objects
# and their messages, materials and GPU programs, the script runtime's
# reflection and core library, the console, object and scene fixtures):
# parsing them was about a fifth of the test units' front-end time, and with
# them precompiled the test objects take about a tenth less CPU. Only headers
# of declarations and inline helpers belong here (nothing that registers
# script classes or runs at start-up, which would reach every program). Their
# names are seen by every test unit: the graphics device's header stays out,
# its PropertyEntry being another than the animation binding's, and a test
# that takes in a namespace with a System of its own names it in full (the
# script runtime has one).
set(ORVANE_TEST_PCH_HEADERS <list>
    <Runtime/persistence/PathNamePersistentManager.h>
    <Runtime/scene/GameObject.h> <Runtime/scene/Transform.h> <Runtime/scene/MessageRegistry.h>
    <Runtime/shading/PropertySheet.h> <Runtime/shading/Material.h> <Runtime/devices/GpuProgram.h>
    <Runtime/persistence/TypeTreeTransfer.h>
    <ScriptRuntime/CoreLibrary.h> <ScriptRuntime/ScriptThread.h>
    <Runtime/scripthost/ScriptingManager.h>
    <tests/ConsoleCapture.h> <tests/core/objects/ObjectTestSupport.h> <tests/scene/GameObjectTestSupport.h>)
function(_orvane_test_pch)
  if(TARGET orvane_test_pch)
    return()
  endif()
  set(holder ${CMAKE_BINARY_DIR}/orvane_test_pch.cpp)
  if(NOT EXISTS ${holder})
    file(WRITE ${holder} "// Compiles the test programs' precompiled header.\n")
  endif()
  add_library(orvane_test_pch OBJECT ${holder})
  target_link_libraries(orvane_test_pch PRIVATE orvane_tools orvane_engine_core GTest::gtest GTest::gmock)
  target_include_directories(orvane_test_pch PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(orvane_test_pch PRIVATE ${ORVANE_TEST_COMPILE_OPTIONS})
  if(ORVANE_TEST_LAUNCHER)
    set_property(TARGET orvane_test_pch PROPERTY CXX_COMPILER_LAUNCHER ${ORVANE_TEST_LAUNCHER})
  endif()
  target_precompile_headers(orvane_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${ORVANE_ENGINE_PCH_HEADERS}
    <thread> <random> <fstream> <filesystem> <sstream> <iterator> ${ORVANE_TEST_PCH_HEADERS})
endfunction()

# orvane_test_code(<target>): <target> compiles as the test programs do, with
# their flags, compiler and precompiled header (the fuzz targets' entry points
# too, which parse as much of the engine as a test file).
function(orvane_test_code target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE ${ORVANE_TEST_COMPILE_OPTIONS})
  if(ORVANE_TEST_LAUNCHER)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${ORVANE_TEST_LAUNCHER})
  endif()
  if(ORVANE_PCH)
    _orvane_test_pch()
    # The header was compiled with the test framework's definitions.
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_DEFINITIONS>)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_INCLUDE_DIRECTORIES>)
    target_precompile_headers(${target} REUSE_FROM orvane_test_pch)
  endif()
endfunction()

# The entry point of every test program: each case in a process of its own,
# forked from the started program (tests/TestMain.cpp).
function(_orvane_test_main)
  if(TARGET orvane_test_main)
    return()
  endif()
  add_library(orvane_test_main OBJECT ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  target_link_libraries(orvane_test_main PRIVATE GTest::gtest)
  target_compile_options(orvane_test_main PRIVATE ${ORVANE_TEST_COMPILE_OPTIONS})
endfunction()

# One test program from <source> (a test file or a jumbo unit of several),
# holding the test files <members> (paths relative to the source root).
function(_orvane_test_program name source engine_api)
  set(members ${ARGN})
  _orvane_test_main()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE orvane_tools orvane_engine GTest::gtest GTest::gmock orvane_test_main)
  target_link_libraries(${name} PRIVATE orvane_test_support)
  if(engine_api STREQUAL "GAME")
    # The game's scripts register their classes when the library loads.
    target_link_libraries(${name} PRIVATE orvane_engine_api
                          -Wl,--push-state,--no-as-needed orvane_game_scripts -Wl,--pop-state)
  elseif(engine_api)
    target_link_libraries(${name} PRIVATE orvane_engine_api)
  endif()
  orvane_test_code(${name})

  # Every test case is a CTest test of its own, found by listing the program
  # after each link; the list is read by CTest through an include file that
  # stands in while the program is not built.
  # A file marked "orvane-test: slow" (seconds where the others take a
  # fraction) is started among the first tests when CTest has no times of an
  # earlier run, rather than last, which it would otherwise end the run alone with.
  set(slow)
  foreach(member IN LISTS members)
    file(STRINGS ${CMAKE_SOURCE_DIR}/${member} marked REGEX "orvane-test: slow")
    if(marked)
      get_filename_component(member_name ${member} NAME_WE)
      list(APPEND slow ${member_name})
    endif()
  endforeach()
  list(JOIN slow "," slow)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D OUTPUT=${ctest_file}
            -D SOURCE_DIR=${CMAKE_SOURCE_DIR} -D TIMEOUT=120 -D SLOW=${slow} -P ${ORVANE_TEST_DISCOVERY_SCRIPT}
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
  # The files of an area of the tests (tests/core, tests/Racing, ...) share
  # programs across its subfolders: a program's fixed cost (the test
  # framework's instantiations, the shared test headers, its link and its
  # listing) is paid once for up to a batch of files.
  orvane_jumbo_sources(units ${set_name} ${ORVANE_TEST_BATCH} DEPTH 2 ${ARGN})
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
  set(shared_game)
  set(worlds)
  foreach(source IN LISTS ARGN)
    get_filename_component(file_name ${source} NAME_WE)
    if(ORVANE_TEST_FILES AND NOT file_name IN_LIST ORVANE_TEST_FILES)
      continue()
    endif()
    # The lines that decide where the file goes, read once.
    file(STRINGS ${source} lines REGEX "orvane-test:|${ORVANE_SCRIPT_CLASS_PATTERN}|${ORVANE_SCRIPT_WORLD_HEADER_PATTERN}")
    set(engine_api ${lines})
    list(FILTER engine_api INCLUDE REGEX "orvane-test: engine-api")
    # "orvane-test: game-scripts": the game's scripts and the script API are loaded.
    set(game_scripts ${lines})
    list(FILTER game_scripts INCLUDE REGEX "orvane-test: game-scripts")
    if(game_scripts)
      set(engine_api GAME)
    endif()
    set(own_program ${lines})
    list(FILTER own_program INCLUDE REGEX "orvane-test: own-program|${ORVANE_ENGINE_SCRIPT_CLASS_PATTERN}")
    set(script_classes ${lines})
    list(FILTER script_classes INCLUDE REGEX "${ORVANE_SCRIPT_CLASS_PATTERN}")
    set(world_headers ${lines})
    list(FILTER world_headers INCLUDE REGEX "${ORVANE_SCRIPT_WORLD_HEADER_PATTERN}")
    if(own_program OR NOT ORVANE_JUMBO)
      get_filename_component(name ${source} NAME_WE)
      file(RELATIVE_PATH member ${CMAKE_SOURCE_DIR} ${source})
      _orvane_test_program(${name} ${source} "${engine_api}" ${member})
    elseif(game_scripts)
      # The game's own script classes: no test classes of their own.
      list(APPEND shared_game ${source})
    elseif(world_headers OR script_classes)
      # The world's name: the headers it takes, or "scripts" for none.
      set(world "")
      foreach(line IN LISTS world_headers)
        string(REGEX REPLACE ".*[\"/]([A-Za-z]+)\\.h\".*" "\\1" header "${line}")
        string(REGEX REPLACE "TestSupport$|TestClasses$|Input$" "" header "${header}")
        string(TOLOWER "${header}" header)
        string(APPEND world "_${header}")
      endforeach()
      if(world STREQUAL "")
        set(world "_scripts")
      endif()
      if(engine_api)
        string(APPEND world "_api")
      endif()
      list(APPEND worlds ${world})
      list(APPEND world_sources${world} ${source})
    elseif(engine_api)
      list(APPEND shared_api ${source})
    else()
      list(APPEND shared ${source})
    endif()
  endforeach()
  _orvane_test_program_set(tests "" OFF ${shared})
  _orvane_test_program_set(tests-api "_api" ON ${shared_api})
  _orvane_test_program_set(tests-game "_game" GAME ${shared_game})
  list(REMOVE_DUPLICATES worlds)
  foreach(world IN LISTS worlds)
    string(SUBSTRING "${world}" 1 -1 world_name)
    set(world_engine_api OFF)
    if(world MATCHES "_api$")
      set(world_engine_api ON)
    endif()
    _orvane_test_program_set(tests-${world_name} "${world}" ${world_engine_api} ${world_sources${world}})
  endforeach()
endfunction()
