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
if(GAME_SANITIZE)
  target_compile_options(game_config INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(game_config INTERFACE -fsanitize=address,undefined)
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
  target_include_directories(platform PUBLIC ${platform_dirs})
  target_link_libraries(platform PUBLIC game_config Threads::Threads)
  target_link_libraries(platform PRIVATE game_engine_flags)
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
  set(mains)
  foreach(s IN LISTS srcs)
    get_filename_component(n "${s}" NAME)
    if(n STREQUAL "main.cpp")
      list(APPEND mains "${s}")
    else()
      list(APPEND lib_srcs "${s}")
    endif()
  endforeach()
  game_header_dirs(dirs "${CMAKE_SOURCE_DIR}/tools")
  add_library(gametools STATIC ${lib_srcs} "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  target_include_directories(gametools PUBLIC ${dirs})
  target_link_libraries(gametools PUBLIC engine)
  # The level sources the demo disc is cooked from; on one source alone, so
  # that the others compile the same in any checkout (the compiler cache).
  set_source_files_properties("${CMAKE_SOURCE_DIR}/tools/demodisc/DemoDisc.cpp" PROPERTIES
    COMPILE_DEFINITIONS GAME_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
  foreach(m IN LISTS mains)
    get_filename_component(d "${m}" DIRECTORY)
    get_filename_component(tool "${d}" NAME)
    add_executable(${tool} "${m}")
    target_link_libraries(${tool} PRIVATE gametools)
  endforeach()
endfunction()

# The demo disc: a folder laid out like the game's disc. The configuration
# file comes from data/disc; the packages are cooked by the demodisc tool
# from the level sources in data/packages. run-demo runs the program on it headless for
# the frames platform.ini gives (run.frames) and says where its host output
# went; play-demo plays it in a window (platform-window.ini: the window back
# end, no frame limit).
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
  add_custom_target(demo-disc
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${disc}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/data/disc" "${disc}"
    COMMAND $<TARGET_FILE:demodisc> "${disc}" "${CMAKE_SOURCE_DIR}/data/packages"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${hostdir}"
    DEPENDS demodisc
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

# Each folder under tests/ (but tests/support) is one test program, named
# after its path: tests/Engine/Core/x/util -> x_util_tests.
function(game_add_tests)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB_RECURSE support CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
  add_library(test_support STATIC ${support} "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  target_include_directories(test_support PUBLIC "${CMAKE_SOURCE_DIR}/tests/support")
  target_link_libraries(test_support PUBLIC platform_test gametools GTest::gmock GTest::gtest)

  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*.cpp")
  list(FILTER srcs EXCLUDE REGEX "/tests/support/|/tests/detcheck/")
  # The branch build's replacements get test programs of their own, built
  # only by the branch configuration; the development build's tests stay as
  # they are.
  if(GAME_IS_BRANCH)
    list(FILTER srcs INCLUDE REGEX "/branch/")
  else()
    list(FILTER srcs EXCLUDE REGEX "/branch/")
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
    add_executable(${name} ${tsrcs})
    target_link_libraries(${name} PRIVATE test_support GTest::gmock_main)
    set(wd "${CMAKE_BINARY_DIR}/testrun/${name}")
    file(MAKE_DIRECTORY "${wd}")
    # Suites named ...Child are the bodies that whole-program tests start as
    # child processes of their own; alone they only skip, so CTest does not
    # list them.
    gtest_discover_tests(${name} WORKING_DIRECTORY "${wd}" DISCOVERY_MODE PRE_TEST
      TEST_FILTER "-*Child.*"
      PROPERTIES ENVIRONMENT "GAME_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
  endforeach()
  if(NOT GAME_IS_BRANCH)
    game_add_detcheck_tests()
  endif()
  game_add_fence_checks()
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
  add_test(NAME detcheck.runs
    COMMAND bash "${dir}/runs_test.sh" "${script}" $<TARGET_FILE:${program}> $<TARGET_FILE:game-dev-hoststate>
      $<TARGET_FILE:demodisc> "${CMAKE_SOURCE_DIR}/data"
    WORKING_DIRECTORY "${wd}")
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
endfunction()

function(game_add_benchmarks)
  find_package(benchmark REQUIRED)
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/bench/*.cpp")
  foreach(s IN LISTS srcs)
    get_filename_component(stem "${s}" NAME_WE)
    add_executable(bench_${stem} "${s}")
    target_link_libraries(bench_${stem} PRIVATE engine benchmark::benchmark_main)
  endforeach()
endfunction()

function(game_add_fuzzers)
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/fuzz/*.cpp")
  foreach(s IN LISTS srcs)
    get_filename_component(stem "${s}" NAME_WE)
    add_executable(fuzz_${stem} "${s}")
    target_link_libraries(fuzz_${stem} PRIVATE platform_test gametools)
    target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()
