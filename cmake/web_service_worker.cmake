# Writes the page's service worker from its template: the files it keeps, and the build's name,
# a hash of their names and contents, so that a build whose files differ gets a cache of its own.
#   cmake -DPAGE_DIR=<folder> -DFILES=<name,name,...> -DTEMPLATE=<.js.in> -DOUTPUT=<.js>
#         -P web_service_worker.cmake
string(REPLACE "," ";" names "${FILES}")
set(digests "")
set(quoted "")
foreach(name IN LISTS names)
  file(SHA256 ${PAGE_DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  list(APPEND quoted "\"${name}\"")
endforeach()
string(SHA256 hash "${digests}")
string(SUBSTRING ${hash} 0 16 ORVANTA_PAGE_HASH)
list(JOIN quoted ", " ORVANTA_PAGE_FILES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
