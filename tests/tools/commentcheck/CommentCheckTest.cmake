# Runs the comment check on a small tree with one marking comment of each
# kind and checks that exactly those are refused, and that the run fails.
#   cmake -DCHECK=<CommentCheck.cmake> -DTREE=<fixture tree> -P CommentCheckTest.cmake

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${TREE} -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")

if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with marking comments:\n${out}")
endif()

set(expected
  "Engine/a/Marked.h:3: comment marks unfinished work (\"not built yet\")"
  "Engine/a/Marked.h:6: comment marks unfinished work (\"stand-in\")"
  "Engine/a/Marked.h:9: comment marks unfinished work (\"so far only\")"
  "Engine/a/Marked.cpp:4: comment marks unfinished work (\"none exist yet\")"
  "Platform/b/Kit.cpp:2: comment marks unfinished work (\"not in yet\")"
  "Platform/b/Kit.cpp:4: comment marks unfinished work (\"is not built\")"
  "Platform/b/Kit.cpp:6: comment marks unfinished work (\"aren't built\")"
  "tools/c/Tool.cpp:3: comment marks unfinished work (\"not implemented yet\")"
  "Engine/a/Marked.h:11: comment marks unfinished work (\"no behaviour yet\")"
  "Engine/a/Marked.h:12: comment marks unfinished work (\"no behavior yet\")"
  "Engine/a/Marked.cpp:7: comment marks unfinished work (\"function yet\")"
  "Platform/b/Kit.cpp:7: comment marks unfinished work (\"in the program yet\")"
  "tools/c/Tool.cpp:6: comment marks unfinished work (\"of its own yet\")"
  "tools/c/Tool.cpp:8: comment marks unfinished work (\"nothing draws here yet\")"
  "tools/c/Tool.cpp:9: comment marks unfinished work (\"by anything yet\")"
  "tools/c/Tool.cpp:10: comment marks unfinished work (\"none until\")"
  "tools/c/Tool.cpp:11: comment marks unfinished work (\"does not have yet\")"
  "tools/c/Tool.cpp:12: comment marks unfinished work (\"have no lights yet\")"
  "tools/c/Tool.cpp:13: comment marks unfinished work (\"without rules yet\")"
  "tools/c/Tool.cpp:14: comment marks unfinished work (\"does yet\")"
  "tools/c/Tool.cpp:17: comment marks unfinished work (\"do nothing until the debug tools exist\")"
  "tools/c/Tool.cpp:18: comment marks unfinished work (\"comes with the environment module\")"
  "tools/c/Tool.cpp:20: comment marks unfinished work (\"row (ebasetypefog: xfogsave) comes with\")")
foreach(e IN LISTS expected)
  string(FIND "${out}" "${e}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing mark: ${e}\n--- output:\n${out}")
  endif()
endforeach()

# Nothing else: program texts, code, clean comments and tests pass.
string(REGEX MATCHALL "[^\n]*: comment marks unfinished work[^\n]*" found "${out}")
list(LENGTH found n)
list(LENGTH expected m)
if(NOT n EQUAL m)
  message(FATAL_ERROR "expected ${m} marks, found ${n}:\n${out}")
endif()
if(NOT out MATCHES "23 comment\\(s\\) mark unfinished work")
  message(FATAL_ERROR "the summary does not count the marks:\n${out}")
endif()
