# Pictures for the asset pack: each SVG source art/<path>.svg becomes <pack>/res/<path>.png (one
# pixel a design unit) and <pack>/res/<path>@2x.png (for dense screens), so "imgs/hall/x.png" is
# drawn from art/imgs/hall/x.svg. One command per picture: an unchanged source is not rasterised
# again. Folders under art/ whose name starts with "_" hold shared pieces and sample sheets.
# E2D_PACK_DIR is set by the top-level CMakeLists.txt (the engine looks there after the asset root).

find_program(E2D_RSVG_CONVERT rsvg-convert)
if(NOT E2D_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert not found (scripts/deps.sh installs librsvg2-bin)")
endif()

set(art_dir "${CMAKE_SOURCE_DIR}/art")
file(GLOB_RECURSE art_sources CONFIGURE_DEPENDS RELATIVE "${art_dir}" "${art_dir}/*.svg")
list(FILTER art_sources EXCLUDE REGEX "(^|/)_")
file(GLOB_RECURSE art_parts CONFIGURE_DEPENDS "${art_dir}/_parts/*.svg")

set(picture_outputs)
foreach(svg IN LISTS art_sources)
    string(REGEX REPLACE "\\.svg$" "" stem "${svg}")
    # A file kept in res/ wins over a built one: a drawn picture there would never show.
    if(EXISTS "${CMAKE_SOURCE_DIR}/res/${stem}.png")
        message(WARNING "res/${stem}.png hides the picture drawn in art/${svg}; delete the PNG")
    endif()
    set(png "${E2D_PACK_DIR}/res/${stem}.png")
    set(png2x "${E2D_PACK_DIR}/res/${stem}@2x.png")
    add_custom_command(
        OUTPUT "${png}" "${png2x}"
        COMMAND "${CMAKE_SOURCE_DIR}/scripts/rasterise.sh" "${art_dir}/${svg}" "${png}" "${png2x}" "${art_dir}/_parts"
        DEPENDS "${art_dir}/${svg}" ${art_parts} "${CMAKE_SOURCE_DIR}/scripts/rasterise.sh"
        COMMENT "Picture ${stem}.png"
        VERBATIM)
    list(APPEND picture_outputs "${png}" "${png2x}")
endforeach()

add_custom_target(asset_pack ALL DEPENDS ${picture_outputs})
