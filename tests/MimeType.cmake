# Builds a MIME database from the design file type alone and checks that both globs reach it.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/mime/packages)
file(COPY ${XML} DESTINATION ${OUT}/mime/packages)
# Named as a data folder, so that the tool has nothing to say but faults.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${OUT} ${TOOL} ${OUT}/mime
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "update-mime-database: ${rc} ${err}")
endif()
file(READ ${OUT}/mime/globs2 globs)
foreach(glob "application/x-kyrax-pcb:\\*\\.pcb" "application/x-kyrax-pcb:\\*\\.PCB:cs")
  if(NOT globs MATCHES "${glob}")
    message(FATAL_ERROR "missing in globs2: ${glob}\n${globs}")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
