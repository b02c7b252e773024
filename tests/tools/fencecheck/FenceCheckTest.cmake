# Runs the fence check on a small tree with one include across each fence
# and checks that exactly those are refused, and that the run fails.
#   cmake -DCHECK=<FenceCheck.cmake> -DTREE=<fixture tree> -P FenceCheckTest.cmake

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")

if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with cross-fence includes:\n${out}")
endif()

set(expected
  "Platform/gfx/KitA.h:2: includes Engine/Core/x/a/xThing.h: a kit includes nothing from the engine"
  "Platform/test/HookA.h:2: includes Engine/Core/gc/a/iThing.h: the kits' test hooks see the kits only"
  "Engine/Core/x/a/xBad.h:2: includes Engine/Game/a/zThing.h: the core reaches the game only through zGameCalls.h"
  "Engine/Core/x/a/xBad.h:3: includes Platform/sdk/os/OSReport.h: x modules reach the console SDK only through the console layer's i modules"
  "Engine/Core/x/a/xBad.h:4: includes Platform/test/HookA.h: the engine never sees the kits' test hooks")
foreach(e IN LISTS expected)
  string(FIND "${out}" "${e}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing violation: ${e}\n--- output:\n${out}")
  endif()
endforeach()

# Nothing else: the allowed includes (the SDK's types, the one game header,
# the console layer reaching the SDK, the game reaching anything) pass.
string(REGEX MATCHALL "\n?[^\n]*: includes [^\n]*" found "${out}")
list(LENGTH found n)
list(LENGTH expected m)
if(NOT n EQUAL m)
  message(FATAL_ERROR "expected ${m} violations, found ${n}:\n${out}")
endif()
if(NOT out MATCHES "5 include\\(s\\) cross a layer fence")
  message(FATAL_ERROR "the summary does not count the violations:\n${out}")
endif()
