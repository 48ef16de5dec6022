# One helper per kind of target. Sources are globbed per folder so a new class is one new
# header/source pair and nothing else; CONFIGURE_DEPENDS re-globs on the next build.

set(KIVO_SRC_ROOT ${PROJECT_SOURCE_DIR}/src)

# The heavy Qt headers, precompiled once in kivo_pch and reused by every library and test
# executable. A precompiled header per target cost a 250 MB file and half a minute of compiling
# each, about a tenth of a full build. GCC takes the shared header only where the compile flags
# match; the extra definitions a target adds (QT_NETWORK_LIB, QT_TESTLIB_LIB, GTEST_HAS_PTHREAD)
# do not appear in these headers, so the header stays valid for them (-Winvalid-pch would say so).
set(KIVO_PCH_HEADERS
  <QtCore/QtCore>
  <QtGui/QtGui>
  <QtWidgets/QtWidgets>)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kivo_pch.cpp
  CONTENT "// The precompiled header's own translation unit.\n")
add_library(kivo_pch OBJECT ${CMAKE_BINARY_DIR}/kivo_pch.cpp)
target_link_libraries(kivo_pch PRIVATE kivo_base)
target_precompile_headers(kivo_pch PRIVATE ${KIVO_PCH_HEADERS})
set_target_properties(kivo_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# The declared folder-to-folder edges, one "<folder> <dependency>" line each, read by the
# include-edge check (cmake/KivoCheckIncludes.cmake).
set(KIVO_DECLARED_EDGES_FILE ${CMAKE_BINARY_DIR}/kivo_declared_edges.txt)
set(KIVO_CHECK_INCLUDES_COMMAND ${CMAKE_COMMAND} -DKIVO_SRC_ROOT=${KIVO_SRC_ROOT}
  -DKIVO_DECLARED_EDGES_FILE=${KIVO_DECLARED_EDGES_FILE} -P ${PROJECT_SOURCE_DIR}/cmake/KivoCheckIncludes.cmake)

# Sources of one target compiled as batches (see KIVO_UNITY_BUILD). A batch shares one
# translation unit, so file-local names (anonymous namespaces, static functions) must differ
# between the files of a folder.
function(kivo_unity target)
  if(KIVO_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# kivo_add_library(<folder> [DEPENDS folders...] [PACKAGES targets...])
# Builds src/<folder> into the static library kivo_<folder>. The library exports its own folder
# only; DEPENDS names the sibling folders whose headers it includes (their libraries are linked
# and their folders join the include path), PACKAGES the third-party targets it uses beyond
# kivo_base (Qt Core, Gui and Widgets). Two folders that include each other both list the other:
# that is how an intended cycle is told from an accidental edge. A folder without sources yet is
# an interface library, so others may already depend on it.
function(kivo_add_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PACKAGES" ${ARGN})
  set(target kivo_${folder})
  set_property(GLOBAL APPEND PROPERTY KIVO_FOLDERS ${folder})
  set_property(GLOBAL PROPERTY KIVO_DEPENDS_${folder} ${ARG_DEPENDS})
  set(deps "")
  foreach(dep IN LISTS ARG_DEPENDS)
    if(NOT EXISTS ${KIVO_SRC_ROOT}/${dep}/CMakeLists.txt)
      message(FATAL_ERROR "src/${folder}/CMakeLists.txt: DEPENDS ${dep} names no folder under src/")
    endif()
    list(APPEND deps kivo_${dep})
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${KIVO_SRC_ROOT}/${folder}/*.cpp
    ${KIVO_SRC_ROOT}/${folder}/*.h
    ${KIVO_SRC_ROOT}/${folder}/*.ui)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${KIVO_SRC_ROOT}/${folder})
    target_link_libraries(${target} INTERFACE kivo_base ${deps} ${ARG_PACKAGES})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${KIVO_SRC_ROOT}/${folder})
  target_link_libraries(${target} PUBLIC kivo_base ${deps} ${ARG_PACKAGES})
  target_precompile_headers(${target} REUSE_FROM kivo_pch)
  kivo_unity(${target})
  # The declared cycles make strongly connected groups of static libraries; the linker needs
  # to see such a group a few times over to resolve calls that go round it.
  set_target_properties(${target} PROPERTIES
    AUTOUIC_SEARCH_PATHS ${KIVO_SRC_ROOT}/${folder}
    LINK_INTERFACE_MULTIPLICITY 4)
endfunction()

# Writes the declared edges for the include-edge check; called once all folders are declared.
function(kivo_write_declared_edges)
  get_property(folders GLOBAL PROPERTY KIVO_FOLDERS)
  set(content "")
  foreach(folder IN LISTS folders)
    string(APPEND content "${folder}\n")
    get_property(deps GLOBAL PROPERTY KIVO_DEPENDS_${folder})
    foreach(dep IN LISTS deps)
      string(APPEND content "${folder} ${dep}\n")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${KIVO_DECLARED_EDGES_FILE} CONTENT "${content}")
endfunction()

# kivo_add_test(<folder> [DEPENDS folders...] [PACKAGES targets...] [LABELS labels...])
# Builds tests/<folder> into the GoogleTest executable kivo_test_<folder>, registered with CTest
# under the folder's name. It links kivo_<folder> (and so what that library declares), the
# shared test support and whatever else its tests include (DEPENDS, as folder names).
function(kivo_add_test folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PACKAGES;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp
    ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
  if(NOT sources)
    return()
  endif()
  set(target kivo_test_${folder})
  set(libs "")
  if(TARGET kivo_${folder})
    list(APPEND libs kivo_${folder})
  endif()
  foreach(dep IN LISTS ARG_DEPENDS)
    list(APPEND libs kivo_${dep})
  endforeach()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/${folder})
  target_link_libraries(${target} PRIVATE kivo_testmain kivo_testsupport kivo_resources
    ${libs} ${ARG_PACKAGES})
  target_precompile_headers(${target} REUSE_FROM kivo_pch)
  kivo_unity(${target})
  # In a batch every test file is compiled as if included, so GCC reports each test class built on
  # a fixture of the file's anonymous namespace; within one executable that is exactly intended.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  add_test(NAME ${folder} COMMAND ${target})
  set_tests_properties(${folder} PROPERTIES
    ENVIRONMENT "KIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};KIVO_CORPUS_DIR=${PROJECT_SOURCE_DIR}/../shared/corpus"
    TIMEOUT 900)
  if(ARG_LABELS)
    set_tests_properties(${folder} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# kivo_add_bench(<name> SOURCES files... [DEPENDS folders...] [PACKAGES targets...])
function(kivo_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PACKAGES" ${ARGN})
  set(libs "")
  foreach(dep IN LISTS ARG_DEPENDS)
    list(APPEND libs kivo_${dep})
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark kivo_resources ${libs} ${ARG_PACKAGES})
endfunction()
