# One mesh file load in a fresh process (for peak memory and the side-by-side script). Linked with
# --as-needed, so the process loads only the shared libraries the 3D-model layer uses: the start-up
# and the resident pages of the rest of the application (its web engine above all) would be
# counted in the whole-process time and peak the peers are compared on.
kivo_add_bench(kivo_load_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/KivoLoadFile.cpp DEPENDS model3d)
target_link_options(kivo_load_file PRIVATE -Wl,--as-needed)
# The lean link holds while the 3D-model layer references nothing above it at link time, which
# the layering makes so.
add_test(NAME kivo_load_file_links_mesh_only
         COMMAND sh -c "! readelf -d \"$<TARGET_FILE:kivo_load_file>\" | grep -E 'WebEngine|WebChannel|Sql|usb'")
