# The game's folders under src/, shared by the desktop build and the browser
# build (cmake/Web.cmake), so that a folder added here is built by both.
set(WILDFANG_GAME_FOLDERS core level creatures world cameras frontend achievements ads)

# Game code names its own folders from the root ("level/GameManager.h"):
# GAME_INCLUDE_DIR is a folder of links to just those folders, so that
# src/engine's insides are not reachable the same way. GAME_SOURCES lists
# their sources.
macro(wildfang_collect_game_sources)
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
endmacro()
