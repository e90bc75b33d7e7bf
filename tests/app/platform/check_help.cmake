# Checks the built help file: a real CHM (it starts with "ITSF") that holds
# every page of the guide. Run with -DCHM=<file> -DCHMLS=<chmls> -DPAGES=<list>.
file(READ ${CHM} magic LIMIT 4 HEX)
if(NOT magic STREQUAL "49545346") # "ITSF"
  message(FATAL_ERROR "${CHM} is no CHM file (starts with bytes ${magic})")
endif()
execute_process(COMMAND ${CHMLS} ${CHM} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "chmls cannot read ${CHM}")
endif()
foreach(page IN LISTS PAGES)
  if(NOT listing MATCHES "/${page}\n")
    message(FATAL_ERROR "${CHM} lacks ${page}")
  endif()
endforeach()
