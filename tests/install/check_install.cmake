# cmake -DBUILD_DIR=<build tree> -DPREFIX=<empty folder to install into> -P check_install.cmake
# Fails (message FATAL_ERROR) naming every part that is missing or wrong.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(faults "")

execute_process(COMMAND test -x "${PREFIX}/bin/tolvar-editor" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  string(APPEND faults "\n  no executable bin/tolvar-editor")
endif()

# Every icon a PNG of its folder's size: width and height are big-endian 32-bit numbers at
# bytes 16 and 20 (the header chunk's first fields).
foreach(side 16 32 48 64 128 256)
  set(icon "${PREFIX}/share/icons/hicolor/${side}x${side}/apps/tolvar-editor.png")
  if(NOT EXISTS "${icon}")
    string(APPEND faults "\n  no icon ${side}x${side}")
    continue()
  endif()
  file(READ "${icon}" signature LIMIT 8 HEX)
  file(READ "${icon}" width OFFSET 16 LIMIT 4 HEX)
  file(READ "${icon}" height OFFSET 20 LIMIT 4 HEX)
  math(EXPR width "0x0${width}")
  math(EXPR height "0x0${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL side OR
     NOT height EQUAL side)
    string(APPEND faults "\n  icon ${side}x${side} is a ${width}x${height} image or no PNG")
  endif()
endforeach()

set(desktop "${PREFIX}/share/applications/tolvar-editor.desktop")
if(NOT EXISTS "${desktop}")
  string(APPEND faults "\n  no share/applications/tolvar-editor.desktop")
else()
  file(READ "${desktop}" text)
  # Each line in full: Exec names the installed program and Icon the installed icons.
  foreach(line "Type=Application" "Name=[^\n]+" "Comment=[^\n]+" "Exec=tolvar-editor"
          "Icon=tolvar-editor" "Categories=AudioVideo;Audio;Midi;")
    if(NOT text MATCHES "(^|\n)${line}(\n|$)")
      string(APPEND faults "\n  the desktop entry has no line ${line}")
    endif()
  endforeach()
  find_program(validate desktop-file-validate)
  if(validate)
    execute_process(COMMAND "${validate}" "${desktop}" RESULT_VARIABLE rc
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR out MATCHES "error|warning")
      string(APPEND faults "\n  desktop-file-validate: ${out}")
    endif()
  endif()
endif()

if(faults)
  message(FATAL_ERROR "installed tree in ${PREFIX}:${faults}")
endif()
