# Purchased job download: a 256 MB layer job from the file stand-in, fresh, chunked and resumed
# at half, beside `curl -C -` against the same server.
kivo_add_bench(kivo_bench_purchasedownload SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoPurchaseDownloadBench.cpp
               DEPENDS library PACKAGES kivo_servicestandin kivo_testsupport)
