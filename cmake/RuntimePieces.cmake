# A wheel must run on systems whose libstdc++ is older than the build machine's. A few objects
# of GCC's libstdc++.a need a newer runtime than the rest of the module does: floating-point
# std::to_chars and std::from_chars (whose exact output the JSON reader's messages quote) and
# the std::__throw_* helpers with the formatter they use. marvek_link_runtime_pieces links copies of those objects into the
# module, hidden, and leaves everything else to the system's libstdc++.so, as the manylinux
# toolchains' libstdc++_nonshared.a does. The code is the same machine code either way, so
# every output stays byte-identical. With another compiler, or a libstdc++.a without these
# objects, the module simply links the shared runtime.
function(marvek_link_runtime_pieces target)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.a
                  OUTPUT_VARIABLE archive OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(members floating_to_chars.o floating_from_chars.o functexcept.o snprintf_lite.o)
  set(directory ${CMAKE_CURRENT_BINARY_DIR}/runtime_pieces)
  file(MAKE_DIRECTORY ${directory})
  execute_process(COMMAND ${CMAKE_AR} x ${archive} ${members}
                  WORKING_DIRECTORY ${directory} RESULT_VARIABLE extracted ERROR_QUIET)
  if(NOT extracted EQUAL 0)
    message(STATUS "libstdc++ pieces not found in ${archive}; linking the shared runtime only")
    return()
  endif()
  list(TRANSFORM members PREPEND ${directory}/)
  set_source_files_properties(${members} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  add_library(marvek_runtime_pieces STATIC ${members})
  set_target_properties(marvek_runtime_pieces PROPERTIES LINKER_LANGUAGE CXX)
  target_link_libraries(${target} PRIVATE marvek_runtime_pieces)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,libmarvek_runtime_pieces.a)
endfunction()
