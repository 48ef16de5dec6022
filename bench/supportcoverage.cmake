# Generated supports measured against their models (coverage, invariants, time, peak memory), and
# the sliced layers' unsupported islands, for bench/compare-supports (under xvfb-run).
kivo_add_bench(kivo_bench_supportcoverage SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoSupportCoverageBench.cpp
  DEPENDS supportgen model3d PACKAGES kivo_testsupport QuaZip::QuaZip)
# The open scan is made as the generation tests make it.
target_include_directories(kivo_bench_supportcoverage PRIVATE ${CMAKE_SOURCE_DIR}/tests/supportgen)
