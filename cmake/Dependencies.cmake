# What the build needs from the system, checked at configure time: a missing
# library stops the configure with the Debian package that provides it
# (tools/setup.sh installs them all), never a compile error midway through
# the build. SDL2 (the window back end, GameBuild.cmake), Xvfb (the window
# tests) and python3-jsonschema (the schema test) are optional: without them
# the configure says what is left out.

include_guard(GLOBAL)

# game_require(PACKAGE DEBIAN_PACKAGE WHAT): find_package(PACKAGE CONFIG) or
# stop with a message naming DEBIAN_PACKAGE.
macro(game_require package debian what)
  find_package(${package} CONFIG QUIET)
  if(NOT ${package}_FOUND)
    message(FATAL_ERROR
      "${package} (${what}) was not found.\n"
      "On Debian: apt-get install ${debian} (or run tools/setup.sh, which installs every package the "
      "build needs), then configure again.")
  endif()
endmacro()

# The level cooker (tools/pack), which cooks the demo disc, reads its
# sources with nlohmann's JSON library.
game_require(nlohmann_json nlohmann-json3-dev "the JSON library the level cooker reads level sources with")
if(GAME_BUILD_TESTS)
  game_require(GTest "libgtest-dev libgmock-dev" "GoogleTest and GoogleMock, for the tests")
  if(NOT TARGET GTest::gmock)
    message(FATAL_ERROR "GoogleMock was not found.\nOn Debian: apt-get install libgmock-dev, then configure again.")
  endif()
endif()
if(GAME_BUILD_BENCH)
  game_require(benchmark libbenchmark-dev "Google Benchmark, for the benchmarks")
endif()

if(GAME_BUILD_TESTS)
  find_program(GAME_XVFB Xvfb)
  if(GAME_XVFB)
    message(STATUS "Window tests: Xvfb ${GAME_XVFB}")
  else()
    message(STATUS "Window tests: Xvfb not found, so the tests that run the program in a window skip "
                   "(to run them: apt-get install xvfb)")
  endif()
  find_program(GAME_PYTHON3 python3)
  if(GAME_PYTHON3)
    execute_process(COMMAND ${GAME_PYTHON3} -c "import jsonschema" RESULT_VARIABLE have_jsonschema
      OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(NOT GAME_PYTHON3 OR NOT have_jsonschema EQUAL 0)
    message(STATUS "Schema test: python3 with jsonschema not found, so the level source schema test skips "
                   "(to run it: apt-get install python3-jsonschema)")
  endif()
endif()
