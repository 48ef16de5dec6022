# The publishing window's upload of a large archive (--mb, default 300): time and peak memory of
# the streamed post, of a post built whole in memory, and of `curl -F` of the same file.
kivo_add_bench(kivo_bench_upload SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoUploadBench.cpp DEPENDS library PACKAGES Qt5::Network)
