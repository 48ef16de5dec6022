# Automatic support generation, step by step, on a generated 1,000,000-triangle sphere, on the
# corpus "spot" model scaled to 60 mm and on fan-cut cones of 10k, 40k and 120k triangles, with
# each run's peak memory (under xvfb-run: the steps render off screen).
kivo_add_bench(kivo_bench_generation SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoGenerationBench.cpp
  DEPENDS supportgen model3d supportmgr view PACKAGES kivo_testsupport)
target_compile_definitions(kivo_bench_generation PRIVATE KIVO_BENCH_CORPUS="${PROJECT_SOURCE_DIR}/../shared/corpus")
