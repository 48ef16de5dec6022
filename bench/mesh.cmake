kivo_add_bench(kivo_bench_mesh SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeshBuildBench.cpp DEPENDS model3d PACKAGES kivo_testsupport)
