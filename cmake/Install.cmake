# cmake --install: the program with the plug-in, the platform libraries and
# the picture module beside it, where it looks for them, and the documents.
#
# On Linux all of them go into lib/kestrix/ (their RPATH is $ORIGIN), and
# bin/kestrix is a symbolic link to the program there: the program finds its
# own folder through the link. On Windows they all go into bin/, the DLLs
# beside the program as Windows looks for them, and they need nothing else:
# the libraries they use are linked in, and the licences of all they hold go
# into bin/licences/ beside them.
include(GNUInstallDirs)

set(kestrix_modules kestrix msKestrix msModelLib winsys framework kestrix_pictures)
if(NOT WIN32)
  list(APPEND kestrix_modules winsys_terminal)
endif()

if(WIN32)
  set(kestrix_module_folder ${CMAKE_INSTALL_BINDIR})
else()
  set(kestrix_module_folder ${CMAKE_INSTALL_LIBDIR}/kestrix)
endif()
install(TARGETS ${kestrix_modules}
        RUNTIME DESTINATION ${kestrix_module_folder}
        LIBRARY DESTINATION ${kestrix_module_folder})

if(WIN32)
  # Kestrix's own, the picture libraries' (scripts/windows-libraries.sh),
  # and that of mingw-w64's threads library and start-up code, which the
  # compiler links into each module.
  install(FILES LICENSE DESTINATION ${kestrix_module_folder}/licences RENAME kestrix.txt)
  set(kestrix_licences)
  foreach(library zlib libpng libjpeg-turbo libimagequant)
    list(APPEND kestrix_licences ${KESTRIX_WINDOWS_LIBRARIES}/share/licences/${library}.txt)
  endforeach()
  install(FILES ${kestrix_licences} DESTINATION ${kestrix_module_folder}/licences)
  install(FILES /usr/share/doc/mingw-w64-i686-dev/copyright DESTINATION ${kestrix_module_folder}/licences
          RENAME mingw-w64.txt)
endif()

if(NOT WIN32)
  file(RELATIVE_PATH kestrix_link_target /${CMAKE_INSTALL_BINDIR} /${kestrix_module_folder}/kestrix)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kestrix\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    message(STATUS \"Installing: \${link} -> ${kestrix_link_target}\")
    file(CREATE_LINK \"${kestrix_link_target}\" \"\${link}\" SYMBOLIC)")
endif()

# The README's links into docs/ hold there too.
set(kestrix_document_folder ${CMAKE_INSTALL_DATAROOTDIR}/doc/kestrix)
install(FILES README.md LICENSE DESTINATION ${kestrix_document_folder})
install(DIRECTORY docs/ DESTINATION ${kestrix_document_folder}/docs)
