# The layers' fences, checked over a source tree:
#
#   cmake -DROOT=<tree> -P tools/fencecheck/FenceCheck.cmake
#
# Includes are by file name, so each quoted include is resolved to the one
# header of that name under Engine/ or Platform/, and the include is refused
# when it crosses a fence:
#   - Platform/ includes nothing from Engine/ (Platform/test sees Platform only;
#     the kits never see their test hooks);
#   - Engine/Core includes nothing from Engine/Game but the one header that
#     declares the calls the core makes up into the game (GAME_CALLS_HEADER);
#   - Engine/Core/x reaches the console SDK (Platform/sdk) only through the
#     console layer's i modules in Engine/Core/gc; the SDK's type names are
#     the one header it may use directly.
# Every violation is printed as file:line; any violation fails the run.
#
# -DBASELINE=<file> names includes that crossed a fence before the fence was
# drawn ("<source path> <header name>" a line, # for comments); they are let
# through until they are gone, and the list only ever shrinks.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "FenceCheck: give the tree to check with -DROOT=<folder>")
endif()
if(NOT DEFINED GAME_CALLS_HEADER)
  set(GAME_CALLS_HEADER "zGameCalls.h")
endif()
set(SDK_TYPES_HEADER "SDKTypes.h")
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(known 0)
if(DEFINED BASELINE AND EXISTS "${BASELINE}")
  file(STRINGS "${BASELINE}" base_lines REGEX "^[^#]")
  foreach(l IN LISTS base_lines)
    string(STRIP "${l}" l)
    string(MAKE_C_IDENTIFIER "${l}" key)
    set(base_${key} 1)
  endforeach()
endif()

file(GLOB_RECURSE headers LIST_DIRECTORIES false RELATIVE "${ROOT}"
  "${ROOT}/Engine/*.h" "${ROOT}/Platform/*.h" "${ROOT}/Engine/*.inc" "${ROOT}/Platform/*.inc")
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${ROOT}"
  "${ROOT}/Engine/*.h" "${ROOT}/Engine/*.cpp" "${ROOT}/Engine/*.inc"
  "${ROOT}/Platform/*.h" "${ROOT}/Platform/*.cpp" "${ROOT}/Platform/*.inc")

# File name -> path. A name found twice is ambiguous for include-by-name and
# is reported as such.
set(problems 0)
foreach(h IN LISTS headers)
  get_filename_component(n "${h}" NAME)
  string(MAKE_C_IDENTIFIER "${n}" key)
  if(DEFINED path_${key})
    message("${h}: header name also used by ${path_${key}}")
    math(EXPR problems "${problems} + 1")
  endif()
  set(path_${key} "${h}")
endforeach()

function(fence_reason from to out)
  set(r "")
  if(from MATCHES "^Platform/test/")
    if(NOT to MATCHES "^Platform/")
      set(r "the kits' test hooks see the kits only")
    endif()
  elseif(from MATCHES "^Platform/")
    if(to MATCHES "^Platform/test/")
      set(r "a kit never sees the test hooks")
    elseif(NOT to MATCHES "^Platform/")
      set(r "a kit includes nothing from the engine")
    endif()
  elseif(from MATCHES "^Engine/Core/")
    get_filename_component(n "${to}" NAME)
    if(to MATCHES "^Engine/Game/" AND NOT n STREQUAL GAME_CALLS_HEADER)
      set(r "the core reaches the game only through ${GAME_CALLS_HEADER}")
    elseif(to MATCHES "^Platform/test/")
      set(r "the engine never sees the kits' test hooks")
    elseif(from MATCHES "^Engine/Core/x/" AND to MATCHES "^Platform/sdk/" AND NOT n STREQUAL SDK_TYPES_HEADER)
      set(r "x modules reach the console SDK only through the console layer's i modules")
    endif()
  elseif(from MATCHES "^Engine/")
    if(to MATCHES "^Platform/test/")
      set(r "the engine never sees the kits' test hooks")
    endif()
  endif()
  set(${out} "${r}" PARENT_SCOPE)
endfunction()

foreach(f IN LISTS sources)
  file(STRINGS "${ROOT}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  if(NOT lines)
    continue()
  endif()
  # file(STRINGS) gives no line numbers; find them by reading the file once.
  file(READ "${ROOT}/${f}" text)
  string(REGEX REPLACE ";" "\\\\;" text "${text}")
  string(REGEX REPLACE "\n" ";" all "${text}")
  set(ln 0)
  foreach(line IN LISTS all)
    math(EXPR ln "${ln} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    get_filename_component(n "${CMAKE_MATCH_1}" NAME)
    string(MAKE_C_IDENTIFIER "${n}" key)
    if(NOT DEFINED path_${key})
      continue()
    endif()
    fence_reason("${f}" "${path_${key}}" reason)
    string(MAKE_C_IDENTIFIER "${f} ${n}" bkey)
    if(reason AND DEFINED base_${bkey})
      math(EXPR known "${known} + 1")
    elseif(reason)
      message("${f}:${ln}: includes ${path_${key}}: ${reason}")
      math(EXPR problems "${problems} + 1")
    endif()
  endforeach()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "FenceCheck: ${problems} include(s) cross a layer fence")
endif()
if(known GREATER 0)
  message(STATUS "FenceCheck: no new include crosses a layer fence (${known} older ones listed in the baseline)")
else()
  message(STATUS "FenceCheck: no include crosses a layer fence")
endif()
