# Build rules for the engine, the programs, tools, tests, benchmarks and fuzzers.
# Sources are found by folder: adding a module is adding its files to its area
# folder; adding a test program is adding a folder of tests under tests/.

include_guard(GLOBAL)

set(GAME_IS_BRANCH OFF)
if(GAME_CONFIG STREQUAL "remote")
  set(GAME_IS_BRANCH ON)
endif()

# Settings every target of the project compiles with.
add_library(game_config INTERFACE)
if(GAME_CONFIG STREQUAL "dev")
  target_compile_definitions(game_config INTERFACE GAME_CONFIG_DEV=1 X_DEBUG=1)
elseif(GAME_CONFIG STREQUAL "remote")
  target_compile_definitions(game_config INTERFACE GAME_CONFIG_REMOTE=1 X_DEBUG=1 X_BRANCH=1)
elseif(GAME_CONFIG STREQUAL "release")
  target_compile_definitions(game_config INTERFACE GAME_CONFIG_RELEASE=1 X_RELEASE=1 NDEBUG=1)
else()
  message(FATAL_ERROR "GAME_CONFIG must be dev, remote or release (got '${GAME_CONFIG}')")
endif()
# One floating-point contraction setting for the whole project, and no
# fast-math: NaN checks and strict comparisons behave as written.
target_compile_options(game_config INTERFACE -Wall -Wextra -ffp-contract=off -fno-fast-math)
if(GAME_WERROR)
  target_compile_options(game_config INTERFACE -Werror)
