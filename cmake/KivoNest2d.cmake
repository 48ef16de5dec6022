# libnest2d is header-only. Debian's Libnest2DConfig fails to configure (its Clipper finder sets
# a variable other than the one it checks), so the headers are taken from the system folder
# with the back ends chosen by definition: Clipper geometry, NLopt optimiser, std::thread.
if(NOT TARGET kivo_nest2d)
  find_path(KIVO_NEST2D_INCLUDE_DIR libnest2d/libnest2d.hpp REQUIRED)
  add_library(kivo_nest2d INTERFACE)
  target_include_directories(kivo_nest2d SYSTEM INTERFACE ${KIVO_NEST2D_INCLUDE_DIR})
  target_compile_definitions(kivo_nest2d INTERFACE
    LIBNEST2D_GEOMETRIES_clipper LIBNEST2D_OPTIMIZER_nlopt LIBNEST2D_THREADING_std
    # Its Boost.Geometry pulls a header Boost marks deprecated; the note would fill every build.
    BOOST_ALLOW_DEPRECATED_HEADERS)
  target_link_libraries(kivo_nest2d INTERFACE PkgConfig::POLYCLIPPING PkgConfig::NLOPT Threads::Threads)
endif()
