kivo_add_bench(kivo_bench_mesh SOURCES ${CMAKE_CURRENT_LIST_DIR}/MeshBuildBench.cpp)
target_include_directories(kivo_bench_mesh PRIVATE ${PROJECT_SOURCE_DIR}/tests/mesh)
