# Resources of the tests' executable: a picture that exists only as a bitmap
# resource, for the loaders' fallback.
zu_embed_resources(zu_tests BITMAP "res\\only.bmp" ${CMAKE_CURRENT_SOURCE_DIR}/data/res_only.bmp)
