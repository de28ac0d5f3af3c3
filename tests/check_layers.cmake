# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the layers' include rules over the tree at -DROOT=...:
#   -DCHECK=toolkit  no file of the toolkit-free layers includes a Qt or SDL header;
#   -DCHECK=layers   each layer includes only itself and the layers it stands on.
# A file's layer is its folder under src/ (app/ and tools/ are layers of their own); an include
# names a layer by its first folder ("rules/field.h"), and one without a folder is the file's own.
# Fails with one line for each offending include.
cmake_minimum_required(VERSION 3.25)

# What each layer may include besides itself: base below everything, then platform and rules at
# the bottom, computer over rules, play over both, game over play, main over game, app and tools
# on top.
set(below_base "")
set(below_platform base)
set(below_rules base)
set(below_computer base rules)
set(below_play base rules computer)
set(below_game base platform rules computer play)
set(below_main base platform rules computer play game)
set(below_app base platform rules computer play game main)
set(below_tools base platform rules computer play game main)
set(layers base platform rules computer play game main app tools)
set(toolkit_free base rules computer play)

function(layer_folder layer out)
  if(layer STREQUAL "app" OR layer STREQUAL "tools")
    set(${out} ${ROOT}/${layer} PARENT_SCOPE)
  else()
    set(${out} ${ROOT}/src/${layer} PARENT_SCOPE)
  endif()
endfunction()

function(layer_files layer out)
  layer_folder(${layer} folder)
  file(GLOB_RECURSE files ${folder}/*.h ${folder}/*.cpp)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

set(offenders "")
if(CHECK STREQUAL "toolkit")
  foreach(layer ${toolkit_free})
    layer_files(${layer} files)
    foreach(f ${files})
      file(STRINGS ${f} hits REGEX "#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|SDL)")
      foreach(hit ${hits})
        file(RELATIVE_PATH name ${ROOT} ${f})
        string(STRIP "${hit}" hit)
        list(APPEND offenders "${name}: ${hit} (a toolkit header in the toolkit-free ${layer})")
      endforeach()
    endforeach()
  endforeach()
elseif(CHECK STREQUAL "layers")
  foreach(layer ${layers})
    layer_files(${layer} files)
    foreach(f ${files})
      file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z_]+/")
      foreach(hit ${hits})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z_]+)/.*" "\\1" used "${hit}")
        if(NOT used IN_LIST layers OR used STREQUAL layer OR used IN_LIST below_${layer})
          continue()
        endif()
        file(RELATIVE_PATH name ${ROOT} ${f})
        string(STRIP "${hit}" hit)
        string(REPLACE ";" " " allowed "${below_${layer}}")
        if(allowed STREQUAL "")
          set(allowed "nothing")
        endif()
        list(APPEND offenders "${name}: ${hit} (${layer} may include ${allowed}, not ${used})")
      endforeach()
    endforeach()
  endforeach()
else()
  message(FATAL_ERROR "CHECK must be toolkit or layers, not '${CHECK}'")
endif()

if(offenders)
  # One plain line each, unwrapped, so that an editor can jump to the file.
  foreach(line ${offenders})
    message("${line}")
  endforeach()
  list(LENGTH offenders count)
  message(FATAL_ERROR "${count} include(s) break the layers' rules")
endif()
