# Store list page: grid rebuilds for 50 window sizes, and a 21-tile page with pictures from the
# service stand-in at 50 ms latency beside one QNetworkAccessManager fetching the same pictures;
# the wishlist fetch marking a page from 6,000 and 60,000 entries.
kivo_add_bench(kivo_bench_storegrid SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoStoreGridBench.cpp
  DEPENDS storeui store PACKAGES kivo_servicestandin)
