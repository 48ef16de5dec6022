# Checks the layering of src/: every file lies in the folder of a declared library (src/<name>/),
# every #include from one library of another library's header must be an edge the declarations
# allow (kivo_add_library(... DEPENDS ...) in src/CMakeLists.txt), every declared edge is used by
# an include, and the edges form no cycle.
#
#   cmake -DKIVO_SRC_ROOT=<src> -DKIVO_DECLARED_EDGES_FILE=<file> -P KivoCheckIncludes.cmake
#
# For the check's own tests, -DKIVO_EXTRA_EDGES="a>b;..." adds declared edges and
# -DKIVO_EXTRA_INCLUDES="<folder/File.cpp>Header.h;..." adds include lines to files,
# -DKIVO_EXTRA_DECLARATIONS="<folder/File.h>Class;..." adds forward declarations ("class Class;")
# to files and -DKIVO_EXTRA_SOURCES="<folder/File.h>;..." adds (empty) source files to the tree
# it sees.
#
# Headers are included by class name alone, so an include is resolved to the library whose
# folders hold a file of that name; names found in no src folder (Qt, generated ui_ headers) are
# not edges. Exits non-zero and names every undeclared edge with the line that would declare it,
# every declared edge no include uses, every file outside a library's folder, every header name
# held twice and every cycle.
#
# A forward declaration reaches across the layers as surely as an include does, only the build
# never notices: a line "class X;" or "struct X;" in a file of library A, where X is a class of
# the project (a header X.h, or a class X defined in a header) found only in libraries that A
# does not reach through its declared edges (directly or below them), fails too, naming the
# file, the class and the library that holds it. A name no src header defines (Qt classes,
# generated Ui_ forms) is left alone, and so is a class also defined in a library A reaches.
cmake_minimum_required(VERSION 3.25)

if(NOT KIVO_SRC_ROOT OR NOT KIVO_DECLARED_EDGES_FILE)
  message(FATAL_ERROR "KIVO_SRC_ROOT and KIVO_DECLARED_EDGES_FILE must be set")
endif()
get_filename_component(KIVO_SRC_ROOT "${KIVO_SRC_ROOT}" ABSOLUTE)

set(failures "")
set(libraries "")
file(STRINGS ${KIVO_DECLARED_EDGES_FILE} lines)
foreach(line IN LISTS lines)
  string(REPLACE " " ";" words "${line}")
  list(POP_FRONT words kind name)
  if(kind STREQUAL "library")
    list(POP_FRONT words level)
    list(APPEND libraries ${name})
    set(folders_${name} ${words})
    foreach(folder IN LISTS words)
      string(MAKE_C_IDENTIFIER "${folder}" fkey)
      set(folder_owner_${fkey} ${name})
    endforeach()
  elseif(kind STREQUAL "depends")
    list(APPEND declared_${name} ${words})
  endif()
