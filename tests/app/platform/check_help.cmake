# Checks one language's help beside the program: the HTML guide holds every
# page of the guide, and the help file (when one is built) is a real CHM (it
# starts with "ITSF") holding every page too.
# Run with -DHTML=<guide folder> -DPAGES=<list> [-DCHM=<file> -DCHMLS=<chmls>].
if(NOT PAGES)
  message(FATAL_ERROR "no pages given")
endif()
foreach(page IN LISTS PAGES)
  if(NOT EXISTS ${HTML}/${page})
    message(FATAL_ERROR "the HTML guide ${HTML} lacks ${page}")
  endif()
endforeach()
if(NOT CHM)
  message(STATUS "no help file built (chmcmd or chmls missing): only the HTML guide checked")
  return()
endif()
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
