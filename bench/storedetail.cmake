# Store detail page: 10 thumbnails and 10 review pictures (and the author's) from the service
# stand-in at 50 ms latency, with the peak thread count, beside one QNetworkAccessManager.
kivo_add_bench(kivo_bench_storedetail SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoStoreDetailBench.cpp
  DEPENDS storeui store PACKAGES kivo_servicestandin)
