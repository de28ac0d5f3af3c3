# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the theme generator into a fresh folder and checks that it makes exactly the committed
# theme files, byte for byte, so that no asset drifts from its generator.
# -DGENERATOR=program -DASSETS=folder -DWORK=scratch folder
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${GENERATOR} ${WORK} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed with status ${status}: ${err}")
endif()

file(GLOB_RECURSE generated RELATIVE ${WORK} ${WORK}/*)
# The theme's own folder holds nothing but generated files; other assets may live beside it.
file(GLOB_RECURSE committed RELATIVE ${ASSETS} ${ASSETS}/default/*)
list(LENGTH generated count)
if(count LESS 13)
  message(FATAL_ERROR "the generator wrote only ${count} files: ${generated}")
endif()

set(problems "")
foreach(name IN LISTS generated)
  if(NOT EXISTS ${ASSETS}/${name})
    string(APPEND problems "\n  ${name} is generated but not committed")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${ASSETS}/${name}
    RESULT_VARIABLE differs)
  if(differs)
    string(APPEND problems "\n  ${name} differs from what the generator makes")
  endif()
endforeach()
foreach(name IN LISTS committed)
  if(NOT EXISTS ${WORK}/${name})
    string(APPEND problems "\n  ${name} is committed but no longer generated")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "assets/ is out of step with tools/theme_generator:${problems}\n"
    "Regenerate with: cmake --build build --target regenerate_theme")
endif()
