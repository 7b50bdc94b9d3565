# The browser build (emscripten): the engine and the game compiled to
# WebAssembly, with the client's renderer and widget layer under the browser
# platform layer of src/web. Included by the top-level CMakeLists.txt in
# place of the native targets; scripts/build-web.sh configures it.
#
# Bullet, SQLite and Dear ImGui come compiled by scripts/web-deps.sh from
# Debian's source packages (WILDFANG_WEB_DEPS: its output folder). The
# header-only libraries (GLM, nlohmann-json, {fmt}, CLI11, date) and
# OpenGL's core profile header are Debian's own, reached through a folder of
# links to just those, so that the host's C library headers stay out of the
# compile.
if(NOT WILDFANG_WEB_DEPS OR NOT EXISTS ${WILDFANG_WEB_DEPS}/.done)
  message(FATAL_ERROR "WILDFANG_WEB_DEPS must name the folder scripts/web-deps.sh built")
endif()

set(WEB_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host_include)
file(MAKE_DIRECTORY ${WEB_HOST_INCLUDE}/GL)
foreach(dir glm nlohmann fmt CLI date)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup.sh")
  endif()
  if(NOT EXISTS ${WEB_HOST_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${WEB_HOST_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()
if(NOT EXISTS ${WEB_HOST_INCLUDE}/GL/glcorearb.h)
  file(CREATE_LINK /usr/include/GL/glcorearb.h ${WEB_HOST_INCLUDE}/GL/glcorearb.h SYMBOLIC)
endif()

add_library(web_deps INTERFACE)
# src/web/compat: standard headers the browser's C++ library lacks.
target_include_directories(web_deps SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/src/web/compat
  ${WILDFANG_WEB_DEPS}/include ${WEB_HOST_INCLUDE})
# Its compiler takes C++20 coroutines through the library's older names
# (src/web/compat/coroutine), and says so at every coroutine.
target_compile_options(web_deps INTERFACE -Wno-deprecated-experimental-coroutine)
target_compile_definitions(web_deps INTERFACE FMT_HEADER_ONLY GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

set(WILDFANG_GAME_FOLDERS core level creatures world cameras frontend achievements ads)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/*.cpp)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "/src/engine/(demo|devices/demo|client)/")

add_library(wildfang_engine STATIC ${ENGINE_SOURCES})
target_include_directories(wildfang_engine
  PUBLIC ${CMAKE_SOURCE_DIR}/src/engine/include
  PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(wildfang_engine PUBLIC web_deps)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/engine/core/Paths.cpp
  PROPERTIES COMPILE_DEFINITIONS "WILDFANG_SOURCE_DIR=\"/wildfang\"")

set(GAME_INCLUDE_DIR ${CMAKE_BINARY_DIR}/game_include)
file(MAKE_DIRECTORY ${GAME_INCLUDE_DIR})
set(GAME_SOURCES "")
foreach(folder ${WILDFANG_GAME_FOLDERS})
  if(NOT EXISTS ${GAME_INCLUDE_DIR}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${GAME_INCLUDE_DIR}/${folder} SYMBOLIC)
  endif()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  list(APPEND GAME_SOURCES ${found})
endforeach()
add_library(wildfang_game STATIC ${GAME_SOURCES})
target_include_directories(wildfang_game PUBLIC ${GAME_INCLUDE_DIR})
target_link_libraries(wildfang_game PUBLIC wildfang_engine)
