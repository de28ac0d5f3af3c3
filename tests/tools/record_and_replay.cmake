# SPDX-License-Identifier: GPL-3.0-or-later
# Records COUNT simulated games as replays into WORK, then replays every one of them headless:
# each must play to the end state its digest records.
# -DSIM=path -DCOUNT=n -DWORK=folder
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${SIM} games --count ${COUNT} --seed 21 --record ${WORK}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "recording: exit status ${status}\n${out}${err}")
endif()
file(GLOB replays ${WORK}/*.replay)
list(LENGTH replays recorded)
if(NOT recorded EQUAL COUNT)
  message(FATAL_ERROR "${recorded} replays written for ${COUNT} games")
endif()
execute_process(COMMAND ${SIM} replay --check ${replays}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCH "[0-9]+ replays: [^\n]*" verdict "${out}")
if(NOT status EQUAL 0 OR NOT verdict STREQUAL "${COUNT} replays: ${COUNT} match, 0 differ, 0 unreadable")
  message(FATAL_ERROR "replaying: exit status ${status}, ${verdict}\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
