# The program's version is written in one place, VERSION at the top of the tree. Read here for the
# builds (before project(), which takes it), and by scripts/dist.sh for the archives' names. The
# code and the version resource get it as three numbers, so no build passes a quoted text through
# the resource compiler; core/Version.h and res/vedaris.rc make the text "1.15.1" of them.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../VERSION" VEDARIS_VERSION LIMIT_COUNT 1)
if(NOT VEDARIS_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "VERSION must hold one line MAJOR.MINOR.PATCH, not '${VEDARIS_VERSION}'")
endif()
set(VEDARIS_VERSION_MAJOR ${CMAKE_MATCH_1})
set(VEDARIS_VERSION_MINOR ${CMAKE_MATCH_2})
set(VEDARIS_VERSION_PATCH ${CMAKE_MATCH_3})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/../VERSION")
add_compile_definitions(VEDARIS_VERSION_MAJOR=${VEDARIS_VERSION_MAJOR}
                        VEDARIS_VERSION_MINOR=${VEDARIS_VERSION_MINOR}
                        VEDARIS_VERSION_PATCH=${VEDARIS_VERSION_PATCH})
