kivo_add_bench(kivo_bench_stlexport SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/KivoStlExportBench.cpp DEPENDS instances supportmgr)
