# glidara_library(<folder> SOURCES ... DEPS ...)
#
# Builds src/<folder> as the static library glidara_<folder>. Its headers are included as
# "<folder>/Header.h" through a per-target include root that holds only a link to this folder,
# so a file can include a folder's headers only when its target links that folder: an include
# that points upwards in the dependency order fails to compile.
function(glidara_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PACKAGES" ${ARGN})
  set(root "${CMAKE_BINARY_DIR}/include-roots/${folder}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  add_library(glidara_${folder} STATIC ${ARG_SOURCES})
  target_include_directories(glidara_${folder} PUBLIC "${root}")
  foreach(dep IN LISTS ARG_DEPS)
    target_link_libraries(glidara_${folder} PUBLIC glidara_${dep})
  endforeach()
  target_link_libraries(glidara_${folder} PUBLIC ${ARG_PACKAGES})
endfunction()
