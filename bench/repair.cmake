kivo_add_bench(kivo_bench_repair SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoRepairBench.cpp DEPENDS mesh PACKAGES kivo_testsupport)
