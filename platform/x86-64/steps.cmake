# SPDX-License-Identifier: ISC
# The steps this platform picks from at run time, each forced in a test by TEXTOUT_STEP: the
# names of the rows of the table in inner_step.hpp. Run as a script (cmake -P), it prints them.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/inner_step.hpp step_rows REGEX "^    {\"[a-z0-9]+\", ")
string(REGEX REPLACE "    {\"([a-z0-9]+)\", [^;]*" "\\1" RUN_TIME_STEPS "${step_rows}")
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${RUN_TIME_STEPS})
endif()
