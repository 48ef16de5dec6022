# One mesh file load in a fresh process (for peak memory and the side-by-side script).
kivo_add_bench(kivo_load_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoLoadFile.cpp DEPENDS mesh)
