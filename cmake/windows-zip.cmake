# The Windows zip (make windows): xinjian.exe and xinjian-convert.exe, the example letter and
# address list, and README-Windows.txt with Windows' line ends, in one folder named after the
# version.
set(XJ_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/xinjian-${PROJECT_VERSION}-windows-x86_64.zip)
set(zip_root ${CMAKE_BINARY_DIR}/zip)
set(zip_folder xinjian-${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README-Windows.txt
               ${CMAKE_BINARY_DIR}/README-Windows.txt @ONLY NEWLINE_STYLE CRLF)
add_custom_command(OUTPUT ${XJ_WINDOWS_ZIP}
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_root}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_root}/${zip_folder}/examples
                   COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:xinjian>
                           $<TARGET_FILE:xinjian-convert> ${CMAKE_BINARY_DIR}/README-Windows.txt
                           ${zip_root}/${zip_folder}
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/examples/LETTER.TXT
                           ${CMAKE_SOURCE_DIR}/examples/ADDRESS.DAT
                           ${zip_root}/${zip_folder}/examples
                   COMMAND ${CMAKE_COMMAND} -E rm -f ${XJ_WINDOWS_ZIP}
                   COMMAND ${CMAKE_COMMAND} -E chdir ${zip_root}
                           ${CMAKE_COMMAND} -E tar cf ${XJ_WINDOWS_ZIP} --format=zip ${zip_folder}
                   DEPENDS xinjian xinjian-convert ${CMAKE_BINARY_DIR}/README-Windows.txt
                           ${CMAKE_SOURCE_DIR}/examples/LETTER.TXT
                           ${CMAKE_SOURCE_DIR}/examples/ADDRESS.DAT
                   COMMENT "Packing ${XJ_WINDOWS_ZIP}"
                   VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${XJ_WINDOWS_ZIP})
