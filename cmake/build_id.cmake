# Writes OUT, a header naming this build by what decides the game's behaviour:
# a SHA-256 over the sources of the game's rooms, of the platform's parts and
# of the journal, and over the data files the game ships. Run at every build
# (cmake -P); OUT is rewritten only when the identity changes, so an unchanged
# tree recompiles nothing.
#   cmake -DSRC=<source dir> -DOUT=<header> -P build_id.cmake
set(rooms core sound battlefield ballistics robot turns settings shell journal
          platform/files platform/pacing platform/sound platform/console platform/surface
          platform/signals)
set(files)
foreach(room ${rooms})
  file(GLOB room_files ${SRC}/src/${room}/*.h ${SRC}/src/${room}/*.cpp)
  list(APPEND files ${room_files})
endforeach()
file(GLOB data_files ${SRC}/data/*)
list(APPEND files ${data_files})
list(SORT files)
set(digests "")
foreach(path ${files})
  file(SHA256 ${path} digest)
  file(RELATIVE_PATH name ${SRC} ${path})
  string(APPEND digests "${name} ${digest}\n")
endforeach()
string(SHA256 identity "${digests}")
string(SUBSTRING ${identity} 0 16 identity)
set(text "// Made by cmake/build_id.cmake at build time.\n#pragma once\n#define FLARNOX_BUILD_ID \"${identity}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUT} "${text}")
