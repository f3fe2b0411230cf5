# Checks the player's package against the checksum file beside it and unpacks it for the package
# suite: the archive's one top folder, named as the archive, becomes OUT.
# Usage: cmake -DPACKAGE=ZIP -DOUT=FOLDER -P UnpackPackage.cmake
if(NOT EXISTS "${PACKAGE}")
    message(FATAL_ERROR "no package at ${PACKAGE}: build the target \"package\" first")
endif()
get_filename_component(archive_name "${PACKAGE}" NAME)
get_filename_component(top_folder "${PACKAGE}" NAME_WLE)

file(READ "${PACKAGE}.sha256" checksum_line)
file(SHA256 "${PACKAGE}" actual)
if(NOT checksum_line STREQUAL "${actual}  ${archive_name}\n")
    message(FATAL_ERROR "${PACKAGE}.sha256 reads \"${checksum_line}\", the archive's SHA-256 is ${actual}")
endif()

set(scratch "${OUT}.unpacking")
file(REMOVE_RECURSE "${OUT}" "${scratch}")
file(MAKE_DIRECTORY "${scratch}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${PACKAGE}" WORKING_DIRECTORY "${scratch}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PACKAGE} could not be unpacked")
endif()
file(GLOB top_entries RELATIVE "${scratch}" "${scratch}/*")
if(NOT top_entries STREQUAL top_folder)
    message(FATAL_ERROR "${PACKAGE} should hold the one folder ${top_folder}, it holds: ${top_entries}")
endif()
file(RENAME "${scratch}/${top_folder}" "${OUT}")
file(REMOVE_RECURSE "${scratch}")
