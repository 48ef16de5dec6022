# Hover latency of the work view on a 2M-triangle scene at 1920 x 1080 (run under xvfb-run).
kivo_add_bench(kivo_bench_hover SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoHoverBench.cpp DEPENDS view PACKAGES Qt5::Test)
