# Checks that every #include from one src folder of another folder's header is an edge the
# folders' CMakeLists.txt declare (kivo_add_library(<folder> DEPENDS ...)).
#
#   cmake -DKIVO_SRC_ROOT=<src> -DKIVO_DECLARED_EDGES_FILE=<file> -P KivoCheckIncludes.cmake
#
# Headers are included by class name alone, so an include is resolved to the folder that holds a
# file of that name; names found in no src folder (Qt, generated ui_ headers) are not edges.
# Exits non-zero and names every undeclared edge with the line that would declare it.
cmake_minimum_required(VERSION 3.25)

if(NOT KIVO_SRC_ROOT OR NOT KIVO_DECLARED_EDGES_FILE)
  message(FATAL_ERROR "KIVO_SRC_ROOT and KIVO_DECLARED_EDGES_FILE must be set")
endif()
get_filename_component(KIVO_SRC_ROOT "${KIVO_SRC_ROOT}" ABSOLUTE)

file(STRINGS ${KIVO_DECLARED_EDGES_FILE} lines)
set(folders "")
foreach(line IN LISTS lines)
  string(REPLACE " " ";" pair "${line}")
  list(LENGTH pair n)
  list(GET pair 0 from)
  list(APPEND folders ${from})
  if(n EQUAL 2)
    list(GET pair 1 to)
    list(APPEND declared_${from} ${to})
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)

# Which folder owns each file name.
# A header name in two folders makes every library that sees both folders include whichever
# comes first on its include path, and makes the edges below ambiguous: one name, one folder.
set(failures "")
foreach(folder IN LISTS folders)
  file(GLOB files RELATIVE ${KIVO_SRC_ROOT}/${folder} ${KIVO_SRC_ROOT}/${folder}/*.h)
  foreach(name IN LISTS files)
    string(MAKE_C_IDENTIFIER "${name}" key)
    if(DEFINED owner_${key})
      string(APPEND failures
        "Header ${name} exists in src/${owner_${key}} and src/${folder}: keep one, in the folder both depend on\n")
    endif()
    set(owner_${key} ${folder})
  endforeach()
endforeach()

set(used_edges "")
foreach(folder IN LISTS folders)
  file(GLOB files ${KIVO_SRC_ROOT}/${folder}/*.h ${KIVO_SRC_ROOT}/${folder}/*.cpp)
  set(undeclared_${folder} "")
  foreach(path IN LISTS files)
    file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(inc IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${inc}")
      get_filename_component(name "${header}" NAME)
      string(MAKE_C_IDENTIFIER "${name}" key)
      set(to "${owner_${key}}")
      if(NOT to OR to STREQUAL folder)
        continue()
      endif()
      list(APPEND used_edges "${folder}>${to}")
      if(to IN_LIST declared_${folder})
        continue()
      endif()
      file(RELATIVE_PATH rel ${KIVO_SRC_ROOT} ${path})
      if(NOT to IN_LIST undeclared_${folder})
        list(APPEND undeclared_${folder} ${to})
      endif()
      string(MAKE_C_IDENTIFIER "${folder}_${to}" edge)
      list(APPEND where_${edge} "src/${rel} includes \"${header}\" (src/${to})")
    endforeach()
  endforeach()
  foreach(to IN LISTS undeclared_${folder})
    string(MAKE_C_IDENTIFIER "${folder}_${to}" edge)
    set(msg "Undeclared include edge ${folder} -> ${to}:\n")
    foreach(where IN LISTS where_${edge})
      string(APPEND msg "  ${where}\n")
    endforeach()
    set(new_deps ${declared_${folder}} ${to})
    list(JOIN new_deps " " new_deps)
    string(APPEND msg "  If the edge is intended, add ${to} to DEPENDS in src/${folder}/CMakeLists.txt:\n")
    string(APPEND msg "    kivo_add_library(${folder} DEPENDS ${new_deps} ...)\n")
    if(folder IN_LIST declared_${to})
      string(APPEND msg "  (${to} already depends on ${folder}: this closes a cycle; say why in docs/ARCHITECTURE.md)\n")
    endif()
    string(APPEND failures "${msg}")
  endforeach()
endforeach()

# Declared edges no include uses any more are only reported: a folder may declare what a file
# on its way in will need.
list(REMOVE_DUPLICATES used_edges)
foreach(folder IN LISTS folders)
  foreach(to IN LISTS declared_${folder})
    if(NOT "${folder}>${to}" IN_LIST used_edges)
      message(STATUS "Declared edge ${folder} -> ${to} is not used by any include")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "\n${failures}")
endif()
message(STATUS "Every include between src folders is a declared edge")
