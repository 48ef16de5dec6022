kivo_add_bench(kivo_bench_repair SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoRepairBench.cpp)
target_include_directories(kivo_bench_repair PRIVATE ${PROJECT_SOURCE_DIR}/tests/mesh)
