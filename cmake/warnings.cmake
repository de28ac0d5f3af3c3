# SPDX-License-Identifier: GPL-3.0-or-later
# The warnings each of our targets is built with, set target by target once every folder is read,
# so that a target added later gets them without asking.
#
# Beside -Wall -Wextra -Wpedantic (set for the whole tree): -Wshadow, which finds a name that
# hides another, a fault that reads as right code, and -Wconversion, which finds a value that
# silently loses range or precision: the rules pack cells, pieces and colours into small integers.
# Clang's -Wconversion also warns on every change of sign, which GCC leaves to -Wsign-conversion;
# without it both compilers warn alike. With KUBRANO_WERROR each warning is an error.

function(kubrano_target_warnings target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wshadow -Wconversion
    $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion> $<$<BOOL:${KUBRANO_WERROR}>:-Werror>)
endfunction()

function(kubrano_add_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    kubrano_target_warnings(${target})
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    kubrano_add_warnings(${subdir})
  endforeach()
endfunction()
