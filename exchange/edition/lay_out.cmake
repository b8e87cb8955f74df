# Lays out the teacher edition's folder "Tessaron/" beside the program, the source the teacher package
# copies its twelve edition files from: "Tessaron.EXE" is the program itself under the teacher
# edition's name (a hard link, else a copy), "GSB.RPT" and "VERBAL*.RPT" the delivered report
# definitions, and our own short files for the help file, the manual, the version (made from the
# program's version), the wording note and the Linux start script; "BitteLesen.txt" is the program's
# change list (app/help), which the edition's "Programmänderungen" shows; the help file and the manual
# are the built ones when given.
# Arguments: PROGRAM (the built program), OUT (the folder to lay out), SOURCE (the checkout), HELP (the
# folder of the built help, optional).
file(MAKE_DIRECTORY ${OUT})
file(REMOVE ${OUT}/Tessaron.EXE)
execute_process(COMMAND ${CMAKE_COMMAND} -E create_hardlink ${PROGRAM} ${OUT}/Tessaron.EXE RESULT_VARIABLE linked
                ERROR_QUIET)
if(NOT linked EQUAL 0)
  file(COPY_FILE ${PROGRAM} ${OUT}/Tessaron.EXE)
endif()
foreach(report GSB.RPT VERBAL.RPT VERBAL_WRS.RPT VERBAL_RS.RPT VERBAL_FS.RPT VERBAL_GY.RPT)
  file(COPY_FILE ${SOURCE}/forms/delivered/Report/${report} ${OUT}/${report} ONLY_IF_DIFFERENT)
endforeach()
foreach(own Tessaron.chm Tessaron.pdf Hinweis_Formulierungen.rtf Tessaron.sh)
  file(COPY_FILE ${SOURCE}/exchange/edition/${own} ${OUT}/${own} ONLY_IF_DIFFERENT)
endforeach()
file(COPY_FILE ${SOURCE}/app/help/BitteLesen.txt ${OUT}/BitteLesen.txt ONLY_IF_DIFFERENT)
# The version file names the program's own version (kProgramVersion), in UTF-8 with CR LF like the
# change list, so that Linux and Windows editors alike show it.
file(STRINGS ${SOURCE}/core/startup/startup.h version_line REGEX "kProgramVersion = \"[0-9.]+\"")
string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" VERSION "${version_line}")
if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "kProgramVersion not found in core/startup/startup.h")
endif()
configure_file(${SOURCE}/exchange/edition/Tessaron-Version.txt.in ${OUT}/Tessaron-Version.txt @ONLY NEWLINE_STYLE CRLF)
# The help (HTML, which the program's help window shows under the help file's name) and the manual
# made by the build, where the build made them (HELP: its folder).
if(DEFINED HELP AND EXISTS ${HELP}/tessaron.html AND EXISTS ${HELP}/tessaron.pdf)
  file(COPY_FILE ${HELP}/tessaron.html ${OUT}/Tessaron.chm ONLY_IF_DIFFERENT)
  file(COPY_FILE ${HELP}/tessaron.pdf ${OUT}/Tessaron.pdf ONLY_IF_DIFFERENT)
endif()
file(CHMOD ${OUT}/Tessaron.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
