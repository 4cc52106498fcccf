# The libraries of the browser build, as the same targets and variables the desktop build finds
# on the system. scripts/web builds SDL2, Bullet, SQLite and Dear ImGui from Debian's sources into
# TARMAC_WEB_PREFIX; the header-only libraries are copied from the host's packages into the build
# folder, so that no other host header (libc, GLES) can be found by the compiler.
set(TARMAC_WEB_PREFIX "" CACHE PATH "Where scripts/web installed the libraries built for the browser")
if(NOT IS_DIRECTORY "${TARMAC_WEB_PREFIX}/lib")
  message(FATAL_ERROR "TARMAC_WEB_PREFIX (${TARMAC_WEB_PREFIX}) holds no libraries: build with scripts/web")
endif()
# C++ exceptions are part of the game's error handling (bad input is caught and reported).
add_compile_options(-fexceptions)
# libc++ 13 keeps coroutines in std::experimental (platform/core/compat.h), which clang 14 warns of.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# EM_ASM's JavaScript names its arguments $0, $1...
add_compile_options(-Wno-dollar-in-identifier-extension)
add_link_options(-fexceptions)

set(web_lib ${TARMAC_WEB_PREFIX}/lib)
set(web_headers ${CMAKE_BINARY_DIR}/host-headers)
foreach(header /usr/include/nlohmann /usr/include/tiny_gltf.h /usr/include/stb)
  if(NOT EXISTS ${header})
    message(FATAL_ERROR "${header} is missing: scripts/setup installs it (scripts/packages.txt)")
  endif()
  file(COPY ${header} DESTINATION ${web_headers})
endforeach()

function(tarmac_web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDE;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDE}"
                                           INTERFACE_LINK_LIBRARIES "${arg_LINK}")
endfunction()

# The implementations Debian ships compiled (libstb, libtinygltf), compiled here for the browser,
# and what the browser's C library lacks.
add_library(tarmac_web_support STATIC ${CMAKE_CURRENT_LIST_DIR}/header_libraries.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/no_shared_libraries.cpp)
target_include_directories(tarmac_web_support SYSTEM PRIVATE ${web_headers} ${web_headers}/stb)

tarmac_web_library(SQLite::SQLite3 INCLUDE ${TARMAC_WEB_PREFIX}/include LINK ${web_lib}/libsqlite3.a)
tarmac_web_library(nlohmann_json::nlohmann_json INCLUDE ${web_headers})
tarmac_web_library(Threads::Threads)
tarmac_web_library(PkgConfig::GLES)
tarmac_web_library(PkgConfig::STB INCLUDE ${web_headers}/stb LINK tarmac_web_support)
tarmac_web_library(PkgConfig::IMGUI INCLUDE ${TARMAC_WEB_PREFIX}/include/imgui LINK ${web_lib}/libimgui.a)
tarmac_web_library(TinyGLTF::TinyGLTF INCLUDE ${web_headers} LINK tarmac_web_support)
tarmac_web_library(SDL2::SDL2 INCLUDE ${TARMAC_WEB_PREFIX}/include LINK ${web_lib}/libSDL2.a)
set(BULLET_INCLUDE_DIRS ${TARMAC_WEB_PREFIX}/include/bullet)
set(BULLET_LIBRARIES ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)

# The behaviours register themselves from static initialisers, so the game's archive is linked whole.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
