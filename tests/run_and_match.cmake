# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a built program and checks its exit status, standard output and standard error.
# -DPROGRAM=path -DARGS="a|b|c" [-DINPUT=file] -DSTATUS=n -DOUT=regex -DERR=regex
string(REPLACE "|" ";" args "${ARGS}")
set(input_args "")
if(DEFINED INPUT)
  set(input_args INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${PROGRAM} ${args} ${input_args}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT out MATCHES "${OUT}")
  message(FATAL_ERROR "stdout '${out}' does not match '${OUT}'")
endif()
if(NOT err MATCHES "${ERR}")
  message(FATAL_ERROR "stderr '${err}' does not match '${ERR}'")
endif()
