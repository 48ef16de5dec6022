kivo_add_bench(kivo_bench_raft SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/KivoRaftBench.cpp DEPENDS model3d)