endif()
if(GAME_SANITIZE)
  target_compile_options(game_config INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # Linked position-dependent: the instrumented globals' descriptors then need
  # no run-time relocations, a third of each sanitized test program.
  target_link_options(game_config INTERFACE -fsanitize=address,undefined -no-pie)
endif()
if(GAME_BUILD_FUZZ)
  target_compile_options(game_config INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(game_config INTERFACE -fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)

# No run-time type information anywhere: the engine has none, and tests and
# tools derive from engine classes, whose type information would then be
# missing. No exceptions in the engine, the game and the kits; tests and
# tools keep them (the standard library's and GoogleTest's failures).
target_compile_options(game_config INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>)
add_library(game_engine_flags INTERFACE)
target_compile_options(game_engine_flags INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>)

# Every folder below these roots that holds headers is on the include path.
function(game_header_dirs out)
  set(dirs)
  foreach(root IN LISTS ARGN)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${root}/*.h")
    foreach(h IN LISTS headers)
      get_filename_component(d "${h}" DIRECTORY)
      list(APPEND dirs "${d}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  list(SORT dirs)
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

function(game_filter_branch var)
  set(kept)
  foreach(f IN LISTS ${var})
    if(NOT GAME_IS_BRANCH AND (f MATCHES "/branch/" OR f MATCHES "/Platform/remote/"))
      continue()
    endif()
    list(APPEND kept "${f}")
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# The layers, each a library whose include folders are all it can see:
#   platform        Platform/ (the substitute kits): sees Platform only
#   platform_test   Platform/test (the kits' test hooks): sees Platform only;
#                   linked by tests only
#   engine_core     Engine/Core: sees the core, the kits and one folder of
#                   the game's, Engine/Game/calls (zGameCalls.h alone)
#   engine_game     Engine/Game: sees the core, the kits and the game
#   engine          the core and the game in one static library (they call
#                   each other), which programs, tools, tests, benchmarks
#                   and fuzz targets link
# tools/fencecheck checks the fences the include folders cannot express.
function(game_add_engine)
  set(root "${CMAKE_SOURCE_DIR}")

  file(GLOB_RECURSE platform_srcs CONFIGURE_DEPENDS "${root}/Platform/*.cpp")
  list(FILTER platform_srcs EXCLUDE REGEX "/Platform/test/")
  game_filter_branch(platform_srcs)
  game_header_dirs(platform_dirs "${root}/Platform")
  list(FILTER platform_dirs EXCLUDE REGEX "/Platform/test")
  if(NOT GAME_IS_BRANCH)
    list(FILTER platform_dirs EXCLUDE REGEX "/Platform/remote")
  endif()
  add_library(platform STATIC ${platform_srcs})
  # The software GPU's pixel loops are most of a whole-program run: they
  # are optimised in every configuration (the development ones included,
  # whose other code stays at -O1 for the debugger), so that the tests that
  # run the program, with or without the sanitizers, take less time.
  file(GLOB gx_srcs CONFIGURE_DEPENDS "${root}/Platform/sdk/gx/*.cpp")
  set_source_files_properties(${gx_srcs} PROPERTIES COMPILE_OPTIONS -O2)
  target_include_directories(platform PUBLIC ${platform_dirs})
  target_link_libraries(platform PUBLIC game_config Threads::Threads)
  target_link_libraries(platform PRIVATE game_engine_flags)
  # The preset that builds this configuration, for the hints the program
  # gives (a missing disc names the command that cooks it).
  target_compile_definitions(platform PRIVATE GAME_BUILD_PRESET="${GAME_CONFIG}")
  # The window back end (Platform/host/window) needs SDL2; without it only
  # the headless back end is built.
  find_package(SDL2 CONFIG QUIET)
  if(TARGET SDL2::SDL2)
    target_link_libraries(platform PRIVATE SDL2::SDL2)
    target_compile_definitions(platform PRIVATE GAME_HAVE_SDL2=1)
    message(STATUS "Window back end: SDL2 ${SDL2_VERSION}")
  else()
    message(STATUS "Window back end: SDL2 not found, so only the headless back end is built "
                   "(to add the window: apt-get install libsdl2-dev, then configure again)")
  endif()

  file(GLOB_RECURSE test_srcs CONFIGURE_DEPENDS "${root}/Platform/test/*.cpp")
  add_library(platform_test STATIC ${test_srcs} "${root}/cmake/empty.cpp")
  target_include_directories(platform_test PUBLIC "${root}/Platform/test")
  target_link_libraries(platform_test PUBLIC platform PRIVATE game_engine_flags)

  game_header_dirs(core_dirs "${root}/Engine/Core")
  game_header_dirs(game_dirs "${root}/Engine/Game")
  if(NOT GAME_IS_BRANCH)
    list(FILTER core_dirs EXCLUDE REGEX "/branch$")
    list(FILTER game_dirs EXCLUDE REGEX "/branch$")
  endif()

  file(GLOB_RECURSE core_srcs CONFIGURE_DEPENDS "${root}/Engine/Core/*.cpp")
  game_filter_branch(core_srcs)
  add_library(engine_core OBJECT ${core_srcs})
  target_include_directories(engine_core PUBLIC ${core_dirs})
  # Of the game the core sees zGameCalls.h alone, the only header in its
  # folder: every call the core makes up into the game is declared there.
  target_include_directories(engine_core PRIVATE "${root}/Engine/Game/calls")
  target_link_libraries(engine_core PUBLIC platform PRIVATE game_engine_flags)

  file(GLOB_RECURSE game_srcs CONFIGURE_DEPENDS "${root}/Engine/Game/*.cpp")
  list(FILTER game_srcs EXCLUDE REGEX "/Engine/Game/core/main\\.cpp$")
  game_filter_branch(game_srcs)
  add_library(engine_game OBJECT ${game_srcs})
  target_include_directories(engine_game PUBLIC ${core_dirs} ${game_dirs})
  target_link_libraries(engine_game PUBLIC platform PRIVATE game_engine_flags)

  add_library(engine STATIC $<TARGET_OBJECTS:engine_core> $<TARGET_OBJECTS:engine_game> "${root}/cmake/empty.cpp")
  target_include_directories(engine PUBLIC ${core_dirs} ${game_dirs})
  target_link_libraries(engine PUBLIC platform)
endfunction()

function(game_add_program)
  set(name "game-${GAME_CONFIG}")
  add_executable(${name} "${CMAKE_SOURCE_DIR}/Engine/Game/core/main.cpp")
  target_link_libraries(${name} PRIVATE engine game_engine_flags)
  set(GAME_PROGRAM ${name} PARENT_SCOPE)
  set_property(GLOBAL PROPERTY GAME_PROGRAM ${name})
endfunction()

# tools/<name>/main.cpp is the command-line tool <name>; every other source
# under tools/ goes into the library the tools and the tests share.
function(game_add_tools)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/*.cpp")
  set(lib_srcs)
  set(cook_srcs)
  set(mains)
  foreach(s IN LISTS srcs)
    get_filename_component(n "${s}" NAME)
    if(n STREQUAL "main.cpp")
      list(APPEND mains "${s}")
    elseif(s MATCHES "/tools/pack/")
      list(APPEND cook_srcs "${s}")
    else()
      list(APPEND lib_srcs "${s}")
    endif()
  endforeach()
  game_header_dirs(dirs "${CMAKE_SOURCE_DIR}/tools")
  add_library(gametools_base STATIC ${lib_srcs} "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  target_include_directories(gametools_base PUBLIC ${dirs})
  target_link_libraries(gametools_base PUBLIC engine nlohmann_json::nlohmann_json)
  # The level cooker's writers register themselves (tools/pack/CookRegistry.h):
  # nothing else names their files, so its library goes in whole, ahead of
  # the rest of the tools' library, which uses it.
  add_library(gametools_cook STATIC ${cook_srcs})
  target_link_libraries(gametools_cook PUBLIC gametools_base)
  add_library(gametools INTERFACE)
  target_link_libraries(gametools INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,gametools_cook>" gametools_base)
  # The level sources the demo disc is cooked from; on one source alone, so
  # that the others compile the same in any checkout (the compiler cache).
  set_source_files_properties("${CMAKE_SOURCE_DIR}/tools/demodisc/DemoDisc.cpp" PROPERTIES
    COMPILE_DEFINITIONS GAME_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
  # The sound encoder's search is most of a disc's writing, which every
  # whole-program test does for its own disc.
  set_source_files_properties("${CMAKE_SOURCE_DIR}/tools/sndbank/SoundBankWriter.cpp" PROPERTIES
    COMPILE_OPTIONS -O2)
  foreach(m IN LISTS mains)
    get_filename_component(d "${m}" DIRECTORY)
    get_filename_component(tool "${d}" NAME)
    add_executable(${tool} "${m}")
    target_link_libraries(${tool} PRIVATE gametools)
    set_property(GLOBAL APPEND PROPERTY GAME_TOOLS ${tool})
  endforeach()
endfunction()

# The demo disc: a folder laid out like the game's disc. The configuration
# file comes from data/disc; the packages are cooked by the demodisc tool
# from the level sources in data/packages. run-demo runs the program on it headless for
# the frames platform.ini gives (run.frames) and says where its host output
# went; play-demo plays it in a window (platform-window.ini: the window back
# end, no frame limit). The host folder gets the demo's tweak file
# (data/host/autotweaks.ini), which the development build's tweak menu reads
# when the input script opens it.
function(game_add_demo_disc)
  get_property(program GLOBAL PROPERTY GAME_PROGRAM)
  set(disc "${CMAKE_BINARY_DIR}/disc")
  set(hostdir "${CMAKE_BINARY_DIR}/host")
  configure_file("${CMAKE_SOURCE_DIR}/data/platform.ini.in" "${CMAKE_BINARY_DIR}/platform.ini" @ONLY)
  # The same settings for playing in a window: no frame limit (later lines
  # of the file win).
  file(READ "${CMAKE_BINARY_DIR}/platform.ini" ini)
  file(WRITE "${CMAKE_BINARY_DIR}/platform-window.ini.tmp"
    "${ini}\n; Playing in a window: the real clock, no frame limit.\nbackend=window\nclock=real\nrun.frames=0\n")
  configure_file("${CMAKE_BINARY_DIR}/platform-window.ini.tmp" "${CMAKE_BINARY_DIR}/platform-window.ini" COPYONLY)
  # The disc is cooked beside the old one, which it replaces only once it is
  # whole: a source that does not cook leaves the last disc as it was. The
  # cooker comes with it, for the level designer's next step.
  add_custom_target(demo-disc
    COMMAND ${CMAKE_COMMAND} -DDEMODISC=$<TARGET_FILE:demodisc> "-DCONFIG=${CMAKE_SOURCE_DIR}/data/disc"
      "-DPACKAGES=${CMAKE_SOURCE_DIR}/data/packages" "-DDISC=${disc}" -P "${CMAKE_SOURCE_DIR}/cmake/DemoDiscCook.cmake"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${hostdir}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/data/host/autotweaks.ini" "${hostdir}/autotweaks.ini"
    COMMAND ${CMAKE_COMMAND} -DCARDTOOL=$<TARGET_FILE:cardtool> -DCARD=${CMAKE_BINARY_DIR}/cards/a
      -P "${CMAKE_SOURCE_DIR}/cmake/DemoCard.cmake"
    DEPENDS demodisc cardtool pack
    COMMENT "Building the demo disc in ${disc}"
    VERBATIM)
  add_custom_target(run-demo
    COMMAND ${CMAKE_COMMAND} -E env "PLATFORM_INI=${CMAKE_BINARY_DIR}/platform.ini" $<TARGET_FILE:${program}>
    COMMAND ${CMAKE_COMMAND} -E echo "run-demo: host output (logs, tweak files, captures) is in ${hostdir}"
    DEPENDS demo-disc ${program}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    USES_TERMINAL
    VERBATIM)
  add_custom_target(play-demo
    COMMAND ${CMAKE_COMMAND} -E env "PLATFORM_INI=${CMAKE_BINARY_DIR}/platform-window.ini" $<TARGET_FILE:${program}>
      -backend=window
    DEPENDS demo-disc ${program}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    USES_TERMINAL
    VERBATIM)
endfunction()

# cmake --install BUILD --prefix DIR: the program, the tools and their
# scripts in DIR/bin, with the demo disc cooked into DIR/bin/disc, a host
# folder DIR/bin/host and a platform.ini beside the program that finds them
# there (platform-window.ini plays in a window).
function(game_add_install)
  get_property(program GLOBAL PROPERTY GAME_PROGRAM)
  get_property(tools GLOBAL PROPERTY GAME_TOOLS)
  install(TARGETS ${program} ${tools} RUNTIME DESTINATION bin)
  install(PROGRAMS "${CMAKE_SOURCE_DIR}/tools/detcheck/detcheck.sh" "${CMAKE_SOURCE_DIR}/tools/speed/fields.sh"
    DESTINATION bin)
  foreach(ini platform platform-window)
    file(READ "${CMAKE_BINARY_DIR}/${ini}.ini" text)
    string(REPLACE "${CMAKE_BINARY_DIR}/disc" "disc" text "${text}")
    string(REPLACE "${CMAKE_BINARY_DIR}/host" "host" text "${text}")
    string(REPLACE "${CMAKE_BINARY_DIR}/cards" "cards" text "${text}")
    file(WRITE "${CMAKE_BINARY_DIR}/install/${ini}.ini.tmp"
      "; Installed: the disc and the host folder are beside this file.\n${text}")
    configure_file("${CMAKE_BINARY_DIR}/install/${ini}.ini.tmp" "${CMAKE_BINARY_DIR}/install/${ini}.ini" COPYONLY)
    install(FILES "${CMAKE_BINARY_DIR}/install/${ini}.ini" DESTINATION bin)
  endforeach()
  install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/disc/" DESTINATION bin/disc)
  install(DIRECTORY DESTINATION bin/host)
  # The packages are cooked at install time by the demodisc tool just
  # built, so an install needs no demo-disc build first.
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    execute_process(COMMAND \"$<TARGET_FILE:demodisc>\" \"\${bin}/disc\" \"${CMAKE_SOURCE_DIR}/data/packages\"
      RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"demodisc could not cook the demo disc into \${bin}/disc\")
    endif()
    message(STATUS \"Cooked the demo disc: \${bin}/disc\")
    file(MAKE_DIRECTORY \"\${bin}/cards\")
    if(NOT EXISTS \"\${bin}/cards/a\")
      execute_process(COMMAND \"$<TARGET_FILE:cardtool>\" create \"\${bin}/cards/a\" RESULT_VARIABLE rc)
    endif()")
endfunction()

# Each folder under tests/ (but tests/support) is one test program, named
# after its path: tests/Engine/Core/x/util -> x_util_tests.
function(game_add_tests)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB_RECURSE support CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
  add_library(test_support STATIC ${support} "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  target_include_directories(test_support PUBLIC "${CMAKE_SOURCE_DIR}/tests/support")
  target_link_libraries(test_support PUBLIC platform_test gametools GTest::gmock GTest::gtest)
  # The tests' own sources (their set-up and their checks; what they test is
  # compiled as the configuration says) build without optimisation outside
  # the release configuration, and all of them share one precompiled
  # GoogleTest with the standard headers the tests use most: parsing those
  # was half of a test source's compile.
  add_library(test_pch OBJECT "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  target_link_libraries(test_pch PRIVATE game_config GTest::gmock GTest::gtest)
  target_precompile_headers(test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <cmath> <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional> <map> <memory> <set>
    <sstream> <string> <vector>)
  set(test_targets test_pch test_support)

  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*.cpp")
  list(FILTER srcs EXCLUDE REGEX "/tests/support/|/tests/detcheck/|/tests/tools/commentcheck/tree/")
  # The branch build's replacements get test programs of their own, built
  # only by the branch configuration; the development build's tests stay as
  # they are.
  # The motion-remote kit exists only there, so its tests go with them.
  if(GAME_IS_BRANCH)
    list(FILTER srcs INCLUDE REGEX "/branch/|/tests/Platform/remote/")
  else()
    list(FILTER srcs EXCLUDE REGEX "/branch/|/tests/Platform/remote/")
  endif()
  # Tests of what the release configuration compiles out (tweaks, debug
  # menus, the debug and editor links, logs) say so on a line of their own,
  # "// Development configurations only.", and the release build leaves
  # them out; a test program left with no sources is not built.
  if(GAME_CONFIG STREQUAL "release")
    set(kept)
    foreach(s IN LISTS srcs)
      file(STRINGS "${s}" devonly LIMIT_COUNT 1 REGEX "^// Development configurations only\\.")
      if(NOT devonly)
        list(APPEND kept "${s}")
      endif()
    endforeach()
    set(srcs ${kept})
  endif()
  set(dirs)
  foreach(s IN LISTS srcs)
    get_filename_component(d "${s}" DIRECTORY)
    list(APPEND dirs "${d}")
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d IN LISTS dirs)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/tests" "${d}")
    string(REGEX REPLACE "^Engine/Core/" "" name "${rel}")
    string(REGEX REPLACE "^Engine/Game" "game" name "${name}")
    string(REPLACE "/" "_" name "${name}")
    string(TOLOWER "${name}_tests" name)
    file(GLOB tsrcs CONFIGURE_DEPENDS "${d}/*.cpp")
    set(t)
    foreach(f IN LISTS tsrcs)
      if(f IN_LIST srcs)
        list(APPEND t "${f}")
      endif()
    endforeach()
    set(tsrcs ${t})
    add_executable(${name} ${tsrcs} "${CMAKE_SOURCE_DIR}/cmake/TestDefaults.cpp")
    target_link_libraries(${name} PRIVATE test_support GTest::gmock_main)
    target_precompile_headers(${name} REUSE_FROM test_pch)
    list(APPEND test_targets ${name})
    set(wd "${CMAKE_BINARY_DIR}/testrun/${name}")
    file(MAKE_DIRECTORY "${wd}")
    # Suites named ...Child are the bodies that whole-program tests start as
    # child processes of their own; alone they only skip, so CTest does not
    # list them.
    gtest_discover_tests(${name} WORKING_DIRECTORY "${wd}" DISCOVERY_MODE PRE_TEST
      TEST_LIST ${name}_TESTS
      TEST_FILTER "-*Child.*"
      PROPERTIES ENVIRONMENT "GAME_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
    game_label_tests(${name} "${rel}")
  endforeach()
  foreach(t IN LISTS test_targets)
    if(NOT GAME_CONFIG STREQUAL "release")
      target_compile_options(${t} PRIVATE -O0)
    endif()
    if(GAME_TEST_LAUNCHER)
      set_target_properties(${t} PROPERTIES CXX_COMPILER_LAUNCHER "${GAME_TEST_LAUNCHER}")
    endif()
  endforeach()
  # The determinism check's runs compare the development program.
  if(GAME_CONFIG STREQUAL "dev")
    game_add_detcheck_tests()
  endif()
  get_property(program GLOBAL PROPERTY GAME_PROGRAM)
  # An install into a temporary prefix runs the demo from there.
  add_test(NAME Install.RunsTheDemoFromThePrefix
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/tools/cli/install_test.sh" "${CMAKE_BINARY_DIR}" ${program})
  # The level source schema against every source, and against sources
  # broken on purpose (python3-jsonschema; skipped without it).
  add_test(NAME PackSchema.ValidatesEverySourceAndRefusesBrokenOnes
    COMMAND python3 "${CMAKE_SOURCE_DIR}/tests/tools/pack/schema_test.py" $<TARGET_FILE:pack> "${CMAKE_SOURCE_DIR}/data")
  set_tests_properties(PackSchema.ValidatesEverySourceAndRefusesBrokenOnes PROPERTIES SKIP_RETURN_CODE 77)
  # Every program's and tool's --help, unknown options and missing disc.
  add_test(NAME ToolHelp.EveryTool
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/tools/cli/help_test.sh" "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}"
      ${program})
  set_tests_properties(ToolHelp.EveryTool PROPERTIES REQUIRED_FILES "$<TARGET_FILE:${program}>")
  # A configure without a library the build needs names its Debian package.
  add_test(NAME Configure.NamesTheMissingPackage
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/tools/cli/configure_test.sh" "${CMAKE_SOURCE_DIR}")
  set_tests_properties(Configure.NamesTheMissingPackage PROPERTIES LABELS tool)
  # The program on the demo disc with its font package damaged.
  add_test(NAME DamagedDisc.FontPackage
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/tools/demodisc/damaged_font_test.sh" "${CMAKE_BINARY_DIR}"
      "${CMAKE_SOURCE_DIR}" ${program})
  set_tests_properties(DamagedDisc.FontPackage PROPERTIES LABELS program COST 1000)
  game_add_fence_checks()
endfunction()

# Labels for the tests of one program, so that `ctest -L unit` runs the quick
# ones: `program` for whole-program runs (suites named DemoDisc... or
# ...Run, which start the program in a child), else `tool` for the
# tools' tests, `unit` for the core's and the kits', `scene` for the game's.
# Whole-program runs are the longest tests: a high cost makes CTest start
# them first, and the runs that draw and look at every frame of a long
# stretch (the stomper, impact, explosion and fire-room runs; the others
# draw only the frames they look at) before them all, so that none of
# them ends the run alone. The labels are set when CTest has discovered
# the tests, by a file it reads after the discovery's own.
function(game_label_tests name rel)
  if(rel MATCHES "^tools/")
    set(kind tool)
  elseif(rel MATCHES "^Engine/Game")
    set(kind scene)
  else()
    set(kind unit)
  endif()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE "${file}"
"foreach(t IN LISTS ${name}_TESTS)
  if(t MATCHES \"^DemoDisc(Stomper|Impact|Explosion|FireRoom)\\\\.\")
    set_tests_properties(\"\${t}\" PROPERTIES LABELS program COST 10000)
  elseif(t MATCHES \"^(DemoDisc[A-Za-z0-9]*|[A-Za-z0-9]*Run)\\\\.\")
    set_tests_properties(\"\${t}\" PROPERTIES LABELS program COST 1000)
  else()
    set_tests_properties(\"\${t}\" PROPERTIES LABELS ${kind})
  endif()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# The determinism check (tools/detcheck) under test: its comparison on
# digest files made for the purpose, and whole runs of the development
# program and of game-dev-hoststate, a build of it that marks each frame
# with host state and that the check must catch.
function(game_add_detcheck_tests)
  get_property(program GLOBAL PROPERTY GAME_PROGRAM)
  set(dir "${CMAKE_SOURCE_DIR}/tests/detcheck")
  set(script "${CMAKE_SOURCE_DIR}/tools/detcheck/detcheck.sh")
  add_executable(game-dev-hoststate "${CMAKE_SOURCE_DIR}/Engine/Game/core/main.cpp" "${dir}/HostStateFault.cpp")
  target_link_libraries(game-dev-hoststate PRIVATE engine game_engine_flags)
  target_link_options(game-dev-hoststate PRIVATE "-Wl,--wrap=_Z20VISetNextFrameBufferPv")
  set(wd "${CMAKE_BINARY_DIR}/testrun/detcheck")
  file(MAKE_DIRECTORY "${wd}")
  add_test(NAME detcheck.compare COMMAND bash "${dir}/compare_test.sh" "${script}" WORKING_DIRECTORY "${wd}")
  set_tests_properties(detcheck.compare PROPERTIES LABELS tool)
  add_test(NAME detcheck.runs
    COMMAND bash "${dir}/runs_test.sh" "${script}" $<TARGET_FILE:${program}> $<TARGET_FILE:game-dev-hoststate>
      $<TARGET_FILE:demodisc> "${CMAKE_SOURCE_DIR}/data"
    WORKING_DIRECTORY "${wd}")
  set_tests_properties(detcheck.runs PROPERTIES LABELS program COST 1000)
endfunction()

# The layers' fences: checked over the tree, and the check itself checked on
# a small tree with one include across each fence.
function(game_add_fence_checks)
  set(check "${CMAKE_SOURCE_DIR}/tools/fencecheck/FenceCheck.cmake")
  add_test(NAME FenceCheck.Tree
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}
      -DBASELINE=${CMAKE_SOURCE_DIR}/tools/fencecheck/baseline.txt -P ${check})
  add_test(NAME FenceCheck.RefusesEachCrossing
    COMMAND ${CMAKE_COMMAND} -DCHECK=${check}
      -DTREE=${CMAKE_SOURCE_DIR}/tests/tools/fencecheck/tree
      -P ${CMAKE_SOURCE_DIR}/tests/tools/fencecheck/FenceCheckTest.cmake)
  set_tests_properties(FenceCheck.Tree FenceCheck.RefusesEachCrossing PROPERTIES LABELS tool)
  # Beside it: no comment marks a behaviour as missing or stood in for.
  set(comments "${CMAKE_SOURCE_DIR}/tools/commentcheck/CommentCheck.cmake")
  add_test(NAME CommentCheck.Tree COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${comments})
  add_test(NAME CommentCheck.RefusesEachMark
    COMMAND ${CMAKE_COMMAND} -DCHECK=${comments}
      -DTREE=${CMAKE_SOURCE_DIR}/tests/tools/commentcheck/tree
      -P ${CMAKE_SOURCE_DIR}/tests/tools/commentcheck/CommentCheckTest.cmake)
  set_tests_properties(CommentCheck.Tree CommentCheck.RefusesEachMark PROPERTIES LABELS tool)
endfunction()

function(game_add_benchmarks)
  find_package(benchmark REQUIRED)
  # The branch configuration builds only the benchmarks of its own
  # replacements (bench/branch); the others are the release build's.
  if(GAME_IS_BRANCH)
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/branch/*.cpp")
  else()
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
  endif()
  foreach(s IN LISTS srcs)
    get_filename_component(stem "${s}" NAME_WE)
    add_executable(bench_${stem} "${s}")
    target_include_directories(bench_${stem} PRIVATE "${CMAKE_SOURCE_DIR}/bench")
    target_link_libraries(bench_${stem} PRIVATE engine benchmark::benchmark_main)
  endforeach()
endfunction()

# The fuzz targets, and their seeds: fuzz-seeds cooks a copy of the demo disc
# and has tools/fuzzseeds write from it and from the tools' writers the
# corpus folders ${CMAKE_BINARY_DIR}/corpus/<target>, anew whenever the writers
# or the level sources change, so the seeds are always what the current
# writers write. Every fuzz target depends on them. fuzz/corpus/<target>
# keeps only what no writer makes (inputs found by fuzzing, hand-made
# cases); a run takes both folders.
function(game_add_fuzzers)
  set(corpus "${CMAKE_BINARY_DIR}/corpus")
  set(disc "${CMAKE_BINARY_DIR}/seed-disc")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/disc/*" "${CMAKE_SOURCE_DIR}/data/packages/*")
  add_custom_command(OUTPUT "${corpus}.stamp"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${disc}" "${corpus}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/data/disc" "${disc}"
    COMMAND $<TARGET_FILE:demodisc> "${disc}" "${CMAKE_SOURCE_DIR}/data/packages"
    COMMAND $<TARGET_FILE:fuzzseeds> "${corpus}" "${disc}"
    COMMAND ${CMAKE_COMMAND} -E touch "${corpus}.stamp"
    DEPENDS demodisc fuzzseeds ${sources}
    COMMENT "Writing the fuzz seeds in ${corpus}"
    VERBATIM)
  add_custom_target(fuzz-seeds ALL DEPENDS "${corpus}.stamp")
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/fuzz/*.cpp")
  foreach(s IN LISTS srcs)
    get_filename_component(stem "${s}" NAME_WE)
    add_executable(fuzz_${stem} "${s}")
    target_link_libraries(fuzz_${stem} PRIVATE platform_test gametools)
    target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_${stem} fuzz-seeds)
  endforeach()
endfunction()
