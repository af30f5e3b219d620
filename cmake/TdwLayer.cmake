# The folders of src/ are layers, one static library each, and their headers are included as
# "<folder>/<file>.h". Each folder is reached through an include root of its own that holds
# nothing but that folder, so a target sees exactly the headers of the layers it links: an
# include that runs up the layers (or sideways to a layer it does not link) fails to compile.

# Gives `target` the include root of the folder src/<folder> (PUBLIC for libraries).
function(tdw_include_root target folder scope)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# tdw_add_layer(folder SOURCES a.cpp ... DEPENDS tdw_lower ... [LIBS other ...])
# The library tdw_<folder> of src/<folder>. DEPENDS names the layers below it that it includes;
# LIBS the outside libraries it uses.
function(tdw_add_layer folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  add_library(tdw_${folder} STATIC ${ARG_SOURCES})
  tdw_include_root(tdw_${folder} ${folder} PUBLIC)
  tdw_set_warnings(tdw_${folder})
  target_link_libraries(tdw_${folder} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS})
endfunction()
