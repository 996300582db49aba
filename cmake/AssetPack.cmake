# Pictures for the asset pack: each SVG source art/<path>.svg becomes <pack>/res/<path>.png (one
# pixel a design unit) and <pack>/res/<path>@2x.png (for dense screens), so "imgs/hall/x.png" is
# drawn from art/imgs/hall/x.svg (tools/rasterise): an unchanged source is not drawn again.
# Folders under art/ whose name starts with "_" hold shared pieces and sample sheets.
# E2D_PACK_DIR is set by the top-level CMakeLists.txt (the engine looks there after the asset root).

set(art_dir "${CMAKE_SOURCE_DIR}/art")
file(GLOB_RECURSE art_sources CONFIGURE_DEPENDS RELATIVE "${art_dir}" "${art_dir}/*.svg")
list(FILTER art_sources EXCLUDE REGEX "(^|/)_")
file(GLOB_RECURSE art_parts CONFIGURE_DEPENDS "${art_dir}/_parts/*.svg")

set(picture_outputs)
set(picture_sources)
foreach(svg IN LISTS art_sources)
    string(REGEX REPLACE "\\.svg$" "" stem "${svg}")
    # A file kept in res/ wins over a built one: a drawn picture there would never show.
    if(EXISTS "${CMAKE_SOURCE_DIR}/res/${stem}.png")
        message(WARNING "res/${stem}.png hides the picture drawn in art/${svg}; delete the PNG")
    endif()
    list(APPEND picture_outputs "${E2D_PACK_DIR}/res/${stem}.png" "${E2D_PACK_DIR}/res/${stem}@2x.png")
    list(APPEND picture_sources "${art_dir}/${svg}")
endforeach()

# One program draws every picture that is out of date (it compares each picture with its source,
# the parts it names and itself), on a thread a core: starting a program or two per picture cost
# more than drawing them.
set(picture_stamp "${CMAKE_BINARY_DIR}/pictures.stamp")
add_custom_command(
    OUTPUT "${picture_stamp}"
    BYPRODUCTS ${picture_outputs}
    COMMAND e2d_rasterise "${art_dir}" "${art_dir}/_parts" "${E2D_PACK_DIR}/res" "${picture_stamp}"
    DEPENDS e2d_rasterise ${picture_sources} ${art_parts}
    COMMENT "Pictures from art/"
    VERBATIM)

add_custom_target(asset_pack ALL DEPENDS "${picture_stamp}")
