# Resources of the tests' executable: a picture that exists only as a bitmap
# resource, for the loaders' fallback; a WAVE image as a WAVE and as an
# RCDATA resource, and one cut short of its sample length.
zu_embed_resources(zu_tests BITMAP "res\\only.bmp" ${CMAKE_CURRENT_SOURCE_DIR}/data/res_only.bmp
  WAVE "res\\tone.wav" ${CMAKE_CURRENT_SOURCE_DIR}/data/res_tone.wav
  RCDATA "res\\tone.dat" ${CMAKE_CURRENT_SOURCE_DIR}/data/res_tone.wav
  WAVE "res\\short.wav" ${CMAKE_CURRENT_SOURCE_DIR}/data/res_short.wav)
