# The job package's hot path: layer masks rendered and PNG-encoded at 3840 × 2400 on one thread
# and on the writer's image threads, beside the raw zlib rate of this machine.
kivo_add_bench(kivo_bench_packaging SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoPackageBench.cpp DEPENDS jobfiles PACKAGES ZLIB::ZLIB)
# A whole package job from the model in memory to the ".kcode", for bench/compare-package-peer.
kivo_add_bench(kivo_bench_packagejob SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoPackageJobBench.cpp DEPENDS jobfiles pipeline PACKAGES kivo_testsupport)
