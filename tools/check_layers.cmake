# Fails when a file under platform/ includes a game header (the engine must
# build without the game), when a platform or game folder includes one above
# its layer, or when any source includes a path that climbs with "../"
# (every include names its folder from the top of the tree).
# Run by ctest: cmake -DROOT=<source dir> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

# Fails with `message` and every line matching `pattern` in the files that follow.
function(refuse_includes pattern message)
  set(bad "")
  foreach(f ${ARGN})
    file(STRINGS ${f} hits REGEX "${pattern}")
    if(hits)
      file(RELATIVE_PATH rel ${ROOT} ${f})
      list(APPEND bad "${rel}: ${hits}")
    endif()
  endforeach()
  if(bad)
    list(JOIN bad "\n" text)
    message(FATAL_ERROR "${message}:\n${text}")
  endif()
endfunction()

file(GLOB_RECURSE files ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp ${ROOT}/platform/*.inl)
refuse_includes("^[ \t]*#[ \t]*include[ \t]*[<\"]game/" "platform/ includes game/" ${files})
list(LENGTH files count)
message(STATUS "${count} platform files, none includes game/")

# The folders of `top` (platform or game) form layers: each may include only
# the folders listed before it (a folder's own subfolders count as it), and
# every folder is in the list. No two folders of a layer list include each other.
function(check_layers top)
  set(layers ${ARGN})
  set(allowed "")
  set(bad "")
  foreach(layer ${layers})
    file(GLOB_RECURSE files ${ROOT}/${top}/${layer}/*.h ${ROOT}/${top}/${layer}/*.cpp ${ROOT}/${top}/${layer}/*.inl)
    foreach(f ${files})
      file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*\"${top}/")
      foreach(hit ${hits})
        string(REGEX REPLACE ".*\"${top}/([a-z_]+)/.*" "\\1" used "${hit}")
        if(NOT used STREQUAL layer AND NOT used IN_LIST allowed)
          file(RELATIVE_PATH rel ${ROOT} ${f})
          list(APPEND bad "${rel} (${layer}) includes ${top}/${used}")
        endif()
      endforeach()
    endforeach()
    list(APPEND allowed ${layer})
  endforeach()
  file(GLOB dirs LIST_DIRECTORIES true ${ROOT}/${top}/*)
  foreach(d ${dirs})
    get_filename_component(name ${d} NAME)
    if(IS_DIRECTORY ${d} AND NOT name IN_LIST layers)
      list(APPEND bad "${top}/${name} is in no layer")
    endif()
  endforeach()
  if(bad)
    list(JOIN bad "\n" text)
    message(FATAL_ERROR "${top} folder includes a folder above its layer (${layers}):\n${text}")
  endif()
  message(STATUS "${top} folders keep their layers: ${layers}")
endfunction()

check_layers(platform storage runtime input render anim model haptics audio tween ui joystick nav physics sdk)
check_layers(game common effects flow selection mixing scenarios weapons presentation)

# No include climbs out of its folder with "../".
file(GLOB_RECURSE sources ${ROOT}/platform/* ${ROOT}/game/* ${ROOT}/app/* ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/bench/*.cpp ${ROOT}/fuzz/*.cpp ${ROOT}/web/*.cpp)
list(FILTER sources INCLUDE REGEX "\\.(h|cpp|inl)$")
refuse_includes("^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*\\.\\./" "includes that climb with ../" ${sources})
list(LENGTH sources count)
message(STATUS "${count} sources, no include climbs with ../")
