# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged package, after CPACK_STRIP_FILES has stripped the programs: takes out
# the sections that only name the compiler of every object, as Debian's own packages are made.
foreach(program IN LISTS CPACK_KUBRANO_PROGRAMS)
  set(path ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${program})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "the package has no ${program} to strip")
  endif()
  execute_process(
    COMMAND ${CPACK_KUBRANO_STRIP} --remove-section=.comment --remove-section=.note ${path}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
