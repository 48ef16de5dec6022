# Library page: listing a folder of 10,000 job files into the local table.
kivo_add_bench(kivo_bench_library SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoLibraryBench.cpp DEPENDS library)
