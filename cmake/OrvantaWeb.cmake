# The web build (Emscripten's toolchain): GL, GLU and GLUT are the project's own layer over
# WebGL and the page's events (platform/web), under the same imported targets as on the desktop.

# em++ runs Emscripten's JavaScript tools when it links, and they need Debian's node-acorn, which a
# Node.js from elsewhere does not look for in Debian's folder. Every link is started with
# NODE_PATH set, so the build finds them however it is started: a preset, a plain cmake --build,
# cpack's preinstall step or an IDE.
set(ORVANTA_NODE_PATH /usr/share/nodejs CACHE PATH
    "Where Emscripten's JavaScript tools find Debian's Node.js modules (node-acorn)")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${ORVANTA_NODE_PATH})
# Every web program's stack, the page's and each Node test's: Emscripten's default is 5 MiB in
# Debian 12's 3.1.6 and 64 KiB in Debian 13's 3.1.69, and an overrun writes over the program's data
# unseen. The deepest use measured is 9.1 KiB (a test; the page 8.4 KiB), so 1 MiB leaves a
# hundredfold margin. TOTAL_STACK is the name 3.1.6 knows; later versions take it for STACK_SIZE.
target_link_options(orvanta_flags INTERFACE -sTOTAL_STACK=1048576)
add_subdirectory(platform/web)
foreach(target OpenGL::GL OpenGL::GLU GLUT::GLUT)
  add_library(${target} INTERFACE IMPORTED)
endforeach()
target_link_libraries(OpenGL::GL INTERFACE orvanta_web_platform)

# orvanta_web_program(<target>): the viewer as orvanta.js beside the page, the WebAssembly
# inside it; it also runs under Node for --help and --version. And the page's service worker,
# which keeps the page's files (ORVANTA_WEB_PAGE_FILES, by name) under a hash of them:
# ORVANTA_WEB_SERVICE_WORKER.
function(orvanta_web_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVANTA_WEB_PAGE_DIR})
  target_link_options(${target} PRIVATE -sSINGLE_FILE=1 -sENVIRONMENT=web,node)
  add_dependencies(${target} orvanta_web_page)

  set(files ${ORVANTA_WEB_PAGE_DIR}/index.html ${ORVANTA_WEB_PAGE_DIR}/manifest.webmanifest
      ${ORVANTA_WEB_PAGE_DIR}/${target}.js ${ORVANTA_WEB_ICONS})
  set(names)
  foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME)
    list(APPEND names ${name})
  endforeach()
  list(JOIN names "," names)
  set(worker ${ORVANTA_WEB_PAGE_DIR}/service-worker.js)
  set(template ${PROJECT_SOURCE_DIR}/platform/web/service-worker.js.in)
  set(script ${PROJECT_SOURCE_DIR}/cmake/web_service_worker.cmake)
  add_custom_command(
    OUTPUT ${worker}
    COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${ORVANTA_WEB_PAGE_DIR} -DFILES=${names}
            -DTEMPLATE=${template} -DOUTPUT=${worker} -P ${script}
    DEPENDS ${target} ${files} ${template} ${script}
    COMMENT "Writing the page's service worker"
    VERBATIM)
  add_custom_target(orvanta_web_service_worker ALL DEPENDS ${worker})
  add_dependencies(orvanta_web_service_worker orvanta_web_icons)
  set(ORVANTA_WEB_PAGE_FILES ${names} PARENT_SCOPE)
  set(ORVANTA_WEB_SERVICE_WORKER ${worker} PARENT_SCOPE)
endfunction()