endforeach()
foreach(edge IN LISTS KIVO_EXTRA_EDGES)
  string(REPLACE ">" ";" pair "${edge}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  list(APPEND declared_${from} ${to})
endforeach()

# The folder is the library: a file under src/<x>/ belongs to library x, and a folder directly
# under src/ that names no library (or a source directly in src/) belongs to none.
file(GLOB_RECURSE all_sources RELATIVE ${KIVO_SRC_ROOT} ${KIVO_SRC_ROOT}/*.h ${KIVO_SRC_ROOT}/*.cpp)
list(APPEND all_sources ${KIVO_EXTRA_SOURCES})
set(seen_folders "")
foreach(rel IN LISTS all_sources)
  string(REPLACE "/" ";" parts "${rel}")
  list(LENGTH parts depth)
  list(GET parts 0 top)
  if(depth LESS 2 OR NOT top IN_LIST libraries)
    if(depth LESS 2)
      set(top ".")
    endif()
    if(NOT top IN_LIST seen_folders)
      list(APPEND seen_folders ${top})
      string(APPEND failures "src/${rel} lies outside every library's folder: each folder directly "
        "under src/ is the library of its name (kivo_add_library(${top}) in src/CMakeLists.txt); move "
        "the file into the folder of the library it belongs to\n")
    endif()
  endif()
endforeach()

# Which library owns each header name. A header name in two folders makes every target that
# sees both include whichever comes first on its include path: one name, one folder.
foreach(lib IN LISTS libraries)
  foreach(folder IN LISTS folders_${lib})
    file(GLOB files RELATIVE ${KIVO_SRC_ROOT}/${folder} ${KIVO_SRC_ROOT}/${folder}/*.h)
    foreach(name IN LISTS files)
      string(MAKE_C_IDENTIFIER "${name}" key)
      if(DEFINED owner_${key})
        string(APPEND failures
          "Header ${name} exists in src/${where_${key}} and src/${folder}: keep one, in the library both use\n")
      endif()
      set(owner_${key} ${lib})
      set(where_${key} ${folder})
      # The classes a header holds, for the forward declarations: its own name, and every class
      # it defines (a base or a body follows the name, or the name ends the line).
      string(REGEX REPLACE "\\.h$" "" stem "${name}")
      string(MAKE_C_IDENTIFIER "${stem}" ckey)
      list(APPEND class_in_${ckey} ${lib})
      set(class_where_${ckey}_${lib} "src/${folder}/${name}")
      file(STRINGS ${KIVO_SRC_ROOT}/${folder}/${name} definitions
        REGEX "^[ \t]*(class|struct)[ \t]+([A-Z][A-Z0-9_]+[ \t]+)?[A-Za-z_][A-Za-z0-9_]*[ \t]*(final[ \t]*)?(:[^:]|{|$)")
      foreach(definition IN LISTS definitions)
        string(REGEX REPLACE "^[ \t]*(class|struct)[ \t]+([A-Z][A-Z0-9_]+[ \t]+)?([A-Za-z_][A-Za-z0-9_]*).*" "\\3"
          defined "${definition}")
        string(MAKE_C_IDENTIFIER "${defined}" ckey)
        if(NOT lib IN_LIST class_in_${ckey})
          list(APPEND class_in_${ckey} ${lib})
          set(class_where_${ckey}_${lib} "src/${folder}/${name}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

# What each library reaches: its declared edges and everything below them. The declarations come
# bottom-up, so the libraries a library names are complete before it.
foreach(lib IN LISTS libraries)
  set(reach_${lib} ${lib})
  foreach(to IN LISTS declared_${lib})
    list(APPEND reach_${lib} ${reach_${to}} ${to})
  endforeach()
  list(REMOVE_DUPLICATES reach_${lib})
endforeach()

set(used_edges "")
foreach(lib IN LISTS libraries)
  set(undeclared "")
  foreach(folder IN LISTS folders_${lib})
    file(GLOB files ${KIVO_SRC_ROOT}/${folder}/*.h ${KIVO_SRC_ROOT}/${folder}/*.cpp)
    foreach(path IN LISTS files)
      file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      file(RELATIVE_PATH rel ${KIVO_SRC_ROOT} ${path})
      foreach(extra IN LISTS KIVO_EXTRA_INCLUDES)
        string(REPLACE ">" ";" pair "${extra}")
        list(GET pair 0 extra_file)
        list(GET pair 1 extra_header)
        if(extra_file STREQUAL rel)
          list(APPEND includes "#include \"${extra_header}\"")
        endif()
      endforeach()
      foreach(inc IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${inc}")
        get_filename_component(name "${header}" NAME)
        string(MAKE_C_IDENTIFIER "${name}" key)
        set(to "${owner_${key}}")
        if(NOT to OR to STREQUAL lib)
          continue()
        endif()
        list(APPEND used_edges "${lib}>${to}")
        if(to IN_LIST declared_${lib})
          continue()
        endif()
        if(NOT to IN_LIST undeclared)
          list(APPEND undeclared ${to})
        endif()
        string(MAKE_C_IDENTIFIER "${lib}_${to}" edge)
        list(APPEND where_${edge} "src/${rel} includes \"${header}\" (src/${where_${key}}, library ${to})")
      endforeach()
      file(STRINGS ${path} declarations REGEX "^[ \t]*(class|struct)[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*;")
      foreach(extra IN LISTS KIVO_EXTRA_DECLARATIONS)
        string(REPLACE ">" ";" pair "${extra}")
        list(GET pair 0 extra_file)
        list(GET pair 1 extra_class)
        if(extra_file STREQUAL rel)
          list(APPEND declarations "class ${extra_class};")
        endif()
      endforeach()
      foreach(declaration IN LISTS declarations)
        string(REGEX REPLACE "^[ \t]*(class|struct)[ \t]+([A-Za-z_][A-Za-z0-9_]*).*" "\\2" declared "${declaration}")
        string(MAKE_C_IDENTIFIER "${declared}" ckey)
        if(NOT class_in_${ckey})
          continue()
        endif()
        set(reached FALSE)
        foreach(holder IN LISTS class_in_${ckey})
          if(holder IN_LIST reach_${lib})
            set(reached TRUE)
          endif()
        endforeach()
        if(reached)
          continue()
        endif()
        list(GET class_in_${ckey} 0 holder)
        list(FIND libraries ${lib} lib_index)
        list(FIND libraries ${holder} holder_index)
        if(holder_index GREATER lib_index)
          set(remedy "${holder} is declared after ${lib}: let ${lib} own the type (or an interface ${holder} implements), or move it down to a library ${lib} uses")
        else()
          set(remedy "move the type to a library ${lib} uses, or add ${holder} to the DEPENDS of kivo_add_library(${lib})")
        endif()
        string(APPEND failures "Forward declaration across the layers: src/${rel} declares class ${declared} "
          "of library ${holder} (${class_where_${ckey}_${holder}}), which ${lib} does not reach; ${remedy}\n")
      endforeach()
    endforeach()
  endforeach()
  foreach(to IN LISTS undeclared)
    string(MAKE_C_IDENTIFIER "${lib}_${to}" edge)
    string(APPEND failures "Undeclared include edge ${lib} -> ${to}:\n")
    foreach(where IN LISTS where_${edge})
      string(APPEND failures "  ${where}\n")
    endforeach()
    string(APPEND failures "  If ${to} lies below ${lib}, add it to the DEPENDS of kivo_add_library(${lib}) in "
      "src/CMakeLists.txt; if it lies above, ${lib} declares an interface that ${to} implements.\n")
  endforeach()
endforeach()

# No cycle among the declared edges (the declaration order already prevents one; edges added by
# hand to the edges file, or by a future change of the helper, must still fail here). Libraries
# that reach no library outside the removed set are peeled off until none is left; whatever
# remains lies on a cycle, and one of them is named.
set(remaining ${libraries})
set(progress TRUE)
while(progress AND remaining)
  set(progress FALSE)
  set(next "")
  foreach(lib IN LISTS remaining)
    set(blocked FALSE)
    foreach(to IN LISTS declared_${lib})
      if(to IN_LIST remaining)
        set(blocked TRUE)
        break()
      endif()
    endforeach()
    if(blocked)
      list(APPEND next ${lib})
    else()
      set(progress TRUE)
    endif()
  endforeach()
  set(remaining ${next})
endwhile()
if(remaining)
  list(GET remaining 0 start)
  set(path ${start})
  set(current ${start})
  while(TRUE)
    foreach(to IN LISTS declared_${current})
      if(to IN_LIST remaining)
        set(current ${to})
        break()
      endif()
    endforeach()
    if(current IN_LIST path)
      list(FIND path ${current} at)
      list(SUBLIST path ${at} -1 loop)
      list(APPEND loop ${current})
      break()
    endif()
    list(APPEND path ${current})
  endwhile()
  list(JOIN loop " -> " loop)
  string(APPEND failures "Dependency cycle: ${loop}\n"
    "  A library may depend only on libraries below it; turn one of these edges around with an "
    "interface the lower library owns.\n")
endif()

# A declared edge no include uses links and orders what it need not, and hides where the layers
# really meet: it fails like an undeclared one.
list(REMOVE_DUPLICATES used_edges)
foreach(lib IN LISTS libraries)
  foreach(to IN LISTS declared_${lib})
    if(NOT "${lib}>${to}" IN_LIST used_edges)
      string(APPEND failures "Declared edge ${lib} -> ${to} is used by no include: remove ${to} from the "
        "DEPENDS of kivo_add_library(${lib}) in src/CMakeLists.txt\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "\n${failures}")
endif()
message(STATUS "Every file lies in its library's folder, every include and forward declaration between libraries follows a declared edge and every declared edge is used; the edges form no cycle")
