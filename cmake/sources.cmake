# The game's sources, defines and layers, for the desktop build (the top
# CMakeLists.txt) and the browser build (web/CMakeLists.txt) alike. MB_TOP is
# the repository's top folder.
#   MB_PLATFORM_SOURCES   the engine (platform/), which never includes game/
#   MB_GAME_SOURCES       the game (game/), built on the engine
#   MB_AUTOPLAY_SOURCES   the road player both programs offer (app/autoplay/)
#   MB_INSPECTOR_SOURCES  the desktop's inspector (Dear ImGui), part of the
#                         engine's sources, left out where ImGui is not linked
#   MB_DEFINITIONS        what every layer compiles with

file(GLOB_RECURSE MB_PLATFORM_SOURCES CONFIGURE_DEPENDS ${MB_TOP}/platform/*.cpp)
set(MB_INSPECTOR_SOURCES ${MB_TOP}/platform/ui/debug_overlay.cpp)
file(GLOB_RECURSE MB_GAME_SOURCES CONFIGURE_DEPENDS ${MB_TOP}/game/*.cpp)
file(GLOB MB_AUTOPLAY_SOURCES CONFIGURE_DEPENDS ${MB_TOP}/app/autoplay/*.cpp)
set(MB_DEFINITIONS GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
