# web.cmake — the browser build (configured with emcmake, by scripts/web): the game
# alone, no tools, tests or benchmarks, linked against the web raylib that
# scripts/bootstrap --web builds. The site goes to KORVANE_WEB_SITE_DIR: the page and
# its icon, korvane.js, korvane.wasm, korvane.worker.js and the asset packs.
#
# Threads: the game decodes pictures, writes GIF recordings and saves replays on
# threads of its own; in the browser they are Web Workers sharing the memory
# (SharedArrayBuffer), which the page gets when it is served with the COOP and COEP
# headers (web/serve.py sends them). A pool of workers is made before main runs, so a
# thread starts at once even while the main thread waits for it.
set(KORVANE_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder of the built web site")
set(KORVANE_WEB_ASSETS_DIR "" CACHE PATH "The asset generator's output (a desktop build's game/assets)")
set(KORVANE_WEB_RAYLIB_PREFIX "" CACHE PATH "Install prefix of raylib built for the web (scripts/bootstrap --web)")

string(APPEND CMAKE_C_FLAGS " -pthread")
string(APPEND CMAKE_CXX_FLAGS " -pthread")
# The GIF recorder's read-back names the desktop GL's types and numbers from
# <GL/glcorearb.h>, which emscripten does not ship; the system's copy (plain
# declarations) serves. In the browser its GL 4.4 ring is never usable (WebGL reports
# an older version), so the recorder reads the canvas back at once there.
foreach(h GL/glcorearb.h KHR/khrplatform.h)
  if(NOT EXISTS "/usr/include/${h}")
    message(FATAL_ERROR "/usr/include/${h} is missing (Debian's libgl-dev)")
  endif()
  configure_file("/usr/include/${h}" "${CMAKE_BINARY_DIR}/gl_headers/${h}" COPYONLY)
endforeach()
include_directories(SYSTEM "${CMAKE_BINARY_DIR}/gl_headers")

set(KORVANE_TESTS OFF CACHE BOOL "" FORCE)
set(KORVANE_BENCH OFF CACHE BOOL "" FORCE)
set(KORVANE_FUZZ OFF CACHE BOOL "" FORCE)

# raylib_static for the web: the library only; GL, audio and input come from the
# browser through emscripten's own libraries.
function(korvane_web_raylib)
  if(NOT EXISTS "${KORVANE_WEB_RAYLIB_PREFIX}/lib/libraylib.a")
    message(FATAL_ERROR "web raylib not found under KORVANE_WEB_RAYLIB_PREFIX='${KORVANE_WEB_RAYLIB_PREFIX}': run scripts/bootstrap --web")
  endif()
  target_include_directories(raylib_static SYSTEM INTERFACE "${KORVANE_WEB_RAYLIB_PREFIX}/include")
  target_link_libraries(raylib_static INTERFACE "${KORVANE_WEB_RAYLIB_PREFIX}/lib/libraylib.a")
endfunction()

# Threads at most alive at once: start-up's decoder, an animation's decoder, the GIF
# writer and its three helpers, the replay saver (7). A thread beyond the pool would
# start only after the page's next frame, too late for a main thread waiting on it.
set(KORVANE_WEB_THREADS 8)

function(korvane_web_game)
  add_executable(korvane_web src/app/main_web.cpp)
  target_link_libraries(korvane_web PRIVATE korvane_core)
  set_target_properties(korvane_web PROPERTIES OUTPUT_NAME korvane SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${KORVANE_WEB_SITE_DIR}")
  set(pre_js "${CMAKE_SOURCE_DIR}/web/korvane_pre.js")
  target_link_options(korvane_web PRIVATE
    -pthread "-sPTHREAD_POOL_SIZE=${KORVANE_WEB_THREADS}"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sMAXIMUM_MEMORY=1073741824
    -sENVIRONMENT=web,worker -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_FUNCTIONS=_main,_KorvaneSaveFiles,_KorvaneSetMuted,_KorvaneWatchReplay,_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,HEAPU8
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    "--pre-js=${pre_js}")
  set_property(TARGET korvane_web APPEND PROPERTY LINK_DEPENDS "${pre_js}")

  # The page and its style, copied as they are.
  set(page_files index.html)
  set(page_outputs "")
  foreach(f IN LISTS page_files)
    add_custom_command(OUTPUT "${KORVANE_WEB_SITE_DIR}/${f}"
      COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/${f}" "${KORVANE_WEB_SITE_DIR}/${f}"
      DEPENDS "${CMAKE_SOURCE_DIR}/web/${f}")
    list(APPEND page_outputs "${KORVANE_WEB_SITE_DIR}/${f}")
  endforeach()
  # The tab's icon: the window icon the asset generator paints (the desktop's and the
  # Debian package's), so the browser finds one and asks for no /favicon.ico.
  add_custom_command(OUTPUT "${KORVANE_WEB_SITE_DIR}/favicon.png"
    COMMAND ${CMAKE_COMMAND} -E copy "${KORVANE_WEB_ASSETS_DIR}/korvane_icon.png" "${KORVANE_WEB_SITE_DIR}/favicon.png"
    DEPENDS "${KORVANE_WEB_ASSETS_DIR}/korvane_icon.png")
  list(APPEND page_outputs "${KORVANE_WEB_SITE_DIR}/favicon.png")
  add_custom_target(korvane_web_page ALL DEPENDS ${page_outputs})

  # The assets in six packs: what the title needs (fetched before start), then, after
  # the title shows, the files of every other screen, the title's music, the other
  # music, and the few frames of the intro and of the finale the browser would draw
  # otherwise (web/pack_assets.py says which file goes where). The packer rewrites a
  # pack only when its files changed.
  if(NOT IS_DIRECTORY "${KORVANE_WEB_ASSETS_DIR}")
    message(FATAL_ERROR "KORVANE_WEB_ASSETS_DIR='${KORVANE_WEB_ASSETS_DIR}' is not a folder of assets")
  endif()
  # The game draws its two animations. The frames as this build's code draws them, run
  # under node, against the desktop build's reference (its art_frames/ beside the run
  # folder): the few that differ are shipped as PNG files (see frame_digests.cpp).
  set(frames_dir "${KORVANE_WEB_ASSETS_DIR}/../../art_frames")
  if(NOT EXISTS "${frames_dir}/digests.txt")
    message(FATAL_ERROR "no reference frames in ${frames_dir}: build the desktop assets first")
  endif()
  add_executable(korvane_frame_digests "${CMAKE_SOURCE_DIR}/tools/screenart/frame_digests.cpp")
  target_link_libraries(korvane_frame_digests PRIVATE korvane_art)
  target_link_options(korvane_frame_digests PRIVATE -pthread -sENVIRONMENT=node -sSINGLE_FILE=1
    -sALLOW_MEMORY_GROWTH=1)
  set(web_digests "${CMAKE_BINARY_DIR}/web_digests.txt")
  add_custom_command(OUTPUT "${web_digests}"
    COMMAND sh -c "node \"$1\" > \"$2\"" - $<TARGET_FILE:korvane_frame_digests> "${web_digests}"
    DEPENDS korvane_frame_digests
    COMMENT "Drawing the animations' frames as the browser does"
    VERBATIM)
  add_custom_target(korvane_web_assets ALL
    COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/web/pack_assets.py"
      --assets "${KORVANE_WEB_ASSETS_DIR}" --out "${KORVANE_WEB_SITE_DIR}"
      --frames "${frames_dir}" --web-digests "${web_digests}"
    DEPENDS "${web_digests}"
    COMMENT "Packing the assets for the web"
    VERBATIM)
  add_dependencies(korvane_web korvane_web_page korvane_web_assets)
endfunction()
