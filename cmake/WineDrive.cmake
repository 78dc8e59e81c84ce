# cmake -DDRIVE=<letter> -DFOLDER=<folder> -P WineDrive.cmake: maps the drive in the Wine prefix named by
# WINEPREFIX to the folder (made if missing), through the prefix's dosdevices link. Without WINEPREFIX
# nothing is mapped: Wine would take the user's own prefix, which no test may change.
if(NOT DRIVE OR NOT FOLDER)
  message(FATAL_ERROR "DRIVE and FOLDER are needed")
endif()
if("$ENV{WINEPREFIX}" STREQUAL "")
  message(STATUS "WINEPREFIX is not set: drive ${DRIVE}: is not mapped, and the tests that need it say so")
  return()
endif()
set(link "$ENV{WINEPREFIX}/dosdevices/${DRIVE}:")
if(NOT IS_DIRECTORY "$ENV{WINEPREFIX}/dosdevices")
  message(FATAL_ERROR "$ENV{WINEPREFIX} is no Wine prefix (no dosdevices folder)")
endif()
file(MAKE_DIRECTORY "${FOLDER}")
file(REMOVE "${link}")
file(CREATE_LINK "${FOLDER}" "${link}" SYMBOLIC)
message(STATUS "Drive ${DRIVE}: is ${FOLDER}")
