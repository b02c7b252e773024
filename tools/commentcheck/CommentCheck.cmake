# Comments that leave work unfinished, checked over a source tree:
#
#   cmake -DROOT=<tree> -P tools/commentcheck/CommentCheck.cmake
#
# A comment in a C++ source under Engine/, Platform/ or tools/ may not mark
# a behaviour as replaced by a temporary substitute or as missing: what the
# comment says is missing is built, or the comment goes. The phrases are
# matched without regard to case, in line comments and in block comments
# (a line opening one or continuing it with "*"); program texts in string
# literals are not comments and pass. Tests (tests/) are not checked: their
# doubles are named as such on purpose.
# Every mark is printed as file:line; any mark fails the run.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "CommentCheck: give the tree to check with -DROOT=<folder>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# Lower-case phrases; a line is read only when it holds one of their
# distinctive words, so most files cost a single scan.
set(phrases "not built yet" "not in yet" "none exist yet" "stand-in" "so far only" "not implemented yet"
  "is not built" "are not built" "isn't built" "aren't built" "no behaviour yet" "no behavior yet" "function yet"
  "in the program yet" "of its own yet" "by anything yet" "none until" "does yet"
  "without rules yet")
# Forms with a word between, as regular expressions on the lower-cased
# comment: "nothing draws here yet", "does not have those yet", "scenes
# have no lights yet", "the entries do nothing until the tools exist", "the
# row comes with the environment module" (or "the row (...) comes with" at
# a line's end, its module named on the next). A runtime "yet" ("no stream yet",
# "a source without data yet", "not yet read") matches none of them.
set(forms "nothing [a-z]+s [a-z ]*yet" "(does|do) not have [a-z ]*yet" "have no [a-z]+ yet"
  "(does|do) nothing until [a-z ]*(exists?|is built|are built|is written|are written)" "comes with the [a-z]+ module" "row [^.]*comes with$")
set(coarse "[Yy][Ee][Tt]|[Nn][Oo][Nn][Ee] [Uu][Nn][Tt][Ii][Ll]|[Nn][Oo]?'?[Tt] [Bb][Uu][Ii][Ll][Tt]|[Bb][Uu][Ii][Ll][Tt] [Yy][Ee][Tt]|[NnRrMm] [Yy][Ee][Tt]|[Ee][Xx][Ii][Ss][Tt] [Yy][Ee][Tt]|[Ss][Tt][Aa][Nn][Dd]-[Ii][Nn]|[Ff][Aa][Rr] [Oo][Nn][Ll][Yy]|[Ii][Mm][Pp][Ll][Ee][Mm][Ee][Nn][Tt][Ee][Dd] [Yy][Ee][Tt]|[Nn][Oo][Tt][Hh][Ii][Nn][Gg] [Uu][Nn][Tt][Ii][Ll]|[Cc][Oo][Mm][Ee][Ss] [Ww][Ii][Tt][Hh]")

file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${ROOT}"
  "${ROOT}/Engine/*.h" "${ROOT}/Engine/*.cpp" "${ROOT}/Engine/*.inc" "${ROOT}/Engine/*.c"
  "${ROOT}/Platform/*.h" "${ROOT}/Platform/*.cpp" "${ROOT}/Platform/*.inc" "${ROOT}/Platform/*.c"
  "${ROOT}/tools/*.h" "${ROOT}/tools/*.cpp" "${ROOT}/tools/*.inc" "${ROOT}/tools/*.c")
list(SORT sources)

set(marks 0)
foreach(src IN LISTS sources)
  file(STRINGS "${ROOT}/${src}" hits REGEX "${coarse}")
  if(NOT hits)
    continue()
  endif()
  # Line numbers: read the file once more, only for a file that has a
  # candidate. Brackets and semicolons would bend CMake's list splitting,
  # and none of them is in a phrase.
  file(READ "${ROOT}/${src}" text)
  string(REGEX REPLACE "[][;\\]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(NOT line MATCHES "${coarse}")
      continue()
    endif()
    set(comment "")
    string(FIND "${line}" "//" at)
    if(at GREATER -1)
      string(SUBSTRING "${line}" ${at} -1 comment)
    elseif(line MATCHES "^[ \t]*(/\\*|\\*)")
      set(comment "${line}")
    else()
      string(FIND "${line}" "/*" at)
      if(at GREATER -1)
        string(SUBSTRING "${line}" ${at} -1 comment)
      endif()
    endif()
    string(TOLOWER "${comment}" comment)
    set(found "")
    foreach(p IN LISTS phrases)
      string(FIND "${comment}" "${p}" hit)
      if(hit GREATER -1)
        set(found "${p}")
        break()
      endif()
    endforeach()
    if(NOT found)
      foreach(p IN LISTS forms)
        if(comment MATCHES "${p}")
          set(found "${CMAKE_MATCH_0}")
          break()
        endif()
      endforeach()
    endif()
    if(found)
      message("${src}:${n}: comment marks unfinished work (\"${found}\")")
      math(EXPR marks "${marks} + 1")
    endif()
  endforeach()
endforeach()

if(marks GREATER 0)
  message(FATAL_ERROR "${marks} comment(s) mark unfinished work")
endif()
message("CommentCheck: no comment marks unfinished work")
