# Install helpers shared by the folders that ship files.

find_program(QX_GZIP gzip REQUIRED)

# Directories the install creates are 0755 whatever the umask, as a package wants.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# qx_gzip(OUTPUT_VAR source name): NAME.gz in the build tree, compressed as
# Debian ships documentation (best compression, no name or time stamp, so
# that the package builds reproducibly).
function(qx_gzip output_var source name)
  set(plain ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(output ${plain}.gz)
  get_filename_component(folder ${plain} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
    COMMAND ${QX_GZIP} -9nf ${plain}
    DEPENDS ${source}
    COMMENT "Compressing ${name}" VERBATIM)
  set(${output_var} ${output} PARENT_SCOPE)
endfunction()

# qx_install_man_page(page.N [LANGUAGE ll]): a manual page, compressed, under
# man/manN, or under man/ll/manN for a translation.
function(qx_install_man_page page)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LANGUAGE" "")
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${name})
  set(subdir man${section})
  if(arg_LANGUAGE)
    set(subdir ${arg_LANGUAGE}/${subdir})
  endif()
  qx_gzip(compressed ${CMAKE_CURRENT_SOURCE_DIR}/${page} ${subdir}/${name})
  string(MAKE_C_IDENTIFIER "qx_man_${subdir}_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/${subdir})
endfunction()
