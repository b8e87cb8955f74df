# mv_dialog_resources(<target> <file.dlg> ...): generates <name>_vo.h for each dialog resource file into
# the build's generated/ tree (same folder as the source, relative to the project root) and adds it
# to the target, so "#include \"<folder>/<name>_vo.h\"" finds it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(MV_DIALOG_GEN ${CMAKE_CURRENT_LIST_DIR}/dialog_gen.py CACHE INTERNAL "dialog resource generator")
set(MV_PYTHON ${Python3_EXECUTABLE} CACHE INTERNAL "python for the generators")

function(mv_dialog_resources target)
  set(outs)
  foreach(file IN LISTS ARGN)
    get_filename_component(abs ${file} ABSOLUTE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    get_filename_component(dir ${rel} DIRECTORY)
    get_filename_component(base ${rel} NAME_WE)
    set(out ${PROJECT_BINARY_DIR}/generated/${dir}/${base}_vo.h)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated/${dir}
      COMMAND ${MV_PYTHON} ${MV_DIALOG_GEN} ${abs} ${out} ${rel}
      DEPENDS ${abs} ${MV_DIALOG_GEN}
      COMMENT "Dialog resource ${rel}"
      VERBATIM)
    list(APPEND outs ${out})
  endforeach()
  target_sources(${target} PRIVATE ${outs})
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/generated)
endfunction()
