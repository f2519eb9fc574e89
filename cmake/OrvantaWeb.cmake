# The web build (Emscripten's toolchain): GL, GLU and GLUT are the project's own layer over
# WebGL and the page's events (platform/web), under the same imported targets as on the desktop.
add_subdirectory(platform/web)
foreach(target OpenGL::GL OpenGL::GLU GLUT::GLUT)
  add_library(${target} INTERFACE IMPORTED)
endforeach()
target_link_libraries(OpenGL::GL INTERFACE orvanta_web_platform)

# orvanta_web_program(<target>): the viewer as orvanta.js beside the page, the WebAssembly
# inside it; it also runs under Node for --help and --version.
function(orvanta_web_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVANTA_WEB_PAGE_DIR})
  target_link_options(${target} PRIVATE -sSINGLE_FILE=1 -sENVIRONMENT=web,node)
  add_dependencies(${target} orvanta_web_page)
endfunction()
