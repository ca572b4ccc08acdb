# What an installation puts where (GNU folder names below the prefix):
#   bin/zorvane                                      the program
#   share/applications/Zorvane.Document.desktop      its desktop entry, opening the document type
#   share/mime/packages/Zorvane.Document.xml         the document type (".zv") for shared-mime-info
#   share/icons/hicolor/64x64/apps/zorvane.png       the icon the desktop entry names
#   /etc/pam.d/zorvane                               the PAM service of the password checks
# The desktop entry and the MIME package carry the names the program writes for the user when it
# runs without an installation, so a per-user association shadows the installed one.
include(GNUInstallDirs)

# The PAM service goes to /etc/pam.d whatever the prefix (DESTDIR still applies).  A per-user
# prefix cannot write there: turn this off, and PAM applies the system's "other" policy.
option(ZORVANE_INSTALL_PAM "Install the PAM service file \"zorvane\" into /etc/pam.d" ON)

set(zorvane_packaging "${CMAKE_SOURCE_DIR}/packaging/linux")
install(TARGETS zorvane RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${zorvane_packaging}/Zorvane.Document.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${zorvane_packaging}/Zorvane.Document.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")
install(FILES "${CMAKE_SOURCE_DIR}/src/App/Resources/ZorvaneNew.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps" RENAME zorvane.png)
if(ZORVANE_INSTALL_PAM)
  install(FILES "${zorvane_packaging}/pam.d/zorvane" DESTINATION /etc/pam.d)
endif()

# Installed straight onto the system (no DESTDIR), the desktop's MIME cache and desktop database
# are rebuilt so that the document type takes effect at once; a package build (DESTDIR set)
# leaves that to the package's own triggers.  A missing tool or a failed run is said, never fatal.
install(CODE "set(zorvane_data_folder \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    cmake_path(ABSOLUTE_PATH zorvane_data_folder BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}")
    foreach(refresh IN ITEMS "update-mime-database;mime" "update-desktop-database;applications")
      list(GET refresh 0 tool)
      list(GET refresh 1 folder)
      set(folder "${zorvane_data_folder}/${folder}")
      unset(tool_path)
      find_program(tool_path NAMES "${tool}" NO_CACHE)
      if(NOT IS_DIRECTORY "${folder}")
        continue()
      elseif(NOT tool_path)
        message(STATUS "${tool} not found: ${folder} is not refreshed")
        continue()
      endif()
      execute_process(COMMAND "${tool_path}" "${folder}" RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(WARNING "${tool} ${folder} failed (${result})")
      endif()
    endforeach()
  endif()
]])
