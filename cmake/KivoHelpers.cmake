# One helper per kind of target. Sources are globbed per folder so a new class is one new
# header/source pair and nothing else; CONFIGURE_DEPENDS re-globs on the next build.

set(KIVO_SRC_ROOT ${PROJECT_SOURCE_DIR}/src)

# The heavy Qt headers, precompiled once in kivo_pch and reused by every library and test
# executable. A precompiled header per target cost a 250 MB file and half a minute of compiling
# each, about a tenth of a full build. GCC takes the shared header only where the compile flags
# match; the extra definitions of the test targets (QT_TESTLIB_LIB, GTEST_HAS_PTHREAD) do not
# appear in these headers, so the header stays valid for them (-Winvalid-pch would say so).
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

# kivo_add_library(<folder> [DEPS targets...])
# Builds src/<folder> into the static library kivo_<folder>. Every src folder is on the include
# path of every library, so headers are included by class name alone. Executables link all
# libraries (kivo_link_all_libraries), so DEPS is only for third-party targets a folder adds.
function(kivo_add_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${KIVO_SRC_ROOT}/${folder}/*.cpp
    ${KIVO_SRC_ROOT}/${folder}/*.h
    ${KIVO_SRC_ROOT}/${folder}/*.ui)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    return()
  endif()
  set(target kivo_${folder})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${KIVO_SRC_ROOT} ${KIVO_ALL_SRC_DIRS})
  target_link_libraries(${target} PUBLIC kivo_base ${ARG_DEPS})
  target_precompile_headers(${target} REUSE_FROM kivo_pch)
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${KIVO_SRC_ROOT}/${folder})
  set_property(GLOBAL APPEND PROPERTY KIVO_LIBRARIES ${target})
endfunction()

# Links every subsystem library into an executable. The libraries call each other in both
# directions in places (the scene's visitors know the mesh and support node classes, the mesh
# derives from the scene), so they link as one group that the linker rescans.
function(kivo_link_all_libraries target)
  get_property(libs GLOBAL PROPERTY KIVO_LIBRARIES)
  if(libs)
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${libs}>")
  endif()
  target_link_libraries(${target} PRIVATE kivo_base)
endfunction()

# kivo_add_test(<folder> [DEPS targets...])
# Builds tests/<folder> into the GoogleTest executable kivo_test_<folder>, registered with CTest.
function(kivo_add_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp
    ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
  if(NOT sources)
    return()
  endif()
  set(target kivo_test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE kivo_testmain kivo_resources ${ARG_DEPS})
  kivo_link_all_libraries(${target})
  target_precompile_headers(${target} REUSE_FROM kivo_pch)
  add_test(NAME ${folder} COMMAND ${target})
  set_tests_properties(${folder} PROPERTIES
    ENVIRONMENT "KIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};KIVO_CORPUS_DIR=${PROJECT_SOURCE_DIR}/../shared/corpus"
    TIMEOUT 900)
  if(ARG_LABELS)
    set_tests_properties(${folder} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# kivo_add_bench(<name> SOURCES files... [DEPS targets...])
function(kivo_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark kivo_resources ${ARG_DEPS})
  kivo_link_all_libraries(${name})
endfunction()
