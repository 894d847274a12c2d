# pixman is only a yardstick for the rasterizer benchmark; the engine never links it.
pkg_check_modules(PIXMAN IMPORTED_TARGET pixman-1)
if(TARGET bench_render AND PIXMAN_FOUND)
    target_link_libraries(bench_render PRIVATE PkgConfig::PIXMAN)
    target_compile_definitions(bench_render PRIVATE BENCH_HAVE_PIXMAN=1)
endif()
if(TARGET bench_png)
    target_link_libraries(bench_png PRIVATE PNG::PNG)
endif()
