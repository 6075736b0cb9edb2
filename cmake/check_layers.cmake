# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file of a layer includes a header of a layer it does not sit
# on. Run by the build (see layers.cmake):
#   cmake -DRULES=layer_rules.cmake -DSOURCE_ROOT=src -P check_layers.cmake
# An include is resolved as the compiler would: beside the including file
# first, then from the source root; a generated header counts as one of the
# folder it is written with ("core/version.h"). The libraries' headers are
# not the root's and are not checked.

cmake_minimum_required(VERSION 3.25)
include(${RULES})

# The layer of a folder relative to the root: the longest layer folder that
# is it or holds it; empty for none.
function(layer_of folder out)
  set(best "")
  set(best_length -1)
  foreach(entry ${LAYER_FOLDERS})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 layer_folder)
    list(GET pair 1 layer)
    string(LENGTH "${layer_folder}" length)
    if((folder STREQUAL layer_folder OR folder MATCHES "^${layer_folder}/") AND length GREATER best_length)
      set(best ${layer})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(problems "")
set(tolerated_seen "")
foreach(entry ${LAYER_FOLDERS})
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 folder)
  list(GET pair 1 layer)
  file(GLOB files RELATIVE ${SOURCE_ROOT} ${SOURCE_ROOT}/${folder}/*.cpp ${SOURCE_ROOT}/${folder}/*.h)
  set(allowed ${layer} ${LAYER_BELOW_${layer}})
  foreach(file ${files})
    file(STRINGS ${SOURCE_ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${lines})
      string(REGEX MATCH "include[ \t]*([\"<])([^\">]+)" found "${line}")
      set(quoted ${CMAKE_MATCH_1})
      set(include ${CMAKE_MATCH_2})
      if(quoted STREQUAL "\"" AND (EXISTS ${SOURCE_ROOT}/${folder}/${include} OR include MATCHES "^\\."))
        cmake_path(SET resolved NORMALIZE "${folder}/${include}")
      elseif(include MATCHES "/")
        set(resolved ${include})
      else()
        continue()
      endif()
      if(resolved MATCHES "^\\.\\./")
        list(APPEND problems "${file}: includes ${include}, outside every layer")
        continue()
      endif()
      cmake_path(GET resolved PARENT_PATH included_folder)
      layer_of("${included_folder}" included_layer)
      if(included_layer STREQUAL "")
        # A header of a folder that is no layer's; a library's own headers
        # written with their folder are not in the root at all.
        if(EXISTS ${SOURCE_ROOT}/${resolved})
          list(APPEND problems "${file}: includes ${include}, which belongs to no layer")
        endif()
        continue()
      endif()
      if(included_layer IN_LIST allowed)
        continue()
      endif()
      if("${file}:${include}" IN_LIST LAYER_TOLERATED)
        list(APPEND tolerated_seen "${file}:${include}")
        continue()
      endif()
      list(APPEND problems "${file}: includes ${include} of layer ${included_layer}, which layer ${layer} does not sit on")
    endforeach()
  endforeach()
endforeach()

foreach(tolerated ${LAYER_TOLERATED})
  if(NOT tolerated IN_LIST tolerated_seen)
    list(APPEND problems "${tolerated}: tolerated as an upward include, but it no longer happens: take it off the list")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes must run down the layers:\n  ${text}")
endif()
