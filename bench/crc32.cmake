kivo_add_bench(kivo_bench_crc32 SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoCCRC32Bench.cpp DEPENDS foundation PACKAGES ZLIB::ZLIB)
