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
# The game catches exceptions (a script's errors, a transaction undone): the
# browser build catches them too.
target_compile_options(web_deps INTERFACE -Wno-deprecated-experimental-coroutine -fexceptions)
target_link_options(web_deps INTERFACE -fexceptions)
target_compile_definitions(web_deps INTERFACE FMT_HEADER_ONLY GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/engine/*.cpp)

# Object libraries: the component classes register themselves from static
# initialisers, which a static archive would drop when nothing names them.
add_library(wildfang_engine OBJECT ${ENGINE_SOURCES})
target_include_directories(wildfang_engine
  PUBLIC ${CMAKE_SOURCE_DIR}/src/engine/include
  PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(wildfang_engine PUBLIC web_deps)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/engine/core/Paths.cpp
  PROPERTIES COMPILE_DEFINITIONS "WILDFANG_SOURCE_DIR=\"/wildfang\"")

wildfang_collect_game_sources()
add_library(wildfang_game OBJECT ${GAME_SOURCES})
target_include_directories(wildfang_game PUBLIC ${GAME_INCLUDE_DIR})
target_link_libraries(wildfang_game PUBLIC wildfang_engine)

# The client's renderer and widget layer, on WebGL 2: everything of
# src/client but the desktop's window and its game thread, its SDL sound
# and its SDL loader of OpenGL functions (src/web has the browser's).
file(GLOB CLIENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/client/*.cpp)
list(REMOVE_ITEM CLIENT_SOURCES ${CMAKE_SOURCE_DIR}/src/client/Window.cpp
  ${CMAKE_SOURCE_DIR}/src/client/Mixer.cpp ${CMAKE_SOURCE_DIR}/src/client/GL.cpp
  ${CMAKE_SOURCE_DIR}/src/client/GameThread.cpp)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/*.cpp)
add_library(wildfang_web STATIC ${CLIENT_SOURCES} ${WEB_SOURCES})
target_include_directories(wildfang_web
  PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/client/include
  PRIVATE ${CMAKE_SOURCE_DIR}/src/client)
target_link_libraries(wildfang_web PUBLIC wildfang_engine)
# EM_ASM's JavaScript names its arguments $0, $1, ...
target_compile_options(wildfang_web PRIVATE -Wno-dollar-in-identifier-extension)

# The page's program: app/WebMain.cpp with the autopilot of `wildfang play`
# and the effects of play the window shows too.
set(WILDFANG_WEB_OUT ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the page's files go")
add_executable(wildfang ${CMAKE_SOURCE_DIR}/app/WebMain.cpp ${CMAKE_SOURCE_DIR}/app/Autopilot.cpp
  ${CMAKE_SOURCE_DIR}/app/GameEffects.cpp)
target_include_directories(wildfang PRIVATE ${CMAKE_SOURCE_DIR}/app ${CMAKE_SOURCE_DIR}/src/client/include)
target_compile_options(wildfang PRIVATE -Wno-dollar-in-identifier-extension)
target_link_libraries(wildfang PRIVATE wildfang_game wildfang_engine wildfang_web
  ${WILDFANG_WEB_DEPS}/lib/libimgui.a ${WILDFANG_WEB_DEPS}/lib/libbullet.a ${WILDFANG_WEB_DEPS}/lib/libsqlite3.a)
set_target_properties(wildfang PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${WILDFANG_WEB_OUT})
# The packed files: the scenes (with their strings and clips), the settings,
# and the widgets' fonts at the paths the font stack looks in.
set(WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(WEB_PACKED "--preload-file ${CMAKE_SOURCE_DIR}/scenes@/wildfang/scenes"
  "--preload-file ${CMAKE_SOURCE_DIR}/config@/wildfang/config")
foreach(font ${WEB_FONTS})
  if(EXISTS ${font})
    list(APPEND WEB_PACKED "--preload-file ${font}@${font}")
  endif()
endforeach()
string(JOIN " " WEB_PACKED_FLAGS ${WEB_PACKED})
set(WEB_EXPORTS "_main,_wf_state,_wf_run,_wf_rect,_wf_creature_position")
set_target_properties(wildfang PROPERTIES LINK_FLAGS
  "-sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 \
-sINITIAL_MEMORY=134217728 -sENVIRONMENT=web -sEXIT_RUNTIME=0 \
-sEXPORTED_FUNCTIONS=${WEB_EXPORTS} -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString \
-sDISABLE_EXCEPTION_CATCHING=0 --pre-js ${CMAKE_SOURCE_DIR}/src/web/page/pre.js ${WEB_PACKED_FLAGS}")
set_property(TARGET wildfang APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/page/pre.js)
