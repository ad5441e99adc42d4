# The layers of converter/, kept by the build. The table is converter/CMakeLists.txt's
# polnex_layer() lines; polnex_enforce_layers() then gives every target of every folder
# the include folders its layer allows, and nothing more:
#
#   build/layers/<layer>/<folder>   a link to converter/<folder>, one per folder allowed
#
# so that `#include "window/form1.h"` in a formats file finds no such file. A folder
# with layers of its own inside it (window/ holds qt/ and win32/) is linked file by
# file, without those inner folders, unless they are allowed too.

# polnex_layer(FOLDER [BELOW...]): FOLDER (relative to converter/) may include its own
# headers and those of the folders BELOW.
function(polnex_layer folder)
  set_property(GLOBAL APPEND PROPERTY POLNEX_LAYERS ${folder})
  set_property(GLOBAL PROPERTY POLNEX_LAYER_ALLOWS_${folder} ${folder} ${ARGN})
endfunction()

# The layer of converter/REL: the longest folder of the table that REL is or lies in
# ("" when there is none). tests/ and bench/ folders belong to the folder they are in.
function(polnex_layer_of out rel)
  get_property(layers GLOBAL PROPERTY POLNEX_LAYERS)
  set(best "")
  foreach(layer ${layers})
    if(rel STREQUAL layer OR rel MATCHES "^${layer}/")
      string(LENGTH "${layer}" length)
      string(LENGTH "${best}" best_length)
      if(length GREATER best_length)
        set(best ${layer})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Makes build/layers/<name>/ for the layer LAYER, once per configure, and returns its
# path.
function(polnex_layer_view out layer)
  string(REPLACE "/" "-" name "${layer}")
  set(view ${PROJECT_BINARY_DIR}/layers/${name})
  set(${out} ${view} PARENT_SCOPE)
  get_property(made GLOBAL PROPERTY POLNEX_LAYER_VIEW_MADE_${name})
  if(made)
    return()
  endif()
  set_property(GLOBAL PROPERTY POLNEX_LAYER_VIEW_MADE_${name} ON)
  set(root ${PROJECT_SOURCE_DIR}/converter)
  get_property(layers GLOBAL PROPERTY POLNEX_LAYERS)
  get_property(allowed GLOBAL PROPERTY POLNEX_LAYER_ALLOWS_${layer})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  # Shorter folders first, so that window/ is in place before window/qt.
  list(SORT allowed)
  foreach(folder ${allowed})
    if(NOT IS_DIRECTORY ${root}/${folder})
      continue()
    endif()
    set(inner "")
    foreach(layer_folder ${layers})
      if(layer_folder MATCHES "^${folder}/")
        list(APPEND inner ${layer_folder})
      endif()
    endforeach()
    if(NOT inner)
      file(CREATE_LINK ${root}/${folder} ${view}/${folder} SYMBOLIC)
      continue()
    endif()
    # A new file in the folder makes the build configure again and link it too.
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${root}/${folder}
         ${root}/${folder}/*)
    file(MAKE_DIRECTORY ${view}/${folder})
    foreach(entry ${entries})
      if(NOT "${folder}/${entry}" IN_LIST inner)
        file(CREATE_LINK ${root}/${folder}/${entry} ${view}/${folder}/${entry} SYMBOLIC)
      endif()
    endforeach()
  endforeach()
endfunction()

# Every folder under DIR that this configure went through.
function(polnex_processed_folders out dir)
  set(found ${dir})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    polnex_processed_folders(below ${subdir})
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Gives each target under converter/ the view of its folder's layer and stops the
# configure where a target would see more: an include folder inside converter/ of its
# own, or a library of a layer above its own linked in.
function(polnex_enforce_layers)
  set(root ${PROJECT_SOURCE_DIR}/converter)
  polnex_processed_folders(folders ${root})
  set(owners "")
  foreach(dir ${folders})
    file(RELATIVE_PATH rel ${root} ${dir})
    if(rel STREQUAL "")
      continue()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    if(NOT targets)
      continue()
    endif()
    polnex_layer_of(layer ${rel})
    if(layer STREQUAL "")
      message(FATAL_ERROR "converter/${rel} has no layer: add a polnex_layer() line for it "
                          "to the table at the top of converter/CMakeLists.txt")
    endif()
    foreach(target ${targets})
      set_property(GLOBAL PROPERTY POLNEX_LAYER_OF_${target} ${layer})
      set_property(GLOBAL PROPERTY POLNEX_FOLDER_OF_${target} ${rel})
    endforeach()
    list(APPEND owners ${targets})
  endforeach()

  foreach(target ${owners})
    get_property(layer GLOBAL PROPERTY POLNEX_LAYER_OF_${target})
    get_property(rel GLOBAL PROPERTY POLNEX_FOLDER_OF_${target})
    get_property(allowed GLOBAL PROPERTY POLNEX_LAYER_ALLOWS_${layer})
    get_target_property(type ${target} TYPE)
    set(properties INTERFACE_INCLUDE_DIRECTORIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND properties INCLUDE_DIRECTORIES)
    endif()
    foreach(property ${properties})
      get_target_property(dirs ${target} ${property})
      foreach(include_dir ${dirs})
        if(include_dir STREQUAL root OR include_dir MATCHES "^${root}/")
          message(FATAL_ERROR "${target} (converter/${rel}) names the include folder "
                              "${include_dir}; its layer's folders come from the table at "
                              "the top of converter/CMakeLists.txt, so take that line out")
        endif()
      endforeach()
    endforeach()
    # Tests may use the test support, whatever their layer.
    set(may_link ${allowed})
    if(rel MATCHES "(^|/)(tests|bench)(/|$)")
      list(APPEND may_link testing)
    endif()
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
      foreach(link ${links})
        if(NOT TARGET ${link})
          continue()
        endif()
        get_property(link_layer GLOBAL PROPERTY POLNEX_LAYER_OF_${link})
        if(link_layer AND NOT link_layer IN_LIST may_link)
          message(FATAL_ERROR "${target} (converter/${rel}, layer ${layer}) links ${link} of "
                              "the layer ${link_layer}, which is not below it")
        endif()
      endforeach()
    endif()
    polnex_layer_view(view ${layer})
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${target} INTERFACE ${view})
    elseif(type MATCHES "LIBRARY$")
      target_include_directories(${target} PUBLIC ${view})
    else()
      target_include_directories(${target} PRIVATE ${view})
    endif()
  endforeach()
endfunction()
