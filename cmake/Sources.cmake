# Source lists by place (see the top-level CMakeLists.txt).
function(vedaris_portable_sources out)
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/*.cpp)
  list(FILTER files EXCLUDE REGEX ".*/src/ui/.*")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(vedaris_win_sources out)
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*/win/*.cpp ${CMAKE_SOURCE_DIR}/src/ui/*.cpp)
  set(${out} ${files} PARENT_SCOPE)
endfunction()
