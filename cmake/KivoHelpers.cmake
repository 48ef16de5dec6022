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
# kivo_add_pch(<target> [TESTS]): an object target that only precompiles those headers; the fuzz
# build makes a second one with the fuzzer's coverage flags. TESTS adds GoogleTest and GoogleMock,
# which every test file includes (a second and a half of each test batch), compiled as the test
# programs are (their definitions, their optimization).
function(kivo_add_pch target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  add_library(${target} OBJECT ${CMAKE_BINARY_DIR}/kivo_pch.cpp)
  target_link_libraries(${target} PRIVATE kivo_base)
  if(ARG_TESTS)
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(${target} PRIVATE ${KIVO_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  else()
    target_precompile_headers(${target} PRIVATE ${KIVO_PCH_HEADERS})
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()
kivo_add_pch(kivo_pch)

# The declared libraries and their edges, one line each ("library <name> <level> <folders...>",
# "summary <name> <text>", "depends <name> <library>", "package <name> <target>"), read by the
# include check (cmake/KivoCheckIncludes.cmake) and by the architecture page's generator
# (cmake/KivoArchitecturePage.cmake).
set(KIVO_DECLARED_EDGES_FILE ${CMAKE_BINARY_DIR}/kivo_declared_edges.txt)
set(KIVO_CHECK_INCLUDES_COMMAND ${CMAKE_COMMAND} -DKIVO_SRC_ROOT=${KIVO_SRC_ROOT}
  -DKIVO_DECLARED_EDGES_FILE=${KIVO_DECLARED_EDGES_FILE} -P ${PROJECT_SOURCE_DIR}/cmake/KivoCheckIncludes.cmake)
set(KIVO_ARCHITECTURE_PAGE_ARGS -DKIVO_DECLARED_EDGES_FILE=${KIVO_DECLARED_EDGES_FILE}
  -DKIVO_PAGE=${PROJECT_SOURCE_DIR}/docs/ARCHITECTURE.md)
set(KIVO_ARCHITECTURE_PAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/KivoArchitecturePage.cmake)

# Sources of one target compiled as batches (see KIVO_UNITY_BUILD). A batch shares one
# translation unit, so file-local names (anonymous namespaces, static functions) must differ
# between the files of a library.
function(kivo_unity target)
  if(KIVO_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# A test program's own sources compile at -O1 in the optimized builds: the code under test lives
# in the libraries, still at -O2, while the second level's work over the test batches (GoogleTest's
# expanded macros, large fixtures) doubled their compile time, and they were half of every build.
function(kivo_test_optimization target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
endfunction()

# kivo_add_library(<name> SUMMARY text [DEPENDS libraries...] [PACKAGES targets...])
# Builds the static library kivo_<name> from every file under src/<name>/: the folder is the
# library, and so its layer. A library that spans several subsystems (the scene graph's closed
# visitor ties scene, mesh and support nodes into one) keeps one subfolder per subsystem inside
# its own folder; every folder that holds headers joins the include path, so headers are still
# included by their bare name.
# DEPENDS names the libraries whose headers this one includes; each must be declared before it.
# The order of the declarations is the layering: a library sees only what lies below it, so no
# cycle can be declared, and the include check fails on any include the edges do not allow and
# on any declared edge no include uses.
# The library's folders join the include path of everything that links it; PACKAGES names the
# third-party targets it uses beyond kivo_base (Qt Core, Gui and Widgets). SUMMARY says what the
# library holds, for the layer table of docs/ARCHITECTURE.md.
function(kivo_add_library name)
  cmake_parse_arguments(ARG "" "SUMMARY" "DEPENDS;PACKAGES" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kivo_add_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_SUMMARY)
    message(FATAL_ERROR "kivo_add_library(${name}): SUMMARY says what the library holds")
  endif()
  set(target kivo_${name})
  get_property(declared GLOBAL PROPERTY KIVO_LIBRARIES)
  if(name IN_LIST declared)
    message(FATAL_ERROR "kivo_add_library(${name}): declared twice")
  endif()
  set(level 0)
  set(deps "")
  foreach(dep IN LISTS ARG_DEPENDS)
    if(NOT dep IN_LIST declared)
      message(FATAL_ERROR "kivo_add_library(${name}): DEPENDS ${dep} names no library declared before it. "
        "Libraries depend only on the layers below them; declare ${dep} first, or turn the "
        "dependency around with an interface that ${name} owns.")
    endif()
    get_property(dep_level GLOBAL PROPERTY KIVO_LEVEL_${dep})
    math(EXPR dep_level "${dep_level} + 1")
    if(dep_level GREATER level)
      set(level ${dep_level})
    endif()
    list(APPEND deps kivo_${dep})
  endforeach()
  if(NOT IS_DIRECTORY ${KIVO_SRC_ROOT}/${name})
    message(FATAL_ERROR "kivo_add_library(${name}): src/${name} is not a folder; a library is the folder of its name")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${KIVO_SRC_ROOT}/${name}/*.cpp ${KIVO_SRC_ROOT}/${name}/*.h ${KIVO_SRC_ROOT}/${name}/*.ui)
  set(dirs "")
  set(folders "")
  foreach(path IN LISTS sources)
    get_filename_component(dir ${path} DIRECTORY)
    if(NOT dir IN_LIST dirs)
      list(APPEND dirs ${dir})
      file(RELATIVE_PATH folder ${KIVO_SRC_ROOT} ${dir})
      list(APPEND folders ${folder})
    endif()
  endforeach()
  list(SORT folders)
  set_property(GLOBAL APPEND PROPERTY KIVO_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY KIVO_LEVEL_${name} ${level})
  set_property(GLOBAL PROPERTY KIVO_DEPENDS_${name} ${ARG_DEPENDS})
  set_property(GLOBAL PROPERTY KIVO_FOLDERS_${name} ${folders})
  set_property(GLOBAL PROPERTY KIVO_PACKAGES_${name} ${ARG_PACKAGES})
  set_property(GLOBAL PROPERTY KIVO_SUMMARY_${name} "${ARG_SUMMARY}")

  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    message(FATAL_ERROR "kivo_add_library(${name}): no sources in src/${name}")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${dirs})
  target_link_libraries(${target} PUBLIC kivo_base ${deps} ${ARG_PACKAGES})
  target_precompile_headers(${target} REUSE_FROM kivo_pch)
  kivo_unity(${target})
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS "${dirs}")
endfunction()

# Writes the declared libraries and edges for the include check and the architecture page;
# called once all libraries are declared.
function(kivo_write_declared_edges)
  get_property(libraries GLOBAL PROPERTY KIVO_LIBRARIES)
  set(content "")
  foreach(name IN LISTS libraries)
    get_property(level GLOBAL PROPERTY KIVO_LEVEL_${name})
    get_property(folders GLOBAL PROPERTY KIVO_FOLDERS_${name})
    list(JOIN folders " " folders)
    string(APPEND content "library ${name} ${level} ${folders}\n")
    get_property(summary GLOBAL PROPERTY KIVO_SUMMARY_${name})
    string(APPEND content "summary ${name} ${summary}\n")
    get_property(deps GLOBAL PROPERTY KIVO_DEPENDS_${name})
    foreach(dep IN LISTS deps)
      string(APPEND content "depends ${name} ${dep}\n")
    endforeach()
    get_property(packages GLOBAL PROPERTY KIVO_PACKAGES_${name})
    foreach(package IN LISTS packages)
      string(APPEND content "package ${name} ${package}\n")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${KIVO_DECLARED_EDGES_FILE} CONTENT "${content}")
endfunction()

# Moc, uic and rcc run for a target only when one of its sources declares a meta-object class or
# includes its moc output: for each test program without one, the generator's run and the compile
# of its empty moc file were a second and a half each, a twentieth of a build on two cores.
function(kivo_moc_where_needed target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
    # A source this cannot read (a generated one) may need the generators.
    if(NOT EXISTS ${path})
      return()
    endif()
    file(STRINGS ${path} meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include \".*\\.moc\"" LIMIT_COUNT 1)
    if(meta)
      return()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# kivo_add_test(<library> [PACKAGES targets...] [LABELS labels...] [STANDALONE] [UNOPTIMIZED])
# Builds the GoogleTest executable kivo_test_<library> from every file under tests/<library>/,
# which mirrors src/<library>/, and registers it with CTest under the library's name. It links
# kivo_<library> (and so what that library declares), the shared test support and the stand-ins
# named in PACKAGES; nothing else of the application. A test that needs a higher library belongs
# to that library's tests. STANDALONE tests link no library of the application (tests/smoke
# checks the platform alone). UNOPTIMIZED compiles the test code at -O0 rather than -O1, for the
# suites whose tests drive pages, links and stand-ins and wait on them (a quarter less compile,
# the same run); the ones that compute keep -O1, since the linker may take the unoptimized copy
# of an inline or template function a test file shares with the library for the library's too.
# A test program's compile: on the shared test header at the test optimization, or, for suites
# whose runs cost next to nothing, unoptimized on the unoptimized header.
function(kivo_test_compile target unoptimized)
  kivo_moc_where_needed(${target})
  if(unoptimized)
    target_precompile_headers(${target} REUSE_FROM kivo_pch_tests_unoptimized)
    target_compile_options(${target} PRIVATE -O0)
  else()
    target_precompile_headers(${target} REUSE_FROM kivo_pch_tests)
    kivo_test_optimization(${target})
  endif()
endfunction()

function(kivo_add_test name)
  cmake_parse_arguments(ARG "STANDALONE;UNOPTIMIZED" "" "PACKAGES;LABELS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kivo_add_test(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(library kivo_${name})
  if(ARG_STANDALONE)
    set(library "")
  elseif(NOT TARGET kivo_${name})
    message(FATAL_ERROR "kivo_add_test(${name}): no library kivo_${name}")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${name}/*.h)
  if(NOT sources)
    message(FATAL_ERROR "kivo_add_test(${name}): no test sources in tests/${name}")
  endif()
  set(dirs "")
  foreach(path IN LISTS sources)
    get_filename_component(dir ${path} DIRECTORY)
    if(NOT dir IN_LIST dirs)
      list(APPEND dirs ${dir})
    endif()
  endforeach()
  set(target kivo_test_${name})
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${dirs})
  target_link_libraries(${target} PRIVATE kivo_testmain kivo_testsupport kivo_resources ${library}
    ${ARG_PACKAGES})
  kivo_unity(${target})
  kivo_test_compile(${target} ${ARG_UNOPTIMIZED})
  # In a batch every test file is compiled as if included, so GCC reports each test class built on
  # a fixture of the file's anonymous namespace; within one executable that is exactly intended.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  # Each suite runs in a folder of its own (build/tests/<library>), where suites put the
  # screenshots and files they leave for a person to look at.
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_test(NAME ${name} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "KIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};KIVO_CORPUS_DIR=${PROJECT_SOURCE_DIR}/../shared/corpus"
    TIMEOUT 900)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# kivo_test_costs(<test> <seconds> [<test> <seconds>...]): what a test took on two busy cores.
# A fresh build folder has no timings of an earlier run, and CTest then starts the tests in the
# order they were declared, so a long suite declared late ran alone at the end while the other
# core idled; with a cost the long ones start first.
function(kivo_test_costs)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs test seconds)
    set_tests_properties(${test} PROPERTIES COST ${seconds})
  endwhile()
endfunction()

# kivo_add_bench(<name> SOURCES files... [DEPENDS libraries...] [PACKAGES targets...])
# A benchmark takes the shared precompiled header too: its one source otherwise parsed all of Qt
# for itself, and the benchmarks were an eighth of a full build.
function(kivo_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PACKAGES" ${ARGN})
  set(libs "")
  foreach(dep IN LISTS ARG_DEPENDS)
    list(APPEND libs kivo_${dep})
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark kivo_base kivo_resources ${libs} ${ARG_PACKAGES})
  target_precompile_headers(${name} REUSE_FROM kivo_pch)
endfunction()
