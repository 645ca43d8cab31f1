# Installs the CUPS filter and the MIME rules. It runs at install time, when the prefix is known
# (cups/CMakeLists.txt sets the xj_ variables just before): the folders are CUPS's own for the
# prefixes /usr and /usr/local, the same folders below any other prefix, and the filter names
# xinjian-pdf by the path it is installed at.
if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/*$")
  set(cups_root "/usr")
else()
  string(REGEX REPLACE "/+$" "" cups_root "${CMAKE_INSTALL_PREFIX}")
endif()
if(xj_cups_serverbin STREQUAL "")
  set(xj_cups_serverbin "${cups_root}/lib/cups")
endif()
if(xj_cups_datadir STREQUAL "")
  set(xj_cups_datadir "${cups_root}/share/cups")
endif()
string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")
file(READ "${xj_filter_source}" filter)
string(REPLACE "@XINJIAN_PDF@" "${prefix}/${xj_bindir}/xinjian-pdf" filter "${filter}")
# One filter file per prefix, so that installs under two prefixes do not write the same file.
string(MD5 prefix_key "${prefix}")
set(filter_file "${xj_filter_folder}/filter-${prefix_key}/xinjiantopdf")
file(WRITE "${filter_file}" "${filter}")
file(INSTALL "${filter_file}" DESTINATION "${xj_cups_serverbin}/filter"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
file(INSTALL ${xj_mime_files} DESTINATION "${xj_cups_datadir}/mime")
