# Installs the CUPS filter, the MIME rules and the PPD of the XINJIAN queue. It runs at install
# time, when the prefix is known (cups/CMakeLists.txt sets the xj_ variables just before). Every
# file goes below the prefix (PREFIX/lib/cups/filter, PREFIX/share/cups/mime,
# PREFIX/share/ppd/xinjian), which for the package's /usr are CUPS's own folders, and never into
# the folders of another prefix: an install under /usr/local writes no file of the package. The
# filter names xinjian-pdf by the path it is installed at, and the conversion rule and the PPD
# name the filter by its path, so that CUPS runs it from any prefix.
string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")
if(xj_cups_serverbin STREQUAL "")
  set(xj_cups_serverbin "${prefix}/lib/cups")
endif()
if(xj_cups_datadir STREQUAL "")
  set(xj_cups_datadir "${prefix}/share/cups")
endif()
set(filter_path "${xj_cups_serverbin}/filter/xinjiantopdf")
# The generated files, in a folder per prefix, so that installs under two prefixes do not write
# the same file.
string(MD5 prefix_key "${prefix}")
set(generated "${xj_generated_folder}/cups-${prefix_key}")
function(xj_generate source target)
  file(READ "${source}" text)
  string(REPLACE "@XINJIAN_PDF@" "${prefix}/${xj_bindir}/xinjian-pdf" text "${text}")
  string(REPLACE "@XINJIANTOPDF@" "${filter_path}" text "${text}")
  file(WRITE "${generated}/${target}" "${text}")
endfunction()
xj_generate("${xj_source_folder}/xinjiantopdf.in" xinjiantopdf)
xj_generate("${xj_source_folder}/xinjian.convs.in" xinjian.convs)
xj_generate("${xj_source_folder}/xinjian.ppd.in" xinjian.ppd)
file(INSTALL "${generated}/xinjiantopdf" DESTINATION "${xj_cups_serverbin}/filter"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
file(INSTALL "${xj_source_folder}/xinjian.types" "${generated}/xinjian.convs"
     DESTINATION "${xj_cups_datadir}/mime")
file(INSTALL "${generated}/xinjian.ppd" DESTINATION "${prefix}/${xj_datadir}/ppd/xinjian")
