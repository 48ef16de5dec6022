# Mesh file readers: 1,000,000-triangle files of every format read to raw arrays.
kivo_add_bench(kivo_bench_readers SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReaderBench.cpp DEPENDS model3d)
