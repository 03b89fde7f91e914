# SPDX-License-Identifier: ISC
# The copyright line of LICENSE, whole and as its holder alone, for the downloads that name it.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_copyright REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT licence_copyright MATCHES "^Copyright \\(c\\) [0-9, -]+ (.+)$")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\"")
endif()
set(licence_author ${CMAKE_MATCH_1})
