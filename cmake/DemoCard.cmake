# The demo's memory card A, made again for each demo disc unless it holds
# saves: a card with a file on it is kept as it is.
#
#   cmake -DCARDTOOL=... -DCARD=<folder> -P DemoCard.cmake
if(EXISTS "${CARD}/card.ini")
  execute_process(COMMAND "${CARDTOOL}" dump "${CARD}" OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0 AND listing MATCHES "(^|\n)file [0-9]+ ")
    message(STATUS "Kept the memory card ${CARD}: it holds saves (remove the folder for an empty one)")
    return()
  endif()
endif()
get_filename_component(cards "${CARD}" DIRECTORY)
file(REMOVE_RECURSE "${CARD}")
file(MAKE_DIRECTORY "${cards}")
execute_process(COMMAND "${CARDTOOL}" create "${CARD}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cardtool could not make the memory card ${CARD}")
endif()
