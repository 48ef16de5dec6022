# Automatic support generation, step by step, on a generated 1,000,000-triangle sphere and on the
# corpus "spot" model scaled to 60 mm (under xvfb-run: the steps render off screen).
kivo_add_bench(kivo_bench_generation SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoGenerationBench.cpp
  DEPENDS supportgen model3d supportmgr view PACKAGES kivo_testsupport)
target_compile_definitions(kivo_bench_generation PRIVATE KIVO_BENCH_CORPUS="${PROJECT_SOURCE_DIR}/../shared/corpus")
