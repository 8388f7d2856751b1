# Copies assets/ into the build tree and brings in the fonts from the system's font packages
# (they are not committed). Runs on every build so edited data is picked up.
set(POTION_FONT_SOURCES
  /usr/share/fonts/truetype/tlwg/Loma.ttf
  /usr/share/fonts/truetype/tlwg/Loma-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf)
add_custom_target(assets ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${POTION_ASSET_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${POTION_ASSET_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${POTION_FONT_SOURCES} ${POTION_ASSET_DIR}/fonts/
  COMMENT "Copying assets and fonts")
