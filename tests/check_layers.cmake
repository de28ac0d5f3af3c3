# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the layers' include rules over the tree at -DROOT=...:
#   -DCHECK=toolkit  no file of the toolkit-free layers includes a Qt or SDL header;
#   -DCHECK=layers   each layer includes only itself and the layers it stands on;
#   -DCHECK=sides    the game's own files name no particular controller of a side: neither the
#                    computer's headers nor a controller's nor the key bindings, only the
#                    controllers' interface.
# A file's layer is its folder under src/ (app/ and tools/ are layers of their own); an include
# names a layer by its first folder ("rules/field.h"), and one without a folder is the file's own.
# Fails with one line for each offending include.
cmake_minimum_required(VERSION 3.25)

# What each layer may include besides itself: base below everything, then platform and rules at
# the bottom, computer over rules, play over both, words over play (the values it words), game
# over play and words, main over game, app and tools on top. Beside them, play may read the
# player's files through the platform's file checks, which use no toolkit (the library
# kubrano_files), as the command-line tools do.
set(below_base "")
set(below_platform base)
set(below_rules base)
set(below_computer base rules)
set(below_play base rules computer)
set(below_words base rules computer play)
set(below_game base platform rules computer play words)
set(below_main base platform rules computer play words game)
set(below_app base platform rules computer play words game main)
set(below_tools base platform rules computer play words game main)
set(layers base platform rules computer play words game main app tools)
set(toolkit_free base rules computer play)
set(platform_file_checks platform/checked_file.h platform/result.h)
set(file_check_users play)
set(side_blind_files src/play/game.h src/play/game.cpp src/play/game_sides.cpp)
set(side_controllers play/keys_controller.h play/computer_controller.h play/player_autopilot.h
  play/key_bindings.h)

function(layer_folder layer out)
  if(layer STREQUAL "app" OR layer STREQUAL "tools")
    set(${out} ${ROOT}/${layer} PARENT_SCOPE)
  else()
    set(${out} ${ROOT}/src/${layer} PARENT_SCOPE)
  endif()
endfunction()

function(layer_files layer out)
  if(layer STREQUAL "side-blind")
    set(existing "")
    foreach(f ${side_blind_files})
      if(EXISTS ${ROOT}/${f})
        list(APPEND existing ${ROOT}/${f})
      endif()
    endforeach()
    set(${out} ${existing} PARENT_SCOPE)
    return()
  endif()
  if(layer STREQUAL "platform-file-checks")
    list(TRANSFORM platform_file_checks PREPEND ${ROOT}/src/ OUTPUT_VARIABLE files)
    set(existing "")
    foreach(f ${files})
      if(EXISTS ${f})
        list(APPEND existing ${f})
      endif()
    endforeach()
    set(${out} ${existing} PARENT_SCOPE)
    return()
  endif()
  layer_folder(${layer} folder)
  file(GLOB_RECURSE files ${folder}/*.h ${folder}/*.cpp)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Why an include of `layer` breaks a rule, in `out`; empty when it breaks none.
function(toolkit_offence layer include out)
  set(${out} "" PARENT_SCOPE)
  if(include MATCHES "^<(Q[A-Za-z]|SDL)")
    set(${out} "a toolkit header in the toolkit-free ${layer}" PARENT_SCOPE)
  endif()
endfunction()

function(sides_offence layer include out)
  set(${out} "" PARENT_SCOPE)
  if(NOT include MATCHES "^\"([^\"]*)\"")
    return()
  endif()
  set(header ${CMAKE_MATCH_1})
  if(header MATCHES "^computer/" OR header IN_LIST side_controllers)
    set(${out} "the game names a side's controller; it knows only play/side_controller.h"
      PARENT_SCOPE)
  endif()
endfunction()

function(layers_offence layer include out)
  set(${out} "" PARENT_SCOPE)
  if(NOT include MATCHES "^\"([A-Za-z_]+)/")
    return()  # the file's own folder
  endif()
  set(used ${CMAKE_MATCH_1})
  if(NOT used IN_LIST layers OR used STREQUAL layer OR used IN_LIST below_${layer})
    return()
  endif()
  string(REGEX REPLACE "^\"([^\"]*)\".*" "\\1" header "${include}")
  if(layer IN_LIST file_check_users AND header IN_LIST platform_file_checks)
    return()
  endif()
  string(REPLACE ";" " " allowed "${below_${layer}}")
  if(allowed STREQUAL "")
    set(allowed "nothing")
  endif()
  set(${out} "${layer} may include ${allowed}, not ${used}" PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "toolkit")
  # The platform's file checks are read by a toolkit-free layer, so they stay free of it too.
  set(checked ${toolkit_free} platform-file-checks)
elseif(CHECK STREQUAL "layers")
  set(checked ${layers})
elseif(CHECK STREQUAL "sides")
  set(checked side-blind)
else()
  message(FATAL_ERROR "CHECK must be toolkit, layers or sides, not '${CHECK}'")
endif()

set(offenders "")
foreach(layer ${checked})
  layer_files(${layer} files)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" include "${line}")
      string(STRIP "${include}" include)
      cmake_language(CALL ${CHECK}_offence ${layer} "${include}" why)
      if(why)
        file(RELATIVE_PATH name ${ROOT} ${f})
        list(APPEND offenders "${name}: #include ${include} (${why})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offenders)
  # One plain line each, unwrapped, so that an editor can jump to the file.
  foreach(line ${offenders})
    message("${line}")
  endforeach()
  list(LENGTH offenders count)
  message(FATAL_ERROR "${count} include(s) break the layers' rules")
endif()
