kivo_add_bench(kivo_bench_repair SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoRepairBench.cpp DEPENDS model3d PACKAGES kivo_testsupport)
