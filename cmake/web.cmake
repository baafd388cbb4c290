# The game as a web page: flarnox.js, flarnox.wasm, the game directory packed
# in flarnox.data, and index.html. Works from any static file server.
file(GLOB FLARNOX_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
add_library(flarnox_web STATIC ${FLARNOX_WEB_SOURCES})
target_compile_definitions(flarnox_web PUBLIC FLARNOX_BACKEND_CODE)
target_link_libraries(flarnox_web PUBLIC flarnox_platform)

set(FLARNOX_PAGE ${CMAKE_SOURCE_DIR}/src/platform/web/page)
add_executable(flarnox src/main/web_main.cpp)
target_link_libraries(flarnox PRIVATE flarnox_game flarnox_web)
target_link_options(flarnox PRIVATE
  # The game's waits become yields to the browser.
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=[FS]
  -lidbfs.js
  --pre-js ${FLARNOX_PAGE}/flarnox_page.js
  --preload-file ${CMAKE_SOURCE_DIR}/data@/game)
set_target_properties(flarnox PROPERTIES
  SUFFIX ".js"
  LINK_DEPENDS "${FLARNOX_PAGE}/flarnox_page.js")
file(GLOB FLARNOX_DATA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET flarnox APPEND PROPERTY LINK_DEPENDS ${FLARNOX_DATA})
configure_file(${FLARNOX_PAGE}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
# size_t is 32 bits in WebAssembly; the surface's indices are far below that.
foreach(target flarnox_platform flarnox_game flarnox_web flarnox)
  target_compile_options(${target} PRIVATE -Wno-shorten-64-to-32)
endforeach()
