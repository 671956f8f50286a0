# Writes SITE/sw.js: the service worker (SOURCE) after two lines naming this build's version and the SHA-256
# of each of the page's own files, which the worker keeps for a start with no network; and SITE/version.json,
# which tells a page started from an older version that this one is there. The files are left as they are
# when nothing changed.
#   cmake -DSITE=DIR -DSOURCE=service_worker.js -P stamp_worker.cmake
set(files index.html vexilor.js vexilor.wasm vexilor.data manifest.json icons/icon-192.png icons/icon-512.png
          icons/icon-maskable-512.png)
set(entries "")
set(all "")
foreach(file IN LISTS files)
  if(NOT EXISTS "${SITE}/${file}")
    message(FATAL_ERROR "stamp_worker: ${SITE}/${file} is missing")
  endif()
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND entries "  \"${file}\": \"${hash}\",\n")
  string(APPEND all "${file} ${hash}\n")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 16 version)
file(READ "${SOURCE}" body)
set(text "const VERSION = '${version}';\nconst FILES = {\n${entries}};\n\n${body}")
function(write_if_changed out text)
  if(EXISTS "${out}")
    file(READ "${out}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${out}.part" "${text}")
  file(RENAME "${out}.part" "${out}")
endfunction()
# The worker first: a page that reads the new version finds its worker there.
write_if_changed("${SITE}/sw.js" "${text}")
write_if_changed("${SITE}/version.json" "{\"version\": \"${version}\"}\n")
