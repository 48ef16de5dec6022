kivo_add_bench(kivo_bench_mesh SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeshBuildBench.cpp DEPENDS mesh PACKAGES kivo_testsupport)
