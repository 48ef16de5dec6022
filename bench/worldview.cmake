# Frame time of the work view with many copies of a 1M-triangle model, and the overview picture's
# peak memory at the largest printer resolution (run under xvfb-run, like the GL tests).
kivo_add_bench(kivo_bench_worldview SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoWorldViewBench.cpp DEPENDS view PACKAGES Qt5::Test)
