# SPDX-License-Identifier: GPL-3.0-or-later
# The layers of the program: one library per layer, each linking only the
# layers it sits on, and a check in the build that every include runs down
# them. The folders are relative to the calling CMakeLists.txt, which is also
# the root that includes are written from ("core/clock.h").
#
#   corvaly_layer(NAME FOLDERS folder... [ON layer...] [LINKS target...] [EXCLUDE regex])
#
# makes corvaly_NAME from the .cpp, .h and .qrc files of the folders (a
# layer whose folders hold none yet is an interface library). A file may
# include its own layer's headers and those of every layer below it, through
# ON; a folder's subfolder that is a layer of its own ("remaining/ui") is not
# part of the folder's layer.
#
#   corvaly_layers_check([TOLERATE "file:include"...])
#
# comes after the last layer: it builds the check that every layer waits for.
# TOLERATE names an upward include that may stay for now; one that no longer
# happens fails the check too, so that the list only shrinks.

set(CORVALY_LAYERS_CHECKER ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake)

function(corvaly_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCLUDE" "FOLDERS;ON;LINKS")
  set(files)
  foreach(folder ${arg_FOLDERS})
    file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/*.qrc)
    list(APPEND files ${found})
    set_property(GLOBAL APPEND PROPERTY CORVALY_LAYER_FOLDERS "${folder}=${name}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY CORVALY_LAYER_FILES ${files})
  if(arg_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "${arg_EXCLUDE}")
  endif()
  set_property(GLOBAL APPEND PROPERTY CORVALY_LAYERS ${name})
  set_property(GLOBAL PROPERTY CORVALY_LAYER_ON_${name} ${arg_ON})

  set(lower)
  foreach(layer ${arg_ON})
    list(APPEND lower corvaly_${layer})
  endforeach()
  if(files)
    add_library(corvaly_${name} STATIC ${files})
    set(scope PUBLIC)
  else()
    add_library(corvaly_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(corvaly_${name} ${scope} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(corvaly_${name} ${scope} ${lower} ${arg_LINKS})
endfunction()

# Every layer below `name`, through ON, into `out`.
function(corvaly_layers_below name out)
  set(below)
  get_property(on GLOBAL PROPERTY CORVALY_LAYER_ON_${name})
  foreach(layer ${on})
    corvaly_layers_below(${layer} further)
    list(APPEND below ${layer} ${further})
  endforeach()
  list(REMOVE_DUPLICATES below)
  set(${out} ${below} PARENT_SCOPE)
endfunction()

function(corvaly_layers_check)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "TOLERATE")
  get_property(layers GLOBAL PROPERTY CORVALY_LAYERS)
  get_property(folders GLOBAL PROPERTY CORVALY_LAYER_FOLDERS)
  get_property(files GLOBAL PROPERTY CORVALY_LAYER_FILES)
  set(rules ${CMAKE_CURRENT_BINARY_DIR}/layer_rules.cmake)
  set(text "set(LAYER_FOLDERS \"${folders}\")\nset(LAYER_TOLERATED \"${arg_TOLERATE}\")\n")
  foreach(layer ${layers})
    corvaly_layers_below(${layer} below)
    string(APPEND text "set(LAYER_BELOW_${layer} \"${below}\")\n")
  endforeach()
  file(CONFIGURE OUTPUT ${rules} CONTENT "${text}")

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layers_checked.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DRULES=${rules} -DSOURCE_ROOT=${CMAKE_CURRENT_SOURCE_DIR} -P ${CORVALY_LAYERS_CHECKER}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${rules} ${CORVALY_LAYERS_CHECKER}
    COMMENT "Checking that every include runs down the layers"
    VERBATIM)
  add_custom_target(corvaly_layers_checked DEPENDS ${stamp})
  foreach(layer ${layers})
    add_dependencies(corvaly_${layer} corvaly_layers_checked)
  endforeach()
endfunction()
