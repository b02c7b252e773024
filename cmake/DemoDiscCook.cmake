# Cooks the demo disc beside the last one and puts it in its place only
# once it is whole: a source that does not cook leaves the last disc as it
# was, and nothing half-cooked behind.
#
#   cmake -DDEMODISC=<demodisc> -DCONFIG=<data/disc> -DPACKAGES=<data/packages> -DDISC=<folder> -P DemoDiscCook.cmake
set(new "${DISC}.new")
file(REMOVE_RECURSE "${new}")
file(COPY "${CONFIG}/" DESTINATION "${new}")
execute_process(COMMAND "${DEMODISC}" "${new}" "${PACKAGES}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE_RECURSE "${new}")
  if(EXISTS "${DISC}")
    message(FATAL_ERROR "The demo disc did not cook (demodisc status ${rc}); the last disc stays in ${DISC}")
  endif()
  message(FATAL_ERROR "The demo disc did not cook (demodisc status ${rc}); there is no disc in ${DISC}")
endif()
file(REMOVE_RECURSE "${DISC}")
file(RENAME "${new}" "${DISC}")
