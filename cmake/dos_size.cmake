# SPDX-License-Identifier: ISC
# Prints the size of a .COM image, and fails the build when it outgrows its limit.
file(SIZE ${IMAGE} size)
get_filename_component(name ${IMAGE} NAME)
message(STATUS "${name}: ${size} bytes (at most ${MAX_SIZE})")
if(size GREATER MAX_SIZE)
    file(REMOVE ${IMAGE})
    message(FATAL_ERROR "${name} is ${size} bytes, over the ${MAX_SIZE} allowed")
endif()
