# Installs the build into a temporary DESTDIR with prefix /usr and checks what lands there: the
# program, a valid desktop entry, the MIME package as the source holds it, a 64 x 64 icon and the
# PAM service (absent when ZORVANE_INSTALL_PAM is off), and that no desktop cache is refreshed
# for a DESTDIR install.  With the PAM service off it also installs without DESTDIR into a
# temporary prefix and checks that both caches are refreshed there.
#
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -P InstallCheck.cmake

foreach(required BUILD_DIR SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
# The build's own setting decides, so that an install without DESTDIR never reaches /etc.
load_cache("${BUILD_DIR}" READ_WITH_PREFIX build_ ZORVANE_INSTALL_PAM)
if(NOT DEFINED build_ZORVANE_INSTALL_PAM)
  message(FATAL_ERROR "${BUILD_DIR} has no ZORVANE_INSTALL_PAM setting")
endif()
set(INSTALL_PAM "${build_ZORVANE_INSTALL_PAM}")

set(failures "")
macro(fail text)
  list(APPEND failures "${text}")
endmacro()
# Whether the file holds the line (compared as text: a line may hold ';').
macro(expect_line file line)
  file(READ "${file}" content)
  string(FIND "\n${content}" "\n${line}\n" at)
  if(at EQUAL -1)
    fail("${file} has no line \"${line}\"")
  endif()
endmacro()

file(REMOVE_RECURSE "${WORK_DIR}")
set(stage "${WORK_DIR}/stage")
set(fake_bin "${WORK_DIR}/fake-bin")
set(refresh_log "${WORK_DIR}/refreshes.txt")
file(MAKE_DIRECTORY "${fake_bin}")
# Stand-ins for the two cache tools that record how they were called.
foreach(tool update-mime-database update-desktop-database)
  file(WRITE "${fake_bin}/${tool}" "#!/bin/sh\necho \"${tool} $*\" >> \"${refresh_log}\"\n")
  file(CHMOD "${fake_bin}/${tool}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
set(path_with_fakes "${fake_bin}:$ENV{PATH}")

execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${stage}" "PATH=${path_with_fakes}"
                        "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the install into ${stage} failed:\n${output}")
endif()

# The program.
execute_process(COMMAND test -x "${stage}/usr/bin/zorvane" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("usr/bin/zorvane is missing or not executable")
endif()

# The desktop entry.
set(entry "${stage}/usr/share/applications/Zorvane.Document.desktop")
if(EXISTS "${entry}")
  find_program(validator desktop-file-validate)
  if(validator)
    execute_process(COMMAND "${validator}" "${entry}" RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
    if(NOT result EQUAL 0 OR NOT report STREQUAL "")
      fail("desktop-file-validate refuses the desktop entry: ${report}")
    endif()
  else()
    fail("desktop-file-validate is not installed (scripts/install-deps.sh installs it)")
  endif()
  expect_line("${entry}" "Exec=zorvane %f")
  expect_line("${entry}" "MimeType=application/x-zorvane.document;")
else()
  fail("usr/share/applications/Zorvane.Document.desktop is missing")
endif()

# The MIME package, byte for byte the one in the source (a unit test holds that one to the
# package the program writes for the user).
set(package "${stage}/usr/share/mime/packages/Zorvane.Document.xml")
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${package}" "${SOURCE_DIR}/packaging/linux/Zorvane.Document.xml"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("usr/share/mime/packages/Zorvane.Document.xml is missing or differs from the source")
endif()

# The icon: a PNG whose header says 64 x 64.
set(icon "${stage}/usr/share/icons/hicolor/64x64/apps/zorvane.png")
if(EXISTS "${icon}")
  file(READ "${icon}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 16 size)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    fail("the icon is not a PNG")
  elseif(NOT size STREQUAL "0000004000000040")
    fail("the icon is not 64 x 64 (IHDR ${size})")
  endif()
else()
  fail("usr/share/icons/hicolor/64x64/apps/zorvane.png is missing")
endif()

# The PAM service.
set(pam "${stage}/etc/pam.d/zorvane")
if(INSTALL_PAM)
  if(EXISTS "${pam}")
    expect_line("${pam}" "@include common-auth")
    expect_line("${pam}" "@include common-account")
  else()
    fail("etc/pam.d/zorvane is missing")
  endif()
else()
  if(EXISTS "${pam}")
    fail("etc/pam.d/zorvane is installed with ZORVANE_INSTALL_PAM off")
  endif()
endif()

# A DESTDIR install refreshes no cache.
if(EXISTS "${refresh_log}")
  file(READ "${refresh_log}" calls)
  fail("a DESTDIR install ran a cache refresh: ${calls}")
endif()

# Straight into a prefix: both caches are refreshed over the installed folders.  Only without the
# PAM service, which would otherwise be written into this machine's /etc/pam.d.
if(NOT INSTALL_PAM)
  set(prefix "${WORK_DIR}/prefix")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DESTDIR "PATH=${path_with_fakes}"
                          "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    fail("the install into ${prefix} failed: ${output}")
  endif()
  if(EXISTS "${refresh_log}")
    expect_line("${refresh_log}" "update-mime-database ${prefix}/share/mime")
    expect_line("${refresh_log}" "update-desktop-database ${prefix}/share/applications")
  else()
    fail("an install into ${prefix} ran no cache refresh")
  endif()
else()
  message(STATUS "ZORVANE_INSTALL_PAM is on: the install without DESTDIR is not tried here")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "install check failed:\n  ${text}")
endif()
message(STATUS "install check passed")
